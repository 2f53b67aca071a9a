#include "nvxml/xpath_rewrite.h"

#include <algorithm>
#include <vector>

namespace Dedidav::Xml {
namespace {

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

}  // namespace Dedidav::Xml
