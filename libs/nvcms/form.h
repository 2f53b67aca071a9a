// The forms of a signature, and the attributes that make them (RFC 5126).
#pragma once

#include "cms/signer_info.h"

namespace Dedidav::Cades {

constexpr char kSigningTimeOid[] = "1.2.840.113549.1.9.5";
constexpr char kSignatureStampOid[] = "1.2.840.113549.1.9.16.2.14";
constexpr char kCertificateReferencesOid[] = "1.2.840.113549.1.9.16.2.21";
constexpr char kRevocationReferencesOid[] = "1.2.840.113549.1.9.16.2.22";
constexpr char kCertificateValuesOid[] = "1.2.840.113549.1.9.16.2.23";
constexpr char kRevocationValuesOid[] = "1.2.840.113549.1.9.16.2.24";
constexpr char kCadesCStampOid[] = "1.2.840.113549.1.9.16.2.25";
constexpr char kArchiveStampOid[] = "0.4.0.1733.2.4";

constexpr const char* kXLongAttributes[] = {kSignatureStampOid,       kCertificateReferencesOid,
                                            kRevocationReferencesOid, kCertificateValuesOid,
                                            kRevocationValuesOid,     kCadesCStampOid};

// Each contains those before it.
enum class Form { kPlain, kBes, kT, kXLong, kArchive };

// For a type of nvcms.h; any other number gives E_INVALIDARG.
Form FormOfType(DWORD type);

// The highest form whose attributes the signer has. Nothing is verified.
Form FormOf(const Cms::SignerInfo& signer);

bool HasUnsigned(const Cms::SignerInfo& signer, std::string_view type);
void Remove(Cms::Attributes& attributes, std::string_view type);

// Makes `value` the only one of its type.
void Replace(Cms::Attributes& attributes, const std::string& type, Bytes value);

std::optional<FILETIME> SigningTimeOf(const Cms::Attributes& signedAttributes);

// The digest for a signer's references and stamps: its own, unless that one has known collisions.
std::string StrongDigestOf(const Cms::SignerInfo& signer);

}  // namespace Dedidav::Cades
