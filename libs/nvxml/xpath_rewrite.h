// XPath 1.0 expressions written again so that the evaluator's costs that grow with the square of a
// document become calls of functions that charge for them (xpath_bounds.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Dedidav::Xml {

// The functions that the rewritten expression calls: no function of XPath's own, and no node type.
inline constexpr char kMergedUnion[] = "merged-union";
inline constexpr char kChargedValue[] = "charged-value";
// More comparisons than an expression of a sensible length holds.
inline constexpr std::size_t kMaxXPathComparisons = std::size_t{1} << 16;

// The expression with each union "A | B | C" written as a call, with the same operands, of a
// function that merges node sets through a sort, and each operand of a comparison or an arithmetic
// operator as the argument of a function that charges the string values of its nodes, and gives
// it back. An expression without such operators comes back unchanged, and so does one whose
// brackets do not pair: the evaluator refuses it.
std::string WithMergedUnions(std::string_view expression);

}  // namespace Dedidav::Xml
