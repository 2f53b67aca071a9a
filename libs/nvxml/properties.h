// The qualifying properties of a signature with a time stamp (XAdES-T): the signed properties name
// the signer's certificate, and an unsigned property holds a stamp over the SignatureValue.
#pragma once

#include "base/crypt_handles.h"
#include "base/text.h"
#include "nvxml/document.h"

namespace Dedidav::Xml {

constexpr char kSignedPropertiesType[] = "http://uri.etsi.org/01903#SignedProperties";

// Adds the Object with the properties, whose SignedProperties the caller must reference. Gives the
// URI of that reference. The signature gets an Id if it has none.
std::string AddSignedProperties(xmlNodePtr signature, PCCERT_CONTEXT certificate,
                                const std::string& digestOid);

// Once the SignatureValue is there.
void AddSignatureStamp(xmlDocPtr document, xmlNodePtr signature, const std::string& digestOid,
                       WStringView addresses);

// What the properties of a signature vouch for. Each time is there once the check that vouches for
// it has passed, whatever fails later.
struct SignatureTimes {
  std::optional<FILETIME> signingTime;  // the signed SigningTime
  std::optional<FILETIME> stampTime;    // the earliest genTime of its stamps
};

// Checks the properties of a signature that has them: that the signed ones are signed and name
// this certificate (else TRUST_E_NO_SIGNER_CERT), that every stamp covers the SignatureValue and
// comes from a trusted authority, and that the signing time comes no later than the stamp, or
// without one the verifier's clock, allows (else TRUST_E_TIME_STAMP). `store` has further
// certificates. A signature without properties passes.
void CheckProperties(xmlDocPtr document, xmlNodePtr signature, PCCERT_CONTEXT certificate,
                     HCERTSTORE store, SignatureTimes& times);

// A new identifier, which no element of a document has by chance.
std::string NewId(std::string_view kind);

}  // namespace Dedidav::Xml
