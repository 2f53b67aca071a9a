// What a certificate may be used for: its extension, narrowed by the user's property.

#include <optional>

#include "base/der.h"
#include "base/sized_call.h"

namespace Dedidav::Platform {
namespace {

// Nothing stands for "not restricted", an empty list for "no use at all".
using Usages = std::optional<std::vector<std::string>>;

// ExtKeyUsageSyntax ::= SEQUENCE OF OBJECT IDENTIFIER
Usages ParseUsages(ByteView encoded) {
  std::vector<std::string> usages;
  for (Der::Reader oids = Der::Reader(encoded).Enter(); !oids.AtEnd();) {
    usages.push_back(oids.ReadOid());
  }
  return usages;
}

Usages UsagesOfExtension(const CERT_INFO& info) {
  const CERT_EXTENSION* const extension =
      CertFindExtension(szOID_ENHANCED_KEY_USAGE, info.cExtension, info.rgExtension);
  return extension ? ParseUsages(AsBytes(extension->Value)) : std::nullopt;
}

Usages UsagesOfProperty(PCCERT_CONTEXT certificate) {
  const auto read = [&](BYTE* data, DWORD* size) {
    return CertGetCertificateContextProperty(certificate, CERT_ENHKEY_USAGE_PROP_ID, data, size);
  };
  DWORD size = 0;
  return read(nullptr, &size) ? ParseUsages(Query(read)) : std::nullopt;
}

Usages Intersection(Usages a, const Usages& b) {
  if (!a || !b) return a ? a : b;
  std::erase_if(*a, [&](const std::string& oid) { return std::ranges::count(*b, oid) == 0; });
  return a;
}

}  // namespace
}  // namespace Dedidav::Platform

using namespace Dedidav;
using namespace Dedidav::Platform;

// After an empty list the last error tells its meaning: CRYPT_E_NOT_FOUND for every use, 0 for
// none.
BOOL CertGetEnhancedKeyUsage(PCCERT_CONTEXT certificate, DWORD flags, CERT_ENHKEY_USAGE* usage,
                             DWORD* size) {
  return GuardApi([&] {
    Require(certificate && (flags & ~CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG) == 0, E_INVALIDARG);
    Usages usages = UsagesOfExtension(*certificate->pCertInfo);
    if (flags == 0) usages = Intersection(std::move(usages), UsagesOfProperty(certificate));

    RecordWriter out(usage, size);
    auto* const record = out.New<CERT_ENHKEY_USAGE>();
    if (usages) {
      record->rgpszUsageIdentifier = out.New<LPSTR>(usages->size());
      for (const std::string& oid : *usages) {
        record->rgpszUsageIdentifier[record->cUsageIdentifier++] = out.Text(oid);
      }
    }
    out.Finish();
    SetLastError(usages ? ERROR_SUCCESS : CRYPT_E_NOT_FOUND);
  });
}
