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

void RegisterX509ExtensionMembers(ScriptableClass& table) {
  using Extension = CPPEnrollX509Extension;
  ExtensionMembers<Extension>(table)
      .Method<&Extension::get_RawData>("RawData")
      .ReadOnly<&Extension::get_ObjectId>("ObjectId");
}

void RegisterX509ExtensionsMembers(ScriptableClass& table) {
  CollectionMembers<CPPEnrollX509Extensions, X509ExtensionsWrapper>(table)
      .Method<&X509ExtensionsWrapper::Add>("Add");
}

void RegisterX509ExtensionKeyUsageMembers(ScriptableClass& table) {
  RegisterTypedExtension<CPPEnrollX509ExtensionKeyUsage>(table);
}

void RegisterX509ExtensionEnhancedKeyUsageMembers(ScriptableClass& table) {
  RegisterTypedExtension<CPPEnrollX509ExtensionEnhancedKeyUsage>(table);
}

void RegisterX509ExtensionTemplateMembers(ScriptableClass& table) {
  RegisterTypedExtension<CPPEnrollX509ExtensionTemplate>(table);
}

void RegisterX509ExtensionCertificatePoliciesMembers(ScriptableClass& table) {
  RegisterTypedExtension<CPPEnrollX509ExtensionCertificatePolicies>(table);
}

void RegisterX509ExtensionIdentificationKindMembers(ScriptableClass& table) {
  RegisterTypedExtension<CPPEnrollX509ExtensionIdentificationKind>(table);
}

void RegisterX509ExtensionSubjectSignToolMembers(ScriptableClass& table) {
  RegisterTypedExtension<CPPEnrollX509ExtensionSubjectSignTool>(table);
}

void RegisterX509ExtensionAlternativeNamesMembers(ScriptableClass& table) {
  using Extension = CPPEnrollX509ExtensionAlternativeNames;
  Members<ScriptableWrapper<Extension>>(table).Method<&Extension::InitializeEncode>(
      "InitializeEncode");
}

}  // namespace Dedidav::PKI::Enroll
