#include "messages/signer.h"

// The binding converts the arguments, so it must see their whole classes.
#include "certificates/certificate.h"
#include "messages/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {
namespace {

// Pages can see that the member exists; the attributes are in AuthenticatedAttributes2.
HRESULT get_AuthenticatedAttributes() { return E_NOTIMPL; }

}  // namespace

using NVSignerWrapper = ScriptableWrapper<CPPCadesNVSignerObject>;
using SignersWrapper = CollectionWrapper<Signers>;
using SignatureStatusWrapper = ScriptableWrapper<CPPCadesSignatureStatusObject>;

void RegisterNVSignerMembers(ScriptableClass& table) {
  using Signer = CPPCadesNVSignerObject;
  Members<NVSignerWrapper>(table)
      .Method<&Signer::AdditionalTSAAddress>("AdditionalTSAAddress")
      .Property<&Signer::get_Certificate, &Signer::put_Certificate>("Certificate")
      .Property<&Signer::get_TSAAddress, &Signer::put_TSAAddress>("TSAAddress")
      .Property<&Signer::get_Options, &Signer::put_Options>("Options")
      .ReadOnly<&Signer::get_CRLs>("CRLs")
      .ReadOnly<&Signer::get_OCSPResponses>("OCSPResponses")
      .ReadOnly<&Signer::get_SignatureTimeStampTime>("SignatureTimeStampTime")
      .ReadOnly<&Signer::get_SigningTime>("SigningTime")
      .ReadOnly<&Signer::get_UnauthenticatedAttributes>("UnauthenticatedAttributes")
      .ReadOnly<&get_AuthenticatedAttributes>("AuthenticatedAttributes")
      .ReadOnly<&Signer::get_AuthenticatedAttributes2>("AuthenticatedAttributes2")
      .WriteOnly<&Signer::put_KeyPin>("KeyPin")
      .ReadOnly<&Signer::get_SignatureStatus>("SignatureStatus")
      .Property<&Signer::get_CheckCertificate, &Signer::put_CheckCertificate>("CheckCertificate");
}

void RegisterSignersMembers(ScriptableClass& table) {
  Members<SignersWrapper>(table).Method<&Signers::get_Item>("Item").ReadOnly<&Signers::get_Count>(
      "Count");
}

void RegisterSignatureStatusMembers(ScriptableClass& table) {
  Members<SignatureStatusWrapper>(table).ReadOnly<&CPPCadesSignatureStatusObject::get_IsValid>(
      "IsValid");
}

}  // namespace Dedidav::PKI::CAdES
