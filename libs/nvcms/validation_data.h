// The certificates and revocation evidence by which a chain is judged, and the two attributes that
// hold them (RFC 5126, 6.3.3 and 6.3.4).
#pragma once

#include "base/trust.h"
#include "cms/signed_data.h"

namespace Dedidav::Cades {

// The DER of each Certificate, CertificateList and BasicOCSPResponse.
struct ValidationData {
  std::vector<Bytes> certificates;
  std::vector<Bytes> crls;
  std::vector<Bytes> ocspResponses;  // BasicOCSPResponse
};

void AddIfAbsent(std::vector<Bytes>& items, ByteView item);

// What the verdict on the revocation of one certificate rests on.
ValidationData EvidenceOf(const CERT_CHAIN_ELEMENT& element);

// The certificates of a chain in its order, then those that only its evidence needs, and all of
// that evidence.
ValidationData DataOf(PCCERT_CHAIN_CONTEXT chain);

ValidationData ReadValues(const Cms::SignerInfo& signer);
void WriteValues(const ValidationData& data, Cms::SignerInfo& signer);

// A signer's values together with the certificates and CRLs of its message.
ValidationData DataAround(const Cms::SignerInfo& signer, const Cms::SignedData& message);

StoreHandle StoreOf(const ValidationData& data);

}  // namespace Dedidav::Cades
