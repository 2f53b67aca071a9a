// What keeps the XPath evaluations of a document within the steps that it allows (DocumentWork):
// the evaluator counts a step for each node that it visits, which leaves out two costs that grow
// with the square of a document. The string value of a node walks and copies all of its subtree, at
// each step that asks for it; and the evaluator merges the two sides of a union by comparing each
// node of one with every node of the other.
#pragma once

#include "nvxml/document.h"
#include "nvxml/xpath_rewrite.h"

namespace Dedidav::Xml {

// Registers the two functions that WithMergedUnions calls in a context, and in place of the
// evaluator's own functions that take string values (string(), concat(), sum() and the others) the
// same functions, charged first for the values that they take. The string value of a node costs a
// step for each node beneath it and for each kBytesPerStep of its text.
void RegisterChargedFunctions(xmlXPathContextPtr context);

// One evaluation in a context of BoundedXPathContext, around which it lives: its steps, with what
// the charged functions add, are drawn from those that the document has left. When they run out,
// the evaluation stops at its next step, or before a charged function does its work.
class XPathSteps {
 public:
  static constexpr std::size_t kBytesPerStep = 8;

  explicit XPathSteps(xmlXPathContextPtr context, HRESULT failure);
  XPathSteps(const XPathSteps&) = delete;
  XPathSteps& operator=(const XPathSteps&) = delete;
  ~XPathSteps() = default;

  // After the evaluation: takes its steps from the document's. `failure_` when they ran out, or
  // when the evaluation did not end well (`evaluated` false); E_OUTOFMEMORY when it ran out of
  // memory.
  void Settle(bool evaluated);

 private:
  xmlXPathContextPtr context_;
  HRESULT failure_;
  unsigned long ownSteps_ = kMaxXPathSteps;  // for a document without DocumentWork
  unsigned long* left_;
};

}  // namespace Dedidav::Xml
