// Brings the certificates that an authority has issued together with their private keys.
#pragma once

#include <vector>

#include "keys/protected_pin.h"
#include "support/cert_store.h"

namespace Dedidav::PKI::Enroll {

// Where the placeholders of unanswered requests are.
constexpr char kRequestStore[] = "Request";

// A system store of the user or the machine, as an enrollment's context says.
ATL2::CCertStore OpenEnrollmentStore(const char* name, int context, DWORD flags = 0);

class ResponseInstaller {
 public:
  static constexpr DWORD kAllowUntrustedRoot = 0x4;
  static constexpr DWORD kContainerOnly = 0x10000000;     // leave the store "My" alone
  static constexpr DWORD kChainToContainer = 0x20000000;  // GOST providers only
  static constexpr DWORD kSearchContainers = 0x40000000;  // for a key without a placeholder
  static constexpr DWORD kAllFlags =
      kAllowUntrustedRoot | kContainerOnly | kChainToContainer | kSearchContainers;

  ResponseInstaller(int context, DWORD flags, bool silent, std::string_view password);

  // A response that is refused, for want of trust or of a key, changes nothing.
  void Install(ByteView response);

 private:
  using Certificate = ATL2::CCertContext;

  struct Match {
    Certificate issued;
    Certificate keyCertificate;  // has the link to the key: the placeholder, or `issued` itself
    ATL2::CCertChainContext chain;
  };

  void InstallSingle(const Certificate& issued) const;
  void InstallBundle() const;
  ATL2::CCertChainContext CheckChain(const Certificate& issued) const;
  Certificate FindKeyCertificate(const Certificate& issued, std::span<const Match> taken) const;

  void InstallCertificate(const Certificate& issued, const Certificate& keyCertificate) const;
  void WriteToContainer(const Certificate& issued, const CRYPT_KEY_PROV_INFO& link) const;
  void WriteChainToContainer(const Certificate& issued, HCRYPTPROV provider, DWORD keySpec) const;
  void AddToMyStore(const Certificate& issued, const Certificate& keyCertificate,
                    CRYPT_KEY_PROV_INFO link) const;
  void AddAuthorities(PCCERT_CHAIN_CONTEXT chain) const;

  int context_;
  DWORD flags_;
  bool silent_;
  CProtectedPin password_;
  ATL2::CCertStore requests_;
  ATL2::CCertStore my_;
  ATL2::CCertStore bundle_;  // not open for a single certificate
};

}  // namespace Dedidav::PKI::Enroll
