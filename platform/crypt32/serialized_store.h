// Windows' file format for a store with its properties. What is read may come from a page: anything
// malformed throws ERROR_INVALID_DATA or a CRYPT_E_ASN1 code.
#pragma once

#include <span>
#include <vector>

#include "crypt32/item.h"

namespace Dedidav::Platform {

Bytes SerializeStore(std::span<const Item> items);
std::vector<Item> ParseSerializedStore(ByteView serialized);

// The value of the property CERT_KEY_PROV_INFO_PROP_ID.
Bytes SerializeKeyLink(const CRYPT_KEY_PROV_INFO& link);
void ParseKeyLink(ByteView serialized, RecordWriter& out);
Record<CRYPT_KEY_PROV_INFO> ParseKeyLink(ByteView serialized);

}  // namespace Dedidav::Platform
