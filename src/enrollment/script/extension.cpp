#include "enrollment/alternative_name.h"
#include "enrollment/certificate_policy.h"
#include "enrollment/script/classes.h"
#include "enrollment/script/collection.h"
#include "enrollment/typed_extensions.h"

namespace Dedidav::PKI::Enroll {
namespace {

class X509ExtensionsWrapper : public EnrollCollectionWrapper<CPPEnrollX509Extensions> {
 public:
  using ScriptableWrapper::ScriptableWrapper;

  void Add(const NPVariant& value) {
    CheckHr(impl().Add(
        AnyOf<CPPEnrollX509Extension, CPPEnrollX509ExtensionKeyUsage,
              CPPEnrollX509ExtensionEnhancedKeyUsage, CPPEnrollX509ExtensionTemplate,
              CPPEnrollX509ExtensionCertificatePolicies, CPPEnrollX509ExtensionIdentificationKind,
              CPPEnrollX509ExtensionSubjectSignTool, CPPEnrollX509ExtensionAlternativeNames>(
            value)));
  }

 private:
  template <class... Kinds>
  static std::shared_ptr<CPPEnrollX509Extension> AnyOf(const NPVariant& value) {
    std::shared_ptr<CPPEnrollX509Extension> extension;
    Require(((extension = FindImpl<Kinds>(value)) || ...), E_INVALIDARG);
    return extension;
  }
};

template <class Extension>
Members<ScriptableWrapper<Extension>> ExtensionMembers(ScriptableClass& table) {
  return Members<ScriptableWrapper<Extension>>(table)
      .template Method<&Extension::Initialize>("Initialize")
      .template WriteOnly<&Extension::put_Critical>("Critical");
}

template <class Extension>
void RegisterTypedExtension(ScriptableClass& table) {
  ExtensionMembers<Extension>(table).template Method<&Extension::InitializeEncode>(
      "InitializeEncode");
}

}  // namespace

ScriptableClass g_npClassX509Extension;
ScriptableClass g_npClassX509Extensions;
ScriptableClass g_npClassX509ExtensionKeyUsage;
ScriptableClass g_npClassX509ExtensionEnhancedKeyUsage;
ScriptableClass g_npClassX509ExtensionTemplate;
ScriptableClass g_npClassX509ExtensionCertificatePolicies;
ScriptableClass g_npClassX509ExtensionIdentificationKind;
ScriptableClass g_npClassX509ExtensionSubjectSignTool;
ScriptableClass g_npClassX509ExtensionAlternativeNames;

void RegisterX509ExtensionMembers() {
  using Extension = CPPEnrollX509Extension;
  ExtensionMembers<Extension>(g_npClassX509Extension)
      .Method<&Extension::get_RawData>("RawData")
      .ReadOnly<&Extension::get_ObjectId>("ObjectId");
}

void RegisterX509ExtensionsMembers() {
  CollectionMembers<CPPEnrollX509Extensions, X509ExtensionsWrapper>(g_npClassX509Extensions)
      .Method<&X509ExtensionsWrapper::Add>("Add");
}

void RegisterX509ExtensionKeyUsageMembers() {
  RegisterTypedExtension<CPPEnrollX509ExtensionKeyUsage>(g_npClassX509ExtensionKeyUsage);
}

void RegisterX509ExtensionEnhancedKeyUsageMembers() {
  RegisterTypedExtension<CPPEnrollX509ExtensionEnhancedKeyUsage>(
      g_npClassX509ExtensionEnhancedKeyUsage);
}

void RegisterX509ExtensionTemplateMembers() {
  RegisterTypedExtension<CPPEnrollX509ExtensionTemplate>(g_npClassX509ExtensionTemplate);
}

void RegisterX509ExtensionCertificatePoliciesMembers() {
  RegisterTypedExtension<CPPEnrollX509ExtensionCertificatePolicies>(
      g_npClassX509ExtensionCertificatePolicies);
}

void RegisterX509ExtensionIdentificationKindMembers() {
  RegisterTypedExtension<CPPEnrollX509ExtensionIdentificationKind>(
      g_npClassX509ExtensionIdentificationKind);
}

void RegisterX509ExtensionSubjectSignToolMembers() {
  RegisterTypedExtension<CPPEnrollX509ExtensionSubjectSignTool>(
      g_npClassX509ExtensionSubjectSignTool);
}

void RegisterX509ExtensionAlternativeNamesMembers() {
  using Extension = CPPEnrollX509ExtensionAlternativeNames;
  Members<ScriptableWrapper<Extension>>(g_npClassX509ExtensionAlternativeNames)
      .Method<&Extension::InitializeEncode>("InitializeEncode");
}

}  // namespace Dedidav::PKI::Enroll
