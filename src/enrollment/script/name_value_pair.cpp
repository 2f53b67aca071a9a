#include "enrollment/name_value_pair.h"
#include "enrollment/script/classes.h"
#include "enrollment/script/collection.h"

namespace Dedidav::PKI::Enroll {

using X509NameValuePairWrapper = ScriptableWrapper<CPPEnrollX509NameValuePair>;

void RegisterX509NameValuePairMembers(ScriptableClass& table) {
  using Pair = CPPEnrollX509NameValuePair;
  Members<X509NameValuePairWrapper>(table)
      .Method<&Pair::Initialize>("Initialize")
      .ReadOnly<&Pair::get_Name>("Name")
      .ReadOnly<&Pair::get_Value>("Value");
}

void RegisterX509NameValuePairsMembers(ScriptableClass& table) {
  RegisterFillableCollection<CPPEnrollX509NameValuePairs>(table);
}

}  // namespace Dedidav::PKI::Enroll
