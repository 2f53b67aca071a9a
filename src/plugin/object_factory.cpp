#include "plugin/object_factory.h"

#include "about/script/classes.h"
#include "certificates/script/classes.h"
#include "cloud/script/classes.h"
#include "encryption/script/classes.h"
#include "enrollment/script/classes.h"
#include "messages/script/classes.h"
#include "providers/script/classes.h"
#include "scanner/script/classes.h"
#include "script/com_bridge.h"
#include "site/script/classes.h"
#include "xml/script/classes.h"

namespace Dedidav {
namespace {

using namespace PKI::CAdES;
using namespace PKI::Enroll;

struct FactoryRow {
  std::string_view progId;
  ScriptableClass& table;
};

const FactoryRow ObjectFactoryTable[] = {
    {"capicom.certificate", g_npClassCertificate},
    {"capicom.store", g_npClassStore},
    {"pkivalidator.privatekeyusagevalidator", g_npClassPrivateKeyUsageValidator},
    {"x509enrollment.calternativename", g_npClassAlternativeName},
    {"x509enrollment.calternativenames", g_npClassAlternativeNames},
    {"x509enrollment.ccertificatepolicies", g_npClassCertificatePolicies},
    {"x509enrollment.ccertificatepolicy", g_npClassCertificatePolicy},
    {"x509enrollment.ccspinformation", g_npClassCspInformation},
    {"x509enrollment.ccspinformations", g_npClassCspInformations},
    {"x509enrollment.ccspstatus", g_npClassCspStatus},
    {"x509enrollment.cobjectid", g_npClassObjectId},
    {"x509enrollment.cobjectids", g_npClassObjectIds},
    {"x509enrollment.cpolicyqualifier", g_npClassPolicyQualifier},
    {"x509enrollment.cpolicyqualifiers", g_npClassPolicyQualifiers},
    {"x509enrollment.cx500distinguishedname", g_npClassX500DistinguishedName},
    {"x509enrollment.cx509certificaterequestpkcs10", g_npClassX509CertificateRequestPkcs10},
    {"x509enrollment.cx509enrollment", g_npClassX509Enrollment},
    {"x509enrollment.cx509extension", g_npClassX509Extension},
    {"x509enrollment.cx509extensionalternativenames", g_npClassX509ExtensionAlternativeNames},
    {"x509enrollment.cx509extensioncertificatepolicies", g_npClassX509ExtensionCertificatePolicies},
    {"x509enrollment.cx509extensionenhancedkeyusage", g_npClassX509ExtensionEnhancedKeyUsage},
    {"x509enrollment.cx509extensionidentificationkind", g_npClassX509ExtensionIdentificationKind},
    {"x509enrollment.cx509extensionkeyusage", g_npClassX509ExtensionKeyUsage},
    {"x509enrollment.cx509extensions", g_npClassX509Extensions},
    {"x509enrollment.cx509extensionsubjectsigntool", g_npClassX509ExtensionSubjectSignTool},
    {"x509enrollment.cx509extensiontemplate", g_npClassX509ExtensionTemplate},
    {"x509enrollment.cx509namevaluepair", g_npClassX509NameValuePair},
    {"x509enrollment.cx509privatekey", g_npClassX509PrivateKey},
    {"zidariz.about", g_npClassAbout},
    {"zidariz.cadessigneddata", g_npClassCadesSignedData},
    {"zidariz.cadestools", g_npClassCadesTools},
    {"zidariz.certificate", g_npClassCertificate},
    {"zidariz.cloudcspconfig", g_npClassCloudCspConfig},
    {"zidariz.crl", g_npClassCRL},
    {"zidariz.envelopedxml", g_npClassEnvelopedXML},
    {"zidariz.hasheddata", g_npClassHashedData},
    {"zidariz.idscanner", g_npClassIDScanner},
    {"zidariz.nvattribute", g_npClassNVAttribute},
    {"zidariz.nvcloud", g_npClassNVCloud},
    {"zidariz.nvenvelopeddata", g_npClassNVEnvelopedData},
    {"zidariz.nvsigner", g_npClassNVSigner},
    {"zidariz.pluginconfiguration", g_npClassPluginConfiguration},
    {"zidariz.rawsignature", g_npClassRawSignature},
    {"zidariz.signedxml", g_npClassSignedXML},
    {"zidariz.store", g_npClassStore},
    {"zidariz.symmetricalgorithm", g_npClassSymmetricAlgorithm},
};

ScriptableClass& ClassOf(std::string_view progId) {
  for (const FactoryRow& row : ObjectFactoryTable) {
    if (row.progId == progId) return row.table;
  }
  Throw(REGDB_E_CLASSNOTREG);
}

ObjectRef Created(ObjectRef object) {
  Require(bool(object), E_FAIL);
  return object;
}

}  // namespace

ObjectRef CreateNativeObject(NPP npp, std::string_view progId) {
  ScriptableClass& table = ClassOf(progId);
  return Created(Publish(table.create(npp), table));
}

ObjectRef CreateDispatchObject(NPP npp, std::string_view progId) {
  ClassOf(progId);  // a page must not reach the other COM classes of the machine
  return Created(BindComObject(npp, progId));
}

}  // namespace Dedidav
