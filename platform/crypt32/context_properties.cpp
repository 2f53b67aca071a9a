// The properties of certificates and CRLs.
#include "crypt32/context.h"
#include "crypt32/serialized_store.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

namespace {

Bytes StoredProperty(const EntryContext& context, DWORD id) {
  std::optional<Bytes> value = context.entry().FindProperty(id);
  Require(value.has_value(), CRYPT_E_NOT_FOUND);
  return std::move(*value);
}

// The hashes are answered from the content before the stored properties are looked at, so a value
// stored under either id would not be seen here. SHA-1 is already at hand; MD5 is computed on each
// call.
Bytes CommonProperty(const EntryContext& context, DWORD id) {
  if (id == CERT_SHA1_HASH_PROP_ID) return context.content().thumbprint();
  if (id == CERT_MD5_HASH_PROP_ID) return Ossl::Digest(EVP_md5(), context.content().encoded());
  return StoredProperty(context, id);
}

}  // namespace

BOOL CertGetCertificateContextProperty(PCCERT_CONTEXT certificate, DWORD id, void* data,
                                       DWORD* size) {
  return GuardApi([&] {
    const EntryContext& context = Behind(certificate);
    // The link to the key is stored in serialized form and is rebuilt as a structure in the
    // caller's buffer.
    if (id == CERT_KEY_PROV_INFO_PROP_ID) {
      RecordWriter out(data, size);
      ParseKeyLink(StoredProperty(context, id), out);
      out.Finish();
    } else if (id == CERT_KEY_SPEC_PROP_ID) {
      // The key spec is taken out of the stored link, so without a link this fails with
      // CRYPT_E_NOT_FOUND.
      const Bytes link = StoredProperty(context, CERT_KEY_PROV_INFO_PROP_ID);
      Answer(BytesOf(ParseKeyLink(link)->dwKeySpec), data, size);
    } else if (id == CERT_KEY_IDENTIFIER_PROP_ID) {
      Answer(context.content().KeyIdentifier(), data, size);
    } else {
      Answer(CommonProperty(context, id), data, size);
    }
  });
}

BOOL CertSetCertificateContextProperty(PCCERT_CONTEXT certificate, DWORD id, DWORD flags,
                                       const void* data) {
  return GuardApi([&] {
    Require(flags == 0 && IsStoredProperty(id), E_INVALIDARG);
    std::optional<Bytes> value;
    // Null data leaves `value` unset, which removes the property. A blob of size 0 is different:
    // it stores an empty value. What `data` points to depends on the id.
    if (data != nullptr) {
      value = id == CERT_KEY_PROV_INFO_PROP_ID
                  ? SerializeKeyLink(*static_cast<const CRYPT_KEY_PROV_INFO*>(data))
                  : ToBytes(AsBytes(*static_cast<const CRYPT_DATA_BLOB*>(data)));
    }
    Behind(certificate).SetProperty(id, value);
  });
}

DWORD CertEnumCertificateContextProperties(PCCERT_CONTEXT certificate, DWORD previousId) {
  return GuardApi([&] {
    const Properties properties = Behind(certificate).entry().Copy().properties;
    // Gives the first id above the previous one, so a walk starts with 0 and ends when 0 comes
    // back: with 2 and 11 stored, it gives 2, 11, 0. The previous property may have been removed
    // meanwhile. Hashes that are merely computed are not listed.
    const auto next = properties.upper_bound(previousId);
    return next == properties.end() ? 0 : next->first;
  });
}

BOOL CertGetCRLContextProperty(PCCRL_CONTEXT crl, DWORD id, void* data, DWORD* size) {
  return GuardApi([&] { Answer(CommonProperty(Behind(crl), id), data, size); });
}
