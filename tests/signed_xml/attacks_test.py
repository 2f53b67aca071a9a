"""What must not be called valid, and what is never signed or loaded."""

import xml.etree.ElementTree as ElementTree
from base64 import b64encode

from signed_xml.fixture import *
from support.services import TIME_STAMPING, Server, time_stamper

ORDER = '<?xml version="1.0" encoding="UTF-8"?>\n<order><part Id="p1">Pay Alice 10</part><note Id="n1">Thanks</note></order>'
SIGNATURE_TEMPLATE = f"""<ds:Signature xmlns:ds="{DSIG}"><ds:SignedInfo>
<ds:CanonicalizationMethod Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/>
<ds:SignatureMethod Algorithm="{{signature}}"/>
<ds:Reference URI="{{uri}}">{{transforms}}<ds:DigestMethod Algorithm="{{digest}}"/>
<ds:DigestValue/></ds:Reference></ds:SignedInfo><ds:SignatureValue/></ds:Signature>"""
RSA = {"signature": "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256", "digest": "http://www.w3.org/2001/04/xmlenc#sha256"}
GOST = {"signature": "urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-256",
        "digest": "urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-256"}


def signature_template(uri="#p1", transforms="", methods=RSA):
    return SIGNATURE_TEMPLATE.format(uri=uri, transforms=transforms, **methods)


def template(*signatures):
    return ORDER.replace("</order>", "".join(signatures or [signature_template()]) + "</order>")


def transform(algorithm):
    return f'<ds:Transforms><ds:Transform Algorithm="{algorithm}"/></ds:Transforms>'


def xpath_transform(expression):
    return ('<ds:Transforms><ds:Transform Algorithm="http://www.w3.org/TR/1999/REC-xpath-19991116">'
            f'<ds:XPath>{expression}</ds:XPath></ds:Transform></ds:Transforms>')


def damaged(document, name, which=0):
    """The document with the first digit of the Base64 content of an element changed: of the first one of
    that name, or of another one."""
    at = -1
    for _ in range(which + 1):
        at = document.index(f"<{name}>", at + 1)
    at += len(name) + 2
    return document[:at] + ("B" if document[at] == "A" else "A") + document[at + 1:]


def with_doctype(document, subset):
    return document.replace("<order>", f"<!DOCTYPE order [{subset}]>\n<order>", 1)


def nested(document, depth, declarations):
    """The note of the order inside elements nested `depth` deep, each with its own namespace declarations."""
    opening = "".join(f"<n{level} " + " ".join(f'xmlns:p{level}x{i}="urn:deep:{level}:{i}"' for i in range(declarations))
                      + ">" for level in range(depth))
    closing = "".join(f"</n{level}>" for level in reversed(range(depth)))
    return document.replace("<note", opening + "<note", 1).replace("</note>", "</note>" + closing, 1)


def with_object(document, content, after="</ds:KeyInfo>"):
    return document.replace(after, f"{after}<ds:Object>{content}</ds:Object>", 1)


def with_unsigned(document, content):
    """Unsigned properties after the signed ones, where the time stamps go."""
    return document.replace("</xades:SignedProperties>",
                            f"</xades:SignedProperties>\n<xades:UnsignedProperties>{content}</xades:UnsignedProperties>", 1)


# Unsigned properties as other programs write them, of both versions of their namespace, with the
# digests and issuer names of the signature's own namespace deep inside.
VALIDATION_DATA = ('\n<xades:UnsignedSignatureProperties>\n<xades:CertificateValues>\n'
                   '<xades:EncapsulatedX509Certificate>MIIB</xades:EncapsulatedX509Certificate>\n</xades:CertificateValues>\n'
                   '<xades:CompleteCertificateRefs><xades:CertRefs><xades:Cert><xades:CertDigest>'
                   f'<ds:DigestMethod Algorithm="{SHA256}"/><ds:DigestValue>AAAA</ds:DigestValue></xades:CertDigest>'
                   '<xades:IssuerSerial><ds:X509IssuerName>CN=root</ds:X509IssuerName>'
                   '<ds:X509SerialNumber>1</ds:X509SerialNumber></xades:IssuerSerial></xades:Cert></xades:CertRefs>'
                   '</xades:CompleteCertificateRefs>\n<xades:RevocationValues><xades:CRLValues>'
                   '<xades:EncapsulatedCRLValue><![CDATA[MIIB]]></xades:EncapsulatedCRLValue></xades:CRLValues>'
                   f'</xades:RevocationValues>\n<xades141:TimeStampValidationData xmlns:xades141="{XADES141}">'
                   '<xades:CertificateValues/></xades141:TimeStampValidationData>\n'
                   '</xades:UnsignedSignatureProperties>\n<xades:UnsignedDataObjectProperties>\n'
                   '<xades:UnsignedDataObjectProperty>MIIB</xades:UnsignedDataObjectProperty>\n'
                   '</xades:UnsignedDataObjectProperties>\n')
ITEM = "<item>Pay 1000000</item>"
# What a page could read beneath an unsigned property, were it let through.
FOREIGN = {"an item": ITEM, "an item of another namespace": '<x:item xmlns:x="urn:x">Pay 1000000</x:item>',
           "a comment": "<!-- Pay 1000000 -->", "an instruction": "<?pay 1000000?>"}


def within(document, name, content):
    """The document with `content` at the end of the first element of that name."""
    return document.replace(f"</{name}>", f"{content}</{name}>", 1)


WSU = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd"
MALLORY = "<part>Pay Mallory 1000</part>"
# How xmllint, by an XPath and its options, and ElementTree, given the root, read a document; and what
# their reading holds in a forgery.
FIRST_PART = ("string((//part)[1])", (), lambda root: root.find(".//part").text, "Pay Mallory 1000")
AMOUNT = ("string((//part)[1]/@amount)", ("--dtdattr",), lambda root: root.find(".//part").get("amount"), "1000000")
BY_ID = ("string(id('p1'))", (), None, "Pay Mallory 1000")
IN_SIGNATURE = ("string(//*[local-name()='Signature'])", (), lambda root: "".join(root.itertext()),
                "Pay Mallory 1000")
A_COMMENT = ("string(//comment())", (), None, "Pay Mallory 1000")
AN_INSTRUCTION = ("string(//processing-instruction())", (), None, "Pay Mallory 1000")
# What a KeyInfo may hold beside the certificate, as other programs write it.
KEY_NAME = "\n<ds:KeyName>Alice</ds:KeyName>\n"
KEY_VALUE = ("<ds:KeyValue><ds:RSAKeyValue><ds:Modulus>AQAB</ds:Modulus><ds:Exponent>AQAB</ds:Exponent>"
             "</ds:RSAKeyValue></ds:KeyValue>")
NAMES = ("<ds:X509IssuerSerial><ds:X509IssuerName>CN=intermediate</ds:X509IssuerName>"
         "<ds:X509SerialNumber>1</ds:X509SerialNumber></ds:X509IssuerSerial><ds:X509SubjectName>CN=rsa"
         "</ds:X509SubjectName><ds:X509SKI>AQAB</ds:X509SKI>")


def signature_first(document):
    """The signature moved to the front of its root, where what it holds comes before the signed parts."""
    signature = element(document, "ds:Signature")
    return document.replace(signature, "").replace("<order>", "<order>" + signature, 1)


def before(document, name, content):
    """The document with `content` before the first element of that name."""
    return document.replace(f"<{name}", f"{content}<{name}", 1)


def bomb(levels):
    entities = ['<!ENTITY e0 "lol">'] + [f'<!ENTITY e{i} "{f"&e{i - 1};" * 10}">' for i in range(1, levels)]
    return "".join(entities)


class Attacks(XmlSigning):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.clock = cls.root.issue("Clock", extensions=TIME_STAMPING)

    def setUp(self):
        super().setUp()
        self.server = self.enterContext(Server())
        self.secret = self.server.add(lambda _: b"secret")
        # Apart, so that what the server is asked is only what a document must not make us read.
        self.stamper = self.enterContext(Server()).add(time_stamper(self.clock))

    def test_forgeries_are_refused(self):
        two = template(signature_template(), signature_template("#n1", methods=GOST))
        in_object = template().replace("<ds:SignatureValue/>", "<ds:SignatureValue/><ds:Object>\n"
                                       '<part Id="o1">Pay Bob 5</part>\n</ds:Object>').replace("#p1", "#o1")
        file = self.write("secret.txt", "secret")
        by_declared_id = with_doctype(template(), "<!ATTLIST part ref ID #IMPLIED>").replace('Id="p1"', 'ref="p1"')
        # Were the subset read, the document would not be well-formed.
        beside_file = ORDER.replace("<order>", f'<!DOCTYPE order SYSTEM "file://{file}" '
                                               '[<!ATTLIST part amount CDATA "1">]>\n<order>')
        (enveloped, by_id, revoked, stranger, first, deep, enveloping, by_content, by_declared_id,
         beside_file) = self.sign([
            {"name": "rsa", "content": ORDER}, {"name": "rsa", "content": template(), "xml": {"SignatureType": 2}},
            {"name": "revoked", "content": ORDER}, {"name": "stranger", "content": ORDER},
            {"name": "rsa", "content": two, "xml": {"SignatureType": 2}, "xpath": "(//ds:Signature)[1]"},
            {"name": "rsa", "content": nested(ORDER, 120, 2)}, {"name": "rsa", "content": ORDER, "xml": {"SignatureType": 1}},
            {"name": "rsa", "content": in_object, "xml": {"SignatureType": 2}},
            {"name": "rsa", "content": by_declared_id, "xml": {"SignatureType": 2}},
            {"name": "rsa", "content": beside_file}])
        stamped = self.sign([{"name": "rsa", "content": ORDER, "signer": {"TSAAddress": self.stamper}}])[0]
        properties = self.xmlsec_signed_properties()
        validation_data = with_unsigned(properties, VALIDATION_DATA)
        twice = self.sign([{"name": "gost256", "content": first, "xml": {"SignatureType": 2},
                            "xpath": "(//ds:Signature)[2]"}])[0]

        def twin(attribute):
            return by_id.replace("<order>", f'<order><part {attribute}="p1">Pay Mallory 1000</part>')

        in_front = signature_first(enveloped)

        table = {
            "untouched": enveloped,
            "changed text": enveloped.replace("Pay Alice 10", "Pay Alice 99"),
            "changed signature": damaged(enveloped, "ds:SignatureValue"),
            "untouched, by identifier": by_id,
            **{f"duplicated {attribute}": twin(attribute) for attribute in ("Id", "ID", "id", "xml:id")},
            "duplicated wsu:Id": twin(f'xmlns:wsu="{WSU}" wsu:Id'),
            "by an ID that the DTD declares": by_declared_id,
            # The parser's table of IDs holds only the first.
            "an ID that the DTD declares, again after": by_declared_id.replace(
                "</order>", '<part ref="p1">Pay Mallory 1000</part></order>'),
            "identifier gone": by_id.replace('Id="p1"', 'Id="p2"'),
            "external entity": with_doctype(enveloped, f'<!ENTITY secret SYSTEM "{self.secret}">')
            .replace("Thanks", "&secret;"),
            "external file": with_doctype(enveloped, f'<!ENTITY secret SYSTEM "file://{file}">')
            .replace("Thanks", "&secret;"),
            "external parameter entity": with_doctype(enveloped, f'<!ENTITY % secret SYSTEM "{self.secret}"> %secret;'),
            "external subset": enveloped.replace(
                "<order>", f'<!DOCTYPE order SYSTEM "{self.secret}" [<!ATTLIST note kind CDATA "x">]>\n<order>'),
            "a default beside an external subset in a file": beside_file,
            "external subset and an entity": enveloped.replace(
                "<order>", f'<!DOCTYPE order SYSTEM "{self.secret}" [<!ENTITY a "b">]>\n<order>'),
            "entity bomb": with_doctype(enveloped, bomb(10)).replace("Thanks", "&e9;"),
            "entity bomb in an attribute": with_doctype(enveloped, bomb(10)).replace('Id="n1"', 'Id="n1" a="&e9;"'),
            "one large entity, often": with_doctype(enveloped, f'<!ENTITY big "{"x" * 100_000}">')
            .replace("Thanks", "&big;" * 20),
            "nesting without end": enveloped.replace("<note", "<n>" * 100_000 + "<note")
            .replace("</note>", "</note>" + "</n>" * 100_000),
            "untrusted signer": stranger,
            "untrusted signer, changed text": stranger.replace("Pay Alice 10", "Pay Alice 99"),
            "revoked signer": revoked,
            "revoked signer, changed text": revoked.replace("Pay Alice 10", "Pay Alice 99"),
            "nested deep, with namespaces": deep,
            "too many namespaces in scope": nested(enveloped, 30, 10),
            "too many namespaces in scope, untrusted": nested(stranger, 200, 100),
            "the signature first": in_front,
            "the signature first, with what KeyInfo may hold": within(within(
                within(in_front, "ds:KeyInfo", KEY_NAME + KEY_VALUE), "ds:X509Data", NAMES), "ds:Signature", "\n"),
            "two KeyInfo": within(in_front, "ds:KeyInfo", "</ds:KeyInfo><ds:KeyInfo>"),
            **{f"{what} in the key's name": within(within(in_front, "ds:KeyInfo", KEY_NAME), "ds:KeyName", content)
               for what, content in FOREIGN.items()},
            "an item in the modulus": within(within(in_front, "ds:KeyInfo", KEY_VALUE), "ds:Modulus", ITEM),
            "an item in the certificate": within(in_front, "ds:X509Certificate", ITEM),
            "an unknown key description": within(in_front, "ds:KeyInfo", "<ds:RetrievalMethod URI='#x'/>"),
            "an Object that no reference covers": with_object(enveloped, "<item>Pay 1000000</item>"),
            "an Object that a reference covers": enveloping,
            "a second Object beside the covered one": with_object(enveloping, "<item>Pay 1000000</item>",
                                                                  "</ds:Object>"),
            "an Object whose content a reference covers": by_content,
            "more in an Object whose content a reference covers": by_content.replace(
                "</ds:Object>", "<item>Pay 1000000</item></ds:Object>"),
            "properties that another program signed": properties,
            "properties with validation data, spaced out": validation_data.replace(
                "<ds:Object>", "\n<ds:Object>").replace("</ds:Object>", "</ds:Object>\n"),
            **{f"{what} in the certificate values": within(validation_data, "xades:CertificateValues", content)
               for what, content in FOREIGN.items()},
            "an item deep in the certificate references": within(validation_data, "xades:IssuerSerial", ITEM),
            "an item in an unsigned data object property": within(
                validation_data, "xades:UnsignedDataObjectProperty", ITEM),
            "a stamped signature": stamped,
            "an item in its signature time stamp": within(stamped, "xades:SignatureTimeStamp", ITEM),
            "an item beside the qualifying properties": properties.replace("</ds:Object>", ITEM + "</ds:Object>"),
            "an item beside the signed properties": properties.replace(
                "</xades:SignedProperties>", "</xades:SignedProperties>" + ITEM),
            "an item in the unsigned properties": with_unsigned(properties, ITEM),
            "an item in the unsigned signature properties": with_unsigned(
                properties, f"<xades:UnsignedSignatureProperties>{ITEM}</xades:UnsignedSignatureProperties>"),
            "text in the qualifying properties": properties.replace(
                "</xades:QualifyingProperties>", "Pay 1000000</xades:QualifyingProperties>"),
            "no signature": ORDER,
            "two signers, both good": twice,
            "two signers, the second bad": damaged(twice, "ds:SignatureValue", 1),
            "two signers, the first chosen": [damaged(twice, "ds:SignatureValue", 1), "(//ds:Signature)[1]"],
        }
        expected = {
            "untouched": (VALID, ["rsa:true"]),
            "changed text": (HASH_VALUE, ["rsa:false"]),
            "changed signature": (BAD_SIGNATURE, ["rsa:false"]),
            "untouched, by identifier": (VALID, ["rsa:true"]),
            **{f"duplicated {attribute}": (EXISTS, ["rsa:false"])
               for attribute in ("Id", "ID", "id", "xml:id", "wsu:Id")},
            "by an ID that the DTD declares": (VALID, ["rsa:true"]),
            "an ID that the DTD declares, again after": (EXISTS, ["rsa:false"]),
            "identifier gone": (NOT_FOUND, ["rsa:false"]),
            "external entity": (BAD_DATA, []),
            "external file": (BAD_DATA, []),
            "external parameter entity": (BAD_DATA, []),
            # Its defaults count, which the signature did not cover, and the subset is not fetched.
            "external subset": (HASH_VALUE, ["rsa:false"]),
            "a default beside an external subset in a file": (VALID, ["rsa:true"]),
            "external subset and an entity": (BAD_DATA, []),
            "entity bomb": (BAD_DATA, []),
            "entity bomb in an attribute": (BAD_DATA, []),
            "one large entity, often": (BAD_DATA, []),
            "nesting without end": (BAD_DATA, []),
            "untrusted signer": (CHAINING, ["stranger:false"]),
            # The chain is judged before anything that the signature covers is digested.
            "untrusted signer, changed text": (CHAINING, ["stranger:false"]),
            "revoked signer": (REVOKED, ["revoked:false"]),
            "revoked signer, changed text": (REVOKED, ["revoked:false"]),
            "nested deep, with namespaces": (VALID, ["rsa:true"]),
            "too many namespaces in scope": (BAD_DATA, ["none:false"]),
            "too many namespaces in scope, untrusted": (BAD_DATA, ["none:false"]),
            "the signature first": (VALID, ["rsa:true"]),
            "the signature first, with what KeyInfo may hold": (VALID, ["rsa:true"]),
            "two KeyInfo": (BAD_DATA, ["none:false"]),
            **{f"{what} in the key's name": (BAD_DATA, ["rsa:false"]) for what in FOREIGN},
            "an item in the modulus": (BAD_DATA, ["rsa:false"]),
            # The item's text joins the certificate's, which is then no certificate at all.
            "an item in the certificate": (NO_SIGNER_CERT, ["none:false"]),
            "an unknown key description": (BAD_DATA, ["rsa:false"]),
            "an Object that no reference covers": (BAD_DATA, ["rsa:false"]),
            "an Object that a reference covers": (VALID, ["rsa:true"]),
            "a second Object beside the covered one": (BAD_DATA, ["rsa:false"]),
            "an Object whose content a reference covers": (VALID, ["rsa:true"]),
            "more in an Object whose content a reference covers": (BAD_DATA, ["rsa:false"]),
            "properties that another program signed": (VALID, ["rsa:true"]),
            "properties with validation data, spaced out": (VALID, ["rsa:true"]),
            **{f"{what} in the certificate values": (BAD_DATA, ["rsa:false"]) for what in FOREIGN},
            "an item deep in the certificate references": (BAD_DATA, ["rsa:false"]),
            "an item in an unsigned data object property": (BAD_DATA, ["rsa:false"]),
            "a stamped signature": (VALID, ["rsa:true"]),
            "an item in its signature time stamp": (BAD_DATA, ["rsa:false"]),
            "an item beside the qualifying properties": (BAD_DATA, ["rsa:false"]),
            "an item beside the signed properties": (BAD_DATA, ["rsa:false"]),
            "an item in the unsigned properties": (BAD_DATA, ["rsa:false"]),
            "an item in the unsigned signature properties": (BAD_DATA, ["rsa:false"]),
            "text in the qualifying properties": (BAD_DATA, ["rsa:false"]),
            "no signature": (NO_SIGNATURE, []),
            "two signers, both good": (VALID, ["rsa:true", "gost256:true"]),
            "two signers, the second bad": (BAD_SIGNATURE, ["rsa:true", "gost256:false"]),
            "two signers, the first chosen": (VALID, ["rsa:true"]),
        }
        self.assertEqual(dict(zip(table, self.verify(list(table.values())))), expected)
        self.assertEqual(self.server.requests, [])

    def test_what_readers_find_is_signed(self):
        """Each document holds what xmllint and ElementTree read beside a signature that does not cover it:
        within the Signature, which the enveloped transform leaves out, as an attribute that the internal
        subset gives a default beside an external subset, or by an ID that the DTD declares."""
        rsa, gost, by_id = self.sign([
            {"name": "rsa", "content": ORDER}, {"name": "gost256", "content": ORDER},
            {"name": "rsa", "content": template(), "xml": {"SignatureType": 2}}])
        first = signature_first(rsa)
        forgeries = {  # label: the document, how it is read
            "a part in KeyInfo": (within(first, "ds:KeyInfo", MALLORY), FIRST_PART),
            "a whole order in KeyInfo": (within(first, "ds:KeyInfo", f"<order>{MALLORY}</order>"), FIRST_PART),
            "a part in X509Data": (within(first, "ds:X509Data", MALLORY), FIRST_PART),
            "a part in the Signature": (before(first, "ds:SignedInfo", MALLORY), FIRST_PART),
            "a part after SignatureValue": (before(first, "ds:KeyInfo", MALLORY), FIRST_PART),
            "a part in KeyInfo, GOST": (within(signature_first(gost), "ds:KeyInfo", MALLORY), FIRST_PART),
            "text in the Signature": (before(first, "ds:KeyInfo", "Pay Mallory 1000"), IN_SIGNATURE),
            "a KeyName in the Signature": (before(first, "ds:KeyInfo", "<ds:KeyName>Pay Mallory 1000</ds:KeyName>"),
                                           IN_SIGNATURE),
            "a comment in the Signature": (before(first, "ds:KeyInfo", "<!--Pay Mallory 1000-->"), A_COMMENT),
            "an instruction in KeyInfo": (within(first, "ds:KeyInfo", "<?pay Pay Mallory 1000?>"), AN_INSTRUCTION),
            "a default beside an external subset": (rsa.replace("<order>", '<!DOCTYPE order SYSTEM "urn:never-read" '
                                                                '[<!ATTLIST part amount CDATA "1000000">]>\n<order>'),
                                                    AMOUNT),
            "an ID that the DTD declares": (by_id.replace("<order>", "<!DOCTYPE order [<!ATTLIST part ref ID #IMPLIED>]>"
                                                          f'\n<order><part ref="p1">Pay Mallory 1000</part>'), BY_ID),
        }
        for label, (document, (xpath, options, tree, seen)) in forgeries.items():
            with self.subTest(label):
                self.assertIn(seen, self.xmllint_reads(document, xpath, *options))
                if tree:
                    self.assertIn(seen, tree(ElementTree.fromstring(document.encode())))
        self.assertEqual(dict(zip(forgeries, self.verify([document for document, _ in forgeries.values()]))), {
            **{label: (BAD_DATA, ["rsa:false"]) for label in forgeries},
            "a part in KeyInfo, GOST": (BAD_DATA, ["gost256:false"]),
            "a default beside an external subset": (HASH_VALUE, ["rsa:false"]),
            "an ID that the DTD declares": (EXISTS, ["rsa:false"]),
        })

    def test_what_is_not_signed(self):
        jobs = {
            "a reference out of the document": {"content": template(signature_template(self.secret)),
                                                "xml": {"SignatureType": 2}},
            "an XSLT transform": {"content": template(signature_template(
                "", transform("http://www.w3.org/TR/1999/REC-xslt-19991116"))), "xml": {"SignatureType": 2}},
            "an XPath filter that is no expression": {"content": template(signature_template(
                "", xpath_transform("not(("))), "xml": {"SignatureType": 2}},
            "an XPath filter nested deep": {"content": template(signature_template(
                "", xpath_transform("(" * 100 + "1" + ")" * 100))), "xml": {"SignatureType": 2}},
            "an XPath filter without end": {"content": template(signature_template(
                "", xpath_transform("count(//node()[count(//node()) &gt; 0]) &gt; 0"))).replace(
                    "<order>", "<order>" + "<n/>" * 5000), "xml": {"SignatureType": 2}},
            "an external entity": {"content": with_doctype(ORDER, f'<!ENTITY secret SYSTEM "{self.secret}">')
                                   .replace("Thanks", "&secret;")},
            "type 3": {"xml": {"SignatureType": 3}},
            "type -1": {"xml": {"SignatureType": -1}},
            "a GOST method for an RSA key": {"xml": {"SignatureMethod": GOST["signature"]}},
            "an unknown method": {"xml": {"SignatureMethod": "urn:example:sign"}},
            "an unknown digest": {"xml": {"DigestMethod": "urn:example:digest"}},
            "no such place": {"xpath": "//nothing"},
            "two places": {"xpath": "//*[@Id]"},
            "a revoked signer, checked": {"name": "revoked", "signer": {"CheckCertificate": True}},
            "a revoked signer, unchecked": {"name": "revoked"},
            "a good signer, checked, with option 1": {"signer": {"CheckCertificate": True}, "xml": {"SignatureOptions": 1}},
        }
        results = self.sign([{"name": "rsa", "content": ORDER, **job}
                             for job in jobs.values()])
        codes = {label: result if isinstance(result, int) else VALID for label, result in zip(jobs, results)}
        self.assertEqual(codes, {
            "a reference out of the document": NOT_FOUND,
            "an XSLT transform": BAD_ALGID,
            "an XPath filter that is no expression": BAD_DATA,
            "an XPath filter nested deep": BAD_DATA,
            "an XPath filter without end": BAD_DATA,
            "an external entity": BAD_DATA,
            "type 3": INVALIDARG,
            "type -1": INVALIDARG,
            "a GOST method for an RSA key": BAD_ALGID,
            "an unknown method": BAD_ALGID,
            "an unknown digest": BAD_ALGID,
            "no such place": NOT_FOUND,
            "two places": INVALIDARG,
            "a revoked signer, checked": REVOKED,
            "a revoked signer, unchecked": VALID,
            "a good signer, checked, with option 1": VALID,
        })
        self.assertEqual(self.verify([results[-1]]), [(VALID, ["rsa:true"])])
        self.assertEqual(self.server.requests, [])

    def test_nothing_reaches_standard_error(self):
        """A declared encoding that the bytes do not fit makes libxml2 complain of each conversion."""
        document = '<?xml version="1.0" encoding="EUC-JP"?>\n<order>Заплатить 10</order>'
        page = self.profile.command(f"""eval({json.dumps((MESSAGES / "signing.js").read_text())});
            var signed = create('zidariz.signedxml'), encrypted = create('zidariz.envelopedxml');
            signed.Content = encrypted.Content = input.document;
            encrypted.Recipients.Add(certificateOf(input.recipient));
            output([codeOf(function () {{ signed.Sign(signerOf('rsa')); }}),
                    codeOf(function () {{ signed.Verify(input.document); }}),
                    codeOf(function () {{ encrypted.Encrypt(); }})]);""",
                                    {"document": document, "keys": self.keys,
                                     "recipient": b64encode(self.signers["gost256"].der).decode()})
        done = subprocess.run(page, env=self.profile.environment, capture_output=True, text=True, timeout=60)
        codes = json.loads(done.stdout.splitlines()[-1].removeprefix("output: "))
        self.assertEqual((done.stderr, codes), ("", [BAD_DATA] * 3))

    def test_many_signatures_share_one_allowance(self):
        """Each signature canonicalizes its SignedInfo, which walks the whole document: copies of one, with
        elements enough around them, would cost the square of the document's size."""
        stranger = self.sign([{"name": "stranger", "content": ORDER}])[0]
        signature = element(stranger, "ds:Signature")
        many = stranger.replace(signature, signature * 600).replace("<order>", "<order>" + "<n/>" * 20_000)
        code, signers = self.verify([many])[0]
        self.assertEqual((code, len(signers), signers[0], signers[-1]), (CHAINING, 600, "stranger:false", "none:false"))
