"""An issuer that no store holds is fetched from the address that the certificate names for it."""

import socket

from chain_scenario import *
from support import openssl

# A chain of the leaf alone, that found no issuer
ALONE = [UNKNOWN | PARTIAL]


class FetchedIssuers(ChainScenario):
    def authority(self, name, parent):
        return Authority(name, parent=parent, extensions=self.server.revocation_pointers(parent, ocsp=False))

    def leaf_under(self, issuer, *served):
        """A leaf whose caIssuers address serves `served`: one DER certificate, a bundle, or a
        redirect to an address."""
        if len(served) == 1 and isinstance(served[0], str):
            reply = served[0]
        elif len(served) == 1:
            reply = served[0].der
        else:
            files = [word for each in served for word in ("-certfile", each.certificate)]
            reply = openssl("crl2pkcs7", "-nocrl", *files, "-outform", "DER")
        address = self.server.add(lambda _: reply)
        return issuer.issue("Leaf", extensions={**self.server.revocation_pointers(issuer, ocsp=False),
                                                "authorityInfoAccess": f"caIssuers;URI:{address}"})

    def test_issuers_are_fetched_over_http_alone(self):
        """A redirect to https is not followed: no connection reaches the address it names."""
        intermediate = self.authority("Intermediate", self.root)
        with socket.create_server(("127.0.0.1", 0)) as listener:
            listener.setblocking(False)
            secure = f"https://127.0.0.1:{listener.getsockname()[1]}/issuer"
            leaf = self.leaf_under(intermediate, secure)
            self.check({"redirected to https": case(leaf, ALONE)})
            with self.assertRaises(BlockingIOError):
                listener.accept()

    def test_addresses_without_issuers(self):
        """Only a certificate's first four caIssuers addresses are asked, and one that answered 404 is
        not asked again for a while, whichever certificate names it."""
        intermediate = self.authority("Intermediate", self.root)
        issuers = self.enterContext(Server())
        missing = [issuers.add(lambda _: 404) for _ in range(6)]
        fourth, fifth = (issuers.add(lambda _: intermediate.der) for _ in range(2))

        def leaf(name, *addresses):
            listed = ",".join(f"caIssuers;URI:{address}" for address in addresses)
            return intermediate.issue(name, extensions={**self.server.revocation_pointers(intermediate, ocsp=False),
                                                        "authorityInfoAccess": listed})

        self.check({
            "six without one": case(leaf("A", *missing), ALONE),
            "the same six": case(leaf("B", *missing), ALONE),
            "at the fourth": case(leaf("C", *missing[:3], fourth), [0, 0, 0]),
            "at the fifth": case(leaf("D", *missing[:4], fifth), ALONE),
        })
        self.assertEqual(sorted(issuers.requests), sorted([*missing[:4], fourth]))

    def test_issuers_at_their_addresses(self):
        intermediate = self.authority("Intermediate", self.root)
        lower = self.authority("Lower", intermediate)
        stranger = Authority("Stranger")
        crowd = [Authority(f"Stranger {i}") for i in range(32)]
        cases = {
            "one certificate": case(self.leaf_under(intermediate, intermediate), [0, 0, 0]),
            "a bundle": case(self.leaf_under(lower, lower, intermediate), [0, 0, 0, 0]),
            "an untrusted root": case(self.leaf_under(stranger, stranger), [UNKNOWN, UNTRUSTED]),
            "not the issuer": case(self.leaf_under(lower, intermediate), ALONE),
            "among too many": case(self.leaf_under(intermediate, intermediate, *crowd), ALONE),
        }
        self.check(cases)
        self.server.stop()
        self.check({"with the server stopped": case(self.leaf_under(intermediate, intermediate), ALONE)})
