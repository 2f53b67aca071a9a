#include "certificates/crl.h"
#include "certificates/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using CRLWrapper = ScriptableWrapper<CPPCadesNVCRLObject>;
using CRLsWrapper = CollectionWrapper<CPPCadesNVCRLsObject>;

ScriptableClass g_npClassCRL;
ScriptableClass g_npClassCRLs;

void RegisterCRLMembers() {
  using Crl = CPPCadesNVCRLObject;
  Members<CRLWrapper>(g_npClassCRL)
      .Method<&Crl::Import>("Import")
      .Method<&Crl::Export>("Export")
      .ReadOnly<&Crl::get_IssuerName>("IssuerName")
      .ReadOnly<&Crl::get_ThisUpdate>("ThisUpdate")
      .ReadOnly<&Crl::get_NextUpdate>("NextUpdate")
      .ReadOnly<&Crl::get_Thumbprint>("Thumbprint")
      .ReadOnly<&Crl::get_AuthKeyID>("AuthKeyID")
      .ReadOnly<&Crl::get_CRLNextPublish>("CRLNextPublish");
}

void RegisterCRLsMembers() {
  Members<CRLsWrapper>(g_npClassCRLs)
      .Method<&CPPCadesNVCRLsObject::get_Item>("Item")
      .ReadOnly<&CPPCadesNVCRLsObject::get_Count>("Count");
}

}  // namespace Dedidav::PKI::CAdES
