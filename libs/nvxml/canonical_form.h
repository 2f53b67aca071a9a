// The canonical forms of a part of a document (W3C Canonical XML 1.0 and 1.1, Exclusive XML
// Canonicalization 1.0), which is what digests and signatures are computed over.
#pragma once

#include <memory>
#include <optional>

#include "nvxml/document.h"

namespace Dedidav::Xml {

struct CanonicalMethod {
  int mode;  // an xmlC14NMode
  bool comments;
};

constexpr char kInclusiveC14n[] = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr char kExclusiveC14n[] = "http://www.w3.org/2001/10/xml-exc-c14n#";

// Nothing for an identifier that names no canonical form.
std::optional<CanonicalMethod> CanonicalMethodOf(std::string_view uri);

// Keeps the nodes of a node set for which an XPath expression is true.
class NodeFilter {
 public:
  virtual ~NodeFilter() = default;
  // A namespace node is no xmlNode: it comes as its declaration, with its element as `parent`.
  virtual bool Keeps(xmlNodePtr node, xmlNodePtr parent) const = 0;
};

// A subtree of the document, or the whole of it, less what the enveloped-signature transform cuts
// out and what the filters drop. Comments are in it only where the reference asks for them.
struct NodeSet {
  xmlNodePtr apex;  // the document node for all of it
  bool comments = false;
  xmlNodePtr excluded = nullptr;
  std::vector<std::shared_ptr<const NodeFilter>> filters = {};

  // Of a node as the canonical forms hand it over: for a namespace node, its element as `parent`.
  bool Contains(xmlNodePtr node, xmlNodePtr parent = nullptr) const;
};

// The canonical forms recurse into the document, and for any part of it walk all of it, looking at
// every namespace declaration in scope of each element and sorting them: an element costs
// kElementWork and the square of the declarations in scope. A document whose elements nest deeper
// than kMaxDepth, that has an element with more than kMaxNamespacesInScope declarations in scope,
// or whose elements together cost more than kMaxNamespaceWork, is refused with NTE_BAD_DATA before
// any of that work is done; so is a pass that would take a parsed document past kMaxDocumentWork
// over all passes.
constexpr std::size_t kElementWork = 64;
constexpr std::size_t kMaxNamespacesInScope = 256;
constexpr std::size_t kMaxNamespaceWork = std::size_t{1} << 26;

// `prefixes` are those that the exclusive form treats as the inclusive one does ("#default" for the
// default namespace).
Bytes Canonicalize(xmlDocPtr document, const NodeSet& nodes, const CanonicalMethod& method,
                   const std::vector<std::string>& prefixes = {});

}  // namespace Dedidav::Xml
