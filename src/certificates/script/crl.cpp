/*
 * Lists what pages can call and read on a CRL and on a collection of CRLs. Both use the general
 * wrappers, so the calls go straight to the classes.
 */
#include "certificates/crl.h"
#include "certificates/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using CRLWrapper = ScriptableWrapper<CPPCadesNVCRLObject>;
using CRLsWrapper = CollectionWrapper<CPPCadesNVCRLsObject>;

void RegisterCRLMembers(ScriptableClass& table) {
  using Crl = CPPCadesNVCRLObject;
  // Everything but Import and Export is a property that a page can only read.
  Members<CRLWrapper>(table)
      .Method<&Crl::Import>("Import")
      .Method<&Crl::Export>("Export")
      .ReadOnly<&Crl::get_IssuerName>("IssuerName")
      .ReadOnly<&Crl::get_ThisUpdate>("ThisUpdate")
      .ReadOnly<&Crl::get_NextUpdate>("NextUpdate")
      .ReadOnly<&Crl::get_Thumbprint>("Thumbprint")
      .ReadOnly<&Crl::get_AuthKeyID>("AuthKeyID")
      .ReadOnly<&Crl::get_CRLNextPublish>("CRLNextPublish");
}

void RegisterCRLsMembers(ScriptableClass& table) {
  // Item takes an index and so is a method, while Count is read as a property.
  Members<CRLsWrapper>(table)
      .Method<&CPPCadesNVCRLsObject::get_Item>("Item")
      .ReadOnly<&CPPCadesNVCRLsObject::get_Count>("Count");
}

}  // namespace Dedidav::PKI::CAdES
