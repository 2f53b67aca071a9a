#include "providers/container.h"

#include "enrollment/script/collection.h"
#include "providers/script/classes.h"

namespace Dedidav::PKI::Enroll {
namespace {

class ContainerWrapper : public ScriptableWrapper<CPPEnrollContainer> {
 public:
  using ScriptableWrapper::ScriptableWrapper;

  // Refuses no value: what is neither a Bool nor a number counts as false.
  void put_Silent(const NPVariant& value) {
    bool silent = false;
    Guard([&] { silent = Binding::FromScript<BoolOrNumber>(npp(), value); });
    CheckHr(impl().put_Silent(silent));
  }
};

}  // namespace

using ContainerKeyWrapper = ScriptableWrapper<CPPEnrollContainerKey>;

void RegisterContainerMembers(ScriptableClass& table) {
  using Container = CPPEnrollContainer;
  Members<ContainerWrapper>(table)
      .Method<&Container::Delete>("Delete")
      .ReadOnly<&Container::get_UniqueName>("UniqueName")
      .ReadOnly<&Container::get_Media>("Media")
      .ReadOnly<&Container::get_Reader>("Reader")
      .ReadOnly<&Container::get_FQCN>("FQCN")
      .ReadOnly<&Container::get_Name>("Name")
      .ReadOnly<&Container::get_Keys>("Keys")
      .WriteOnly<&ContainerWrapper::put_Silent>("Silent");
}

void RegisterContainersMembers(ScriptableClass& table) {
  CollectionMembers<CPPEnrollContainers>(table);
}

void RegisterContainerKeyMembers(ScriptableClass& table) {
  using Key = CPPEnrollContainerKey;
  Members<ContainerKeyWrapper>(table)
      .ReadOnly<&Key::get_IsExportable>("IsExportable")
      .ReadOnly<&Key::get_Type>("Type")
      .ReadOnly<&Key::get_HasCertificate>("HasCertificate")
      .ReadOnly<&Key::get_Certificate>("Certificate")
      .ReadOnly<&Key::get_ExpirationTime>("ExpirationTime")
      .ReadOnly<&Key::get_PublicKey>("PublicKey")
      .ReadOnly<&Key::get_KP_FP>("KP_FP")
      .ReadOnly<&Key::get_KP_ALGID>("KP_ALGID");
}

void RegisterContainerKeysMembers(ScriptableClass& table) {
  CollectionMembers<CPPEnrollContainerKeys>(table);
}

}  // namespace Dedidav::PKI::Enroll
