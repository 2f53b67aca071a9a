// The values of certificate and CRL extensions (RFC 5280, 4.2.1).

#include "crypt32/codec/codecs.h"

namespace Dedidav::Platform {
namespace {

template <class Constraints>
void ReadPathLength(Der::Reader& fields, Constraints& constraints) {
  if (!fields.NextIs(Der::kInteger)) return;
  const std::int64_t length = fields.ReadInteger();
  Require(length >= 0, CRYPT_E_ASN1_CORRUPT);
  Require(length <= std::numeric_limits<LONG>::max(), CRYPT_E_ASN1_LARGE);
  constraints.fPathLenConstraint = TRUE;
  constraints.dwPathLenConstraint = DWORD(length);
}

// PolicyQualifierInfo ::= SEQUENCE { policyQualifierId OBJECT IDENTIFIER, qualifier ANY }
CERT_POLICY_QUALIFIER_INFO DecodeQualifier(Der::Reader& input, RecordWriter& out) {
  Der::Reader fields = input.Enter();
  return {out.Text(fields.ReadOid()), DecodeAny(fields, out)};
}

// PolicyInformation ::= SEQUENCE {
//   policyIdentifier OBJECT IDENTIFIER, policyQualifiers SEQUENCE OF PolicyQualifierInfo OPTIONAL }
CERT_POLICY_INFO DecodePolicy(Der::Reader& input, RecordWriter& out) {
  Der::Reader fields = input.Enter();
  CERT_POLICY_INFO policy{};
  policy.pszPolicyIdentifier = out.Text(fields.ReadOid());
  if (!fields.AtEnd()) {
    DecodeList(fields.Enter(), out, DecodeQualifier, policy.cPolicyQualifier,
               policy.rgPolicyQualifier);
  }
  fields.ExpectEnd();
  return policy;
}

}  // namespace

// From the drafts of X.509 version 3:
//   BasicConstraintsSyntax ::= SEQUENCE {
//     subjectType BIT STRING, pathLenConstraint INTEGER OPTIONAL,
//     subtreesConstraint SEQUENCE OF Name OPTIONAL }
CERT_BASIC_CONSTRAINTS_INFO DecodeOldBasicConstraints(Der::Reader& input, RecordWriter& out) {
  Der::Reader fields = input.Enter();
  CERT_BASIC_CONSTRAINTS_INFO constraints{};
  constraints.SubjectType = DecodeBits(fields, out);
  ReadPathLength(fields, constraints);
  if (!fields.AtEnd()) {
    DecodeList(fields.Enter(), out, DecodeAny, constraints.cSubtreesConstraint,
               constraints.rgSubtreesConstraint);
  }
  fields.ExpectEnd();
  return constraints;
}

// BasicConstraints ::= SEQUENCE { cA BOOLEAN DEFAULT FALSE, pathLenConstraint INTEGER OPTIONAL }
CERT_BASIC_CONSTRAINTS2_INFO DecodeBasicConstraints(Der::Reader& input, RecordWriter&) {
  Der::Reader fields = input.Enter();
  CERT_BASIC_CONSTRAINTS2_INFO constraints{};
  constraints.fCA = fields.NextIs(Der::kBoolean) && fields.ReadBoolean();
  ReadPathLength(fields, constraints);
  fields.ExpectEnd();
  return constraints;
}

// AuthorityKeyIdentifier ::= SEQUENCE {
//   keyIdentifier [0] OCTET STRING OPTIONAL, authorityCertIssuer [1] GeneralNames OPTIONAL,
//   authorityCertSerialNumber [2] INTEGER OPTIONAL }
CERT_AUTHORITY_KEY_ID2_INFO DecodeAuthorityKeyId(Der::Reader& input, RecordWriter& out) {
  Der::Reader fields = input.Enter();
  CERT_AUTHORITY_KEY_ID2_INFO id{};
  if (const auto keyId = fields.ReadIf(Der::ContextPrimitive(0))) {
    id.KeyId = out.Blob(keyId->content);
  }
  if (const auto issuer = fields.ReadIf(Der::Context(1))) {
    DecodeList(Der::Reader(issuer->content), out, DecodeGeneralName,
               id.AuthorityCertIssuer.cAltEntry, id.AuthorityCertIssuer.rgAltEntry);
  }
  if (const auto serialNumber = fields.ReadIf(Der::ContextPrimitive(2))) {
    id.AuthorityCertSerialNumber = IntegerOf(*serialNumber, out);
  }
  fields.ExpectEnd();
  return id;
}

// CertificatePolicies ::= SEQUENCE OF PolicyInformation
CERT_POLICIES_INFO DecodePolicies(Der::Reader& input, RecordWriter& out) {
  CERT_POLICIES_INFO policies{};
  DecodeList(input.Enter(), out, DecodePolicy, policies.cPolicyInfo, policies.rgPolicyInfo);
  return policies;
}

}  // namespace Dedidav::Platform
