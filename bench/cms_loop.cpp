// OpenSSL's side of the loop of small signatures: a detached CAdES-BES signature of the content,
// then its verification against the root, the given number of times.
// usage: cms_loop CERTIFICATE.pem KEY.pem ROOT.pem CONTENT COUNT
// Prints the seconds that the loop took.
#include <openssl/cms.h>

#include <chrono>
#include <string>
#include <vector>

#include "libcrypto.h"

using namespace Bench;

namespace {

using Message = Owned<CMS_ContentInfo, CMS_ContentInfo_free>;
using Store = Owned<X509_STORE, X509_STORE_free>;

// CMS_DETACHED leaves the content out of the signature, so Verify has to be given it again.
// CMS_BINARY signs the bytes as they are, without turning line ends into CRLF.
constexpr unsigned kSignFlags = CMS_BINARY | CMS_DETACHED | CMS_CADES;

std::vector<unsigned char> Sign(X509* certificate, EVP_PKEY* key, const std::string& content) {
  const Bio data(
      Check(BIO_new_mem_buf(content.data(), static_cast<int>(content.size())), "BIO_new_mem_buf"));
  const Message message(
      Check(CMS_sign(certificate, key, nullptr, data.get(), kSignFlags), "CMS_sign"));
  // A null `der` makes i2d allocate the buffer itself, hence the copy and the OPENSSL_free.
  unsigned char* der = nullptr;
  const int size = i2d_CMS_ContentInfo(message.get(), &der);
  Check(size, "i2d_CMS_ContentInfo");
  std::vector<unsigned char> signature(der, der + size);
  OPENSSL_free(der);
  return signature;
}

void Verify(X509_STORE* roots, const std::vector<unsigned char>& signature,
            const std::string& content) {
  // d2i moves the pointer that it gets past what it has read, so it gets a copy.
  const unsigned char* cursor = signature.data();
  const Message message(
      Check(d2i_CMS_ContentInfo(nullptr, &cursor, static_cast<long>(signature.size())),
            "d2i_CMS_ContentInfo"));
  const Bio data(
      Check(BIO_new_mem_buf(content.data(), static_cast<int>(content.size())), "BIO_new_mem_buf"));
  const Bio out(Check(BIO_new(BIO_s_null()), "BIO_new"));
  // No certificates are passed: the signer's is found in the message, where CMS_sign put it.
  Check(CMS_verify(message.get(), nullptr, roots, data.get(), out.get(), CMS_BINARY | CMS_CADES),
        "CMS_verify");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s CERTIFICATE.pem KEY.pem ROOT.pem CONTENT COUNT\n", argv[0]);
    return 2;
  }
  LoadGostEngine();
  const Certificate certificate = ReadCertificate(argv[1]);
  const Key key = ReadKey(argv[2]);
  const Store roots(Check(X509_STORE_new(), "X509_STORE_new"));
  // The store takes a reference of its own, so the temporary handle may go at the end of the
  // statement.
  Check(X509_STORE_add_cert(roots.get(), ReadCertificate(argv[3]).get()), "X509_STORE_add_cert");
  // Without a purpose set here, CMS_verify would demand a certificate fit for S/MIME signing.
  Check(X509_STORE_set_purpose(roots.get(), X509_PURPOSE_ANY), "X509_STORE_set_purpose");
  const std::string content = argv[4];
  const int count = std::atoi(argv[5]);

  // The clock starts after the engine and the files are loaded, so only signing and verifying
  // count.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i)
    Verify(roots.get(), Sign(certificate.get(), key.get(), content), content);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.6f\n", took.count());
}
