// Searching a store for a certificate.
#include <clocale>
#include <cwctype>
#include <functional>

#include "base/der.h"
#include "base/name_text.h"
#include "crypt32/context.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

namespace {

using Matcher = std::function<bool(const Content&)>;

// A certificate whose name or extension cannot be read is no match, and no obstacle either.
bool Matches(const Matcher& matcher, const Content& certificate) {
  bool matches = false;
  return Attempt([&] { matches = matcher(certificate); }) && matches;
}

Matcher ByThumbprint(const CRYPT_HASH_BLOB& hash) {
  return [&](const Content& certificate) { return Equal(certificate.thumbprint(), AsBytes(hash)); };
}

// As numbers: a zero byte at the top, which keeps a number positive, makes no difference.
bool SameSerialNumber(const CRYPT_INTEGER_BLOB& a, const CRYPT_INTEGER_BLOB& b) {
  const auto significant = [](ByteView number) {
    while (!number.empty() && number.back() == 0) number = number.first(number.size() - 1);
    return number;
  };
  return Equal(significant(AsBytes(a)), significant(AsBytes(b)));
}

Matcher ById(const CERT_ID& id) {
  switch (id.dwIdChoice) {
    case CERT_ID_ISSUER_SERIAL_NUMBER:
      return [&wanted = id.IssuerSerialNumber](const Content& certificate) {
        const CERT_INFO& info = *certificate.certificateInfo();
        return SameSerialNumber(info.SerialNumber, wanted.SerialNumber) &&
               Equal(AsBytes(info.Issuer), AsBytes(wanted.Issuer));
      };
    case CERT_ID_KEY_IDENTIFIER:
      return [&](const Content& certificate) {
        return Equal(certificate.KeyIdentifier(), AsBytes(id.KeyId));
      };
    case CERT_ID_SHA1_HASH:
      return ByThumbprint(id.HashId);
  }
  Throw(E_INVALIDARG);
}

// The parameters are left out: an authority may spell those of a request in its own way.
Matcher ByPublicKey(const CERT_PUBLIC_KEY_INFO& wanted) {
  return [&](const Content& certificate) {
    const CRYPT_BIT_BLOB& key = certificate.certificateInfo()->SubjectPublicKeyInfo.PublicKey;
    return Equal({key.pbData, key.cbData}, {wanted.PublicKey.pbData, wanted.PublicKey.cbData});
  };
}

// In every alphabet, whatever locale the process has.
WString FoldCase(WString text) {
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  for (WCHAR& character : text) {
    character = unicode ? WCHAR(towlower_l(character, unicode)) : LowerAscii(character);
  }
  return text;
}

Matcher ByNameText(CERT_NAME_BLOB CERT_INFO::*name, LPCWSTR text) {
  return [name, wanted = FoldCase(text)](const Content& certificate) {
    const WString shown = NameText(certificate.certificateInfo()->*name, CERT_SIMPLE_NAME_STR);
    return FoldCase(shown).find(wanted) != WString::npos;
  };
}

// ExtKeyUsageSyntax ::= SEQUENCE OF OBJECT IDENTIFIER
Matcher ByUsages(const CERT_ENHKEY_USAGE& wanted, DWORD flags) {
  return [&, flags](const Content& certificate) {
    const CERT_INFO& info = *certificate.certificateInfo();
    const CERT_EXTENSION* const extension =
        CertFindExtension(szOID_ENHANCED_KEY_USAGE, info.cExtension, info.rgExtension);
    if (!extension) return (flags & CERT_FIND_OPTIONAL_ENHKEY_USAGE_FLAG) != 0;
    return std::ranges::all_of(
        std::span(wanted.rgpszUsageIdentifier, wanted.cUsageIdentifier), [&](LPCSTR usage) {
          for (auto listed = Der::Reader(AsBytes(extension->Value)).Enter(); !listed.AtEnd();) {
            if (listed.ReadOid() == usage) return true;
          }
          return false;
        });
  };
}

Matcher ByEncoding(const CERT_CONTEXT& wanted) {
  return [&](const Content& certificate) {
    return Equal(certificate.encoded(), {wanted.pbCertEncoded, wanted.cbCertEncoded});
  };
}

Matcher MatcherFor(DWORD type, const void* criterion, DWORD flags) {
  Require(criterion != nullptr, E_INVALIDARG);
  Require((flags & ~CERT_FIND_OPTIONAL_ENHKEY_USAGE_FLAG) == 0, E_INVALIDARG);
  switch (type) {
    case CERT_FIND_SHA1_HASH:
      return ByThumbprint(*static_cast<const CRYPT_HASH_BLOB*>(criterion));
    case CERT_FIND_PUBLIC_KEY:
      return ByPublicKey(*static_cast<const CERT_PUBLIC_KEY_INFO*>(criterion));
    case CERT_FIND_ISSUER_STR_W:
      return ByNameText(&CERT_INFO::Issuer, static_cast<LPCWSTR>(criterion));
    case CERT_FIND_SUBJECT_STR_W:
      return ByNameText(&CERT_INFO::Subject, static_cast<LPCWSTR>(criterion));
    case CERT_FIND_ENHKEY_USAGE:
      return ByUsages(*static_cast<const CERT_ENHKEY_USAGE*>(criterion), flags);
    case CERT_FIND_EXISTING:
      return ByEncoding(*static_cast<PCCERT_CONTEXT>(criterion));
    case CERT_FIND_CERT_ID:
      return ById(*static_cast<const CERT_ID*>(criterion));
  }
  Throw(E_INVALIDARG);
}

}  // namespace

PCCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE store, DWORD, DWORD flags, DWORD type,
                                          const void* criterion, PCCERT_CONTEXT previous) {
  const CertHandle consumed(previous);
  return GuardApi([&] {
    return FindNext(store, static_cast<const CertificateContext*>(previous),
                    std::bind_front(Matches, MatcherFor(type, criterion, flags)));
  });
}

PCCERT_CONTEXT CertGetSubjectCertificateFromStore(HCERTSTORE store, DWORD encoding,
                                                  CERT_INFO* issuerAndSerial) {
  const CERT_ID id{.dwIdChoice = CERT_ID_ISSUER_SERIAL_NUMBER,
                   .IssuerSerialNumber = {issuerAndSerial->Issuer, issuerAndSerial->SerialNumber}};
  return CertFindCertificateInStore(store, encoding, 0, CERT_FIND_CERT_ID, &id, nullptr);
}
