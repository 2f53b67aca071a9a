// OpenSSL's key pairs: making them, and their stored forms.
#pragma once

#include <memory>

#include "ossl/ossl.h"
#include "provider/software/algorithms.h"

namespace Dedidav::Platform {

using SharedKey = std::shared_ptr<EVP_PKEY>;

// A `bits` of 0 asks for the usual length; one that the algorithm lacks gives NTE_BAD_FLAGS.
Ossl::Key GenerateKeyPair(const KeyAlgorithm& algorithm, DWORD keySpec, DWORD bits);

// A GOST key pair on the curve of that dotted OID.
Ossl::Key GenerateGostKeyPair(const KeyAlgorithm& algorithm, const char* curve);

// PKCS #8. With a PIN the result is an EncryptedPrivateKeyInfo, without one a PrivateKeyInfo.
SecretBytes WritePrivateKey(const EVP_PKEY* key, ByteView pin);

// Null for a wrong PIN.
SharedKey DecryptPrivateKey(ByteView encryptedKeyInfo, ByteView pin);

// Parsing a key costs about as much as using it, so these two remember their last results.
SharedKey ParsePrivateKey(ByteView privateKeyInfo);
SharedKey ParsePublicKey(ByteView publicKeyInfo);

// For when a key has been deleted or put under a PIN, and must not linger in memory.
void ForgetParsedPrivateKeys();

}  // namespace Dedidav::Platform
