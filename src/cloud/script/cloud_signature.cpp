/*
 * Gives scripts the two direct requests to the cloud client library. The wrapper adds no state of
 * its own: it decodes Base64 arguments to bytes, calls the free functions and, for a confirmation,
 * spells the answer as hexadecimal text.
 */
#include "cloud/cloud_signature.h"

#include "cloud/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {
namespace {

class NVCloudWrapper : public MappedScriptableObject {
 public:
  using MappedScriptableObject::MappedScriptableObject;

  // The answer reads like "0a ff 00".
  std::string ShowDocGetConfirm(const std::string& first, const std::string& second,
                                const std::string& third, const WString& fourth,
                                const WString& document) {
    const Bytes input = StringToBlobW(document, CRYPT_STRING_BASE64);
    std::string hex;
    for (const BYTE byte : CloudShowDocGetConfirm(first, second, third, fourth, input)) {
      // The space goes before each byte but the first, so the text has none at either end and an
      // empty answer gives an empty text.
      hex += Format(hex.empty() ? "%02x" : " %02x", byte);
    }
    return hex;
  }

  // A key that is no Base64 is reported before a wrong argument that follows it.
  void ImportEncryptedKey(const std::string& first, const WString& second, const std::string& third,
                          const WString& key, const NPVariant& number, const NPVariant& last) {
    const Bytes keyBytes = StringToBlobW(key, CRYPT_STRING_BASE64);
    CloudImportEncryptedKey(first, second, third, keyBytes, NPVariantToInt(number),
                            std::string(NPVariantToString(last)));
  }
};

}  // namespace

void RegisterNVCloudMembers(ScriptableClass& table) {
  Members<NVCloudWrapper>(table)
      .Method<&NVCloudWrapper::ShowDocGetConfirm>("ShowDocGetConfirm")
      .Method<&NVCloudWrapper::ImportEncryptedKey>("ImportEncryptedKey");
}

}  // namespace Dedidav::PKI::CAdES
