// What a key container holds, and its form on the disk.
#pragma once

#include <map>
#include <string>

#include "base/bytes.h"

namespace Dedidav::Platform {

struct StoredKey {
  bool exportable = false;
  Bytes publicKeyInfo;
  Bytes certificate;       // empty for none
  SecretBytes privateKey;  // PKCS #8, encrypted when the container has a PIN
};

struct StoredExtension {
  bool critical = false;
  Bytes value;
};

struct Container {
  std::string name;
  bool hasPin = false;                                // never without a key
  std::map<DWORD, StoredKey> keys;                    // by key specification
  std::map<std::string, StoredExtension> extensions;  // by OID

  // Throws NTE_NO_KEY.
  StoredKey& KeyOf(DWORD keySpec);
};

SecretBytes EncodeContainer(const Container& container);

// Throws NTE_KEYSET_ENTRY_BAD.
Container DecodeContainer(ByteView encoded);

}  // namespace Dedidav::Platform
