// The extensions of certificates and CRLs, decoded.
#pragma once

#include <wincrypt/name.h>

// Names the extensions by object identifier and lays out the records that their values decode to.
// A caller finds an extension with CertFindExtension, then hands its value to CryptDecodeObject
// with the structure type that fits the identifier. Enhanced key usage has a call of its own,
// because it can also come from a property of the context.
#define szOID_BASIC_CONSTRAINTS "2.5.29.10"
#define szOID_SUBJECT_KEY_IDENTIFIER "2.5.29.14"
#define szOID_KEY_USAGE "2.5.29.15"
#define szOID_PRIVATEKEY_USAGE_PERIOD "2.5.29.16"
#define szOID_SUBJECT_ALT_NAME2 "2.5.29.17"
#define szOID_ISSUER_ALT_NAME2 "2.5.29.18"
#define szOID_BASIC_CONSTRAINTS2 "2.5.29.19"
#define szOID_CERT_POLICIES "2.5.29.32"
#define szOID_AUTHORITY_KEY_IDENTIFIER2 "2.5.29.35"
#define szOID_ENHANCED_KEY_USAGE "2.5.29.37"
#define szOID_ENROLL_CERTTYPE_EXTENSION "1.3.6.1.4.1.311.20.2"
#define szOID_CRL_NEXT_PUBLISH "1.3.6.1.4.1.311.21.4"
#define szOID_CERTIFICATE_TEMPLATE "1.3.6.1.4.1.311.21.7"
#define szOID_RSA_SMIMECapabilities "1.2.840.113549.1.9.15"

struct CERT_EXTENSIONS {
  DWORD cExtension;
  CERT_EXTENSION* rgExtension;
};

// In the first byte of a key usage
constexpr BYTE CERT_DIGITAL_SIGNATURE_KEY_USAGE = 0x80;
// The usages are bits to be combined, counted from the top of the byte: a key for signatures and
// key encipherment has 0x80 | 0x20 = 0xA0.
constexpr BYTE CERT_NON_REPUDIATION_KEY_USAGE = 0x40;
constexpr BYTE CERT_KEY_ENCIPHERMENT_KEY_USAGE = 0x20;
constexpr BYTE CERT_DATA_ENCIPHERMENT_KEY_USAGE = 0x10;
constexpr BYTE CERT_KEY_AGREEMENT_KEY_USAGE = 0x08;
constexpr BYTE CERT_KEY_CERT_SIGN_KEY_USAGE = 0x04;
constexpr BYTE CERT_CRL_SIGN_KEY_USAGE = 0x02;
constexpr BYTE CERT_ENCIPHER_ONLY_KEY_USAGE = 0x01;
// In the second
constexpr BYTE CERT_DECIPHER_ONLY_KEY_USAGE = 0x80;

constexpr BYTE CERT_CA_SUBJECT_FLAG = 0x80;

struct CERT_BASIC_CONSTRAINTS_INFO {
  CRYPT_BIT_BLOB SubjectType;
  // Tells whether dwPathLenConstraint holds a limit. Without this test a missing limit looks like
  // 0, which is a real one.
  BOOL fPathLenConstraint;
  DWORD dwPathLenConstraint;
  DWORD cSubtreesConstraint;
  CERT_NAME_BLOB* rgSubtreesConstraint;
};

struct CERT_BASIC_CONSTRAINTS2_INFO {
  BOOL fCA;
  BOOL fPathLenConstraint;
  // The number of intermediate CA certificates that may follow this one: 0 still lets the CA issue
  // end certificates, but no further working CA.
  DWORD dwPathLenConstraint;
};

struct CERT_AUTHORITY_KEY_ID2_INFO {
  CRYPT_DATA_BLOB KeyId;
  // This and the serial number identify the issuer's certificate, so the name here is that of the
  // issuer's own issuer.
  CERT_ALT_NAME_INFO AuthorityCertIssuer;
  CRYPT_INTEGER_BLOB AuthorityCertSerialNumber;
};

#define szOID_PKIX_POLICY_QUALIFIER_CPS "1.3.6.1.5.5.7.2.1"
#define szOID_PKIX_POLICY_QUALIFIER_USERNOTICE "1.3.6.1.5.5.7.2.2"

struct CERT_POLICY_QUALIFIER_NOTICE_REFERENCE;

struct CERT_POLICY_QUALIFIER_USER_NOTICE {
  CERT_POLICY_QUALIFIER_NOTICE_REFERENCE* pNoticeReference;  // not supported
  LPWSTR pszDisplayText;
};

struct CERT_POLICY_QUALIFIER_INFO {
  LPSTR pszPolicyQualifierId;
  // Still encoded. pszPolicyQualifierId decides how to read it: a CPS qualifier is a string with
  // an address, a user notice is a structure.
  CRYPT_OBJID_BLOB Qualifier;
};

struct CERT_POLICY_INFO {
  LPSTR pszPolicyIdentifier;
  DWORD cPolicyQualifier;
  CERT_POLICY_QUALIFIER_INFO* rgPolicyQualifier;
};

struct CERT_POLICIES_INFO {
  DWORD cPolicyInfo;
  CERT_POLICY_INFO* rgPolicyInfo;
};

struct CERT_TEMPLATE_EXT {
  LPSTR pszObjId;
  DWORD dwMajorVersion;
  BOOL fMinorVersion;
  DWORD dwMinorVersion;
};

struct CRYPT_SMIME_CAPABILITY {
  LPSTR pszObjId;
  CRYPT_OBJID_BLOB Parameters;
};

struct CRYPT_SMIME_CAPABILITIES {
  DWORD cCapability;
  CRYPT_SMIME_CAPABILITY* rgCapability;
};

// Leaves CERT_ENHKEY_USAGE_PROP_ID out of account, so that only what the issuer signed counts.
constexpr DWORD CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG = 2;

extern "C" {
// An empty list has two meanings, told apart by GetLastError: CRYPT_E_NOT_FOUND means that usage
// is not restricted, and 0 that no usage is valid.
BOOL CertGetEnhancedKeyUsage(PCCERT_CONTEXT certificate, DWORD flags, CERT_ENHKEY_USAGE* usage,
                             DWORD* size);
}
