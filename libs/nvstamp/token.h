#pragma once

#include "cms/signed_data.h"
#include "nvstamp/nvstamp.h"

namespace Dedidav::PKI::TSP::Client {

// A TimeStampToken taken apart (RFC 3161, 2.4.2). Its encoding must outlive it.
class Token {
 public:
  explicit Token(ByteView encoded);

  const StampInfo& info() const { return info_; }
  const Bytes& nonce() const { return nonce_; }  // an encoded INTEGER; empty when there is none

  // The certificates and CRLs that the token carries.
  StoreHandle Carried() const;

  // Empty when the signer's certificate is not in `store`.
  CertHandle FindAuthority(HCERTSTORE store) const;

  // The certificate in `store` whose key signed the token; throws when there is none.
  CertHandle VerifySignature(HCERTSTORE store) const;

 private:
  void ReadInfo();

  Cms::SignedData message_;
  Cms::SignerInfo signer_;
  Bytes content_;
  StampInfo info_{};
  Bytes nonce_;
};

}  // namespace Dedidav::PKI::TSP::Client
