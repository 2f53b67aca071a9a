#pragma once

#include "enrollment/object_id.h"

namespace Dedidav::PKI::Enroll {

// What an algorithm is for, by the class of its ALG_ID.
enum AlgorithmType : int {
  kUnknownAlgorithm = 0,
  kCipherAlgorithm = 1,
  kHashAlgorithm = 2,
  kAsymmetricEncryptionAlgorithm = 3,
  kSecretAgreementAlgorithm = 4,
  kSignatureAlgorithm = 5,
};

// What can be done with it. The status lists of a provider select algorithms by these.
enum AlgorithmOperations : int {
  kNoOperations = 0,
  kCipherOperation = 0x1,
  kHashOperation = 0x2,
  kAsymmetricEncryptionOperation = 0x4,
  kSecretAgreementOperation = 0x8,
  kSignatureOperation = 0x10,
};

// One algorithm of a provider, as its algorithm list describes it. It is filled once.
class CPPEnrollCspAlgorithm {
 public:
  // `increment` is the provider's step of key lengths, which the record does not hold.
  HRESULT InitializeFromEnumAlgsEx(const PROV_ENUMALGS_EX& record, DWORD increment);

  HRESULT get_DefaultLength(DWORD* length) const;
  HRESULT get_IncrementLength(DWORD* length) const;
  HRESULT get_MaxLength(DWORD* length) const;
  HRESULT get_MinLength(DWORD* length) const;

  // The friendly name of its object identifier; empty when the system has none.
  HRESULT get_Name(WString* name) const;
  HRESULT get_Operations(AlgorithmOperations* operations) const;
  HRESULT get_Type(AlgorithmType* type) const;

  // The one identifier of the algorithm, whatever is asked for. It has no value for an ALG_ID that
  // the system does not know.
  HRESULT GetAlgorithmOid(int length, int flags, ObjectIdPtr* id) const;

 private:
  bool initialized_ = false;
  DWORD defaultLength_ = 0;
  DWORD incrementLength_ = 0;
  DWORD maxLength_ = 0;
  DWORD minLength_ = 0;
  WString name_;
  ObjectIdPtr objectId_;
  AlgorithmOperations operations_ = kNoOperations;
  AlgorithmType type_ = kUnknownAlgorithm;
};

using CspAlgorithmPtr = std::shared_ptr<CPPEnrollCspAlgorithm>;

class CPPEnrollCspAlgorithms : public CPPEnrollCollection<CPPEnrollCspAlgorithm> {
 public:
  // The first with exactly that name.
  HRESULT ItemByName(const WString& name, CspAlgorithmPtr* algorithm) const;
};

}  // namespace Dedidav::PKI::Enroll
