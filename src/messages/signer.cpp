/*
 * Keeps the state of one signer in either of two roles. For signing, the setters store a
 * certificate, a PIN, time-stamp addresses and options, and AcquirePrivateKey and
 * GetHashAlgorithmOid work from that certificate. For a signature that was read, InitFromMessage
 * fills in the certificate, attributes and revocation values, and SetTimes the times; both set
 * fromMessage_, without which the time getters refuse.
 */
#include "messages/signer.h"

#include <gost_provider.h>

#include "base/crypt_calls.h"
#include "certificates/certificate.h"
#include "certificates/certificates.h"
#include "keys/oid_info.h"
#include "messages/signer_certificate.h"
#include "nvcms/nvcms.h"

namespace Dedidav::PKI::CAdES {
namespace {

constexpr WCHAR kAddressSeparator[] = WIDE("::::");

constexpr std::pair<std::string_view, const char*> kHashOfGostKey[] = {
    {szOID_GOST_KEY_2012_256, szOID_GOST_HASH_2012_256},
    {szOID_GOST_KEY_2012_512, szOID_GOST_HASH_2012_512},
    {szOID_GOST_KEY_2001, szOID_GOST_HASH_94},
};

// Copies inside Guard, so that an exception from the copy, such as a failed string allocation,
// comes back as an HRESULT.
template <class T>
HRESULT Give(const T& member, T* out) {
  return Guard([&] { *out = member; });
}

void AddAll(EncodedBlobs& list, const CadesBlobArrayHolder& values) {
  for (const CRYPT_DATA_BLOB& value : BlobsOf(values)) {
    CheckHr(list.Add(std::make_shared<CBlob>(AsBytes(value))));
  }
}

}  // namespace

HRESULT CPPCadesNVSignerObject::get_Certificate(
    std::shared_ptr<CPPCadesNVCertificateObject>* certificate) const {
  return certificate_ ? Give(certificate_, certificate) : kInvalidState;
}

// Null is accepted and takes the certificate away: get_Certificate then answers kInvalidState, and
// certificate() throws it.
HRESULT CPPCadesNVSignerObject::put_Certificate(
    const std::shared_ptr<CPPCadesNVCertificateObject>& certificate) {
  certificate_ = certificate;
  return S_OK;
}

HRESULT CPPCadesNVSignerObject::get_TSAAddress(WString* address) const {
  return Give(tsaAddress_, address);
}

HRESULT CPPCadesNVSignerObject::put_TSAAddress(const WString& address) {
  return Guard([&] { tsaAddress_ = address; });
}

// Adding "a" and then "b" gives "::::a::::b", which can be put straight after the first address.
HRESULT CPPCadesNVSignerObject::AdditionalTSAAddress(const WString& address) {
  return Guard([&] { additionalTsaAddresses_ += kAddressSeparator + address; });
}

HRESULT CPPCadesNVSignerObject::get_Options(CertificateInclusion* options) const {
  return Give(options_, options);
}

HRESULT CPPCadesNVSignerObject::put_Options(CertificateInclusion options) {
  options_ = options;
  return S_OK;
}

HRESULT CPPCadesNVSignerObject::get_CheckCertificate(bool* check) const {
  return Give(checkCertificate_, check);
}

HRESULT CPPCadesNVSignerObject::put_CheckCertificate(bool check) {
  checkCertificate_ = check;
  return S_OK;
}

HRESULT CPPCadesNVSignerObject::put_KeyPin(std::string_view pin) {
  return Guard([&] {
    std::string wipedBySet(UpToZero(pin));
    keyPin_.Set(wipedBySet);
  });
}

// The caller shares the collection with the signer, so an attribute added through this pointer
// shows in signedAttributes() too.
HRESULT CPPCadesNVSignerObject::get_AuthenticatedAttributes2(
    std::shared_ptr<Attributes>* attributes) const {
  return Give(signedAttributes_, attributes);
}

HRESULT CPPCadesNVSignerObject::get_UnauthenticatedAttributes(
    std::shared_ptr<Attributes>* attributes) const {
  return Give(unsignedAttributes_, attributes);
}

HRESULT CPPCadesNVSignerObject::get_CRLs(std::shared_ptr<EncodedBlobs>* crls) const {
  return Give(crls_, crls);
}

HRESULT CPPCadesNVSignerObject::get_OCSPResponses(std::shared_ptr<EncodedBlobs>* responses) const {
  return Give(ocspResponses_, responses);
}

HRESULT CPPCadesNVSignerObject::get_SignatureStatus(
    std::shared_ptr<CPPCadesSignatureStatusObject>* status) const {
  return Give(status_, status);
}

HRESULT CPPCadesNVSignerObject::get_SigningTime(CDateTime* time) const {
  return GetTime(signingTime_, time);
}

HRESULT CPPCadesNVSignerObject::get_SignatureTimeStampTime(CDateTime* time) const {
  return GetTime(signatureTimeStampTime_, time);
}

// Tells two failures apart: kInvalidState for a signer that was not read from a signature,
// CRYPT_E_NOT_FOUND for one that was but lacks this time.
HRESULT CPPCadesNVSignerObject::GetTime(const std::optional<FILETIME>& kept,
                                        CDateTime* time) const {
  if (!fromMessage_) return kInvalidState;
  return kept ? Give(CDateTime(*kept), time) : CRYPT_E_NOT_FOUND;
}

CPPCadesNVCertificateObject& CPPCadesNVSignerObject::certificate() const {
  Require(certificate_ != nullptr, kInvalidState);
  return *certificate_;
}

const ATL2::CCertContext& CPPCadesNVSignerObject::context() const {
  return certificate().CheckInitialized();
}

void CPPCadesNVSignerObject::AcquirePrivateKey() {
  // Comes before the test for a PIN, so that a signer without a certificate fails here even when
  // there is no PIN to give.
  const ATL2::CCertContext& certificate = context();
  if (!keyPin_.IsSet() || unlockedKey_) return;
  DWORD keySpec = 0;
  CCryptProv provider = AcquireCertificatePrivateKey(certificate.get(), 0, &keySpec);
  keyPin_.Apply(provider.get(), PinParameter(keySpec));
  // Stored last: if Apply throws, unlockedKey_ stays empty and the next call tries again.
  unlockedKey_ = std::move(provider);
}

// The table comes first, so a szOID_GOST_KEY_2012_256 key yields szOID_GOST_HASH_2012_256 without
// a finder. Another key gets SHA-1 if SignAlgOidFinder has an entry for it with CALG_SHA1, and
// otherwise what HashOidFinder gives. When that is empty too, this throws, so the result is never
// an empty OID.
std::string CPPCadesNVSignerObject::GetHashAlgorithmOid() const {
  const std::string keyOid = context().GetPublicKeyInfo().Algorithm.pszObjId;
  for (const auto& [gostKeyOid, hashOid] : kHashOfGostKey) {
    if (keyOid == gostKeyOid) return hashOid;
  }
  if (SignAlgOidFinder(CALG_SHA1, keyOid).Find()) return szOID_OIWSEC_sha1;
  std::string hashOid = HashOidFinder(keyOid).Find();
  Require(!hashOid.empty(), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  return hashOid;
}

// Expects a new signer: AddAll appends, so a second call would add to the CRLs and OCSP responses
// already listed.
void CPPCadesNVSignerObject::InitFromMessage(HCRYPTMSG message, DWORD index,
                                             const CPPCadesNVCertificatesObject& certificates) {
  fromMessage_ = true;
  // Has to outlive both InitFromCryptAttributes calls, which are given references into its record.
  const CCadesSignerInfo info(message, index);
  certificate_ = std::make_shared<CPPCadesNVCertificateObject>(
      FindSignerCertificate(info, certificates.GetStore()));
  signedAttributes_->InitFromCryptAttributes(info.getSignedAttributes());
  unsignedAttributes_->InitFromCryptAttributes(info.getUnsignedAttributes());
  CadesBlobArrayHolder crls;
  CadesBlobArrayHolder responses;
  if (CadesMsgGetRevocationValues(message, index, crls.put(), responses.put())) {
    AddAll(*crls_, crls);
    AddAll(*ocspResponses_, responses);
  }
}

void CPPCadesNVSignerObject::SetTimes(const std::optional<FILETIME>& signingTime,
                                      const std::optional<FILETIME>& signatureTimeStampTime) {
  fromMessage_ = true;
  signingTime_ = signingTime;
  signatureTimeStampTime_ = signatureTimeStampTime;
}

}  // namespace Dedidav::PKI::CAdES
