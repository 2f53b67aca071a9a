/*
 * Exposes the symmetric cipher object to script. Members with strict argument types are bound
 * directly, while the wrapper class takes those whose cipher, mode, padding or last-piece argument
 * may have another type, and settles it to a number or a bool before the call.
 */
#include "encryption/symmetric_algorithm.h"

#include "encryption/script/arguments.h"
#include "encryption/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {
namespace {

constexpr int kDefaultCipher = int(SymmetricCipher::kGost28147);

}  // namespace

class SymmetricAlgorithmWrapper : public ScriptableWrapper<CPPCadesSymmetricAlgorithmObject> {
 public:
  using ScriptableWrapper::ScriptableWrapper;

  void GenerateKey(std::optional<NPVariant> cipher) {
    // No argument chooses 25, kGost28147. An argument that is not a number becomes 0, which
    // matches no row of the cipher table, so GenerateKey gives E_INVALIDARG after it has already
    // dropped the old key.
    const int code = cipher ? AnyNumber(*cipher) : kDefaultCipher;
    CheckHr(impl().GenerateKey(static_cast<SymmetricCipher>(code)));
  }

  std::string Encrypt(std::string_view base64, std::optional<NPVariant> final) {
    std::string hex;
    CheckHr(impl().Encrypt(base64, IsFinalPiece(final), &hex));
    return hex;
  }

  std::string Decrypt(std::string_view hex, std::optional<NPVariant> final) {
    std::string base64;
    CheckHr(impl().Decrypt(hex, IsFinalPiece(final), &base64));
    return base64;
  }

  // A mode that is not a number goes on as 0 and is left to the provider to accept or refuse.
  void SetMode(NPVariant mode) { CheckHr(impl().SetMode(DWORD(AnyNumber(mode)))); }
  void SetPadding(NPVariant padding) { CheckHr(impl().SetPadding(DWORD(AnyNumber(padding)))); }
};

void RegisterSymmetricAlgorithmMembers(ScriptableClass& table) {
  using Symmetric = CPPCadesSymmetricAlgorithmObject;
  using Wrapper = SymmetricAlgorithmWrapper;
  Members<Wrapper>(table)
      .Method<&Wrapper::GenerateKey>("GenerateKey", {.required = 0})
      .Method<&Symmetric::DiversifyKey>("DiversifyKey")
      .Method<&Wrapper::Encrypt>("Encrypt", {.required = 1})
      .Method<&Wrapper::Decrypt>("Decrypt", {.required = 1})
      .Method<&Symmetric::ImportKey>("ImportKey", {.required = 2})
      .Method<&Symmetric::ExportKey>("ExportKey")
      .Method<&Wrapper::SetMode>("SetMode")
      .Method<&Wrapper::SetPadding>("SetPadding")
      .Property<&Symmetric::get_IV, &Symmetric::put_IV>("IV")
      .Property<&Symmetric::get_DiversData, &Symmetric::put_DiversData>("DiversData")
      .WriteOnly<&Symmetric::put_LegacyPluginSymmetricExport>("LegacyPluginSymmetricExport");
}

}  // namespace Dedidav::PKI::CAdES
