/*
 * Signs an XML document in one of three ways: by adding a Signature inside an element, by wrapping
 * the root element in one, or by completing Signatures that are already there. The first two build
 * a skeleton with empty values and put it in the tree; all three then share one filling step,
 * which digests the document as it stands and so needs the Signature in its final place. Filling
 * goes from the inside out: certificate and signed properties, reference digests, signature value,
 * time stamp. One Maker serves the whole call, so the private key is opened at most once.
 */
#include "nvxml/signature_maker.h"

#include "nvxml/methods.h"
#include "nvxml/nvxml.h"
#include "nvxml/properties.h"
#include "nvxml/references.h"
#include "signing/certificate_key.h"
#include "signing/digest.h"

namespace Dedidav::Xml {
namespace {

// Keeps a reference to the request, not a copy, so the request must outlive it.
class Maker {
 public:
  Maker(xmlDocPtr document, const SignRequest& request) : document_(document), request_(request) {}

  // A new Signature that covers what the URI names, to be placed by the caller.
  NodeHandle NewSignature(const std::string& uri, bool enveloped) {
    // Both methods are settled and checked before any node is made.
    const DefaultMethods defaults = DefaultMethodsFor(request_.certificate);
    const std::string signatureMethod =
        request_.signatureMethod.empty() ? defaults.signature : request_.signatureMethod;
    const std::string digestMethod =
        request_.digestMethod.empty() ? defaults.digest : request_.digestMethod;
    RequireSuits(SignatureMethodOf(signatureMethod), request_.certificate);
    DigestOidOf(digestMethod);

    NodeHandle signature(
        Check(Libxml2().xmlNewDocNode(document_, nullptr, X("Signature"), nullptr)));
    xmlNsPtr const ds = PutInNamespace(signature.get(), kDsigNamespace, "ds");
    const xmlNodePtr signedInfo = AddChild(signature.get(), ds, "SignedInfo");
    SetAttribute(AddChild(signedInfo, ds, "CanonicalizationMethod"), "Algorithm", kExclusiveC14n);
    SetAttribute(AddChild(signedInfo, ds, "SignatureMethod"), "Algorithm", signatureMethod);
    // AddReference leaves DigestMethod as the first child, but the schema wants Transforms ahead
    // of it, hence the insertion before a sibling.
    const xmlNodePtr digest = Child(AddReference(signedInfo, uri, digestMethod), "DigestMethod");
    const xmlNodePtr transforms = Check(Libxml2().xmlAddPrevSibling(
        digest, Libxml2().xmlNewDocNode(document_, ds, X("Transforms"), nullptr)));
    // This transform has to precede canonicalization: it removes the Signature from a node set,
    // while canonicalization turns the nodes into bytes.
    if (enveloped) {
      SetAttribute(AddChild(transforms, ds, "Transform"), "Algorithm", kEnvelopedTransform);
    }
    SetAttribute(AddChild(transforms, ds, "Transform"), "Algorithm", kExclusiveC14n);
    AddChild(signature.get(), ds, "SignatureValue");
    return signature;
  }

  // Completes a Signature that is in the document: a new one, or a template.
  void Fill(xmlNodePtr signature) {
    // The method is read from the document and not from the request, so a template keeps the one
    // it names.
    const xmlNodePtr signedInfo = Child(signature, "SignedInfo");
    const SignatureMethod& method =
        SignatureMethodOf(AlgorithmOf(Child(signedInfo, "SignatureMethod")));
    RequireSuits(method, request_.certificate);
    // Certificate and properties go in before anything is digested, since a reference may cover
    // them.
    AddCertificate(signature);
    if (!request_.stampAddresses.empty()) {
      const std::string uri =
          AddSignedProperties(signature, request_.certificate, method.digestOid);
      SetAttribute(AddReference(signedInfo, uri, DigestUriOf(method.digestOid)), "Type",
                   kSignedPropertiesType);
    }
    // SignedInfo contains these digests, so each must be written before it is canonicalized below.
    // The loop also reaches the reference to the properties that was just added.
    for (const xmlNodePtr reference : Children(signedInfo, "Reference")) {
      SetText(Child(reference, "DigestValue"),
              ToBase64(DigestOfReference(document_, reference, signature)));
    }
    const Bytes digest =
        Signing::Digest(method.digestOid, CanonicalSignedInfo(document_, signedInfo));
    const Bytes value = Signing::SignDigest(request_.certificate, Key(), method.digestOid, digest);
    SetText(Child(signature, "SignatureValue"), ToBase64(value));
    // The stamp comes last because it needs the finished SignatureValue; it must leave SignedInfo
    // as it was signed.
    if (!request_.stampAddresses.empty()) {
      AddSignatureStamp(document_, signature, method.digestOid, request_.stampAddresses);
    }
  }

 private:
  // Opened once the signature has been checked as far as it can be, since opening it may ask the
  // user for a PIN.
  const Signing::PrivateKey& Key() {
    if (!key_) key_ = Signing::PrivateKeyOf(request_.certificate);
    return *key_;
  }

  xmlNodePtr AddReference(xmlNodePtr signedInfo, const std::string& uri,
                          const std::string& digestMethod) {
    const xmlNodePtr reference = AddChild(signedInfo, signedInfo->ns, "Reference");
    SetAttribute(reference, "URI", uri);
    SetAttribute(AddChild(reference, signedInfo->ns, "DigestMethod"), "Algorithm", digestMethod);
    AddChild(reference, signedInfo->ns, "DigestValue");
    return reference;
  }

  // Into the X509Data of the KeyInfo, which a template may have left empty.
  void AddCertificate(xmlNodePtr signature) {
    // Reusing the element's own namespace keeps whatever prefix a template chose.
    xmlNsPtr const ds = signature->ns;
    xmlNodePtr keyInfo = OptionalChild(signature, "KeyInfo");
    if (keyInfo == nullptr) {
      keyInfo = Check(Libxml2().xmlNewDocNode(document_, ds, X("KeyInfo"), nullptr));
      // The schema puts KeyInfo between SignatureValue and the Objects, so with SignatureValue,
      // Object present the result is SignatureValue, KeyInfo, Object.
      Check(Libxml2().xmlAddNextSibling(Child(signature, "SignatureValue"), keyInfo));
    }
    xmlNodePtr data = OptionalChild(keyInfo, "X509Data");
    if (data == nullptr) data = AddChild(keyInfo, ds, "X509Data");
    const ByteView encoded = Signing::EncodingOf(request_.certificate);
    // Decoded bytes are compared, so a template's copy with other line breaks still counts as
    // present and is not added twice.
    for (const xmlNodePtr present : Children(data, "X509Certificate")) {
      if (Equal(Base64Of(present), encoded)) return;
    }
    AddChild(data, ds, "X509Certificate", ToBase64(encoded));
  }

  // xmlNodeSetContent reads its text as markup content, where an ampersand starts an entity;
  // Base64 has none, but other text would need escaping first.
  static void SetText(xmlNodePtr element, const std::string& text) {
    Libxml2().xmlNodeSetContent(element, X(text));
  }

  xmlDocPtr document_;
  const SignRequest& request_;
  std::optional<Signing::PrivateKey> key_;
};

// An empty path gives the root element; otherwise exactly one element must match: none is
// CRYPT_E_NOT_FOUND, two or more E_INVALIDARG.
xmlNodePtr SingleElement(xmlDocPtr document, const std::string& xpath) {
  if (xpath.empty()) return Libxml2().xmlDocGetRootElement(document);
  const std::vector<xmlNodePtr> selected = SelectElements(document, xpath);
  Require(!selected.empty(), CRYPT_E_NOT_FOUND);
  Require(selected.size() == 1, E_INVALIDARG);
  return selected.front();
}

// The empty URI names the whole document, from which the enveloped transform leaves out this
// Signature. It becomes the last child of the chosen element, and the tree owns it from then on.
void SignEnveloped(xmlDocPtr document, Maker& maker, const std::string& xpath) {
  const xmlNodePtr place = SingleElement(document, xpath);
  NodeHandle signature = maker.NewSignature("", true);
  maker.Fill(Check(Libxml2().xmlAddChild(place, signature.release())));
}

// The document's element becomes the content of an Object of the Signature, which becomes the
// document's element. The DTD goes: its entities are replaced, and it would name another element.
void SignEnveloping(xmlDocPtr document, Maker& maker) {
  const std::string id = NewId("object");
  NodeHandle signature = maker.NewSignature("#" + id, false);
  const xmlNodePtr object = Libxml2().xmlNewDocNode(document, signature->ns, X("Object"), nullptr);
  Check(Libxml2().xmlAddNextSibling(Child(signature.get(), "SignatureValue"), object));
  SetAttribute(object, "Id", id);
  if (const xmlDtdPtr subset = document->intSubset) {
    // Detached before it is freed, or the document would still point to it and free it again.
    Libxml2().xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(subset));
    document->intSubset = nullptr;
    Libxml2().xmlFreeDtd(subset);
  }
  // The former root comes back unlinked and belongs to no tree until it is added to the Object.
  // Filling must wait for that, as the reference covers the Object with its content.
  const xmlNodePtr content = Libxml2().xmlDocSetRootElement(document, signature.get());
  const xmlNodePtr placed = signature.release();
  Check(Libxml2().xmlAddChild(object, content));
  maker.Fill(placed);
}

// Selected elements other than Signatures are skipped, and it is an error if none remain. The list
// is complete before the first is filled; each later template is digested with the earlier ones
// already filled.
void FillTemplates(xmlDocPtr document, Maker& maker, const std::string& xpath) {
  std::vector<xmlNodePtr> templates;
  for (const xmlNodePtr element :
       SelectElements(document, xpath.empty() ? kXmlAllSignatures : xpath)) {
    if (Is(element, "Signature")) templates.push_back(element);
  }
  Require(!templates.empty(), CRYPT_E_NOT_FOUND);
  for (const xmlNodePtr signature : templates) maker.Fill(signature);
}

}  // namespace

Bytes SignDocument(ByteView text, const SignRequest& request) {
  Require(request.type <= kXmlTemplate, E_INVALIDARG);
  const DocumentHandle document = ParseDocument(text);
  // Trust is settled before a Maker exists, so a refused certificate never leads to its key being
  // opened.
  if (request.checkCertificate) Signing::RequireTrusted(request.certificate, {});
  Maker maker(document.get(), request);
  switch (request.type) {
    case kXmlEnveloped:
      SignEnveloped(document.get(), maker, request.xpath);
      break;
    case kXmlEnveloping:
      SignEnveloping(document.get(), maker);
      break;
    case kXmlTemplate:
      FillTemplates(document.get(), maker, request.xpath);
      break;
    default:
      Throw(E_INVALIDARG);
  }
  return Serialize(document.get(), HasDeclaration(text));
}

}  // namespace Dedidav::Xml
