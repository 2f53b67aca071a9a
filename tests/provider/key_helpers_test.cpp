// What the module builds directly on the providers and on the table of object identifiers.
#include "about/about.h"
#include "keys/key_info.h"
#include "keys/oid_info.h"
#include "keys/protected_pin.h"
#include "keys/provider_search.h"
#include "provider/provider.h"
#include "support/expect.h"

namespace Dedidav {
namespace {

constexpr ALG_ID kRareAlgorithm = 0x80FF;
constexpr DWORD kRareType = 900;

// Lists one algorithm, and keeps the last PIN.
struct FakeProvider : Platform::Provider, Platform::Context {
  FakeProvider(WStringView name, ALG_ID listed) : Provider(name, kRareType) {
    record.aiAlgid = listed;
  }

  std::shared_ptr<Context> Acquire(const std::string&, DWORD) override {
    return {this, [](Context*) {}};
  }
  std::vector<Bytes> Enumerate(DWORD, DWORD) override { return {ToBytes(BytesOf(record))}; }
  void SetParam(DWORD, const BYTE* value, DWORD) override {
    pin = reinterpret_cast<const char*>(value);
  }

  PROV_ENUMALGS_EX record{};
  std::string pin;
};

std::shared_ptr<FakeProvider> Install(WStringView name, ALG_ID listed = CALG_MD5) {
  auto provider = std::make_shared<FakeProvider>(name, listed);
  Platform::InstallProvider(provider);
  return provider;
}

TEST(ProviderSearch, AsksTheDefaultsAndThenTheOthers) {
  EXPECT_FAILS(NTE_BAD_ALGID, FindProviderForAlgorithm(kRareAlgorithm));
  const WString longName(300, 'n');
  Install(longName, kRareAlgorithm);
  Install(u"the default of that type");
  EXPECT_EQ(GetProvText(FindProviderForAlgorithm(kRareAlgorithm).get(), PP_NAME), longName);
  EXPECT_EQ(GetProvValue(FindProviderForAlgorithm(CALG_GOST_SIGN_2012_512).get(), PP_PROVTYPE),
            PROV_GOST_2012_512);
}

TEST(ProtectedPin, WipesItsSourceAndCanBeAppliedAgain) {
  const auto fake = Install(u"keeps PINs");
  const CCryptProv provider = AcquireVerifyContext(kRareType);
  CProtectedPin pin;
  EXPECT_FAILS(OLE_E_BLANK, pin.Apply(provider.get(), PP_SIGNATURE_PIN));
  for (const std::string text : {"пароль", ""}) {
    std::string source = text;
    pin.Set(source);
    EXPECT_EQ(source, std::string(text.size(), '\0'));
    for (int round = 0; round < 2; ++round) {
      fake->pin = "stale";
      pin.Apply(provider.get(), PP_SIGNATURE_PIN);
      EXPECT_EQ(fake->pin, text);
    }
  }
}

TEST(DataProtection, HidesAndAuthenticates) {
  DATA_BLOB clear = AsBlob(AsBytes("a secret PIN")), sealed{}, opened{};
  ASSERT_TRUE(CryptProtectData(&clear, nullptr, nullptr, nullptr, nullptr, 0, &sealed));
  EXPECT_EQ(AsText(AsBytes(sealed)).find("secret"), std::string_view::npos);
  sealed.pbData[sealed.cbData - 1] ^= 1;
  EXPECT_LAST_ERROR(NTE_BAD_DATA,
                    CryptUnprotectData(&sealed, nullptr, nullptr, nullptr, nullptr, 0, &opened));
  LocalFree(sealed.pbData);
}

TEST(KeyInfo, DescribesAnOpenKeyAndOwnsWhatItCopies) {
  const CCryptProv provider =
      AcquireContext(u"a", {}, PROV_GOST_2001, CRYPT_NEWKEYSET | CRYPT_MACHINE_KEYSET);
  CCryptKey key;
  Check(CryptGenKey(provider.get(), AT_SIGNATURE, 0, key.put()));
  PKI::Enroll::CPPEnrollKeyInfo copy;
  {
    PKI::Enroll::CPPEnrollKeyInfo filled;
    ASSERT_EQ(filled.FillFromProvider(provider.get(), key.get(), 0, 0), S_OK);
    Bytes value = {1, 0, 2};
    std::vector<CRYPT_KEY_PROV_PARAM> parameters(3, {PP_NAME, value.data(), Size(value), 0});
    CRYPT_KEY_PROV_INFO source = filled;
    source.cProvParam = Size(parameters);
    source.rgProvParam = parameters.data();
    ASSERT_EQ(copy.Assign(source), S_OK);
  }
  EXPECT_EQ(copy.dwKeySpec, AT_SIGNATURE);
  EXPECT_FAILS(S_OK, AcquireContext(copy.pwszContainerName, copy.pwszProvName, copy.dwProvType,
                                    copy.dwFlags));
  ASSERT_EQ(copy.cProvParam, 3U);
  EXPECT_EQ(ToHex({copy.rgProvParam[0].pbData, copy.rgProvParam[0].cbData}), "010002");
}

TEST(OidInfo, PairsEachKeyWithItsHash) {
  const struct {
    const char *key, *hash, *signature;
  } rows[] = {{"1.2.840.113549.1.1.1", "1.3.14.3.2.26", "1.2.840.113549.1.1.5"},
              {"1.2.643.2.2.19", "1.2.643.2.2.9", "1.2.643.2.2.3"},
              {"1.2.643.7.1.1.1.1", "1.2.643.7.1.1.2.2", "1.2.643.7.1.1.3.2"},
              {"1.2.643.7.1.1.1.2", "1.2.643.7.1.1.2.3", "1.2.643.7.1.1.3.3"}};
  for (const auto [key, hash, signature] : rows) {
    EXPECT_EQ(HashOidFinder(key).Find(), hash);
    EXPECT_STREQ(Check(SignAlgOidFinder(GetAlgIdByOid(hash), key).Find())->pszOID, signature);
  }
  EXPECT_EQ(SignAlgOidFinder(CALG_SHA1, szOID_GOST_KEY_2001).Find(), nullptr);
  EXPECT_EQ(HashOidFinder("1.2.3").Find(), "");
}

TEST(OidInfo, HonoursTheKindOfKeyAndSaysWhyItFoundNothing) {
  const auto rsaWith = [](DWORD flag) {
    return Check(FindOIDInfo(CRYPT_OID_INFO_NAME_KEY | flag, u"RSA", 0))->Algid;
  };
  EXPECT_EQ(rsaWith(CRYPT_OID_INFO_PUBKEY_SIGN_KEY_FLAG), CALG_RSA_SIGN);
  EXPECT_EQ(rsaWith(CRYPT_OID_INFO_PUBKEY_ENCRYPT_KEY_FLAG), CALG_RSA_KEYX);

  SetLastError(ERROR_MORE_DATA);  // a stale error must not be passed off as the reason
  EXPECT_FAILS(CRYPT_E_NOT_FOUND, Check(GetAlgIdByOid("1.2.3")));
  EXPECT_FAILS(NTE_BAD_ALGID, Check(GetAlgIdByOid("2.5.29.15")));
  EXPECT_LAST_ERROR(NTE_BAD_ALGID, FindOIDInfo(CRYPT_OID_INFO_ALGID_KEY, &kRareAlgorithm, 0));
}

TEST(About, UndoesItsReaderFilterButNotItsMediaFilter) {
  const CCryptProv provider = AcquireContext(u"a", {}, PROV_GOST_2001, CRYPT_NEWKEYSET);
  const auto pair = [&] {
    return GetProvValue<GOST_READER_FILTER>(provider.get(), PP_READER_FILTER);
  };
  {
    PKI::CAdES::CPPCadesAboutObject about;
    ASSERT_EQ(about.ReaderFilter(1, 2, "Token.*"), S_OK);
    ASSERT_EQ(about.MediaFilter(8), S_OK);
    EXPECT_EQ(pair().second, 2U);
    EXPECT_EQ(GetProvText(provider.get(), PP_READER_NAME_FILTER), u"Token.*");
  }
  EXPECT_EQ(pair().second, 0U);
  EXPECT_FAILS(NTE_NOT_FOUND, GetProvText(provider.get(), PP_READER_NAME_FILTER));

  EXPECT_FAILS(NTE_BAD_KEYSET, AcquireContext(u"a", {}, PROV_GOST_2001, 0));
  EXPECT_FAILS(HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS),
               EnumProvParam(provider.get(), PP_ENUMREADERS));
  ASSERT_EQ(PKI::CAdES::CPPCadesAboutObject().MediaFilter(0), S_OK);
  EXPECT_FAILS(S_OK, AcquireContext(u"a", {}, PROV_GOST_2001, 0));
}

}  // namespace
}  // namespace Dedidav
