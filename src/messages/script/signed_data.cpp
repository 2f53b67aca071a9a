#include "messages/signed_data.h"

// The binding converts the arguments, so it must see their whole classes.
#include "certificates/store.h"
#include "messages/hashed_data.h"
#include "messages/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using CadesSignedDataWrapper = ScriptableWrapper<CPPCadesNVSignedDataObject>;

void RegisterCadesSignedDataMembers(ScriptableClass& table) {
  using Signed = CPPCadesNVSignedDataObject;
  Members<CadesSignedDataWrapper>(table)
      .Method<&Signed::SignCades>("SignCades", {.required = 1, .parentsDialogs = true})
      .Method<&Signed::SignHash>("SignHash", {.required = 2, .parentsDialogs = true})
      .Method<&Signed::CoSign>("CoSign", {.required = 1, .parentsDialogs = true})
      .Method<&Signed::Sign>("Sign", {.required = 1, .parentsDialogs = true})
      .Method<&Signed::CoSignCades>("CoSignCades",
                                    {.required = 1, .accepted = 4, .parentsDialogs = true})
      .Method<&Signed::EnhanceCades>("EnhanceCades", {.required = 2, .parentsDialogs = true})
      .Method<&Signed::VerifyCades>("VerifyCades", {.required = 1})
      .Method<&Signed::Verify>("Verify", {.required = 1, .accepted = 3})
      .Method<&Signed::CoSignHash>("CoSignHash", {.required = 2, .parentsDialogs = true})
      .Method<&Signed::VerifyHash>("VerifyHash", {.required = 2})
      .Method<&Signed::AdditionalStore>("AdditionalStore")
      .Method<&Signed::IsMsgType>("IsMsgType")
      .Method<&Signed::GetMsgType>("GetMsgType")
      .Property<&Signed::get_Content, &Signed::put_Content>("Content")
      .Property<&Signed::get_ContentEncoding, &Signed::put_ContentEncoding>("ContentEncoding")
      .ReadOnly<&Signed::get_Signers>("Signers")
      .ReadOnly<&Signed::get_Certificates>("Certificates")
      .Property<&Signed::get_DisplayData, &Signed::put_DisplayData>("DisplayData");
}

}  // namespace Dedidav::PKI::CAdES
