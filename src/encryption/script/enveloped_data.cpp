/*
 * Binds the enveloped data object, its algorithm and its recipient list to the names a script
 * calls. Members go straight to the implementation except the two streaming calls, which pass
 * through a wrapper that settles the loose last-piece argument to a bool and hands the output text
 * back as the result. The implementation object carries a stream from call to call, so the pieces
 * of one message go to the same object in order.
 */
#include "encryption/enveloped_data.h"

#include "encryption/script/arguments.h"
#include "encryption/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {
namespace {

class NVEnvelopedDataWrapper : public ScriptableWrapper<CPPCadesNVEnvelopedDataObject> {
 public:
  using ScriptableWrapper::ScriptableWrapper;

  // With one argument the piece counts as final, so a single call makes a whole message. A script
  // that sends several pieces must pass false or 0 with all but the last.
  std::string StreamEncrypt(std::string_view piece, std::optional<NPVariant> final) {
    std::string out;
    CheckHr(impl().StreamEncrypt(piece, IsFinalPiece(final), &out));
    return out;
  }

  std::string StreamDecrypt(std::string_view piece, std::optional<NPVariant> final) {
    std::string out;
    CheckHr(impl().StreamDecrypt(piece, IsFinalPiece(final), &out));
    return out;
  }
};

using AlgorithmWrapper = ScriptableWrapper<CPPCadesNVAlgorithmObject>;
using RecipientsWrapper = CollectionWrapper<CPPCadesNVEnvelopedDataObject::Recipients>;

}  // namespace

void RegisterNVEnvelopedDataMembers(ScriptableClass& table) {
  using Enveloped = CPPCadesNVEnvelopedDataObject;
  using Wrapper = NVEnvelopedDataWrapper;
  Members<Wrapper>(table)
      .Method<&Enveloped::Encrypt>("Encrypt", {.required = 0, .parentsDialogs = true})
      .Method<&Enveloped::Decrypt>("Decrypt", {.parentsDialogs = true})
      .Method<&Wrapper::StreamEncrypt>("StreamEncrypt", {.required = 1})
      .Method<&Wrapper::StreamDecrypt>("StreamDecrypt", {.required = 1, .parentsDialogs = true})
      .Property<&Enveloped::get_Content, &Enveloped::put_Content>("Content")
      .Property<&Enveloped::get_ContentEncoding, &Enveloped::put_ContentEncoding>("ContentEncoding")
      .ReadOnly<&Enveloped::get_Algorithm>("Algorithm")
      .ReadOnly<&Enveloped::get_Recipients>("Recipients");
}

void RegisterAlgorithmMembers(ScriptableClass& table) {
  using Algorithm = CPPCadesNVAlgorithmObject;
  Members<AlgorithmWrapper>(table).Field<&Algorithm::name>("Name").Field<&Algorithm::keyLength>(
      "KeyLength");
}

// A list left empty here is refused later by RecipientContexts with kInvalidState.
void RegisterRecipientsMembers(ScriptableClass& table) {
  using Recipients = CPPCadesNVEnvelopedDataObject::Recipients;
  Members<RecipientsWrapper>(table)
      .Method<&Recipients::Add>("Add")
      .Method<&Recipients::Remove>("Remove")
      .Method<&Recipients::Clear>("Clear")
      .Method<&Recipients::get_Item>("Item")
      .ReadOnly<&Recipients::get_Count>("Count");
}

}  // namespace Dedidav::PKI::CAdES
