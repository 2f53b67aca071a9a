// Distinguished and alternative names.
#pragma once

#include <wincrypt/certificate.h>

// Describes distinguished names, which stay encoded in a CERT_NAME_BLOB until they are turned into
// text, and alternative names, which decode to a list of tagged entries. CertStrToNameW goes from
// text to the encoding and CertNameToStrW goes back. CertGetNameStringW starts from a whole
// certificate and picks one name that suits a purpose.
#define szOID_COMMON_NAME "2.5.4.3"
#define szOID_ORGANIZATION_NAME "2.5.4.10"
#define szOID_ORGANIZATIONAL_UNIT_NAME "2.5.4.11"
#define szOID_RSA_emailAddr "1.2.840.113549.1.9.1"
// Found as the pszObjId of a CERT_OTHER_NAME, whose value is then an encoded UTF-8 string.
#define szOID_NT_PRINCIPAL_NAME "1.3.6.1.4.1.311.20.2.3"

// These numbers are not the ASN.1 tags: 12 is a BMP string here but the tag of a UTF-8 string,
// which is 13 here.
constexpr DWORD CERT_RDN_NUMERIC_STRING = 3;
constexpr DWORD CERT_RDN_PRINTABLE_STRING = 4;
constexpr DWORD CERT_RDN_TELETEX_STRING = 5;
constexpr DWORD CERT_RDN_IA5_STRING = 7;
constexpr DWORD CERT_RDN_VISIBLE_STRING = 9;
constexpr DWORD CERT_RDN_UNIVERSAL_STRING = 11;
constexpr DWORD CERT_RDN_BMP_STRING = 12;
constexpr DWORD CERT_RDN_UTF8_STRING = 13;

struct CERT_NAME_VALUE {
  DWORD dwValueType;
  CRYPT_DATA_BLOB Value;
};

struct CERT_OTHER_NAME {
  LPSTR pszObjId;
  CRYPT_OBJID_BLOB Value;
};

// Each choice is the tag of the name in the encoding plus one: a DNS name has tag 2 and choice 3.
constexpr DWORD CERT_ALT_NAME_OTHER_NAME = 1;
constexpr DWORD CERT_ALT_NAME_RFC822_NAME = 2;
constexpr DWORD CERT_ALT_NAME_DNS_NAME = 3;
constexpr DWORD CERT_ALT_NAME_DIRECTORY_NAME = 5;
constexpr DWORD CERT_ALT_NAME_URL = 7;
constexpr DWORD CERT_ALT_NAME_IP_ADDRESS = 8;
constexpr DWORD CERT_ALT_NAME_REGISTERED_ID = 9;

struct CERT_ALT_NAME_ENTRY {
  // Says which member of the union is valid, and must be read first: some members are pointers and
  // others are blobs, so the wrong one yields a meaningless address.
  DWORD dwAltNameChoice;
  union {
    CERT_OTHER_NAME* pOtherName;
    LPWSTR pwszRfc822Name;
    LPWSTR pwszDNSName;
    CERT_NAME_BLOB DirectoryName;
    LPWSTR pwszURL;
    // The raw bytes in network order, 4 for IPv4 and 16 for IPv6, and not text.
    CRYPT_DATA_BLOB IPAddress;
    LPSTR pszRegisteredID;
  };
};

struct CERT_ALT_NAME_INFO {
  DWORD cAltEntry;
  CERT_ALT_NAME_ENTRY* rgAltEntry;
};

// The text forms of a distinguished name
constexpr DWORD CERT_SIMPLE_NAME_STR = 1;
// The forms are numbers and not bits, since 3 contains 1; mask off the flags before comparing.
// Combined with the reverse flag this one is 0x02000003.
constexpr DWORD CERT_X500_NAME_STR = 3;
constexpr DWORD CERT_NAME_STR_REVERSE_FLAG = 0x02000000;

// Only for CertStrToNameW
constexpr DWORD CERT_NAME_STR_ENABLE_T61_UNICODE_FLAG = 0x00020000;
constexpr DWORD CERT_NAME_STR_ENABLE_UTF8_UNICODE_FLAG = 0x00040000;
constexpr DWORD CERT_NAME_STR_FORCE_UTF8_DIR_STR_FLAG = 0x00080000;
constexpr DWORD CERT_NAME_STR_DISABLE_UTF8_DIR_STR_FLAG = 0x00100000;
constexpr DWORD CERT_NAME_STR_ENABLE_PUNYCODE_FLAG = 0x00200000;
constexpr DWORD CERT_NAME_STR_FORWARD_FLAG = 0x01000000;
constexpr DWORD CERT_NAME_STR_COMMA_FLAG = 0x04000000;
constexpr DWORD CERT_NAME_STR_CRLF_FLAG = 0x08000000;
constexpr DWORD CERT_NAME_STR_NO_QUOTING_FLAG = 0x10000000;
constexpr DWORD CERT_NAME_STR_NO_PLUS_FLAG = 0x20000000;
constexpr DWORD CERT_NAME_STR_SEMICOLON_FLAG = 0x40000000;

// CertGetNameStringW
constexpr DWORD CERT_NAME_EMAIL_TYPE = 1;
constexpr DWORD CERT_NAME_SIMPLE_DISPLAY_TYPE = 4;
constexpr DWORD CERT_NAME_DNS_TYPE = 6;
constexpr DWORD CERT_NAME_UPN_TYPE = 8;
// Goes into `flags` and selects the issuer's name in place of the subject's.
constexpr DWORD CERT_NAME_ISSUER_FLAG = 1;

extern "C" {
// `errorPosition` is not supported.
BOOL CertStrToNameW(DWORD encoding, LPCWSTR text, DWORD flags, void* reserved, BYTE* encoded,
                    DWORD* size, LPCWSTR* errorPosition);

// These answer the number of characters written, or needed when there is no buffer, with the
// terminator. They cut a text that does not fit.
DWORD CertNameToStrW(DWORD encoding, CERT_NAME_BLOB* name, DWORD form, LPWSTR text, DWORD capacity);
// An answer of 1 means that the name is missing, as it counts only the terminator of an empty
// text.
DWORD CertGetNameStringW(PCCERT_CONTEXT certificate, DWORD type, DWORD flags, void* parameter,
                         LPWSTR text, DWORD capacity);
}
