#include "script/binding.h"

namespace Dedidav::Binding {

void CheckArgumentCount(Arguments arguments, int parameters, const CallRules& rules) {
  const auto resolve = [&](int limit) {
    return limit == CallRules::kAllParameters ? parameters : limit;
  };
  const auto count = std::ssize(arguments);
  Require(count >= resolve(rules.required) && count <= resolve(rules.accepted), E_INVALIDARG);
}

}  // namespace Dedidav::Binding
