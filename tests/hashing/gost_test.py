"""The GOST hashes against their published values, the HMACs against openssl, and strict mode."""

from hashing.vectors import VectorScenario
from support.pki import openssl
from support.profile import HKLM

# RFC 6986, 10
DIGITS = (b"0123456789" * 7)[:63]
VERSE = "Се ветри, Стрибожи внуци, веютъ с моря стрелами на храбрыя плъкы Игоревы".encode("cp1251")


class Hashes(VectorScenario):
    def test_published_vectors(self):
        self.check_vectors([
            # The messages of RFC 5831, with the parameters 1.2.643.2.2.30.1 of RFC 4357
            (100, b"This is message, length=32 bytes",
             "2cefc2f7b7bdc514e18ea57fa74ff357e7fa17d652c75f69cb1be7893ede48eb"),
            (100, b"Suppose the original message has length = 50 bytes",
             "c3730c5cbccacf915ac292676f21e8bd4ef75331d9405e5f1a61dc3130a65011"),
            (101, DIGITS, "9d151eefd8590b89daa6ba6cb74af9275dd051026bb149a452fd84e5e57b5500"),
            (101, VERSE, "9dd2fe4e90409e5da87f53976d7405b0c0cac628fc669a741d50063c557e8f50"),
            (102, DIGITS, "1b54d01a4af5b9d5cc3d86d68d285462b19abc2475222f35c085122be4ba1ffa"
                          "00ad30f8767b3a82384c6574f024c311e2a481332b08ef7f41797891c1646f48"),
            (102, VERSE, "1e88e62226bfca6f9994f1f2d51569e0daf8475a3b0fe61a5300eee46d961376"
                         "035fe83549ada2b8620fcd7c496ce5b33f0cb9dddc2b6460143b03dabac9fb28"),
        ])

    def test_hmacs_with_a_given_and_a_random_key(self):
        for algorithm, digest in (110, "-md_gost94"), (111, "-md_gost12_256"), (112, "-md_gost12_512"):
            task = {"algorithm": algorithm, "pieces": [VERSE[:5], VERSE[5:]]}
            given, random, other = self.profile.run("digests.js", [{**task, "key": "a5" * 40}, task, task])
            self.assertEqual((given["key"], len(random["key"])), ("A5" * 40, 128))
            self.assertNotEqual(random["key"], other["key"])
            for result in given, random:
                derived = openssl("dgst", digest, "-binary", input=bytes.fromhex(result["key"]))[:32]
                expected = openssl("dgst", digest, "-binary", "-mac", "HMAC", "-macopt", "hexkey:" + derived.hex(),
                                   input=VERSE)
                self.assertEqual(result["value"], expected.hex().upper(), algorithm)

    def test_key_rules(self):
        self.profile.run("""
            var hashed = create('Zidariz.HashedData'), key = new Array(33).join('0F');
            function setKey(text) { return function () { hashed.Key = text; }; }
            fails(E.INVALIDARG, setKey(key), 'no HMAC');
            hashed.Algorithm = 111;
            fails(0x8007007A, setKey(key.slice(2)), 'short');
            hashed.Key = key;
            hashed.Hash('a');
            var first = hashed.Value;
            fails(E.INVALID_STATE, setKey(key), 'in use');
            hashed.Hash('a');
            equal(hashed.Value, first);
            hashed.Algorithm = 111;
            equal(hashed.Key, key);
            hashed.Key = key + key;""")

    def test_strict_mode_admits_only_gost_providers(self):
        self.profile.set_registry(HKLM + r"\Software\Dedidav\CAdES", {"ProviderTypeStrictMode": 1})
        self.profile.run("""
            var hashed = create('Zidariz.HashedData');
            hashed.Hash('a');
            hashed.Algorithm = 4;
            fails(0x80090013, function () { hashed.Hash('a'); });""")
