"""What a page learns of the installed providers: the software ones, and those of odd_providers.cpp."""

import base64

from support.enrollment import Applicant
from support.pki import openssl
from support.profile import BUILD, Scenario

NO_MORE_ITEMS = 0x80070103
GOST = ["Dedidav GOST R 34.10-2001 Cryptographic Provider", "Dedidav GOST R 34.10-2012 256-bit Cryptographic Provider",
        "Dedidav GOST R 34.10-2012 512-bit Cryptographic Provider"]
RSA = ["Microsoft Strong Cryptographic Provider", "Microsoft Base Cryptographic Provider v1.0",
       "Microsoft Enhanced RSA and AES Cryptographic Provider"]
DISK = ["Disk", "HDIMAGE", "HDIMAGE", 0]
GOST_256_ALGORITHMS = [
    # name, object identifier, type, operations, shortest, usual and longest key, step
    ["GOST R 34.10-2012 256-bit", "1.2.643.7.1.1.1.1", 5, 0x10, 512, 512, 512, 8],
    ["GOST R 34.10-2012 256-bit", "1.2.643.7.1.1.1.1", 3, 0x14, 512, 512, 512, 8],
    ["GOST R 34.11-94", "1.2.643.2.2.9", 2, 2, 256, 256, 256, 8],
    ["GOST R 34.11-2012 256-bit", "1.2.643.7.1.1.2.2", 2, 2, 256, 256, 256, 8],
    ["GOST R 34.11-2012 512-bit", "1.2.643.7.1.1.2.3", 2, 2, 512, 512, 512, 8],
]


def public_key_info(pem_request):
    """The request's SubjectPublicKeyInfo as openssl reads it: DER that ends with the key's bits."""
    pem = openssl("req", "-noout", "-pubkey", input=pem_request)
    return openssl("pkey", "-pubin", "-outform", "DER", input=pem)


class ProvidersTest(Scenario):
    def test_every_provider_with_what_it_holds(self):
        made = {"gost": Applicant(self.profile, "Gost", "gost256"), "rsa": Applicant(self.profile, "Rsa", "rsa")}
        providers = self.profile.run("listing.js")
        self.assertEqual([(provider["name"], provider["type"]) for provider in providers],
                         list(zip(GOST + RSA, [75, 80, 81, 1, 1, 24])))

        for provider in providers:
            family = "gost" if provider["name"] in GOST else "rsa"
            with self.subTest(provider["name"]):
                self.assertEqual([provider[name] for name in ("keySpec", "legacy", "keyTimeControl")], [3, True, 0])
                self.assertEqual((provider["readerModes"], provider["readers"]), ([DISK], ["HDIMAGE"]))
                [container] = provider["containers"]
                self.assertEqual((container["reader"], container["name"]), ("HDIMAGE", made[family].container))
                [key] = container["keys"]
                self.assertEqual((key["type"], key["exportable"]), (1, 0))
                self.assertTrue(public_key_info(made[family].pem_request).endswith(base64.b64decode(key["key"])))
        self.assertEqual(providers[1]["algorithms"][:5], GOST_256_ALGORITHMS)
        ciphers = [algorithm[:4] for algorithm in providers[1]["algorithms"] if algorithm[2] == 1]
        self.assertEqual(ciphers, [["GOST 28147-89", "1.2.643.2.2.21", 1, 1],
                                   ["GOST R 34.12-2015 Magma", "1.2.643.7.1.1.5.1", 1, 1],
                                   ["GOST R 34.12-2015 Kuznyechik", "1.2.643.7.1.1.5.2", 1, 1]])
        # As on Windows, SHA-2 is only for the RSA providers of type PROV_RSA_AES.
        sha256 = ["sha256", "2.16.840.1.101.3.4.2.1", 2, 2, 256, 256, 256, 8]
        self.assertEqual([sha256 in provider["algorithms"] for provider in providers[3:]], [False, False, True])

    def test_a_profile_without_containers(self):
        self.assertEqual({provider["containers"] for provider in self.profile.run("listing.js")}, {NO_MORE_ITEMS})

    def test_records_out_of_the_ordinary(self):
        self.profile.run("odd_records.js", module="odd_providers")

    def test_tokeninserted(self):
        self.profile.environment.update(LD_LIBRARY_PATH=str(BUILD / "tests/pcsc"), TEST_READER_LISTS="10 " * 10 + "20")
        self.profile.run("tokeninserted.js")
