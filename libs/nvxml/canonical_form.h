// The canonical forms of a part of a document (W3C Canonical XML 1.0 and 1.1, Exclusive XML
// Canonicalization 1.0), which is what digests and signatures are computed over.
#pragma once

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

// A subtree of the document, or the whole of it, less what the enveloped-signature transform cuts
// out. Comments are in it only where the reference asks for them.
struct NodeSet {
  xmlNodePtr apex;  // the document node for all of it
  bool comments = false;
  xmlNodePtr excluded = nullptr;
};

// `prefixes` are those that the exclusive form treats as the inclusive one does ("#default" for the
// default namespace).
Bytes Canonicalize(xmlDocPtr document, const NodeSet& nodes, const CanonicalMethod& method,
                   const std::vector<std::string>& prefixes = {});

}  // namespace Dedidav::Xml
