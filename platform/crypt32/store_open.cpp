// Opening, sharing, closing and saving a store.
#include "cms/signed_data.h"
#include "crypt32/serialized_store.h"
#include "crypt32/store.h"
#include "crypt32/system_store.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

namespace {

// The first two ask for nothing here: no store has a localized name, and contexts always keep their
// store open.
constexpr DWORD kKnownFlags =
    CERT_STORE_SET_LOCALIZED_NAME_FLAG | CERT_STORE_DEFER_CLOSE_UNTIL_LAST_FREE_FLAG |
    CERT_STORE_ENUM_ARCHIVED_FLAG | CERT_STORE_CREATE_NEW_FLAG | CERT_STORE_OPEN_EXISTING_FLAG |
    CERT_STORE_READONLY_FLAG | CERT_SYSTEM_STORE_CURRENT_USER | CERT_SYSTEM_STORE_LOCAL_MACHINE;

std::vector<Item> ItemsOfPkcs7(ByteView encoded) {
  const Cms::SignedData message = Cms::ParseSignedData(encoded);
  std::vector<Item> items;
  for (const ByteView certificate : Cms::X509Only(message.certificates)) {
    items.push_back(MakeItem(ContentKind::kCertificate, certificate));
  }
  for (const ByteView crl : Cms::X509Only(message.crls)) {
    items.push_back(MakeItem(ContentKind::kCrl, crl));
  }
  return items;
}

std::vector<Item> ItemsOfMessage(HCRYPTMSG message) {
  std::vector<Item> items;
  const auto collect = [&](ContentKind kind, DWORD countParameter, DWORD itemParameter) {
    DWORD count = 0;
    DWORD countSize = sizeof count;
    Check(CryptMsgGetParam(message, countParameter, 0, &count, &countSize));
    for (DWORD i = 0; i < count; ++i) {
      items.push_back(MakeItem(kind, Query([&](BYTE* data, DWORD* size) {
                                 return CryptMsgGetParam(message, itemParameter, i, data, size);
                               })));
    }
  };
  collect(ContentKind::kCertificate, CMSG_CERT_COUNT_PARAM, CMSG_CERT_PARAM);
  collect(ContentKind::kCrl, CMSG_CRL_COUNT_PARAM, CMSG_CRL_PARAM);
  return items;
}

// A signed message without content or signers (RFC 5652, 5.2).
Bytes EncodePkcs7(const std::vector<Item>& items) {
  Cms::SignedData message;
  for (const Item& item : items) {
    auto& list = item.content->kind() == ContentKind::kCrl ? message.crls : message.certificates;
    list.push_back(item.content->encoded());
  }
  return Cms::Encode(message);
}

StoreHandle OpenStore(LPCSTR kind, DWORD flags, const void* parameter) {
  Require((flags & ~kKnownFlags) == 0, E_INVALIDARG);
  if (kind == CERT_STORE_PROV_MEMORY) return Store::OpenInMemory({}, flags);
  if (kind == CERT_STORE_PROV_COLLECTION) return Store::OpenCollection();

  Require(parameter != nullptr, E_INVALIDARG);
  const auto blob = [&] { return AsBytes(*static_cast<const CRYPT_DATA_BLOB*>(parameter)); };
  if (kind == CERT_STORE_PROV_SYSTEM_A) {
    return OpenSystemStore(static_cast<LPCSTR>(parameter), flags);
  }
  if (kind == CERT_STORE_PROV_SYSTEM_W) {
    return OpenSystemStore(ToNarrow(static_cast<LPCWSTR>(parameter)), flags);
  }
  if (kind == CERT_STORE_PROV_MSG) {
    return Store::OpenInMemory(ItemsOfMessage(const_cast<void*>(parameter)), flags);
  }
  if (kind == CERT_STORE_PROV_PKCS7) return Store::OpenInMemory(ItemsOfPkcs7(blob()), flags);
  if (kind == CERT_STORE_PROV_SERIALIZED) {
    return Store::OpenInMemory(ParseSerializedStore(blob()), flags);
  }
  Throw(ERROR_FILE_NOT_FOUND);  // as Windows answers for a kind that nobody has registered
}

}  // namespace

HCERTSTORE CertOpenStore(LPCSTR kind, DWORD, HCRYPTPROV, DWORD flags, const void* parameter) {
  return GuardApi([&] { return OpenStore(kind, flags, parameter).release(); });
}

HCERTSTORE CertDuplicateStore(HCERTSTORE store) {
  if (store) Store::Behind(store).AddReference();
  return store;
}

BOOL CertCloseStore(HCERTSTORE store, DWORD flags) {
  return GuardApi([&] {
    Require(flags == 0, E_INVALIDARG);
    if (store) Store::Behind(store).Release();
  });
}

BOOL CertAddStoreToCollection(HCERTSTORE collection, HCERTSTORE member, DWORD flags,
                              DWORD priority) {
  return GuardApi([&] {
    Require(flags == 0 && priority == 0, E_INVALIDARG);
    Store::Behind(collection).AddMember(Store::Behind(member));
  });
}

BOOL CertSaveStore(HCERTSTORE store, DWORD, DWORD format, DWORD destinationKind, void* destination,
                   DWORD flags) {
  return GuardApi([&] {
    Require(format == CERT_STORE_SAVE_AS_STORE || format == CERT_STORE_SAVE_AS_PKCS7, E_INVALIDARG);
    Require(destinationKind == CERT_STORE_SAVE_TO_MEMORY && destination && flags == 0,
            E_INVALIDARG);
    const std::vector<Item> items = Store::Behind(store).Items();
    auto* const blob = static_cast<CRYPT_DATA_BLOB*>(destination);
    Answer(format == CERT_STORE_SAVE_AS_STORE ? SerializeStore(items) : EncodePkcs7(items),
           blob->pbData, &blob->cbData);
  });
}
