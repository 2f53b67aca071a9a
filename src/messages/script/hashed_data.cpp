#include "messages/hashed_data.h"

#include "messages/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using HashedDataWrapper = ScriptableWrapper<CPPCadesNVHashedDataObject>;

void RegisterHashedDataMembers(ScriptableClass& table) {
  using Hashed = CPPCadesNVHashedDataObject;
  Members<HashedDataWrapper>(table)
      .Method<&Hashed::Hash>("Hash")
      .Method<&Hashed::SetHashValue>("SetHashValue")
      .ReadOnly<&Hashed::get_Value>("Value")
      .Property<&Hashed::get_Algorithm, &Hashed::put_Algorithm>("Algorithm")
      .Property<&Hashed::get_DataEncoding, &Hashed::put_DataEncoding>("DataEncoding")
      .Property<&Hashed::get_Key, &Hashed::put_Key>("Key");
}

}  // namespace Dedidav::PKI::CAdES
