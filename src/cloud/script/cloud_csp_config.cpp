/*
 * Exposes the cloud server configuration to scripts: two methods that act, and four properties
 * that can be set but not read back, each bound straight to a member function that answers with an
 * HRESULT.
 */
#include "cloud/cloud_csp_config.h"

#include "certificates/certificate.h"
#include "cloud/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using CloudCspConfigWrapper = ScriptableWrapper<CPPCadesCloudCspConfigObject>;

void RegisterCloudCspConfigMembers(ScriptableClass& table) {
  using Config = CPPCadesCloudCspConfigObject;
  Members<CloudCspConfigWrapper>(table)
      .Method<&Config::SaveCloudServerSettings>("SaveCloudServerSettings")
      .Method<&Config::SetCloudCertificateToStore>("SetCloudCertificateToStore")
      .WriteOnly<&Config::put_Auth>("Auth")
      .WriteOnly<&Config::put_Rest>("Rest")
      .WriteOnly<&Config::put_DocStore>("DocStore")
      .WriteOnly<&Config::put_LocalMachine>("LocalMachine");
}

}  // namespace Dedidav::PKI::CAdES
