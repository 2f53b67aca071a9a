#include "enrollment/signature_information.h"

#include "keys/oid_info.h"

namespace Dedidav::PKI::Enroll {
namespace {

// The table may list one hash several times, and only one of these need pair with the key.
class SignAlgByHashOidFinder : OidInfoEnumerator {
 public:
  SignAlgByHashOidFinder(std::string_view hashOid, const char* publicKeyOid)
      : hashOid_(hashOid), publicKeyOid_(publicKeyOid) {}

  // Null when there is none.
  PCCRYPT_OID_INFO Find() {
    Enumerate(CRYPT_HASH_ALG_OID_GROUP_ID);
    return found_;
  }

 private:
  bool Visit(const CRYPT_OID_INFO& hash) override {
    if (hash.pszOID && hash.pszOID == hashOid_) {
      found_ = SignAlgOidFinder(hash.Algid, publicKeyOid_).Find();
    }
    return found_ == nullptr;
  }

  std::string_view hashOid_;
  const char* publicKeyOid_;
  PCCRYPT_OID_INFO found_ = nullptr;
};

ObjectIdPtr DefaultHashFor(const char* publicKeyOid) {
  if (SignAlgOidFinder(CALG_SHA1, publicKeyOid).Find()) return MakeObjectId(szOID_OIWSEC_sha1);
  const std::string hashOid = HashOidFinder(publicKeyOid).Find();
  Require(!hashOid.empty(), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  return MakeObjectId(hashOid.c_str());
}

}  // namespace

LPSTR CPPEnrollX509SignatureInformation::GetSignatureAlgorithmOid() {
  if (!signatureAlgorithm_) Resolve();
  return signatureAlgorithm_->GetValue();
}

void CPPEnrollX509SignatureInformation::Resolve() {
  const char* const publicKeyOid = publicKeyAlgorithm_->GetValue();
  if (!hashAlgorithm_) hashAlgorithm_ = DefaultHashFor(publicKeyOid);
  const PCCRYPT_OID_INFO signature =
      SignAlgByHashOidFinder(hashAlgorithm_->GetValue(), publicKeyOid).Find();
  Require(signature != nullptr, CRYPT_E_NOT_FOUND);
  Require(signature->pszOID != nullptr, CRYPT_E_UNKNOWN_ALGO);
  signatureAlgorithm_ = MakeObjectId(signature->pszOID);
}

}  // namespace Dedidav::PKI::Enroll
