/*
 * Words the two PIN questions, passes them to the system dialogs and turns a missing answer into
 * an exception, so callers receive either an answer or no return at all.
 */
#include "provider/software/pin_dialogs.h"

#include "system/dialog.h"

namespace Dedidav::Platform {
namespace {

constexpr char kTitle[] = "Zavuzed";

// An empty PIN is still an answer and passes through; just an absent optional counts as
// cancelling.
SecretBytes AnswerOrCancel(std::optional<SecretBytes> answer) {
  Require(answer.has_value(), SCARD_W_CANCELLED_BY_USER);
  return std::move(*answer);
}

}  // namespace

SecretBytes AskForContainerPin(const std::string& container, bool lastWasWrong) {
  return AnswerOrCancel(AskPin({kTitle, "Enter the PIN of the key container \"" + container + "\".",
                                lastWasWrong ? "The PIN is wrong." : ""}));
}

SecretBytes AskForNewContainerPin(const std::string& container) {
  return AnswerOrCancel(AskNewPin({kTitle, "Choose a new PIN for the key container \"" + container +
                                               "\". Without one, the key is stored unprotected."}));
}

}  // namespace Dedidav::Platform
