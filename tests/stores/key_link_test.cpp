// How CryptAcquireCertificatePrivateKey follows a certificate's link to a key that has a PIN.

#include "base/crypt_calls.h"
#include "base/der.h"
#include "gost_provider.h"
#include "keys/find_private_key.h"
#include "support/cert_store.h"
#include "support/expect.h"

namespace Dedidav::PKI::CAdES {
namespace {

using ATL2::CCertContext;
using ATL2::CCertStore;

constexpr char kPin[] = "1234";

// Following a link takes nothing from the certificate, so its fields can be empty.
CCertContext BlankCertificate() {
  // Every call gives the same bytes, which lets a test find a stored certificate by a fresh blank
  // one. There is no version field, so the integer 1 is the serial number.
  const Bytes algorithm = Der::Sequence({Der::Oid(szOID_GOST_KEY_2012_256)});
  const Bytes name = Der::Sequence({});
  const Bytes time = Der::Time({});
  const Bytes bits = Der::BitString({});
  return CCertContext::CreateFromEncoded(
      Der::Sequence({Der::Sequence({Der::Integer(1), algorithm, name, Der::Sequence({time, time}),
                                    name, Der::Sequence({algorithm, bits})}),
                     algorithm, bits}));
}

class KeyLink : public testing::Test {
 protected:
  KeyLink() {
    const CCryptProv container =
        AcquireContext(key_.container, {}, key_.providerType, CRYPT_NEWKEYSET);
    // The PIN is set before the key is generated. The container's handle closes with the
    // constructor, so a test starts with no open provider that was given the PIN.
    SetProvPin(container.get(), PP_SIGNATURE_PIN, kPin);
    Check(CryptGenKey(container.get(), AT_SIGNATURE, 0, CCryptKey().put()));
  }

  CCertContext Linked(DWORD flags) const {
    CRYPT_KEY_PROV_INFO link = key_.AsLink();
    link.dwFlags = flags;
    CCertContext certificate = BlankCertificate();
    certificate.SetKeyProvInfo(link);
    return certificate;
  }

  // The PIN lives in the returned provider: unless the link has it cached, dropping the result
  // loses the PIN.
  static CCryptProv GivePin(const CCertContext& certificate) {
    CCryptProv provider = AcquireCertificatePrivateKey(certificate.get(), 0);
    SetProvPin(provider.get(), PP_SIGNATURE_PIN, kPin);
    return provider;
  }

  // Silent by default, so a missing PIN comes back as NTE_SILENT_CONTEXT instead of opening a
  // dialog. Guard turns what is thrown into the code that the tests compare.
  static HRESULT Sign(const CCertContext& certificate, DWORD flags = CRYPT_ACQUIRE_SILENT_FLAG) {
    return Guard([&] {
      const CCryptProv provider = AcquireCertificatePrivateKey(certificate.get(), flags);
      SignHashToBlob(NewHash(provider.get(), CALG_GOST_HASH_2012_256).get(), AT_SIGNATURE);
    });
  }

  KeyLocation key_{WIDE("key"), {}, PROV_GOST_2012_256, AT_SIGNATURE};
};

TEST_F(KeyLink, APinReachesNewAcquisitionsOnlyWhileItsOwnIsOpen) {
  const CCertContext certificate = Linked(0);
  CCryptProv holder = GivePin(certificate);
  EXPECT_EQ(Sign(certificate), S_OK);
  // The copy links to the same key, but the PIN was given through another certificate context.
  EXPECT_EQ(Sign(CopyCertificateContext(certificate)), NTE_SILENT_CONTEXT);
  holder.reset();
  EXPECT_EQ(Sign(certificate), NTE_SILENT_CONTEXT);
}

TEST_F(KeyLink, ACachedProviderServesDuplicatesButNoOtherUserOfTheStore) {
  const auto my = CCertStore::OpenSystemStore(WIDE("My"), CERT_SYSTEM_STORE_CURRENT_USER);
  my.AddCertificate(Linked(CERT_SET_KEY_PROV_HANDLE_PROP_ID).get(), CERT_STORE_ADD_NEW);
  const CCertContext certificate = my.FindExisting(BlankCertificate());
  // The returned provider is dropped at once. The link's flag has the certificate cache its
  // provider, and that one keeps the PIN.
  GivePin(certificate);
  EXPECT_EQ(Sign(CCertContext(certificate)), S_OK);
  EXPECT_EQ(Sign(my.FindExisting(certificate)), NTE_SILENT_CONTEXT);
}

TEST_F(KeyLink, TheSilentCheckOfANewLinkDoesNotKeepTheUserFromBeingAsked) {
  const CCertContext certificate = BlankCertificate();
  setPrivKeyLink(certificate, key_.AsLink());
  // Without the silent flag the user is asked, and nobody answers. NTE_SILENT_CONTEXT here would
  // mean that the silent check had left its mark on the certificate.
  EXPECT_EQ(Sign(certificate, 0), SCARD_W_CANCELLED_BY_USER);

  key_.container = WIDE("missing");
  EXPECT_FAILS(NTE_BAD_KEYSET, setPrivKeyLink(certificate, key_.AsLink()));
}

TEST_F(KeyLink, AHostileLinkCannotDeleteItsContainer) {
  Sign(Linked(CRYPT_DELETEKEYSET));
  // The result above is ignored; this one matters. A deleted container would give NTE_BAD_KEYSET,
  // whereas a request for the PIN shows that the key is still there.
  EXPECT_EQ(Sign(Linked(0)), NTE_SILENT_CONTEXT);
  EXPECT_EQ(Sign(BlankCertificate()), CRYPT_E_NO_KEY_PROPERTY);
}

}  // namespace
}  // namespace Dedidav::PKI::CAdES
