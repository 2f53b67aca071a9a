#include "plugin/registrations.h"

#include "about/script/classes.h"
#include "certificates/script/classes.h"
#include "keys/script/classes.h"
#include "messages/script/classes.h"
#include "site/script/classes.h"

namespace Dedidav {

void RegisterScriptClasses() {
  using namespace PKI::CAdES;

  // site
  RegisterPluginConfigurationMembers();
  RegisterTrustedSitesMembers();

  // about
  RegisterAboutMembers();
  RegisterCadesToolsMembers();
  RegisterVersionMembers();

  // certificates
  RegisterBasicConstraintsMembers();
  RegisterBlobsMembers();
  RegisterCertificateMembers();
  RegisterCertificatesMembers();
  RegisterCertificateStatusMembers();
  RegisterCRLMembers();
  RegisterCRLsMembers();
  RegisterEKUMembers();
  RegisterEKUsMembers();
  RegisterEncodedDataMembers();
  RegisterErrorStatusesMembers();
  RegisterExtendedKeyUsageMembers();
  RegisterExtensionMembers();
  RegisterExtensionsMembers();
  RegisterKeyUsageMembers();
  RegisterPrivateKeyUsageValidatorMembers();
  RegisterPublicKeyMembers();
  RegisterStoreMembers();

  // keys
  RegisterOIDMembers();
  RegisterPrivateKeyMembers();

  // messages
  RegisterCadesSignedDataMembers();
  RegisterHashedDataMembers();
  RegisterNVAttributeMembers();
  RegisterNVAttributesMembers();
  RegisterNVSignerMembers();
  RegisterRawSignatureMembers();
  RegisterSignatureStatusMembers();
  RegisterSignersMembers();
}

}  // namespace Dedidav
