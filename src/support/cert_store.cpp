/*
 * Wraps certificate stores: the Open functions choose a provider and its parameter, and the other
 * methods add, walk, search or save through the handle that Held() vouches for. The iterating
 * methods share one protocol, in which the caller's holder is both the position to continue from
 * and the place for the result. FindExisting and FindByThumbprint start that search from an empty
 * holder, so they give the first match.
 */
#include "support/cert_store.h"

namespace Dedidav::ATL2 {
namespace {

// The end of a store is no failure; any other reason for finding nothing is one.
template <class Context>
Context CheckStep(Context next) {
  // Reads the thread's last error, so no other system call may come between the enumeration and
  // this check.
  if (next == nullptr && !LastErrorIs(CRYPT_E_NOT_FOUND)) ThrowLastError();
  return next;
}

}  // namespace

CCertStore::CCertStore(const CCertStore& other)
    : store_(other ? CertDuplicateStore(other.get()) : nullptr) {}

CCertStore CCertStore::Open(LPCSTR kind, DWORD encoding, DWORD flags, const void* parameter) {
  return CCertStore(StoreHandle(Check(CertOpenStore(kind, encoding, 0, flags, parameter))));
}

CCertStore CCertStore::OpenMemoryStore(DWORD flags) {
  return Open(CERT_STORE_PROV_MEMORY, 0, flags, nullptr);
}

CCertStore CCertStore::OpenCollection() { return Open(CERT_STORE_PROV_COLLECTION, 0, 0, nullptr); }

CCertStore CCertStore::OpenPkcs7(ByteView message) {
  const CRYPT_DATA_BLOB blob = AsBlob(message);
  // For this provider the parameter is a pointer to a blob, not to the message bytes. The blob is
  // a local that has to last only until the call returns.
  return Open(CERT_STORE_PROV_PKCS7, kAsnEncoding, 0, &blob);
}

CCertStore CCertStore::OpenSerialized(ByteView serialized) {
  const CRYPT_DATA_BLOB blob = AsBlob(serialized);
  return Open(CERT_STORE_PROV_SERIALIZED, 0, 0, &blob);
}

CCertStore CCertStore::OpenSystemStore(const WString& name, DWORD flags) {
  return Open(CERT_STORE_PROV_SYSTEM_W, 0, flags, name.c_str());
}

void CCertStore::AddToCollection(const CCertStore& member) const {
  Check(CertAddStoreToCollection(Held(), member.Held(), 0, 0));
}

void CCertStore::AddCertificate(PCCERT_CONTEXT certificate, DWORD disposition) const {
  Check(CertAddCertificateContextToStore(Held(), certificate, disposition, nullptr));
}

void CCertStore::AddCRL(PCCRL_CONTEXT crl, DWORD disposition) const {
  Check(CertAddCRLContextToStore(Held(), crl, disposition, nullptr));
}

bool CCertStore::NextCertificate(CCertContext& certificate) const {
  // Taken before the holder gives up its context: if Held() threw after release(), nobody would
  // free that context.
  const HCERTSTORE store = Held();
  // The system frees the context passed in as the previous one, even when it finds no next. Hence
  // release() and not get(), which would lead to a second free.
  certificate = CCertContext(
      CertHandle(CheckStep(CertEnumCertificatesInStore(store, certificate.release()))));
  return bool(certificate);
}

bool CCertStore::NextCRL(CrlHandle& crl) const {
  const HCERTSTORE store = Held();
  // The same transfer as for certificates: the call consumes the released CRL, and reset() takes
  // over its successor.
  crl.reset(CheckStep(CertEnumCRLsInStore(store, crl.release())));
  return bool(crl);
}

bool CCertStore::FindCertificate(CCertContext& certificate, DWORD type, const void* criterion,
                                 DWORD flags) const {
  const HCERTSTORE store = Held();
  // Continuing works only if the caller repeats the same type, criterion and flags, since the
  // context passed in marks just the position.
  certificate = CCertContext(CertHandle(CheckStep(CertFindCertificateInStore(
      store, kAsnEncoding, flags, type, criterion, certificate.release()))));
  return bool(certificate);
}

CCertContext CCertStore::FindExisting(const CCertContext& certificate) const {
  CCertContext found;
  FindCertificate(found, CERT_FIND_EXISTING, certificate.get());
  return found;
}

CCertContext CCertStore::FindByThumbprint(ByteView thumbprint) const {
  const CRYPT_HASH_BLOB hash = AsBlob(thumbprint);
  CCertContext found;
  FindCertificate(found, CERT_FIND_SHA1_HASH, &hash);
  return found;
}

Bytes CCertStore::Save(DWORD format) const {
  return Query([&](BYTE* data, DWORD* size) {
    // CertSaveStore keeps buffer and size together in a blob, whereas Query works with the two
    // apart. The size goes in as the capacity and must be copied back out, because a null buffer
    // makes the call report the length needed.
    CRYPT_DATA_BLOB blob{*size, data};
    const BOOL saved =
        CertSaveStore(Held(), kAsnEncoding, format, CERT_STORE_SAVE_TO_MEMORY, &blob, 0);
    *size = blob.cbData;
    return saved;
  });
}

HCERTSTORE CCertStore::Held() const {
  Require(get() != nullptr, E_FAIL);
  return get();
}

}  // namespace Dedidav::ATL2
