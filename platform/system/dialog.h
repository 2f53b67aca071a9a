// Requests for a PIN. Like MessageBoxW they go to the user's pinentry program.
#pragma once

#include <optional>
#include <string>

#include "base/bytes.h"

namespace Dedidav::Platform {

// The texts, in UTF-8, may hold anything.
struct PinPrompt {
  std::string title;
  std::string description;
  std::string error = {};  // what was wrong with the last answer
};

// Both give nothing when the user cancels or cannot be asked. An empty PIN is an answer.
std::optional<SecretBytes> AskPin(const PinPrompt& prompt);

// Has the user type the PIN twice.
std::optional<SecretBytes> AskNewPin(const PinPrompt& prompt);

}  // namespace Dedidav::Platform
