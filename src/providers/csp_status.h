#pragma once

#include "providers/csp_information.h"

namespace Dedidav::PKI::Enroll {

// A provider and one of its algorithms. It has no name of its own.
class CPPEnrollCspStatus {
 public:
  // May be called again, and then replaces both.
  HRESULT Initialize(CspInformationPtr information, CspAlgorithmPtr algorithm);

  HRESULT get_CspAlgorithm(CspAlgorithmPtr* algorithm) const;
  HRESULT get_CspInformation(CspInformationPtr* information) const;

 private:
  template <class T>
  HRESULT Read(const std::shared_ptr<T>& field, std::shared_ptr<T>* result) const;

  bool initialized_ = false;
  CspAlgorithmPtr algorithm_;
  CspInformationPtr information_;
};

using CspStatusPtr = std::shared_ptr<CPPEnrollCspStatus>;

class CPPEnrollCspStatuses : public CPPEnrollCollection<CPPEnrollCspStatus> {
 public:
  // The first status of that provider whose algorithm has the object identifier that the system
  // gives the algorithm's name. The name is looked up for each status that is visited.
  HRESULT ItemByName(const WString& providerName, const WString& algorithmName,
                     CspStatusPtr* status) const;
};

}  // namespace Dedidav::PKI::Enroll
