#include "nvxml/xpath_filter.h"

#include <libxml/xpathInternals.h>

#include "base/call_budget.h"

namespace Dedidav::Xml {

namespace Closers {
inline void Expression(xmlXPathCompExprPtr expression) {
  Libxml2().xmlXPathFreeCompExpr(expression);
}
}  // namespace Closers

namespace {

using ExpressionHandle = Handle<xmlXPathCompExprPtr, Closers::Expression>;

// here(): the element whose text is the expression. The context's user data holds it.
void Here(xmlXPathParserContextPtr parser, int arguments) {
  if (arguments != 0) {
    parser->error = XPATH_INVALID_ARITY;
    return;
  }
  Libxml2().valuePush(
      parser, Libxml2().xmlXPathNewNodeSet(static_cast<xmlNodePtr>(parser->context->userData)));
}

class XPathFilter : public NodeFilter {
 public:
  XPathFilter(xmlDocPtr document, xmlNodePtr element)
      : text_(TextOf(element)),
        context_(BoundedXPathContext(document, text_, NTE_BAD_DATA)),
        expression_(Libxml2().xmlXPathCtxtCompile(context_.get(), X(text_))) {
    Require(expression_.get() != nullptr, NTE_BAD_DATA);
    context_->userData = element;
    Require(Libxml2().xmlXPathRegisterFunc(context_.get(), X("here"), Here) == 0, E_OUTOFMEMORY);
    xmlNsPtr* const declared = Libxml2().xmlGetNsList(document, element);
    for (xmlNsPtr* ns = declared; ns != nullptr && *ns != nullptr; ++ns) {
      if ((*ns)->prefix != nullptr) {
        Libxml2().xmlXPathRegisterNs(context_.get(), (*ns)->prefix, (*ns)->href);
      }
    }
    if (declared != nullptr) (*Libxml2().xmlFree)(declared);
  }

  // The evaluations of all the nodes draw on one allowance of steps, so that the filter of a large
  // node set is bounded as one evaluation is.
  bool Keeps(xmlNodePtr node, xmlNodePtr parent) const override {
    // The evaluator's namespace node: the declaration, with its element in place of the next one.
    xmlNs namespaceNode{};
    if (node->type == XML_NAMESPACE_DECL) {
      const auto* const declaration = reinterpret_cast<const xmlNs*>(node);
      namespaceNode.type = XML_NAMESPACE_DECL;
      namespaceNode.href = declaration->href;
      namespaceNode.prefix = declaration->prefix;
      namespaceNode.next = reinterpret_cast<xmlNsPtr>(parent);
      node = reinterpret_cast<xmlNodePtr>(&namespaceNode);
    }
    context_->node = node;
    context_->opCount = 0;
    context_->opLimit = std::max(1UL, WorkLeftFor(Work::kXPathStep, stepsLeft_));
    const int kept = Libxml2().xmlXPathCompiledEvalToBoolean(expression_.get(), context_.get());
    ChargeXPathSteps(*context_.get());
    Require(kept >= 0 && context_->opCount < stepsLeft_, NTE_BAD_DATA);
    stepsLeft_ -= context_->opCount;
    return kept == 1;
  }

 private:
  mutable unsigned long stepsLeft_ = kMaxXPathSteps;
  const std::string text_;
  const XPathContextHandle context_;
  const ExpressionHandle expression_;
};

}  // namespace

std::shared_ptr<const NodeFilter> XPathFilterOf(xmlDocPtr document, const xmlNode* transform) {
  return std::make_shared<XPathFilter>(document, Child(transform, "XPath"));
}

}  // namespace Dedidav::Xml
