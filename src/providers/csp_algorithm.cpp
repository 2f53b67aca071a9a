#include "providers/csp_algorithm.h"

namespace Dedidav::PKI::Enroll {
namespace {

AlgorithmType TypeOf(ALG_ID algorithm) {
  switch (GET_ALG_CLASS(algorithm)) {
    case ALG_CLASS_SIGNATURE:
      return kSignatureAlgorithm;
    case ALG_CLASS_MSG_ENCRYPT:
      return kAsymmetricEncryptionAlgorithm;
    case ALG_CLASS_DATA_ENCRYPT:
      return kCipherAlgorithm;
    case ALG_CLASS_HASH:
      return kHashAlgorithm;
    case ALG_CLASS_KEY_EXCHANGE:
      // Only RSA's key exchange agrees on a secret; the others carry keys encrypted.
      return algorithm == CALG_RSA_KEYX ? kSecretAgreementAlgorithm
                                        : kAsymmetricEncryptionAlgorithm;
    default:
      return kUnknownAlgorithm;
  }
}

AlgorithmOperations OperationsOf(AlgorithmType type) {
  switch (type) {
    case kCipherAlgorithm:
      return kCipherOperation;
    case kHashAlgorithm:
      return kHashOperation;
    case kAsymmetricEncryptionAlgorithm:
      return AlgorithmOperations(kAsymmetricEncryptionOperation | kSignatureOperation);
    case kSecretAgreementAlgorithm:
      return kSecretAgreementOperation;
    case kSignatureAlgorithm:
      return kSignatureOperation;
    default:
      return kNoOperations;
  }
}

}  // namespace

HRESULT CPPEnrollCspAlgorithm::InitializeFromEnumAlgsEx(const PROV_ENUMALGS_EX& record,
                                                        DWORD increment) {
  return Guard([&] {
    defaultLength_ = record.dwDefaultLen;
    maxLength_ = record.dwMaxLen;
    minLength_ = record.dwMinLen;
    incrementLength_ = increment;
    objectId_ = std::make_shared<CPPEnrollObjectId>(record.aiAlgid);
    WString name;
    if (objectId_->get_FriendlyName(&name) != S_OK) name.clear();
    name_ = std::move(name);
    type_ = TypeOf(record.aiAlgid);
    operations_ = OperationsOf(type_);
    initialized_ = true;
  });
}

HRESULT CPPEnrollCspAlgorithm::get_DefaultLength(DWORD* length) const {
  return GetIfInitialized(initialized_, defaultLength_, length);
}

HRESULT CPPEnrollCspAlgorithm::get_IncrementLength(DWORD* length) const {
  return GetIfInitialized(initialized_, incrementLength_, length);
}

HRESULT CPPEnrollCspAlgorithm::get_MaxLength(DWORD* length) const {
  return GetIfInitialized(initialized_, maxLength_, length);
}

HRESULT CPPEnrollCspAlgorithm::get_MinLength(DWORD* length) const {
  return GetIfInitialized(initialized_, minLength_, length);
}

HRESULT CPPEnrollCspAlgorithm::get_Name(WString* name) const {
  return GetIfInitialized(initialized_, name_, name);
}

HRESULT CPPEnrollCspAlgorithm::get_Operations(AlgorithmOperations* operations) const {
  return GetIfInitialized(initialized_, operations_, operations);
}

HRESULT CPPEnrollCspAlgorithm::get_Type(AlgorithmType* type) const {
  return GetIfInitialized(initialized_, type_, type);
}

HRESULT CPPEnrollCspAlgorithm::GetAlgorithmOid(int, int, ObjectIdPtr* id) const {
  return GetIfInitialized(initialized_, objectId_, id);
}

HRESULT CPPEnrollCspAlgorithms::ItemByName(const WString& name, CspAlgorithmPtr* algorithm) const {
  return Guard([&] {
    for (const CspAlgorithmPtr& item : items_) {
      if (Get(*item, &CPPEnrollCspAlgorithm::get_Name) == name) {
        *algorithm = item;
        return;
      }
    }
    Throw(CRYPT_E_NOT_FOUND);
  });
}

}  // namespace Dedidav::PKI::Enroll
