// The two stores that CryptoAPI does not have: that of the inserted smart cards, and that of all
// key containers. Neither makes a provider show a window.
#pragma once

#include "certificates/store_open_params.h"
#include "support/cert_store.h"

namespace Dedidav::PKI::CAdES {

// Adds the store of each card to a collection. A failure leaves those that were added before it.
void FillSmartCardStore(const ATL2::CCertStore& collection);

// Adds the certificates in the containers of all GOST providers, each linked to its key. Those that
// the user has archived in "My" are left out, unless `params` ask for archived ones.
void FillAllContainersStore(const ATL2::CCertStore& store, const StoreOpenParams& params);

}  // namespace Dedidav::PKI::CAdES
