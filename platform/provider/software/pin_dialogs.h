// The providers' questions to the user. No answer gives SCARD_W_CANCELLED_BY_USER.
#pragma once

#include <string>

#include "base/bytes.h"

namespace Dedidav::Platform {

SecretBytes AskForContainerPin(const std::string& container, bool lastWasWrong);

// An empty answer stands for no PIN.
SecretBytes AskForNewContainerPin(const std::string& container);

}  // namespace Dedidav::Platform
