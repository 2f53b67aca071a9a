"""The private-key object, on keys that openssl made."""

import shutil

from support.pki import Authority
from support.profile import Scenario

ROOT = Authority()
HOLDERS = {kind: ROOT.issue(kind, kind) for kind in ("gost2001", "gost256", "gost512")}
HOLDER = HOLDERS["gost256"]
CRYPT_MACHINE_KEYSET = 0x20
NTE_BAD_KEYSET = 0x80090016
WRONG_PIN = 0x8010006B
CANCELLED = 0x8010006E


class PrivateKeyTest(Scenario):
    def with_key(self, script, holder=HOLDER):
        return self.profile.run("var certificate = myCertificate(input), key = certificate.PrivateKey;" + script,
                                holder.thumbprint)

    def test_each_kind_of_key_is_described_and_asks_for_its_pin_once(self):
        for kind, oid, bits, provider_type in [("gost2001", "1.2.643.2.2.19", 512, 75),
                                               ("gost256", "1.2.643.7.1.1.1.1", 512, 80),
                                               ("gost512", "1.2.643.7.1.1.1.2", 1024, 81)]:
            with self.subTest(kind):
                self.profile.install(HOLDERS[kind], pin="1234")
                self.profile.answer("1234")
                facts = self.with_key("""
                    key.CachePin = true;
                    certificate.PrivateKey.CachePin = 256;
                    equal(key.UniqueContainerName, 'HDIMAGE\\\\' + key.ContainerName);
                    var open = certificate.PublicKey();
                    output([open.Algorithm.Value, open.Length, key.ProviderType, key.KeySpec]);""", HOLDERS[kind])
                self.assertEqual(facts, [oid, bits, provider_type, 1])
                self.assertEqual(len(self.profile.dialogs()), 1)

    def test_a_given_pin_lasts_as_long_as_the_provider_is_kept(self):
        self.profile.install(HOLDER, pin="пароль")
        codes = self.with_key("""
            function use() { key.CachePin = true; }
            var codes = [codeOf(function () { key.KeyPin = 'wrong'; })];
            key.KeyPin = 'пароль\\0ignored';
            codes.push(codeOf(use));
            key.CacheKey(0);
            key.CachePin = false;
            codes.push(codeOf(use));
            fails(E.INVALIDARG, function () { key.CacheKey('no'); });
            fails(E.INVALIDARG, function () { key.CachePin = null; });
            output(codes);""")
        self.assertEqual(codes, [WRONG_PIN, 0, CANCELLED])
        self.assertEqual(len(self.profile.dialogs()), 1)

    def test_change_pin(self):
        self.profile.install(HOLDER)
        self.profile.answer("new", "new")
        self.assertEqual(self.with_key("var was = key.IsDefaultPin; key.ChangePin(); output([was, key.IsDefaultPin]);"),
                         [True, False])
        self.with_key("key.KeyPin = 'new'; key.CachePin = true;")

    def test_delete_after_import_hits_the_new_certificates_key(self):
        first, second = HOLDER, HOLDERS["gost512"]
        self.profile.install(first)
        self.profile.install(second)
        self.profile.run("""
            var certificate = myCertificate(input.first);
            certificate.PrivateKey.CacheKey(true);
            certificate.Import(input.second);
            fails(E.NOT_FOUND, function () { return certificate.PrivateKey; });
            fails(E.NOT_FOUND, function () { return certificate.PrivateKey; }, 'again');
            certificate.FindPrivateKey('ignored');
            certificate.PrivateKey.Delete();""", {"first": first.thumbprint, "second": second.der})

        reach = "output([key.ProviderType, codeOf(function () { return key.ContainerName; })]);"
        self.assertEqual(self.with_key(reach, first), [80, 0])
        self.assertEqual(self.with_key(reach, second), [81, NTE_BAD_KEYSET])

    def test_the_object_that_deleted_its_container_keeps_no_handle_on_it(self):
        self.profile.install(HOLDER)
        codes = self.with_key("""
            key.CacheKey(true);
            key.Delete();
            output([function () { key.CacheKey(true); }, function () { return key.ContainerName; },
                    function () { key.CachePin = true; },
                    function () { return certificate.PrivateKey.ContainerName; }].map(codeOf));""")
        self.assertEqual(codes, [NTE_BAD_KEYSET] * 4)

    def test_delete_tells_the_machines_container_from_the_users(self):
        store = self.profile.run("""
            var store = create('capicom.store');
            store.ImportPFX(input.pfx, '', input.flags);
            output(store.Export());""", {"pfx": HOLDER.pfx(""), "flags": CRYPT_MACHINE_KEYSET})
        shutil.copytree(self.profile.machine_home, self.profile.home, dirs_exist_ok=True)
        code = self.profile.run("""
            var store = memoryStore([]);
            store.Import(input);
            var certificate = store.Certificates.Item(1), key = certificate.PrivateKey, name = key.ContainerName;
            key.Delete();
            key.CacheKey(false);
            output(codeOf(function () { key.CacheKey(true); }));
            certificate.FindPrivateKey();
            equal(key.ContainerName, name, "the user's container, which the view now follows");
            key.Delete();""", store)
        self.assertEqual(code, NTE_BAD_KEYSET)
