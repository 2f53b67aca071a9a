// Enveloped CMS messages (RFC 5652, 6), made by OpenSSL: whole in DER, or streamed with
// indefinite lengths as the content comes.
#pragma once

#include "ossl/ossl.h"

#include <openssl/cms.h>

#include "crypt32/message.h"

namespace Dedidav::Platform {

class EnvelopedEncoder : public MessageBody {
 public:
  // Without a stream the message is made at the final update, in DER; a streamed one is BER with
  // indefinite lengths and goes out as it is made.
  EnvelopedEncoder(const CMSG_ENVELOPED_ENCODE_INFO& info, MessageOutput& output);
  ~EnvelopedEncoder() override;

  void Update(ByteView data, bool final) override;
  void GetParam(DWORD parameter, DWORD index, void* data, DWORD* size) const override;
  void Control(DWORD /*control*/, const void* /*argument*/) override {
    Throw(CRYPT_E_CONTROL_TYPE);
  }

 private:
  void NameSboxes(BIO* chain);
  void Drain(bool final);

  MessageOutput& output_;
  const EVP_CIPHER* cipher_;
  Ossl::Owned<CMS_ContentInfo, CMS_ContentInfo_free> cms_;
  Ossl::Bio sink_;
  BIO* stream_ = nullptr;  // writes through to sink_
  Bytes content_;          // when it does not stream
  bool finished_ = false;

  // The content's AlgorithmIdentifier as OpenSSL wrote it, and as it is; none while they agree.
  Bytes writtenAlgorithm_;
  Bytes trueAlgorithm_;
};

}  // namespace Dedidav::Platform
