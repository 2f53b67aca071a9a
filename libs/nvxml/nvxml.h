// The XML library: signs XML documents and verifies their signatures (W3C XML Signature, with the
// XAdES properties of a time-stamped signature, ETSI EN 319 132-1), and encrypts and decrypts them
// for recipients' certificates (W3C XML Encryption). Documents travel as the bytes of their text.
// Every function answers FALSE on failure and leaves the reason in the last error; what a function
// hands out goes back through the matching Xades free function.
//
// Documents are taken as hostile: nothing outside the document is ever loaded (no external entity
// or DTD, no URI but a reference into the document itself, no XSLT), and a document that declares
// an external entity, or whose entities expand beyond the parser's bounds, gives NTE_BAD_DATA, as
// one that is not well-formed does.
#pragma once

#include <windows.h>

#include <wincrypt.h>

#include <cstddef>

#include "base/handle.h"

// Where the signature goes.
constexpr DWORD kXmlEnveloped = 0;   // into the element that the XPath selects, by default the root
constexpr DWORD kXmlEnveloping = 1;  // around the document, which becomes its Object
constexpr DWORD kXmlTemplate = 2;    // into the Signature templates that the XPath selects

// In XadesSignExtraParams: check the signer's chain and revocation before signing.
constexpr DWORD kXadesCheckCertificate = 0x2;
// Accepted in either block, and changes nothing.
constexpr DWORD kXadesCompatibility = 0x10;

// Selects every Signature element of a document.
constexpr char kXmlAllSignatures[] =
    "//*[local-name()='Signature' and namespace-uri()='http://www.w3.org/2000/09/xmldsig#']";

// In the blocks below, `size` is the size of the block and reserved fields are zero.

struct XadesTsaParams {
  DWORD size;
  LPCWSTR uri;  // several addresses, joined by "::::", are tried in turn
  void* reserved;
};

struct XadesSignExtraParams {
  DWORD size;
  DWORD flags;
};

struct XadesSignParams {
  DWORD size;
  DWORD type;  // kXmlEnveloped, kXmlEnveloping or kXmlTemplate
  PCCERT_CONTEXT signerCertificate;
  // Identifiers of the W3C recommendations and the customary GOST ones; null for the methods that
  // suit the key. A template names its own methods.
  LPCSTR digestMethod;
  LPCSTR signatureMethod;
  void* reserved1;
  const XadesTsaParams* tsa;  // makes the signature one with a time stamp; may be null
  void* reserved2;
  const XadesSignExtraParams* extra;  // may be null
  void* reserved3[2];
};

struct XadesSignMessageParams {
  DWORD size;
  const XadesSignParams* xades;
};

struct XadesVerificationParams {
  DWORD size;
  void* reserved1[4];
  DWORD type;   // not looked at: every signature is verified for all that it has
  DWORD flags;  // 0 or kXadesCompatibility
};

struct XadesVerifyMessageParams {
  DWORD size;
  const XadesVerificationParams* xades;
};

// One verified signature.
struct XadesVerificationInfo {
  DWORD size;
  // 0 for a valid signature; else why it is not: NTE_BAD_SIGNATURE for its value,
  // CRYPT_E_HASH_VALUE for something that it covers, CRYPT_E_NOT_FOUND for a reference that leads
  // nowhere in the document, CRYPT_E_EXISTS for one to an identifier that several elements have,
  // NTE_BAD_ALGID for a method or transform that is not known, TRUST_E_NO_SIGNER_CERT when its
  // certificate is missing or not the one that its properties name, TRUST_E_TIME_STAMP for a bad
  // stamp, NTE_BAD_DATA for a malformed signature, or what is wrong with the signer's chain.
  DWORD status;
  void* reserved1;
  PCCERT_CONTEXT signerCertificate;  // the library's; null when the signature has none
  // The signed SigningTime, and the earliest genTime of the signature time stamps, in UTC. Null
  // when the signature has none, or fails before the check that vouches for it.
  const FILETIME* signingTime;
  const FILETIME* signatureTimeStampTime;
  void* reserved2[2];
};

struct XadesVerificationInfoArray {
  DWORD size;
  DWORD count;
  XadesVerificationInfo* entries;  // in document order
};

// The layout that the installed 32-bit library expects.
static_assert(sizeof(void*) != 4 ||
              (sizeof(XadesTsaParams) == 12 && sizeof(XadesSignExtraParams) == 8 &&
               sizeof(XadesSignParams) == 44 && sizeof(XadesSignMessageParams) == 8 &&
               sizeof(XadesVerificationParams) == 28 && sizeof(XadesVerifyMessageParams) == 8));
static_assert(sizeof(void*) != 4 ||
              (offsetof(XadesSignParams, signerCertificate) == 8 &&
               offsetof(XadesSignParams, tsa) == 24 && offsetof(XadesSignParams, extra) == 32 &&
               offsetof(XadesVerificationParams, type) == 20));
static_assert(sizeof(void*) != 4 ||
              (sizeof(XadesVerificationInfo) == 32 &&
               offsetof(XadesVerificationInfo, status) == 4 &&
               offsetof(XadesVerificationInfo, signerCertificate) == 12 &&
               offsetof(XadesVerificationInfo, signingTime) == 16 &&
               offsetof(XadesVerificationInfo, signatureTimeStampTime) == 20 &&
               offsetof(XadesVerificationInfoArray, count) == 4 &&
               offsetof(XadesVerificationInfoArray, entries) == 8));

extern "C" {

// Signs the document. `xpath` may be null or empty for the default place; an XPath that selects no
// element gives CRYPT_E_NOT_FOUND, and an enveloped signature wants exactly one. A detached
// signature is not made: TRUE gives E_INVALIDARG.
BOOL XadesSign(const XadesSignMessageParams* params, LPCSTR xpath, BOOL detached,
               const BYTE* document, DWORD size, CRYPT_DATA_BLOB** signedDocument);

// The number of Signature elements among what `xpath` (null or empty: kXmlAllSignatures) selects;
// 0 with TRUST_E_NOSIGNATURE when there is none, -1 for a document or XPath that cannot be read.
int XadesGetSignerCount(LPCSTR xpath, const BYTE* document, DWORD size);

// Verifies each of those signatures, with its references, its certificate's chain and revocation,
// and its properties and stamps. FALSE with the status of the first bad one still hands out every
// entry; FALSE with `info` left null means that the document could not be examined.
BOOL XadesVerify(const XadesVerifyMessageParams* params, LPCSTR xpath, const BYTE* document,
                 DWORD size, XadesVerificationInfoArray** info);

// Encrypts the whole text of a document, which must be well-formed, for each recipient: an
// EncryptedData with one EncryptedKey per recipient, which names the recipient by its certificate.
// `params` names the cipher by its OID in ContentEncryptionAlgorithm, one of the GOST 28147-89 and
// GOST R 34.12-2015 ciphers of enveloped messages; its encoding type may be 0, and no provider,
// auxiliary information or flag is taken. A cipher or a recipient's key that has no identifier in
// XML gives NTE_BAD_ALGID.
BOOL CryptEncryptXml(const CRYPT_ENCRYPT_MESSAGE_PARA* params, DWORD recipientCount,
                     const PCCERT_CONTEXT* recipients, const BYTE* document, DWORD size,
                     CRYPT_DATA_BLOB** encryptedDocument);

// Gives back exactly the text that was encrypted, with the key of a recipient whose certificate is
// in the stores of `params`, or when it names none, in the user's or the machine's "My" store.
// CRYPT_E_NO_DECRYPT_CERT when there is no such key; NTE_BAD_DATA for a document that is no
// EncryptedData or a cipher text whose MAC does not match.
BOOL CryptDecryptXml(const CRYPT_DECRYPT_MESSAGE_PARA* params, const BYTE* document, DWORD size,
                     CRYPT_DATA_BLOB** decryptedDocument);

// Each takes null too. The blob may be any that the library handed out.
BOOL XadesFreeBlob(CRYPT_DATA_BLOB* blob);
BOOL XadesFreeVerificationInfoArray(XadesVerificationInfoArray* info);
}

namespace Dedidav {

namespace Closers {
inline void XadesBlob(CRYPT_DATA_BLOB* blob) { XadesFreeBlob(blob); }
inline void XadesInfo(XadesVerificationInfoArray* info) { XadesFreeVerificationInfoArray(info); }
}  // namespace Closers

using XadesBlobHolder = Handle<CRYPT_DATA_BLOB*, Closers::XadesBlob>;
using XadesVerificationInfoHolder = Handle<XadesVerificationInfoArray*, Closers::XadesInfo>;

}  // namespace Dedidav
