// CMS messages.
#pragma once

#include <wincrypt/store.h>

// Builds and reads signed and enveloped CMS messages at two levels. The lower one opens a message
// handle, feeds it with CryptMsgUpdate until `final` is true, queries it with CryptMsgGetParam,
// acts on it with CryptMsgControl and ends with CryptMsgClose. The upper one, such as
// CryptEncryptMessage, does a whole message in one call from a parameter record. Many of the
// records start with cbSize, which the caller sets to the record's size before the call.
#define szOID_RSA_data "1.2.840.113549.1.7.1"

#define szOID_RSA_envelopedData "1.2.840.113549.1.7.3"

// rsaEncryption: the key of a recipient of key transport with PKCS #1 v1.5.
#define szOID_RSA_RSA "1.2.840.113549.1.1.1"

// CryptMsgOpenToDecode: the content follows the message, in updates of its own.
constexpr DWORD CMSG_DETACHED_FLAG = 0x4;

// Message types
constexpr DWORD CMSG_ENVELOPED = 3;

// CMSG_STREAM_INFO: the length of the content is not known in advance.
constexpr DWORD CMSG_INDEFINITE_LENGTH = 0xFFFFFFFF;

// CryptMsgGetParam
constexpr DWORD CMSG_CONTENT_PARAM = 2;
constexpr DWORD CMSG_SIGNER_COUNT_PARAM = 5;
// A count goes with an indexed parameter: after a count of 3, CMSG_CERT_PARAM is asked with the
// indexes 0, 1 and 2. CRLs and recipients work the same way.
constexpr DWORD CMSG_CERT_COUNT_PARAM = 11;
constexpr DWORD CMSG_CERT_PARAM = 12;
constexpr DWORD CMSG_CRL_COUNT_PARAM = 13;
constexpr DWORD CMSG_CRL_PARAM = 14;
// One signer's record in its encoded form, which CryptDecodeObject turns into a
// CMSG_CMS_SIGNER_INFO with the type CMS_SIGNER_INFO.
constexpr DWORD CMSG_ENCODED_SIGNER = 28;
constexpr DWORD CMSG_ENCODED_MESSAGE = 29;
constexpr DWORD CMSG_SIGNER_CERT_ID_PARAM = 38;
constexpr DWORD CMSG_CMS_RECIPIENT_COUNT_PARAM = 33;
constexpr DWORD CMSG_CMS_RECIPIENT_INFO_PARAM = 36;
constexpr DWORD CMSG_CMS_SIGNER_INFO_PARAM = 39;

// CryptMsgControl
constexpr DWORD CMSG_CTRL_ADD_CERT = 10;
constexpr DWORD CMSG_CTRL_ADD_CRL = 12;
// Decryption takes this step of its own: the caller finds the recipient whose private key it has,
// and passes that key with the matching PARA record. Key transport and key agreement need
// different records, so look at dwRecipientChoice first.
constexpr DWORD CMSG_CTRL_KEY_TRANS_DECRYPT = 16;
constexpr DWORD CMSG_CTRL_KEY_AGREE_DECRYPT = 17;
constexpr DWORD CMSG_CTRL_ADD_CMS_SIGNER_INFO = 20;

// The structure type of CMSG_CMS_SIGNER_INFO, for CryptDecodeObject.
#define CMS_SIGNER_INFO (reinterpret_cast<LPCSTR>(501))

using PFN_CMSG_STREAM_OUTPUT = BOOL (*)(const void* argument, BYTE* data, DWORD size, BOOL final);

struct CMSG_STREAM_INFO {
  DWORD cbContent;
  // Receives the output piece by piece, with pvArg as its `argument`. `final` is true with the
  // last piece, and an answer of false stops the processing.
  PFN_CMSG_STREAM_OUTPUT pfnStreamOutput;
  void* pvArg;
};

struct CMSG_ENVELOPED_ENCODE_INFO {
  DWORD cbSize;
  HCRYPTPROV hCryptProv;
  CRYPT_ALGORITHM_IDENTIFIER ContentEncryptionAlgorithm;
  void* pvEncryptionAuxInfo;
  DWORD cRecipients;
  // An array of pointers to the records inside the recipients' certificate contexts, so those
  // contexts must stay alive while it is in use.
  PCERT_INFO* rgpRecipients;
};

// The kinds of recipient.
constexpr DWORD CMSG_KEY_TRANS_RECIPIENT = 1;
constexpr DWORD CMSG_KEY_AGREE_RECIPIENT = 2;
constexpr DWORD CMSG_MAIL_LIST_RECIPIENT = 3;

struct CMSG_KEY_TRANS_RECIPIENT_INFO {
  DWORD dwVersion;
  CERT_ID RecipientId;
  CRYPT_ALGORITHM_IDENTIFIER KeyEncryptionAlgorithm;
  CRYPT_DATA_BLOB EncryptedKey;
};

// Only declared, so that pOtherAttr can point to it; its members cannot be reached through this
// header.
struct CRYPT_ATTRIBUTE_TYPE_VALUE;

struct CMSG_RECIPIENT_ENCRYPTED_KEY_INFO {
  CERT_ID RecipientId;
  CRYPT_DATA_BLOB EncryptedKey;
  FILETIME Date;
  CRYPT_ATTRIBUTE_TYPE_VALUE* pOtherAttr;
};

// The originator of a key agreement.
constexpr DWORD CMSG_KEY_AGREE_ORIGINATOR_CERT = 1;
constexpr DWORD CMSG_KEY_AGREE_ORIGINATOR_PUBLIC_KEY = 2;

struct CMSG_KEY_AGREE_RECIPIENT_INFO {
  DWORD dwVersion;
  // Selects the member of the union below: the originator is known either by a certificate, which
  // must then be found, or by a public key carried in the message.
  DWORD dwOriginatorChoice;
  union {
    CERT_ID OriginatorCertId;
    CERT_PUBLIC_KEY_INFO OriginatorPublicKeyInfo;
  };
  CRYPT_DATA_BLOB UserKeyingMaterial;
  CRYPT_ALGORITHM_IDENTIFIER KeyEncryptionAlgorithm;
  DWORD cRecipientEncryptedKeys;
  // One key agreement can serve several recipients. Each has an entry here with its own identifier
  // and its own encrypted copy of the key.
  CMSG_RECIPIENT_ENCRYPTED_KEY_INFO** rgpRecipientEncryptedKeys;
};

struct CMSG_MAIL_LIST_RECIPIENT_INFO;

// Recipients of key transport and of key agreement are laid out; of the others only the kind is
// told.
struct CMSG_CMS_RECIPIENT_INFO {
  DWORD dwRecipientChoice;
  union {
    CMSG_KEY_TRANS_RECIPIENT_INFO* pKeyTrans;
    CMSG_KEY_AGREE_RECIPIENT_INFO* pKeyAgree;
    CMSG_MAIL_LIST_RECIPIENT_INFO* pMailList;
  };
};

struct CMSG_CTRL_KEY_TRANS_DECRYPT_PARA {
  DWORD cbSize;
  HCRYPTPROV hCryptProv;
  DWORD dwKeySpec;
  CMSG_KEY_TRANS_RECIPIENT_INFO* pKeyTrans;
  // The same index with which CMSG_CMS_RECIPIENT_INFO_PARAM gave pKeyTrans.
  DWORD dwRecipientIndex;
};

struct CMSG_CTRL_KEY_AGREE_DECRYPT_PARA {
  DWORD cbSize;
  HCRYPTPROV hCryptProv;
  DWORD dwKeySpec;
  CMSG_KEY_AGREE_RECIPIENT_INFO* pKeyAgree;
  DWORD dwRecipientIndex;
  // The position in rgpRecipientEncryptedKeys, while dwRecipientIndex is that of the whole
  // agreement in the message: the third key of the second recipient record has index 1 there and 2
  // here.
  DWORD dwRecipientEncryptedKeyIndex;
  // The caller fills this in for both choices, from OriginatorPublicKeyInfo or from the
  // certificate that OriginatorCertId names.
  CRYPT_BIT_BLOB OriginatorPublicKey;
};

struct CRYPT_ENCRYPT_MESSAGE_PARA {
  DWORD cbSize;
  DWORD dwMsgEncodingType;
  HCRYPTPROV hCryptProv;
  CRYPT_ALGORITHM_IDENTIFIER ContentEncryptionAlgorithm;
  void* pvEncryptionAuxInfo;
  DWORD dwFlags;
  DWORD dwInnerContentType;
};

struct CRYPT_DECRYPT_MESSAGE_PARA {
  DWORD cbSize;
  DWORD dwMsgAndCertEncodingType;
  DWORD cCertStore;
  // The stores in which to look for a certificate that matches a recipient and has a private key
  // at hand.
  HCERTSTORE* rghCertStore;
};

struct CMSG_CMS_SIGNER_INFO {
  DWORD dwVersion;
  CERT_ID SignerId;
  CRYPT_ALGORITHM_IDENTIFIER HashAlgorithm;
  CRYPT_ALGORITHM_IDENTIFIER HashEncryptionAlgorithm;
  CRYPT_DATA_BLOB EncryptedHash;
  // When there are any, the signature covers these attributes and not the content itself, whose
  // hash is then one of them.
  CRYPT_ATTRIBUTES AuthAttrs;
  // Outside the signature, so they can be added after signing, as a countersignature is, and do
  // not have the signer's word behind them.
  CRYPT_ATTRIBUTES UnauthAttrs;
};

struct CMSG_SIGNER_ENCODE_INFO {
  DWORD cbSize;
  // Gives the signer's issuer, serial number and public-key algorithm, and must belong to the same
  // key as hCryptProv and dwKeySpec.
  CERT_INFO* pCertInfo;
  HCRYPTPROV hCryptProv;
  DWORD dwKeySpec;
  CRYPT_ALGORITHM_IDENTIFIER HashAlgorithm;
  void* pvHashAuxInfo;
  DWORD cAuthAttr;
  CRYPT_ATTRIBUTE* rgAuthAttr;
  DWORD cUnauthAttr;
  CRYPT_ATTRIBUTE* rgUnauthAttr;
  CERT_ID SignerId;
  CRYPT_ALGORITHM_IDENTIFIER HashEncryptionAlgorithm;
  void* pvHashEncryptionAuxInfo;
};

struct CRYPT_SIGN_MESSAGE_PARA {
  DWORD cbSize;
  DWORD dwMsgEncodingType;
  PCCERT_CONTEXT pSigningCert;
  CRYPT_ALGORITHM_IDENTIFIER HashAlgorithm;
  void* pvHashAuxInfo;
  DWORD cMsgCert;
  // The certificates to put into the message. The one in pSigningCert is not added by itself, so
  // list it here too if recipients are to find it in the message.
  PCCERT_CONTEXT* rgpMsgCert;
  DWORD cMsgCrl;
  PCCRL_CONTEXT* rgpMsgCrl;
  DWORD cAuthAttr;
  CRYPT_ATTRIBUTE* rgAuthAttr;
  DWORD cUnauthAttr;
  CRYPT_ATTRIBUTE* rgUnauthAttr;
  DWORD dwFlags;
  DWORD dwInnerContentType;
  CRYPT_ALGORITHM_IDENTIFIER HashEncryptionAlgorithm;
  void* pvHashEncryptionAuxInfo;
};

using PFN_CRYPT_GET_SIGNER_CERTIFICATE = PCCERT_CONTEXT (*)(void* argument, DWORD encoding,
                                                            CERT_INFO* signerId, HCERTSTORE store);

struct CRYPT_VERIFY_MESSAGE_PARA {
  DWORD cbSize;
  DWORD dwMsgAndCertEncodingType;
  HCRYPTPROV hCryptProv;
  // Finds the signer's certificate from the issuer and serial number in `signerId`, with `store`
  // holding the message's own certificates. The context it answers passes to the verifying call,
  // which frees it, so give out a duplicate of one that is still needed.
  PFN_CRYPT_GET_SIGNER_CERTIFICATE pfnGetSignerCertificate;
  void* pvGetArg;
};

extern "C" {
HCRYPTMSG CryptMsgOpenToEncode(DWORD encoding, DWORD flags, DWORD type, const void* encodeInfo,
                               LPSTR innerContentType, CMSG_STREAM_INFO* stream);
HCRYPTMSG CryptMsgOpenToDecode(DWORD encoding, DWORD flags, DWORD type, HCRYPTPROV provider,
                               CERT_INFO* recipient, CMSG_STREAM_INFO* stream);
BOOL CryptMsgClose(HCRYPTMSG message);
BOOL CryptMsgUpdate(HCRYPTMSG message, const BYTE* data, DWORD size, BOOL final);
// With a null `data` only the size is answered. For a decoded message, ask after the final update,
// when all its parts have been read.
BOOL CryptMsgGetParam(HCRYPTMSG message, DWORD parameter, DWORD index, void* data, DWORD* size);
BOOL CryptMsgControl(HCRYPTMSG message, DWORD flags, DWORD control, const void* argument);

BOOL CryptEncryptMessage(CRYPT_ENCRYPT_MESSAGE_PARA* parameters, DWORD recipientCount,
                         PCCERT_CONTEXT* recipients, const BYTE* content, DWORD contentSize,
                         BYTE* message, DWORD* messageSize);
// A certificate returned through `exchangeCertificate` belongs to the caller, who frees it with
// CertFreeCertificateContext.
BOOL CryptDecryptMessage(CRYPT_DECRYPT_MESSAGE_PARA* parameters, const BYTE* message,
                         DWORD messageSize, BYTE* content, DWORD* contentSize,
                         PCCERT_CONTEXT* exchangeCertificate);

// Answers -1 on failure.
LONG CryptGetMessageSignerCount(DWORD encoding, const BYTE* message, DWORD size);
}
