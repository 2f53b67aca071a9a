/*
 * Turns the two numbers by which a page names a content cipher into the OID that CryptoAPI takes,
 * by searching a fixed table.
 */
#include "encryption/algorithm.h"

#include <gost_provider.h>

#include <algorithm>
#include <iterator>

#include "base/error.h"

namespace Dedidav::PKI::CAdES {
namespace {

constexpr int kOnlyKeyLength = 5;

struct ContentCipher {
  int name;
  const char* oid;
};

constexpr ContentCipher kContentCiphers[] = {
    {25, szOID_GOST_28147},
    {35, szOID_GOST_2015_64_CTR_ACPKM},
    {36, szOID_GOST_2015_64_CTR_ACPKM_OMAC},
    {45, szOID_GOST_2015_128_CTR_ACPKM},
    {46, szOID_GOST_2015_128_CTR_ACPKM_OMAC},
};

}  // namespace

const char* EncryptionAlgorithmToOid(const CPPCadesNVAlgorithmObject& algorithm) {
  const auto* const cipher =
      std::ranges::find(kContentCiphers, algorithm.name, &ContentCipher::name);
  // Must pass before cipher is dereferenced. The defaults 25 and 5 give szOID_GOST_28147; 25 with
  // another key length is refused.
  Require(cipher != std::end(kContentCiphers) && algorithm.keyLength == kOnlyKeyLength,
          E_INVALIDARG);
  return cipher->oid;
}

}  // namespace Dedidav::PKI::CAdES
