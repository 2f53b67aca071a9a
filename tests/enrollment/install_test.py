"""From a request to a certificate that signs, each step in a process of its own."""

import base64
from datetime import timedelta

from support import Applicant, Authority, Scenario, openssl

ALLOW_UNTRUSTED_ROOT, CONTAINER_ONLY, CHAIN_TO_CONTAINER, SEARCH_CONTAINERS = 4, 0x10000000, 0x20000000, 0x40000000
NOT_FOUND, UNTRUSTED_ROOT, BAD_PUBLIC_KEY = 0x80092004, 0x800B0109, 0x80090015
USER, MACHINE = 2, 1


def bundle(*identities):
    files = [word for identity in identities for word in ("-certfile", identity.certificate)]
    return openssl("crl2pkcs7", "-nocrl", *files, "-outform", "DER")


def forged(response, identity):
    """With one bit of the certificate's signature changed."""
    return response.replace(identity.der, identity.der[:-1] + bytes([identity.der[-1] ^ 1]))


class Installation(Scenario):
    @classmethod
    def setUpClass(cls):
        cls.root = Authority()
        cls.intermediate = Authority("Test Intermediate", parent=cls.root)

    def assert_holds(self, my=(), ca=(), containers=(), pending=0, location=USER):
        expected = {name: sorted(identity.thumbprint for identity in identities)
                    for name, identities in {"my": my, "ca": ca, "containers": containers}.items()}
        held = self.profile.run("installed.js", {"location": location})
        self.assertEqual(held.pop("pending"), pending)
        self.assertEqual({name: sorted(thumbprints) for name, thumbprints in held.items()}, expected)

    def sign(self, applicant, pin=None, location=USER):
        """The error code, or 0 once openssl has verified the signature."""
        signed = self.profile.run("""
            var signer = create('Zidariz.NVSigner'), data = create('Zidariz.CadesSignedData'), message;
            signer.Certificate = openStore('My', 0, input.location).Certificates.Find(0, input.thumbprint).Item(1);
            if (input.pin) signer.KeyPin = input.pin;
            data.Content = 'text';
            output(codeOf(function () { message = data.SignCades(signer, 1); }) || message);""",
                                  {"thumbprint": applicant.thumbprint, "pin": pin, "location": location})
        if isinstance(signed, int):
            return signed
        content = openssl("cms", "-verify", "-binary", "-inform", "DER", "-CAfile", self.root.certificate,
                          "-purpose", "any", input=base64.b64decode(signed))
        self.assertEqual(content.decode("utf-16-le"), "text")
        return 0

    def files(self):
        return {file: file.read_bytes() for file in self.profile.home.rglob("*") if file.is_file()}

    def container_file(self, home, family="*"):
        """For what no page can read from a container."""
        (file,) = (file for file in home.glob(f"containers/{family}/*") if file.stat().st_size)
        return file.read_bytes()

    def test_a_single_certificate_for_every_kind_of_key(self):
        self.profile.trust(self.root)
        applicants = [Applicant(self.profile, kind, kind, key={"KeySpec": spec}).apply_to(self.root)
                      for kind, spec in {"gost2001": 1, "gost256": 2, "gost512": 1, "rsa": 2}.items()]
        self.assert_holds(pending=4)
        for applicant in reversed(applicants):
            with self.subTest(applicant.kind):
                self.assertEqual(applicant.install(flags=0), 0)
                self.assertEqual(self.sign(applicant), 0)
        self.assert_holds(my=applicants, containers=applicants[:-1])
        self.assertIn(applicants[-1].der, self.container_file(self.profile.home, "rsa"))
        self.assertEqual(self.profile.dialogs(), [])

    def test_a_bundle_brings_its_intermediate(self):
        self.profile.trust(self.root)
        applicant = Applicant(self.profile).apply_to(self.intermediate)
        response = bundle(self.intermediate, applicant, self.root)
        self.assertEqual(applicant.install(response, flags=0), 0)
        self.assertEqual(applicant.install(response, flags=0), NOT_FOUND)
        self.assertEqual(applicant.install(response, flags=SEARCH_CONTAINERS), 0)
        self.assert_holds(my=[applicant], ca=[self.intermediate], containers=[applicant])
        self.assertEqual(self.sign(applicant), 0)

    def test_a_key_with_a_pin(self):
        self.profile.trust(self.root)
        applicant = Applicant(self.profile, pin="пин 1").apply_to(self.intermediate)
        self.assertEqual(applicant.install(bundle(applicant, self.intermediate, self.root), password="пин 1"), 0)
        self.assert_holds(my=[applicant], ca=[self.intermediate], containers=[applicant])
        self.assertEqual(self.profile.dialogs(), [])
        self.assertEqual(self.sign(applicant, pin="пин 1"), 0)
        self.assertEqual(self.sign(applicant, pin="wrong"), 0x8010006B)

    def test_the_machine_context_leaves_the_user_alone(self):
        roots = self.profile.run("output(memoryStore([input]).Export())", self.root.der)
        self.profile.put_in_store("root", base64.b64decode(roots), machine=True)
        applicant = Applicant(self.profile, machine=True).apply_to(self.intermediate)
        self.assert_holds(pending=1, location=MACHINE)
        self.assertEqual(applicant.install(bundle(applicant, self.intermediate), flags=0), 0)
        self.assert_holds(my=[applicant], ca=[self.intermediate], location=MACHINE)
        self.assertEqual(self.files(), {})
        self.assertIn(applicant.der, self.container_file(self.profile.machine_home))
        self.assertEqual(self.sign(applicant, location=MACHINE), 0)

    def test_a_refused_response_changes_nothing(self):
        self.profile.trust(self.root)
        stranger = Authority("Stranger")
        good = Applicant(self.profile).apply_to(self.root)
        below = Applicant(self.profile).apply_to(self.intermediate)
        foreign = Applicant(self.profile).apply_to(stranger)
        keyless = self.root.issue("Somebody else")
        before = self.files()
        for case, response, flags, code in [
            ("no intermediate", below.der, 0, UNTRUSTED_ROOT),
            ("an unknown root", bundle(foreign, stranger), 0, UNTRUSTED_ROOT),
            ("a forged certificate", forged(good.der, good), 0, UNTRUSTED_ROOT),
            ("a forged intermediate", forged(bundle(below, self.intermediate), self.intermediate), 0, UNTRUSTED_ROOT),
            ("a good and a bad one", bundle(good, foreign), 0, UNTRUSTED_ROOT),
            ("no placeholder", keyless.der, 0, NOT_FOUND),
            ("no container", keyless.der, SEARCH_CONTAINERS, NOT_FOUND),
            ("authorities only", bundle(self.intermediate, self.root), ALLOW_UNTRUSTED_ROOT, NOT_FOUND),
            ("cut short", good.der[:-1], ALLOW_UNTRUSTED_ROOT, 0x80093102),
        ]:
            with self.subTest(case):
                self.assertEqual(good.install(response, flags), code)
                self.assertEqual(self.files(), before)

    def test_an_untrusted_or_expired_certificate_is_installed_when_allowed(self):
        stranger = Authority("Stranger")
        applicant = Applicant(self.profile).apply_to(stranger, starts=timedelta(days=-2), ends=timedelta(days=-1))
        self.assertEqual(applicant.install(bundle(applicant, stranger), ALLOW_UNTRUSTED_ROOT), 0)
        self.assert_holds(my=[applicant], containers=[applicant])
        self.assertEqual(self.profile.run("output(openStore('ROOT').Certificates.Count)"), 0)

    def test_the_certificate_takes_over_the_names(self):
        names = {"CertificateFriendlyName": "Моя подпись", "CertificateDescription": "Для отчётов"}
        self.assertEqual(Applicant(self.profile, enrollment=names).apply_to(self.root).install(), 0)
        store = base64.b64decode(self.profile.run("output(openStore('My').Export())"))
        for text in names.values():
            self.assertIn(text.encode("utf-16-le"), store)

    def test_into_the_container_only(self):
        applicant = Applicant(self.profile).apply_to(self.root)
        self.assertEqual(applicant.install(flags=ALLOW_UNTRUSTED_ROOT | CONTAINER_ONLY), 0)
        self.assert_holds(containers=[applicant])

    def test_only_a_gost_container_takes_the_chain(self):
        arc = bytes.fromhex("06082a850302022503")  # 1.2.643.2.2.37.3
        for kind, spec, root_arc in [("gost256", 2, 2), ("gost256", 1, 3), ("rsa", 2, None)]:
            with self.subTest(kind=kind, spec=spec):
                profile = self.new_profile()
                applicant = Applicant(profile, kind=kind, key={"KeySpec": spec}).apply_to(self.intermediate)
                response = bundle(applicant, self.intermediate, self.root)
                self.assertEqual(applicant.install(response, ALLOW_UNTRUSTED_ROOT | CHAIN_TO_CONTAINER), 0)
                extensions = {part[0]: [authority for authority in (self.intermediate, self.root) if authority.der in part]
                              for part in self.container_file(profile.home).split(arc)[1:]}
                self.assertEqual(extensions, {1: [self.intermediate], root_arc: [self.root]} if root_arc else {})

    def test_a_container_that_refuses_the_certificate(self):
        """It does so because another key has taken the place of the one in the request."""
        for kind, flags, code in [("gost256", 0, BAD_PUBLIC_KEY), ("rsa", CONTAINER_ONLY, BAD_PUBLIC_KEY), ("rsa", 0, 0)]:
            with self.subTest(kind=kind, flags=flags):
                self.profile = self.new_profile()
                applicant = Applicant(self.profile, kind=kind).apply_to(self.root)
                self.profile.run("openStore('Request').Certificates.Item(1).PrivateKey.Delete()")
                Applicant(self.profile, kind=kind, key={"ContainerName": applicant.container})
                self.assertEqual(applicant.install(flags=ALLOW_UNTRUSTED_ROOT | flags), code)
                self.assert_holds(my=[] if code else [applicant], pending=2 if code else 1)
