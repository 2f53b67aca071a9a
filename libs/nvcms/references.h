// The complete references (RFC 5126, 6.2): digests of the validation data, which the CAdES-C stamp
// covers in place of the data itself.
#pragma once

#include "nvcms/validation_data.h"

namespace Dedidav::Cades {

// Refers to all of DataOf(chain) but the signer's own certificate.
void WriteReferences(PCCERT_CHAIN_CONTEXT chain, Cms::SignerInfo& signer);

// The items of `available` that the signer refers to. A reference to anything else gives
// CRYPT_E_ATTRIBUTES_MISSING.
ValidationData ReferencedData(const Cms::SignerInfo& signer, const ValidationData& available);

}  // namespace Dedidav::Cades
