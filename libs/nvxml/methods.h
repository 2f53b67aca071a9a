// The digest and signature methods, by the identifiers that documents name them with.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

#include <wincrypt.h>

namespace Dedidav::Xml {

struct SignatureMethod {
  const char* uri;
  const char* keyOid;     // the algorithm of the certificate's key
  const char* digestOid;  // what the canonical SignedInfo is digested with
};

// These throw NTE_BAD_ALGID for an identifier that they do not know.
std::string DigestOidOf(std::string_view uri);
const SignatureMethod& SignatureMethodOf(std::string_view uri);

// The identifier of a digest by its object identifier.
const char* DigestUriOf(const std::string& oid);

// The methods that suit the key of the certificate: for RSA, SHA-256.
struct DefaultMethods {
  const char* signature;
  const char* digest;
};
DefaultMethods DefaultMethodsFor(PCCERT_CONTEXT certificate);

// NTE_BAD_ALGID unless the method signs with a key of the certificate's kind.
void RequireSuits(const SignatureMethod& method, PCCERT_CONTEXT certificate);

}  // namespace Dedidav::Xml
