#include "plugin/object_factory.h"

#include "about/script/classes.h"
#include "certificates/script/classes.h"
#include "messages/script/classes.h"
#include "script/com_bridge.h"
#include "site/script/classes.h"

namespace Dedidav {
namespace {

using namespace PKI::CAdES;

struct FactoryRow {
  std::string_view progId;
  ScriptableClass& table;
};

const FactoryRow ObjectFactoryTable[] = {
    {"capicom.certificate", g_npClassCertificate},
    {"capicom.store", g_npClassStore},
    {"pkivalidator.privatekeyusagevalidator", g_npClassPrivateKeyUsageValidator},
    {"zidariz.about", g_npClassAbout},
    {kAboutProgId, g_npClassAbout},
    {kConfigurationProgId, g_npClassPluginConfiguration},
    {"zidariz.cadessigneddata", g_npClassCadesSignedData},
    {"zidariz.cadestools", g_npClassCadesTools},
    {"zidariz.certificate", g_npClassCertificate},
    {"zidariz.crl", g_npClassCRL},
    {"zidariz.hasheddata", g_npClassHashedData},
    {"zidariz.nvattribute", g_npClassNVAttribute},
    {"zidariz.nvsigner", g_npClassNVSigner},
    {"zidariz.rawsignature", g_npClassRawSignature},
    {"zidariz.store", g_npClassStore},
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
