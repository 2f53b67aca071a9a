#include "crypt32/enveloped_encoder.h"

#include <openssl/bio.h>

#include <gost_provider.h>

#include <algorithm>

#include "base/der.h"
#include "crypt32/codec/codecs.h"
#include "crypt32/enveloped_header.h"

namespace Dedidav::Platform {
namespace {

// A recipient as an X.509 certificate of only what OpenSSL reads: issuer, serial number and key.
Ossl::Certificate CertificateOf(const CERT_INFO& info) {
  Ossl::Start();
  Ossl::Certificate certificate(Ossl::Check(X509_new()));
  using Name = Ossl::Owned<X509_NAME, X509_NAME_free>;
  const auto issuer = Ossl::Parse<Name>(d2i_X509_NAME, AsBytes(info.Issuer), E_INVALIDARG);
  Ossl::Check(X509_set_issuer_name(certificate.get(), issuer.get()));
  using Integer = Ossl::Owned<ASN1_INTEGER, ASN1_INTEGER_free>;
  const Bytes serial = Der::Encode(Der::kInteger, Reversed(AsBytes(info.SerialNumber)));
  const auto number = Ossl::Parse<Integer>(d2i_ASN1_INTEGER, serial, E_INVALIDARG);
  Ossl::Check(X509_set_serialNumber(certificate.get(), number.get()));
  const auto key = Ossl::Parse<Ossl::Key>(
      d2i_PUBKEY, EncodePublicKeyInfo(info.SubjectPublicKeyInfo), NTE_BAD_PUBLIC_KEY);
  Ossl::Check(X509_set_pubkey(certificate.get(), key.get()));
  return certificate;
}

const EVP_CIPHER* CipherOf(const CRYPT_ALGORITHM_IDENTIFIER& algorithm) {
  Require(algorithm.pszObjId != nullptr, E_INVALIDARG);
  const int nid = Ossl::NidOf(algorithm.pszObjId);
  return Ossl::Check(EVP_get_cipherbynid(nid), CRYPT_E_UNKNOWN_ALGO);
}

Bytes MemoryContents(BIO* memory) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(memory, &data);
  Bytes bytes(reinterpret_cast<BYTE*>(data), reinterpret_cast<BYTE*>(data) + size);
  Ossl::Check(BIO_reset(memory));
  return bytes;
}

// RFC 4490, 5.1: the parameters of GOST 28147-89 are Gost28147-89-Parameters ::= SEQUENCE {
//   iv OCTET STRING (8), encryptionParamSet OBJECT IDENTIFIER }, naming its S-boxes.
Bytes ContentAlgorithmOf(EVP_CIPHER_CTX* cipher) {
  using Type = Ossl::Owned<ASN1_TYPE, ASN1_TYPE_free>;
  const Type parameters(Ossl::Check(ASN1_TYPE_new()));
  Ossl::Check(EVP_CIPHER_param_to_asn1(cipher, parameters.get()));
  return Der::Sequence(
      {Der::Oid(szOID_GOST_28147), Ossl::Serialize(i2d_ASN1_TYPE, parameters.get())});
}

// `element` (DER) with `inner`, one of the elements within it, changed to `replacement`, and the
// lengths around it to fit.
Bytes Replaced(ByteView element, ByteView inner, ByteView replacement) {
  if (element.data() == inner.data() && element.size() == inner.size()) {
    return ToBytes(replacement);
  }
  const Der::Element outer = Der::Reader(element).Read();
  Bytes content;
  for (Der::Reader children(outer.content); !children.AtEnd();) {
    const ByteView child = children.Read().encoded;
    const bool holds = inner.data() >= child.data() && inner.data() < child.data() + child.size();
    Append(content, holds ? Replaced(child, inner, replacement) : child);
  }
  return Der::Encode(outer.tag, content);
}

// The place of the contentEncryptionAlgorithm in an enveloped message that OpenSSL made, in DER
// or with indefinite lengths, of which at least all up to the content is in `message`; NTE_FAIL
// where it is not `written`.
ByteView ContentAlgorithmIn(ByteView message, ByteView written) {
  EnvelopedHeader header;
  Require(header.Read(message), NTE_FAIL);
  const ByteView algorithm = header.Taken(message, HeaderField::kContentEncryptionAlgorithm);
  Require(std::ranges::equal(algorithm, written), NTE_FAIL);
  return algorithm;
}

}  // namespace

EnvelopedEncoder::EnvelopedEncoder(const CMSG_ENVELOPED_ENCODE_INFO& info, MessageOutput& output)
    : output_(output), cipher_(CipherOf(info.ContentEncryptionAlgorithm)) {
  Require(info.cRecipients != 0 && info.rgpRecipients != nullptr, E_INVALIDARG);
  const DWORD streaming = output_.streams() ? CMS_STREAM : 0;
  cms_.reset(
      Ossl::Check(CMS_encrypt(nullptr, nullptr, cipher_, CMS_BINARY | CMS_PARTIAL | streaming),
                  CRYPT_E_UNKNOWN_ALGO));
  // The GOST engine makes a recipient's parameters only where the key's context is made at once.
  for (DWORD i = 0; i < info.cRecipients; ++i) {
    Require(info.rgpRecipients[i] != nullptr, E_INVALIDARG);
    const Ossl::Certificate recipient = CertificateOf(*info.rgpRecipients[i]);
    Ossl::Check(CMS_add1_recipient_cert(cms_.get(), recipient.get(), CMS_KEY_PARAM) != nullptr,
                CRYPT_E_UNKNOWN_ALGO);
  }
  if (output_.streams()) sink_.reset(Ossl::Check(BIO_new(BIO_s_mem())));
}

// The BIOs before the sink belong to the stream.
EnvelopedEncoder::~EnvelopedEncoder() {
  while (stream_ != nullptr && stream_ != sink_.get()) {
    BIO* const next = BIO_pop(stream_);
    BIO_free(stream_);
    stream_ = next;
  }
}

// A stream starts at its first byte, since OpenSSL can make no streamed message without one: an
// empty one is made whole, in DER.
void EnvelopedEncoder::Update(ByteView data, bool final) {
  Require(!finished_, CRYPT_E_MSG_ERROR);
  if (!output_.streams() || (final && stream_ == nullptr && data.empty())) {
    Append(content_, data);
    if (!final) return;
    const Ossl::Bio chain(Ossl::Check(CMS_dataInit(cms_.get(), nullptr)));
    NameSboxes(chain.get());
    if (!content_.empty()) {
      Ossl::Check(
          BIO_write(chain.get(), content_.data(), int(Size(content_))) == int(Size(content_)),
          NTE_FAIL);
    }
    Ossl::Check(BIO_flush(chain.get()));
    Ossl::Check(CMS_dataFinal(cms_.get(), chain.get()));
    finished_ = true;
    Bytes message = Ossl::Serialize(i2d_CMS_ContentInfo, cms_.get());
    if (!writtenAlgorithm_.empty()) {
      message = Replaced(message, ContentAlgorithmIn(message, writtenAlgorithm_), trueAlgorithm_);
    }
    return output_.Write(message, true);
  }
  if (!data.empty()) {
    if (stream_ == nullptr) {
      stream_ = Ossl::Check(BIO_new_CMS(sink_.get(), cms_.get()));
      NameSboxes(stream_);
    }
    Ossl::Check(BIO_write(stream_, data.data(), int(Size(data))) == int(data.size()), NTE_FAIL);
  }
  if (final) {
    Ossl::Check(BIO_flush(stream_));
    finished_ = true;
  }
  Drain(final);
}

// The GOST engine takes the S-boxes of a new GOST 28147-89 cipher from its settings, which the
// process's OpenSSL configuration or environment may set, and OpenSSL has written them into the
// message before the cipher can be reached. The content is encrypted with set Z whatever they say,
// and the algorithm that OpenSSL wrote is put right on its way out.
void EnvelopedEncoder::NameSboxes(BIO* chain) {
  if (EVP_CIPHER_get_nid(cipher_) != NID_id_Gost28147_89) return;
  EVP_CIPHER_CTX* cipher = nullptr;
  Ossl::Check(BIO_get_cipher_ctx(Ossl::Check(BIO_find_type(chain, BIO_TYPE_CIPHER)), &cipher));
  Bytes written = ContentAlgorithmOf(cipher);
  Ossl::Check(EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_SET_SBOX, 0,
                                  const_cast<char*>(szOID_GOST_28147_SBOX_Z)) > 0);
  Bytes named = ContentAlgorithmOf(cipher);
  if (written == named) return;
  writtenAlgorithm_ = std::move(written);
  trueAlgorithm_ = std::move(named);
}

// A stream's first output holds everything up to its content, in which the lengths around the
// algorithm are indefinite.
void EnvelopedEncoder::Drain(bool final) {
  Bytes made = MemoryContents(sink_.get());
  if (!writtenAlgorithm_.empty() && !made.empty()) {
    const ByteView written = ContentAlgorithmIn(made, writtenAlgorithm_);
    const auto at = std::size_t(written.data() - made.data());
    Bytes mended(made.begin(), made.begin() + long(at));
    Append(mended, trueAlgorithm_);
    Append(mended, ByteView(made).subspan(at + written.size()));
    made = std::move(mended);
    writtenAlgorithm_.clear();
  }
  output_.Write(made, final);
}

void EnvelopedEncoder::GetParam(DWORD parameter, DWORD /*index*/, void* data, DWORD* size) const {
  Require(parameter == CMSG_CONTENT_PARAM, CRYPT_E_INVALID_MSG_TYPE);
  Require(finished_ && !output_.streams(), CRYPT_E_STREAM_MSG_NOT_READY);
  Answer(output_.kept(), data, size);
}

}  // namespace Dedidav::Platform
