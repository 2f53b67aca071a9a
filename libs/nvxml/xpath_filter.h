// The XPath filter of XML Signature: keeps each node of a node set for which an expression, with
// the node as its context, is true.
#pragma once

#include "nvxml/canonical_form.h"

namespace Dedidav::Xml {

constexpr char kXPathTransform[] = "http://www.w3.org/TR/1999/REC-xpath-19991116";

// The filter of a Transform element, whose XPath child holds the expression. The expression may use
// the prefixes declared in scope of that XPath element, and here(), which is the XPath element
// itself. NTE_BAD_DATA for an expression that cannot be compiled, that nests too deep, or whose
// evaluations take the document past its XPath steps (DocumentWork).
std::shared_ptr<const NodeFilter> XPathFilterOf(xmlDocPtr document, const xmlNode* transform);

}  // namespace Dedidav::Xml
