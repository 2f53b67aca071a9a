/*
 * Binds the signed XML class to its script names. Sign and Verify each require only their first
 * argument, so the XPath may be left out. The four signature settings can be written but not read,
 * and setting Content also forgets the signers.
 */
#include "xml/signed_xml.h"

#include "script/binding.h"
#include "xml/script/classes.h"

namespace Dedidav::PKI::CAdES {

using SignedXMLWrapper = ScriptableWrapper<CPPCadesSignedXMLObject>;

void RegisterSignedXMLMembers(ScriptableClass& table) {
  using Signed = CPPCadesSignedXMLObject;
  Members<SignedXMLWrapper>(table)
      .Method<&Signed::Sign>("Sign", {.required = 1, .parentsDialogs = true})
      .Method<&Signed::Verify>("Verify", {.required = 1})
      .WriteOnly<&Signed::put_SignatureType>("SignatureType")
      .WriteOnly<&Signed::put_SignatureMethod>("SignatureMethod")
      .WriteOnly<&Signed::put_SignatureOptions>("SignatureOptions")
      .WriteOnly<&Signed::put_DigestMethod>("DigestMethod")
      .Property<&Signed::get_Content, &Signed::SetContent>("Content")
      .ReadOnly<&Signed::get_Signers>("Signers");
}

}  // namespace Dedidav::PKI::CAdES
