#pragma once

#include <memory>
#include <string>

#include "base/text.h"
#include "cloud/client_library.h"

namespace Dedidav::PKI::CAdES {

class CPPCadesNVCertificateObject;

// Tells the cloud client library of a key server, and of certificates whose keys live there.
// It cannot be constructed without that library.
class CPPCadesCloudCspConfigObject {
 public:
  HRESULT put_Auth(const WString& url);
  HRESULT put_Rest(const WString& url);
  HRESULT put_DocStore(const WString& url);
  HRESULT put_LocalMachine(bool localMachine);

  // Both give kInvalidState until Auth is set, and Rest to an address that has a host.
  HRESULT SaveCloudServerSettings() const;
  HRESULT SetCloudCertificateToStore(
      const std::shared_ptr<CPPCadesNVCertificateObject>& certificate) const;

 private:
  // The block points into this object.
  CloudServerSettings CompleteSettings() const;

  const CloudClient& client_ = BindCloudClientLibrary();

  // In the thread's code page, as the library takes them.
  std::string authUrl_;
  std::string restUrl_;
  std::string docStoreUrl_;
  std::string serverName_;

  bool localMachine_ = false;
};

}  // namespace Dedidav::PKI::CAdES
