"""Adding, removing, importing and exporting, with RSA certificates only."""

import base64
import hashlib
import struct
from datetime import datetime, timedelta, timezone

from support.pki import Authority, openssl
from support import wine
from support.profile import Scenario

CANCELLED = 0x800704C7
LIST = "output(thumbprints(openStore(input).Certificates))"


def thumbprint(der):
    return hashlib.sha1(der).hexdigest().upper()


class StoreTest(Scenario):
    @classmethod
    def setUpClass(cls):
        cls.root = Authority("Store Root", "rsa")
        cls.people = [cls.root.issue(name, "rsa") for name in ("Carol", "Alice", "Bob")]
        cls.ders = [person.der for person in cls.people]
        cls.thumbprints = [person.thumbprint for person in cls.people]

    # What another process sees: Windows documents that a store that was open before a change shows
    # it only once resynchronised. The order is our layer's: Windows promises none.
    @wine.cannot("Wine's crypt32 loses a certificate that is added to a system store twice, and lists a system "
                 "store in the order of the thumbprints")
    def test_changes_persist_in_order_and_collections_are_snapshots(self):
        self.profile.run("""
            var store = openStore('addressbook', 1), before = store.Certificates;
            input.concat(input).forEach(function (der) { store.Add(certificateOf(der)); });
            equal(before.Count, 0);""", self.ders)
        self.assertEqual(self.profile.run(LIST, "AddressBook"), self.thumbprints)
        self.profile.run("""
            var store = openStore('AddressBook', 1);
            store.Close();
            store.Remove(certificateOf(input[0]));
            fails(E.NOT_FOUND, function () { store.Remove(certificateOf(input[0])); });
            openStore('AddressBook', 2).Add(certificateOf(input[0]));""", self.ders)
        self.assertEqual(self.profile.run(LIST, "ADDRESSBOOK"), self.thumbprints[1:] + self.thumbprints[:1])
        self.assertEqual(self.profile.dialogs(), [])

    @wine.cannot("Wine's crypt32 changes a memory store that was opened read-only, and fails with no error to mark "
                 "a certificate of a system store opened read-only")
    def test_where_a_page_may_not_write(self):
        self.profile.add_intermediate(self.root)
        self.profile.run("""
            var certificate = certificateOf(input.certificate);
            [['My', 1, 2, 'Add', E.INVALIDARG],
             ['ROOT', 2, 1, 'Add', E.ACCESSDENIED],
             ['AddressBook', 0, 2, 'Add', E.ACCESSDENIED],
             ['', 0, 0, 'Add', E.ACCESSDENIED],
             ['CA', 0, 2, 'Remove', E.ACCESSDENIED],
             ['CA', 1, 0, 'Remove', E.INVALIDARG]].forEach(function (row) {
              fails(row[4], function () { openStore(row[0], row[1], row[2])[row[3]](certificate); }, row.join());
            });
            fails(E.ACCESSDENIED, function () { openStore('CA').AddCRL(crlOf(input.crl)); });
            fails(E.ACCESSDENIED, function () { openStore('CA').Certificates.Item(1).Archived = true; });
            equal(openStore('CA').Certificates.Count, 1);""", {"certificate": self.root.der, "crl": self.root.crl()})

    @wine.cannot("Wine's crypt32 changes ROOT without asking the user, and keeps no archived mark there")
    def test_every_change_of_trust_needs_the_users_consent(self):
        stored = "openStore('ROOT', 0x101).Certificates.Item(1)"
        trusted = [self.root.thumbprint]
        before = []
        for change, after in [("openStore('root', 1).Add(certificateOf(input))", trusted),
                              (f"{stored}.Archived = true", []),
                              (f"{stored}.Archived = false", trusted),
                              ("openStore('Root', 1).Remove(certificateOf(input))", [])]:
            for answer, code, expected in (False, CANCELLED, before), (True, 0, after):
                with self.subTest(change=change, answer=answer):
                    self.profile.answer(answer)
                    page = f"output(codeOf(function () {{ {change}; }}))"
                    self.assertEqual(self.profile.run(page, self.root.der), code)
                    [question] = self.profile.dialogs()
                    self.assertRegex(question["text"], f"(?s){self.root.thumbprint}.*CN=Store Root")
                    self.assertEqual(self.profile.run(LIST, "ROOT"), expected)
            before = after

    @wine.cannot("Wine's CA store has no latest edition of a CRL to remove (CRYPT_E_NOT_FOUND) once "
                 "earlier ones were added")
    def test_a_crl_replaces_only_its_own_earlier_editions(self):
        def crl_with(extension):
            settings = self.profile.folder / "crl.cnf"
            settings.write_text(f"[ca]\ndefault_ca = main\n[main]\ndatabase = {self.root.index}\n"
                                f"[crl]\nauthorityKeyIdentifier = keyid\n{extension}\n")
            pem = openssl("ca", "-config", settings, "-gencrl", "-crlexts", "crl", "-crldays", 1, "-md", "sha256",
                          "-keyfile", self.root.key, "-cert", self.root.certificate)
            return openssl("crl", "-outform", "DER", input=pem)

        others = [Authority("Store Root", "rsa").crl(starts=timedelta(hours=1)),  # the same name, another key
                  crl_with("2.5.29.27 = critical, DER:020101"),  # a delta
                  crl_with("issuingDistributionPoint = critical, onlyCA:TRUE")]
        old = self.root.crl(starts=timedelta(hours=-1))
        earlier, latest = self.root.crl(), self.root.crl()  # as a rule, of the same second
        self.profile.add_crl(old, *others, earlier, latest, latest, earlier, old)
        listed = self.profile.run("""
            var store = openStore('CA', 1), before = thumbprints(store.CRLs);
            fails(E.NOT_FOUND, function () { store.RemoveCRL(crlOf(input.old)); });
            store.RemoveCRL(crlOf(input.latest));
            output([before, thumbprints(store.CRLs)]);""", {"old": old, "latest": latest})
        self.assertEqual(listed, [[*map(thumbprint, others + [latest])], [*map(thumbprint, others)]])

    def test_a_crl_of_an_edition_that_the_store_holds_adds_nothing(self):
        numbers = self.profile.folder / "crlnumber"
        settings = self.profile.folder / "edition.cnf"
        settings.write_text(f"[ca]\ndefault_ca = main\n[main]\ndatabase = {self.root.index}\ncrlnumber = {numbers}\n"
                            "crl_extensions = crl\n[crl]\nauthorityKeyIdentifier = keyid\n")
        now = datetime.now(timezone.utc)

        def edition(number, issued, days):
            """Signed anew each time. `days` sets nextUpdate, which tells no edition from another."""
            numbers.write_text(f"{number:02X}\n")
            pem = openssl("ca", "-config", settings, "-gencrl", "-md", "sha256", "-keyfile", self.root.key,
                          "-cert", self.root.certificate,
                          *(option for name, moment in [("lastupdate", issued),
                                                        ("nextupdate", issued + timedelta(days=days))]
                            for option in (f"-crl_{name}", moment.strftime("%Y%m%d%H%M%SZ"))))
            return openssl("crl", "-outform", "DER", input=pem)

        first, twin = edition(7, now, 1), edition(7, now, 2)
        later = edition(8, now + timedelta(seconds=1), 1)
        listed = self.profile.run("""
            var store = openStore('', 1, 0), listed = [];
            input.forEach(function (crl) {
              store.AddCRL(crlOf(crl));
              listed.push(thumbprints(store.CRLs));
            });
            output(listed);""", [first, twin, first, later, twin])
        self.assertEqual(listed, [[thumbprint(first)]] * 3 + [[thumbprint(later)]] * 2)

    @wine.cannot("Wine's crypt32 writes PKCS #7 bundles that openssl cannot read")
    def test_bundles_pass_to_and_from_openssl(self):
        files = [word for person in self.people for word in ("-certfile", person.certificate)]
        bundle = openssl("crl2pkcs7", "-nocrl", *files)
        pkcs7, serialized = self.profile.run("""
            var store = openStore('', 1, 0);
            store.Import(input.bundle);
            store.AddCRL(crlOf(input.crl));
            output([store.Export(1), store.Export()]);""", {"bundle": bundle.decode(), "crl": self.root.crl()})
        self.assertRegex(pkcs7, r"\A([^\r\n]{64}\r\n)+([^\r\n]{4,60}\r\n)?\Z")
        printed = openssl("pkcs7", "-inform", "DER", "-print_certs", input=base64.b64decode(pkcs7))
        for person in self.people:
            self.assertIn(person.certificate.read_bytes(), printed)
        self.assertIn(b"BEGIN X509 CRL", printed)

        self.profile.run("""
            input.forms.forEach(function (text) {
              var store = openStore('', 1, 0);
              store.Import(text);
              equal([thumbprints(store.Certificates), store.CRLs.Count], [input.thumbprints, 0]);
              fails(E.ACCESSDENIED, function () { openStore('', 0, 0).Import(text); });
            });""", {"forms": [pkcs7, serialized], "thumbprints": self.thumbprints})

    @wine.cannot("Wine's crypt32 reads a serialized store that is cut short before its end")
    def test_a_serialized_store_is_not_believed(self):
        def store(*properties):
            elements = [*properties, (32, self.ders[0])]
            return b"\0\0\0\0CERT" + b"".join(struct.pack("<3I", id, 1, len(value)) + value
                                              for id, value in elements) + bytes(12)

        def link(container=28, count=0, parameters=0, rest=b"k\0\0\0"):
            return 2, struct.pack("<7I", container, 0, 24, 0, count, parameters, 1) + rest

        self.profile.run("""
            var store = openStore('', 1, 0);
            input.malformed.forEach(function (text, i) {
              ok(codeOf(function () { store.Import(text); }) !== 0, 'case ' + i);
            });
            store.Import(input.handles);
            equal([1, 5, 2].map(function (id) { return store.Certificates.Find(6, id).Count; }), [0, 0, 1]);""", {
            "handles": store((1, b"A" * 8), (5, b"A" * 24), link()),
            "malformed": [store()[:-12], store()[:100], store()[:8] + struct.pack("<3I", 32, 1, 0xFFFFFFFF),
                          store((3, bytes(20))), store((2, b"short")), store(link(container=0xFFFFFFFF)),
                          store(link(rest=b"k\0")), store(link(count=0x10000000, parameters=28))]})
