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

ScriptableClass g_npClassReaderMode;
ScriptableClass g_npClassReaderModes;
ScriptableClass g_npClassReaders;

void RegisterReaderModeMembers() {
  using Mode = CPPEnrollReaderMode;
  Members<ScriptableWrapper<Mode>>(g_npClassReaderMode)
      .ReadOnly<&Mode::get_NickName>("NickName")
      .ReadOnly<&Mode::get_Name>("Name")
      .ReadOnly<&Mode::get_Media>("Media")
      .ReadOnly<&Mode::get_CarrierFlags>("CarrierFlags");
}

void RegisterReaderModesMembers() { CollectionMembers<CPPEnrollReaderModes>(g_npClassReaderModes); }

void RegisterReadersMembers() {
  Members<ReadersWrapper>(g_npClassReaders)
      .ReadOnly<&CPPEnrollReaders::get_Count>("Count")
      .Method<&ReadersWrapper::ItemByIndex>("ItemByIndex");
}

}  // namespace Dedidav::PKI::Enroll
