// A signed CMS message (RFC 5652, 5.1). This is the one place that reads and writes the format.
#pragma once

#include "cms/signer_info.h"

namespace Dedidav::Cms {

constexpr char kDataOid[] = "1.2.840.113549.1.7.1";
constexpr char kSignedDataOid[] = "1.2.840.113549.1.7.2";

// eContent as views, never copied, since content can be large: the caller's pieces when signing,
// the segments of a constructed OCTET STRING when parsed.
using Content = std::vector<ByteView>;

Bytes Join(const Content& content);

struct SignedData {
  DWORD version = 1;
  std::vector<Algorithm> digestAlgorithms;
  std::string contentType = kDataOid;
  std::optional<Content> content;  // nothing in a detached message

  // The encoded CertificateChoices, RevocationInfoChoice and SignerInfo TLVs, which are written
  // again in this order and with these bytes.
  std::vector<Bytes> certificates;
  std::vector<Bytes> crls;
  std::vector<Bytes> signers;
};

// Takes a ContentInfo in BER, into which the result's content points. One of another type gives
// CRYPT_E_INVALID_MSG_TYPE.
SignedData ParseSignedData(ByteView message);

Bytes Encode(const SignedData& message);
std::size_t EncodedSize(const SignedData& message);

// Also lists the signer's digest algorithm and raises the version as far as the signer needs.
void AddSigner(SignedData& message, const SignerInfo& signer);

// CRYPT_E_INVALID_INDEX when there is no such signer.
SignerInfo SignerAt(const SignedData& message, DWORD index);

// The X.509 certificates or CRLs among CertificateChoices or RevocationInfoChoices: those that
// are a plain SEQUENCE, not one of the tagged alternatives.
std::vector<ByteView> X509Only(const std::vector<Bytes>& choices);

}  // namespace Dedidav::Cms
