// OpenSSL's certificate machinery, as chain building uses it.
#pragma once

#include "ossl/ossl.h"

#include <openssl/x509v3.h>

#include <span>

#include "base/file_time.h"

namespace Dedidav::Platform {

// A certification path as OpenSSL sees it: a certificate followed by its issuers, the trust anchor
// last.
using X509Path = std::span<X509* const>;

inline void FreeCertificateStack(STACK_OF(X509) * stack) { sk_X509_pop_free(stack, X509_free); }

using CertificateStack = Ossl::Owned<STACK_OF(X509), FreeCertificateStack>;
using PointList = Ossl::Owned<CRL_DIST_POINTS, CRL_DIST_POINTS_free>;
using VerifyStore = Ossl::Owned<X509_STORE, X509_STORE_free>;
using VerifyContext = Ossl::Owned<X509_STORE_CTX, X509_STORE_CTX_free>;

CertificateStack StackOf(std::span<X509* const> certificates);

// `store` and `untrusted` may be null, and must outlive the context.
VerifyContext NewVerifyContext(X509_STORE* store, X509* certificate, STACK_OF(X509) * untrusted);

TimePoint TimeOf(const ASN1_TIME* time);

// RFC 5280, 4.1.2.5: from notBefore through notAfter, both included, and the dates name whole
// seconds: the last second is valid to its end. OpenSSL's own check counts it as expired, so it is
// told to look at no date, and this decides. A date that cannot be read is valid at no time.
bool IsWithinValidity(X509* certificate, TimePoint time);

bool IsSelfSigned(X509* certificate);

// Whether X509_check_issued's answer lets the issuer stand above the certificate in a path, to be
// judged by its signature later: names and key identifiers fit. A CA key without keyCertSign is
// reported when the path is judged, not hidden here.
bool IssuerFits(int checkIssuedResult);

// MD2, MD4 and MD5: anybody can make two texts with one digest, and so with one signature.
bool IsForgeable(int signatureNid);

}  // namespace Dedidav::Platform
