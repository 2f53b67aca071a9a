/*
 * Installs an issued certificate, or those in a PKCS #7 bundle, beside the private keys they
 * belong to. A certificate is matched with its key, through a placeholder in the request store or
 * a search of the containers, and its chain is judged before any container or store is written.
 * Installing then writes to the key's container, next to the store "My" unless the flags forbid
 * it, and finally deletes the placeholder. A bundle also brings the intermediate authorities of
 * its chains into the store "CA".
 */
#include "enrollment/response_installer.h"

#include "base/crypt_calls.h"
#include "base/trust.h"
#include "enrollment/conventions.h"
#include "gost_provider.h"
#include "keys/find_private_key.h"
#include "keys/provider_search.h"
#include "support/encoding.h"

namespace Dedidav::PKI::Enroll {
namespace {

// What shows that a certificate does not come from a trusted root. One that has expired, or is
// revoked or not valid yet, is still the answer to the request.
constexpr DWORD kNotFromTrustedRoot =
    CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN | CERT_TRUST_IS_NOT_SIGNATURE_VALID;

// Writes the certificates under `oid` as one SEQUENCE, each blob going in unchanged because it is
// DER already. An empty list writes nothing.
void SetContainerExtension(HCRYPTPROV provider, const char* oid,
                           std::vector<CRYPT_DER_BLOB> certificates) {
  if (certificates.empty()) return;
  const CRYPT_SEQUENCE_OF_ANY list{Size(certificates), certificates.data()};
  const Bytes value = EncodeObject(oid, &list);
  const CERT_EXTENSION extension{const_cast<LPSTR>(oid), FALSE, AsBlob(value)};
  SetProvParam(provider, PP_CONTAINER_EXTENSION, &extension);
}

}  // namespace

ATL2::CCertStore OpenEnrollmentStore(const char* name, int context, DWORD flags) {
  flags |= CERT_STORE_SET_LOCALIZED_NAME_FLAG;
  // Any context other than kUserContext means the machine's stores.
  flags |=
      context == kUserContext ? CERT_SYSTEM_STORE_CURRENT_USER : CERT_SYSTEM_STORE_LOCAL_MACHINE;
  return ATL2::CCertStore::Open(CERT_STORE_PROV_SYSTEM_A, 0, flags, name);
}

ResponseInstaller::ResponseInstaller(int context, DWORD flags, bool silent,
                                     std::string_view password)
    : context_(context),
      flags_(flags),
      silent_(silent),
      requests_(OpenEnrollmentStore(kRequestStore, context)),
      my_(OpenEnrollmentStore("My", context)) {
  if (!password.empty()) password_.SetFromUtf8(password);
}

void ResponseInstaller::Install(ByteView response) {
  Certificate single;
  // Only a response that does not parse as one certificate is opened as PKCS #7, so the errors of
  // that second attempt are the ones a caller sees.
  if (Attempt([&] { single = Certificate::CreateFromEncoded(response); })) {
    return InstallSingle(single);
  }
  bundle_ = ATL2::CCertStore::OpenPkcs7(response);
  InstallBundle();
}

void ResponseInstaller::InstallSingle(const Certificate& issued) const {
  CheckChain(issued);
  InstallCertificate(issued, FindKeyCertificate(issued, {}));
}

// Every certificate that has a key here is judged before the first is installed.
void ResponseInstaller::InstallBundle() const {
  std::vector<Match> matches;
  for (Certificate issued; bundle_.NextCertificate(issued);) {
    Certificate keyCertificate;
    // A certificate without a key here, such as that of an authority, is passed over. CheckChain()
    // stands outside the attempt, so an untrusted chain ends the whole installation instead.
    if (!Attempt([&] { keyCertificate = FindKeyCertificate(issued, matches); })) continue;
    matches.push_back({issued, keyCertificate, CheckChain(issued)});
  }
  Require(!matches.empty(), CRYPT_E_NOT_FOUND);
  for (const Match& match : matches) {
    InstallCertificate(match.issued, match.keyCertificate);
    AddAuthorities(match.chain.get());
  }
}

ATL2::CCertChainContext ResponseInstaller::CheckChain(const Certificate& issued) const {
  // The bundle serves as an extra source of issuers, so intermediates that came with the response
  // can complete the chain. For a single certificate it is not open.
  ATL2::CCertChainContext chain =
      issued.GetChain(bundle_.get(), CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT |
                                         CERT_CHAIN_DISABLE_AUTH_ROOT_AUTO_UPDATE);
  // Only the bits in the mask count. A status of 0x1 (expired) leaves 0 and passes, while 0x20
  // (untrusted root) stays set and is refused unless kAllowUntrustedRoot is given.
  const bool isTrusted = (chain->TrustStatus.dwErrorStatus & kNotFromTrustedRoot) == 0;
  Require(isTrusted || (flags_ & kAllowUntrustedRoot), CERT_E_UNTRUSTEDROOT);
  return chain;
}

// A placeholder serves one certificate, so those that earlier matches have taken are passed over.
ATL2::CCertContext ResponseInstaller::FindKeyCertificate(const Certificate& issued,
                                                         std::span<const Match> taken) const {
  if (flags_ & kSearchContainers) {
    // The link is set on the issued certificate itself, which then stands in for the placeholder
    // when InstallCertificate() reads the link.
    CAdES::setPrivKeyLink(issued, CAdES::FindPrivateKey(issued, silent_).AsLink());
    return issued;
  }
  Certificate placeholder;
  const auto hasTakenIt = [&](const Match& match) {
    return Equal(match.keyCertificate.GetEncoded(), placeholder.GetEncoded());
  };
  // Each call goes on from the placeholder found last. If two requests used the same key, the
  // first certificate takes the first placeholder, and the second certificate skips it and gets
  // the next.
  while (requests_.FindCertificate(placeholder, CERT_FIND_PUBLIC_KEY, &issued.GetPublicKeyInfo())) {
    if (std::ranges::none_of(taken, hasTakenIt)) return placeholder;
  }
  Throw(CRYPT_E_NOT_FOUND);
}

// The placeholder goes last, so that an installation that fails can be tried again.
void ResponseInstaller::InstallCertificate(const Certificate& issued,
                                           const Certificate& keyCertificate) const {
  const Record<CRYPT_KEY_PROV_INFO> link = keyCertificate.GetKeyProvInfo();
  WriteToContainer(issued, *link);
  if (!(flags_ & kContainerOnly)) AddToMyStore(issued, keyCertificate, *link);
  Certificate placeholder;
  // Looked up afresh, because after a container search `keyCertificate` is the issued certificate
  // and there may be no placeholder at all. The delete call frees the context even when it fails,
  // hence release().
  if (requests_.FindCertificate(placeholder, CERT_FIND_PUBLIC_KEY,
                                &keyCertificate.GetPublicKeyInfo())) {
    Check(CertDeleteCertificateFromStore(placeholder.release()));
  }
}

void ResponseInstaller::WriteToContainer(const Certificate& issued,
                                         const CRYPT_KEY_PROV_INFO& link) const {
  CCryptProv provider;
  Check(CryptAcquireContextW(provider.put(), link.pwszContainerName, link.pwszProvName,
                             link.dwProvType, link.dwFlags | (silent_ ? CRYPT_SILENT : 0)));
  // A provider that needs the PIN for what follows will say so itself.
  if (password_.IsSet()) {
    Attempt([&] { password_.Apply(provider.get(), PinParameter(link.dwKeySpec)); });
  }
  const CCryptKey key = GetUserKey(provider.get(), link.dwKeySpec);
  const bool isGost = IsGostProvider(provider.get());
  // Other providers need not keep certificates, unless the container is to be its only place.
  const bool mayRefuse = !isGost && !(flags_ & kContainerOnly);
  // The certificate is written in every case; `mayRefuse` only decides whether a failure counts.
  Check(CryptSetKeyParam(key.get(), KP_CERTIFICATE, issued.GetEncoded().data(), 0) || mayRefuse);
  if (isGost && (flags_ & kChainToContainer)) {
    WriteChainToContainer(issued, provider.get(), link.dwKeySpec);
  }
}

void ResponseInstaller::WriteChainToContainer(const Certificate& issued, HCRYPTPROV provider,
                                              DWORD keySpec) const {
  // The collection lets the chain draw issuers from "My" and from the bundle at once.
  const auto issuers = ATL2::CCertStore::OpenCollection();
  issuers.AddToCollection(my_);
  if (bundle_) issuers.AddToCollection(bundle_);
  const auto chain = issued.GetChain(issuers.get(), CERT_CHAIN_DISABLE_AUTH_ROOT_AUTO_UPDATE);

  std::vector<CRYPT_DER_BLOB> intermediates;
  std::vector<CRYPT_DER_BLOB> roots;
  // Element 0 is the issued certificate, which the container already has. The blobs collected here
  // point into the chain's contexts, so `chain` has to live until both lists are written.
  for (const CERT_CHAIN_ELEMENT* element : ElementsOf(chain.get()).subspan(1)) {
    const bool isRoot = element->TrustStatus.dwInfoStatus & CERT_TRUST_IS_SELF_SIGNED;
    const CERT_CONTEXT& authority = *element->pCertContext;
    (isRoot ? roots : intermediates).push_back({authority.cbCertEncoded, authority.pbCertEncoded});
  }
  SetContainerExtension(provider, szOID_CONTAINER_INTERMEDIATES, intermediates);
  // Roots go under one OID for a signature key and another for an exchange key, while
  // intermediates share a single OID.
  SetContainerExtension(
      provider,
      keySpec == AT_SIGNATURE ? szOID_CONTAINER_SIGNATURE_ROOTS : szOID_CONTAINER_EXCHANGE_ROOTS,
      roots);
}

void ResponseInstaller::AddToMyStore(const Certificate& issued, const Certificate& keyCertificate,
                                     CRYPT_KEY_PROV_INFO link) const {
  // `link` is a copy, so the added flag reaches the certificate's property but not the caller's
  // record.
  link.dwFlags |= CAdES::KeyLinkCacheFlag();
  issued.SetKeyProvInfo(link);
  for (const DWORD id : {CERT_FRIENDLY_NAME_PROP_ID, CERT_DESCRIPTION_PROP_ID}) {
    const std::optional<Bytes> text = keyCertificate.FindProperty(id);
    if (text && !text->empty()) issued.SetProperty(id, *text);
  }
  // The store makes its own copy of the certificate, so the properties have to be set before this.
  my_.AddCertificate(issued.get(), CERT_STORE_ADD_REPLACE_EXISTING);
}

// All between the issued certificate and the end of its chain. A response never installs a root.
void ResponseInstaller::AddAuthorities(PCCERT_CHAIN_CONTEXT chain) const {
  const auto elements = ElementsOf(chain);
  // Of four elements, 1 and 2 are added; a chain of one or two adds nothing. Writing i + 1 on the
  // left avoids size() - 1, which would wrap around for an empty chain.
  for (std::size_t i = 1; i + 1 < elements.size(); ++i) {
    const auto authority = Certificate::Duplicate(elements[i]->pCertContext);
    const ATL2::CCertStore store = OpenEnrollmentStore("CA", context_);
    // CERT_STORE_ADD_ALWAYS would store a second copy of a certificate that is already there.
    if (!store.FindExisting(authority))
      store.AddCertificate(authority.get(), CERT_STORE_ADD_ALWAYS);
  }
}

}  // namespace Dedidav::PKI::Enroll
