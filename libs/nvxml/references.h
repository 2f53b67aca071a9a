// What a Reference of a signature covers (W3C XML Signature, 4.4.3): only parts of the document
// itself, through the enveloped-signature transform and the canonical forms.
#pragma once

#include <map>

#include "nvxml/canonical_form.h"

namespace Dedidav::Xml {

constexpr char kEnvelopedTransform[] = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
constexpr char kExclusiveNamespace[] = "http://www.w3.org/2001/10/xml-exc-c14n#";

// The element that a same-document URI ("#id" or "#xpointer(id('id'))") names; null for the
// others. Throws as ElementById does.
xmlNodePtr ReferencedElement(xmlDocPtr document, std::string_view uri);

// The digests that the references of one verification, over all its signatures, have made. Two
// references are the same work when they cover the same nodes (the same part of the document, with
// comments or without, less the same Signature) in the same canonical form, with the same inclusive
// prefixes, by the same digest; a reference with an XPath filter is its own, since here() is its
// Transform. So a thousand references to one long element cost one canonical form of it. It holds
// for a document that does not change meanwhile, as a signed one does while it is signed.
class DigestMemo {
 public:
  template <class Make>
  Bytes Of(const std::string& key, Make make) {
    if (const auto known = digests_.find(key); known != digests_.end()) return known->second;
    Bytes digest = make();
    digests_.emplace(key, digest);
    return digest;
  }

 private:
  std::map<std::string, Bytes> digests_;
};

// The digest of what the Reference covers, by its DigestMethod, which `memo`, when there is one,
// may already hold. `signature` is the Signature that holds it. A URI that leads out of the
// document gives CRYPT_E_NOT_FOUND, a transform that is not known (XSLT among them) NTE_BAD_ALGID.
Bytes DigestOfReference(xmlDocPtr document, const xmlNode* reference, xmlNodePtr signature,
                        DigestMemo* memo = nullptr);

// What the Reference covers, once its transforms are applied: the nodes that its digest is over.
NodeSet CoveredNodes(xmlDocPtr document, const xmlNode* reference, xmlNodePtr signature);

// The prefixes of an InclusiveNamespaces child of a canonicalization method or transform.
std::vector<std::string> InclusivePrefixes(const xmlNode* method);

// The Algorithm attribute, which must be there.
std::string AlgorithmOf(const xmlNode* method);

// The canonical form that a CanonicalizationMethod element names; NTE_BAD_ALGID for another.
CanonicalMethod CanonicalMethodNamedBy(const xmlNode* method);

// What the signature value is computed over: the SignedInfo in the canonical form that it names.
Bytes CanonicalSignedInfo(xmlDocPtr document, xmlNodePtr signedInfo);

}  // namespace Dedidav::Xml
