#include "crypt32/chain/verdict_memo.h"

namespace Dedidav::Platform {
namespace {

template <class T, int (*Encode)(const T*, unsigned char**)>
void AppendEach(std::string& key, std::span<T* const> objects) {
  for (T* const object : objects) {
    unsigned char* encoded = nullptr;
    const int size = Ossl::Check(Encode(object, &encoded), E_OUTOFMEMORY);
    key += std::to_string(size) + ':';
    key.append(reinterpret_cast<const char*>(encoded), size);
    OPENSSL_free(encoded);
  }
  key += ';';
}

}  // namespace

void AppendEncodings(std::string& key, std::span<X509* const> certificates) {
  AppendEach<X509, i2d_X509>(key, certificates);
}

void AppendEncodings(std::string& key, std::span<X509_CRL* const> crls) {
  AppendEach<X509_CRL, i2d_X509_CRL>(key, crls);
}

}  // namespace Dedidav::Platform
