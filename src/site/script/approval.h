// Which pages get objects. Both checks throw for a page that gets none.
#pragma once

#include <npapi.h>

namespace Dedidav {

// Asks, in this order: the group policy, the user's list of trusted sites, the sites that the user
// has approved in this process, the embedding host, and the user.
void CheckSiteApproved(NPP npp);

// Lets only the plug-in's own settings page pass; any other gets E_ACCESSDENIED. A page named as in
// our Firefox extension passes once the user has answered Yes for its address in this process.
void CheckConfigurationPage(NPP npp);

}  // namespace Dedidav
