/*
 * Turns a recipient list into bare certificate contexts that the recipient objects still own, so
 * those objects must outlive any use of the vector.
 */
#include "encryption/recipients.h"

namespace Dedidav::PKI::CAdES {

std::vector<PCCERT_CONTEXT> RecipientContexts(const Recipients& recipients) {
  Require(!recipients.items().empty(), kInvalidState);
  std::vector<PCCERT_CONTEXT> contexts;
  for (const auto& recipient : recipients.items()) {
    Require(recipient && recipient->GetContext(), kInvalidState);
    contexts.push_back(recipient->GetContext().get());
  }
  return contexts;
}

}  // namespace Dedidav::PKI::CAdES
