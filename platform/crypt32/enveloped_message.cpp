#include "crypt32/enveloped_message.h"

#include <openssl/bio.h>

#include <gost_provider.h>

#include <algorithm>

#include "base/der.h"
#include "base/sized_call.h"
#include "cms/signer_info.h"
#include "crypt32/codec/codecs.h"
#include "crypt32/signer_records.h"
#include "provider/key_services.h"

namespace Dedidav::Platform {
namespace {

constexpr Der::Tag kOriginatorInfo = Der::Context(0);
constexpr Der::Tag kPrimitiveContent = Der::ContextPrimitive(0);  // [0] IMPLICIT OCTET STRING
constexpr Der::Tag kConstructedContent = Der::Context(0);
constexpr Der::Tag kUnprotectedAttributes = Der::Context(1);
constexpr Der::Tag kKeyAgreeRecipient = Der::Context(1);
constexpr Der::Tag kKekRecipient = Der::Context(2);
constexpr DWORD kOtherRecipient = 4;
constexpr Der::Tag kOriginatorKey = Der::Context(1);
constexpr Der::Tag kUserKeyingMaterial = Der::Context(1);
constexpr Der::Tag kRecipientKeyId = Der::Context(0);

constexpr char kEncryptedData[] = "1.2.840.113549.1.7.6";
constexpr char kDiversifyingKeyWrap[] = "1.2.643.2.2.13.1";  // RFC 4357, 6.3
constexpr int kEncryptedDataVersion = 2;                     // with unprotected attributes

constexpr std::size_t kEnvelopedDataLevel = 2;  // ContentInfo, [0], EnvelopedData
constexpr std::size_t kLargestHeader = std::size_t{4} << 20;
constexpr std::size_t kReadSize = std::size_t{64} << 10;

// OpenSSL's GOST engine decrypts the ACPKM modes with sections of 1 KiB (64-bit block) and 4 KiB
// (128-bit block), but encrypts CMS content with these, as RFC 9337 has it.
constexpr std::size_t kMagmaSection = 8192;
constexpr std::size_t kKuznyechikSection = 262144;

constexpr std::size_t kMagmaMacSize = 8;
constexpr std::size_t kKuznyechikMacSize = 16;

}  // namespace

// It walks without recursion, and refuses deeper nesting than the DER reader takes.
std::optional<std::size_t> ElementWalk::Size(ByteView input) {
  while (!done_) {
    const std::optional<Der::Header> header = Der::ParseHeader(input.subspan(at_));
    if (!header) return std::nullopt;
    std::size_t next = at_ + header->size;
    if (!header->length) {
      Require(open_ < Der::kMaxNesting, CRYPT_E_ASN1_CORRUPT);
      ++open_;
    } else if (open_ > 0 && header->tag == Der::kEndOfContents &&
               header->size == Der::kEndOfContentsSize && *header->length == 0) {
      --open_;
    } else {
      if (input.size() - next < *header->length) return std::nullopt;
      next += *header->length;
    }
    at_ = next;
    done_ = open_ == 0;
  }
  return at_;
}

namespace {

// OpenSSL asks for the MAC of the modes that have one before it decrypts anything, but the MAC
// comes after the content. The envelope that it reads has this in its place until then.
Bytes PlaceholderMac(std::string_view cipher) {
  std::size_t size = 0;
  if (cipher == szOID_GOST_2015_64_CTR_ACPKM_OMAC) size = kMagmaMacSize;
  if (cipher == szOID_GOST_2015_128_CTR_ACPKM_OMAC) size = kKuznyechikMacSize;
  if (size == 0) return {};
  return Der::Encode(kUnprotectedAttributes,
                     Der::Sequence({Der::Oid(szOID_GOST_CMS_MAC_ATTRIBUTE),
                                    Der::Encode(Der::kSet, Der::Octets(Bytes(size)))}));
}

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

void FreeAttributes(STACK_OF(X509_ATTRIBUTE) * attributes) {
  sk_X509_ATTRIBUTE_pop_free(attributes, X509_ATTRIBUTE_free);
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
  std::size_t at = 0;
  const auto enter = [&](Der::Tag tag) {
    const std::optional<Der::Header> header = Der::ParseHeader(message.subspan(at));
    Require(header && header->tag == tag, NTE_FAIL);
    at += header->size;
  };
  const auto skip = [&](Der::Tag tag) {
    if (at >= message.size() || message[at] != tag) return ByteView();  // an optional one
    const std::optional<std::size_t> size = ElementWalk().Size(message.subspan(at));
    Require(size.has_value(), NTE_FAIL);
    at += *size;
    return message.subspan(at - *size, *size);
  };
  enter(Der::kSequence);  // ContentInfo
  skip(Der::kOid);
  enter(Der::Context(0));
  enter(Der::kSequence);  // EnvelopedData
  skip(Der::kInteger);
  skip(kOriginatorInfo);
  skip(Der::kSet);
  enter(Der::kSequence);  // EncryptedContentInfo
  skip(Der::kOid);
  const ByteView algorithm = skip(Der::kSequence);
  Require(std::ranges::equal(algorithm, written), NTE_FAIL);
  return algorithm;
}

// KeyAgreeRecipientInfo ::= [1] IMPLICIT SEQUENCE { version CMSVersion,
//   originator [0] EXPLICIT OriginatorIdentifierOrKey, ukm [1] EXPLICIT OCTET STRING OPTIONAL,
//   keyEncryptionAlgorithm AlgorithmIdentifier, recipientEncryptedKeys SEQUENCE OF
//   RecipientEncryptedKey }
// OriginatorIdentifierOrKey ::= CHOICE { issuerAndSerialNumber, subjectKeyIdentifier [0],
//   originatorKey [1] IMPLICIT OriginatorPublicKey }
// RecipientEncryptedKey ::= SEQUENCE { rid CHOICE { issuerAndSerialNumber,
//   rKeyId [0] IMPLICIT SEQUENCE { subjectKeyIdentifier, ... } }, encryptedKey OCTET STRING }
struct AgreeRecipient {
  DWORD version = 0;
  std::optional<Cms::SignerId> originatorId;
  Bytes originatorKey;  // a SubjectPublicKeyInfo, when the originator is a key
  Bytes ukm;
  Cms::Algorithm keyEncryption;
  std::vector<std::pair<Cms::SignerId, Bytes>> encryptedKeys;
};

AgreeRecipient ParseAgreeRecipient(ByteView encoded) {
  Der::Reader fields = Der::Reader(encoded).Enter(kKeyAgreeRecipient);
  AgreeRecipient recipient;
  recipient.version = DWORD(fields.ReadInteger());
  Der::Reader originator = fields.Enter(Der::Context(0));
  if (originator.NextIs(kOriginatorKey)) {
    recipient.originatorKey = Der::Encode(Der::kSequence, originator.Read(kOriginatorKey).content);
  } else {
    recipient.originatorId = Cms::ReadSignerId(originator);
  }
  if (fields.NextIs(kUserKeyingMaterial)) {
    recipient.ukm = fields.Enter(kUserKeyingMaterial).ReadOctets();
  }
  recipient.keyEncryption = Cms::ReadAlgorithm(fields);
  for (Der::Reader keys = fields.Enter(); !keys.AtEnd();) {
    Der::Reader key = keys.Enter();
    Cms::SignerId id;
    if (key.NextIs(kRecipientKeyId)) {
      id.keyId = key.Enter(kRecipientKeyId).ReadOctets();
    } else {
      id = Cms::ReadSignerId(key);
    }
    recipient.encryptedKeys.emplace_back(std::move(id), key.ReadOctets());
  }
  return recipient;
}

CMSG_KEY_AGREE_RECIPIENT_INFO* AgreeRecord(ByteView encoded, RecordWriter& out) {
  const AgreeRecipient recipient = ParseAgreeRecipient(encoded);
  auto* const info = out.New<CMSG_KEY_AGREE_RECIPIENT_INFO>();
  info->dwVersion = recipient.version;
  if (recipient.originatorId) {
    info->dwOriginatorChoice = CMSG_KEY_AGREE_ORIGINATOR_CERT;
    info->OriginatorCertId = RecordOf(*recipient.originatorId, out);
  } else {
    info->dwOriginatorChoice = CMSG_KEY_AGREE_ORIGINATOR_PUBLIC_KEY;
    Der::Reader key(recipient.originatorKey);
    info->OriginatorPublicKeyInfo = DecodePublicKeyInfo(key, out);
  }
  info->UserKeyingMaterial = out.Blob(recipient.ukm);
  info->KeyEncryptionAlgorithm = {out.Text(recipient.keyEncryption.oid),
                                  out.Blob(recipient.keyEncryption.parameters)};
  const std::size_t count = recipient.encryptedKeys.size();
  info->cRecipientEncryptedKeys = DWORD(count);
  info->rgpRecipientEncryptedKeys = out.New<CMSG_RECIPIENT_ENCRYPTED_KEY_INFO*>(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto* const key = out.New<CMSG_RECIPIENT_ENCRYPTED_KEY_INFO>();
    key->RecipientId = RecordOf(recipient.encryptedKeys[i].first, out);
    key->EncryptedKey = out.Blob(recipient.encryptedKeys[i].second);
    info->rgpRecipientEncryptedKeys[i] = key;
  }
  return info;
}

// GOST 28147-89 key wrapping of RFC 4357 after an agreement of RFC 4490 or RFC 7836: the
// keyEncryptionAlgorithm's parameters are the wrapping AlgorithmIdentifier, whose parameters name
// the S-boxes (some leave them out for set A), and the encrypted key is
// Gost28147-89-EncryptedKey ::= SEQUENCE { encryptedKey OCTET STRING (32),
//   maskKey [0] IMPLICIT OCTET STRING OPTIONAL, macKey OCTET STRING (4) }.
// The content key is what the provider unwraps from the UKM, the encrypted key and its MAC.
SecretBytes AgreedContentKey(const AgreeRecipient& recipient, std::size_t keyIndex,
                             ByteView originatorKeyInfo, HCRYPTPROV provider, DWORD keySpec) {
  Require(keyIndex < recipient.encryptedKeys.size(), CRYPT_E_INVALID_INDEX);
  Require(!recipient.keyEncryption.parameters.empty(), CRYPT_E_UNKNOWN_ALGO);
  Der::Reader parameters(recipient.keyEncryption.parameters);
  const Cms::Algorithm wrapping = Cms::ReadAlgorithm(parameters);
  Require(wrapping.oid == kDiversifyingKeyWrap, CRYPT_E_UNKNOWN_ALGO);
  Require(wrapping.parameters.empty() ||
              Der::Reader(wrapping.parameters).Enter().ReadOid() == szOID_GOST_28147_SBOX_A,
          CRYPT_E_UNKNOWN_ALGO);
  Der::Reader key = Der::Reader(recipient.encryptedKeys[keyIndex].second).Enter();
  const Bytes encrypted = key.ReadOctets();
  Require(!key.NextIs(Der::ContextPrimitive(0)), CRYPT_E_UNKNOWN_ALGO);  // no masked keys
  const Bytes mac = key.ReadOctets();
  key.ExpectEnd();
  Bytes wrapped = recipient.ukm;
  Append(wrapped, encrypted);
  Append(wrapped, mac);
  return UnwrapAgreedKey(provider, keySpec, originatorKeyInfo, CALG_GOST_WRAP_RFC4357, wrapped);
}

// KeyTransRecipientInfo ::= SEQUENCE { version CMSVersion, rid RecipientIdentifier,
//   keyEncryptionAlgorithm AlgorithmIdentifier, encryptedKey OCTET STRING }
CMSG_CMS_RECIPIENT_INFO RecipientRecord(ByteView encoded, RecordWriter& out) {
  CMSG_CMS_RECIPIENT_INFO record{};
  const Der::Tag tag = encoded.front();
  if (tag == kKeyAgreeRecipient) {
    record.dwRecipientChoice = CMSG_KEY_AGREE_RECIPIENT;
    record.pKeyAgree = AgreeRecord(encoded, out);
    return record;
  }
  if (tag != Der::kSequence) {
    record.dwRecipientChoice = tag == kKekRecipient ? CMSG_MAIL_LIST_RECIPIENT : kOtherRecipient;
    return record;
  }
  Der::Reader fields = Der::Reader(encoded).Enter();
  auto* const info = out.New<CMSG_KEY_TRANS_RECIPIENT_INFO>();
  info->dwVersion = DWORD(fields.ReadInteger());
  info->RecipientId = RecordOf(Cms::ReadSignerId(fields), out);
  const Cms::Algorithm algorithm = Cms::ReadAlgorithm(fields);
  info->KeyEncryptionAlgorithm = {out.Text(algorithm.oid), out.Blob(algorithm.parameters)};
  info->EncryptedKey = out.Blob(fields.ReadOctets());
  record.dwRecipientChoice = CMSG_KEY_TRANS_RECIPIENT;
  record.pKeyTrans = info;
  return record;
}

}  // namespace

// ----- encoding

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

// ----- decryption

ContentDecryptor::ContentDecryptor(ByteView envelope, std::size_t recipient,
                                   const std::shared_ptr<EVP_PKEY>& key) {
  cms_ = Ossl::Parse<decltype(cms_)>(d2i_CMS_ContentInfo, envelope, CRYPT_E_ASN1_BADTAG);
  STACK_OF(CMS_RecipientInfo)* const recipients = CMS_get0_RecipientInfos(cms_.get());
  Require(recipients != nullptr && int(recipient) < sk_CMS_RecipientInfo_num(recipients),
          CRYPT_E_INVALID_INDEX);
  CMS_RecipientInfo* const info = sk_CMS_RecipientInfo_value(recipients, int(recipient));
  Require(CMS_RecipientInfo_type(info) == CMS_RECIPINFO_TRANS, CRYPT_E_CONTROL_TYPE);
  Ossl::Check(EVP_PKEY_up_ref(key.get()));
  CMS_RecipientInfo_set0_pkey(info, key.get());  // takes the reference
  const int decrypted = CMS_RecipientInfo_decrypt(cms_.get(), info);
  CMS_RecipientInfo_set0_pkey(info, nullptr);
  Ossl::Check(decrypted, NTE_BAD_DATA);
  Start();
}

ContentDecryptor::ContentDecryptor(ByteView encryptedData, ByteView key) {
  cms_ = Ossl::Parse<decltype(cms_)>(d2i_CMS_ContentInfo, encryptedData, CRYPT_E_ASN1_BADTAG);
  Ossl::Check(CMS_EncryptedData_set1_key(cms_.get(), nullptr, key.data(), key.size()),
              NTE_BAD_DATA);
  Start();
}

void ContentDecryptor::Start() {
  source_ = Ossl::Check(BIO_new(BIO_s_mem()));
  BIO_set_mem_eof_return(source_, -1);  // more may come
  chain_.reset(CMS_dataInit(cms_.get(), source_));
  if (!chain_) BIO_free(source_);
  Ossl::Check(chain_ != nullptr, NTE_BAD_DATA);
  cipherBio_ = Ossl::Check(BIO_find_type(chain_.get(), BIO_TYPE_CIPHER));
  Ossl::Check(BIO_get_cipher_ctx(cipherBio_, &cipher_));
  const int nid = EVP_CIPHER_CTX_get_nid(cipher_);
  if (nid == NID_magma_ctr_acpkm || nid == NID_magma_ctr_acpkm_omac) {
    Ossl::Check(EVP_CIPHER_CTX_ctrl(cipher_, EVP_CTRL_KEY_MESH, int(kMagmaSection), nullptr));
  } else if (nid == NID_kuznyechik_ctr_acpkm || nid == NID_kuznyechik_ctr_acpkm_omac) {
    Ossl::Check(EVP_CIPHER_CTX_ctrl(cipher_, EVP_CTRL_KEY_MESH, int(kKuznyechikSection), nullptr));
  }
}

Bytes ContentDecryptor::Update(ByteView ciphertext) {
  if (!ciphertext.empty()) {
    Ossl::Check(
        BIO_write(source_, ciphertext.data(), int(Size(ciphertext))) == int(ciphertext.size()),
        NTE_FAIL);
  }
  return Drain();
}

Bytes ContentDecryptor::Drain() {
  Bytes plaintext;
  Bytes piece(kReadSize);
  for (int read; (read = BIO_read(chain_.get(), piece.data(), int(piece.size()))) > 0;) {
    Append(plaintext, ByteView(piece).first(std::size_t(read)));
  }
  return plaintext;
}

// UnprotectedAttributes ::= SET OF Attribute, which holds the MAC of the modes that have one. The
// engine takes the MAC before the last block, and checks it there.
Bytes ContentDecryptor::Finish(ByteView unprotected) {
  const EVP_CIPHER* const cipher = EVP_CIPHER_CTX_get0_cipher(cipher_);
  if ((EVP_CIPHER_get_flags(cipher) & EVP_CIPH_FLAG_CIPHER_WITH_MAC) != 0) {
    using Attributes = Ossl::Owned<STACK_OF(X509_ATTRIBUTE), FreeAttributes>;
    const Attributes attributes(Ossl::Check(sk_X509_ATTRIBUTE_new_null()));
    Require(!unprotected.empty(), NTE_BAD_DATA);
    for (Der::Reader items(Der::Reader(unprotected).Read(kUnprotectedAttributes).content);
         !items.AtEnd();) {
      using Attribute = Ossl::Owned<X509_ATTRIBUTE, X509_ATTRIBUTE_free>;
      auto attribute = Ossl::Parse<Attribute>(d2i_X509_ATTRIBUTE, items.Read().encoded);
      Ossl::Check(sk_X509_ATTRIBUTE_push(attributes.get(), attribute.get()));
      static_cast<void>(attribute.release());
    }
    Ossl::Check(EVP_CIPHER_CTX_ctrl(cipher_, EVP_CTRL_PROCESS_UNPROTECTED, 0, attributes.get()),
                NTE_BAD_DATA);
  }
  BIO_set_mem_eof_return(source_, 0);
  Bytes plaintext = Drain();
  Require(BIO_get_cipher_status(cipherBio_) == 1, NTE_BAD_DATA);
  return plaintext;
}

// ----- decoding

void EnvelopedDecoder::Update(ByteView data, bool final) {
  Require(stage_ != Stage::kDone || data.empty(), CRYPT_E_MSG_ERROR);
  Append(buffer_, data);
  Advance();
  if (!final) return;
  Require(stage_ == Stage::kDone && Unread().empty(), CRYPT_E_STREAM_INSUFFICIENT_DATA);
}

void EnvelopedDecoder::Advance() {
  for (bool progress = true; progress;) {
    switch (stage_) {
      case Stage::kHeader:
        progress = ReadHeader();
        Require(progress || Unread().size() <= kLargestHeader, CRYPT_E_MSG_ERROR);
        break;
      case Stage::kContent:
        progress = ReadContent();
        break;
      case Stage::kTrailer:
        progress = ReadTrailer();
        break;
      case Stage::kDone:
        Require(Unread().empty(), CRYPT_E_MSG_ERROR);  // nothing may follow the message
        if (decryptor_ && !finished_) {
          output_.Write(decryptor_->Finish(unprotected_), true);
          finished_ = true;
        }
        return;
    }
  }
}

// ContentInfo ::= SEQUENCE { contentType, content [0] EXPLICIT EnvelopedData }
// EnvelopedData ::= SEQUENCE { version, originatorInfo [0] IMPLICIT OPTIONAL,
//   recipientInfos SET OF RecipientInfo, encryptedContentInfo, unprotectedAttrs [1] OPTIONAL }
// EncryptedContentInfo ::= SEQUENCE { contentType, contentEncryptionAlgorithm,
//   encryptedContent [0] IMPLICIT OCTET STRING OPTIONAL }
// Nothing is taken until all of it up to the content has come. Each step of the walk is taken
// once: a later piece goes on from the first step not yet taken.
bool EnvelopedDecoder::ReadHeader() {
  const ByteView input = Unread();
  std::size_t step = 0;
  const auto taken = [&]() -> std::optional<ByteView> {
    if (step == headerSteps_.size()) return std::nullopt;
    const HeaderStep& done = headerSteps_[step++];
    return input.subspan(done.at, done.size);
  };
  const auto take = [&](std::size_t header, std::size_t size) {
    headerSteps_.push_back({headerAt_ + header, size});
    headerAt_ += header + size;
    ++step;
    return input.subspan(headerAt_ - size, size);
  };
  const auto enter = [&](Der::Tag tag) {
    if (taken()) return true;
    const std::optional<Der::Header> header = Der::ParseHeader(input.subspan(headerAt_));
    if (!header) return false;
    Require(header->tag == tag, CRYPT_E_ASN1_BADTAG);
    take(header->size, 0);
    open_.push_back(header->length ? std::optional(position_ + headerAt_ + *header->length)
                                   : std::nullopt);
    return true;
  };
  // Empty where the next element has another tag. `check` sees it once, when it is taken.
  const auto element = [&](std::optional<Der::Tag> tag,
                           void (*check)(ByteView) = nullptr) -> std::optional<ByteView> {
    if (const std::optional<ByteView> done = taken()) return done;
    if (headerAt_ >= input.size()) return std::nullopt;
    std::size_t size = 0;
    if (!tag || input[headerAt_] == *tag) {
      const std::optional<std::size_t> found = headerElement_.Size(input.subspan(headerAt_));
      if (!found) return std::nullopt;
      headerElement_ = {};
      size = *found;
    }
    const ByteView took = take(0, size);
    if (check != nullptr) check(took);
    return took;
  };

  if (!enter(Der::kSequence)) return false;
  if (!element(Der::kOid, [](ByteView type) {
        Require(!type.empty() && Der::Reader(type).ReadOid() == szOID_RSA_envelopedData,
                CRYPT_E_INVALID_MSG_TYPE);
      })) {
    return false;
  }
  if (!enter(Der::Context(0)) || !enter(Der::kSequence)) return false;
  const auto version = element(Der::kInteger);
  if (!version) return false;
  const auto originator = element(kOriginatorInfo);
  if (!originator) return false;
  const auto recipients = element(Der::kSet);
  if (!recipients) return false;
  Require(!recipients->empty(), CRYPT_E_ASN1_BADTAG);
  if (!enter(Der::kSequence)) return false;
  const auto contentType = element(Der::kOid);
  if (!contentType) return false;
  const auto algorithm = element(Der::kSequence);
  if (!algorithm) return false;
  Require(!version->empty() && !contentType->empty() && !algorithm->empty(), CRYPT_E_ASN1_BADTAG);
  std::size_t at = headerAt_;
  if (at >= input.size()) return false;

  Stage next = Stage::kTrailer;
  if (input[at] == kPrimitiveContent || input[at] == kConstructedContent) {
    const std::optional<Der::Header> header = Der::ParseHeader(input.subspan(at));
    if (!header) return false;
    constructed_ = input[at] == kConstructedContent;
    Require(constructed_ || header->length.has_value(), CRYPT_E_ASN1_CORRUPT);
    at += header->size;
    if (header->length) contentEnd_ = position_ + at + *header->length;
    pieceLeft_ = constructed_ ? 0 : *header->length;
    next = Stage::kContent;
  }

  for (Der::Reader items(Der::Reader(*recipients).Read(Der::kSet).content); !items.AtEnd();) {
    recipients_.push_back(ToBytes(items.Read().encoded));
  }
  Require(!recipients_.empty(), CRYPT_E_RECIPIENT_NOT_FOUND);
  encryptedContent_ = Der::Sequence({*contentType, *algorithm});
  mac_ = PlaceholderMac(Der::Reader(*algorithm).Enter().ReadOid());
  envelope_ = Der::Sequence(
      {Der::Oid(szOID_RSA_envelopedData),
       Der::Encode(Der::Context(0),
                   Der::Sequence({*version, *originator, *recipients, encryptedContent_, mac_}))});
  stage_ = next;
  Consume(at);
  return true;
}

// The content is one primitive element, or pieces of OCTET STRING.
bool EnvelopedDecoder::ReadContent() {
  if (pieceLeft_ != 0) {
    const std::size_t size = std::min(pieceLeft_, Unread().size());
    if (size == 0) return false;
    Deliver(Unread().first(size));
    Consume(size);
    pieceLeft_ -= size;
    if (!constructed_ && pieceLeft_ == 0) stage_ = Stage::kTrailer;
    return true;
  }
  if (!constructed_ || (contentEnd_ && position_ == *contentEnd_)) {
    stage_ = Stage::kTrailer;
    return true;
  }
  const std::optional<Der::Header> header = Der::ParseHeader(Unread());
  if (!header) return false;
  if (header->tag == Der::kEndOfContents) {
    Require(!contentEnd_ && header->length == 0, CRYPT_E_ASN1_CORRUPT);
    Consume(header->size);
    stage_ = Stage::kTrailer;
    return true;
  }
  Require(header->tag == Der::kOctetString && header->length.has_value(), CRYPT_E_ASN1_BADTAG);
  Consume(header->size);
  pieceLeft_ = *header->length;
  return true;
}

// The ends of the enclosing structures, innermost first, and the unprotected attributes.
bool EnvelopedDecoder::ReadTrailer() {
  while (!open_.empty()) {
    const ByteView input = Unread();
    if (open_.size() == kEnvelopedDataLevel + 1 && unprotected_.empty() && !input.empty() &&
        input.front() == kUnprotectedAttributes) {
      const std::optional<std::size_t> size = unprotectedWalk_.Size(input);
      if (!size) return false;
      unprotected_ = ToBytes(input.first(*size));
      Consume(*size);
      continue;
    }
    if (const std::optional<std::size_t> end = open_.back()) {
      Require(position_ == *end, CRYPT_E_ASN1_CORRUPT);
    } else {
      if (input.size() < Der::kEndOfContentsSize) return false;
      Require(input[0] == Der::kEndOfContents && input[1] == 0, CRYPT_E_ASN1_CORRUPT);
      Consume(Der::kEndOfContentsSize);
    }
    open_.pop_back();
  }
  stage_ = Stage::kDone;
  return true;
}

// What was read goes from the buffer's front only once it is at least as long as what is left,
// so that each byte is moved a bounded number of times however small the pieces are.
void EnvelopedDecoder::Consume(std::size_t size) {
  read_ += size;
  position_ += size;
  if (read_ >= buffer_.size() - read_) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + long(read_));
    read_ = 0;
  }
}

void EnvelopedDecoder::Deliver(ByteView ciphertext) {
  if (decryptor_) return output_.Write(decryptor_->Update(ciphertext), false);
  Append(ciphertext_, ciphertext);
}

std::size_t EnvelopedDecoder::RecipientCount() const {
  Require(RecipientsCame(), CRYPT_E_STREAM_MSG_NOT_READY);
  return recipients_.size();
}

ByteView EnvelopedDecoder::Recipient(std::size_t index) const {
  Require(index < RecipientCount(), CRYPT_E_INVALID_INDEX);
  return recipients_[index];
}

void EnvelopedDecoder::GetParam(DWORD parameter, DWORD index, void* data, DWORD* size) const {
  switch (parameter) {
    case CMSG_CMS_RECIPIENT_COUNT_PARAM:
      return Answer(BytesOf(DWORD(RecipientCount())), data, size);
    case CMSG_CMS_RECIPIENT_INFO_PARAM: {
      const ByteView encoded = Recipient(index);
      RecordWriter out(data, size);
      auto* const record = out.New<CMSG_CMS_RECIPIENT_INFO>();
      *record = RecipientRecord(encoded, out);
      return out.Finish();
    }
    case CMSG_CONTENT_PARAM:
      Require(finished_ && !output_.streams(), CRYPT_E_STREAM_MSG_NOT_READY);
      return Answer(output_.kept(), data, size);
    default:
      Throw(CRYPT_E_INVALID_MSG_TYPE);
  }
}

void EnvelopedDecoder::Control(DWORD control, const void* argument) {
  if (control == CMSG_CTRL_KEY_TRANS_DECRYPT) {
    const auto& parameters = *static_cast<const CMSG_CTRL_KEY_TRANS_DECRYPT_PARA*>(argument);
    Require(parameters.cbSize >= sizeof parameters, E_INVALIDARG);
    return DecryptWith([&] { return TransportDecryptor(parameters); }, parameters.dwRecipientIndex);
  }
  Require(control == CMSG_CTRL_KEY_AGREE_DECRYPT, CRYPT_E_CONTROL_TYPE);
  const auto& parameters = *static_cast<const CMSG_CTRL_KEY_AGREE_DECRYPT_PARA*>(argument);
  Require(parameters.cbSize >= sizeof parameters, E_INVALIDARG);
  DecryptWith([&] { return AgreedDecryptor(parameters); }, parameters.dwRecipientIndex);
}

// The originator's key is the caller's bits with the parameters that the message gives them: an
// originator known only by its certificate is not looked for.
std::unique_ptr<ContentDecryptor> EnvelopedDecoder::AgreedDecryptor(
    const CMSG_CTRL_KEY_AGREE_DECRYPT_PARA& parameters) const {
  const ByteView encoded = Recipient(parameters.dwRecipientIndex);
  Require(encoded.front() == kKeyAgreeRecipient, CRYPT_E_CONTROL_TYPE);
  const AgreeRecipient recipient = ParseAgreeRecipient(encoded);
  Require(!recipient.originatorKey.empty(), E_INVALIDARG);
  Der::Reader originator = Der::Reader(recipient.originatorKey).Enter();
  const ByteView algorithm = originator.Read(Der::kSequence).encoded;
  const CRYPT_BIT_BLOB& bits = parameters.OriginatorPublicKey;
  Require(bits.cbData != 0 && bits.pbData != nullptr && bits.cUnusedBits == 0, E_INVALIDARG);
  const Bytes originatorKeyInfo =
      Der::Sequence({algorithm, Der::BitString({bits.pbData, bits.cbData})});
  const SecretBytes key =
      AgreedContentKey(recipient, parameters.dwRecipientEncryptedKeyIndex, originatorKeyInfo,
                       parameters.hCryptProv, parameters.dwKeySpec);
  return std::make_unique<ContentDecryptor>(EncryptedData(), key);
}

// rsaEncryption is opened here rather than by OpenSSL, whose PKCS #1 v1.5 fails on bad padding at
// once, and leaves a key of a wrong length to the cipher: from what the page saw, it could tell
// which blocks it chose were well padded. Here every block gives a key of the cipher's length,
// which goes on to the content (RFC 3218, 2.3), so that any bad block fails as a wrong key does.
// GOST R 34.10 key transport, and RSAES-OAEP, whose check fails alike for any bad block, stay
// with OpenSSL.
// KeyTransRecipientInfo ::= SEQUENCE { version CMSVersion, rid RecipientIdentifier,
//   keyEncryptionAlgorithm AlgorithmIdentifier, encryptedKey OCTET STRING }
std::unique_ptr<ContentDecryptor> EnvelopedDecoder::TransportDecryptor(
    const CMSG_CTRL_KEY_TRANS_DECRYPT_PARA& parameters) const {
  const std::size_t index = parameters.dwRecipientIndex;
  const ByteView encoded = Recipient(index);
  Require(encoded.front() == Der::kSequence, CRYPT_E_CONTROL_TYPE);
  Der::Reader fields = Der::Reader(encoded).Enter();
  fields.ReadInteger();
  Cms::ReadSignerId(fields);
  if (Cms::ReadAlgorithm(fields).oid != szOID_RSA_RSA) {
    return std::make_unique<ContentDecryptor>(
        envelope_, index, PrivateKeyOf(parameters.hCryptProv, parameters.dwKeySpec));
  }
  const SecretBytes key = UnwrapTransportedKey(parameters.hCryptProv, parameters.dwKeySpec,
                                               fields.ReadOctets(), ContentKeySize());
  return std::make_unique<ContentDecryptor>(EncryptedData(), key);
}

// EncryptedData ::= SEQUENCE { version CMSVersion, encryptedContentInfo,
//   unprotectedAttrs [1] IMPLICIT OPTIONAL }, with the placeholder of the MAC where the cipher has
//   one.
Bytes EnvelopedDecoder::EncryptedData() const {
  return Der::Sequence(
      {Der::Oid(kEncryptedData),
       Der::Encode(Der::Context(0),
                   Der::Sequence({Der::Integer(mac_.empty() ? 0 : kEncryptedDataVersion),
                                  encryptedContent_, mac_}))});
}

// The key length of the content's cipher, which the key transport must give. Each cipher that
// opens here (GOST's, AES, 3DES) has one key length. One that OpenSSL lacks fails as it would
// when the content starts.
std::size_t EnvelopedDecoder::ContentKeySize() const {
  Der::Reader fields = Der::Reader(encryptedContent_).Enter();
  fields.ReadOid();
  const Cms::Algorithm algorithm = Cms::ReadAlgorithm(fields);
  const EVP_CIPHER* const cipher = EVP_get_cipherbynid(Ossl::NidOf(algorithm.oid.c_str()));
  Require(cipher != nullptr, NTE_BAD_DATA);
  return std::size_t(EVP_CIPHER_get_key_length(cipher));
}

// What came before the key is decrypted at once; the rest as it comes.
void EnvelopedDecoder::DecryptWith(const std::function<std::unique_ptr<ContentDecryptor>()>& make,
                                   std::size_t recipient) {
  Require(!decryptor_, CRYPT_E_ALREADY_DECRYPTED);
  Recipient(recipient);
  decryptor_ = make();
  Bytes waiting = std::move(ciphertext_);
  ciphertext_ = {};
  output_.Write(decryptor_->Update(waiting), false);
  Advance();
}

}  // namespace Dedidav::Platform
