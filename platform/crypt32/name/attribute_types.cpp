/*
 * Keeps the known name attributes in one constant table, which is handed out whole or searched by
 * OID.
 */
#include "crypt32/name/attribute_types.h"

namespace Dedidav::Platform {
namespace {

// Holds no tag, which marks the rows whose string type has to be chosen for each value.
constexpr std::optional<Der::Tag> kDirectoryString;

constexpr NameAttributeType kTypes[] = {
    {szOID_COMMON_NAME, u"CN", {}, kDirectoryString},
    {"2.5.4.4", u"SN", {}, kDirectoryString},
    {"2.5.4.5", u"SERIALNUMBER", {}, Der::kPrintableString},
    {"2.5.4.6", u"C", {}, Der::kPrintableString},
    {"2.5.4.7", u"L", {}, kDirectoryString},
    {"2.5.4.8", u"S", u"ST", kDirectoryString},
    {"2.5.4.9", u"STREET", {}, kDirectoryString},
    {szOID_ORGANIZATION_NAME, u"O", {}, kDirectoryString},
    {szOID_ORGANIZATIONAL_UNIT_NAME, u"OU", {}, kDirectoryString},
    {"2.5.4.12", u"T", u"Title", kDirectoryString},
    {"2.5.4.13", u"Description", {}, kDirectoryString},
    {"2.5.4.17", u"PostalCode", {}, kDirectoryString},
    {"2.5.4.18", u"POBox", {}, kDirectoryString},
    {"2.5.4.20", u"Phone", {}, Der::kPrintableString},
    {"2.5.4.24", u"X21Address", {}, Der::kNumericString},
    {"2.5.4.42", u"G", u"GivenName", kDirectoryString},
    {"2.5.4.43", u"I", u"Initials", kDirectoryString},
    {"2.5.4.46", u"dnQualifier", {}, Der::kPrintableString},
    {szOID_RSA_emailAddr, u"E", u"Email", Der::kIa5String},
    {"0.9.2342.19200300.100.1.25", u"DC", {}, Der::kIa5String},

    // The registration numbers in Russian qualified certificates (RFC 9215, 5.1)
    {"1.2.643.3.131.1.1", u"ИНН", u"INN", Der::kNumericString},
    {"1.2.643.100.1", u"ОГРН", u"OGRN", Der::kNumericString},
    {"1.2.643.100.3", u"СНИЛС", u"SNILS", Der::kNumericString},
    {"1.2.643.100.4", u"ИНН ЮЛ", u"INNLE", Der::kNumericString},
    {"1.2.643.100.5", u"ОГРНИП", u"OGRNIP", Der::kNumericString},
};

}  // namespace

std::span<const NameAttributeType> NameAttributeTypes() { return kTypes; }

const NameAttributeType* FindNameAttributeType(std::string_view oid) {
  const auto* const type = std::ranges::find(kTypes, oid, &NameAttributeType::oid);
  return type == std::end(kTypes) ? nullptr : type;
}

}  // namespace Dedidav::Platform
