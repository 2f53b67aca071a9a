#include "plugin/registrations.h"

#include "about/script/classes.h"
#include "certificates/script/classes.h"
#include "cloud/script/classes.h"
#include "encryption/script/classes.h"
#include "enrollment/script/classes.h"
#include "keys/script/classes.h"
#include "messages/script/classes.h"
#include "providers/script/classes.h"
#include "scanner/script/classes.h"
#include "site/script/classes.h"
#include "xml/script/classes.h"

namespace Dedidav {

void RegisterScriptClasses() {
  using namespace PKI::CAdES;
  using namespace PKI::Enroll;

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

  // encryption
  RegisterAlgorithmMembers();
  RegisterNVEnvelopedDataMembers();
  RegisterRecipientsMembers();
  RegisterSymmetricAlgorithmMembers();

  // xml
  RegisterEnvelopedXMLMembers();
  RegisterSignedXMLMembers();

  // enrollment
  RegisterAlternativeNameMembers();
  RegisterAlternativeNamesMembers();
  RegisterCertificatePoliciesMembers();
  RegisterCertificatePolicyMembers();
  RegisterObjectIdMembers();
  RegisterObjectIdsMembers();
  RegisterPolicyQualifierMembers();
  RegisterPolicyQualifiersMembers();
  RegisterX500DistinguishedNameMembers();
  RegisterX509CertificateRequestPkcs10Members();
  RegisterX509EnrollmentMembers();
  RegisterX509ExtensionMembers();
  RegisterX509ExtensionAlternativeNamesMembers();
  RegisterX509ExtensionCertificatePoliciesMembers();
  RegisterX509ExtensionEnhancedKeyUsageMembers();
  RegisterX509ExtensionIdentificationKindMembers();
  RegisterX509ExtensionKeyUsageMembers();
  RegisterX509ExtensionSubjectSignToolMembers();
  RegisterX509ExtensionTemplateMembers();
  RegisterX509ExtensionsMembers();
  RegisterX509NameValuePairMembers();
  RegisterX509NameValuePairsMembers();
  RegisterX509PrivateKeyMembers();

  // providers
  RegisterContainerMembers();
  RegisterContainerKeyMembers();
  RegisterContainerKeysMembers();
  RegisterContainersMembers();
  RegisterCspAlgorithmMembers();
  RegisterCspAlgorithmsMembers();
  RegisterCspInformationMembers();
  RegisterCspInformationsMembers();
  RegisterCspStatusMembers();
  RegisterCspStatusesMembers();
  RegisterReaderModeMembers();
  RegisterReaderModesMembers();
  RegisterReadersMembers();

  // cloud
  RegisterCloudCspConfigMembers();
  RegisterNVCloudMembers();

  // scanner
  RegisterIDScannerMembers();
  RegisterIDScannerCollectionMembers();
  RegisterIDScannerCollectionItemMembers();
}

}  // namespace Dedidav
