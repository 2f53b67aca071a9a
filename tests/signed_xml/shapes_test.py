"""Documents whose shape multiplies the work of verifying them: each is answered with its verdict, or
refused, without the work that its shape asks for. The documents are made here, at their full size;
what they cost is measured by hand (see the report of each change), not timed in the test."""

import hashlib
import subprocess
from base64 import b64encode
from datetime import datetime

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec, rsa
from signed_xml.fixture import *

RSA_SHA256 = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"
C14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315"
XPATH = "http://www.w3.org/TR/1999/REC-xpath-19991116"
ENVELOPED = f"{DSIG}enveloped-signature"
NO_DIGEST = b64encode(bytes(32)).decode()


def reference(uri, transforms=(), digest=NO_DIGEST):
    """A Reference with these Transform elements, each a whole element's text."""
    listed = f"<ds:Transforms>{''.join(transforms)}</ds:Transforms>" if transforms else ""
    return (f'<ds:Reference URI="{uri}">{listed}<ds:DigestMethod Algorithm="{SHA256}"></ds:DigestMethod>'
            f"<ds:DigestValue>{digest}</ds:DigestValue></ds:Reference>")


def xpath_filter(expression):
    return f'<ds:Transform Algorithm="{XPATH}"><ds:XPath>{expression}</ds:XPath></ds:Transform>'


ENVELOPED_TRANSFORM = f'<ds:Transform Algorithm="{ENVELOPED}"></ds:Transform>'


def signature(signer, references, certificates=(), key_info=""):
    """A Signature by `signer` over a SignedInfo of these references, written as its canonical form so that
    openssl signs the very octets that a verifier canonicalizes. X509Data holds `certificates` (DER) before
    the signer's, then `key_info`."""
    signed_info = (f'<ds:SignedInfo xmlns:ds="{DSIG}"><ds:CanonicalizationMethod Algorithm="{C14N}">'
                   f'</ds:CanonicalizationMethod><ds:SignatureMethod Algorithm="{RSA_SHA256}"></ds:SignatureMethod>'
                   f"{''.join(references)}</ds:SignedInfo>")
    value = openssl("dgst", "-sha256", "-sign", signer.key, input=signed_info.encode())
    carried = "".join(f"<ds:X509Certificate>{b64encode(der).decode()}</ds:X509Certificate>"
                      for der in [*certificates, signer.der])
    return (f'<ds:Signature xmlns:ds="{DSIG}">{signed_info}<ds:SignatureValue>{b64encode(value).decode()}'
            f"</ds:SignatureValue><ds:KeyInfo><ds:X509Data>{carried}{key_info}</ds:X509Data></ds:KeyInfo>"
            "</ds:Signature>")


def elements(count):
    return "<e>some text</e>" * count


def decoys(count):
    """Certificates of RSA keys whose public exponents are 2,047 bits long, which makes each check of a
    signature with them cost as much as a signature does. One is made, and the others differ from it in
    their serial numbers only."""
    modulus = rsa.generate_private_key(65537, 2048).public_key().public_numbers().n
    exponent = (1 << 2046) | 1
    public = rsa.RSAPublicNumbers(exponent, modulus).public_key()
    issuer = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name.from_rfc4514_string("CN=decoy")
    serial = 0x7E57_0000_0000_0000
    der = (x509.CertificateBuilder().subject_name(name).issuer_name(name).public_key(public)
           .serial_number(serial).not_valid_before(datetime(2020, 1, 1))
           .not_valid_after(datetime(2040, 1, 1)).sign(issuer, hashes.SHA256())
           .public_bytes(serialization.Encoding.DER))
    template = serial.to_bytes(8, "big")
    assert der.count(template) == 1
    return [der.replace(template, (serial + index).to_bytes(8, "big")) for index in range(count)]


def costly_documents(signer, issuer_serial):
    """Each row: a label, the document and the XPath that selects its signatures, and the verdict. `signer` is
    trusted; `issuer_serial` is an X509IssuerSerial element that names its certificate."""
    long_part = f'<part Id="p1">{"x" * (9 << 20)}</part>'
    part = '<part Id="p1">Pay Alice 10</part>'
    long_digest, part_digest = (b64encode(hashlib.sha256(each.encode()).digest()).decode()
                                for each in (long_part, part))

    def enveloped(filters, content):
        """A signature over the whole document through the filters, made over a document without `content`,
        which then comes in: the signature value stays good, and its digest is never reached."""
        made = signature(signer, [reference("", [ENVELOPED_TRANSFORM, *map(xpath_filter, filters)])])
        return f"<order>{content}{made}</order>"

    # One long text: a sanitizer's allocator copies a string value at each piece of text that it adds.
    text = f"<t>{'x' * 200_000}</t>"
    many = decoys(5000)
    union = "(//* | //*)[false()]"
    return {
        "a union over 100,000 elements, selecting signatures": (
            f"<order>{elements(100_000)}</order>", union, NO_SIGNATURE),
        "a union in a filter of 100,000 elements": (enveloped([union], elements(100_000)), "", BAD_DATA),
        "the text of the document at each step, selecting signatures": (
            f"<order>{text}{'<e/>' * 20_000}</order>", "//*[string-length(string(/*)) < 0]", INVALIDARG),
        "the text of the document at each step of a filter": (
            enveloped(["string-length(string(/)) &gt; 0"], text + "<e/>" * 100_000), "", BAD_DATA),
        "each of 20,000 elements compared with each, selecting signatures": (
            f"<order>{'<e/>' * 20_000}</order>", "/*[//e != //e]", INVALIDARG),
        "the document compared at each step of a filter": (
            enveloped(["/ = 'x' or not(/ = 'x')"], "<e/>" * 100_000), "", BAD_DATA),
        "long defaults for many elements": (
            f'<!DOCTYPE order [<!ATTLIST e a CDATA "{"d" * 20_000}">]><order>{"<e/>" * 50_000}</order>', "",
            BAD_DATA),
        "1,000 references to one long element": (
            f"<order>{long_part}{signature(signer, [reference('#p1', digest=long_digest)] * 1000)}</order>", "",
            VALID),
        "200 filters of one reference": (enveloped(["count(//*) &gt;= 0"] * 200, elements(3000)), "", BAD_DATA),
        "5,000 certificates before the signer's": (
            f"<order>{part}{signature(signer, [reference('#p1', digest=part_digest)], many)}</order>", "",
            BAD_SIGNATURE),
        "5,000 certificates before the signer's, named by issuer and serial": (
            f"<order>{part}{signature(signer, [reference('#p1', digest=part_digest)], many, issuer_serial)}"
            "</order>", "", VALID),
    }


def serial_of(identity):
    return int(openssl("x509", "-noout", "-serial", "-in", identity.certificate).decode().split("=")[1], 16)


def issuer_serial(issuer, serial):
    return (f"<ds:X509IssuerSerial><ds:X509IssuerName>{issuer}</ds:X509IssuerName>"
            f"<ds:X509SerialNumber>{serial}</ds:X509SerialNumber></ds:X509IssuerSerial>")


SIGNATURES = "//*[local-name()='Signature']"
# A document whose empty signatures the expressions below select, each in its own way.
SELECTED = (f'<doc xmlns:x="urn:x"><ds:Signature xmlns:ds="{DSIG}" n="1"><a>1</a></ds:Signature><b>2</b><div/>'
            f'<ds:Signature xmlns:ds="{DSIG}" n="2"><a>10</a><a>4</a></ds:Signature><mod/>'
            f'<ds:Signature xmlns:ds="{DSIG}" n="3" m="3"/></doc>')
# Expressions that the module writes again before they are evaluated, with unions and with operators
# that take string values: the module selects what xmllint does.
REWRITTEN = [
    f"{SIGNATURES} | {SIGNATURES}",
    f"({SIGNATURES}[@n='3'] | {SIGNATURES}[@n='1'])[1][@n='1']",
    f"({SIGNATURES}[@n='3'] | //b | {SIGNATURES}[@n='1'])[last()]",
    f"({SIGNATURES} | //b)[2]",
    f"{SIGNATURES}[(a | x:a) = 10]",
    f"{SIGNATURES}[. = '1' or . = 104]",
    f"{SIGNATURES}[@n * 2 = 4 or @n div 3 = 1]",
    f"{SIGNATURES}[@n mod 2 = 1][@n-1 = 2]",
    f"{SIGNATURES}[-@n &lt; -1]",
    f"{SIGNATURES}[count(namespace::* | namespace::*) = count(namespace::*)]",
    f"{SIGNATURES}[count(@* | @n | @m) = 2]",
    f"{SIGNATURES}[count(//div | //mod | //div) = 2]",
    f"{SIGNATURES}[string-length(string(/)) &gt; 4 and sum(a) &gt; 5]",
    f"{SIGNATURES}[contains(., '1') and substring-before('a|b', '|') = 'a']",
    f"{SIGNATURES}[(a | a)[1] = (a | a)[last()]]",
    f"{SIGNATURES}[number(@n) = position()][string() = '' or normalize-space() != '']",
    f"{SIGNATURES}[a = //a and a != a][a &lt; //a or @n &gt;= 3]",
    f"{SIGNATURES}[|]",
]


class Shapes(XmlSigning):
    """The scenario's signer "rsa" signs each document."""

    def test_costly_shapes_are_answered(self):
        signer = self.signers["rsa"]
        table = costly_documents(signer, issuer_serial("CN=intermediate", serial_of(signer)))
        verdicts = dict(zip(table, self.verify([[document, xpath] for document, xpath, _ in table.values()])))
        self.assertEqual({label: code for label, (code, _) in verdicts.items()},
                         {label: expected for label, (_, _, expected) in table.items()})

    def test_rewritten_expressions_select_as_before(self):
        expressions = [expression.replace("&lt;", "<").replace("&gt;", ">") for expression in REWRITTEN]
        ours = [len(signers) if code in (NO_SIGNATURE, BAD_DATA) else code
                for code, signers in self.verify([[SELECTED, expression] for expression in expressions])]
        theirs = []
        for expression in expressions:
            done = subprocess.run(["xmllint", "--xpath", f"count(({expression})[local-name()='Signature'])", "-"],
                                  input=SELECTED.encode(), capture_output=True)
            theirs.append(int(done.stdout) if done.returncode == 0 else INVALIDARG)
        self.assertEqual(dict(zip(expressions, ours)), dict(zip(expressions, theirs)))
        self.assertEqual(theirs[:4], [3, 1, 1, 0])
