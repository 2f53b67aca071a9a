#pragma once

#include "keys/provider_search.h"
#include "providers/csp_status.h"

namespace Dedidav::PKI::Enroll {

// A list of providers that a page fills, one by one or with all that are installed.
class CPPEnrollCspInformations : public CPPEnrollCollection<CPPEnrollCspInformation>,
                                 private ProviderEnumerator {
 public:
  // Leaves out, without an error, a provider that cannot be opened or described. Another call
  // adds them all again.
  HRESULT AddAvailableCsps();

  // The first with exactly that name.
  HRESULT ItemByName(const WString& name, CspInformationPtr* information) const;

  // The provider's algorithms that can do any of `operations`. The provider need not be one of the
  // list's.
  HRESULT GetCspStatusesFromOperations(int operations, const CspInformationPtr& information,
                                       std::shared_ptr<CPPEnrollCspStatuses>* statuses) const;

  // `text` is "provider" or "provider, algorithm". A key spec of AT_SIGNATURE asks for an
  // algorithm that signs, any other for one that encrypts or agrees on keys.
  HRESULT GetCspStatusFromProviderName(const WString& text, int keySpec,
                                       CspStatusPtr* status) const;

 private:
  bool OnProvider(const WString& name, DWORD type) override;
};

}  // namespace Dedidav::PKI::Enroll
