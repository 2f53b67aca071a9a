/*
 * Lets pages ask whether a certificate's private key may be used, now or at a given time.
 */
#include "certificates/private_key_usage.h"
#include "certificates/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using PrivateKeyUsageValidatorWrapper = ScriptableWrapper<CPPPrivateKeyUsageValidatorObject>;

void RegisterPrivateKeyUsageValidatorMembers(ScriptableClass& table) {
  using Validator = CPPPrivateKeyUsageValidatorObject;
  // The two certificate checks take the certificate object itself, and the second also takes a
  // time.
  Members<PrivateKeyUsageValidatorWrapper>(table)
      .Method<&Validator::IsChainValid>("IsChainValid", kIgnoresArguments)
      .Method<&Validator::IsCertValidNow>("IsCertValidNow")
      .Method<&Validator::IsCertValidOnTime>("IsCertValidOnTime");
}

}  // namespace Dedidav::PKI::CAdES
