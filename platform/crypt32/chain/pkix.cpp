/*
 * Turns OpenSSL's certificate stacks, verify contexts, dates and issuer checks into owned objects
 * and plain answers for path building.
 */
#include "crypt32/chain/pkix.h"

#include <ctime>

namespace Dedidav::Platform {

CertificateStack StackOf(std::span<X509* const> certificates) {
  CertificateStack stack(Ossl::Check(sk_X509_new_null(), E_OUTOFMEMORY));
  for (X509* const certificate : certificates) {
    // The stack needs its own reference to each certificate, since FreeCertificateStack releases
    // the elements too.
    Ossl::Check(X509_add_cert(stack.get(), certificate, X509_ADD_FLAG_UP_REF), E_OUTOFMEMORY);
  }
  return stack;
}

VerifyContext NewVerifyContext(X509_STORE* store, X509* certificate, STACK_OF(X509) * untrusted) {
  VerifyContext context(Ossl::Check(X509_STORE_CTX_new(), E_OUTOFMEMORY));
  Ossl::Check(X509_STORE_CTX_init(context.get(), store, certificate, untrusted));
  return context;
}

TimePoint TimeOf(const ASN1_TIME* time) {
  std::tm fields{};
  // OpenSSL would take a missing time for the present.
  Ossl::Check(ASN1_TIME_to_tm(Ossl::Check(time, CRYPT_E_ASN1_CORRUPT), &fields),
              CRYPT_E_ASN1_CORRUPT);
  // timegm reads the fields as UTC; mktime would shift them by the local time zone.
  return TimePoint(std::chrono::seconds(timegm(&fields)));
}

bool IsWithinValidity(X509* certificate, TimePoint time) {
  // With notAfter at 12:00:00, a time of 12:00:00.7 is floored to 12:00:00 and still counts as
  // within.
  const TimePoint second = std::chrono::floor<std::chrono::seconds>(time);
  bool within = false;
  Attempt([&] {
    within = TimeOf(X509_get0_notBefore(certificate)) <= second &&
             second <= TimeOf(X509_get0_notAfter(certificate));
  });
  return within;
}

// The flag rests on names and key identifiers; no signature is verified here.
bool IsSelfSigned(X509* certificate) { return X509_get_extension_flags(certificate) & EXFLAG_SS; }

bool IssuerFits(int checkIssuedResult) {
  return checkIssuedResult == X509_V_OK || checkIssuedResult == X509_V_ERR_KEYUSAGE_NO_CERTSIGN;
}

bool IsForgeable(int signatureNid) {
  // Stays NID_undef, and so gives false, for an unknown algorithm or one without a separate
  // digest, such as Ed25519.
  int digest = NID_undef;
  OBJ_find_sigid_algs(signatureNid, &digest, nullptr);
  return digest == NID_md2 || digest == NID_md4 || digest == NID_md5;
}

}  // namespace Dedidav::Platform
