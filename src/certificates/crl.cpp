/*
 * Gives access to the fields of one CRL, and to the CRLs of a store as a collection. The getters
 * of a CRL reach its context through CheckInitialized, which throws if there is none, and Guard
 * makes that the returned HRESULT. The collection walks the store in its constructor only, so CRLs
 * added to the store later do not appear in it.
 */
#include "certificates/crl.h"

#include "base/trust.h"

#include "certificates/fields.h"
#include "certificates/store_item.h"

namespace Dedidav::PKI::CAdES {
namespace {

// Adds a reference to the same context and does not copy the CRL; each handle releases its own
// reference.
CrlHandle Duplicate(const CrlHandle& crl) { return CrlHandle(CertDuplicateCRLContext(crl.get())); }

}  // namespace

PCCRL_CONTEXT CPPCadesNVCRLObject::CheckInitialized() const {
  Require(bool(crl_), kInvalidState);
  return crl_.get();
}

HRESULT CPPCadesNVCRLObject::Import(ByteView data) {
  return Guard([&] {
    // Comes before the decoding because each step after it can throw, and the previous CRL must
    // not pass for the new one.
    crl_.reset();
    const Bytes encoded = DecodeBase64Text(data);
    // A chain would not look at a larger one, as it would not fetch it.
    Require(encoded.size() <= kMaxCrlSize, HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE));
    // The context gets its own copy of the encoding, so `encoded` may go when the lambda ends.
    crl_.reset(Check(CertCreateCRLContext(kAsnEncoding, encoded.data(), Size(encoded))));
  });
}

HRESULT CPPCadesNVCRLObject::Export(EncodingType encoding, WString* text) const {
  return Guard([&] {
    const PCCRL_CONTEXT crl = CheckInitialized();
    *text = EncodedText({crl->pbCrlEncoded, crl->cbCrlEncoded}, encoding);
  });
}

HRESULT CPPCadesNVCRLObject::get_IssuerName(WString* name) const {
  return Guard([&] { *name = NameText(info().Issuer); });
}

HRESULT CPPCadesNVCRLObject::get_ThisUpdate(CDateTime* time) const {
  return Guard([&] { *time = CDateTime(info().ThisUpdate); });
}

HRESULT CPPCadesNVCRLObject::get_NextUpdate(CDateTime* time) const {
  // X.509 lets a CRL omit nextUpdate. CryptoAPI then gives a zero FILETIME, which is converted
  // like any other.
  return Guard([&] { *time = CDateTime(info().NextUpdate); });
}

HRESULT CPPCadesNVCRLObject::get_Thumbprint(std::string* hex) const {
  return Guard([&] {
    *hex = ToHex(Query([&](BYTE* hash, DWORD* size) {
      // CryptoAPI computes this hash itself if the property is not stored yet, so nothing has to
      // set it first.
      return CertGetCRLContextProperty(CheckInitialized(), CERT_SHA1_HASH_PROP_ID, hash, size);
    }));
  });
}

HRESULT CPPCadesNVCRLObject::get_AuthKeyID(std::string* hex) const {
  return Guard([&] {
    // The key identifier is optional inside the extension. One that names only an issuer and a
    // serial number gives empty bytes here, not CRYPT_E_NOT_FOUND.
    const auto id = DecodeExtension<CERT_AUTHORITY_KEY_ID2_INFO>(
        info(), szOID_AUTHORITY_KEY_IDENTIFIER2, X509_AUTHORITY_KEY_ID2);
    *hex = ToHex(AsBytes(id->KeyId));
  });
}

HRESULT CPPCadesNVCRLObject::get_CRLNextPublish(CDateTime* time) const {
  return Guard([&] {
    *time =
        CDateTime(*DecodeExtension<FILETIME>(info(), szOID_CRL_NEXT_PUBLISH, X509_CHOICE_OF_TIME));
  });
}

CPPCadesNVCRLsObject::CPPCadesNVCRLsObject(const ATL2::CCertStore& store) {
  // The walk needs `next` to find the CRL that follows, so the vector takes a reference of its
  // own.
  for (CrlHandle next; store.NextCRL(next);) crls_.push_back(Duplicate(next));
}

HRESULT CPPCadesNVCRLsObject::get_Count(int* count) const {
  *count = static_cast<int>(crls_.size());
  return S_OK;
}

HRESULT CPPCadesNVCRLsObject::get_Item(int index, std::shared_ptr<CPPCadesNVCRLObject>* crl) const {
  // With its own reference, the object can Import another CRL without changing the collection.
  return Guard(
      [&] { *crl = std::make_shared<CPPCadesNVCRLObject>(Duplicate(StoreItem(crls_, index))); });
}

}  // namespace Dedidav::PKI::CAdES
