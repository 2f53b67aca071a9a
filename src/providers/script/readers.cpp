#include "enrollment/script/collection.h"
#include "providers/reader_mode.h"
#include "providers/script/classes.h"

namespace Dedidav::PKI::Enroll {
namespace {

// Its items are names, not objects.
class ReadersWrapper : public EnrollCollectionWrapper<CPPEnrollReaders> {
 public:
  using ScriptableWrapper::ScriptableWrapper;

  WString ItemByIndex(int index) {
    std::shared_ptr<WString> name;
    CheckHr(impl().get_Item(index, &name));
    return *name;
  }
};

}  // namespace

void RegisterReaderModeMembers(ScriptableClass& table) {
  using Mode = CPPEnrollReaderMode;
  Members<ScriptableWrapper<Mode>>(table)
      .ReadOnly<&Mode::get_NickName>("NickName")
      .ReadOnly<&Mode::get_Name>("Name")
      .ReadOnly<&Mode::get_Media>("Media")
      .ReadOnly<&Mode::get_CarrierFlags>("CarrierFlags");
}

void RegisterReaderModesMembers(ScriptableClass& table) {
  CollectionMembers<CPPEnrollReaderModes>(table);
}

void RegisterReadersMembers(ScriptableClass& table) {
  Members<ReadersWrapper>(table)
      .ReadOnly<&CPPEnrollReaders::get_Count>("Count")
      .Method<&ReadersWrapper::ItemByIndex>("ItemByIndex");
}

}  // namespace Dedidav::PKI::Enroll
