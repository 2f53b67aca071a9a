"""The first inputs of each fuzz target, made afresh by openssl and by the module itself.

SEEDS has one line per target: its name, and what makes its seeds from the Material of one run. The
targets of IN_PROFILE open what was made for the person, and run in a copy of the profile that holds the
person's key and trusts the root.
"""

import base64
import shutil
import subprocess
from functools import cached_property
from pathlib import Path

from support import Authority, Profile, der, openssl
from support import pfx as pieces
from support.services import OCSP_SIGNING, TIME_STAMPING, Server, pointers, time_stamper

CLOSED = "http://127.0.0.1:9/"  # the discard port: nobody answers there


def frame(*pieces):
    """The pieces as fuzz_input.h splits them: each but the last behind its length."""
    return b"".join(len(piece).to_bytes(2, "big") + piece for piece in pieces[:-1]) + pieces[-1]


class Material:
    """Keys, certificates and messages that several targets start from, made once per run."""

    @cached_property
    def root(self):
        return Authority("Fuzz Root")

    @cached_property
    def person(self):
        return self.root.issue("/CN=Person/O=Fuzz/C=RU/emailAddress=person@fuzz.test", extensions={
            **pointers(CLOSED + "root.crl", CLOSED + "ocsp"), "subjectAltName": "DNS:fuzz.test, IP:127.0.0.1",
            "certificatePolicies": "1.2.643.100.113.1", "extendedKeyUsage": "clientAuth, emailProtection"})

    @cached_property
    def rsa_person(self):
        return self.root.issue("RSA Person", kind="rsa")

    @cached_property
    def clock(self):
        return self.root.issue("Clock", extensions=TIME_STAMPING)

    @cached_property
    def profile(self):
        """A profile into which the module imported the person's PFX, with the root and its CRL,
        trusted sites and policy."""
        profile = Profile()
        profile.trust(self.root)
        profile.add_crl(self.root.crl())
        self._serialized = base64.b64decode(profile.run("""
            var store = create('CAPICOM.Store');
            store.ImportPFX(input, 'transport', 0);
            output(store.Export());""", self.person.pfx("transport")))
        profile.put_in_store("my", self._serialized)
        profile.set_registry("HKEY_CURRENT_USER\\Software\\Dedidav\\Zavuzed",
                             {"TrustedSites": ["https://fuzz.test", "https://*.fuzz.test"]})
        profile.set_registry("HKEY_LOCAL_MACHINE\\Software\\Policies\\Dedidav\\Zavuzed",
                             {"TrustedSites": ["https://policy.test", "https://*.policy.test"], "Number": 7})
        return profile

    @property
    def serialized_store(self):
        """What the module exported of the store into which it imported the PFX."""
        self.profile  # noqa: B018 (made with the profile)
        return self._serialized

    def files(self, pattern, home=None):
        return [file.read_bytes() for file in sorted((home or self.profile.home).glob(pattern))]

    def signed(self, *options, identity=None):
        identity = identity or self.person
        return openssl("cms", "-sign", "-binary", "-outform", "DER", "-signer", identity.certificate,
                       "-inkey", identity.key, "-md", identity.digest, *options, input=b"signed content")

    @cached_property
    def token(self):
        request = openssl("ts", "-query", "-sha256", "-cert", input=b"stamped data")
        reply = time_stamper(self.clock)(request)
        return openssl("ts", "-reply", "-in", "/dev/stdin", "-token_out", input=reply)

    @cached_property
    def ocsp_reply(self):
        responder = self.root.issue("Responder", extensions=OCSP_SIGNING)
        request = openssl("ocsp", "-issuer", self.root.certificate, "-cert", self.person.certificate, "-no_nonce",
                          "-reqout", "/dev/stdout")
        return [openssl("ocsp", "-index", self.root.index, "-CA", self.root.certificate, "-rsigner", signer.certificate,
                        "-rkey", signer.key, "-rmd", signer.digest, "-reqin", "/dev/stdin", "-respout", "/dev/stdout",
                        "-ndays", "1", input=request) for signer in (self.root, responder)]

    def subject(self, identity):
        tbs = der.parse(identity.der)[0]
        return tbs[5].der


class _Tree:
    """A DER structure whose elements can be changed one at a time: also those inside an OCTET STRING,
    such as the value of an extension."""

    def __init__(self, encoded):
        self.root = der.parse(encoded)
        self.elements = []
        self._open(self.root)

    def _open(self, element):
        if isinstance(element.content, bytes) and element.tag == 0x04 and element.content[:1] == b"\x30":
            try:
                inner = der.parse(element.content)
                if inner.der == element.content:
                    element.content = [inner]  # which encodes just as the bytes did
            except (IndexError, ValueError):
                pass
        for child in element.content if isinstance(element.content, list) else []:
            self.elements.append(child)
            self._open(child)

    def variants(self, replace):
        """The encoding with each element in turn that `replace` gives a (tag, content) for changed."""
        for element in self.elements:
            if (replacement := replace(element)) is not None:
                kept = element.tag, element.content
                element.tag, element.content = replacement
                yield self.root.der
                element.tag, element.content = kept


def _bottomless(levels):
    """SEQUENCEs of indefinite length, each inside the last."""
    return b"\x30\x80" * levels + b"\x00\x00" * levels


# A walker without a depth limit goes as deep as the input: far below any real structure. Each slot
# gets a nest deeper than every limit by far; the whole input gets one as deep as those that have
# overflowed a stack.
SLOT_NESTING, WHOLE_NESTING = 2_000, 300_000

# An identifier of one arc of 1022 bytes: text made of it by big-number arithmetic costs the square
# of its length.
LONG_OID = b"\x2a" + b"\x81" * 1021 + b"\x01"


def hostile(encoded):
    """Copies of a structure with deep nesting in each slot, and with each identifier made long."""
    tree = _Tree(encoded)
    nested = list(tree.variants(lambda element: (0x30, _bottomless(SLOT_NESTING))))
    long_oids = list(tree.variants(lambda element: (0x06, LONG_OID) if element.tag == 0x06 else None))
    return nested + long_oids + [_bottomless(WHOLE_NESTING)]


def _certificates(m):
    pem = m.person.certificate.read_bytes()
    return [m.person.der, m.rsa_person.der, m.root.der, m.clock.der, pem]


def _crls(m):
    m.root.revoke(m.root.issue("Revoked"))
    return [m.root.crl(), m.root.crl(delta_of=1)]


def _pfx(m):
    return [bytes([flags]) + frame(b"fuzz", identity.pfx("fuzz", *options))
            for flags, identity, options in ((0, m.person, ()), (1, m.rsa_person, ()), (0, m.rsa_person, ("-nomac",)))]


def _pfx_key_derivations(m):
    """A key under scrypt and a certificate under PBKDF2, cheap to open; and a key under scrypt and
    650 safes under PBKDF2 that together ask for hours of work."""
    person = m.rsa_person
    cheap = pieces.pfx(pieces.data_safe(pieces.scrypt_key_bag(person, "fuzz", 1024, 8, 1)),
                       pieces.encrypted_safe("fuzz", 2048, pieces.certificate_bag(person)))
    files = {"fuzz": cheap, "costly": pieces.costly_scrypt(person), "many": pieces.many_costly_safes("many")}
    return [bytes([0]) + frame(password.encode(), file) for password, file in files.items()]


def _stores(m):
    bundle = openssl("crl2pkcs7", "-nocrl", "-certfile", m.person.certificate, "-certfile", m.root.certificate,
                     "-outform", "DER")
    return [m.serialized_store, bundle]


def _signed_messages(m):
    BES, PLAIN, DETACHED = 2, 1, 0x80
    return [bytes([BES]) + frame(b"", m.signed("-nodetach", "-cades")),
            bytes([BES | DETACHED]) + frame(b"signed content", m.signed("-cades")),
            bytes([PLAIN]) + frame(b"", m.signed("-nodetach", identity=m.rsa_person))]


def _signature(m, attribute_arc, attributes, certificates=1, other_certificates=0):
    """A genuine signature with unsigned attributes of a type of one long arc, and with copies of its
    certificate among empty ones of another format."""
    BES = 2
    message = der.parse(m.signed("-nodetach", "-cades"))
    attribute = der.Element(0x30, [der.Element(0x06, b"\x2a" + attribute_arc), der.Element(0x31, [der.Element(0x05, b"")])])
    message[1][0][-1][0].content.append(der.Element(0xA1, [attribute] * attributes))
    listed = message[1][0].child(0xA0)
    listed.content = listed.content * certificates + [der.Element(0xA1, b"")] * other_certificates
    return bytes([BES]) + frame(b"", message.der)


LONGEST_ARC = b"\x81" * 23 + b"\x01"  # of the arcs that are read


def _costly_signatures(m, scale):
    """Genuine signatures that cost much to read: with 30,000 unsigned attributes of types with the
    longest arcs that are read (1 MB), and with 1,500 copies of the signer's certificate among
    300,000 empty ones of another format (1.5 MB); both smaller by `scale`."""
    return [_signature(m, LONGEST_ARC, 30_000 // scale),
            _signature(m, LONGEST_ARC, 0, 1500 // scale, 300_000 // scale)]


def _hostile_signed_messages(m):
    BES = 2
    return [bytes([BES]) + frame(b"", message) for message in hostile(m.signed("-nodetach", "-cades"))]


def _ocsp_replies(m):
    """Replies that openssl's responder made for the request that the target makes (a SHA-1 identifier
    and a nonce, which a reply may leave out): good, revoked and unknown, signed by the issuer or by
    a responder, naming it by key, with and without certificates; then hostile copies of one."""
    revoked, stranger = m.root.issue("Revoked OCSP"), Authority("Stranger").issue("Unknown")
    m.root.revoke(revoked)
    responder = m.root.issue("Responder", extensions=OCSP_SIGNING)

    def reply(identity, signer, *options):
        request = openssl("ocsp", "-issuer", m.root.certificate, "-cert", identity.certificate, "-no_nonce",
                          "-reqout", "/dev/stdout")
        return openssl("ocsp", "-index", m.root.index, "-CA", m.root.certificate, "-rsigner", signer.certificate,
                       "-rkey", signer.key, "-rmd", signer.digest, "-reqin", "/dev/stdin", "-respout", "/dev/stdout",
                       "-ndays", "1", *options, input=request)

    replies = [(m.person, reply(m.person, responder, "-resp_key_id")),
               (m.person, reply(m.person, responder, "-resp_no_certs")),
               (revoked, reply(revoked, m.root)), (revoked, reply(revoked, responder)),
               (stranger, reply(stranger, m.root))]
    replies += [(m.person, hostile_reply) for hostile_reply in hostile(m.ocsp_reply[1])]
    return [frame(identity.der, m.root.der, answer) for identity, answer in replies]


def _enveloped_messages(m):
    WHOLE, SMALL_PIECES, LARGE_PIECES = 0x80, 0, 0x7F
    return [bytes([form]) + openssl("cms", "-encrypt", "-binary", "-outform", "DER", cipher, m.person.certificate,
                                    input=b"enveloped content" * 64)
            for form, cipher in ((WHOLE, "-gost89"), (SMALL_PIECES, "-kuznyechik-ctr-acpkm"),
                                 (LARGE_PIECES, "-magma-ctr-acpkm-omac"))]


def _deeply_nested_envelopes(m):
    """An enveloped message with 300,000 nested indefinite lengths in each slot before the content,
    whole and streamed: each once overflowed the stack."""
    WHOLE, LARGE_PIECES = 0x80, 0x7F
    message = openssl("cms", "-encrypt", "-binary", "-outform", "DER", "-gost89", m.person.certificate,
                      input=b"enveloped content")
    return [bytes([form]) + deep for deep in der.deeply_nested_envelopes(message, 300_000).values()
            for form in (WHOLE, LARGE_PIECES)]


def _long_envelope_headers(m):
    """An enveloped message whose originatorInfo is near the largest header taken, in small
    elements under one indefinite length, cut into pieces of 16 bytes: a walk that went back to the
    header's start for each piece cost hours."""
    SIXTEEN_BYTES = 15
    message = openssl("cms", "-encrypt", "-binary", "-outform", "DER", "-gost89", m.person.certificate,
                      input=b"enveloped content")
    return [bytes([SIXTEEN_BYTES]) + der.long_envelope_header(message, (4 << 20) - 64 * 1024)]


def _key_transports(m):
    """A key that the module exported for the person, with its IV, diversification data and cipher
    text, for each cipher; the first byte chooses the cipher, to diversify, and the last piece."""
    DIVERSIFY, FINAL = 0x80, 0x40
    sent = m.profile.run("""
        var person = myCertificate(input.person);
        output([25, 35, 45].map(function (code, index) {
          var key = create('Zidariz.SymmetricAlgorithm');
          key.GenerateKey(code);
          var exported = key.ExportKey(person), used = index ? key : key.DiversifyKey();
          var iv = used.IV;
          return [exported, iv, used.DiversData, used.Encrypt(input.plain, true)];
        }));""", {"person": m.person.thumbprint, "plain": base64.b64encode(b"sent content" * 8).decode()})
    return [bytes([index | FINAL | (DIVERSIFY if index == 0 else 0)]) + frame(*[field.encode() for field in fields])
            for index, fields in enumerate(sent)]


def _signed_documents(m):
    """The XPath piece, then a document that the module signed for the person, or xmlsec1 for an RSA
    key."""
    document = '<?xml version="1.0" encoding="UTF-8"?>\n<doc xmlns="urn:fuzz"><item Id="a">Text</item></doc>'
    signed = m.profile.run("""
        var signer = create('zidariz.nvsigner');
        signer.Certificate = myCertificate(input.person);
        output([0, 1].map(function (type) {
          var xml = create('zidariz.signedxml');
          xml.SignatureType = type;
          xml.Content = input.document;
          return xml.Sign(signer);
        }));""", {"person": m.person.thumbprint, "document": document})
    dsig = "http://www.w3.org/2000/09/xmldsig#"
    template = document.replace("</doc>", (
        f'<Signature xmlns="{dsig}"><SignedInfo>'
        '<CanonicalizationMethod Algorithm="http://www.w3.org/2001/10/xml-exc-c14n#"/>'
        '<SignatureMethod Algorithm="http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"/><Reference URI="">'
        f'<Transforms><Transform Algorithm="{dsig}enveloped-signature"/></Transforms>'
        '<DigestMethod Algorithm="http://www.w3.org/2001/04/xmlenc#sha256"/><DigestValue/></Reference>'
        '</SignedInfo><SignatureValue/><KeyInfo><X509Data/></KeyInfo></Signature></doc>'))
    file = m.profile.folder / "template.xml"
    file.write_text(template)
    by_xmlsec = subprocess.run(["xmlsec1", "--sign", "--privkey-pem", f"{m.rsa_person.key},{m.rsa_person.certificate}",
                                file], check=True, capture_output=True).stdout
    return [frame(b"", signed[0].encode()), frame(b"", signed[1].encode()), frame(b"", by_xmlsec),
            frame(b"//*[local-name()='Signature']", by_xmlsec)]


def _stamped_documents(m):
    """A document that the module signed for the person with a stamp of the clock: its qualifying
    properties have a signed part and an unsigned one."""
    with Server() as server:
        signed = m.profile.run("""
            var signer = create('zidariz.nvsigner');
            signer.Certificate = myCertificate(input.person);
            signer.TSAAddress = input.stamper;
            var xml = create('zidariz.signedxml');
            xml.Content = '<doc xmlns="urn:fuzz"><item>Text</item></doc>';
            output(xml.Sign(signer));""", {"person": m.person.thumbprint, "stamper": server.add(time_stamper(m.clock))})
    return [frame(b"", signed.encode())]


def _costly_documents(m):
    """Documents whose shape multiplies the work of verifying them, signed by the trusted RSA person: see
    signed_xml/shapes_test.py. They are as large as a page may hand over, so fuzzing leaves them out."""
    from signed_xml.shapes_test import costly_documents, issuer_serial, serial_of
    named = issuer_serial("CN=Fuzz Root", serial_of(m.rsa_person))
    return [frame(xpath.encode(), document.encode())
            for document, xpath, _ in costly_documents(m.rsa_person, named).values()]


def _nested(depth, declarations, content):
    """Content inside elements nested `depth` deep, each with its own namespace declarations."""
    opening = "".join(f"<n{level} " + " ".join(f'xmlns:p{level}x{i}="urn:deep:{level}:{i}"'
                                               for i in range(declarations)) + ">" for level in range(depth))
    return opening + content + "".join(f"</n{level}>" for level in reversed(range(depth)))


def _deep_signed_documents(m):
    """Documents whose signed content nests deep with many namespaces in scope: signed by a self-made key,
    200 deep with 100 declarations on each, and by the trusted RSA person with a filter by XPath, within
    the bounds."""
    dsig = "http://www.w3.org/2000/09/xmldsig#"
    xpath = (f'<Transform Algorithm="http://www.w3.org/TR/1999/REC-xpath-19991116"><XPath xmlns:dsig="{dsig}">'
             'not(ancestor-or-self::dsig:Signature)</XPath></Transform>')
    template = (f'<doc xmlns="urn:fuzz"><item>Text</item><Signature xmlns="{dsig}"><SignedInfo>'
                '<CanonicalizationMethod Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/>'
                '<SignatureMethod Algorithm="http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"/><Reference URI="">'
                f'<Transforms><Transform Algorithm="{dsig}enveloped-signature"/>{{xpath}}</Transforms>'
                '<DigestMethod Algorithm="http://www.w3.org/2001/04/xmlenc#sha256"/><DigestValue/></Reference>'
                '</SignedInfo><SignatureValue/><KeyInfo><X509Data/></KeyInfo></Signature></doc>')
    self_made = Authority("Self-made", kind="rsa")
    seeds = []
    for signer, filters, depth, declarations in ((self_made, "", 200, 100), (m.rsa_person, xpath, 100, 2)):
        file = m.profile.folder / "deep-template.xml"
        file.write_text(template.format(xpath=filters))
        signed = subprocess.run(["xmlsec1", "--sign", "--privkey-pem", f"{signer.key},{signer.certificate}", file],
                                check=True, capture_output=True).stdout.decode()
        seeds.append(frame(b"", signed.replace("<item>Text</item>", _nested(depth, declarations, "<item>Text</item>"))
                           .encode()))
    return seeds


def _deep_encrypted_documents(m):
    """What the module encrypted for the person, with elements nested 200 deep with 100 namespace
    declarations on each in its KeyInfo."""
    return [document.replace(b"<ds:X509Data>", _nested(200, 100, "").encode() + b"<ds:X509Data>", 1)
            for document in _encrypted_documents(m)]


def _encrypted_documents(m):
    """What the module encrypted for the person with each cipher."""
    return [document.encode() for document in m.profile.run("""
        output([25, 35, 46].map(function (cipher) {
          var xml = create('Zidariz.EnvelopedXML');
          xml.Recipients.Add(myCertificate(input.person));
          xml.Content = '<?xml version="1.0"?>\\n<doc>\u0442\u0435\u043a\u0441\u0442</doc>';
          xml.Algorithm.Name = cipher;
          return xml.Encrypt();
        }));""", {"person": m.person.thumbprint})]


def _script_calls(m):
    """Each makes an object and calls one of its members with a long text that it may take, then reads
    some properties: see script_objects_fuzz.cpp for what the bytes choose."""
    CERTIFICATE, STORE, SIGNED_DATA, CREATE, CALL, READ, ONE_ARGUMENT, LONG_TEXT = 0, 1, 26, 0, 2, 3, 1, 9
    texts = {CERTIFICATE: base64.b64encode(m.person.der), STORE: base64.b64encode(m.serialized_store),
             SIGNED_DATA: base64.b64encode(m.signed("-nodetach", "-cades"))}
    return [bytes([CREATE, kind, CALL, 0, member, ONE_ARGUMENT, LONG_TEXT]) + len(text).to_bytes(2, "big") + text
            + bytes([READ, 0, 5, READ, 0, 9, CALL, 0, 12, 0])
            for kind, text in texts.items() for member in range(32)]


SEEDS = {
    "address": lambda m: [frame(b"https://page.test:8443/path?query#part", b"https://*.page.test"),
                          frame(b"http://[::1]/", b"ftp://files.test:2121"),
                          frame("https://\u043f\u0440\u0438\u043c\u0435\u0440.test/".encode(), b"https://a.test")],
    "certificate": lambda m: _certificates(m) + hostile(m.person.der),
    "container_file": lambda m: [bytes([0]) + file for file in m.files("containers/gost/*")] + [
        bytes([1]) + file for file in m.files("containers/rsa/*")],
    "crl": lambda m: _crls(m) + hostile(m.root.crl()),
    "enveloped_message": lambda m: _enveloped_messages(m) + _deeply_nested_envelopes(m),
    "enveloped_stream": lambda m: _enveloped_messages(m)[1:2] + _long_envelope_headers(m),
    "enveloped_xml": lambda m: _encrypted_documents(m) + _deep_encrypted_documents(m),
    "name": lambda m: [b"\0CN=Person, O=\"Fuzz, Inc\", C=RU, E=person@fuzz.test",
                       b"\x01OID.1.2.643.3.131.1.1=123456789012; CN=\"a+b\"+SN=Second",
                       b"\x80" + m.subject(m.person), b"\x80" + m.subject(m.root)] + [
                       b"\x80" + name for name in hostile(m.subject(m.person))],
    "key_transport": _key_transports,
    "ocsp": lambda m: [frame(m.person.der, m.root.der, reply) for reply in m.ocsp_reply] + _ocsp_replies(m),
    "pfx": lambda m: _pfx(m) + _pfx_key_derivations(m),
    "registry_file": lambda m: [bytes([0]) + m.files("user.reg")[0],
                                bytes([1]) + m.files("machine.reg", m.profile.machine_home)[0]],
    "script_objects": _script_calls,
    "signed_message": lambda m: (_signed_messages(m) + [_signature(m, LONG_OID[1:], 1000)]
                                 + _costly_signatures(m, 10) + _hostile_signed_messages(m)),
    "signed_xml": lambda m: _signed_documents(m) + _deep_signed_documents(m) + _stamped_documents(m),
    "store": _stores,
    "store_folder": lambda m: m.files("stores/my/*.sst"),
    "time_stamp": lambda m: [frame(b"stamped data", token) for token in [m.token, *hostile(m.token)]],
}


IN_PROFILE = {"enveloped_xml", "key_transport", "signed_xml"}

# Inputs that the tests replay, where each must stay within the replay's bound, but that fuzzing
# leaves out: the sanitizers of a fuzzing build make their genuine work outlast its limit per input.
REPLAYED = {
    "signed_message": lambda m: _costly_signatures(m, 1),
    "signed_xml": lambda m: _costly_documents(m),
}


def write_seeds(name, folder, home, replayed=False):
    """Writes the target's seeds into `folder`, with those of REPLAYED if asked, and what its profile
    starts with into `home`."""
    material = Material()
    folder.mkdir(parents=True, exist_ok=True)
    seeds = SEEDS[name](material) + (REPLAYED.get(name, lambda m: [])(material) if replayed else [])
    for index, seed in enumerate(seeds):
        (folder / f"seed-{index}").write_bytes(seed)
    if name in IN_PROFILE:
        shutil.copytree(material.profile.home, home)
