// Stores made of what a signature carries, for finding its certificate and building its chain.
#pragma once

#include <initializer_list>
#include <vector>

#include "base/bytes.h"
#include "base/crypt_handles.h"

namespace Dedidav::Signing {

StoreHandle NewMemoryStore();

// A collection of stores; null ones are left out.
StoreHandle JoinStores(std::initializer_list<HCERTSTORE> stores);

// A SignedData's certificates and crls, and a SignerInfo's unsignedAttrs, are not signed: anybody
// can add to them, so an item that cannot be parsed is passed over.
void AddCertificates(HCERTSTORE store, const std::vector<ByteView>& certificates);
void AddCrls(HCERTSTORE store, const std::vector<ByteView>& crls);
void AddOcspResponses(HCERTSTORE store, const std::vector<ByteView>& basicResponses);

// The user's "My" and "AddressBook", where a certificate may be that a signature leaves out.
StoreHandle OpenPersonalStores();

}  // namespace Dedidav::Signing
