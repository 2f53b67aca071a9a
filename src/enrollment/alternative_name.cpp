/*
 * Encodes otherName entries and gathers them into the subject alternative name extension. A name
 * is initialized once and keeps its encoded bytes, which the extension borrows while it encodes
 * the whole list.
 */
#include "enrollment/alternative_name.h"

#include "support/encoding.h"

namespace Dedidav::PKI::Enroll {

HRESULT CPPEnrollAlternativeName::InitializeFromOtherName(const ObjectIdPtr& objectId,
                                                          DWORD encoding, const WString& text,
                                                          bool toBeWrapped) {
  return Guard([&] {
    Require(!objectId_, kAlreadyInitialized);
    Require(!text.empty() && encoding == CRYPT_STRING_BINARY && toBeWrapped, E_INVALIDARG);
    value_ = EncodeString(CERT_RDN_UTF8_STRING, text);
    // Set last because it marks the name as initialized: if the encoding fails, the name can be
    // initialized again.
    objectId_ = objectId;
  });
}

CERT_OTHER_NAME CPPEnrollAlternativeName::GetOtherName() const {
  Require(objectId_ != nullptr, CERTSRV_E_PROPERTY_EMPTY);
  return {objectId_->GetValue(), AsBlob(value_)};
}

HRESULT CPPEnrollX509ExtensionAlternativeNames::InitializeEncode(
    const std::shared_ptr<CPPEnrollAlternativeNames>& names) {
  return Guard([&] {
    CheckNotEncoded();
    // Filled completely before the entries are made, since they hold pointers to its elements.
    // Those in turn point into the names, so all must stay in place until EncodeObject returns.
    std::vector<CERT_OTHER_NAME> otherNames;
    otherNames.reserve(names->items().size());
    for (const auto& name : names->items()) otherNames.push_back(name->GetOtherName());
    std::vector<CERT_ALT_NAME_ENTRY> entries;
    entries.reserve(otherNames.size());
    for (CERT_OTHER_NAME& name : otherNames) entries.push_back({CERT_ALT_NAME_OTHER_NAME, {&name}});
    const CERT_ALT_NAME_INFO record{Size(entries), entries.data()};
    value_ = EncodeObject(X509_ALTERNATE_NAME, &record);
  });
}

}  // namespace Dedidav::PKI::Enroll
