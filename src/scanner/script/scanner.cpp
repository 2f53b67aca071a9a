#include "scanner/scanner.h"

#include "scanner/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {
namespace {

class IDScannerWrapper : public ScriptableWrapper<CPPCadesIDScannerObject> {
 public:
  using ScriptableWrapper::ScriptableWrapper;

  // Unlike other members, it takes only numbers that arrive as integers.
  WString ExportImage(const NPVariant& index, const NPVariant& slot) {
    Require(index.type == NPVariantType_Int32 && slot.type == NPVariantType_Int32, E_INVALIDARG);
    WString text;
    CheckHr(impl().ExportImage(NPVariantToInt(index), NPVariantToInt(slot), &text));
    return text;
  }
};

using IDScannerCollectionWrapper = CollectionWrapper<CPPCadesIDScannerCollectionObject>;
using IDScannerCollectionItemWrapper = ScriptableWrapper<CPPCadesIDScannerCollectionItemObject>;

}  // namespace

void RegisterIDScannerMembers(ScriptableClass& table) {
  using Scanner = CPPCadesIDScannerObject;
  Members<IDScannerWrapper>(table)
      .Method<&Scanner::get_Version>("Version")
      .Method<&Scanner::SetConfigPath>("SetConfigPath")
      .Method<&Scanner::SetDocumentTypes>("SetDocumentTypes")
      .Method<&Scanner::ScanImage>("ScanImage")
      .Method<&Scanner::RecognizeImage>("RecognizeImage")
      .Method<&IDScannerWrapper::ExportImage>("ExportImage")
      .Method<&Scanner::GetSimilarityEstimation>("GetSimilarityEstimation")
      .ReadOnly<&Scanner::get_StringFields>("StringFields")
      .ReadOnly<&Scanner::get_ForensicFields>("ForensicFields")
      .ReadOnly<&Scanner::get_ImageFields>("ImageFields")
      .ReadOnly<&Scanner::get_ImagesCount>("ImagesCount");
}

void RegisterIDScannerCollectionMembers(ScriptableClass& table) {
  using Fields = CPPCadesIDScannerCollectionObject;
  Members<IDScannerCollectionWrapper>(table)
      .Method<&Fields::get_Item>("Item")
      .ReadOnly<&Fields::get_Count>("Count");
}

void RegisterIDScannerCollectionItemMembers(ScriptableClass& table) {
  using Field = CPPCadesIDScannerCollectionItemObject;
  Members<IDScannerCollectionItemWrapper>(table)
      .ReadOnly<&Field::get_FieldName>("FieldName")
      .ReadOnly<&Field::get_IsAccepted>("IsAccepted")
      .ReadOnly<&Field::get_Value>("Value");
}

}  // namespace Dedidav::PKI::CAdES
