/*
 * Lists what pages can read on a certificate extension and on a collection of extensions. The
 * general wrappers suffice, as no argument or result needs a conversion of its own.
 */
#include "certificates/extension.h"
#include "certificates/script/classes.h"
#include "script/binding.h"
#include "support/collection.h"

namespace Dedidav::PKI::CAdES {

using Extension = CPPCadesNVExtensionObject;
using Extensions = CPPCadesCollection<Extension>;
using ExtensionWrapper = ScriptableWrapper<Extension>;
using ExtensionsWrapper = CollectionWrapper<Extensions>;

void RegisterExtensionMembers(ScriptableClass& table) {
  // EncodedData hands over the extension undecoded; a page reads its meaning by the OID.
  Members<ExtensionWrapper>(table)
      .ReadOnly<&Extension::get_OID>("OID")
      .ReadOnly<&Extension::get_IsCritical>("IsCritical")
      .ReadOnly<&Extension::get_EncodedData>("EncodedData");
}

void RegisterExtensionsMembers(ScriptableClass& table) {
  Members<ExtensionsWrapper>(table)
      .Method<&Extensions::get_Item>("Item")
      .ReadOnly<&Extensions::get_Count>("Count");
}

}  // namespace Dedidav::PKI::CAdES
