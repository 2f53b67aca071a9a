#include "messages/certificate_id.h"

#include "keys/oid_info.h"
#include "messages/message_handle.h"
#include "support/encoding.h"

namespace Dedidav::PKI::CAdES {
namespace {

const char* HashAlgorithmOf(const Sha1CertificateId&) { return szOID_OIWSEC_sha1; }
const char* HashAlgorithmOf(const HashedCertificateId& id) { return id.hashAlgorithm.pszObjId; }

}  // namespace

std::optional<Bytes> CalculateCertificateHash(ByteView encoded, const std::string& hashOid) {
  std::optional<Bytes> hash;
  Attempt([&] {
    const ALG_ID algorithm =
        Check(FindOIDInfo(CRYPT_OID_INFO_OID_KEY, hashOid.c_str(), CRYPT_HASH_ALG_OID_GROUP_ID))
            ->Algid;
    hash = Query([&](BYTE* data, DWORD* size) {
      return CryptHashCertificate(0, algorithm, 0, encoded.data(), Size(encoded), data, size);
    });
  });
  return hash;
}

template <class Id>
std::optional<CCertificateId> CCertificateId::decode(LPCSTR type, ByteView value) {
  Record<SigningCertificateIds<Id>> decoded;
  const bool read =
      Attempt([&] { decoded = DecodeObject<SigningCertificateIds<Id>>(type, value); }).has_value();
  if (!read || decoded->count == 0) return std::nullopt;
  const Id& first = decoded->ids[0];
  CCertificateId id;
  id.hashAlgorithm_ = HashAlgorithmOf(first);
  id.hash_ = ToBytes(AsBytes(first.hash));
  id.issuer_ = ToBytes(AsBytes(first.issuer));
  id.serialNumber_ = ToBytes(AsBytes(first.serialNumber));
  return id;
}

std::optional<CCertificateId> CCertificateId::decodeFromSigningCertificate(ByteView value) {
  return decode<Sha1CertificateId>(kSigningCertificateType, value);
}

std::optional<CCertificateId> CCertificateId::decodeFromSigningCertificateV2(ByteView value) {
  return decode<HashedCertificateId>(kSigningCertificateV2Type, value);
}

std::optional<CCertificateId> CCertificateId::decodeFromOtherSigningCertificate(ByteView value) {
  return decode<HashedCertificateId>(kOtherSigningCertificateType, value);
}

void CCertificateId::getIdParamFromCMSSignerInfo(HCRYPTMSG message, DWORD signerIndex) {
  signerId_ = GetMessageRecord<CERT_ID>(message, CMSG_SIGNER_CERT_ID_PARAM, signerIndex);
}

CERT_ID CCertificateId::getCertId() const {
  if (signerId_) return *signerId_;
  CERT_ID id{};
  id.dwIdChoice = CERT_ID_ISSUER_SERIAL_NUMBER;
  id.IssuerSerialNumber = {AsBlob(issuer_), AsBlob(serialNumber_)};
  return id;
}

bool CCertificateId::isValidForCertificate(const ATL2::CCertContext& certificate) const {
  return CalculateCertificateHash(certificate.GetEncoded(), hashAlgorithm_) == hash_;
}

ATL2::CCertContext FindCertificateById(const ATL2::CCertStore& store, const CCertificateId& id) {
  const CERT_ID criterion = id.getCertId();
  ATL2::CCertContext candidate;
  while (store.FindCertificate(candidate, CERT_FIND_CERT_ID, &criterion)) {
    if (!id.hasHash() || id.isValidForCertificate(candidate)) break;
  }
  return candidate;
}

}  // namespace Dedidav::PKI::CAdES
