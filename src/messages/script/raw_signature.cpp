#include "messages/raw_signature.h"

#include "messages/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using RawSignatureWrapper = MappedScriptableObject;

ScriptableClass g_npClassRawSignature;

void RegisterRawSignatureMembers() {
  using Raw = CPPCadesRawSignatureObject;
  Members<RawSignatureWrapper>(g_npClassRawSignature)
      .Method<&Raw::SignHash>("SignHash", {.parentsDialogs = true})
      .Method<&Raw::VerifyHash>("VerifyHash");
}

}  // namespace Dedidav::PKI::CAdES
