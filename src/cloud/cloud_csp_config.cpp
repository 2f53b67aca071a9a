/*
 * Collects the addresses of a key server from a page and hands them to the cloud client library,
 * either to save the server or to tie a certificate to a key container there. The setters only
 * store values and may come in any order. Both actions first go through CompleteSettings, which
 * refuses an incomplete set.
 */
#include "cloud/cloud_csp_config.h"

#include <functional>

#include "certificates/certificate.h"
#include "site/url.h"

namespace Dedidav::PKI::CAdES {
namespace {

constexpr std::size_t kMaxServerNameLength = 40;
constexpr DWORD kSaveMode = 2;
constexpr DWORD kNoIndex = 0xFFFFFFFF;

std::string Narrow(WStringView text) { return ToNarrow(text, CP_THREAD_ACP); }

bool IsLetterOrDigit(char c) {
  return (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z') || (c >= '0' && c <= '9');
}

// "https://keys.example.org/rest" gives "keys_example_org".
std::string MakeCloudServerName(WStringView restUrl) {
  // The cut comes before the replacement, so a name has at most 40 bytes. An address without a
  // host gives an empty name, which CompleteSettings refuses later.
  std::string name = Narrow(CanonicalizeUrl(restUrl).host).substr(0, kMaxServerNameLength);
  std::ranges::replace_if(name, std::not_fn(IsLetterOrDigit), '_');
  return name;
}

}  // namespace

HRESULT CPPCadesCloudCspConfigObject::put_Auth(const WString& url) {
  return Guard([&] { authUrl_ = Narrow(url); });
}

HRESULT CPPCadesCloudCspConfigObject::put_Rest(const WString& url) {
  return Guard([&] {
    // The name comes first: if the address makes it throw, both old values stay.
    serverName_ = MakeCloudServerName(url);
    restUrl_ = Narrow(url);
  });
}

HRESULT CPPCadesCloudCspConfigObject::put_DocStore(const WString& url) {
  return Guard([&] { docStoreUrl_ = Narrow(url); });
}

HRESULT CPPCadesCloudCspConfigObject::put_LocalMachine(bool localMachine) {
  localMachine_ = localMachine;
  return S_OK;
}

HRESULT CPPCadesCloudCspConfigObject::SaveCloudServerSettings() const {
  return Guard([&] {
    const CloudServerSettings settings = CompleteSettings();
    CheckStatus(client_.SaveExtendedCloudServerSettings(&settings, kSaveMode, localMachine_));
  });
}

HRESULT CPPCadesCloudCspConfigObject::SetCloudCertificateToStore(
    const std::shared_ptr<CPPCadesNVCertificateObject>& certificate) const {
  return Guard([&] {
    const CloudServerSettings settings = CompleteSettings();
    const ByteView encoded = certificate->CheckInitialized().GetEncoded();
    const CloudCertificateInfo info{encoded.data(), Size(encoded)};

    DWORD length = 0;
    // The first call has no buffer and only asks for the length; the second fills in the name.
    CheckStatus(client_.FormContainerName(&settings, kNoIndex, nullptr, &length));
    std::string buffer(length, '\0');  // terminated, whether or not the length counts that
    char* const name = buffer.empty() ? nullptr : buffer.data();
    CheckStatus(client_.FormContainerName(&settings, kNoIndex, name, &length));
    CheckStatus(client_.SetCloudCertificateToStore(&settings, &info, name, localMachine_, nullptr,
                                                   nullptr));
  });
}

CloudServerSettings CPPCadesCloudCspConfigObject::CompleteSettings() const {
  // Tests the name made from the Rest address, not the address itself, since an address without a
  // host leaves restUrl_ filled. DocStore is optional.
  Require(!authUrl_.empty() && !serverName_.empty(), kInvalidState);
  return {serverName_.c_str(), authUrl_.c_str(), restUrl_.c_str(), {}, docStoreUrl_.c_str()};
}

}  // namespace Dedidav::PKI::CAdES
