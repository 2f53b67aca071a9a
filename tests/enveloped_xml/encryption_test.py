"""Encrypted XML documents: round trips through the enveloped-XML object, and openssl as the judge of
the key transport and the cipher text."""

import base64
import os
import re
import subprocess
import xml.etree.ElementTree as ElementTree
from unittest import mock

from support.der import Element, oid, parse
from support.pkcs1 import RecipientKey
from support.pki import Authority, openssl
from support.profile import Scenario

XENC = "{http://www.w3.org/2001/04/xmlenc#}"
DS = "{http://www.w3.org/2000/09/xmldsig#}"
CIPHERS = (25, 35, 36, 45, 46)
# Those without a MAC, by openssl's name, with the size of their IV and of the UKM that starts the
# cipher text; the UKM starts with the IV.
OPENSSL_CIPHERS = {25: ("gost89", 8, 8), 35: ("magma-ctr-acpkm", 4, 12), 45: ("kuznyechik-ctr-acpkm", 8, 16)}
CIPHER_OIDS = {25: "1.2.643.2.2.21", 35: "1.2.643.7.1.1.5.1.1", 36: "1.2.643.7.1.1.5.1.2", 45: "1.2.643.7.1.1.5.2.1",
               46: "1.2.643.7.1.1.5.2.2"}
START_AND_MAC = {25: (8, 0), 35: (12, 0), 36: (12, 8), 45: (16, 0), 46: (16, 16)}
GOST28147_SBOXES = "1.2.643.7.1.2.5.1.1"
MAC_ATTRIBUTE = "1.2.643.7.1.0.6.1.1"
INVALIDARG, INVALID_STATE, BAD_DATA, BAD_ALGID = 0x80070057, 0x8007139F, 0x80090005, 0x80090008
NO_DECRYPT_CERT = 0x8009200C

# Cyrillic text, a comment, a processing instruction, an internal entity and the declaration, all of
# which a document that is parsed and written again would lose or change.
DOCUMENT = ("<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\n"
            "<!DOCTYPE платёж [<!ENTITY кто 'Иванов'>]>\n"
            "<!-- до корня -->\n<платёж   сумма = \"100\" >&кто; <?pi данные?><!--внутри-->\r\n"
            "  <пусто/>\t</платёж>\n")

ENCRYPT = """
    var xml = create('Zidariz.EnvelopedXML');
    input.to.forEach(function (thumbprint) { xml.Recipients.Add(myCertificate(thumbprint)); });
    xml.Content = input.content;  // which keeps the recipients
    xml.Algorithm.Name = input.cipher;
    var encrypted;
    var code = codeOf(function () { encrypted = xml.Encrypt(); });
    equal(xml.Content, input.content);
    equal(xml.Recipients.Count, input.to.length);
    output(code ? code : encrypted);"""

DECRYPT = """
    var xml = create('Zidariz.EnvelopedXML');
    xml.Content = 'старое';
    if (input.holder) xml.Recipients.Add(myCertificate(input.holder));
    var code = codeOf(function () { xml.Decrypt(input.document); });
    equal(xml.Recipients.Count, 0);
    output(code ? code : xml.Content);"""


class EnvelopedXml(Scenario):
    @classmethod
    def setUpClass(cls):
        root = Authority()
        cls.people = {kind: root.issue(kind, kind) for kind in ("gost2001", "gost256", "gost512", "rsa")}

    def setUp(self):
        super().setUp()
        for person in self.people.values():
            self.profile.install(person)

    def encrypt(self, cipher, to):
        return self.profile.run(ENCRYPT, {"content": DOCUMENT, "cipher": cipher,
                                          "to": [self.people[kind].thumbprint for kind in to]})

    def decrypt(self, document, profile=None, holder="gost256"):
        return (profile or self.profile).run(DECRYPT, {
            "document": document, "holder": holder and self.people[holder].thumbprint})

    def test_every_cipher_gives_back_the_text_to_each_recipient(self):
        alone = self.new_profile()
        alone.install(self.people["gost512"])
        for cipher in CIPHERS:
            with self.subTest(cipher=cipher):
                document = self.encrypt(cipher, ["gost256", "gost512", "rsa"])
                self.assertIsInstance(document, str)
                self.assertNotIn("Иванов", document)
                self.assertEqual(self.decrypt(document), DOCUMENT)
                self.assertEqual(self.decrypt(document, alone, "gost512"), DOCUMENT)

    def test_openssl_opens_the_key_of_each_kind_of_recipient_and_then_the_text(self):
        for cipher, (name, iv, start) in OPENSSL_CIPHERS.items():
            for kind, person in self.people.items():
                with self.subTest(cipher=cipher, kind=kind):
                    tree = ElementTree.fromstring(self.encrypt(cipher, [kind]))
                    encrypted_key = tree.find(f"{DS}KeyInfo/{XENC}EncryptedKey")
                    certificate = encrypted_key.find(f"{DS}KeyInfo/{DS}X509Data/{DS}X509Certificate").text
                    self.assertEqual(base64.b64decode(certificate), person.der)
                    key = openssl("pkeyutl", "-decrypt", "-inkey", person.key,
                                  input=base64.b64decode(cipher_value(encrypted_key)))
                    value = base64.b64decode(cipher_value(tree))
                    # The S-boxes of GOST 28147-89 are those of every document, which it does not name.
                    with mock.patch.dict(os.environ, CRYPT_PARAMS="id-tc26-gost-28147-param-Z"):
                        text = openssl("enc", "-d", "-" + name, "-K", key.hex(), "-iv", value[:iv].hex(),
                                       input=value[start:])
                    self.assertEqual(text.decode(), DOCUMENT)

    def test_openssl_opens_each_cipher_as_the_enveloped_message_that_the_document_stands_for(self):
        # The modes with an OMAC derive their keys from the content key, which openssl enc cannot;
        # openssl cms does, and checks the MAC.
        person = self.people["gost256"]
        certificate = parse(person.der)[0]
        serial, issuer, key = (certificate[1], certificate[3], certificate[6]) if certificate[0].tag == 0xA0 \
            else (certificate[0], certificate[2], certificate[5])
        for cipher in CIPHERS:
            with self.subTest(cipher=cipher):
                tree = ElementTree.fromstring(self.encrypt(cipher, ["gost256"]))
                transported = base64.b64decode(cipher_value(tree.find(f"{DS}KeyInfo/{XENC}EncryptedKey")))
                value = base64.b64decode(cipher_value(tree))
                start, mac = START_AND_MAC[cipher]
                parameters = [octets(value[:start])] + ([oid(GOST28147_SBOXES)] if cipher == 25 else [])
                recipient = sequence(integer(0), sequence(issuer, serial), key[0], octets(transported))
                content = sequence(oid("1.2.840.113549.1.7.1"), sequence(oid(CIPHER_OIDS[cipher]), sequence(*parameters)),
                                   Element(0x80, value[start:len(value) - mac]))
                fields = [integer(2 if mac else 0), Element(0x31, [recipient]), content]
                if mac:
                    fields.append(Element(0xA1, [sequence(oid(MAC_ATTRIBUTE), Element(0x31, [octets(value[-mac:])]))]))
                message = sequence(oid("1.2.840.113549.1.7.3"), Element(0xA0, [sequence(*fields)]))
                opened = openssl("cms", "-decrypt", "-binary", "-inform", "DER", "-inkey", person.key,
                                 "-recip", person.certificate, input=message.der)
                self.assertEqual(opened.decode(), DOCUMENT)

    def test_xmlsec1_reads_the_frame_and_opens_the_key_of_an_rsa_recipient(self):
        # It has no GOST cipher, so the text goes under AES with the key that openssl found, in the
        # place of ours: xmlsec1 gives it back only when it finds our EncryptedKey and opens it to
        # that key.
        document = self.encrypt(25, ["rsa"])
        tree = ElementTree.fromstring(document)
        key = openssl("pkeyutl", "-decrypt", "-inkey", self.people["rsa"].key,
                      input=base64.b64decode(cipher_value(tree.find(f"{DS}KeyInfo/{XENC}EncryptedKey"))))
        iv = os.urandom(16)
        text = "<a>Привет</a>".encode()
        aes = iv + openssl("enc", "-aes-256-cbc", "-K", key.hex(), "-iv", iv.hex(), input=text)
        changed = re.sub(r'Algorithm="[^"]*gost28147"', f'Algorithm="{XENC[1:-1]}aes256-cbc"', document)
        changed = changed.replace(cipher_value(tree), base64.b64encode(aes).decode())
        file = self.profile.folder / "aes.xml"
        file.write_text(changed)
        done = subprocess.run(["xmlsec1", "decrypt", "--privkey-pem", str(self.people["rsa"].key), str(file)],
                              capture_output=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, text)

    def test_a_changed_cipher_text_under_a_mac_does_not_open(self):
        for cipher in 36, 46:
            with self.subTest(cipher=cipher):
                document = self.encrypt(cipher, ["gost256"])
                value = cipher_value(ElementTree.fromstring(document))
                raw = bytearray(base64.b64decode(value))
                raw[20] ^= 1  # in the text, after the UKM
                changed = document.replace(value, base64.b64encode(raw).decode())
                self.assertEqual(self.decrypt(changed), BAD_DATA)
                self.assertEqual(self.decrypt(document), DOCUMENT)

    def test_a_bad_rsa_block_fails_as_a_wrong_key_does_and_the_same_way_each_time(self):
        public = RecipientKey(self.people["rsa"].der)
        blocks = {"a wrong key": public.block(os.urandom(32)), "no zero after PS": public.block(b"", separator=b""),
                  "a key of 16 bytes": public.block(os.urandom(16)), "block type 1": public.block(b"", kind=b"\0\1")}
        for cipher in 25, 46:
            document = self.encrypt(cipher, ["rsa"])
            transported = cipher_value(ElementTree.fromstring(document).find(f"{DS}KeyInfo/{XENC}EncryptedKey"))
            changed = {name: document.replace(transported, base64.b64encode(public.encrypt(block)).decode())
                       for name, block in blocks.items()}
            outcomes = self.profile.run(DECRYPT_EACH, {"documents": list(changed.values()) * 2})
            with self.subTest(cipher=cipher):
                self.assertEqual(outcomes[len(blocks):], outcomes[:len(blocks)])  # each block as before
                if cipher == 46:
                    self.assertEqual(outcomes[:len(blocks)], [BAD_DATA] * len(blocks))
                else:  # no MAC: each block opens to text of its own
                    self.assertEqual([type(outcome) for outcome in outcomes], [str] * len(outcomes))
                    self.assertEqual(len(set(outcomes[:len(blocks)])), len(blocks))
                    self.assertNotIn(DOCUMENT, outcomes)
                self.assertEqual(self.decrypt(document, holder="rsa"), DOCUMENT)

    def test_failures(self):
        gost, bomb = self.encrypt(25, ["gost256"]), "".join(
            f"<!ENTITY e{i + 1} '&e{i};&e{i};&e{i};&e{i};&e{i};&e{i};&e{i};&e{i};&e{i};&e{i};'>" for i in range(9))
        cases = self.profile.run(FAILURES, {
            "holder": self.people["gost256"].thumbprint,
            "unknown": re.sub(r'Algorithm="[^"]*gost28147"', 'Algorithm="urn:x:unknown"', gost),
            "external": gost.replace("<xenc:EncryptedData", "<!DOCTYPE d [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>"
                                     "<xenc:EncryptedData", 1).replace("</xenc:EncryptedData>", "&x;</xenc:EncryptedData>"),
            "bomb": gost.replace("<xenc:EncryptedData", f"<!DOCTYPE d [<!ENTITY e0 'ha'>{bomb}]><xenc:EncryptedData", 1)
                        .replace("</xenc:EncryptedData>", "&e9;</xenc:EncryptedData>")})
        self.assertEqual(cases, {
            "encrypt with an argument": INVALIDARG,
            "no recipient": INVALID_STATE,
            "a certificate object that holds nothing": INVALID_STATE,
            "key length 4": INVALIDARG,
            "an unknown cipher": INVALIDARG,
            "content that is no document": BAD_DATA,
            "decrypt a number": INVALIDARG,
            "decrypt a document that is not encrypted": BAD_DATA,
            "decrypt an unknown cipher": BAD_ALGID,
            "decrypt with an external entity": BAD_DATA,
            "decrypt an entity bomb": BAD_DATA,
            "contents after the failed decryptions": "",
        })
        stranger = self.new_profile()
        self.assertEqual(self.decrypt(gost, stranger, None), NO_DECRYPT_CERT)


# Each document in turn: the text it opened to, or the code.
DECRYPT_EACH = """
    output(input.documents.map(function (document) {
      var xml = create('Zidariz.EnvelopedXML'), code = codeOf(function () { xml.Decrypt(document); });
      return code ? code : xml.Content;
    }));"""

FAILURES = """
    var cases = {};
    function attempt(name, body) { cases[name] = codeOf(body); }
    function xml(recipient) {
      var object = create('Zidariz.EnvelopedXML');
      object.Content = '<a/>';
      if (recipient) object.Recipients.Add(recipient);
      return object;
    }
    var mine = myCertificate(input.holder);
    attempt('encrypt with an argument', function () { xml(mine).Encrypt(1); });
    attempt('no recipient', function () { xml().Encrypt(); });
    attempt('a certificate object that holds nothing', function () { xml(create('Zidariz.Certificate')).Encrypt(); });
    attempt('key length 4', function () { var x = xml(mine); x.Algorithm.KeyLength = 4; x.Encrypt(); });
    attempt('an unknown cipher', function () { var x = xml(mine); x.Algorithm.Name = 26; x.Encrypt(); });
    attempt('content that is no document', function () { var x = xml(mine); x.Content = 'a <b'; x.Encrypt(); });
    var opened = xml(mine);
    attempt('decrypt a number', function () { opened.Decrypt(1); });
    attempt('decrypt a document that is not encrypted', function () { opened.Decrypt('<a/>'); });
    attempt('decrypt an unknown cipher', function () { opened.Decrypt(input.unknown); });
    attempt('decrypt with an external entity', function () { opened.Decrypt(input.external); });
    attempt('decrypt an entity bomb', function () { opened.Decrypt(input.bomb); });
    cases['contents after the failed decryptions'] = opened.Content;
    output(cases);"""


def cipher_value(element):
    return element.find(f"{XENC}CipherData/{XENC}CipherValue").text



def sequence(*children):
    return Element(0x30, list(children))


def octets(data):
    return Element(0x04, data)


def integer(value):
    return Element(0x02, bytes([value]))
