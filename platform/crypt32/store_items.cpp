// Adding to a store, deleting from it and walking through it.
#include "crypt32/context.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

namespace {

template <class T, class Pointer>
BOOL AddToStore(HCERTSTORE store, Pointer context, DWORD disposition, Pointer* stored) {
  return GuardApi([&] {
    if (stored) *stored = nullptr;
    Place place = Store::Behind(store).Add(Behind(context).entry().Copy(), disposition);
    if (stored) *stored = new T(store, std::move(place));
  });
}

template <class T>
const T* Enumerate(HCERTSTORE store, const T* previous) {
  return GuardApi([&] { return FindNext(store, previous, [](const Content&) { return true; }); });
}

}  // namespace

BOOL CertAddCertificateContextToStore(HCERTSTORE store, PCCERT_CONTEXT certificate,
                                      DWORD disposition, PCCERT_CONTEXT* stored) {
  return AddToStore<CertificateContext>(store, certificate, disposition, stored);
}

BOOL CertDeleteCertificateFromStore(PCCERT_CONTEXT certificate) {
  const CertHandle consumed(certificate);
  return GuardApi([&] { Behind(certificate).RemoveFromStore(); });
}

PCCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE store, PCCERT_CONTEXT previous) {
  const CertHandle consumed(previous);
  return Enumerate(store, static_cast<const CertificateContext*>(previous));
}

BOOL CertAddCRLContextToStore(HCERTSTORE store, PCCRL_CONTEXT crl, DWORD disposition,
                              PCCRL_CONTEXT* stored) {
  return AddToStore<CrlContext>(store, crl, disposition, stored);
}

BOOL CertDeleteCRLFromStore(PCCRL_CONTEXT crl) {
  const CrlHandle consumed(crl);
  return GuardApi([&] { Behind(crl).RemoveFromStore(); });
}

PCCRL_CONTEXT CertEnumCRLsInStore(HCERTSTORE store, PCCRL_CONTEXT previous) {
  const CrlHandle consumed(previous);
  return Enumerate(store, static_cast<const CrlContext*>(previous));
}
