#include "nvxml/xpath_bounds.h"

#include "base/call_budget.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <optional>
#include <utility>

namespace Dedidav::Xml {
namespace {

// The functions that the rewritten expression calls: no function of XPath's own, and no node type.
constexpr char kMergedUnion[] = "merged-union";
constexpr char kChargedValue[] = "charged-value";
// More comparisons than an expression of a sensible length holds.
constexpr std::size_t kMaxXPathComparisons = std::size_t{1} << 16;

// The lexical kinds that decide where the operands of operators begin and end (XPath 1.0, 3.7): a
// union binds tighter than every other operator, and its operands are path expressions, which hold
// no operator outside their brackets but "/" and "//". So the operands that the other operators
// take a value of are the runs of tokens between them at one bracket level. The operators that
// compare or compute (all but "and" and "or") take the string value of a node set.
enum class Lexeme { kOpen, kClose, kComma, kUnion, kLogical, kValued, kPart };

struct Token {
  Lexeme kind;
  std::size_t begin;
  std::size_t end;
};

bool IsNameStart(char character) {
  return std::isalpha(static_cast<unsigned char>(character)) != 0 || character == '_' ||
         static_cast<unsigned char>(character) >= 0x80;
}

bool IsNameCharacter(char character) {
  return IsNameStart(character) || std::isdigit(static_cast<unsigned char>(character)) != 0 ||
         character == '.' || character == '-';
}

std::size_t NameEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && IsNameCharacter(text[at])) ++at;
  return at;
}

bool IsDigit(char character) { return std::isdigit(static_cast<unsigned char>(character)) != 0; }

// The tokens, with the rule of 3.7 for "*" and the operator names: after a token that can end an
// operand they are operators, elsewhere a name test and names.
std::vector<Token> TokensOf(std::string_view text) {
  std::vector<Token> tokens;
  bool operandEnded = false;
  std::size_t at = 0;
  const auto add = [&](Lexeme kind, std::size_t end, bool endsOperand) {
    tokens.push_back({kind, at, end});
    operandEnded = endsOperand;
    at = end;
  };
  while (at < text.size()) {
    const char character = text[at];
    const char following = at + 1 < text.size() ? text[at + 1] : '\0';
    if (std::isspace(static_cast<unsigned char>(character)) != 0) {
      ++at;
    } else if (character == '\'' || character == '"') {
      const std::size_t close = text.find(character, at + 1);
      add(Lexeme::kPart, close == std::string_view::npos ? text.size() : close + 1, true);
    } else if (character == '(' || character == '[') {
      add(Lexeme::kOpen, at + 1, false);
    } else if (character == ')' || character == ']') {
      add(Lexeme::kClose, at + 1, true);
    } else if (character == ',') {
      add(Lexeme::kComma, at + 1, false);
    } else if (character == '|') {
      add(Lexeme::kUnion, at + 1, false);
    } else if (character == '/') {
      add(Lexeme::kPart, at + (following == '/' ? 2 : 1), false);
    } else if (character == '@' || (character == ':' && following == ':')) {
      add(Lexeme::kPart, at + (character == '@' ? 1 : 2), false);
    } else if (character == '.' && !IsDigit(following)) {
      add(Lexeme::kPart, at + (following == '.' ? 2 : 1), true);
    } else if (IsDigit(character) || character == '.') {
      std::size_t end = at;
      while (end < text.size() && (IsDigit(text[end]) || text[end] == '.')) ++end;
      add(Lexeme::kPart, end, true);
    } else if (character == '$') {
      std::size_t end = NameEnd(text, at + 1);
      if (end + 1 < text.size() && text[end] == ':' && IsNameStart(text[end + 1])) {
        end = NameEnd(text, end + 1);
      }
      add(Lexeme::kPart, end, true);
    } else if (character == '!' && following == '=') {
      add(Lexeme::kValued, at + 2, false);
    } else if (character == '<' || character == '>') {
      add(Lexeme::kValued, at + (following == '=' ? 2 : 1), false);
    } else if (character == '=' || character == '+' || character == '-') {
      add(Lexeme::kValued, at + 1, false);
    } else if (character == '*') {
      add(operandEnded ? Lexeme::kValued : Lexeme::kPart, at + 1, !operandEnded);
    } else if (IsNameStart(character)) {
      std::size_t end = NameEnd(text, at);
      const std::string_view name = text.substr(at, end - at);
      if (operandEnded && (name == "and" || name == "or")) {
        add(Lexeme::kLogical, end, false);
        continue;
      }
      if (operandEnded && (name == "mod" || name == "div")) {
        add(Lexeme::kValued, end, false);
        continue;
      }
      // A prefixed name, or a name test of all the names of a namespace.
      if (end + 1 < text.size() && text[end] == ':' && text[end + 1] != ':') {
        end = text[end + 1] == '*' ? end + 2 : NameEnd(text, end + 1);
      }
      add(Lexeme::kPart, end, true);
    } else {
      add(Lexeme::kPart, at + 1, true);
    }
  }
  return tokens;
}

bool Balanced(std::string_view text, const std::vector<Token>& tokens) {
  std::string open;
  for (const Token& token : tokens) {
    if (token.kind == Lexeme::kOpen) open.push_back(text[token.begin] == '(' ? ')' : ']');
    if (token.kind != Lexeme::kClose) continue;
    if (open.empty() || open.back() != text[token.begin]) return false;
    open.pop_back();
  }
  return open.empty();
}

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Writes the expression again, one bracket level at a time. The text between tokens (white space)
// stays where it was.
class Rewriting {
 public:
  Rewriting(std::string_view text, const std::vector<Token>& tokens)
      : text_(text), tokens_(tokens) {}

  // From the token `at` to the one that closes the level, whose index it leaves in `at`.
  std::string Level(std::size_t& at) {
    std::string out;
    std::vector<std::string> operands(1);
    bool valuedBefore = false;
    int comparisonBefore = 0;  // the number of the comparison whose right side comes next
    const auto endOperand = [&](const Token* next) {
      const bool valuedAfter = next != nullptr && next->kind == Lexeme::kValued;
      std::vector<int> comparisons;
      if (comparisonBefore != 0) comparisons.push_back(-comparisonBefore);
      comparisonBefore = valuedAfter && IsComparison(*next) ? ++comparisons_ : 0;
      if (comparisonBefore != 0) comparisons.push_back(comparisonBefore);
      out += Operand(operands, valuedBefore || valuedAfter, comparisons);
      operands.assign(1, std::string());
    };
    for (; at < tokens_.size(); ++at) {
      const Token& token = tokens_[at];
      switch (token.kind) {
        case Lexeme::kClose:
          endOperand(nullptr);
          return out;
        case Lexeme::kUnion:
          operands.back() += Take(token.begin);
          Take(token.end);
          operands.emplace_back();
          break;
        case Lexeme::kValued:
        case Lexeme::kLogical:
        case Lexeme::kComma:
          endOperand(&token);
          out += Take(token.end);
          valuedBefore = token.kind == Lexeme::kValued;
          break;
        case Lexeme::kOpen:
          operands.back() += Take(token.end);
          ++at;
          operands.back() += Level(at);
          if (at < tokens_.size()) operands.back() += Take(tokens_[at].end);
          break;
        case Lexeme::kPart:
          operands.back() += Take(token.end);
          break;
      }
    }
    operands.back() += Take(text_.size());
    endOperand(nullptr);
    return out;
  }

 private:
  std::string Take(std::size_t end) {
    std::string piece(text_.substr(cursor_, end - cursor_));
    cursor_ = end;
    return piece;
  }

  bool IsComparison(const Token& token) const {
    const std::string_view text = text_.substr(token.begin, token.end - token.begin);
    return text == "=" || text == "!=" || text.starts_with('<') || text.starts_with('>');
  }

  // The sides of a union as one call, and an operand whose value an operator takes as the argument
  // of the function that charges for it, with the numbers of the comparisons of which it is a side
  // (negative for the right one). An empty side is left for the evaluator to refuse.
  static std::string Operand(const std::vector<std::string>& sides, bool valued,
                             const std::vector<int>& comparisons) {
    if (std::ranges::any_of(sides, IsBlank)) {
      std::string joined = sides.front();
      for (std::size_t index = 1; index < sides.size(); ++index) joined += "|" + sides[index];
      return joined;
    }
    std::string operand = sides.front();
    if (sides.size() > 1) {
      operand = std::string(kMergedUnion) + "(" + operand;
      for (std::size_t index = 1; index < sides.size(); ++index) operand += "," + sides[index];
      operand += ")";
    }
    if (!valued) return operand;
    std::string charged = std::string(kChargedValue) + "(" + operand;
    for (const int comparison : comparisons) charged += "," + std::to_string(comparison);
    return charged + ")";
  }

  std::string_view text_;
  const std::vector<Token>& tokens_;
  std::size_t cursor_ = 0;
  int comparisons_ = 0;
};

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

std::string WithMergedUnions(std::string_view expression) {
  const std::vector<Token> tokens = TokensOf(expression);
  const bool rewritten = std::ranges::any_of(tokens, [](const Token& token) {
    return token.kind == Lexeme::kUnion || token.kind == Lexeme::kValued;
  });
  if (!rewritten || !Balanced(expression, tokens)) return std::string(expression);
  std::size_t at = 0;
  return Rewriting(expression, tokens).Level(at);
}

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
