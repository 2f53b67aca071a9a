/*
 * Turns a Reference into the nodes it selects and then into a digest. SelectionOf resolves the URI
 * and gathers the transforms; DigestOfReference canonicalizes and digests the result, while
 * CoveredNodes hands out the same selection without digesting, so both agree on what is covered. A
 * DigestMemo, if given, lets references that ask for equal work share one digest. The remaining
 * functions read the algorithm and the prefixes from a method element, and CanonicalSignedInfo
 * applies them to the SignedInfo.
 */
#include "nvxml/references.h"

#include <sstream>

#include "nvxml/methods.h"
#include "nvxml/xpath_filter.h"
#include "signing/digest.h"

namespace Dedidav::Xml {
namespace {

constexpr std::string_view kWholeDocument = "#xpointer(/)";
constexpr std::string_view kIdPointerStart = "#xpointer(id('";
constexpr std::string_view kIdPointerEnd = "'))";

// Comments are left out of what a bare identifier or an empty URI names (4.4.3.3).
NodeSet NodesOf(xmlDocPtr document, const std::string& uri) {
  if (uri.empty() || uri == kWholeDocument) {
    // Both forms start at the document node, so comments and processing instructions outside the
    // root element can belong to the set. Comments are admitted for "#xpointer(/)" and not for the
    // empty URI.
    return {reinterpret_cast<xmlNodePtr>(document), !uri.empty()};
  }
  const xmlNodePtr element = ReferencedElement(document, uri);
  Require(element != nullptr, CRYPT_E_NOT_FOUND);
  // "#a" and "#xpointer(id('a'))" name the same element, but only the second admits its comments.
  return {element, uri.starts_with(kIdPointerStart)};
}

// What a Reference selects, and the transform that makes octets of it: the default canonical form
// when it names none.
struct Selection {
  NodeSet nodes;
  // Points into the document and is not owned. Null stands for inclusive C14N in
  // DigestOfReference.
  const xmlNode* canonicalTransform = nullptr;
};

Selection SelectionOf(xmlDocPtr document, const xmlNode* reference, xmlNodePtr signature) {
  const std::optional<std::string> uri = Attribute(reference, "URI");
  // Without a URI the application is to know what is meant, and here nothing is.
  Require(uri.has_value(), CRYPT_E_NOT_FOUND);
  Selection selection{NodesOf(document, *uri)};
  if (const xmlNodePtr transforms = OptionalChild(reference, "Transforms")) {
    for (const xmlNodePtr transform : Children(transforms, "Transform")) {
      // The order of transforms matters: enveloped-signature followed by a canonical form is
      // accepted, the reverse fails on the second one, and so do two canonical forms.
      const std::string algorithm = AlgorithmOf(transform);
      // Each kind wants a node set, which no transform here makes of octets again.
      Require(selection.canonicalTransform == nullptr, NTE_BAD_ALGID);
      if (algorithm == kEnvelopedTransform) {
        // Leaves out the Signature being checked, not others that the document may hold.
        selection.nodes.excluded = signature;
      } else if (algorithm == kXPathTransform) {
        selection.nodes.filters.push_back(XPathFilterOf(document, transform));
      } else if (CanonicalMethodOf(algorithm)) {
        selection.canonicalTransform = transform;
      } else {
        Throw(NTE_BAD_ALGID);
      }
    }
  }
  return selection;
}

// What makes the digest of a selection the same work as another's (see DigestMemo).
std::string WorkKey(const NodeSet& nodes, const CanonicalMethod& method,
                    const std::vector<std::string>& prefixes, const std::string& digestOid) {
  // Nodes are told apart by address, so a key means something only while the document's nodes stay
  // allocated. A freed node's address could be given to another.
  const auto address = [](const void* pointer) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(pointer));
  };
  // Comments count only if both the method and the node set admit them. "#a" and
  // "#xpointer(id('a'))" therefore share a digest under a method without comments.
  std::string key = address(nodes.apex) + ' ' + address(nodes.excluded) + ' ' +
                    std::to_string(method.mode) + ' ' +
                    (method.comments && nodes.comments ? "comments " : "") + digestOid;
  // The prefixes were split at white space, so none contains the separator. Their order is kept:
  // "a b" and "b a" make two keys, which costs a second digest but gives no wrong one.
  for (const std::string& prefix : prefixes) key += ' ' + prefix;
  return key;
}

}  // namespace

xmlNodePtr ReferencedElement(xmlDocPtr document, std::string_view uri) {
  // The size test demands at least one character between start and end: "#xpointer(id(''))" has 17
  // characters, exactly 14 + 3, and gives null.
  if (uri.starts_with(kIdPointerStart) && uri.ends_with(kIdPointerEnd) &&
      uri.size() > kIdPointerStart.size() + kIdPointerEnd.size()) {
    uri.remove_suffix(kIdPointerEnd.size());
    return ElementById(document, uri.substr(kIdPointerStart.size()));
  }
  // Keeps other xpointer expressions from being looked up as identifiers, and turns away a lone
  // "#".
  if (uri.size() > 1 && uri.front() == '#' && !uri.starts_with("#xpointer(")) {
    return ElementById(document, uri.substr(1));
  }
  return nullptr;
}

Bytes DigestOfReference(xmlDocPtr document, const xmlNode* reference, xmlNodePtr signature,
                        DigestMemo* memo) {
  const std::string digestOid = DigestOidOf(AlgorithmOf(Child(reference, "DigestMethod")));
  const Selection selection = SelectionOf(document, reference, signature);
  const xmlNode* const transform = selection.canonicalTransform;
  // A transform found by SelectionOf has already been recognized by CanonicalMethodOf, so the
  // optional holds a value.
  const CanonicalMethod method =
      *CanonicalMethodOf(transform != nullptr ? AlgorithmOf(transform) : kInclusiveC14n);
  const std::vector<std::string> prefixes =
      transform != nullptr ? InclusivePrefixes(transform) : std::vector<std::string>();
  // Put off in a lambda, so that a memo hit skips both the canonical form and the digest.
  const auto digest = [&] {
    return Signing::Digest(digestOid, Canonicalize(document, selection.nodes, method, prefixes));
  };
  // WorkKey does not include the filters, so a filtered selection must stay out of the memo or it
  // would share the digest of the unfiltered nodes.
  if (memo == nullptr || !selection.nodes.filters.empty()) return digest();
  return memo->Of(WorkKey(selection.nodes, method, prefixes, digestOid), digest);
}

NodeSet CoveredNodes(xmlDocPtr document, const xmlNode* reference, xmlNodePtr signature) {
  return SelectionOf(document, reference, signature).nodes;
}

std::vector<std::string> InclusivePrefixes(const xmlNode* method) {
  std::vector<std::string> prefixes;
  // Without the element the list is empty. "a  b" gives two prefixes, as runs of white space count
  // as one separator.
  if (const xmlNodePtr list = OptionalChild(method, "InclusiveNamespaces", kExclusiveNamespace)) {
    std::istringstream words(Attribute(list, "PrefixList").value_or(""));
    for (std::string prefix; words >> prefix;) prefixes.push_back(prefix);
  }
  return prefixes;
}

std::string AlgorithmOf(const xmlNode* method) {
  std::optional<std::string> algorithm = Attribute(method, "Algorithm");
  // Only absence is refused here; an empty Algorithm is passed on for the caller to judge.
  Require(algorithm.has_value(), NTE_BAD_DATA);
  return std::move(*algorithm);
}

CanonicalMethod CanonicalMethodNamedBy(const xmlNode* method) {
  const std::optional<CanonicalMethod> canonical = CanonicalMethodOf(AlgorithmOf(method));
  Require(canonical.has_value(), NTE_BAD_ALGID);
  return *canonical;
}

Bytes CanonicalSignedInfo(xmlDocPtr document, xmlNodePtr signedInfo) {
  const xmlNodePtr method = Child(signedInfo, "CanonicalizationMethod");
  // The prefixes come from the same element as the method. Comments are admitted to the set, so
  // the named method decides about them.
  return Canonicalize(document, {signedInfo, true}, CanonicalMethodNamedBy(method),
                      InclusivePrefixes(method));
}

}  // namespace Dedidav::Xml
