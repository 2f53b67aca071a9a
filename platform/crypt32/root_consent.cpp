#include "crypt32/root_consent.h"

#include "base/name_text.h"

namespace Dedidav::Platform {
namespace {

constexpr std::size_t kLongestSubject = 400;

constexpr WCHAR kCaption[] = WIDE("Trusted root certificates");
constexpr WCHAR kGrantQuestion[] = WIDE(
    "Do you want to trust this root certificate? Every certificate that it issues will be trusted "
    "too. Answer Yes only if you have confirmed the thumbprint with its owner.");
constexpr WCHAR kWithdrawQuestion[] = WIDE(
    "Do you want to stop trusting this root certificate? The certificates that it has issued will "
    "no longer be valid.");

// Whoever made the certificate chose this text. It comes last, on one line of a bounded length, so
// that it can neither pass for a part of the question nor push the thumbprint out of sight.
WString DisplayedSubject(const Content& certificate) {
  WString subject = NameText(certificate.certificateInfo()->Subject);
  if (subject.size() > kLongestSubject) subject = subject.substr(0, kLongestSubject) + WIDE("...");
  const auto breaksLine = [](WCHAR c) {
    return c < u' ' || c == u'\x85' || c == u'\u2028' || c == u'\u2029';
  };
  std::ranges::replace_if(subject, breaksLine, u' ');
  return subject;
}

}  // namespace

void RequireConsent(TrustChange change, const Content& certificate) {
  const WString text = WString(change == TrustChange::kGrant ? kGrantQuestion : kWithdrawQuestion) +
                       WIDE("\n\nThumbprint (SHA-1): ") + ToWide(ToHex(certificate.thumbprint())) +
                       WIDE("\nSubject: ") + DisplayedSubject(certificate);
  const int answer =
      MessageBoxW(nullptr, text.c_str(), kCaption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
  Require(answer == IDYES, HRESULT_FROM_WIN32(ERROR_CANCELLED));
}

}  // namespace Dedidav::Platform
