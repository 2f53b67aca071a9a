#include "plugin/registrations.h"

#include "about/script/classes.h"
#include "keys/script/classes.h"
#include "messages/script/classes.h"

namespace Dedidav {

void RegisterScriptClasses() {
  using namespace PKI::CAdES;

  // about
  RegisterAboutMembers();
  RegisterCadesToolsMembers();
  RegisterVersionMembers();

  // keys
  RegisterOIDMembers();

  // messages
  RegisterHashedDataMembers();
  RegisterRawSignatureMembers();
}

}  // namespace Dedidav
