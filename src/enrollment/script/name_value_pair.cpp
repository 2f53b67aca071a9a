#include "enrollment/name_value_pair.h"
#include "enrollment/script/classes.h"
#include "enrollment/script/collection.h"

namespace Dedidav::PKI::Enroll {

using X509NameValuePairWrapper = ScriptableWrapper<CPPEnrollX509NameValuePair>;

ScriptableClass g_npClassX509NameValuePair;
ScriptableClass g_npClassX509NameValuePairs;

void RegisterX509NameValuePairMembers() {
  using Pair = CPPEnrollX509NameValuePair;
  Members<X509NameValuePairWrapper>(g_npClassX509NameValuePair)
      .Method<&Pair::Initialize>("Initialize")
      .ReadOnly<&Pair::get_Name>("Name")
      .ReadOnly<&Pair::get_Value>("Value");
}

void RegisterX509NameValuePairsMembers() {
  RegisterFillableCollection<CPPEnrollX509NameValuePairs>(g_npClassX509NameValuePairs);
}

}  // namespace Dedidav::PKI::Enroll
