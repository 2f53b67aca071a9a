"""Revocation by stored CRLs, distribution points and OCSP, with servers that lie or fail."""

import os
import time
from datetime import timedelta

from chain_scenario import *
from support import der, openssl
from support.crowds import falsely_signed, long_crl, near_names
from support.services import *

HOUR = 3600
CERT_E_REVOKED = 0x800B010C
CERT_E_REVOCATION_FAILURE = 0x800B010E
FILE_TOO_LARGE = 0x800700DF
STALE = {"starts": timedelta(days=-2), "ends": timedelta(days=-1)}
SANITIZED = bool(os.environ.get("ZAVUZED_SANITIZERS"))
CRL_LIMIT = 16 << 20


class Revocation(ChainScenario):
    def leaf(self, crl=None, ocsp=None, revoked=False):
        """A certificate that names these services."""
        leaf = self.root.issue("Leaf", extensions=pointers(crl and self.server.add(crl), ocsp and self.server.add(ocsp)))
        if revoked:
            self.root.revoke(leaf)
        return leaf

    def responder(self, issuer=None, extensions=None, **terms):
        signer = (issuer or self.root).issue("Responder", extensions={**OCSP_SIGNING, **(extensions or {})}, **terms)
        return signer, ocsp_responder(self.root, signer)

    def test_stored_crls(self):
        root, good, bad = self.root, self.leaf(), self.leaf()
        before = root.crl(starts=timedelta(hours=-1))
        root.revoke(bad)
        twin = Authority("Test Root")
        forged = twin.crl(starts=timedelta(minutes=1))
        self.check({
            "good": case(good, [0, 0], crls=[root.crl()]),
            "revoked": case(bad, [REVOKED, 0], crls=[root.crl()]),
            "listed only later": case(bad, [0, 0], crls=[before]),
            "none": case(good, [UNKNOWN, 0]),
            "stale": case(good, [UNKNOWN, 0], crls=[root.crl(**STALE)]),
            "from the future": case(good, [UNKNOWN, 0], crls=[root.crl(starts=timedelta(hours=1))]),
            "forged": case(bad, [UNKNOWN, 0], crls=[forged], issuers=[twin]),
        })
        self.profile.add_crl(root.crl())
        self.check({"an older one hides nothing": case(bad, [REVOKED, 0], crls=[before]),
                    "nor does a forged one": case(bad, [REVOKED, 0], crls=[forged], issuers=[twin])})

    def test_crls_with_false_signatures(self):
        """However many CRLs with false signatures stand before the true one, newer than it and each
        writing the issuer's name otherwise (so that a store keeps every one), they are passed by."""
        good, bad = self.leaf(), self.leaf()
        self.root.revoke(bad)
        true = self.root.crl(starts=timedelta(hours=-1))
        crowd = [*falsely_signed(self.root.crl(), 1100, near_names("Test Root", 1100)), true]
        self.check({"good": case(good, [0, 0], crls=crowd), "revoked": case(bad, [REVOKED, 0], crls=crowd)})

    def test_distribution_points(self):
        point = crl_point(self.root)
        file = self.profile.folder / "root.crl"
        file.write_bytes(self.root.crl())
        self.check({
            "good": case(self.leaf(crl=point), [0, 0]),
            "revoked": case(self.leaf(crl=point, revoked=True), [REVOKED, 0]),
            "after a stale stored one": case(self.leaf(crl=point), [0, 0], crls=[self.root.crl(**STALE)]),
            "redirected": case(self.leaf(crl=redirect(self.server.add(point))), [0, 0]),
            "stale": case(self.leaf(crl=crl_point(self.root, **STALE)), [UNKNOWN, 0]),
            "bad signature": case(self.leaf(crl=wrong_signature(point)), [UNKNOWN, 0]),
            "no CRL": case(self.leaf(crl=lambda _: b"<html>"), [UNKNOWN | OFFLINE, 0]),
            "endless": case(self.leaf(crl=oversize), [UNKNOWN | OFFLINE, 0]),
            "a file": case(self.root.issue("Leaf", extensions=pointers(file.as_uri())), [UNKNOWN, 0]),
            "redirected to a file": case(self.leaf(crl=redirect(file.as_uri())), [UNKNOWN | OFFLINE, 0]),
        })

    def test_served_delta(self):
        extensions = {**pointers(self.server.add(lambda _: base)), "freshestCRL": "URI:" + self.server.add(lambda _: delta)}
        good, bad = (self.root.issue(name, extensions=extensions) for name in ["Good", "Bad"])
        base = self.root.crl()
        self.root.revoke(bad)
        delta = self.root.crl(delta_of=1)
        self.check({"good": case(good, [0, 0]), "revoked since the base": case(bad, [REVOKED, 0])})

    def test_served_delta_of_a_base_at_hand(self):
        """A base from the store does not spare the delta that it or the certificate names."""
        root, served = self.root, {}
        down = Server()  # its port refuses connections once it has stopped
        down.stop()
        in_certificate, in_base, at_hand, lifting = (self.server.add(lambda _: served["delta"]) for _ in range(4))
        naming = {"certificate": in_certificate, "at hand": at_hand, "down": down.address + "/0", "lifting": lifting}
        leaves = {name: root.issue(name, extensions={"freshestCRL": f"URI:{where}"}) for name, where in naming.items()}
        leaves["base"] = root.issue("base")
        root.revoke(leaves["lifting"], on_hold=True)
        base = root.crl()
        naming_base = root.crl(extensions={"freshestCRL": f"URI:{in_base}"})
        for name in ["certificate", "base", "at hand", "down"]:
            root.revoke(leaves[name])
        root.release(leaves["lifting"])
        delta = served["delta"] = root.crl(delta_of=1)  # of both bases
        self.check({
            "named in the certificate": case(leaves["certificate"], [REVOKED, 0], crls=[base]),
            "named in the base": case(leaves["base"], [REVOKED, 0], crls=[naming_base]),
            "at hand too": case(leaves["at hand"], [REVOKED, 0], crls=[base, delta]),
            "its server down": case(leaves["down"], [0, 0], crls=[base]),
            "lifting a hold": case(leaves["lifting"], [0, 0], crls=[base]),
        })
        self.assertEqual(sorted(self.server.requests), sorted([in_certificate, in_base, lifting]))

        # A chain that may not connect has only the deltas at hand.
        self.server.requests.clear()
        revoked = leaves["certificate"].der
        self.assertEqual([self.probe("judge", revoked, 0, *given)[0] for given in [[base], [base, delta]]],
                         [0, CERT_E_REVOKED])
        self.assertEqual(self.server.requests, [])

    def test_one_download_serves_many_certificates(self):
        named = self.server.revocation_pointers(self.root, ocsp=False)
        self.check({name: case(self.root.issue(name, extensions=named), [0, 0]) for name in "AB"})
        self.assertEqual(len(self.server.requests), 1)

    def test_the_size_of_a_crl(self):
        root = Authority("Long Root", kind="rsa")
        self.profile.trust(root)
        cases = {}
        for name, size, bits in [("beyond the limit", CRL_LIMIT + 1024, UNKNOWN | OFFLINE),
                                 ("within it", CRL_LIMIT - 1024, REVOKED),
                                 ("another within it", CRL_LIMIT - 1024, REVOKED)]:  # none kept for reuse
            served = []
            leaf = root.issue(name, extensions=pointers(self.server.add(lambda _, served=served: served[0])))
            served.append(long_crl(root, size, leaf))
            cases[name] = case(leaf, [bits, 0])
        found, peak = self.profile.run_measured("validate.js", {"cases": {name: given for name, (_, given) in cases.items()}})
        self.assertEqual(found, {name: bits for name, (bits, _) in cases.items()})
        if not SANITIZED:
            self.assertLess(peak, 256 << 20)

    def test_the_size_of_a_given_crl(self):
        """A CRL larger than a fetched one may be is refused by Import, and not looked at in a message."""
        root = Authority("Long Root", kind="rsa")
        self.profile.trust(root)
        leaf = root.issue("Leaf")
        beyond = long_crl(root, CRL_LIMIT + 1, leaf)
        page = "output(input.crls.map(function (crl) { return codeOf(function () { crlOf(crl); }); }));"
        self.assertEqual(self.profile.run(page, {"crls": [beyond, long_crl(root, CRL_LIMIT, leaf)]}),
                         [FILE_TOO_LARGE, 0])
        message = der.parse(openssl("cms", "-sign", "-binary", "-nodetach", "-outform", "DER", "-signer",
                                    leaf.certificate, "-inkey", leaf.key, input=b"content"))
        fields = message[1][0].content  # SignedData, before its signerInfos
        fields.insert(len(fields) - 1, der.Element(0xA1, [der.Raw(beyond)]))
        verify = "output(codeOf(function () { create('Zidariz.CadesSignedData').VerifyCades(input.message, 0xFFFF); }));"
        self.assertEqual(self.profile.run(verify, {"message": message.der}), CERT_E_REVOCATION_FAILURE)

    def test_the_crls_of_one_chain(self):
        """What one chain downloads is bounded as one CRL is: a second at the limit is refused."""
        root = Authority("Long Root", kind="rsa")
        self.profile.trust(root)
        served = {}
        middle = Authority("Long Intermediate", kind="rsa", parent=root,
                           extensions=pointers(self.server.add(lambda _: served["root"])))
        leaf = middle.issue("Leaf", extensions=pointers(self.server.add(lambda _: served["middle"])))
        served["root"] = long_crl(root, CRL_LIMIT - 1024, root.issue("Other"))
        served["middle"] = long_crl(middle, CRL_LIMIT - 1024, middle.issue("Other"))
        found, peak = self.profile.run_measured("validate.js", {"cases": {"leaf": case(leaf, [], issuers=[middle])[1]}})
        self.assertEqual(found, {"leaf": [0, UNKNOWN | OFFLINE, 0]})
        if not SANITIZED:
            self.assertLess(peak, 256 << 20)

    def test_a_chain_that_spent_its_crls(self):
        """Once one chain's downloads reach the limit exactly, its next CRL is not even asked for."""
        root = Authority("Long Root", kind="rsa")
        self.profile.trust(root)
        served = {}
        root_point = self.server.add(lambda _: served["root"])
        middle = Authority("Long Intermediate", kind="rsa", parent=root, extensions=pointers(root_point))
        leaf = middle.issue("Leaf", extensions=pointers(self.server.add(lambda _: served["middle"])))
        served["root"] = root.crl()
        served["middle"] = long_crl(middle, CRL_LIMIT, leaf)
        self.assertEqual(len(served["middle"]), CRL_LIMIT)
        found = self.profile.run("validate.js", {"cases": {"leaf": case(leaf, [], issuers=[middle])[1]}})
        self.assertEqual(found, {"leaf": [REVOKED, UNKNOWN | OFFLINE, 0]})
        self.assertNotIn(root_point, self.server.requests)

    def test_a_crl_at_the_limit_beside_reused_ones(self):
        """What is kept for reuse makes way for a CRL at the limit: it costs no more than alone."""
        root = Authority("Long Root", kind="rsa")
        self.profile.trust(root)
        cases = {}
        # Counted at fourteen times their size, the first two nearly fill what reuse may keep.
        for name, size in [("reused", 1100 << 10), ("reused too", 1100 << 10), ("at the limit", CRL_LIMIT - 1024)]:
            served = []
            leaf = root.issue(name, extensions=pointers(self.server.add(lambda _, served=served: served[0])))
            served.append(long_crl(root, size, leaf))
            cases[name] = case(leaf, [REVOKED, 0])
        peaks = {}
        for run, names in [("alone", ["at the limit"]), ("after the reused", list(cases))]:
            found, peaks[run] = self.profile.run_measured("validate.js", {"cases": {name: cases[name][1] for name in names}})
            self.assertEqual(found, {name: cases[name][0] for name in names})
        if not SANITIZED:
            self.assertLess(peaks["after the reused"], peaks["alone"] + (8 << 20))
            self.assertLess(peaks["after the reused"], 256 << 20)

    def test_ocsp_answers(self):
        root, honest = self.root, ocsp_responder(self.root)

        def made_in_advance(identity):
            return honest(openssl("ocsp", "-issuer", root.certificate, "-cert", identity.certificate,
                                  "-no_nonce", "-reqout", "-"))

        about_another = made_in_advance(self.leaf())
        own = self.leaf(ocsp=lambda _: made_in_advance(own))
        forgetful = Authority("Forgetful", parent=root)
        forgotten = forgetful.issue("Leaf", extensions=self.server.revocation_pointers(forgetful, crl=False))
        forgetful.index.write_text("")
        unsigned = wrong_signature(ocsp_responder(root, options=["-resp_no_certs"]))
        self.check({
            "good": case(self.leaf(ocsp=honest), [0, 0]),
            "revoked": case(self.leaf(ocsp=honest, revoked=True), [REVOKED, 0]),
            "without nextUpdate": case(self.leaf(ocsp=ocsp_responder(root, options=[])), [0, 0]),
            "made in advance": case(own, [0, 0]),
            "about another certificate": case(self.leaf(ocsp=lambda _: about_another), [UNKNOWN, 0]),
            "unknown to the responder": case(forgotten, [UNKNOWN, 0, 0], issuers=[forgetful], crls=[root.crl()]),
            "wrong nonce": case(self.leaf(ocsp=wrong_nonce(honest)), [UNKNOWN | OFFLINE, 0]),
            "bad signature": case(self.leaf(ocsp=unsigned), [UNKNOWN, 0]),
            "then the CRL": case(self.leaf(ocsp=unsigned, crl=crl_point(root), revoked=True), [REVOKED, 0]),
        })

    def test_who_may_answer(self):
        checked = {"noCheck": None, **self.server.revocation_pointers(self.root, ocsp=False)}
        dismissed, by_dismissed = self.responder(extensions=checked)
        self.root.revoke(dismissed)
        other_root = Authority("Other Root")
        self.profile.trust(other_root)
        responders = {
            "a delegate": (0, self.responder()[1]),
            "a delegate in good standing": (0, self.responder(extensions=checked)[1]),
            "a revoked delegate": (UNKNOWN, by_dismissed),
            "an expired delegate": (UNKNOWN, self.responder(**STALE)[1]),
            "any customer of the authority": (UNKNOWN, self.responder(extensions={"extendedKeyUsage": None})[1]),
            "another root's delegate": (UNKNOWN, self.responder(other_root)[1]),
            "another root": (UNKNOWN, ocsp_responder(self.root, other_root)),
        }
        self.check({name: case(self.leaf(ocsp=service), [bits, 0]) for name, (bits, service) in responders.items()})

    def test_a_responder_among_decoys(self):
        """The reply carries certificates with the responder's key, certified elsewhere under its
        name, before the responder's own: 1 MiB of them."""
        responder, honest = self.responder()
        stranger = Authority("Stranger")
        public_key = self.profile.folder / "responder.pub"
        public_key.write_bytes(openssl("pkey", "-in", responder.key, "-pubout"))
        (self.profile.folder / "usage.cnf").write_text("[usage]\nextendedKeyUsage = OCSPSigning\n")
        decoy = der.parse(openssl("x509", "-req", "-in", "-", "-CA", stranger.certificate, "-CAkey", stranger.key,
                                  "-force_pubkey", public_key, "-extfile", self.profile.folder / "usage.cnf",
                                  "-extensions", "usage", "-outform", "DER", input=stranger.request("Responder")))
        count = ((1 << 20) - 4096) // len(decoy.der)

        def crowded(request):
            reply = der.parse(honest(request))
            basic = der.parse(reply[1][0][1].content)
            decoys = []
            for number in range(count):
                decoy[0].content[1].content = (0x4000000000000000 + number).to_bytes(8, "big")
                decoys.append(der.parse(decoy.der))
            basic[3][0].content[:0] = decoys
            reply[1][0][1].content = basic.der
            return reply.der

        self.check({"after the decoys": case(self.leaf(ocsp=crowded), [0, 0])})

    def test_silent_server(self):
        leaf = self.leaf(ocsp=never_answers)
        start = time.monotonic()
        self.check({"silent": case(leaf, [UNKNOWN | OFFLINE, 0])})
        self.assertLess(time.monotonic() - start, 15 + 5)  # the limit of one exchange, and the page

    def test_evidence_serves_again_offline(self):
        checked = {"noCheck": None, **self.server.revocation_pointers(self.root, ocsp=False)}
        for name, leaf, count in [("CRL", self.leaf(crl=crl_point(self.root)), 1),
                                  ("OCSP", self.leaf(ocsp=self.responder()[1]), 1),
                                  ("OCSP and its responder's CRL", self.leaf(ocsp=self.responder(extensions=checked)[1]), 2)]:
            with self.subTest(name):
                code, evidence = self.probe("evidence", leaf.der)
                self.assertEqual((code, len(evidence)), (0, count))
                self.server.requests.clear()
                self.assertEqual([self.probe("judge", leaf.der, seconds, *given)[0] for seconds, given in
                                  [(0, evidence), (-HOUR, evidence), (48 * HOUR, evidence), (0, [])]],
                                 [0, 0, CERT_E_REVOCATION_FAILURE, CERT_E_REVOCATION_FAILURE])
                self.assertEqual(self.server.requests, [])

    def test_as_of_a_past_time(self):
        leaf = self.leaf(ocsp=ocsp_responder(self.root))
        _, good_news = self.probe("evidence", leaf.der)
        self.root.revoke(leaf)
        crl = self.root.crl()
        self.assertEqual(self.probe("judge", leaf.der, -HOUR, crl)[0], 0)
        self.assertEqual(self.probe("judge", leaf.der, 1, *good_news, crl)[0], CERT_E_REVOKED)

        # A CRL that is younger than a certificate's end need not list it any more.
        expired = self.root.issue("Expired", ends=timedelta(hours=-1))
        in_its_life = self.root.crl(starts=timedelta(hours=-2))
        self.assertEqual(self.probe("judge", expired.der, -3 * HOUR, in_its_life)[0], 0)
        self.assertEqual(self.probe("judge", expired.der, -3 * HOUR, crl)[0], CERT_E_REVOCATION_FAILURE)
