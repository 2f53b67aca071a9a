#include "keys/private_key.h"

#include "keys/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

class PrivateKeyWrapper : public ScriptableWrapper<CPPCadesNVPrivateKeyObject> {
 public:
  using ScriptableWrapper::ScriptableWrapper;

  void CacheKey(BoolOrNumber cache) { CheckHr(impl().CacheKey(cache)); }
};

void RegisterPrivateKeyMembers(ScriptableClass& table) {
  using Key = CPPCadesNVPrivateKeyObject;
  Members<PrivateKeyWrapper>(table)
      .Method<&Key::ChangePin>("ChangePin")
      .Method<&Key::Delete>("Delete")
      .Method<&PrivateKeyWrapper::CacheKey>("CacheKey")
      .ReadOnly<&Key::get_ContainerName>("ContainerName")
      .ReadOnly<&Key::get_UniqueContainerName>("UniqueContainerName")
      .ReadOnly<&Key::get_ProviderName>("ProviderName")
      .ReadOnly<&Key::get_ProviderType>("ProviderType")
      .ReadOnly<&Key::get_KeySpec>("KeySpec")
      .WriteOnly<&Key::put_KeyPin>("KeyPin")
      .WriteOnly<&Key::put_CachePin, BoolOrNumber>("CachePin")
      .ReadOnly<&Key::get_IsDefaultPin>("IsDefaultPin")
      .ReadOnly<&Key::get_CarrierFlags>("CarrierFlags");
}

}  // namespace Dedidav::PKI::CAdES
