#include "plugin/registrations.h"

#include <initializer_list>

#include "about/script/classes.h"
#include "certificates/script/classes.h"
#include "cloud/script/classes.h"
#include "encryption/script/classes.h"
#include "enrollment/script/classes.h"
#include "keys/script/classes.h"
#include "messages/script/classes.h"
#include "providers/script/classes.h"
#include "scanner/script/classes.h"
#include "script/error_path.h"
#include "site/script/classes.h"
#include "xml/script/classes.h"

namespace Dedidav {
namespace {

using namespace PKI::CAdES;
using namespace PKI::Enroll;

using Register = void (*)(ScriptableClass& table);

// The table of the script class that `Fill` registers, filled on the first call. Being a static of
// its own function, it is made and filled when NP_Initialize comes to its row, and never again.
template <Register Fill>
ScriptableClass& ClassTable() {
  static ScriptableClass table;
  [[maybe_unused]] static const bool filled = [] {
    Fill(table);
    return true;
  }();
  return table;
}

// One script class: its table, and the ProgIDs by which a page makes it. A class that only other
// objects hand out has none.
struct ScriptClassRow {
  ScriptableClass& (*table)();
  std::initializer_list<std::string_view> progIds = {};
};

// Every script class, in the order in which their tables are filled.
const ScriptClassRow kScriptClasses[] = {
    // site
    {ClassTable<RegisterPluginConfigurationMembers>, {"zidariz.pluginconfiguration"}},
    {ClassTable<RegisterTrustedSitesMembers>},

    // about
    {ClassTable<RegisterAboutMembers>, {"zidariz.about"}},
    {ClassTable<RegisterCadesToolsMembers>, {"zidariz.cadestools"}},
    {ClassTable<RegisterVersionMembers>},

    // certificates
    {ClassTable<RegisterBasicConstraintsMembers>},
    {ClassTable<RegisterBlobsMembers>},
    {ClassTable<RegisterCertificateMembers>, {"capicom.certificate", "zidariz.certificate"}},
    {ClassTable<RegisterCertificatesMembers>},
    {ClassTable<RegisterCertificateStatusMembers>},
    {ClassTable<RegisterCRLMembers>, {"zidariz.crl"}},
    {ClassTable<RegisterCRLsMembers>},
    {ClassTable<RegisterEKUMembers>},
    {ClassTable<RegisterEKUsMembers>},
    {ClassTable<RegisterEncodedDataMembers>},
    {ClassTable<RegisterErrorStatusesMembers>},
    {ClassTable<RegisterExtendedKeyUsageMembers>},
    {ClassTable<RegisterExtensionMembers>},
    {ClassTable<RegisterExtensionsMembers>},
    {ClassTable<RegisterKeyUsageMembers>},
    {ClassTable<RegisterPrivateKeyUsageValidatorMembers>,
     {"pkivalidator.privatekeyusagevalidator"}},
    {ClassTable<RegisterPublicKeyMembers>},
    {ClassTable<RegisterStoreMembers>, {"capicom.store", "zidariz.store"}},

    // keys
    {ClassTable<RegisterOIDMembers>},
    {ClassTable<RegisterPrivateKeyMembers>},

    // messages
    {ClassTable<RegisterCadesSignedDataMembers>, {"zidariz.cadessigneddata"}},
    {ClassTable<RegisterHashedDataMembers>, {"zidariz.hasheddata"}},
    {ClassTable<RegisterNVAttributeMembers>, {"zidariz.nvattribute"}},
    {ClassTable<RegisterNVAttributesMembers>},
    {ClassTable<RegisterNVSignerMembers>, {"zidariz.nvsigner"}},
    {ClassTable<RegisterRawSignatureMembers>, {"zidariz.rawsignature"}},
    {ClassTable<RegisterSignatureStatusMembers>},
    {ClassTable<RegisterSignersMembers>},

    // encryption
    {ClassTable<RegisterAlgorithmMembers>},
    {ClassTable<RegisterNVEnvelopedDataMembers>, {"zidariz.nvenvelopeddata"}},
    {ClassTable<RegisterRecipientsMembers>},
    {ClassTable<RegisterSymmetricAlgorithmMembers>, {"zidariz.symmetricalgorithm"}},

    // xml
    {ClassTable<RegisterEnvelopedXMLMembers>, {"zidariz.envelopedxml"}},
    {ClassTable<RegisterSignedXMLMembers>, {"zidariz.signedxml"}},

    // enrollment
    {ClassTable<RegisterAlternativeNameMembers>, {"x509enrollment.calternativename"}},
    {ClassTable<RegisterAlternativeNamesMembers>, {"x509enrollment.calternativenames"}},
    {ClassTable<RegisterCertificatePoliciesMembers>, {"x509enrollment.ccertificatepolicies"}},
    {ClassTable<RegisterCertificatePolicyMembers>, {"x509enrollment.ccertificatepolicy"}},
    {ClassTable<RegisterObjectIdMembers>, {"x509enrollment.cobjectid"}},
    {ClassTable<RegisterObjectIdsMembers>, {"x509enrollment.cobjectids"}},
    {ClassTable<RegisterPolicyQualifierMembers>, {"x509enrollment.cpolicyqualifier"}},
    {ClassTable<RegisterPolicyQualifiersMembers>, {"x509enrollment.cpolicyqualifiers"}},
    {ClassTable<RegisterX500DistinguishedNameMembers>, {"x509enrollment.cx500distinguishedname"}},
    {ClassTable<RegisterX509CertificateRequestPkcs10Members>,
     {"x509enrollment.cx509certificaterequestpkcs10"}},
    {ClassTable<RegisterX509EnrollmentMembers>, {"x509enrollment.cx509enrollment"}},
    {ClassTable<RegisterX509ExtensionMembers>, {"x509enrollment.cx509extension"}},
    {ClassTable<RegisterX509ExtensionAlternativeNamesMembers>,
     {"x509enrollment.cx509extensionalternativenames"}},
    {ClassTable<RegisterX509ExtensionCertificatePoliciesMembers>,
     {"x509enrollment.cx509extensioncertificatepolicies"}},
    {ClassTable<RegisterX509ExtensionEnhancedKeyUsageMembers>,
     {"x509enrollment.cx509extensionenhancedkeyusage"}},
    {ClassTable<RegisterX509ExtensionIdentificationKindMembers>,
     {"x509enrollment.cx509extensionidentificationkind"}},
    {ClassTable<RegisterX509ExtensionKeyUsageMembers>, {"x509enrollment.cx509extensionkeyusage"}},
    {ClassTable<RegisterX509ExtensionSubjectSignToolMembers>,
     {"x509enrollment.cx509extensionsubjectsigntool"}},
    {ClassTable<RegisterX509ExtensionTemplateMembers>, {"x509enrollment.cx509extensiontemplate"}},
    {ClassTable<RegisterX509ExtensionsMembers>, {"x509enrollment.cx509extensions"}},
    {ClassTable<RegisterX509NameValuePairMembers>, {"x509enrollment.cx509namevaluepair"}},
    {ClassTable<RegisterX509NameValuePairsMembers>},
    {ClassTable<RegisterX509PrivateKeyMembers>, {"x509enrollment.cx509privatekey"}},

    // providers
    {ClassTable<RegisterContainerMembers>},
    {ClassTable<RegisterContainerKeyMembers>},
    {ClassTable<RegisterContainerKeysMembers>},
    {ClassTable<RegisterContainersMembers>},
    {ClassTable<RegisterCspAlgorithmMembers>},
    {ClassTable<RegisterCspAlgorithmsMembers>},
    {ClassTable<RegisterCspInformationMembers>, {"x509enrollment.ccspinformation"}},
    {ClassTable<RegisterCspInformationsMembers>, {"x509enrollment.ccspinformations"}},
    {ClassTable<RegisterCspStatusMembers>, {"x509enrollment.ccspstatus"}},
    {ClassTable<RegisterCspStatusesMembers>},
    {ClassTable<RegisterReaderModeMembers>},
    {ClassTable<RegisterReaderModesMembers>},
    {ClassTable<RegisterReadersMembers>},

    // cloud
    {ClassTable<RegisterCloudCspConfigMembers>, {"zidariz.cloudcspconfig"}},
    {ClassTable<RegisterNVCloudMembers>, {"zidariz.nvcloud"}},

    // scanner
    {ClassTable<RegisterIDScannerMembers>, {"zidariz.idscanner"}},
    {ClassTable<RegisterIDScannerCollectionMembers>},
    {ClassTable<RegisterIDScannerCollectionItemMembers>},
};

}  // namespace

void RegisterScriptClasses() {
  for (const ScriptClassRow& row : kScriptClasses) row.table();
}

ScriptableClass& ClassOf(std::string_view progId) {
  for (const ScriptClassRow& row : kScriptClasses) {
    for (const std::string_view name : row.progIds) {
      if (name == progId) return row.table();
    }
  }
  Throw(REGDB_E_CLASSNOTREG);
}

}  // namespace Dedidav
