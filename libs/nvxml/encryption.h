// Encrypted documents (W3C XML Encryption): one EncryptedData over the bytes of a document's text,
// with an EncryptedKey for each recipient in its KeyInfo. Enveloped messages do the cryptography,
// so that a document and a message for the same recipient carry the same key transport: the
// CipherValue of an EncryptedKey is the encryptedKey of a CMS recipient (RFC 5652, 6.2.1), and
// that of the EncryptedData is the cipher's IV or UKM, the ciphertext and, for the modes with a
// MAC, the MAC, as W3C XML Encryption lays out a block cipher's IV and an authenticated mode's tag.
#pragma once

#include <span>
#include <string>

#include "base/bytes.h"

namespace Dedidav::Xml {

constexpr char kXencNamespace[] = "http://www.w3.org/2001/04/xmlenc#";

// NTE_BAD_DATA for a text that is no document; NTE_BAD_ALGID for a cipher or a recipient's key
// that has no identifier here.
Bytes EncryptDocument(ByteView text, const std::string& cipherOid,
                      std::span<const PCCERT_CONTEXT> recipients);

// The text that was encrypted, with the key of a recipient whose certificate is in one of the
// stores. CRYPT_E_NO_DECRYPT_CERT when none is; NTE_BAD_DATA for a document that is no
// EncryptedData, or whose MAC does not match.
Bytes DecryptDocument(ByteView text, std::span<const HCERTSTORE> stores);

}  // namespace Dedidav::Xml
