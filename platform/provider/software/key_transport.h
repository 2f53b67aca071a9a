// Key transport with rsaEncryption: RSAES-PKCS1-v1_5 (RFC 8017, 7.2) as CMS carries a content key
// with it (RFC 3370, 4.2.1), opened with implicit rejection (RFC 3218, 2.3).
#pragma once

#include "provider/software/key_material.h"

namespace Dedidav::Platform {

// The content key of `size` bytes, the key length of the content's cipher, that `encryptedKey`
// carries to the holder of `key`, an RSA key pair. Whatever the block holds, a key of `size` bytes
// comes out. Where the block is not EM = 0x00 || 0x02 || PS || 0x00 || K, with PS of eight nonzero
// bytes or more and K of `size` bytes, the key is one derived from the block and a secret of the
// private key: the same block gives the same key each time, and only the key's holder can tell
// it from any other. A bad block then fails the content as a wrong key does, by the same path and
// in the same time, and says nothing of its padding: the work here is the same for every block.
// NTE_BAD_DATA for a key of another kind, which opens no such block.
SecretBytes DecryptTransportedKey(EVP_PKEY* key, ByteView encryptedKey, std::size_t size);

}  // namespace Dedidav::Platform
