#pragma once

#include <npapi.h>

namespace Dedidav {

// The first time that it runs in a process: loads the provider that may lie in a folder beside the
// module, if the page has set EnableInternalCSP on its element.
void EnsureInternalCsp(NPP npp);

}  // namespace Dedidav
