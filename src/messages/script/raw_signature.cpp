#include "messages/raw_signature.h"

#include "messages/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using RawSignatureWrapper = MappedScriptableObject;

void RegisterRawSignatureMembers(ScriptableClass& table) {
  using Raw = CPPCadesRawSignatureObject;
  Members<RawSignatureWrapper>(table)
      .Method<&Raw::SignHash>("SignHash", {.parentsDialogs = true})
      .Method<&Raw::VerifyHash>("VerifyHash");
}

}  // namespace Dedidav::PKI::CAdES
