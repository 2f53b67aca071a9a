// Issues many certificates quickly, for the benchmarks of large stores: one process in place of
// one `openssl x509 -req` for each. They all certify the same key, each with a name of its own.
// usage: mint_certificates ROOT.pem ROOT-KEY.pem KEY.pem COUNT
// Prints the certificates as PEM.
#include <openssl/x509v3.h>

#include <string>

#include "libcrypto.h"

using namespace Bench;

namespace {

constexpr long kValidity = 30L * 24 * 60 * 60;

Certificate Issue(X509* root, EVP_PKEY* rootKey, EVP_PKEY* key, int number) {
  Certificate certificate(Check(X509_new(), "X509_new"));
  X509* const made = certificate.get();
  Check(X509_set_version(made, X509_VERSION_3), "X509_set_version");
  Check(ASN1_INTEGER_set(X509_get_serialNumber(made), number), "ASN1_INTEGER_set");
  Check(X509_set_issuer_name(made, X509_get_subject_name(root)), "X509_set_issuer_name");
  X509_NAME* const subject = X509_get_subject_name(made);
  const std::string name = "Holder " + std::to_string(number);
  Check(X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0),
        "X509_NAME_add_entry_by_txt");
  Check(X509_gmtime_adj(X509_getm_notBefore(made), -kValidity), "X509_gmtime_adj");
  Check(X509_gmtime_adj(X509_getm_notAfter(made), kValidity), "X509_gmtime_adj");
  Check(X509_set_pubkey(made, key), "X509_set_pubkey");
  Check(X509_sign(made, rootKey, EVP_get_digestbyname("md_gost12_256")), "X509_sign");
  return certificate;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s ROOT.pem ROOT-KEY.pem KEY.pem COUNT\n", argv[0]);
    return 2;
  }
  LoadGostEngine();
  const Certificate root = ReadCertificate(argv[1]);
  const Key rootKey = ReadKey(argv[2]);
  const Key key = ReadKey(argv[3]);
  const int count = std::atoi(argv[4]);
  const Bio out(Check(BIO_new_fp(stdout, BIO_NOCLOSE), "BIO_new_fp"));
  for (int number = 1; number <= count; ++number) {
    Check(PEM_write_bio_X509(out.get(), Issue(root.get(), rootKey.get(), key.get(), number).get()),
          "PEM_write_bio_X509");
  }
}
