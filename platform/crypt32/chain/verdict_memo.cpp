#include "crypt32/chain/verdict_memo.h"

#include "base/call_budget.h"

namespace Dedidav::Platform {

MemoKey::MemoKey() : context_(Ossl::Check(EVP_MD_CTX_new(), E_OUTOFMEMORY)) {
  Ossl::Check(EVP_DigestInit(context_.get(), EVP_sha256()));
}

MemoKey& MemoKey::Add(std::string_view text) {
  ChargeWork(Work::kByteHashed, text.size());
  Ossl::Check(EVP_DigestUpdate(context_.get(), text.data(), text.size()));
  return *this;
}

MemoKey& MemoKey::Add(std::span<X509* const> certificates) {
  return AddEach<X509, i2d_X509>(certificates);
}

MemoKey& MemoKey::Add(std::span<X509_CRL* const> crls) {
  return AddEach<X509_CRL, i2d_X509_CRL>(crls);
}

template <class T, int (*Encode)(const T*, unsigned char**)>
MemoKey& MemoKey::AddEach(std::span<T* const> objects) {
  for (T* const object : objects) {
    const Bytes encoded = Ossl::Serialize(Encode, object);
    Add(std::to_string(encoded.size()) + ':');
    Add({reinterpret_cast<const char*>(encoded.data()), encoded.size()});
  }
  return Add(";");
}

std::string MemoKey::Finish() {
  std::string key(EVP_MAX_MD_SIZE, '\0');
  unsigned int size = 0;
  Ossl::Check(EVP_DigestFinal(context_.get(), reinterpret_cast<unsigned char*>(key.data()), &size));
  key.resize(size);
  return key;
}

}  // namespace Dedidav::Platform
