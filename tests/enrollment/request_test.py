"""openssl judges the requests that pages make, and pages read those that openssl makes."""

import hashlib
import re

from support import HKLM, Identity, Scenario, openssl
from support.enrollment import PROVIDER_TYPES

NOT_FOUND = 0x80092004
SHA1 = "1.3.14.3.2.26"

EVERY_EXTENSION = """
    X509v3 Key Usage: critical
        Digital Signature, Non Repudiation, Key Agreement, Decipher Only
    X509v3 Extended Key Usage: critical
        E-mail Protection, TLS Web Client Authentication
    X509v3 Subject Alternative Name:
        othername: UPN::иван@example.test, othername: UPN::second@example.test
    X509v3 Certificate Policies:
        Policy: 1.2.3.4
          CPS: http://example.test/cps
          User Notice:
            Explicit Text: Только для проверки
    1.3.6.1.4.1.311.21.7: 0:d=0 hl=2 l= 11 cons: SEQUENCE
    """


def words(text):
    return " ".join(text.split())


def oid(dotted):
    return openssl("asn1parse", "-genstr", f"OID:{dotted}", "-noout", "-out", "/dev/stdout")


def tagged(tag, content):
    return bytes([tag, len(content)]) + content


def der_of(pem):
    return openssl("req", "-outform", "DER", input=pem.encode())


def described(kind, pem, *options):
    """What openssl prints of a request ("req") or a certificate ("x509")."""
    return openssl(kind, "-noout", *options, "-nameopt", "utf8,sep_comma_plus", input=pem.encode()).decode()


def between(text, start, end):
    return words(text[text.index(start) + len(start):text.index(end, text.index(start))])


class Requests(Scenario):
    def setUp(self):
        super().setUp()
        openssl("genpkey", "-algorithm", "ed25519", "-out", self.profile.folder / "key.pem")

    def verified(self, pem):
        """What openssl prints of a request. Only `x509 -req` fails on a bad signature."""
        openssl("x509", "-req", "-key", self.profile.folder / "key.pem", input=pem.encode())
        return words(openssl("req", "-noout", "-text", "-reqopt", "ext_parse", "-nameopt", "utf8,sep_comma_plus",
                             input=pem.encode()).decode())

    def test_every_kind_of_key_with_every_extension(self):
        # The signature algorithm, with its parameters: NULL for RSA, none for GOST.
        signatures = {"gost2001": oid("1.2.643.2.2.3"), "gost256": oid("1.2.643.7.1.1.3.2"),
                      "gost512": oid("1.2.643.7.1.1.3.3"), "rsa": oid("1.2.840.113549.1.1.5") + b"\5\0"}
        requests = self.profile.run("requests.js", [
            {"key": {"ProviderType": PROVIDER_TYPES[kind]}, "subject": "CN=Иван Петров, O=Ромашка, C=RU",
             "everyExtension": True} for kind in signatures])
        for (kind, signature), pem in zip(signatures.items(), requests, strict=True):
            with self.subTest(kind):
                text = self.verified(pem)
                self.assertIn("Subject: C=RU,O=Ромашка,CN=Иван Петров ", text)
                self.assertIn(words(EVERY_EXTENSION), text)
                self.assertRegex(text, r"OBJECT :1.2.3.5 .* INTEGER :64 .* INTEGER :02 "
                                       r"1.2.643.100.114: .* INTEGER :01 "
                                       r'Signing Tool of Subject: СКЗИ "Dedidav CSP" версия \d+\.\d+ '
                                       r"X509v3 Basic Constraints: CA:FALSE "
                                       r"X509v3 Subject Key Identifier: \S+ "
                                       r"S/MIME Capabilities: 0:d=0 hl=2 l= 0 cons: SEQUENCE Signature")
                self.assertIn(tagged(0x30, signature) + b"\3", der_of(pem))

    def test_what_a_bare_request_carries(self):
        usages = {1: "Key Encipherment", 2: "Digital Signature"}
        requests = self.profile.run("requests.js", [{"key": {"ProviderType": 80, "KeySpec": spec}} for spec in usages])
        for usage, pem in zip(usages.values(), requests, strict=True):
            key = openssl("pkey", "-pubin", "-outform", "DER", input=openssl("req", "-noout", "-pubkey", input=pem.encode()))
            bit_string = key[key.index(b"\x03\x43\x00\x04\x40"):]
            identifier = hashlib.sha1(bit_string).digest().hex(":").upper()
            text = self.verified(pem)
            self.assertIn("Subject: Subject Public Key Info:", text)
            self.assertIn(f"Attributes: Requested Extensions: X509v3 Key Usage: critical {usage} "
                          f"X509v3 Subject Key Identifier: {identifier} Signature", text)

    def test_the_placeholder_is_the_request_signed_with_its_own_key(self):
        """Until the answer comes, the store "Request" holds a certificate for each request."""
        kinds = ["gost512", "rsa"]
        requests = self.profile.run("requests.js", [
            {"key": {"ProviderType": PROVIDER_TYPES[kind]}, "subject": "CN=Иван Петров, O=Ромашка",
             "everyExtension": True} for kind in kinds])
        exported = self.profile.run("""
            output(items(openStore('Request').Certificates).map(function (item) { return item.Export(0); }));""")
        placeholders = {}
        for text in exported:
            pem = f"-----BEGIN CERTIFICATE-----\n{text.strip()}\n-----END CERTIFICATE-----\n"
            placeholders[described("x509", pem, "-pubkey")] = pem
        for kind, request in zip(kinds, requests, strict=True):
            with self.subTest(kind):
                pem = placeholders.pop(described("req", request, "-pubkey"))
                (self.profile.folder / "placeholder.pem").write_text(pem)
                openssl("verify", "-check_ss_sig", "-CAfile", "placeholder.pem", "placeholder.pem",
                        cwd=self.profile.folder)

                subject = described("req", request, "-subject").strip().removeprefix("subject=")
                self.assertEqual(described("x509", pem, "-subject", "-issuer").splitlines(),
                                 [f"subject={subject}", f"issuer={subject}"])
                certificate, asked = described("x509", pem, "-text", "-certopt", "ext_parse"), self.verified(request)
                self.assertEqual(between(certificate, "X509v3 extensions:", "Signature Algorithm"),
                                 between(asked, "Requested Extensions:", "Signature Algorithm"))
                self.assertEqual(between(certificate, "Signature Algorithm:", "Issuer"),
                                 between(asked, "Signature Algorithm:", "Signature Value"))

    def test_the_hash_must_go_with_the_key(self):
        rsa, *refused = self.profile.run("requests.js", [
            {"key": {"ProviderType": 24, "Length": 1536}, "hash": "2.16.840.1.101.3.4.2.1"},
            {"key": {"ProviderType": 80}, "hash": SHA1},
            {"key": {"ProviderType": 80}, "hash": "2.5.29.15"}])
        self.assertRegex(self.verified(rsa), r"\(1536 bit\).* sha256WithRSAEncryption")
        self.assertEqual(refused, [NOT_FOUND, NOT_FOUND])

    def test_pairs_keep_their_characters_in_a_request_of_any_length(self):
        pairs = [["Шаблон", "Ёж 日本"], ["empty", ""]]
        short, long = self.profile.run("requests.js", [
            {"key": {"ProviderType": 80}, "pairs": pairs},
            {"key": {"ProviderType": 80}, "pairs": [["long", "x" * 3000]]}])
        values = sorted(tagged(0x30, b"".join(tagged(0x1E, text.encode("utf-16-be")) for text in pair)) for pair in pairs)
        self.assertIn(oid("1.3.6.1.4.1.311.13.2.1") + tagged(0x31, b"".join(values)), der_of(short))
        self.verified(short)
        self.verified(long)

    def test_an_existing_key_asks_for_its_pin_once_unless_silent(self):
        key = {"ProviderType": 80, "ContainerName": "guarded", "Pin": "пин 1"}
        self.profile.answer(key["Pin"])
        made, silent, asked = self.profile.run("requests.js", [
            {"key": key, "silent": True},
            {"key": {**key, "Existing": True}, "silent": True},
            {"key": {**key, "Existing": True}}])
        self.verified(made)
        self.assertEqual(silent, 0x80090022)
        self.verified(asked)
        self.assertEqual([dialog["kind"] for dialog in self.profile.dialogs()], ["GETPIN"])

    def test_the_trace_has_the_deprecation_warning_and_no_pin(self):
        log = self.profile.folder / "trace.log"
        self.profile.set_registry(HKLM + r"\SOFTWARE\Dedidav\Trace", {"libnpzavuzed.so": "4", "libnpzavuzed.so.logfile": log})
        self.profile.run("requests.js", [{"key": {"ProviderType": 80, "KeyUsage": 1, "Pin": "top secret"}}])
        self.assertIn("X509PrivateKey.KeyUsage method is deprecated", log.read_text())
        self.assertNotIn("top secret", log.read_text())

    def test_decoding_what_openssl_made(self):
        signed = openssl("req", "-new", "-key", Identity("gost256").key, "-subj", "/CN=Other", "-outform", "DER",
                         "-addext", "keyUsage=critical,keyAgreement", "-addext", "1.2.3=DER:0500")
        offset, header, length = map(int, re.findall(
            rb"(\d+):d=1 +hl=(\d+) l= *(\d+)", openssl("asn1parse", "-inform", "DER", input=signed))[0])
        body = signed[offset:offset + header + length]
        repeated = signed.replace(oid("2.5.29.15") + b"\1\1\xff\4\4", oid("1.2.3") + b"\1\1\xff\4\5\0")
        decoded = self.profile.run("""
            output(input.map(function (text) {
              var request = create('X509Enrollment.CX509CertificateRequestPkcs10');
              return codeOf(function () { request.InitializeDecode(text, 1); }) || [0, 1].map(function (index) {
                var extension = request.X509Extensions.ItemByIndex(index);
                return extension.ObjectId.Value + '=' + extension.RawData(4);
              });
            }));""", [signed, body, signed[:-1], b"\x30\x03\x04\x01\x00", repeated])
        extensions = ["2.5.29.15=03020308", "1.2.3=0500"]
        self.assertEqual(decoded, [extensions, extensions, 0x80093102, 0x8009310B, 0x8009000F])
