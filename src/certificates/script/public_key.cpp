/*
 * Lists what pages can read on a public key; all of it is read-only.
 */
#include "certificates/public_key.h"
#include "certificates/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using PublicKeyWrapper = ScriptableWrapper<CPPCadesNVPublicKeyObject>;

void RegisterPublicKeyMembers(ScriptableClass& table) {
  using Key = CPPCadesNVPublicKeyObject;
  // Algorithm, EncodedKey and EncodedParameters give objects with members of their own, while
  // Length is a number of bits.
  Members<PublicKeyWrapper>(table)
      .ReadOnly<&Key::get_Algorithm>("Algorithm")
      .ReadOnly<&Key::get_Length>("Length")
      .ReadOnly<&Key::get_EncodedKey>("EncodedKey")
      .ReadOnly<&Key::get_EncodedParameters>("EncodedParameters");
}

}  // namespace Dedidav::PKI::CAdES
