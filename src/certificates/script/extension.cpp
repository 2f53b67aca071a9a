#include "certificates/extension.h"
#include "certificates/script/classes.h"
#include "script/binding.h"
#include "support/collection.h"

namespace Dedidav::PKI::CAdES {

using Extension = CPPCadesNVExtensionObject;
using Extensions = CPPCadesCollection<Extension>;
using ExtensionWrapper = ScriptableWrapper<Extension>;
using ExtensionsWrapper = CollectionWrapper<Extensions>;

ScriptableClass g_npClassExtension;
ScriptableClass g_npClassExtensions;

void RegisterExtensionMembers() {
  Members<ExtensionWrapper>(g_npClassExtension)
      .ReadOnly<&Extension::get_OID>("OID")
      .ReadOnly<&Extension::get_IsCritical>("IsCritical")
      .ReadOnly<&Extension::get_EncodedData>("EncodedData");
}

void RegisterExtensionsMembers() {
  Members<ExtensionsWrapper>(g_npClassExtensions)
      .Method<&Extensions::get_Item>("Item")
      .ReadOnly<&Extensions::get_Count>("Count");
}

}  // namespace Dedidav::PKI::CAdES
