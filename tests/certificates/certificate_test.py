"""Certificates and CRLs that openssl made, as a page reads and searches them. RSA only."""

import hashlib
from datetime import timedelta

from support.pki import Authority, Identity, openssl
from support.profile import Scenario
from support import wine

ROOT = Authority("/C=RU/O=Trust/CN=Test Root", "rsa", extensions={"subjectAltName": "email:root@example.test"})
KEY = Identity("rsa")
PLAIN = {"subjectKeyIdentifier": "none", "authorityKeyIdentifier": "none"}
UPN = "otherName:1.3.6.1.4.1.311.20.2.3;UTF8:"


def issue(subject, extensions=None, issuer=ROOT, **terms):
    return issuer.certify(KEY.request(subject), extensions, **terms).decode()


def field(pem, option, *more):
    return openssl("x509", "-noout", option, *more, input=pem.encode()).decode().strip().partition("=")[2]


def iso_date(pem, option):
    return field(pem, option, "-dateopt", "iso_8601").replace(" ", "T").replace("Z", ".000Z")


def usage_period(**bounds):
    tags = {"starts": "80", "ends": "81"}
    fields = "".join(f"{tags[name]}0F{time.encode().hex()}" for name, time in bounds.items())
    return {"2.5.29.16": f"DER:30{len(fields) // 2:02X}{fields}"}


class CertificateTest(Scenario):
    def test_fields(self):
        middle = Authority("/O=Trust/OU=Issuing", "rsa", ROOT)
        pem = issue('/C=RU/O=ООО "Ромашка", филиал/INN=001234567890/SNILS=12345678901/CN=Иванов Иван', {
            "subjectAltName": f"DNS:host.example.test, {UPN}ivan@corp, email:ivan@example.test",
            "issuerAltName": "email:ca@example.test"}, middle)
        der = openssl("x509", "-outform", "DER", input=pem.encode())
        self.profile.run("fields.js", {
            "pem": pem, "der": der, "serial": field(pem, "-serial"),
            "thumbprint": hashlib.sha1(der).hexdigest().upper(),
            "from": iso_date(pem, "-startdate"), "to": iso_date(pem, "-enddate"),
            "root": ROOT.der, "middle": middle.der,
            "noAlternatives": issue("/emailAddress=a@example.test/CN=plain.test", {"basicConstraints": "CA:false"}),
            "oldAuthority": issue("Old", {"2.5.29.10": "DER:300403020780"}),
        })

    def test_views(self):
        numbers = openssl("rsa", "-in", KEY.key, "-RSAPublicKey_out", "-outform", "DER")
        self.profile.run("views.js", {
            "key": numbers, "root": ROOT.der, "bare": issue("Bare", PLAIN),
            "full": issue("Full", {
                **PLAIN,
                "keyUsage": "critical, digitalSignature, keyAgreement, decipherOnly",
                "extendedKeyUsage": "clientAuth, timeStamping, 1.3.6.1.4.1.311.10.3.4",
                "basicConstraints": "critical, CA:true, pathlen:3"}),
            "damaged": issue("Damaged", {oid: "DER:0500" for oid in ("2.5.29.15", "2.5.29.19", "2.5.29.37")}),
        })

    def test_private_key_usage_period(self):
        starts, ends = "20200101000000Z", "20291231235959Z"
        self.profile.run("usage_period.js", {
            "both": issue("Both", usage_period(starts=starts, ends=ends)),
            "starts": issue("Starts", usage_period(starts=starts)),
            "ends": issue("Ends", usage_period(ends=ends)),
            "none": issue("None"),
            "expired": issue("Expired", starts=timedelta(days=-9), ends=timedelta(days=-2)),
            "damaged": issue("Damaged", usage_period(starts="20201301000000Z")),
        })

    def test_crls(self):
        def crl(*extensions):
            (ROOT.folder / "crl.cnf").write_text("\n".join([
                "[ca]", "default_ca = it", "[it]", "database = index.txt", "crl_extensions = list",
                "[list]", *extensions]))
            return openssl("crl", "-outform", "DER", input=openssl(
                "ca", "-config", "crl.cnf", "-gencrl", "-keyfile", ROOT.key, "-cert", ROOT.certificate, "-md", "sha256",
                "-crl_lastupdate", "20240229101112Z", "-crl_nextupdate", "20510101000000Z", cwd=ROOT.folder))

        full = crl("authorityKeyIdentifier = keyid:always, issuer:always",
                   "1.3.6.1.4.1.311.21.4 = ASN1:UTCTIME:300102030405Z")
        key_id = openssl("x509", "-in", ROOT.certificate, "-noout", "-ext", "subjectKeyIdentifier").split()[-1]
        self.profile.run("crls.js", {
            "full": full, "bare": crl(), "certificate": ROOT.der,
            "thumbprint": hashlib.sha1(full).hexdigest().upper(), "keyId": key_id.decode().replace(":", ""),
        })

    def test_find(self):
        other = Authority("Other Root", "rsa")
        template = "1.3.6.1.4.1.311.20.2"
        self.profile.trust(ROOT)
        self.profile.add_crl(ROOT.crl())
        self.profile.run("find.js", {"certificates": [
            issue("/O=Ромашка/CN=mail", {
                "keyUsage": "digitalSignature", "extendedKeyUsage": "emailProtection", template: "ASN1:BMP:User",
                "certificatePolicies": "1.2.3.4, @notice"},
                sections="[notice]\npolicyIdentifier = 1.2.3.5\nCPS = http://example.test/"),
            issue("client", {"keyUsage": "keyAgreement, decipherOnly", "extendedKeyUsage": "clientAuth",
                             template: "ASN1:UTF8:User2", "certificatePolicies": "1.2.3.45"}),
            issue("expired", starts=timedelta(days=-9), ends=timedelta(days=-2)),
            issue("future", starts=timedelta(days=2), ends=timedelta(days=9)),
            issue("damaged", {oid: "DER:0500" for oid in ("2.5.29.15", "2.5.29.32", template)}, other),
        ]})

    def test_validation_result(self):
        middle = Authority("Middle", "rsa", ROOT)
        self.profile.trust(ROOT)
        self.profile.run("status.js", {
            "middle": middle.der, "crls": [ROOT.crl(), middle.crl()],
            "good": issue("Good", issuer=middle),
            "expired": issue("Expired", issuer=middle, starts=timedelta(days=-9), ends=timedelta(days=-2)),
        })

    @wine.cannot("Wine's crypt32 keeps no archived mark in a system store")
    def test_archived_mark_is_kept_in_the_store(self):
        self.profile.run("archived.js", ROOT.der)
        counts = self.profile.run("""output([0, 0x100].map(function (mode) {
            return openStore('CA', mode).Certificates.Find(1, 'Root').Count;
        }));""")
        self.assertEqual(counts, [0, 1])
