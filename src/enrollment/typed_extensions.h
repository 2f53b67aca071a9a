// The extensions that encode their own value. subjectAltName and certificatePolicies are with the
// classes of the names and policies that they hold. Unless a class says otherwise, it can be
// encoded once.
#pragma once

#include "enrollment/extension.h"

namespace Dedidav::PKI::Enroll {

class CPPEnrollX509ExtensionKeyUsage : public CPPEnrollX509Extension {
 public:
  CPPEnrollX509ExtensionKeyUsage() : CPPEnrollX509Extension(szOID_KEY_USAGE, /*critical=*/true) {}

  // The low byte holds the first eight bits of the bit string, and 0x8000 the ninth.
  HRESULT InitializeEncode(DWORD flags);
};

class CPPEnrollX509ExtensionEnhancedKeyUsage : public CPPEnrollX509Extension {
 public:
  CPPEnrollX509ExtensionEnhancedKeyUsage() : CPPEnrollX509Extension(szOID_ENHANCED_KEY_USAGE) {}

  HRESULT InitializeEncode(const std::shared_ptr<CPPEnrollObjectIds>& usages);
};

class CPPEnrollX509ExtensionTemplate : public CPPEnrollX509Extension {
 public:
  CPPEnrollX509ExtensionTemplate() : CPPEnrollX509Extension(szOID_CERTIFICATE_TEMPLATE) {}

  // A templateMinorVersion of 0 is left out.
  HRESULT InitializeEncode(const ObjectIdPtr& templateId, DWORD major, DWORD minor);
};

// How the applicant was identified, from 0 (in person) to 3. A new encoding replaces the last.
class CPPEnrollX509ExtensionIdentificationKind : public CPPEnrollX509Extension {
 public:
  CPPEnrollX509ExtensionIdentificationKind() : CPPEnrollX509Extension("1.2.643.100.114") {}

  HRESULT InitializeEncode(DWORD kind);
};

// The product that the subject signs with (RFC 9215, 5.3). A new encoding replaces the last.
class CPPEnrollX509ExtensionSubjectSignTool : public CPPEnrollX509Extension {
 public:
  CPPEnrollX509ExtensionSubjectSignTool() : CPPEnrollX509Extension("1.2.643.100.111") {}

  HRESULT InitializeEncode();
};

class CPPEnrollX509ExtensionSubjectKeyIdentifier : public CPPEnrollX509Extension {
 public:
  CPPEnrollX509ExtensionSubjectKeyIdentifier()
      : CPPEnrollX509Extension(szOID_SUBJECT_KEY_IDENTIFIER) {}

  HRESULT InitializeEncode(ByteView keyIdentifier);
};

class CPPEnrollX509ExtensionSmimeCapabilities : public CPPEnrollX509Extension {
 public:
  CPPEnrollX509ExtensionSmimeCapabilities() : CPPEnrollX509Extension(szOID_RSA_SMIMECapabilities) {}

  HRESULT InitializeEncode(const CPPEnrollObjectIds& algorithms);
};

// The name and version of the product that a GOST provider with these PP_PROTECTION_LEVEL and
// PP_VERSION belongs to. A version that is no product's throws E_FAIL.
WString SignToolText(DWORD level, DWORD version);

}  // namespace Dedidav::PKI::Enroll
