// The browser's side of the plug-in interface.
#pragma once

#include <npapi.h>

#include <optional>
#include <string>

namespace Dedidav::Host {

// The NPNetscapeFuncs that the module gets. Each NPP that it is called with belongs to a Page.
NPNetscapeFuncs& BrowserFunctions();

NPIdentifier IdentifierOf(const char* name);
const char* NameOf(NPIdentifier identifier);

NPObject* RetainObject(NPObject* object);
void ReleaseObject(NPObject* object);
void ReleaseVariant(NPVariant* value);

// The exception that the module has raised since this was last asked, if any.
std::optional<std::string> TakeRaisedException();

}  // namespace Dedidav::Host
