#include "providers/container.h"

#include "base/crypt_calls.h"
#include "enrollment/placeholder_certificate.h"
#include "gost_provider.h"
#include "support/expect.h"

namespace Dedidav::PKI::Enroll {
namespace {

using Key = CPPEnrollContainerKey;

std::string Text(CPPEnrollContainer& container, HRESULT (CPPEnrollContainer::*getter)(WString*)) {
  WString text;
  CheckHr((container.*getter)(&text));
  return ToNarrow(text);
}

CPPEnrollContainer Named(DWORD type, const WString& name) {
  CPPEnrollContainer container;
  CheckHr(container.Initialize(type, name));
  return container;
}

// They outlive the container's object.
std::vector<std::shared_ptr<Key>> KeysOf(const WString& name) {
  std::shared_ptr<CPPEnrollContainerKeys> keys;
  CheckHr(Named(PROV_GOST_2012_256, name).get_Keys(&keys));
  return keys->items();
}

// Makes a container with a signature key, and gives a certificate for that key.
ATL2::CCertContext MakeContainer(DWORD type, const WString& name, DWORD exportPolicy = 0) {
  const auto key = std::make_shared<CPPEnrollX509PrivateKey>();
  CheckHr(key->put_ProviderType(type));
  CheckHr(key->put_ContainerName(name));
  CheckHr(key->put_ExportPolicy(exportPolicy));
  CPPEnrollX509CertificateRequestPkcs10 request;
  CheckHr(request.InitializeFromPrivateKey(kUserContext, key, {}));
  request.Encode(CRYPT_STRING_BASE64, {});
  return CPPEnrollX509CertificateRequestCertificate(request).CreateCertContext();
}

TEST(Container, TakesItsNamesApart) {
  MakeContainer(PROV_GOST_2012_256, u"ключ");
  CPPEnrollContainer container = Named(PROV_GOST_2012_256, u"\\\\.\\HDIMAGE\\ключ");
  EXPECT_EQ(Text(container, &CPPEnrollContainer::get_UniqueName), "HDIMAGE\\ключ");
  EXPECT_EQ(Text(container, &CPPEnrollContainer::get_FQCN), "\\\\.\\HDIMAGE\\ключ");
  EXPECT_EQ(Text(container, &CPPEnrollContainer::get_Media), "HDIMAGE");
  EXPECT_EQ(Text(container, &CPPEnrollContainer::get_Reader), "HDIMAGE");
  EXPECT_EQ(Text(container, &CPPEnrollContainer::get_Name), "ключ");
  EXPECT_EQ(container.Initialize(PROV_GOST_2012_256, u"other"), kInvalidState);
}

TEST(Container, IsOpenedAnewAfterAFailureAndDeleted) {
  EXPECT_EQ(Named(PROV_GOST_2012_256, u"").Delete(), OLE_E_BLANK);
  CPPEnrollContainer container = Named(PROV_GOST_2012_256, u"late");
  EXPECT_EQ(container.Delete(), NTE_BAD_KEYSET);
  MakeContainer(PROV_GOST_2012_256, u"late");
  EXPECT_EQ(container.Delete(), S_OK);
  EXPECT_FAILS(NTE_BAD_KEYSET, KeysOf(u"late"));
}

TEST(Container, DescribesItsKeys) {
  const ATL2::CCertContext made = MakeContainer(PROV_GOST_2012_256, u"both", /*exportPolicy=*/2);
  ASSERT_EQ(KeysOf(u"both").size(), 1u);
  const CCryptProv provider = AcquireContext(u"both", {}, PROV_GOST_2012_256, 0);
  Check(CryptGenKey(provider.get(), AT_KEYEXCHANGE, 0, CCryptKey().put()));
  Check(CryptSetKeyParam(GetUserKey(provider.get(), AT_SIGNATURE).get(), KP_CERTIFICATE,
                         made.GetEncoded().data(), 0));

  const auto keys = KeysOf(u"both");
  ASSERT_EQ(keys.size(), 2u);
  Key& exchange = *keys[0];
  Key& signature = *keys[1];
  EXPECT_EQ(Get(exchange, &Key::get_Type), AT_KEYEXCHANGE);
  EXPECT_EQ(Get(exchange, &Key::get_IsExportable), 0);
  EXPECT_EQ(Get(exchange, &Key::get_HasCertificate), 0);
  EXPECT_FAILS(SCARD_E_NO_SUCH_CERTIFICATE, Get(exchange, &Key::get_Certificate));
  EXPECT_FAILS(CRYPT_E_NOT_FOUND, Get(exchange, &Key::get_ExpirationTime));

  EXPECT_EQ(Get(signature, &Key::get_KP_ALGID), CALG_GOST_SIGN_2012_256);
  EXPECT_EQ(Get(signature, &Key::get_IsExportable), 1);
  EXPECT_EQ(Get(signature, &Key::get_HasCertificate), 1);
  EXPECT_EQ(Get(signature, &Key::get_Certificate)->GetContext().GetThumbprint(),
            made.GetThumbprint());
  EXPECT_EQ(Get(signature, &Key::get_KP_FP),
            ToHex(GetProvParam(provider.get(), PP_SIGNATURE_KEY_FP)));

  std::shared_ptr<CAdES::CPPCadesNVPublicKeyObject> publicKey;
  CheckHr(signature.get_PublicKey(&publicKey));
  EXPECT_EQ(Get(*publicKey, &CAdES::CPPCadesNVPublicKeyObject::get_Length), 512u);
}

}  // namespace
}  // namespace Dedidav::PKI::Enroll
