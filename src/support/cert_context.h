// The holders of a certificate and of its chain.
#pragma once

#include <optional>

#include "base/crypt_handles.h"
#include "base/sized_call.h"

namespace Dedidav::ATL2 {

using CCertChainContext = ChainHandle;

// One reference to a certificate context, or nothing. Copies share the context, and with it its
// properties. Operations throw; on an empty holder they throw E_FAIL.
class CCertContext {
 public:
  CCertContext() = default;
  explicit CCertContext(CertHandle context) : context_(std::move(context)) {}
  CCertContext(const CCertContext& other) : CCertContext(Duplicate(other.get())) {}
  CCertContext(CCertContext&&) noexcept = default;
  CCertContext& operator=(CCertContext other) noexcept {
    context_ = std::move(other.context_);
    return *this;
  }

  // A further reference to a context that stays the caller's. Null gives an empty holder.
  static CCertContext Duplicate(PCCERT_CONTEXT context);
  static CCertContext CreateFromEncoded(ByteView encoded);

  PCCERT_CONTEXT get() const { return context_.get(); }
  PCCERT_CONTEXT operator->() const { return Held(); }
  explicit operator bool() const { return get() != nullptr; }
  PCCERT_CONTEXT release() { return context_.release(); }

  // These point into the context.
  ByteView GetEncoded() const { return {Held()->pbCertEncoded, Held()->cbCertEncoded}; }
  CERT_PUBLIC_KEY_INFO& GetPublicKeyInfo() const { return Held()->pCertInfo->SubjectPublicKeyInfo; }

  // A property that the certificate lacks throws CRYPT_E_NOT_FOUND, or gives nothing.
  Bytes GetProperty(DWORD id) const;
  std::optional<Bytes> FindProperty(DWORD id) const;
  Record<CRYPT_KEY_PROV_INFO> GetKeyProvInfo() const;

  // The 20 bytes of the SHA-1 hash.
  Bytes GetThumbprint() const { return GetProperty(CERT_SHA1_HASH_PROP_ID); }

  // On a certificate of a system store, these change the store.
  void SetProperty(DWORD id, ByteView value) const;
  void RemoveProperty(DWORD id) const;
  void SetKeyProvInfo(const CRYPT_KEY_PROV_INFO& link) const;

  // As of now. A chain that is not valid is still built: its status tells.
  CCertChainContext GetChain(HCERTSTORE additionalStore, DWORD flags) const;

 private:
  PCCERT_CONTEXT Held() const;

  CertHandle context_;
};

// A new context, in no store, with the certificate's key link and the user's properties, but
// without open handles and without what the system computes by itself.
CCertContext CopyCertificateContext(const CCertContext& source);

}  // namespace Dedidav::ATL2
