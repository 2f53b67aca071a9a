// OpenSSL as the platform layer and the companion libraries use it. Include this file before any
// other of OpenSSL's.
#pragma once

#include <wincrypt.h>

// CryptoAPI and OpenSSL both have these names. From here on they are OpenSSL's.
#undef X509_EXTENSIONS
#undef X509_NAME

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

#include "base/bytes.h"
#include "base/call_budget.h"

namespace Dedidav::Ossl {

// Starts OpenSSL with the GOST engine, once per process. It must have run before a GOST key is
// parsed or a GOST algorithm is looked up; the functions below see to that themselves.
void Start();

// OpenSSL keeps its reasons in a queue of its own, so the caller names the code. The queue is
// emptied, since the process that loaded us may use OpenSSL too.
[[noreturn]] void Fail(HRESULT code);

// For calls that answer a positive number on success.
inline int Check(int result, HRESULT otherwise = NTE_FAIL) {
  if (result <= 0) Fail(otherwise);
  return result;
}

template <class T>
T* Check(T* result, HRESULT otherwise = NTE_FAIL) {
  if (result == nullptr) Fail(otherwise);
  return result;
}

template <auto Free>
struct Deleter {
  template <class T>
  void operator()(T* object) const {
    Free(object);
  }
};

template <class T, auto Free>
using Owned = std::unique_ptr<T, Deleter<Free>>;

using Bio = Owned<BIO, BIO_free_all>;
using BigNumber = Owned<BIGNUM, BN_clear_free>;
using Certificate = Owned<X509, X509_free>;
using CipherContext = Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;
using Crl = Owned<X509_CRL, X509_CRL_free>;
using DigestContext = Owned<EVP_MD_CTX, EVP_MD_CTX_free>;
using Key = Owned<EVP_PKEY, EVP_PKEY_free>;
using KeyContext = Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;
using Object = Owned<ASN1_OBJECT, ASN1_OBJECT_free>;

// Parse<Ossl::Certificate>(d2i_X509, der)
template <class Holder, class Parser>
Holder Parse(Parser parse, ByteView der, HRESULT otherwise = CRYPT_E_ASN1_BADTAG) {
  Start();
  ChargeWork(Work::kDerByte, der.size());
  const BYTE* next = der.data();
  return Holder(Check(parse(nullptr, &next, static_cast<long>(der.size())), otherwise));
}

// As Parse, and bytes after the element are refused with `otherwise` as well.
template <class Holder, class Parser>
Holder ParseWhole(Parser parse, ByteView der, HRESULT otherwise = CRYPT_E_ASN1_BADTAG) {
  Start();
  const BYTE* next = der.data();
  Holder parsed(Check(parse(nullptr, &next, static_cast<long>(der.size())), otherwise));
  Require(next == der.data() + der.size(), otherwise);
  return parsed;
}

// Serialize(i2d_X509, certificate.get())
template <class Buffer = Bytes, class Writer, class T>
Buffer Serialize(Writer write, T* object) {
  Buffer der(Check(write(object, nullptr), CRYPT_E_ASN1_ERROR));
  BYTE* next = der.data();
  Check(write(object, &next), CRYPT_E_ASN1_ERROR);
  return der;
}

// OpenSSL's number for a dotted object identifier, or NID_undef.
int NidOf(const char* oid);
std::string OidOf(const ASN1_OBJECT* object);

// Throws NTE_BAD_ALGID for an algorithm that OpenSSL lacks.
const EVP_MD* DigestByOid(const char* oid);
Bytes Digest(const EVP_MD* algorithm, ByteView data);

void FillRandom(std::span<BYTE> bytes);

}  // namespace Dedidav::Ossl
