// CryptoAPI's simplified functions for enveloped messages, on the low-level ones.
#include <algorithm>
#include <limits>

#include "base/crypt_handles.h"
#include "crypt32/enveloped_decoder.h"
#include "crypt32/enveloped_encoder.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

namespace {

// CryptDecryptMessage reads the message in pieces of this size.
constexpr std::size_t kDecryptionPiece = std::size_t{1} << 20;

void RequireEncoding(DWORD encoding) {
  Require((encoding & PKCS_7_ASN_ENCODING) != 0, E_INVALIDARG);
}

// The certificate of a recipient, named by issuer and serial number or by subject key identifier,
// with its key's provider; nothing when no store holds it or its key cannot be had.
struct RecipientKey {
  CertHandle certificate;
  HCRYPTPROV provider = 0;
  DWORD keySpec = 0;
  BOOL callerFrees = FALSE;

  ~RecipientKey() {
    if (callerFrees) CryptReleaseContext(provider, 0);
  }
};

bool FindRecipientKey(const CRYPT_DECRYPT_MESSAGE_PARA& parameters, const CERT_ID& id,
                      RecipientKey& key) {
  for (DWORD i = 0; i < parameters.cCertStore; ++i) {
    CertHandle certificate(CertFindCertificateInStore(parameters.rghCertStore[i], kAsnEncoding, 0,
                                                      CERT_FIND_CERT_ID, &id, nullptr));
    if (!certificate) continue;
    if (!CryptAcquireCertificatePrivateKey(certificate.get(), CRYPT_ACQUIRE_USE_PROV_INFO_FLAG,
                                           nullptr, &key.provider, &key.keySpec,
                                           &key.callerFrees)) {
      continue;
    }
    key.certificate = std::move(certificate);
    return true;
  }
  return false;
}

// The caller's buffer, which the content fills as it is decrypted, so that no copy of the whole
// content is kept beside it. What does not fit is only counted, for the size that the caller is
// told. The MAC of some ciphers is checked only after the last piece, so what was written is
// wiped again unless the whole call succeeds: a failed call hands out no unauthenticated content.
class ContentBuffer {
 public:
  ContentBuffer(BYTE* data, DWORD capacity) : data_(data), capacity_(capacity) {}
  ContentBuffer(const ContentBuffer&) = delete;
  ContentBuffer& operator=(const ContentBuffer&) = delete;
  ~ContentBuffer() {
    if (!handedOver_) Wipe(data_, written_);
  }

  DWORD size() const { return size_; }
  bool fits() const { return data_ == nullptr || size_ <= capacity_; }
  void HandOver() { handedOver_ = true; }

  static BOOL WINAPI Fill(const void* argument, BYTE* data, DWORD size, BOOL /*final*/) {
    auto& buffer = *static_cast<ContentBuffer*>(const_cast<void*>(argument));
    if (size > std::numeric_limits<DWORD>::max() - buffer.size_) {
      SetLastError(ERROR_ARITHMETIC_OVERFLOW);
      return FALSE;
    }
    if (buffer.data_ != nullptr && buffer.size_ <= buffer.capacity_ &&
        size <= buffer.capacity_ - buffer.size_) {
      std::copy_n(data, size, buffer.data_ + buffer.size_);
      buffer.written_ = buffer.size_ + size;
    }
    buffer.size_ += size;
    return TRUE;
  }

 private:
  BYTE* data_;
  DWORD capacity_;
  DWORD size_ = 0;
  DWORD written_ = 0;  // from the start of data_
  bool handedOver_ = false;
};

// Whether the message has told enough for its key to be looked for: its recipients, or that it
// has none, being of another type.
bool KeyCanBeSought(const Message& decoder) {
  const MessageBody* const body = decoder.bodyIfKnown();
  if (body == nullptr) return false;
  const auto* const envelope = dynamic_cast<const EnvelopedDecoder*>(body);
  return envelope == nullptr || envelope->RecipientsCame();
}

// Decrypts the content for the first recipient whose key is at hand, and gives its certificate;
// nothing when there is none. Recipients of kinds other than key transport and key agreement
// with an originator's key are passed over.
CertHandle DecryptForFirstKey(const CRYPT_DECRYPT_MESSAGE_PARA& parameters,
                              EnvelopedDecoder& envelope) {
  for (DWORD index = 0; index < envelope.RecipientCount(); ++index) {
    DWORD size = 0;
    envelope.GetParam(CMSG_CMS_RECIPIENT_INFO_PARAM, index, nullptr, &size);
    Bytes buffer(size);
    envelope.GetParam(CMSG_CMS_RECIPIENT_INFO_PARAM, index, buffer.data(), &size);
    const auto& info = *reinterpret_cast<const CMSG_CMS_RECIPIENT_INFO*>(buffer.data());
    if (info.dwRecipientChoice == CMSG_KEY_TRANS_RECIPIENT) {
      RecipientKey key;
      if (!FindRecipientKey(parameters, info.pKeyTrans->RecipientId, key)) continue;
      const CMSG_CTRL_KEY_TRANS_DECRYPT_PARA decrypt{sizeof decrypt, key.provider, key.keySpec,
                                                     info.pKeyTrans, index};
      envelope.Control(CMSG_CTRL_KEY_TRANS_DECRYPT, &decrypt);
      return std::move(key.certificate);
    }
    const CMSG_KEY_AGREE_RECIPIENT_INFO* const agree = info.pKeyAgree;
    if (info.dwRecipientChoice != CMSG_KEY_AGREE_RECIPIENT ||
        agree->dwOriginatorChoice != CMSG_KEY_AGREE_ORIGINATOR_PUBLIC_KEY) {
      continue;
    }
    for (DWORD keyIndex = 0; keyIndex < agree->cRecipientEncryptedKeys; ++keyIndex) {
      RecipientKey key;
      if (!FindRecipientKey(parameters, agree->rgpRecipientEncryptedKeys[keyIndex]->RecipientId,
                            key)) {
        continue;
      }
      const CMSG_CTRL_KEY_AGREE_DECRYPT_PARA decrypt{sizeof decrypt,
                                                     key.provider,
                                                     key.keySpec,
                                                     info.pKeyAgree,
                                                     index,
                                                     keyIndex,
                                                     agree->OriginatorPublicKeyInfo.PublicKey};
      envelope.Control(CMSG_CTRL_KEY_AGREE_DECRYPT, &decrypt);
      return std::move(key.certificate);
    }
  }
  return {};
}

}  // namespace

BOOL CryptEncryptMessage(CRYPT_ENCRYPT_MESSAGE_PARA* parameters, DWORD recipientCount,
                         PCCERT_CONTEXT* recipients, const BYTE* content, DWORD contentSize,
                         BYTE* message, DWORD* messageSize) {
  return GuardApi([&] {
    Require(parameters != nullptr && parameters->cbSize >= sizeof *parameters, E_INVALIDARG);
    RequireEncoding(parameters->dwMsgEncodingType);
    Require(parameters->dwFlags == 0 && parameters->dwInnerContentType == 0, E_INVALIDARG);
    Require(recipientCount != 0 && recipients != nullptr, E_INVALIDARG);
    std::vector<PCERT_INFO> infos;
    for (DWORD i = 0; i < recipientCount; ++i) {
      Require(recipients[i] != nullptr, E_INVALIDARG);
      infos.push_back(recipients[i]->pCertInfo);
    }
    CMSG_ENVELOPED_ENCODE_INFO info{};
    info.cbSize = sizeof info;
    info.ContentEncryptionAlgorithm = parameters->ContentEncryptionAlgorithm;
    info.cRecipients = recipientCount;
    info.rgpRecipients = infos.data();
    Message encoder(0, nullptr);
    encoder.Start(std::make_unique<EnvelopedEncoder>(info, encoder.output()));
    encoder.Update(InputOf(content, contentSize), true);
    encoder.body().GetParam(CMSG_CONTENT_PARAM, 0, message, messageSize);
  });
}

BOOL CryptDecryptMessage(CRYPT_DECRYPT_MESSAGE_PARA* parameters, const BYTE* message,
                         DWORD messageSize, BYTE* content, DWORD* contentSize,
                         PCCERT_CONTEXT* exchangeCertificate) {
  return GuardApi([&] {
    if (exchangeCertificate != nullptr) *exchangeCertificate = nullptr;
    Require(parameters != nullptr && parameters->cbSize >= sizeof *parameters, E_INVALIDARG);
    RequireEncoding(parameters->dwMsgAndCertEncodingType);
    Require(parameters->cCertStore == 0 || parameters->rghCertStore != nullptr, E_INVALIDARG);
    ContentBuffer decrypted(content,
                            content != nullptr && contentSize != nullptr ? *contentSize : 0);
    CMSG_STREAM_INFO stream{CMSG_INDEFINITE_LENGTH, ContentBuffer::Fill, &decrypted};
    Message decoder(0, &stream);
    ByteView rest = InputOf(message, messageSize);
    const auto feed = [&] {
      const ByteView piece = rest.first(std::min(kDecryptionPiece, rest.size()));
      rest = rest.subspan(piece.size());
      decoder.Update(piece, rest.empty());
    };
    // The key is looked for as soon as the recipients have come, so that the content is decrypted
    // piece by piece: neither the message nor its ciphertext is copied whole.
    do {
      feed();
    } while (!rest.empty() && !KeyCanBeSought(decoder));
    auto* const envelope = dynamic_cast<EnvelopedDecoder*>(&decoder.body());
    Require(envelope != nullptr, CRYPT_E_INVALID_MSG_TYPE);

    CertHandle certificate = DecryptForFirstKey(*parameters, *envelope);
    while (!rest.empty()) feed();  // a message that no key opens is still read to its end
    Require(bool(certificate), CRYPT_E_NO_DECRYPT_CERT);
    Require(contentSize != nullptr, ERROR_INVALID_PARAMETER);
    *contentSize = decrypted.size();
    Require(decrypted.fits(), ERROR_MORE_DATA);
    decrypted.HandOver();
    if (exchangeCertificate != nullptr) *exchangeCertificate = certificate.release();
  });
}
