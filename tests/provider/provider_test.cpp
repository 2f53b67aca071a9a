// The software providers, through CryptoAPI.
#include <gost_provider.h>

#include <filesystem>
#include <fstream>

#include "base/crypt_calls.h"
#include "provider/key_services.h"
#include "support/expect.h"
#include "support/self_signed.h"

namespace Dedidav {
namespace {

constexpr DWORD kGost = PROV_GOST_2012_256;
const HRESULT kNoMoreItems = HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS);

CCryptProv Open(const WString& name, DWORD flags = 0, DWORD type = kGost) {
  return AcquireContext(name, {}, type, flags);
}

CCryptProv Create(const WString& name, std::string_view pin = "", DWORD flags = 0) {
  CCryptProv provider = Open(name, CRYPT_NEWKEYSET | flags);
  SetProvPin(provider.get(), PP_KEYEXCHANGE_PIN, pin);
  Check(CryptGenKey(provider.get(), AT_KEYEXCHANGE, 0, CCryptKey().put()));
  return provider;
}

Bytes Sign(const CCryptProv& provider, ALG_ID hash = CALG_GOST_HASH_2012_256) {
  return SignHashToBlob(NewHash(provider.get(), hash).get(), AT_KEYEXCHANGE);
}

using Names = std::vector<std::string>;

Names Containers(DWORD type = kGost, DWORD flags = 0) {
  Names names;
  for (const Bytes& name :
       EnumProvParam(AcquireVerifyContext(type).get(), PP_ENUMCONTAINERS, flags)) {
    names.emplace_back(UpToZero(AsText(name)));
  }
  return names;
}

// The encodings in a serialized store, in its order.
std::vector<Bytes> CertificatesIn(const Bytes& serialized) {
  CRYPT_DATA_BLOB blob = AsBlob(serialized);
  const StoreHandle store(Check(CertOpenStore(CERT_STORE_PROV_SERIALIZED, 0, 0, 0, &blob)));
  std::vector<Bytes> certificates;
  for (PCCERT_CONTEXT next = nullptr;
       (next = CertEnumCertificatesInStore(store.get(), next)) != nullptr;) {
    certificates.push_back(ToBytes(ByteView(next->pbCertEncoded, next->cbCertEncoded)));
  }
  return certificates;
}

std::vector<std::filesystem::path> ContainerFiles() {
  const std::filesystem::path home = std::getenv("ZAVUZED_HOME");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(home / "containers/gost")) {
    if (entry.path().filename() != ".lock") files.push_back(entry);
  }
  return files;
}

TEST(Enumeration, KeepsACursorPerContextThatOnlyDeliveryMoves) {
  EXPECT_FAILS(kNoMoreItems, Containers());
  Create(u"a");
  Create(u"the longest");
  const CCryptProv first = AcquireVerifyContext(kGost), second = AcquireVerifyContext(kGost);
  char name[32] = {};
  DWORD size = 0;
  const auto next = [&](const CCryptProv& provider, char* out, DWORD capacity, DWORD flags) {
    size = capacity;
    return CryptGetProvParam(provider.get(), PP_ENUMCONTAINERS, reinterpret_cast<BYTE*>(out), &size,
                             flags);
  };

  EXPECT_TRUE(next(first, nullptr, 0, CRYPT_FIRST));
  EXPECT_EQ(size, sizeof "the longest");
  EXPECT_TRUE(next(first, name, sizeof name, 0));
  EXPECT_STREQ(name, "a");
  EXPECT_TRUE(next(second, name, sizeof name, CRYPT_FIRST));
  EXPECT_LAST_ERROR(ERROR_MORE_DATA, next(first, name, 2, 0));
  EXPECT_EQ(size, sizeof "the longest");
  EXPECT_TRUE(next(first, name, sizeof name, CRYPT_NEXT));
  EXPECT_STREQ(name, "the longest");
  EXPECT_LAST_ERROR(ERROR_NO_MORE_ITEMS, next(first, name, sizeof name, 0));
}

TEST(Handles, AreCountedAndCheckedAndKeysOutliveTheirContext) {
  CCryptProv provider = Create(u"a");
  const HCRYPTPROV handle = provider.get();
  const CCryptKey key = GetUserKey(handle, AT_KEYEXCHANGE);
  ShareContext(handle);
  EXPECT_EQ(GetProvValue(handle, PP_PROVTYPE), kGost);
  provider.reset();
  for (const HCRYPTPROV bad : {handle, key.get(), HCRYPTPROV{0}}) {
    EXPECT_FAILS(E_INVALIDARG, GetProvValue(bad, PP_PROVTYPE));
  }
  EXPECT_EQ(GetKeyValue(key.get(), KP_ALGID), CALG_GOST_EXCHANGE_2012_256);
}

TEST(Containers, OpenByEachOfTheirNames) {
  const WString name = u"Ключ" + WString(300, 'x');
  const CCryptProv provider = Create(name);
  EXPECT_EQ(GetProvText(provider.get(), PP_FULL_CONTAINER), u"\\\\.\\HDIMAGE\\" + name);
  for (const WString& alias : {GetProvText(provider.get(), PP_UNIQUE_CONTAINER),
                               GetProvText(provider.get(), PP_FULL_CONTAINER),
                               ToWide(Containers(kGost, CRYPT_UNIQUE | CRYPT_FULL_NAMES).at(0))}) {
    EXPECT_EQ(GetProvText(Open(alias).get(), PP_CONTAINER), name);
  }
  EXPECT_FAILS(NTE_BAD_KEYSET, Open(u"\\\\.\\Other reader\\" + name));
  EXPECT_FAILS(NTE_BAD_KEYSET_PARAM, Create(u""));
}

TEST(Containers, AreSeparateByFamilyAndOwnerAndNeverOverwritten) {
  const CCryptProv user = Create(u"a");
  EXPECT_FAILS(NTE_EXISTS, Open(u"a", CRYPT_NEWKEYSET, PROV_GOST_2001));
  EXPECT_LAST_ERROR(NTE_EXISTS, CryptGenKey(user.get(), AT_KEYEXCHANGE, 0, CCryptKey().put()));
  EXPECT_FAILS(NTE_BAD_KEYSET, Open(u"a", 0, PROV_RSA_FULL));
  EXPECT_FAILS(NTE_BAD_KEYSET, Open(u"a", CRYPT_MACHINE_KEYSET));

  const CCryptProv machine = Create(u"a", "", CRYPT_MACHINE_KEYSET);
  Open(u"a", CRYPT_DELETEKEYSET | CRYPT_MACHINE_KEYSET);
  EXPECT_FAILS(NTE_BAD_KEYSET, Sign(machine));
  EXPECT_FAILS(S_OK, Sign(Open(u"a", CERT_SET_KEY_PROV_HANDLE_PROP_ID)));
}

TEST(Containers, StayInTheProfileAndADamagedOneHarmsNoOther) {
  Create(u"../x");
  const auto file = ContainerFiles().at(0);
  Create(u"../../../x");
  EXPECT_EQ(ContainerFiles().size(), 2U);
  EXPECT_EQ(Containers(), (Names{"../../../x", "../x"}));

  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
  EXPECT_EQ(Containers(), Names{"../../../x"});
  EXPECT_FAILS(NTE_KEYSET_ENTRY_BAD, Open(u"../x"));
  EXPECT_FAILS(NTE_EXISTS, Create(u"../x"));
}

TEST(Containers, KeepExportPermissionAndExtensions) {
  const CCryptProv provider = Create(u"a");
  Check(CryptGenKey(provider.get(), AT_SIGNATURE, CRYPT_EXPORTABLE, CCryptKey().put()));
  std::string oid = szOID_CONTAINER_INTERMEDIATES;
  const CERT_EXTENSION extension = {oid.data(), FALSE, AsBlob(AsBytes("the chain"))};
  SetProvParam(provider.get(), PP_CONTAINER_EXTENSION, &extension);

  const CCryptProv again = Open(u"a");
  EXPECT_EQ(GetKeyValue(GetUserKey(again.get(), AT_KEYEXCHANGE).get(), KP_PERMISSIONS), 0U);
  EXPECT_EQ(GetKeyValue(GetUserKey(again.get(), AT_SIGNATURE).get(), KP_PERMISSIONS), CRYPT_EXPORT);
  std::ifstream file(ContainerFiles().at(0));
  EXPECT_NE(std::string(std::istreambuf_iterator(file), {}).find("the chain"), std::string::npos);
}

// As a card gives the store of the certificates that it carries.
TEST(Containers, GiveTheCertificatesOfTheirKeysAsASerializedStore) {
  const CCryptProv provider = Create(u"carrier");
  const auto store = [&](DWORD flags = CRYPT_SERIALIZED_STORE) {
    return CertificatesIn(GetProvParam(provider.get(), PP_USER_CERTSTORE, flags));
  };
  EXPECT_EQ(store(), std::vector<Bytes>{});
  EXPECT_FAILS(NTE_BAD_FLAGS, store(0));
  EXPECT_FAILS(NTE_BAD_KEYSET, GetProvParam(AcquireVerifyContext(kGost).get(), PP_USER_CERTSTORE,
                                            CRYPT_SERIALIZED_STORE));

  Check(CryptGenKey(provider.get(), AT_SIGNATURE, 0, CCryptKey().put()));
  std::vector<Bytes> certificates;
  for (const DWORD keySpec : {AT_SIGNATURE, AT_KEYEXCHANGE}) {
    certificates.insert(certificates.begin(), SelfSigned(provider, keySpec));
    Check(CryptSetKeyParam(GetUserKey(provider.get(), keySpec).get(), KP_CERTIFICATE,
                           certificates.front().data(), 0));
  }
  EXPECT_EQ(store(), certificates);

  const CCryptProv rsa = Open(u"carrier", CRYPT_NEWKEYSET, PROV_RSA_FULL);
  EXPECT_FAILS(NTE_BAD_TYPE, GetProvParam(rsa.get(), PP_USER_CERTSTORE, CRYPT_SERIALIZED_STORE));
}

TEST(Keys, WorkInAnyGostContextButOnlyWithTheirOwnHash) {
  const CCryptProv owner = Create(u"a");
  const Bytes signature = Sign(Open(u"a", 0, PROV_GOST_2012_512));
  EXPECT_FAILS(NTE_BAD_ALGID, Sign(owner, CALG_GOST_HASH_94));

  const CCryptProv verifier = AcquireVerifyContext(PROV_GOST_2001);
  auto info = ExportPublicKeyInfo(owner.get(), AT_KEYEXCHANGE);
  const CCryptKey key = ImportPublicKey(verifier.get(), *info);
  EXPECT_EQ(GetKeyParam(key.get(), KP_FP), GetProvParam(owner.get(), PP_EXCHANGE_KEY_FP));
  const auto verify = [&](ALG_ID hash) {
    VerifyHashSignature(NewHash(verifier.get(), hash).get(), signature, key.get());
  };
  EXPECT_FAILS(S_OK, verify(CALG_GOST_HASH_2012_256));
  EXPECT_FAILS(NTE_BAD_ALGID, verify(CALG_GOST_HASH_94));

  EXPECT_FAILS(NTE_BAD_ALGID, ImportPublicKey(AcquireVerifyContext(PROV_RSA_AES).get(), *info));
  info->PublicKey.pbData[10] ^= 1;  // off the curve
  EXPECT_FAILS(NTE_BAD_PUBLIC_KEY, ImportPublicKey(verifier.get(), *info));
}

TEST(Pins, BelongToTheContextThatReceivedThem) {
  CCryptProv maker = Create(u"a", "right");
  const CCryptProv other = Open(u"a", CRYPT_SILENT);
  EXPECT_FAILS(S_OK, ExportPublicKeyInfo(other.get(), AT_KEYEXCHANGE));
  EXPECT_FAILS(NTE_SILENT_CONTEXT, Sign(other));
  EXPECT_FAILS(SCARD_W_CANCELLED_BY_USER, Sign(Open(u"a")));

  EXPECT_FALSE(Platform::SharePin(maker.get(), Create(u"b").get()));
  EXPECT_TRUE(Platform::SharePin(maker.get(), other.get()));
  EXPECT_FAILS(S_OK, Sign(other));

  EXPECT_FAILS(SCARD_W_WRONG_CHV, SetProvPin(other.get(), PP_KEYEXCHANGE_PIN, "wrong"));
  EXPECT_FAILS(NTE_SILENT_CONTEXT, Sign(other));
  EXPECT_FAILS(S_OK, Sign(maker));

  const HCRYPTPROV released = maker.get();
  maker.reset();
  EXPECT_FALSE(Platform::SharePin(released, other.get()));
}

}  // namespace
}  // namespace Dedidav
