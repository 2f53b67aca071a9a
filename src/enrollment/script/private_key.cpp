#include "enrollment/private_key.h"
#include "enrollment/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::Enroll {

using X509PrivateKeyWrapper = ScriptableWrapper<CPPEnrollX509PrivateKey>;

void RegisterX509PrivateKeyMembers(ScriptableClass& table) {
  using Key = CPPEnrollX509PrivateKey;
  Members<X509PrivateKeyWrapper>(table)
      .Property<&Key::get_Algorithm, &Key::put_Algorithm>("Algorithm")
      .Property<&Key::get_ContainerName, &Key::put_ContainerName>("ContainerName")
      .Property<&Key::get_Existing, &Key::put_Existing>("Existing")
      .Property<&Key::get_ExportPolicy, &Key::put_ExportPolicy>("ExportPolicy")
      .Property<&Key::get_KeyProtection, &Key::put_KeyProtection>("KeyProtection")
      .Property<&Key::get_KeySpec, &Key::put_KeySpec>("KeySpec")
      .Property<&Key::get_KeyUsage, &Key::put_KeyUsage>("KeyUsage")
      .Property<&Key::get_Length, &Key::put_Length>("Length")
      .Property<&Key::get_MachineContext, &Key::put_MachineContext>("MachineContext")
      .Property<&Key::get_ProviderName, &Key::put_ProviderName>("ProviderName")
      .Property<&Key::get_ProviderType, &Key::put_ProviderType>("ProviderType")
      .ReadOnly<&Key::get_UniqueContainerName>("UniqueContainerName")
      .WriteOnly<&Key::put_Pin>("Pin");
}

}  // namespace Dedidav::PKI::Enroll
