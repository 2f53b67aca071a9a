// OpenSSL's view of a certificate or CRL context.
#pragma once

#include "ossl/ossl.h"

namespace Dedidav::Platform {

// The object is parsed on first use and shared with every copy of the context that a store made,
// so it must not be changed. It lives as long as the context, unless the caller takes a reference.
// What OpenSSL cannot parse throws CRYPT_E_ASN1_CORRUPT.
X509* ParsedCertificate(PCCERT_CONTEXT certificate);
X509_CRL* ParsedCrl(PCCRL_CONTEXT crl);

}  // namespace Dedidav::Platform
