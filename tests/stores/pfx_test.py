"""PFX files, and the ways from a certificate to the key that one has brought."""

from support.pfx import (certificate_bag, costly_scrypt, data_safe, encrypted_safe, many_costly_safes, pfx,
                         scrypt_key_bag)
from support.pki import Authority
from support.profile import Scenario

WRONG_PASSWORD = 0x80070056
TOO_COSTLY = 0x80093104
CANCELLED_BY_USER = 0x8010006E

# Gives the provider type and the container of the key, or the code with which the search fails.
FIND_KEY = """
    var certificate = certificateOf(input);
    var code = codeOf(function () { certificate.FindPrivateKey(); });
    output(code || [certificate.PrivateKey.ProviderType, certificate.PrivateKey.UniqueContainerName]);"""
NOT_FOUND = 0x80092004


class PfxTest(Scenario):
    @classmethod
    def setUpClass(cls):
        cls.root = Authority()
        cls.people = {kind: cls.root.issue(kind, kind) for kind in ("gost2001", "gost256", "gost512", "rsa")}

    def test_keys_are_imported_and_found_by_another_process(self):
        gost_ciphers = ["-keypbe", "gost89", "-certpbe", "gost89", "-macalg", "md_gost12_512"]
        imported = {}
        for kind, password, options in [("gost2001", "", []), ("gost256", "пароль", gost_ciphers),
                                        ("gost512", "secret", []), ("rsa", "пароль", ["-legacy"])]:
            person = self.people[kind]
            self.assertEqual(self.profile.run(FIND_KEY, person.der), NOT_FOUND)
            imported[kind] = self.profile.run("""
                var store = create('CAPICOM.Store');
                store.ImportPFX(input.pfx, input.password);
                var all = items(store.Certificates);
                equal(all.map(function (one) { return !!one.HasPrivateKey(); }), [true, false]);
                equal([store.Location, openStore('My').Certificates.Count, openStore('ROOT').Certificates.Count], [0, 0, 0]);
                output([all[0].PrivateKey.ProviderType, all[0].PrivateKey.UniqueContainerName]);""", {
                "pfx": person.pfx(password, "-certfile", self.root.certificate, *options), "password": password})
        self.assertEqual([imported[kind][0] for kind in imported], [75, 80, 81, 24])
        for kind, person in self.people.items():
            self.assertEqual(self.profile.run(FIND_KEY, person.der), imported[kind])

    def test_a_failed_import_leaves_no_key(self):
        person = self.people["gost256"]
        pfx = person.pfx("secret")
        endless = person.pfx("secret", "-iter", 0x10000, "-nomac").replace(b"\x02\x03\x01\x00\x00", b"\x02\x03\x7f\xff\xff")
        for data, password, flags, code in [(pfx, "wrong", 0, WRONG_PASSWORD), (pfx, "", 0, WRONG_PASSWORD),
                                            (pfx[:-30], "secret", 0, 0x8009310B), (endless, "secret", 0, TOO_COSTLY),
                                            (pfx, "secret", 0x10, 0x80070057), (pfx, "secret", 2, CANCELLED_BY_USER)]:
            self.profile.run("fails(input[3], function () { create('CAPICOM.Store').ImportPFX(input[0], input[1], input[2]); })",
                             [data, password, flags, code])
        self.assertEqual(self.profile.run(FIND_KEY, person.der), NOT_FOUND)

    def test_the_password_work_of_the_whole_file_is_bounded_before_any_is_done(self):
        person = self.people["rsa"]
        costly_safe = encrypted_safe("secret", 700_000, certificate_bag(person))  # three are too many
        for data, password, outcome in [
            (pfx(data_safe(scrypt_key_bag(person, "secret", 16384, 8, 1), certificate_bag(person))), "secret", [True]),
            (pfx(costly_safe), "secret", [False]),
            (pfx(*[costly_safe] * 3), "secret", TOO_COSTLY),
            (costly_scrypt(person), "costly", TOO_COSTLY),
            (many_costly_safes("secret"), "secret", TOO_COSTLY),
        ]:
            self.assertEqual(self.profile.run("""
                var store = create('CAPICOM.Store');
                var code = codeOf(function () { store.ImportPFX(input[0], input[1]); });
                output(code || items(store.Certificates).map(function (one) { return !!one.HasPrivateKey(); }));""",
                                              [data, password]), outcome)

    def test_the_store_of_all_containers(self):
        for person in self.people.values():
            self.profile.install(person, pin="1234" if person.kind == "gost256" else None)
        self.profile.run("""
            function listed(mode) {
              return items(openStore('', mode, 100).Certificates).map(function (one) {
                return [one.PrivateKey.ProviderType, one.Thumbprint];
              }).sort();
            }
            equal(listed(0), input);
            openStore('My', 1).Certificates.Find(0, input[0][1]).Item(1).Archived = true;
            equal([listed(0), listed(0x100)], [input.slice(1), input]);""",
                         [[type, self.people[kind].thumbprint] for type, kind in
                          [(75, "gost2001"), (80, "gost256"), (81, "gost512")]])
        self.assertEqual(self.profile.dialogs(), [])
