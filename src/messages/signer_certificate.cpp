/*
 * Finds the certificate of a message's signer in two passes. The first is strict: it reads the
 * signing-certificate attribute and compares hash, issuer and serial number with the certificates
 * of the message, then of the personal stores. If that fails for whatever reason, the second lets
 * CCadesSignerInfo search by its own looser reading. The error of the first pass is reported when
 * the second finds nothing either.
 */
#include "messages/signer_certificate.h"

#include "nvder/nvder.h"
#include "support/trace.h"

namespace Dedidav::PKI::CAdES {
namespace {

using ASN1::COtherCertID;
using ATL2::CCertContext;
using ATL2::CCertStore;

constexpr const WCHAR* kPersonalStores[] = {WIDE("My"), WIDE("AddressBook")};

// Not open when the store cannot be opened.
CCertStore TryOpenPersonalStore(const WCHAR* name) {
  CCertStore store;
  Attempt([&] {
    store = CCertStore::OpenSystemStore(name,
                                        CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_READONLY_FLAG);
  });
  return store;
}

// A store that cannot be opened is left out, so the collection may be empty; FindByAttribute, in
// contrast, gives up at such a store.
CCertStore OpenPersonalStores() {
  CCertStore collection = CCertStore::OpenCollection();
  for (const WCHAR* name : kPersonalStores) {
    if (const CCertStore store = TryOpenPersonalStore(name)) collection.AddToCollection(store);
  }
  return collection;
}

// A SignerInfo may hold one signing-certificate attribute of each type, with one AttributeValue,
// whose first ESSCertID names the signer's certificate.
template <class Attribute>
std::optional<COtherCertID> IdFrom(const CCadesSignerInfo& signer) {
  const std::vector<const CRYPT_ATTRIBUTE*> found = signer.getAttribute(Attribute::kOid);
  if (found.empty()) return std::nullopt;
  Require(found.size() == 1 && found[0]->cValue == 1, HRESULT_FROM_WIN32(ERROR_BAD_FORMAT));
  return Attribute(AsBytes(found[0]->rgValue[0])).certs.front();
}

// Version 2 and the other attribute may stand together, and version 2 then wins; version 1 beside
// either of them is a format error. A repeated attribute of one type makes IdFrom throw, even if
// another type is sound.
COtherCertID GetSignerCertIdEx(const CCadesSignerInfo& signer) {
  const auto v1 = IdFrom<ASN1::CAttrSigningCertificate>(signer);
  const auto v2 = IdFrom<ASN1::CAttrSigningCertificateV2>(signer);
  const auto other = IdFrom<ASN1::CAttrOtherSigningCertificate>(signer);
  if (!v1 && !v2 && !other) {
    TRACE(kTraceWarning, "(other)SigningCert attribute not found\n");
    Throw(CRYPT_E_NOT_FOUND);
  }
  if (v1 && (v2 || other)) {
    TRACE(kTraceWarning, "Multiple instances of signingCert attributes are not allowed.\n");
    Throw(HRESULT_FROM_WIN32(ERROR_BAD_FORMAT));
  }
  return v2 ? *v2 : other ? *other : *v1;
}

// CryptoAPI keeps a serial number with its lowest byte first, DER with its highest first: 0x0102
// is held as 02 01 and must become 01 02 to compare equal.
ASN1::CIssuerSerial MakeIssuerSerial(const CERT_INFO& certificate) {
  return {ToBytes(AsBytes(certificate.Issuer)), Reversed(AsBytes(certificate.SerialNumber))};
}

// The issuer and serial number are optional in the id; without them the hash alone decides, taken
// with the algorithm that the id names.
bool MatchesOtherCertId(const COtherCertID& id, const CCertContext& certificate) {
  if (id.issuerSerial && id.issuerSerial != MakeIssuerSerial(*certificate->pCertInfo)) return false;
  return CalculateCertificateHash(certificate.GetEncoded(), id.otherCertHash.algorithm) ==
         id.otherCertHash.value;
}

// Gives a copy, so that nothing done to the signer's certificate changes the store.
CCertContext FindCertificateByOtherCertId(const CCertStore& store, const COtherCertID& id) {
  for (CCertContext certificate; store.NextCertificate(certificate);) {
    if (MatchesOtherCertId(id, certificate)) return ATL2::CopyCertificateContext(certificate);
  }
  return {};
}

CCertContext FindByAttribute(const CCadesSignerInfo& signer,
                             const CCertStore& messageCertificates) {
  COtherCertID id;
  // Whatever went wrong in reading the id, the caller sees this one code.
  Require(Attempt([&] { id = GetSignerCertIdEx(signer); }).has_value(), CRYPT_E_SIGNER_NOT_FOUND);
  if (CCertContext found = FindCertificateByOtherCertId(messageCertificates, id)) return found;
  for (const WCHAR* name : kPersonalStores) {
    const CCertStore store = TryOpenPersonalStore(name);
    Require(bool(store), CRYPT_E_NOT_FOUND);
    if (CCertContext found = FindCertificateByOtherCertId(store, id)) return found;
  }
  Throw(TRUST_E_NO_SIGNER_CERT);
}

}  // namespace

CCertContext FindSignerCertificate(const CCadesSignerInfo& signer,
                                   const CCertStore& messageCertificates) {
  CCertContext found;
  const HRESULT result =
      Attempt([&] { found = FindByAttribute(signer, messageCertificates); }).result();
  if (found) return found;
  // Plain CMS has no signing-certificate attribute, and some signers write more of them than they
  // may.
  found = signer.getSignerCertificate(OpenPersonalStores());
  // FindByAttribute either returns a certificate or throws, so result is a failure code whenever
  // found is empty here.
  Require(bool(found), result);
  return found;
}

}  // namespace Dedidav::PKI::CAdES
