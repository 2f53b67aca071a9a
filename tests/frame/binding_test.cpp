/*
 * Binds a small C++ type to two script classes and checks, from scripts in the page, how
 * arguments, results, properties and fields cross between script and C++. SetUp registers the
 * members and puts two samples into the page's global variables s and other. Each test then
 * evaluates expressions and compares the JSON text, or the message of what was thrown, with the
 * expected one. Within a test the cases run in order on the same samples, so a case may rely on
 * what an earlier one stored.
 */
#include "script/binding.h"

#include "frame/in_process_page.h"
#include "support/collection.h"

namespace Dedidav {
namespace {

struct Sample {
  // Only the default constructor counts up, while the destructor runs for every object, so a
  // copied Sample would push the count too low. Samples are therefore shared by pointer.
  static inline int alive = 0;
  Sample() { ++alive; }
  ~Sample() { --alive; }

  // Hands the value back unchanged, so one call from a script shows both the conversion into T and
  // the conversion back.
  template <class T>
  HRESULT Echo(T value, T* result) const {
    *result = value;
    return S_OK;
  }
  // Prints the flag as a digit, so arguments left out show up as 0/0 and true shows up as 1.
  HRESULT Join(const WString& text, int number, bool flag, std::string* result) const {
    *result = Format("%s/%d/%d", ToNarrow(text).c_str(), number, flag);
    return S_OK;
  }
  HRESULT Fail(HRESULT code) const { return code; }
  HRESULT get_Flag(bool* result) const { return Echo(flag, result); }
  HRESULT put_Flag(bool value) { return Echo(value, &flag); }
  HRESULT get_List(std::shared_ptr<PKI::CAdES::CPPCadesCollection<Sample>>* result) const {
    return Echo(list, result);
  }

  struct Limits {
    int most = 0;
  };

  bool flag = false;
  WString label;
  Limits limits;
  std::shared_ptr<PKI::CAdES::CPPCadesCollection<Sample>> list =
      std::make_shared<PKI::CAdES::CPPCadesCollection<Sample>>();
};

using Samples = PKI::CAdES::CPPCadesCollection<Sample>;

ScriptableClass g_npClassSample;
ScriptableClass g_npClassSamples;

class TypedBinding : public InProcessPage {
 protected:
  void SetUp() override {
    InProcessPage::SetUp();
    // The parameter types of a bound function choose the conversions, hence one Echo per type.
    // Join has three parameters but accepts a fourth argument. Flag and LooseFlag share getter and
    // setter and differ only in what the setter takes from a script.
    Members<ScriptableWrapper<Sample>>(g_npClassSample)
        .Method<&Sample::Echo<int>>("Int")
        .Method<&Sample::Echo<DWORD>>("Dword")
        .Method<&Sample::Echo<WString>>("Text")
        .Method<&Sample::Echo<CDateTime>>("Date")
        .Method<&Sample::Echo<EncodingType>>("Encoding")
        .Method<&Sample::Echo<ContentEncoding>>("Content")
        .Method<&Sample::Join>("Join", {.required = 1, .accepted = 4})
        .Method<&Sample::Fail>("Fail")
        .Property<&Sample::get_Flag, &Sample::put_Flag>("Flag")
        .Property<&Sample::get_Flag, &Sample::put_Flag, BoolOrNumber>("LooseFlag")
        .WriteOnly<&Sample::put_Flag>("Secret")
        .ReadOnly<&Sample::get_List>("List")
        .Field<&Sample::label>("Label")
        .Field<&Sample::limits, &Sample::Limits::most>("Most");
    Members<CollectionWrapper<Samples>>(g_npClassSamples)
        .Method<&Samples::Add>("Add")
        .Method<&Samples::Remove>("Remove")
        .Method<&Samples::get_Item>("Item")
        .ReadOnly<&Samples::get_Count>("Count");
    for (const char* name : {"s", "other"}) Define(name);
  }

  // A script cannot spell a C++ object, so the page makes a function that assigns its argument to
  // the named global, and that function is called with the wrapped sample. The root object is
  // fetched only for its instance handle.
  void Define(const std::string& name) {
    OwnedVariant setter, root, ignored;
    page_->Evaluate("(function (object) { " + name + " = object; })", setter.put());
    page_->Evaluate("zavuzed", root.put());
    const NPP npp = static_cast<ScriptableObject*>(root.object())->npp();
    const OwnedVariant sample(HandOut(npp, std::make_shared<Sample>()));
    NPN_InvokeDefault(npp, setter.object(), {&sample.get(), 1}, ignored.put());
  }

  void Expect(std::initializer_list<std::pair<const char*, std::string>> cases) {
    for (const auto& [expression, expected] : cases) {
      EXPECT_EQ(Evaluate(expression), expected) << expression;
    }
  }

  const std::string refused = ErrorText(E_INVALIDARG);
};

// Halves round away from zero, and the range is checked after rounding: 2147483647.4 becomes
// 2147483647, but 2147483647.5 would become 2147483648 and is refused. A DWORD takes -2147483648
// to 4294967295 and comes back signed, so 0xFFFFFFFF reads as -1. An enumeration refuses 0.6,
// which Int would round to 1. A lone surrogate becomes U+FFFD.
TEST_F(TypedBinding, ConvertsNumbersAndTexts) {
  Expect({{"[2.5, -2.5, 2.4999, -0.4, -7].map(function (x) { return s.Int(x); })", "[3,-3,2,0,-7]"},
          {"[s.Int(2147483647.4), s.Int(-2147483648.4)]", "[2147483647,-2147483648]"},
          {"s.Int(2147483647.5)", refused},
          {"s.Int(-2147483648.5)", refused},
          {"s.Int(3e10)", refused},
          {"s.Int(NaN)", refused},
          {"s.Int(-Infinity)", refused},
          {"[0x80000000, 0xFFFFFFFF, -1, -2147483648].map(function (x) { return s.Dword(x); })",
           "[-2147483648,-1,-1,-2147483648]"},
          {"s.Dword(4294967295.5)", refused},
          {"s.Dword(-2147483649)", refused},
          {"s.Dword(NaN)", refused},
          {"s.Int('1')", refused},
          {"s.Int(true)", refused},
          {"[s.Encoding(-1), s.Encoding(2), s.Content(1)]", "[-1,2,1]"},
          {"s.Encoding(0.6)", refused},
          {"s.Content(2)", refused},
          {"s.Text('a\\0Я\\uD83D\\uDE00') === 'a\\0Я😀'", "true"},
          {"s.Text('\\uD83D') === '\\uFFFD'", "true"},
          {"s.Text('')", "\"\""},
          {"s.Text(null)", refused}});
}

// A date given as text must match the full UTC form digit by digit and exist in the calendar, so
// 29 February passes for 2024 and not for 2023. The text starting with 024 has the right length
// but its separators in the wrong places. Script months count from zero, which makes the 1 in
// Date.UTC February.
TEST_F(TypedBinding, ConvertsDates) {
  const std::string leapDay = "\"2024-02-29T23:59:59.999Z\"";
  Expect({{"s.Date(new Date(Date.UTC(2024, 1, 29, 23, 59, 59, 999)))", leapDay},
          {"s.Date('2024-02-29T23:59:59.999Z') instanceof Date", "true"},
          {"s.Date('2024-02-29T23:59:59.999')", refused},
          {"s.Date('024-02-029T23:59:59.999Z')", refused},
          {"s.Date('2024-+2-29T23:59:59.999Z')", refused},
          {"s.Date('2024-02-29T-1:59:59.999Z')", refused},
          {"s.Date('2024-02-29T23: 9:59.999Z')", refused},
          {"s.Date('2024-02-29T23:59:5x.999Z')", refused},
          {"s.Date('2024-13-01T00:00:00.000Z')", refused},
          {"s.Date('2023-02-29T00:00:00.000Z')", refused},
          {"s.Date(new Date(NaN))", refused},
          {"s.Date(0)", refused},
          {"s.Date({})", ErrorText(E_FAIL)},
          {"(window.eval = function () { return 5; }, s.Date(new Date()))", ErrorText(E_FAIL)}});
  // Without a window object the date comes back as plain text. Appending an empty string proves
  // it, since a Date would turn into a differently formatted string.
  RemoveWindowObject();
  Expect({{"s.Date('2024-02-29T23:59:59.999Z') + ''", leapDay}});
}

// An explicit undefined counts as an argument and is refused, whereas a missing one gets its
// default. Int names no range, so it takes exactly its one parameter.
TEST_F(TypedBinding, CountsArgumentsAndFillsInDefaults) {
  Expect({{"s.Join('a')", "\"a/0/0\""},
          {"s.Join('a', 2, true, 'not read')", "\"a/2/1\""},
          {"s.Join()", refused},
          {"s.Join('a', undefined)", refused},
          {"s.Join('a', 2, true, 4, 5)", refused},
          {"s.Int(1, 2)", refused}});
}

// 256 must read as true, which a cut to the low byte would turn into false. False is stored before
// NaN and 1e10 are tried, so the later read of Flag shows that refused values changed nothing.
TEST_F(TypedBinding, GuardsProperties) {
  Expect({{"s.Flag = 1", refused},
          {"(s.LooseFlag = 256, s.Flag)", "true"},
          {"(s.LooseFlag = false, s.LooseFlag = NaN)", refused},
          {"(s.LooseFlag = 1e10)", refused},
          {"s.Flag", "false"},
          {"(s.Secret = false, s.Flag)", "false"},
          {"s.LooseFlag = 'yes'", refused},
          {"s.Secret", ErrorText(E_NOTIMPL)},
          {"s.List = 1", ErrorText(E_NOTIMPL)}});
}

// Refused values leave the 3 that 2.5 was rounded to. SetUp registers the members again in the
// same global class before each test, and the last case checks that a name is still listed once.
TEST_F(TypedBinding, BindsFieldsWithTheConversionsOfTheirTypes) {
  Expect({{"(s.Most = 2.5, s.Most)", "3"},
          {"s.Most = NaN", refused},
          {"s.Most = 3e10", refused},
          {"s.Most = '1'", refused},
          {"s.Most", "3"},
          {"(s.Label = 'Я', s.Label)", "\"Я\""},
          {"s.Label = null", refused},
          {"(s.Label = '', s.Label)", "\"\""},
          {"Object.keys(s).filter(function (name) { return name === 'Most'; }).length", "1"}});
}

// The list counts from 1 and holds the sample itself, not a copy: a flag set through List(1) is
// seen through other. Objects of another kind are refused.
TEST_F(TypedBinding, SharesImplementationsAndReleasesThem) {
  Expect({{"(s.List.Add(other), s.List(1).Flag = true, other.Flag)", "true"},
          {"s.List.Add(s.List)", refused},
          {"s.List.Add({})", refused},
          {"s.List(0)", refused},
          {"s.List.Item(2)", refused},
          {"s.List.Remove(-1)", refused},
          {"(other = null, s.List.Count)", "1"}});
  // The page has dropped other, but the list still holds it. The counter is never reset, so a
  // sample left over from an earlier test would show here too.
  EXPECT_EQ(Sample::alive, 2);
  Evaluate("s.List.Remove(1)");
  // The list held the last reference, so removing the entry destroys the sample.
  EXPECT_EQ(Sample::alive, 1);
}

// Even a positive code such as 2, which counts as success for an HRESULT, is thrown as an error.
// In the scripts, "| 0" turns 0x8ABC1234 into the signed number -1967386060 before the call.
TEST_F(TypedBinding, ReportsAnyResultButZero) {
  EXPECT_TRUE(Evaluate("s.Fail(2)").ends_with(". (0x00000002)"));
  Expect(
      {{"s.Fail(0)", "undefined"},
       {"s.Fail(0x8ABC1234 | 0)", "Unknown error code (0x8ABC1234) (0x8ABC1234)"},
       {"s.Fail(0x8010001C | 0)",
        "Wrong name format or an attempt is made to open container of another CSP. (0x8010001C)"}});
}

}  // namespace
}  // namespace Dedidav
