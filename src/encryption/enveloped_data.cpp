/*
 * Encrypts content for a set of recipients into a CMS enveloped message and decrypts such
 * messages, either whole or as a stream of Base64 pieces. Encrypt and Decrypt work on the stored
 * content in one go. The streaming calls keep a message open between them, whose callback appends
 * to a shared output buffer that each call then turns into Base64. An open message fixes the
 * direction until the final call or a failure resets it. Decryption also has to wait for the
 * recipients to arrive before it can look for a key.
 */
#include "encryption/enveloped_data.h"

#include <gost_provider.h>

#include "base/call_budget.h"
#include "base/crypt_calls.h"
#include "messages/strict_mode.h"

namespace Dedidav::PKI::CAdES {
namespace {

// CryptMsgUpdate takes the content of one call in pieces of this size at most.
constexpr std::size_t kEncryptionPiece = 0x7FFC0;

// A decryption waits for this much Base64 text before it decodes.
constexpr std::size_t kDecryptionText = 0x100000;

// Four Base64 characters stand for three bytes. Cutting only at these group borders keeps padding
// out of the middle of a stream.
constexpr std::size_t kBase64Group = 4;
constexpr std::size_t kByteGroup = 3;

// CryptoAPI calls this for each run of output; argument is the streamOutput_ of the object. No
// exception may cross the platform's frames, so a failed append becomes FALSE with a last error,
// which makes the update fail.
BOOL WINAPI EnvelopedStreamOutput(const void* argument, BYTE* data, DWORD size, BOOL /*final*/) {
  if (argument == nullptr) return FALSE;
  try {
    Append(*static_cast<Bytes*>(const_cast<void*>(argument)), {data, size});
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

// Lines of 64 characters with CR LF, which the pieces of one stream continue.
std::string StreamOutputToBase64(ByteView bytes) {
  return bytes.empty() ? std::string() : BlobToStringA(bytes, CRYPT_STRING_BASE64);
}

// The user's and the machine's "My" stores, for reading.
ATL2::CCertStore PersonalStores() {
  ATL2::CCertStore collection = ATL2::CCertStore::OpenCollection();
  for (const DWORD location : {CERT_SYSTEM_STORE_CURRENT_USER, CERT_SYSTEM_STORE_LOCAL_MACHINE}) {
    collection.AddToCollection(
        ATL2::CCertStore::OpenSystemStore(WIDE("My"), location | CERT_STORE_READONLY_FLAG));
  }
  return collection;
}

// Whether the message has told its recipients yet.
bool RecipientsKnown(HCRYPTMSG message) {
  DWORD count = 0;
  DWORD size = sizeof count;
  return CryptMsgGetParam(message, CMSG_CMS_RECIPIENT_COUNT_PARAM, 0, &count, &size) != FALSE;
}

// The copy returned still points into buffer for its nested data, so buffer must outlive it and
// must not be refilled while it is in use.
template <class T>
T GetMessageRecord(HCRYPTMSG message, DWORD parameter, DWORD index, Bytes& buffer) {
  buffer = Query([&](BYTE* data, DWORD* size) {
    return CryptMsgGetParam(message, parameter, index, data, size);
  });
  Require(buffer.size() >= sizeof(T), E_FAIL);
  return *reinterpret_cast<const T*>(buffer.data());
}

}  // namespace

HRESULT CPPCadesNVEnvelopedDataObject::get_Recipients(
    std::shared_ptr<Recipients>* recipients) const {
  *recipients = recipients_;
  return S_OK;
}

HRESULT CPPCadesNVEnvelopedDataObject::get_Algorithm(
    std::shared_ptr<CPPCadesNVAlgorithmObject>* algorithm) const {
  *algorithm = algorithm_;
  return S_OK;
}

HRESULT CPPCadesNVEnvelopedDataObject::get_Content(std::string* text) const {
  return Guard([&] { *text = GetContentWithEncoding(content_); });
}

HRESULT CPPCadesNVEnvelopedDataObject::put_Content(std::string_view text) {
  return Guard([&] {
    // Reads the text under the encoding in force now, so ContentEncoding has to be set before. If
    // this throws, the recipients stay; otherwise they are dropped and must be added again.
    SetContentWithEncoding(content_, text);
    recipients_->Clear();
  });
}

HRESULT CPPCadesNVEnvelopedDataObject::get_ContentEncoding(ContentEncoding* encoding) const {
  *encoding = content_.encoding;
  return S_OK;
}

HRESULT CPPCadesNVEnvelopedDataObject::put_ContentEncoding(ContentEncoding encoding) {
  // The stored bytes stay as they are; only their conversion from and to text changes.
  content_.encoding = encoding;
  return S_OK;
}

HRESULT CPPCadesNVEnvelopedDataObject::Encrypt(EncodingType encoding, std::string* message) {
  return Guard([&] {
    Require(IsKnown(encoding), E_INVALIDARG);
    CreditRead(content_.bytes.size());  // the content that an earlier call gave is read by this one
    encryptProvider_ = AcquireVerifyContext(PROV_GOST_2012_256);
    CadesUtils::CheckProvType(encryptProvider_.get());
    std::vector<PCCERT_CONTEXT> recipients = RecipientContexts(*recipients_);
    // A copy of its own, because pszObjId wants a writable string; it has to live until the call
    // is over.
    std::string oid = EncryptionAlgorithmToOid(*algorithm_);
    CRYPT_ENCRYPT_MESSAGE_PARA parameters{};
    parameters.cbSize = sizeof parameters;
    parameters.dwMsgEncodingType = kAsnEncoding;
    parameters.hCryptProv = encryptProvider_.get();
    parameters.ContentEncryptionAlgorithm.pszObjId = oid.data();
    const Bytes encrypted = Query([&](BYTE* data, DWORD* size) {
      return CryptEncryptMessage(&parameters, Size(recipients), recipients.data(),
                                 content_.bytes.data(), Size(content_.bytes), data, size);
    });
    *message = encoding == EncodingType::kBinary ? std::string(AsText(encrypted))
                                                 : EncodeBase64(encrypted);
  });
}

HRESULT CPPCadesNVEnvelopedDataObject::Decrypt(ByteView text) {
  return Guard([&] {
    Require(!text.empty(), E_INVALIDARG);
    const Bytes message = DecodeBase64Text(text);
    const ATL2::CCertStore stores = PersonalStores();
    HCERTSTORE store = stores.get();
    CRYPT_DECRYPT_MESSAGE_PARA parameters{sizeof parameters, kAsnEncoding, 1, &store};
    // Cleared once the text has been decoded but before the attempt, so a message that fails to
    // decrypt leaves neither old content nor old recipients behind.
    recipients_->Clear();
    content_.bytes.clear();
    // The plaintext is not longer than the message that carries it, so one call with this much
    // room will do, and the buffer is cut to the real size afterwards.
    Bytes content(message.size());
    DWORD size = Size(content);
    Check(CryptDecryptMessage(&parameters, message.data(), Size(message), content.data(), &size,
                              nullptr));
    content.resize(size);
    content_.bytes = std::move(content);
  });
}

void CPPCadesNVEnvelopedDataObject::StartEncryption() {
  std::vector<PCCERT_CONTEXT> recipients = RecipientContexts(*recipients_);
  std::vector<PCERT_INFO> infos;
  infos.reserve(recipients.size());
  for (const PCCERT_CONTEXT recipient : recipients) infos.push_back(recipient->pCertInfo);
  std::string oid = EncryptionAlgorithmToOid(*algorithm_);
  CMSG_ENVELOPED_ENCODE_INFO info{};
  info.cbSize = sizeof info;
  info.ContentEncryptionAlgorithm.pszObjId = oid.data();
  info.cRecipients = Size(infos);
  info.rgpRecipients = infos.data();
  // The length is not known in advance, hence the indefinite form. The stream keeps the address of
  // streamOutput_, so the object must stay in place while it is open.
  CMSG_STREAM_INFO stream{CMSG_INDEFINITE_LENGTH, EnvelopedStreamOutput, &streamOutput_};
  // StreamReset does not touch this buffer, so what a failed stream left is dropped here.
  streamOutput_.clear();
  streamMessage_.reset(
      Check(CryptMsgOpenToEncode(kAsnEncoding, 0, CMSG_ENVELOPED, &info, nullptr, &stream)));
  streaming_ = Streaming::kEncrypting;
}

HRESULT CPPCadesNVEnvelopedDataObject::StreamEncrypt(std::string_view piece, bool final,
                                                     std::string* out) {
  return Guard([&] {
    Require(streaming_ != Streaming::kDecrypting, kInvalidState);
    // Recipients and algorithm are read just once, at the first piece; later changes to them do
    // not reach the open stream.
    if (streaming_ == Streaming::kNone) StartEncryption();
    // Pieces are Base64 whatever encoding the page had set, and the setting stays so afterwards.
    // Each piece replaces the stored content but, unlike put_Content, keeps the recipients.
    content_.encoding = ContentEncoding::kBase64;
    SetContentWithEncoding(content_, piece);
    try {
      // The final update is made even for no bytes, so that the message is whole.
      const ByteView content = content_.bytes;
      std::size_t at = 0;
      do {
        // For 600000 bytes the updates take 524224 and 75776; only the second may carry the final
        // flag.
        const std::size_t size = std::min(kEncryptionPiece, content.size() - at);
        const bool last = at + size == content.size();
        Check(
            CryptMsgUpdate(streamMessage_.get(), content.data() + at, DWORD(size), final && last));
        at += size;
      } while (at < content.size());
    } catch (...) {
      StreamReset();
      throw;
    }
    std::size_t ready = streamOutput_.size();
    if (final) {
      StreamReset();
    } else {
      // Bytes beyond a full group wait for the next call: of 100 bytes, 99 go out without padding
      // and one stays. The final call gives out everything.
      ready -= ready % kByteGroup;
    }
    *out = StreamOutputToBase64(ByteView(streamOutput_).first(ready));
    streamOutput_.erase(streamOutput_.begin(), streamOutput_.begin() + long(ready));
  });
}

HRESULT CPPCadesNVEnvelopedDataObject::StreamDecrypt(std::string_view piece, bool final,
                                                     std::string* out) {
  return Guard([&] {
    Require(streaming_ != Streaming::kEncrypting, kInvalidState);
    // An empty piece changes nothing, unless it is the end of a stream that has begun.
    const bool begun = streaming_ == Streaming::kDecrypting || !pendingText_.empty();
    if (piece.empty() && !(final && begun)) return;
    for (const char c : piece) {
      // White space is dropped as it comes in, so that counting characters in fours is counting
      // whole Base64 groups.
      if (c != '\r' && c != '\n' && c != '\t' && c != ' ') pendingText_.push_back(c);
    }
    if (pendingText_.size() < kDecryptionText && !final) return;
    try {
      DecryptPending(final, out);
    } catch (...) {
      if (final) {  // a failed last call leaves nothing for the next stream
        StreamReset();
        streamOutput_.clear();
      }
      throw;
    }
  });
}

void CPPCadesNVEnvelopedDataObject::DecryptPending(bool final, std::string* out) {
  // Of 1048578 characters, 1048576 are decoded now and two wait. At the end nothing may be left
  // over, since an incomplete group means that the text was cut off.
  const std::size_t whole = pendingText_.size() - pendingText_.size() % kBase64Group;
  Require(!final || whole == pendingText_.size(), CRYPT_E_STREAM_INSUFFICIENT_DATA);
  // No whole group occurs only in a final call with nothing pending, which still has to finish the
  // message below.
  const Bytes decoded = whole == 0 ? Bytes()
                                   : StringToBlobA(std::string_view(pendingText_).substr(0, whole),
                                                   CRYPT_STRING_BASE64_ANY);
  pendingText_.erase(0, whole);

  if (streaming_ == Streaming::kNone) {
    CMSG_STREAM_INFO stream{CMSG_INDEFINITE_LENGTH, EnvelopedStreamOutput, &streamOutput_};
    streamOutput_.clear();
    streamMessage_.reset(Check(CryptMsgOpenToDecode(kAsnEncoding, 0, 0, 0, nullptr, &stream)));
    streaming_ = Streaming::kDecrypting;
  }
  const auto endStream = [&] {
    StreamReset();
    streamOutput_.clear();
  };
  if (!CryptMsgUpdate(streamMessage_.get(), decoded.data(), Size(decoded), final)) {
    HRESULT failure = LastErrorResult();
    // A stream that ends before its recipients have come fails as the key search does when it
    // finds no recipients yet.
    const bool endedEarly =
        failure == CRYPT_E_STREAM_INSUFFICIENT_DATA || failure == CRYPT_E_ASN1_EOD;
    if (final && endedEarly && !keyFound_ && !RecipientsKnown(streamMessage_.get())) {
      failure = kInvalidState;
    }
    endStream();
    Throw(failure);
  }
  // The message is fed first, because its recipients come before the content and must have been
  // parsed before a key can be chosen.
  if (!keyFound_) {
    Bytes record;  // of the recipient, to which the control points
    std::optional<DecryptControl> control;
    try {
      control = FindDecryptControl(record);
    } catch (...) {
      const HRESULT failure = CurrentExceptionResult();  // before the end can change the last error
      endStream();
      Throw(failure);
    }
    // A key that fails to decrypt leaves the stream open: the next piece looks for one again.
    if (control) {
      // Only after this control does the platform decrypt the content and pass it to the output
      // callback.
      Check(CryptMsgControl(streamMessage_.get(), 0, control->type, control->parameters()));
      keyFound_ = true;
    }
    Require(keyFound_ || !final, kInvalidState);
  }
  if (final) StreamReset();
  *out = StreamOutputToBase64(streamOutput_);
  streamOutput_.clear();
}

// Nothing while the message has not told its recipients yet. Recipients of key transport and of
// key agreement with an originator's key are looked for in the user's "My" store; the platform's
// messages open no other kind.
std::optional<CPPCadesNVEnvelopedDataObject::DecryptControl>
CPPCadesNVEnvelopedDataObject::FindDecryptControl(Bytes& record) {
  DWORD count = 0;
  DWORD size = sizeof count;
  if (!CryptMsgGetParam(streamMessage_.get(), CMSG_CMS_RECIPIENT_COUNT_PARAM, 0, &count, &size)) {
    // Not ready means that more of the message is needed; other failures are errors.
    Require(LastErrorIs(CRYPT_E_STREAM_MSG_NOT_READY), kInvalidState);
    return std::nullopt;
  }
  Require(count != 0, CRYPT_E_RECIPIENT_NOT_FOUND);
  if (!personalStore_) {
    personalStore_ = ATL2::CCertStore::OpenSystemStore(
        WIDE("My"), CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_READONLY_FLAG);
  }

  // The first recipient with a usable key wins. Each round refills record, so a control must be
  // returned before the next one.
  for (DWORD index = 0; index < count; ++index) {
    const auto info = GetMessageRecord<CMSG_CMS_RECIPIENT_INFO>(
        streamMessage_.get(), CMSG_CMS_RECIPIENT_INFO_PARAM, index, record);
    DecryptControl control;
    if (info.dwRecipientChoice == CMSG_KEY_TRANS_RECIPIENT && info.pKeyTrans != nullptr) {
      if (!TakeRecipientKey(info.pKeyTrans->RecipientId)) continue;
      control.type = CMSG_CTRL_KEY_TRANS_DECRYPT;
      control.transport = {sizeof control.transport, decryptProvider_.get(), decryptKeySpec_,
                           info.pKeyTrans, index};
      return control;
    }
    CMSG_KEY_AGREE_RECIPIENT_INFO* const agree = info.pKeyAgree;
    if (info.dwRecipientChoice != CMSG_KEY_AGREE_RECIPIENT || agree == nullptr ||
        agree->dwOriginatorChoice != CMSG_KEY_AGREE_ORIGINATOR_PUBLIC_KEY) {
      continue;
    }
    // One key agreement recipient can carry several encrypted keys. The third key of the second
    // recipient gives index 1 and key 2.
    for (DWORD key = 0; key < agree->cRecipientEncryptedKeys; ++key) {
      if (!TakeRecipientKey(agree->rgpRecipientEncryptedKeys[key]->RecipientId)) continue;
      control.type = CMSG_CTRL_KEY_AGREE_DECRYPT;
      CMSG_CTRL_KEY_AGREE_DECRYPT_PARA& decrypt = control.agreement;
      decrypt.cbSize = sizeof decrypt;
      decrypt.hCryptProv = decryptProvider_.get();
      decrypt.dwKeySpec = decryptKeySpec_;
      decrypt.pKeyAgree = agree;
      decrypt.dwRecipientIndex = index;
      decrypt.dwRecipientEncryptedKeyIndex = key;
      decrypt.OriginatorPublicKey = agree->OriginatorPublicKeyInfo.PublicKey;
      return control;
    }
  }
  Throw(CRYPT_E_NO_DECRYPT_CERT);
}

// Takes the certificate and the key of a recipient that the personal store holds, named by issuer
// and serial number or by subject key identifier.
bool CPPCadesNVEnvelopedDataObject::TakeRecipientKey(const CERT_ID& id) {
  CertHandle certificate(CertFindCertificateInStore(personalStore_.get(), kAsnEncoding, 0,
                                                    CERT_FIND_CERT_ID, &id, nullptr));
  if (!certificate) return false;
  DWORD keySpec = 0;
  CCryptProv provider;
  try {
    provider =
        AcquireCertificatePrivateKey(certificate.get(), CRYPT_ACQUIRE_USE_PROV_INFO_FLAG, &keySpec);
    CadesUtils::CheckProvType(provider.get());
  } catch (...) {
    return false;  // passed over, as a certificate without a key is
  }
  // The members change only when both certificate and key could be had. They own what the control
  // passes on as a raw handle, so they must last until the stream ends.
  recipientCertificate_ = std::move(certificate);
  decryptProvider_ = std::move(provider);
  decryptKeySpec_ = keySpec;
  return true;
}

// Closes the message before the provider that it may still use. Leaves streamOutput_ as it is,
// because both streaming calls read it after the reset.
void CPPCadesNVEnvelopedDataObject::StreamReset() {
  streamMessage_.reset();
  streaming_ = Streaming::kNone;
  keyFound_ = false;
  pendingText_.clear();
  decryptProvider_.reset();
  recipientCertificate_.reset();
  personalStore_.Close();
}

}  // namespace Dedidav::PKI::CAdES
