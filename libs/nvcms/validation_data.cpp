/*
 * Collects certificates, CRLs and OCSP responses as DER copies in ValidationData and moves them
 * between chains, attributes and stores. DataOf and WriteValues carry the evidence of a built
 * chain into a signer's unsigned attributes. ReadValues and DataAround bring it back, and StoreOf
 * makes it a store for building a chain again.
 */
#include "nvcms/validation_data.h"

#include "nvcms/form.h"
#include "signing/certificate_key.h"
#include "signing/evidence.h"

namespace Dedidav::Cades {
namespace {

constexpr Der::Tag kCrlValuesTag = Der::Context(0);
constexpr Der::Tag kOcspValuesTag = Der::Context(1);

void AddEvidence(const CERT_CHAIN_ELEMENT& element, ValidationData& data) {
  // An element whose revocation was not examined adds nothing.
  if (element.pRevocationInfo == nullptr) return;
  const HCERTSTORE store = element.pRevocationInfo->pCrlInfo->pBaseCrlContext->hCertStore;
  // The enumeration frees the context that it is given, so release() must give up ownership before
  // the call; reset() then takes the next one. A null result ends the loop with nothing left to
  // free.
  for (CertHandle next; next.reset(CertEnumCertificatesInStore(store, next.release())), next;) {
    AddIfAbsent(data.certificates, Signing::EncodingOf(next.get()));
  }
  for (CrlHandle next; next.reset(CertEnumCRLsInStore(store, next.release())), next;) {
    // An OCSP response can sit in the store wrapped as a CRL context. It has to be unwrapped here,
    // or it would be written among the CRLs.
    if (const std::optional<ByteView> response = WrappedOcspResponse(next.get())) {
      AddIfAbsent(data.ocspResponses, *response);
    } else {
      AddIfAbsent(data.crls, {next->pbCrlEncoded, next->cbCrlEncoded});
    }
  }
}

void AppendAll(std::vector<Bytes>& items, Der::Reader list) {
  while (!list.AtEnd()) items.push_back(ToBytes(list.Read(Der::kSequence).encoded));
}

Bytes TaggedList(Der::Tag tag, const std::vector<Bytes>& items) {
  // An empty list gives no bytes at all, so that the OPTIONAL field is left out instead of being
  // written as an empty SEQUENCE.
  return items.empty() ? Bytes() : Der::Encode(tag, Der::EncodeList(Der::kSequence, items));
}

std::vector<ByteView> Views(const std::vector<Bytes>& items) {
  // The views point into `items`, which must outlive them unchanged.
  return {items.begin(), items.end()};
}

}  // namespace

void AddIfAbsent(std::vector<Bytes>& items, ByteView item) {
  if (std::ranges::none_of(items, [&](const Bytes& held) { return Equal(held, item); })) {
    items.push_back(ToBytes(item));
  }
}

ValidationData EvidenceOf(const CERT_CHAIN_ELEMENT& element) {
  ValidationData data;
  AddEvidence(element, data);
  return data;
}

ValidationData DataOf(PCCERT_CHAIN_CONTEXT chain) {
  ValidationData data;
  for (const CERT_CHAIN_ELEMENT* element : ElementsOf(chain)) {
    data.certificates.push_back(ToBytes(Signing::EncodingOf(element->pCertContext)));
  }
  // A second pass, so that the chain's own certificates come first and in order. In one pass, the
  // certificate of an OCSP responder for the first element could land ahead of that element's
  // issuer. AddIfAbsent then drops whatever the chain already supplied.
  for (const CERT_CHAIN_ELEMENT* element : ElementsOf(chain)) AddEvidence(*element, data);
  return data;
}

// CertificateValues ::= SEQUENCE OF Certificate
//
// RevocationValues ::= SEQUENCE {
//   crlVals [0] EXPLICIT SEQUENCE OF CertificateList OPTIONAL,
//   ocspVals [1] EXPLICIT SEQUENCE OF BasicOCSPResponse OPTIONAL,
//   otherRevVals [2] EXPLICIT OtherRevVals OPTIONAL }
ValidationData ReadValues(const Cms::SignerInfo& signer) {
  ValidationData data;
  for (const ByteView value : Cms::ValuesOf(signer.unsignedAttributes, kCertificateValuesOid)) {
    AppendAll(data.certificates, Der::Reader(value).Enter());
  }
  for (const ByteView value : Cms::ValuesOf(signer.unsignedAttributes, kRevocationValuesOid)) {
    Der::Reader fields = Der::Reader(value).Enter();
    // The fields are tested in their encoded order and either may be missing. The first Enter
    // strips the explicit tag, the second the SEQUENCE inside it. Whatever follows the OCSP
    // responses is not read.
    if (fields.NextIs(kCrlValuesTag)) AppendAll(data.crls, fields.Enter(kCrlValuesTag).Enter());
    if (fields.NextIs(kOcspValuesTag)) {
      AppendAll(data.ocspResponses, fields.Enter(kOcspValuesTag).Enter());
    }
  }
  return data;
}

void WriteValues(const ValidationData& data, Cms::SignerInfo& signer) {
  // Earlier values are replaced, not extended: to keep them, a caller must have them in `data`.
  Replace(signer.unsignedAttributes, kCertificateValuesOid,
          Der::EncodeList(Der::kSequence, data.certificates));
  Replace(signer.unsignedAttributes, kRevocationValuesOid,
          Der::Sequence({TaggedList(kCrlValuesTag, data.crls),
                         TaggedList(kOcspValuesTag, data.ocspResponses)}));
}

ValidationData DataAround(const Cms::SignerInfo& signer, const Cms::SignedData& message) {
  ValidationData data = ReadValues(signer);
  for (const ByteView certificate : Cms::X509Only(message.certificates)) {
    // Added without a search for duplicates, so a certificate held both in the values and in the
    // message is listed twice.
    data.certificates.push_back(ToBytes(certificate));
  }
  for (const ByteView crl : Cms::X509Only(message.crls)) data.crls.push_back(ToBytes(crl));
  return data;
}

StoreHandle StoreOf(const ValidationData& data) {
  StoreHandle store = Signing::NewMemoryStore();
  Signing::AddCertificates(store.get(), Views(data.certificates));
  Signing::AddCrls(store.get(), Views(data.crls));
  Signing::AddOcspResponses(store.get(), Views(data.ocspResponses));
  return store;
}

}  // namespace Dedidav::Cades
