"""xmlsec1 accepts the RSA signatures that we make and we accept its; openssl judges GOST signatures over
canonical forms that xmllint makes."""

import itertools
from base64 import b64encode

from signed_xml.fixture import *

# Namespaces, a comment, text outside ASCII and a character that must be escaped.
DOCUMENT = ('<?xml version="1.0" encoding="UTF-8"?>\n<r:doc xmlns:r="urn:example:r" xmlns="urn:example:d">'
            '<item ID="x1" a="1 &lt; 2">Привет</item>\n<!-- a note --><r:part id="x2">Да</r:part>'
            '<r:part xml:id="x3">Нет</r:part></r:doc>')
WITH_ENTITY = '<!DOCTYPE doc [<!ENTITY who "Алиса">]>\n<doc><item>&who; pays</item></doc>'
# The canonical forms have the attributes to which the DTD gives defaults. The signed document has
# them in its text, since xmlsec1 does not add them.
WITH_DEFAULT = '<!DOCTYPE doc [<!ATTLIST item kind CDATA "plain">]>\n<doc><item>Да</item></doc>'
# An ID that xmlsec1 knows from the DTD.
WITH_ID = '<!DOCTYPE doc [<!ATTLIST item key ID #IMPLIED>]>\n<doc><item key="k1">Да</item></doc>'
INCLUSIVE = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315"
EXCLUSIVE = "http://www.w3.org/2001/10/xml-exc-c14n#"
ENVELOPED = "http://www.w3.org/2000/09/xmldsig#enveloped-signature"
XPATH = "http://www.w3.org/TR/1999/REC-xpath-19991116"
RSA_SHA256 = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"
SHA256 = "http://www.w3.org/2001/04/xmlenc#sha256"
GOST_METHODS = {
    "gost2001": ("http://www.w3.org/2001/04/xmldsig-more#gostr34102001-gostr3411",
                 "http://www.w3.org/2001/04/xmldsig-more#gostr3411"),
    "gost256": ("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-256",
                "urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-256"),
    "gost512": ("urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-512",
                "urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-512"),
}
# What xmlsec1 must be told of the attributes that are identifiers.
IDS = ["--id-attr:ID", "item", "--id-attr:id", "urn:example:r:part"]


def reference(uri, *transforms, digest=SHA256, extra=""):
    """Each transform is an algorithm, or a pair of an algorithm and its content."""
    listed = "".join(f'<Transform Algorithm="{transform}">{extra}</Transform>' if isinstance(transform, str)
                     else f'<Transform Algorithm="{transform[0]}">{transform[1]}</Transform>'
                     for transform in transforms)
    return (f'<Reference URI="{uri}">{f"<Transforms>{listed}</Transforms>" if listed else ""}'
            f'<DigestMethod Algorithm="{digest}"/><DigestValue/></Reference>')


def signature(canonical, *references, method=RSA_SHA256, more=""):
    """A template in the default namespace, with an empty X509Data to fill in."""
    return (f'<Signature xmlns="{DSIG}"><SignedInfo><CanonicalizationMethod Algorithm="{canonical}"/>'
            f'<SignatureMethod Algorithm="{method}"/>{"".join(references)}</SignedInfo><SignatureValue/>'
            f'<KeyInfo><X509Data/></KeyInfo>{more}</Signature>')


def xpath(expression, prefixes):
    """An XPath filter whose expression may use the prefixes, given as {prefix: namespace}."""
    declared = "".join(f' xmlns:{prefix}="{namespace}"' for prefix, namespace in prefixes.items())
    return XPATH, f"<XPath{declared}>{expression}</XPath>"


# What another program puts beside the enveloped transform, and the same without it, by here().
NOT_A_SIGNATURE = xpath("not(ancestor-or-self::dsig:Signature)", {"dsig": DSIG})
NOT_THIS_SIGNATURE = xpath("count(ancestor-or-self::dsig:Signature | here()/ancestor::dsig:Signature[1]) &gt; "
                           "count(ancestor-or-self::dsig:Signature)", {"dsig": DSIG})


def inside(document, signature):
    return document.replace("</r:doc>", signature + "</r:doc>")


def without_comment(document):
    """What an empty URI names has no comments, and xmllint keeps them."""
    return document.replace("<!-- a note -->", "")


class OtherPrograms(XmlSigning):
    def test_xmlsec_verifies_ours(self):
        template = inside(DOCUMENT, signature(INCLUSIVE, reference("#x1"), reference("#x2", EXCLUSIVE)))
        jobs = {
            "enveloped": {"content": DOCUMENT},
            "enveloped in an element, with chosen methods": {
                "content": DOCUMENT, "xpath": "//*[local-name()='item']",
                "xml": {"SignatureMethod": "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512",
                        "DigestMethod": "http://www.w3.org/2001/04/xmldsig-more#sha384"}},
            "enveloped, with an entity": {"content": WITH_ENTITY},
            "enveloped, with a default attribute": {"content": WITH_DEFAULT},
            "enveloping": {"content": DOCUMENT, "xml": {"SignatureType": 1}},
            "template": {"content": template, "xml": {"SignatureType": 2}},
            "template, by an ID that the DTD declares": {"content": WITH_ID.replace(
                "</doc>", signature(INCLUSIVE, reference("#k1")) + "</doc>"), "xml": {"SignatureType": 2}},
        }
        signed = dict(zip(jobs, self.sign([{"name": "rsa", **job} for job in jobs.values()])))
        self.assertEqual({label: self.xmlsec_verifies(document, *IDS) for label, document in signed.items()},
                         {label: True for label in jobs})
        self.assertEqual(self.verify(list(signed.values())), [(VALID, ["rsa:true"])] * len(jobs))
        self.assertIn("Привет<ds:Signature", signed["enveloped in an element, with chosen methods"])
        self.assertTrue(signed["enveloping"].startswith('<?xml version="1.0" encoding="UTF-8"?>\n<ds:Signature'))
        enveloped = signed["enveloped"]
        self.assertIn(f'<ds:SignatureMethod Algorithm="{RSA_SHA256}"/>', enveloped)
        self.assertIn(f'<ds:DigestMethod Algorithm="{SHA256}"/>', enveloped)
        self.assertEqual(enveloped.split("<ds:Signature")[0], DOCUMENT.split("</r:doc>")[0])
        self.assertEqual(content_of(enveloped, "ds:X509Certificate"), b64encode(self.signers["rsa"].der).decode())

    def test_we_verify_xmlsec(self):
        templates = {
            "enveloped, inclusive": inside(DOCUMENT, signature(INCLUSIVE, reference("", ENVELOPED))),
            "enveloped, exclusive with a prefix list": inside(DOCUMENT, signature(
                EXCLUSIVE, reference("", ENVELOPED, EXCLUSIVE, extra=f'<InclusiveNamespaces xmlns="{EXCLUSIVE}" '
                                                                    'PrefixList="r #default"/>'))),
            "identifiers Id, ID, id and xml:id": inside(DOCUMENT, signature(
                f"{INCLUSIVE}#WithComments", reference("#x1"), reference("#x2"), reference("#x3"),
                reference("#xpointer(id('x2'))", INCLUSIVE + "#WithComments"))),
            "the whole document with comments": inside(DOCUMENT, signature(
                "http://www.w3.org/2006/12/xml-c14n11", reference(
                    "#xpointer(/)", ENVELOPED, "http://www.w3.org/2006/12/xml-c14n11#WithComments"))),
            "enveloping": signature(EXCLUSIVE, reference("#object", EXCLUSIVE),
                                    more='<Object Id="object"><data xmlns="urn:example:d">Привет</data></Object>'),
            "enveloped and an XPath filter": inside(DOCUMENT, signature(
                EXCLUSIVE, reference("", ENVELOPED, NOT_A_SIGNATURE, EXCLUSIVE))),
            "an XPath filter with here()": inside(DOCUMENT, signature(INCLUSIVE, reference("", NOT_THIS_SIGNATURE))),
            "an XPath filter by a prefix in scope": inside(DOCUMENT, signature(INCLUSIVE, reference(
                "", ENVELOPED, xpath("not(ancestor-or-self::q:part)", {"q": "urn:example:r"})))),
        }
        signed = dict(zip(templates, (self.xmlsec_sign("rsa", template, *IDS) for template in templates.values())))
        filtered = signed["an XPath filter by a prefix in scope"]
        changed = {
            "a filtered part changed": filtered.replace("Да", "Нет"),
            "a kept part changed": filtered.replace("Привет", "Пока"),
        }
        self.assertEqual(dict(zip([*signed, *changed], self.verify([*signed.values(), *changed.values()]))),
                         {**{label: (VALID, ["rsa:true"]) for label in signed},
                          "a filtered part changed": (VALID, ["rsa:true"]),
                          "a kept part changed": (HASH_VALUE, ["rsa:false"])})

    def test_openssl_judges_gost(self):
        signed = self.sign([{"name": name, "content": DOCUMENT} for name in GOST_METHODS])
        for name, document in zip(GOST_METHODS, signed):
            with self.subTest(name):
                signer = self.signers[name]
                self.assertIn(f'Algorithm="{GOST_METHODS[name][0]}"', document)
                canonical = self.xmllint_c14n(prefixed(element(document, "ds:SignedInfo"), "SignedInfo"), "--exc-c14n")
                self.assertTrue(self.openssl_verifies(signer, canonical, self.signature_value(document)))
                self.assertFalse(self.openssl_verifies(signer, canonical.replace(b"#", b"%"),
                                                       self.signature_value(document)))
                unsigned = self.xmllint_c14n(without_comment(document.replace(element(document, "ds:Signature"), "")),
                                             "--exc-c14n")
                self.assertEqual(openssl("dgst", f"-{signer.digest}", "-binary", input=unsigned),
                                 b64decode(content_of(document, "ds:DigestValue")))

    def test_we_verify_what_openssl_signs(self):
        """A GOST signature that openssl computes over the canonical forms that xmllint makes, with the enveloped
        transform alone and with the XPath filter that other programs put beside it."""
        documents = []
        filters = ["", f'<ds:Transform Algorithm="{XPATH}"><ds:XPath xmlns:dsig="{DSIG}">'
                       'not(ancestor-or-self::dsig:Signature)</ds:XPath></ds:Transform>']
        for (name, (method, digest)), xpath_filter in itertools.product(GOST_METHODS.items(), filters):
            signer = self.signers[name]
            unsigned = self.xmllint_c14n(without_comment(DOCUMENT), "--exc-c14n")
            digest_value = b64encode(openssl("dgst", f"-{signer.digest}", "-binary", input=unsigned)).decode()
            signed_info = (f'<ds:SignedInfo><ds:CanonicalizationMethod Algorithm="{EXCLUSIVE}"/>'
                           f'<ds:SignatureMethod Algorithm="{method}"/><ds:Reference URI="">'
                           f'<ds:Transforms><ds:Transform Algorithm="{ENVELOPED}"/>{xpath_filter}'
                           f'<ds:Transform Algorithm="{EXCLUSIVE}"/></ds:Transforms>'
                           f'<ds:DigestMethod Algorithm="{digest}"/><ds:DigestValue>{digest_value}</ds:DigestValue>'
                           '</ds:Reference></ds:SignedInfo>')
            canonical = self.xmllint_c14n(prefixed(signed_info, "SignedInfo"), "--exc-c14n")
            value = openssl("dgst", f"-{signer.digest}", "-sign", signer.key, input=canonical)
            documents.append(inside(DOCUMENT, (
                f'<ds:Signature xmlns:ds="{DSIG}">{signed_info}<ds:SignatureValue>{b64encode(value).decode()}'
                f'</ds:SignatureValue><ds:KeyInfo><ds:X509Data><ds:X509Certificate>{b64encode(signer.der).decode()}'
                '</ds:X509Certificate></ds:X509Data></ds:KeyInfo></ds:Signature>')))
        self.assertEqual(self.verify(documents), [(VALID, [f"{name}:true"]) for name in GOST_METHODS for _ in filters])

    def test_a_key_with_a_pin(self):
        self.profile.install(self.signers["rsa"], pin="Пин 1")
        codes, document = self.run_page("""
            var signer = create('zidariz.nvsigner'), xml = create('zidariz.signedxml');
            signer.Certificate = certificateOf(input.certificate);
            signer.Certificate.FindPrivateKey();
            xml.Content = '<a>Да</a>';
            var codes = [codeOf(function () { xml.Sign(signer); })];
            signer.KeyPin = 'wrong';
            codes.push(codeOf(function () { xml.Sign(signer); }));
            signer.KeyPin = input.pin;
            output([codes, xml.Sign(signer)]);""", certificate=self.signers["rsa"].der, pin="Пин 1")
        self.assertEqual(codes, [0x8010006E, 0x8010006B])  # the user cancelled the only dialog; a wrong PIN
        self.assertEqual(self.xmlsec_verifies(document), True)
        self.assertEqual([dialog["kind"] for dialog in self.profile.dialogs()], ["GETPIN"])
