// The texts of error codes.
#pragma once

#include "base/text.h"

namespace Dedidav {

// The message of an HRESULT, from whichever source in the process knows it; never empty.
WString GetErrorMessage(HRESULT result);

}  // namespace Dedidav
