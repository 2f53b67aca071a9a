// The system's message table: a text for each code of winerror.h, in the same order.
// An HRESULT that wraps a Windows error has that error's text.

#include <windows.h>

#include "system/text_answer.h"

using namespace Dedidav;

namespace {

// The text is a literal, so it lives as long as the program and a row owns nothing. Braces fill
// the fields in this order, code first.
struct Message {
  // Signed, because the table mixes Windows errors, such as ERROR_ACCESS_DENIED with the value 5,
  // and failed HRESULTs, such as E_FAIL with 0x80004005, which are negative as 32-bit numbers.
  // With an unsigned field the negative constants would not compile, since braces forbid
  // narrowing.
  LONG code;
  // Narrow and without a line end: MessageOf widens it and FormatMessageW adds the line end, so a
  // text with its own would give the caller a blank line. It is handed out as written, so a
  // percent sign would not start an insert.
  const char* text;
};

// Searched from the top, and the first row that matches wins, so the order does not matter to the
// search. Two codes with the same HRESULT form would leave the second row unreachable:
// E_ACCESSDENIED, 0x80070005, needs no row because that of ERROR_ACCESS_DENIED answers it. The
// errors that FormatMessageW itself raises, such as ERROR_MR_MID_NOT_FOUND, have rows too, so a
// caller can ask for the text of that failure.
constexpr Message kMessages[] = {
    // Windows errors
    {ERROR_SUCCESS, "The operation succeeded."},
    {ERROR_FILE_NOT_FOUND, "The file or item cannot be found."},
    {ERROR_PATH_NOT_FOUND, "The path cannot be found."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory."},
    {ERROR_BAD_FORMAT, "The format is incorrect."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_WRITE_PROTECT, "The storage is write-protected."},
    {ERROR_GEN_FAILURE, "A call to the operating system failed."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_BAD_NET_RESP, "The server's answer is not the one that was asked for."},
    {ERROR_FILE_EXISTS, "The file or item already exists."},
    {ERROR_INVALID_PASSWORD, "The password is not correct."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BUFFER_OVERFLOW, "The result does not fit the buffer."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "This system does not have the function."},
    {ERROR_INSUFFICIENT_BUFFER, "The buffer is too small."},
    {ERROR_MOD_NOT_FOUND, "The library cannot be found or loaded."},
    {ERROR_PROC_NOT_FOUND, "The library does not have the function."},
    {ERROR_BAD_ARGUMENTS, "One or more arguments are incorrect."},
    {ERROR_FILE_TOO_LARGE, "The data is larger than is allowed."},
    {ERROR_ALREADY_EXISTS, "The file or folder already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The file name is too long."},
    {ERROR_NO_DATA, "There is no data to give."},
    {ERROR_MORE_DATA, "More data is available than the buffer holds."},
    {ERROR_NO_MORE_ITEMS, "There are no more items."},
    {ERROR_MR_MID_NOT_FOUND, "There is no message text for the code."},
    {ERROR_ARITHMETIC_OVERFLOW, "A size or number is too large."},
    {ERROR_STACK_OVERFLOW, "The calls are nested too deeply."},
    {ERROR_INVALID_FLAGS, "The flags are invalid."},
    {ERROR_FILE_INVALID, "The stored value has the wrong type or size."},
    {ERROR_NO_UNICODE_TRANSLATION, "The text is not valid in its character encoding."},
    {ERROR_IO_DEVICE, "The storage device reported an input or output error."},
    {ERROR_NOT_FOUND, "The element was not found."},
    {ERROR_CONNECTION_UNAVAIL, "The server cannot be reached."},
    {ERROR_INVALID_NETNAME, "The network address is invalid."},
    {ERROR_CANCELLED, "The operation was canceled by the user."},
    {ERROR_ALREADY_INITIALIZED, "The object is already initialized."},
    {ERROR_ACCESS_DISABLED_BY_POLICY, "The operation is blocked by group policy."},
    {ERROR_TIMEOUT, "The operation timed out."},
    {ERROR_UNKNOWN_PRODUCT, "The product is not installed."},
    {ERROR_UNKNOWN_COMPONENT, "The component is not installed."},
    {ERROR_UNKNOWN_PROPERTY, "The product does not have the property."},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, "The module has no resource of that type."},
    {ERROR_INVALID_STATE,
     "The object is not ready for the operation: it lacks what the operation needs, such as a "
     "certificate, a recipient or an open store, or it is in the middle of, or past, another "
     "operation."},
    {ERROR_FILE_READ_ONLY, "The file or store is read-only."},
    {ERROR_INTERNET_INVALID_URL, "The address is not a valid URL."},
    {ERROR_INTERNET_UNRECOGNIZED_SCHEME, "The address does not start with a scheme."},

    // General and COM
    {E_NOTIMPL, "Not implemented."},
    {E_POINTER, "A required object or pointer is missing."},
    {E_FAIL, "Unspecified error."},
    {E_UNEXPECTED, "An unexpected failure occurred."},
    {OLE_E_BLANK, "The object is not initialized."},
    {REGDB_E_CLASSNOTREG, "The class is not registered."},
    {E_OUTOFMEMORY, "There is not enough memory to complete the operation."},

    // Cryptographic providers
    {NTE_BAD_UID, "The provider handle is invalid."},
    {NTE_BAD_HASH, "The hash is invalid."},
    {NTE_BAD_KEY, "The key is invalid or does not suit the operation."},
    {NTE_BAD_LEN, "The length is invalid."},
    {NTE_BAD_DATA, "Bad data."},
    {NTE_BAD_SIGNATURE, "The signature is invalid."},
    {NTE_BAD_ALGID, "The algorithm is invalid or not supported by the provider."},
    {NTE_BAD_FLAGS, "The flags are invalid for the provider."},
    {NTE_BAD_TYPE, "The type or parameter is invalid for the provider."},
    {NTE_BAD_KEY_STATE, "The key cannot be exported or used in this way."},
    {NTE_BAD_HASH_STATE, "The hash cannot be used in its present state."},
    {NTE_NO_KEY, "The key does not exist."},
    {NTE_NO_MEMORY, "The provider does not have enough memory."},
    {NTE_EXISTS, "The object already exists."},
    {NTE_PERM, "The provider denied access."},
    {NTE_NOT_FOUND, "The object was not found."},
    {NTE_BAD_PROVIDER, "The provider is invalid or not allowed."},
    {NTE_BAD_PUBLIC_KEY, "The public key is invalid or does not match the private key."},
    {NTE_BAD_KEYSET, "The key container does not exist."},
    {NTE_PROV_TYPE_NOT_DEF, "No provider of that type is installed."},
    {NTE_KEYSET_NOT_DEF, "No provider of that name is installed."},
    {NTE_KEYSET_ENTRY_BAD, "The key container is damaged."},
    {NTE_PROV_TYPE_NO_MATCH, "The provider of that name has another type."},
    {NTE_PROVIDER_DLL_FAIL, "The provider's library failed or could not be loaded."},
    {NTE_BAD_KEYSET_PARAM, "The name of the key container is invalid."},
    {NTE_FAIL, "The cryptographic operation failed."},
    {NTE_SILENT_CONTEXT, "The provider has to ask the user, but was opened as silent."},
    {NTE_INTERNAL_ERROR, "An internal consistency check failed."},

    // Messages
    {CRYPT_E_MSG_ERROR, "The cryptographic message could not be processed."},
    {CRYPT_E_UNKNOWN_ALGO, "The cryptographic algorithm is unknown."},
    {CRYPT_E_INVALID_MSG_TYPE, "The cryptographic message is of the wrong type."},
    {CRYPT_E_HASH_VALUE, "The hash value does not match the data."},
    {CRYPT_E_INVALID_INDEX, "The index is out of range."},
    {CRYPT_E_ALREADY_DECRYPTED, "The message has already been decrypted."},
    {CRYPT_E_RECIPIENT_NOT_FOUND, "The enveloped message has no such recipient."},
    {CRYPT_E_CONTROL_TYPE, "The message does not support that operation."},
    {CRYPT_E_SIGNER_NOT_FOUND,
     "The text is not a signed message, or its signer or the signer's certificate cannot be "
     "found."},
    {CRYPT_E_ATTRIBUTES_MISSING, "The message lacks a required attribute."},
    {CRYPT_E_STREAM_MSG_NOT_READY, "The message is not complete yet."},
    {CRYPT_E_STREAM_INSUFFICIENT_DATA, "The message ends before its end."},

    // Certificates and stores
    {CRYPT_E_NOT_FOUND,
     "The certificate, key, extension or other object that was asked for cannot be found."},
    {CRYPT_E_EXISTS, "The object or property already exists."},
    {CRYPT_E_NO_MATCH, "No matching object was found."},
    {CRYPT_E_NO_KEY_PROPERTY, "The certificate has no private key."},
    {CRYPT_E_NO_DECRYPT_CERT, "No certificate with a private key for decryption was found."},
    {CRYPT_E_NO_SIGNER, "The signed message has no such signer."},
    {CRYPT_E_INVALID_NUMERIC_STRING, "The text has a character that a NumericString cannot hold."},
    {CRYPT_E_INVALID_PRINTABLE_STRING,
     "The text has a character that a PrintableString cannot hold."},
    {CRYPT_E_INVALID_IA5_STRING, "The text has a character that is not ASCII."},
    {CRYPT_E_INVALID_X500_STRING, "The text is not a valid distinguished name."},

    // ASN.1
    {CRYPT_E_ASN1_ERROR, "The ASN.1 data cannot be encoded or decoded."},
    {CRYPT_E_ASN1_EOD, "The ASN.1 data ends too early."},
    {CRYPT_E_ASN1_CORRUPT, "The ASN.1 data is corrupt."},
    {CRYPT_E_ASN1_LARGE, "An ASN.1 value is too large."},
    {CRYPT_E_ASN1_BADTAG, "The data is not of the kind expected: an ASN.1 tag does not match."},

    // Enrollment
    {CERTSRV_E_PROPERTY_EMPTY, "The requested property has no value."},

    // Trust
    {TRUST_E_NO_SIGNER_CERT, "The signer's certificate is invalid or cannot be found."},
    {TRUST_E_CERT_SIGNATURE, "The signature of a certificate is invalid."},
    {TRUST_E_TIME_STAMP, "The time stamp is malformed or cannot be verified."},
    {TRUST_E_BASIC_CONSTRAINTS, "A certificate's basic constraints are violated."},
    {TRUST_E_NOSIGNATURE, "No signature is present."},
    {CERT_E_EXPIRED, "A certificate has expired or is not valid yet."},
    {CERT_E_CRITICAL, "A certificate has an unknown critical extension."},
    {CERT_E_PURPOSE, "A certificate is used for a purpose that it was not issued for."},
    {CERT_E_UNTRUSTEDROOT, "The certificate chain ends in a root certificate that is not trusted."},
    {CERT_E_CHAINING, "No certificate chain to a trusted root could be built."},
    {CERT_E_REVOKED, "A certificate has been revoked."},
    {CERT_E_REVOCATION_FAILURE, "The revocation status of a certificate could not be checked."},
    {CERT_E_WRONG_USAGE, "The certificate is not valid for the requested usage."},
    {CERT_E_INVALID_POLICY, "The certificate's policies are invalid for its chain."},
    {CERT_E_INVALID_NAME, "A name in the certificate is not permitted by its issuer."},

    // Smart cards
    {SCARD_E_INVALID_HANDLE, "The smart-card handle is invalid."},
    {SCARD_E_SERVICE_STOPPED, "The smart-card service has stopped."},
    {SCARD_E_NO_SUCH_CERTIFICATE, "No certificate is stored with the key."},
    {SCARD_E_NO_READERS_AVAILABLE, "No smart-card reader is available."},
    {SCARD_W_WRONG_CHV, "The PIN is wrong."},
    {SCARD_W_CANCELLED_BY_USER, "The user gave no PIN."},
};

// A Windows error is found in either of its forms.
WString MessageOf(DWORD code) {
  for (const Message& message : kMessages) {
    // Both sides are brought to HRESULT form first. HRESULT_FROM_WIN32 turns a positive code into
    // 0x8007 followed by its low 16 bits and leaves zero and negative codes alone. So 5 and
    // 0x80070005 both find "Access is denied.", 0x80004005 stays as it is and finds E_FAIL, and 0
    // finds ERROR_SUCCESS. If only the table's side were converted, a plain 5 would find nothing.
    if (HRESULT_FROM_WIN32(message.code) == HRESULT_FROM_WIN32(code)) return ToWide(message.text);
  }
  // No row matched, as for ERROR_INVALID_FUNCTION, which is 1. Throw does not come back, so no
  // value is returned here and the caller gets an error instead of an empty text.
  Throw(ERROR_MR_MID_NOT_FOUND);
}

}  // namespace

// Gives the text of a system error code in the caller's own buffer. It takes one kind of request:
// the system as the source, language 0, and no further flag but the one to ignore inserts. The
// module and the argument list are unnamed because they are never read. The buffer comes last,
// after the flags and the lookup, so a refused request or an unknown code leaves it as it was.
DWORD FormatMessageW(DWORD flags, const void*, DWORD code, DWORD language, LPWSTR out,
                     DWORD capacity, void*) {
  // Failed checks and the Throw of MessageOf leave the lambda as exceptions. They have to stop at
  // GuardApi, because callers of a Windows function expect a return value and an error code.
  return GuardApi([&] {
    // Texts are never searched for inserts, so the flag that asks to leave them alone changes
    // nothing and is taken out: 0x1200 becomes 0x1000, which is FORMAT_MESSAGE_FROM_SYSTEM. Other
    // bits stay in and make the comparisons below fail.
    const DWORD source = flags & ~FORMAT_MESSAGE_IGNORE_INSERTS;
    // No module has a message table here.
    Require(source != FORMAT_MESSAGE_FROM_HMODULE, ERROR_RESOURCE_TYPE_NOT_FOUND);
    // Equality, not a test of one bit: FORMAT_MESSAGE_ALLOCATE_BUFFER, with which `out` would be
    // the address of a pointer, is refused before text could be written over that pointer. Two
    // sources at once and a line width in the low bits are refused as well. The table has one
    // language, so no other can be asked for.
    Require(source == FORMAT_MESSAGE_FROM_SYSTEM && language == 0, ERROR_INVALID_PARAMETER);
    // System messages of Windows end in this line end, and callers may count on it or trim it. It
    // takes room in the buffer: "Access is denied." has 17 characters and becomes 19.
    const WString text = MessageOf(code) + WIDE("\r\n");
    // A text that does not fit is an error, not a shortened message; the caller has to come back
    // with a larger buffer.
    Require(Platform::PutText(text, out, capacity), ERROR_INSUFFICIENT_BUFFER);
    // Counted in characters, not bytes, with the line end included: 19 for "Access is denied."
    return Size(text);
  });
}
