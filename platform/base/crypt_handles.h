// The owning types of CryptoAPI's handles.
#pragma once

#include <windows.h>

#include <wincrypt.h>

#include "base/handle.h"

namespace Dedidav {

// The only encoding that certificates and messages have.
constexpr DWORD kAsnEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

// The address of an imported function is no constant on Windows, hence these.
namespace Closers {
inline void Provider(HCRYPTPROV provider) { CryptReleaseContext(provider, 0); }
inline void Key(HCRYPTKEY key) { CryptDestroyKey(key); }
inline void Hash(HCRYPTHASH hash) { CryptDestroyHash(hash); }
inline void Certificate(PCCERT_CONTEXT certificate) { CertFreeCertificateContext(certificate); }
inline void Crl(PCCRL_CONTEXT crl) { CertFreeCRLContext(crl); }
inline void Store(HCERTSTORE store) { CertCloseStore(store, 0); }
inline void Chain(PCCERT_CHAIN_CONTEXT chain) { CertFreeCertificateChain(chain); }
inline void Message(HCRYPTMSG message) { CryptMsgClose(message); }
}  // namespace Closers

using CCryptProv = Handle<HCRYPTPROV, Closers::Provider>;
using CCryptKey = Handle<HCRYPTKEY, Closers::Key>;
using CCryptHash = Handle<HCRYPTHASH, Closers::Hash>;
using CertHandle = Handle<PCCERT_CONTEXT, Closers::Certificate>;
using CrlHandle = Handle<PCCRL_CONTEXT, Closers::Crl>;
using StoreHandle = Handle<HCERTSTORE, Closers::Store>;
using ChainHandle = Handle<PCCERT_CHAIN_CONTEXT, Closers::Chain>;
using CryptMsgHandle = Handle<HCRYPTMSG, Closers::Message>;

}  // namespace Dedidav
