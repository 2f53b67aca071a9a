// The ways in which a page can search a collection of certificates.
#pragma once

#include <variant>
#include <vector>

#include "nvcore/nvcore.h"
#include "support/cert_store.h"

namespace Dedidav::PKI::CAdES {

enum class FindType : int {
  kSha1Hash = 0,
  kSubjectName = 1,
  kIssuerName = 2,
  kRootName = 3,
  kTemplateName = 4,
  kExtension = 5,
  kProperty = 6,
  kExtendedKeyUsage = 7,
  kPolicy = 8,
  kTimeValid = 9,
  kTimeNotYetValid = 10,
  kTimeExpired = 11,
  kKeyUsage = 12,
};

using FindCriteria = std::variant<int, CDateTime, WString>;

// The store's own contexts, in its order. Criteria that do not suit the type throw E_INVALIDARG; a
// certificate that cannot be examined does not match, and nothing matches an unknown type.
std::vector<ATL2::CCertContext> SearchCertificates(const ATL2::CCertStore& store, FindType type,
                                                   const FindCriteria& criteria);

}  // namespace Dedidav::PKI::CAdES
