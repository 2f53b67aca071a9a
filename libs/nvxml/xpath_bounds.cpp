#include "nvxml/xpath_bounds.h"

#include "base/call_budget.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <optional>
#include <utility>

namespace Dedidav::Xml {
namespace {

void ChargeSteps(xmlXPathContextPtr context, std::size_t steps) {
  context->opCount =
      context->opCount < context->opLimit && context->opLimit - context->opCount > steps
          ? context->opCount + steps
          : context->opLimit;
}

bool Exhausted(const xmlXPathContext* context) { return context->opCount >= context->opLimit; }

using NodeFacts = DocumentWork::NodeFacts;

// The nodes that XPath sees, each with its place in document order (an element before its
// attributes, and those before its children) and what its string value costs: a step for each
// node that the value's walk visits and for each kBytesPerStep of the text that it copies. The
// walk keeps no stack of its own: each node's facts hold the index of its parent's.
std::vector<NodeFacts> FactsOf(const xmlDoc* document) {
  constexpr std::size_t kNoParent = SIZE_MAX;  // an attribute's value is no part of its element's
  std::vector<NodeFacts> facts;
  std::vector<std::size_t> parents;
  const auto add = [&](const xmlNode* node, std::size_t parent) {
    const xmlChar* const text =
        node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE ? node->content
        : node->type == XML_ATTRIBUTE_NODE && node->children != nullptr ? node->children->content
                                                                        : nullptr;
    const std::size_t bytes = text == nullptr ? 0 : std::size_t(Libxml2().xmlStrlen(text));
    facts.push_back({node, facts.size(), 1 + bytes / XPathSteps::kBytesPerStep});
    parents.push_back(parent);
  };
  const auto* const top = reinterpret_cast<const xmlNode*>(document);
  add(top, 0);
  std::size_t parent = 0;
  const xmlNode* node = top->children;
  while (node != nullptr) {
    const std::size_t index = facts.size();
    add(node, parent);
    if (node->type == XML_ELEMENT_NODE) {
      for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        add(reinterpret_cast<const xmlNode*>(attribute), kNoParent);
      }
      if (node->children != nullptr) {
        parent = index;
        node = node->children;
        continue;
      }
    }
    while (node != nullptr && node->next == nullptr) {
      node = node->parent == top ? nullptr : node->parent;
      parent = parents[parent];
    }
    if (node != nullptr) node = node->next;
  }
  // Children come after their parents: from the last, each adds its value's cost to its parent's.
  for (std::size_t index = facts.size(); index-- > 1;) {
    if (parents[index] != kNoParent) facts[parents[index]].valueSteps += facts[index].valueSteps;
  }
  std::ranges::sort(facts, {}, &NodeFacts::node);
  return facts;
}

// What the evaluations in one context know of its document.
class Facts {
 public:
  explicit Facts(xmlXPathContextPtr context)
      : context_(context),
        work_(WorkOf(context->doc)),
        facts_(work_ != nullptr ? work_->nodes : own_) {
    if (facts_.empty()) Make();
  }

  // Those of a node; a namespace node, which the evaluator makes as a copy of its declaration with
  // its element in `next`, has its element's place and costs a step.
  NodeFacts Of(const xmlNode* node) {
    if (node->type == XML_NAMESPACE_DECL) {
      const auto* const owner =
          reinterpret_cast<const xmlNode*>(reinterpret_cast<const xmlNs*>(node)->next);
      return {node, owner == nullptr ? facts_.size() : Of(owner).place, 1};
    }
    std::optional<NodeFacts> found = Find(node);
    // A node that the document gained since its facts were made.
    if (!found && !made_) {
      Make();
      found = Find(node);
    }
    return found.value_or(NodeFacts{node, facts_.size(), 1});
  }

 private:
  void Make() {
    facts_ = FactsOf(context_->doc);
    ChargeSteps(context_, facts_.size());
    made_ = true;
  }

  std::optional<NodeFacts> Find(const xmlNode* node) const {
    const auto found = std::ranges::lower_bound(facts_, node, {}, &NodeFacts::node);
    if (found == facts_.end() || found->node != node) return std::nullopt;
    return *found;
  }

  xmlXPathContextPtr context_;
  DocumentWork* work_;
  std::vector<NodeFacts> own_;
  std::vector<NodeFacts>& facts_;
  bool made_ = false;
};

// libxml2 calls the functions below from inside an evaluation: no exception may cross it.
template <class Body>
void Guarded(xmlXPathParserContextPtr parser, Body body) {
  try {
    body();
  } catch (const std::bad_alloc&) {
    parser->error = XPATH_MEMORY_ERROR;
  } catch (const CAtlException& failure) {
    parser->error = failure.code() == E_OUTOFMEMORY ? XPATH_MEMORY_ERROR : XPATH_EXPR_ERROR;
  }
}

xmlXPathObjectPtr Argument(xmlXPathParserContextPtr parser, int fromTop) {
  return parser->valueNr > fromTop ? parser->valueTab[parser->valueNr - 1 - fromTop] : nullptr;
}

// What taking string values of a node set costs: a step for each node, and the value of the first
// in document order, or of all of them.
std::size_t ValueSteps(Facts& facts, const xmlNodeSet* nodes, bool all) {
  if (nodes == nullptr || nodes->nodeNr == 0) return 0;
  std::size_t steps = std::size_t(nodes->nodeNr);
  std::optional<NodeFacts> first;
  for (int index = 0; index < nodes->nodeNr; ++index) {
    const NodeFacts node = facts.Of(nodes->nodeTab[index]);
    if (all) steps += node.valueSteps;
    if (!first || node.place < first->place) first = node;
  }
  return all ? steps : steps + first->valueSteps;
}

// The size of the left side of each comparison of the expression being evaluated on this thread,
// by its number, from the moment that it is evaluated to that of the right side: the sides of one
// comparison are evaluated one after the other, and no comparison contains itself.
thread_local std::vector<std::size_t> leftSides;

std::size_t SizeOf(const xmlXPathObject* operand) {
  return operand == nullptr || operand->type != XPATH_NODESET || operand->nodesetval == nullptr
             ? 0
             : std::size_t(operand->nodesetval->nodeNr);
}

// An operand whose value an operator takes, given back as it is, charged first for the string
// values of all its nodes, as a comparison or an arithmetic operator takes them. A comparison of
// two node sets compares each node of one with each of the other: its right side pays for that.
void ChargedValue(xmlXPathParserContextPtr parser, int arguments) {
  if (arguments < 1) {
    parser->error = XPATH_INVALID_ARITY;
    return;
  }
  Guarded(parser, [&] {
    std::vector<int> comparisons;
    comparisons.reserve(std::size_t(arguments));
    for (int index = 1; index < arguments; ++index) {
      const xmlXPathObjectPtr number = Libxml2().valuePop(parser);
      const bool isNumber = number != nullptr && number->type == XPATH_NUMBER;
      comparisons.push_back(isNumber ? int(number->floatval) : 0);
      Libxml2().xmlXPathFreeObject(number);
    }
    const xmlXPathObjectPtr operand = Argument(parser, 0);
    const std::size_t size = SizeOf(operand);
    std::size_t steps = 0;
    for (const int comparison : comparisons) {
      const auto slot = std::size_t(comparison < 0 ? -comparison : comparison);
      if (slot == 0 || slot > kMaxXPathComparisons) continue;
      if (leftSides.size() <= slot) leftSides.resize(slot + 1);
      if (comparison > 0) leftSides[slot] = size;
      if (comparison < 0) steps += leftSides[slot] * size;
    }
    if (size != 0) {
      Facts facts(parser->context);
      steps += ValueSteps(facts, operand->nodesetval, true);
    }
    ChargeSteps(parser->context, steps);
    if (Exhausted(parser->context)) parser->error = XPATH_OP_LIMIT_EXCEEDED;
  });
}

// The functions of XPath that take the string value of a node set, or of the context node when
// they are given no argument, each charged for it before the evaluator's own does the work. Their
// own are found in the context when the first is made, and are the same in every context.
struct ValueFunction {
  const char* name;
  const char* ns;
  bool allNodes;  // the value of every node, not only of the first
};
constexpr const char* kXQueryFunctions = "http://www.w3.org/2002/08/xquery-functions";
constexpr ValueFunction kValueFunctions[] = {
    {"string", nullptr, false},
    {"string-length", nullptr, false},
    {"normalize-space", nullptr, false},
    {"number", nullptr, false},
    {"concat", nullptr, false},
    {"contains", nullptr, false},
    {"starts-with", nullptr, false},
    {"substring", nullptr, false},
    {"substring-before", nullptr, false},
    {"substring-after", nullptr, false},
    {"translate", nullptr, false},
    {"floor", nullptr, false},
    {"ceiling", nullptr, false},
    {"round", nullptr, false},
    {"sum", nullptr, true},
    {"id", nullptr, true},
    {"escape-uri", kXQueryFunctions, false},
};
constexpr std::size_t kValueFunctionCount = std::size(kValueFunctions);
xmlXPathFunction evaluatorsOwn[kValueFunctionCount] = {};
std::once_flag evaluatorsOwnFound;

template <std::size_t Index>
void ChargedFunction(xmlXPathParserContextPtr parser, int arguments) {
  bool exhausted = false;
  Guarded(parser, [&] {
    Facts facts(parser->context);
    std::size_t steps = 0;
    if (arguments == 0 && parser->context->node != nullptr) {
      steps = facts.Of(parser->context->node).valueSteps;
    }
    for (int index = 0; index < arguments; ++index) {
      const xmlXPathObjectPtr argument = Argument(parser, index);
      if (argument != nullptr && argument->type == XPATH_NODESET) {
        steps += ValueSteps(facts, argument->nodesetval, kValueFunctions[Index].allNodes);
      }
    }
    ChargeSteps(parser->context, steps);
    exhausted = Exhausted(parser->context);
  });
  if (parser->error != XPATH_EXPRESSION_OK) return;
  if (exhausted) {
    parser->error = XPATH_OP_LIMIT_EXCEEDED;
    return;
  }
  evaluatorsOwn[Index](parser, arguments);
}

template <std::size_t... Indices>
void ChargeValueFunctions(xmlXPathContextPtr context, std::index_sequence<Indices...>) {
  std::call_once(evaluatorsOwnFound, [context] {
    for (std::size_t index = 0; index < kValueFunctionCount; ++index) {
      evaluatorsOwn[index] = Libxml2().xmlXPathFunctionLookupNS(
          context, X(kValueFunctions[index].name),
          kValueFunctions[index].ns == nullptr ? nullptr : X(kValueFunctions[index].ns));
    }
  });
  const xmlXPathFunction charged[] = {ChargedFunction<Indices>...};
  for (std::size_t index = 0; index < kValueFunctionCount; ++index) {
    if (evaluatorsOwn[index] == nullptr) continue;
    const xmlChar* const name = X(kValueFunctions[index].name);
    const xmlChar* const ns =
        kValueFunctions[index].ns == nullptr ? nullptr : X(kValueFunctions[index].ns);
    // Registering nothing takes the evaluator's own away.
    Libxml2().xmlXPathRegisterFuncNS(context, name, ns, nullptr);
    Require(Libxml2().xmlXPathRegisterFuncNS(context, name, ns, charged[index]) == 0,
            E_OUTOFMEMORY);
  }
}

// A node of a set where document order puts it: a namespace node after its element and before the
// element's attributes, by its prefix.
struct Placed {
  std::size_t place;
  bool isNamespace;
  std::string_view prefix;
  xmlNodePtr node;

  bool operator<(const Placed& other) const {
    if (place != other.place) return place < other.place;
    if (isNamespace != other.isNamespace) return !isNamespace;
    return prefix < other.prefix;
  }

  bool operator==(const Placed& other) const {
    return place == other.place && isNamespace == other.isNamespace && prefix == other.prefix;
  }
};

// The union operator, as the function that WithMergedUnions calls: the node sets of its arguments
// as one, in document order, each node once.
void MergedUnion(xmlXPathParserContextPtr parser, int arguments) {
  Guarded(parser, [&] {
    std::vector<Handle<xmlXPathObjectPtr, Closers::XPathResult>> sets(
        std::size_t(std::max(arguments, 0)));
    for (auto& set : sets) set.reset(Libxml2().valuePop(parser));
    if (arguments < 2) {
      parser->error = XPATH_INVALID_ARITY;
      return;
    }
    if (std::ranges::any_of(sets, [](const auto& set) {
          return set.get() == nullptr || set->type != XPATH_NODESET;
        })) {
      parser->error = XPATH_INVALID_TYPE;
      return;
    }
    Facts facts(parser->context);
    std::vector<Placed> placed;
    for (const auto& set : sets) {
      const xmlNodeSetPtr nodes = set->nodesetval;
      for (int index = 0; nodes != nullptr && index < nodes->nodeNr; ++index) {
        const xmlNodePtr node = nodes->nodeTab[index];
        const bool isNamespace = node->type == XML_NAMESPACE_DECL;
        const xmlChar* const prefix =
            isNamespace ? reinterpret_cast<const xmlNs*>(node)->prefix : nullptr;
        placed.push_back({facts.Of(node).place, isNamespace,
                          prefix == nullptr ? "" : reinterpret_cast<const char*>(prefix), node});
      }
    }
    // The sort compares some n log n times.
    ChargeSteps(parser->context, placed.size() * std::bit_width(placed.size()));
    std::sort(placed.begin(), placed.end());
    placed.erase(std::unique(placed.begin(), placed.end()), placed.end());
    // Made before the arguments go: it copies their namespace nodes.
    Handle<xmlXPathObjectPtr, Closers::XPathResult> merged(
        Libxml2().xmlXPathWrapNodeSet(Libxml2().xmlXPathNodeSetCreate(nullptr)));
    bool added = merged && merged->nodesetval != nullptr;
    for (std::size_t index = 0; added && index < placed.size(); ++index) {
      added = Libxml2().xmlXPathNodeSetAddUnique(merged->nodesetval, placed[index].node) >= 0;
    }
    if (!added) {
      parser->error = XPATH_MEMORY_ERROR;
      return;
    }
    Libxml2().valuePush(parser, merged.release());
  });
}

}  // namespace

void RegisterChargedFunctions(xmlXPathContextPtr context) {
  Require(Libxml2().xmlXPathRegisterFunc(context, X(kMergedUnion), MergedUnion) == 0,
          E_OUTOFMEMORY);
  Require(Libxml2().xmlXPathRegisterFunc(context, X(kChargedValue), ChargedValue) == 0,
          E_OUTOFMEMORY);
  ChargeValueFunctions(context, std::make_index_sequence<kValueFunctionCount>());
}

XPathSteps::XPathSteps(xmlXPathContextPtr context, HRESULT failure)
    : context_(context),
      failure_(failure),
      left_(WorkOf(context->doc) != nullptr ? &WorkOf(context->doc)->xpathStepsLeft : &ownSteps_) {
  Require(*left_ != 0, failure);  // to the evaluator, a limit of 0 is none
  context->opCount = 0;
  // The call's allowance bounds the evaluation too, so that what it has left is never overrun.
  context->opLimit = std::max(1UL, std::min(*left_, WorkLeftFor(Work::kXPathStep, *left_)));
  context->lastError.code = XML_ERR_OK;
}

void XPathSteps::Settle(bool evaluated) {
  // The evaluator stops at its limit with its count equal to it: one step more is what it refused.
  // Charging that step throws the quota error where the call's allowance set the limit.
  const bool within = context_->opCount < context_->opLimit;
  ChargeWork(Work::kXPathStep, context_->opCount + (within ? 0 : 1));
  *left_ -= std::min(*left_, context_->opCount);
  Require(context_->lastError.code != XML_XPATH_MEMORY_ERROR, E_OUTOFMEMORY);
  Require(evaluated && within, failure_);
}

}  // namespace Dedidav::Xml
