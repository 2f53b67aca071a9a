#include "nvxml/encryption.h"

#include <gost_provider.h>

#include <algorithm>

#include "base/der.h"
#include "cms/signer_info.h"
#include "nvxml/document.h"
#include "nvxml/references.h"
#include "signing/certificate_key.h"

namespace Dedidav::Xml {
namespace {

constexpr char kGostUris[] = "urn:ietf:params:xml:ns:cpxmlsec:algorithms:";

constexpr char kGostR3411_94Parameters[] = "1.2.643.2.2.30.1";

constexpr DWORD kKeyTransportVersion = 0;  // a recipient named by issuer and serial number
constexpr int kPlainVersion = 0;
constexpr int kVersionWithAttributes = 2;  // RFC 5652, 6.1

// The content ciphers. `start` is the IV of GOST 28147-89, or the UKM of a GOST R 34.12-2015
// mode, whose first half block is the IV and the rest the seed of its keys.
struct ContentCipher {
  const char* oid;
  const char* name;
  std::size_t start;
  std::size_t mac;
  bool namesSboxes;  // its parameters name them after the IV
};

constexpr ContentCipher kContentCiphers[] = {
    {szOID_GOST_28147, "gost28147", 8, 0, true},
    {szOID_GOST_2015_64_CTR_ACPKM, "magma-ctr-acpkm", 12, 0, false},
    {szOID_GOST_2015_64_CTR_ACPKM_OMAC, "magma-ctr-acpkm-omac", 12, 8, false},
    {szOID_GOST_2015_128_CTR_ACPKM, "kuznyechik-ctr-acpkm", 16, 0, false},
    {szOID_GOST_2015_128_CTR_ACPKM_OMAC, "kuznyechik-ctr-acpkm-omac", 16, 16, false},
};

// The key transports, by the recipient's key. A GOST key's transport is named as the key is, with
// its curve and the digest that goes with it.
struct KeyTransport {
  const char* keyOid;
  const char* uri;
  const char* digestParameters;  // null for RSA
};

constexpr KeyTransport kKeyTransports[] = {
    {szOID_GOST_KEY_2001, "urn:ietf:params:xml:ns:cpxmlsec:algorithms:transport-gost2001",
     kGostR3411_94Parameters},
    {szOID_GOST_KEY_2012_256, "urn:ietf:params:xml:ns:cpxmlsec:algorithms:transport-gost2012-256",
     szOID_GOST_HASH_2012_256},
    {szOID_GOST_KEY_2012_512, "urn:ietf:params:xml:ns:cpxmlsec:algorithms:transport-gost2012-512",
     szOID_GOST_HASH_2012_512},
    {Signing::kRsaKeyOid, "http://www.w3.org/2001/04/xmlenc#rsa-1_5", nullptr},
};

std::string CipherUri(const ContentCipher& cipher) { return std::string(kGostUris) + cipher.name; }

const ContentCipher& CipherByOid(std::string_view oid) {
  const auto* const found = std::ranges::find(kContentCiphers, oid, &ContentCipher::oid);
  Require(found != std::end(kContentCiphers), NTE_BAD_ALGID);
  return *found;
}

const ContentCipher& CipherByUri(std::string_view uri) {
  for (const ContentCipher& cipher : kContentCiphers) {
    if (uri == CipherUri(cipher)) return cipher;
  }
  Throw(NTE_BAD_ALGID);
}

const KeyTransport& TransportFor(PCCERT_CONTEXT recipient) {
  const std::string key = Signing::KeyAlgorithmOf(recipient);
  const auto* const found = std::ranges::find(kKeyTransports, key, &KeyTransport::keyOid);
  Require(found != std::end(kKeyTransports), NTE_BAD_ALGID);
  return *found;
}

// What the message names as the recipient's keyEncryptionAlgorithm, which the document does not
// carry, since the recipient's certificate decides it.
Bytes KeyEncryptionAlgorithm(PCCERT_CONTEXT recipient) {
  const KeyTransport& transport = TransportFor(recipient);
  if (transport.digestParameters == nullptr) {
    return Cms::Encode({transport.keyOid, Der::Null()});
  }
  const ByteView parameters =
      AsBytes(recipient->pCertInfo->SubjectPublicKeyInfo.Algorithm.Parameters);
  const std::string curve = Der::Reader(parameters).Enter().ReadOid();
  return Cms::Encode(
      {transport.keyOid, Der::Sequence({Der::Oid(curve), Der::Oid(transport.digestParameters)})});
}

// IssuerAndSerialNumber ::= SEQUENCE { issuer Name, serialNumber CertificateSerialNumber }
Bytes IssuerAndSerialOf(PCCERT_CONTEXT certificate) {
  const CERT_INFO& info = *certificate->pCertInfo;
  return Der::Sequence(
      {AsBytes(info.Issuer), Der::Encode(Der::kInteger, Reversed(AsBytes(info.SerialNumber)))});
}

// KeyTransRecipientInfo ::= SEQUENCE { version, rid, keyEncryptionAlgorithm, encryptedKey }
Bytes KeyTransportRecipient(PCCERT_CONTEXT recipient, ByteView encryptedKey) {
  return Der::Sequence({Der::Integer(kKeyTransportVersion), IssuerAndSerialOf(recipient),
                        KeyEncryptionAlgorithm(recipient), Der::Octets(encryptedKey)});
}

Bytes CipherParameters(const ContentCipher& cipher, ByteView start) {
  if (cipher.namesSboxes) {
    return Der::Sequence({Der::Octets(start), Der::Oid(szOID_GOST_28147_SBOX_Z)});
  }
  return Der::Sequence({Der::Octets(start)});
}

// What a document holds of an enveloped message.
struct Envelope {
  std::vector<Bytes> encryptedKeys;  // in the order of the recipients
  Bytes cipherValue;
};

// ContentInfo ::= SEQUENCE { contentType, content [0] EXPLICIT EnvelopedData }
// EnvelopedData ::= SEQUENCE { version, originatorInfo [0] IMPLICIT OPTIONAL,
//   recipientInfos SET OF RecipientInfo, encryptedContentInfo, unprotectedAttrs [1] OPTIONAL }
// EncryptedContentInfo ::= SEQUENCE { contentType, contentEncryptionAlgorithm,
//   encryptedContent [0] IMPLICIT OCTET STRING OPTIONAL }
// The message is one that we have just made for these recipients, so whatever differs from what
// decryption rebuilds is a fault here, never a document handed out.
Envelope ReadEnvelope(ByteView message, const ContentCipher& cipher,
                      std::span<const PCCERT_CONTEXT> recipients) {
  Der::Reader info = Der::Reader(message).Enter();
  Require(info.ReadOid() == szOID_RSA_envelopedData, NTE_FAIL);
  Der::Reader data = info.Enter(Der::Context(0)).Enter();
  data.ReadInteger();
  Envelope envelope;
  // DER puts the recipients of the SET in an order of its own.
  std::vector<ByteView> infos;
  for (Der::Reader items = data.Enter(Der::kSet); !items.AtEnd();) {
    infos.push_back(items.Read(Der::kSequence).content);
  }
  Require(infos.size() == recipients.size(), NTE_FAIL);
  for (const PCCERT_CONTEXT recipient : recipients) {
    const Bytes id = IssuerAndSerialOf(recipient);
    const auto found = std::ranges::find_if(infos, [&](ByteView info) {
      Der::Reader fields(info);
      fields.ReadInteger();
      return Equal(fields.Read(Der::kSequence).encoded, id);
    });
    Require(found != infos.end(), NTE_FAIL);
    Der::Reader fields(*found);
    Require(fields.ReadInteger() == kKeyTransportVersion, NTE_FAIL);
    fields.Read(Der::kSequence);
    Require(Equal(fields.Read(Der::kSequence).encoded, KeyEncryptionAlgorithm(recipient)),
            NTE_BAD_ALGID);
    envelope.encryptedKeys.push_back(fields.ReadOctets());
  }

  Der::Reader content = data.Enter();
  content.ReadOid();
  Der::Reader algorithm = content.Enter();
  Require(algorithm.ReadOid() == cipher.oid, NTE_FAIL);
  Der::Reader parameters = algorithm.Enter();
  const Bytes start = parameters.ReadOctets();
  Require(start.size() == cipher.start, NTE_BAD_ALGID);
  if (cipher.namesSboxes) {
    // The document does not name the S-boxes: a message with others than those with which
    // enveloped messages encrypt is refused rather than written into one that cannot open.
    Require(parameters.ReadOid() == szOID_GOST_28147_SBOX_Z, NTE_BAD_ALGID);
  }
  envelope.cipherValue = start;
  if (const auto encrypted = content.ReadIf(Der::ContextPrimitive(0))) {
    Append(envelope.cipherValue, encrypted->content);
  }
  if (cipher.mac != 0) {
    // UnprotectedAttributes ::= SET OF Attribute, of which one holds the MAC.
    Der::Reader attributes = data.Enter(Der::Context(1));
    Der::Reader attribute = attributes.Enter();
    Require(attribute.ReadOid() == szOID_GOST_CMS_MAC_ATTRIBUTE, NTE_FAIL);
    const Bytes mac = attribute.Enter(Der::kSet).ReadOctets();
    Require(mac.size() == cipher.mac, NTE_FAIL);
    Append(envelope.cipherValue, mac);
  }
  data.ExpectEnd();
  return envelope;
}

// The enveloped message that a document stands for, for each recipient that it names.
Bytes RebuildMessage(const ContentCipher& cipher, ByteView cipherValue,
                     const std::vector<Bytes>& recipients) {
  Require(cipherValue.size() >= cipher.start + cipher.mac, NTE_BAD_DATA);
  const ByteView start = cipherValue.first(cipher.start);
  const ByteView encrypted =
      cipherValue.subspan(cipher.start, cipherValue.size() - cipher.start - cipher.mac);
  std::vector<Bytes> fields = {
      Der::Integer(cipher.mac != 0 ? kVersionWithAttributes : kPlainVersion),
      Der::EncodeList(Der::kSet, recipients),
      Der::Sequence({Der::Oid(szOID_RSA_data),
                     Cms::Encode({cipher.oid, CipherParameters(cipher, start)}),
                     Der::Encode(Der::ContextPrimitive(0), encrypted)})};
  if (cipher.mac != 0) {
    const Bytes mac = Der::Octets(cipherValue.last(cipher.mac));
    fields.push_back(Der::Encode(
        Der::Context(1),
        Der::Sequence({Der::Oid(szOID_GOST_CMS_MAC_ATTRIBUTE), Der::Encode(Der::kSet, mac)})));
  }
  return Der::Sequence({Der::Oid(szOID_RSA_envelopedData),
                        Der::Encode(Der::Context(0), Der::EncodeList(Der::kSequence, fields))});
}

xmlNodePtr AddMethod(xmlNodePtr parent, xmlNsPtr xenc, const std::string& uri) {
  const xmlNodePtr method = AddChild(parent, xenc, "EncryptionMethod");
  SetAttribute(method, "Algorithm", uri);
  return method;
}

void AddCipherValue(xmlNodePtr parent, xmlNsPtr xenc, ByteView value) {
  AddChild(AddChild(parent, xenc, "CipherData"), xenc, "CipherValue", ToBase64(value));
}

Bytes CipherValueOf(const xmlNode* encrypted) {
  return Base64Of(
      Child(Child(encrypted, "CipherData", kXencNamespace), "CipherValue", kXencNamespace));
}

// The recipient of an EncryptedKey, by the certificate in its X509Data.
Bytes RecipientOf(const xmlNode* encryptedKey) {
  const xmlNodePtr data = Child(Child(encryptedKey, "KeyInfo"), "X509Data");
  const CertHandle certificate = Signing::CertificateFrom(Base64Of(Child(data, "X509Certificate")));
  const std::string transport =
      AlgorithmOf(Child(encryptedKey, "EncryptionMethod", kXencNamespace));
  Require(transport == TransportFor(certificate.get()).uri, NTE_BAD_ALGID);
  return KeyTransportRecipient(certificate.get(), CipherValueOf(encryptedKey));
}

}  // namespace

Bytes EncryptDocument(ByteView text, const std::string& cipherOid,
                      std::span<const PCCERT_CONTEXT> recipients) {
  ParseDocument(text);  // a text that is no document is not passed off as an encrypted one
  const ContentCipher& cipher = CipherByOid(cipherOid);
  Require(!recipients.empty(), E_INVALIDARG);
  for (const PCCERT_CONTEXT recipient : recipients) TransportFor(recipient);

  CRYPT_ENCRYPT_MESSAGE_PARA parameters{};
  parameters.cbSize = sizeof parameters;
  parameters.dwMsgEncodingType = kAsnEncoding;
  parameters.ContentEncryptionAlgorithm.pszObjId = const_cast<char*>(cipher.oid);
  std::vector<PCCERT_CONTEXT> contexts(recipients.begin(), recipients.end());
  const Bytes message = Query([&](BYTE* data, DWORD* size) {
    return CryptEncryptMessage(&parameters, Size(contexts), contexts.data(), text.data(),
                               Size(text), data, size);
  });
  const Envelope envelope = ReadEnvelope(message, cipher, recipients);

  const DocumentHandle document(Check(Libxml2().xmlNewDoc(X("1.0"))));
  const xmlNodePtr root =
      Check(Libxml2().xmlNewDocNode(document.get(), nullptr, X("EncryptedData"), nullptr));
  Libxml2().xmlDocSetRootElement(document.get(), root);
  xmlNsPtr const xenc = PutInNamespace(root, kXencNamespace, "xenc");
  SetAttribute(root, "MimeType", "text/xml");
  AddMethod(root, xenc, CipherUri(cipher));
  const xmlNodePtr keyInfo = AddChild(root, nullptr, "KeyInfo");
  xmlNsPtr const ds = PutInNamespace(keyInfo, kDsigNamespace, "ds");
  for (std::size_t i = 0; i < recipients.size(); ++i) {
    const xmlNodePtr encryptedKey = AddChild(keyInfo, xenc, "EncryptedKey");
    AddMethod(encryptedKey, xenc, TransportFor(recipients[i]).uri);
    const xmlNodePtr data = AddChild(AddChild(encryptedKey, ds, "KeyInfo"), ds, "X509Data");
    AddChild(data, ds, "X509Certificate", ToBase64(Signing::EncodingOf(recipients[i])));
    AddCipherValue(encryptedKey, xenc, envelope.encryptedKeys[i]);
  }
  AddCipherValue(root, xenc, envelope.cipherValue);
  return Serialize(document.get(), true);
}

Bytes DecryptDocument(ByteView text, std::span<const HCERTSTORE> stores) {
  const DocumentHandle document = ParseDocument(text);
  const xmlNodePtr root = Libxml2().xmlDocGetRootElement(document.get());
  Require(Is(root, "EncryptedData", kXencNamespace), NTE_BAD_DATA);
  const ContentCipher& cipher =
      CipherByUri(AlgorithmOf(Child(root, "EncryptionMethod", kXencNamespace)));
  std::vector<Bytes> recipients;
  for (const xmlNodePtr encryptedKey :
       Children(Child(root, "KeyInfo"), "EncryptedKey", kXencNamespace)) {
    recipients.push_back(RecipientOf(encryptedKey));
  }
  Require(!recipients.empty(), CRYPT_E_NO_DECRYPT_CERT);
  const Bytes message = RebuildMessage(cipher, CipherValueOf(root), recipients);

  std::vector<HCERTSTORE> searched(stores.begin(), stores.end());
  CRYPT_DECRYPT_MESSAGE_PARA parameters{sizeof parameters, kAsnEncoding, Size(searched),
                                        searched.data()};
  Bytes content(message.size());
  DWORD size = Size(content);
  Check(CryptDecryptMessage(&parameters, message.data(), Size(message), content.data(), &size,
                            nullptr));
  content.resize(size);
  return content;
}

}  // namespace Dedidav::Xml
