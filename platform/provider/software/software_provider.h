#pragma once

#include "provider/provider.h"

namespace Dedidav::Platform {

// The GOST and RSA providers, whose containers are files of the profile.
std::vector<std::shared_ptr<Provider>> MakeSoftwareProviders();

// The name of the software provider that is the default of a type.
WString SoftwareProviderName(DWORD type);

}  // namespace Dedidav::Platform
