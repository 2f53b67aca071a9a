"""Which path is found, and what is said about each of its elements."""

from datetime import datetime, timedelta, timezone

from chain_scenario import *
from support import der, openssl
from support.crowds import near_names, reissued, renamed
from support.pki import AUTHORITY, Identity
from support.services import OCSP_SIGNING, ocsp_responder, pointers

PAST = {"starts": timedelta(days=-3), "ends": timedelta(days=-2)}


def damaged(identity):
    certificate = der.parse(getattr(identity, "der", identity))
    certificate[2].damage()
    return certificate.der


def without_parameters(identity, issuer, key=None):
    """The certificate of `identity` signed anew by `issuer`, its DSA key without parameters and, where
    given, with these bits in place of its own."""
    certificate = der.parse(identity.der)
    algorithm, bits = certificate[0][6]
    algorithm.content = algorithm.content[:1]
    bits.content = bits.content if key is None else b"\0" + key
    certificate[2].content = b"\0" + openssl("dgst", "-sha256", "-sign", issuer.key, input=certificate[0].der)
    return certificate.der


def recertified(authority, subject, parent, **terms):
    """Another certificate for the name and key of `authority`."""
    twin = Identity("gost256")
    twin.certificate.write_bytes(parent.certify(authority.request(subject), AUTHORITY, **terms))
    return twin


class Paths(ChainScenario):
    def setUp(self):
        super().setUp()
        self.middle = Authority("Middle", parent=self.root)
        self.profile.add_crl(self.root.crl(), self.middle.crl())

    def under(self, subject, **terms):
        """The case of a sound certificate below a new authority, for any expectation."""
        authority = Authority(subject, parent=self.root, **terms)
        leaf = authority.issue("/O=Elsewhere/CN=Leaf")
        return lambda expected: case(leaf, expected, issuers=[authority], crls=[authority.crl()])

    def test_bits_of_each_element(self):
        middle = self.middle
        leaf = middle.issue("Leaf")
        twin = Authority("Test Root")
        constraint = {"extensions": {"nameConstraints": "critical, permitted;dirName:home"},
                      "sections": "[home]\nO = Home"}
        self.check({
            "sound": case(leaf, [0, 0, 0], issuers=[middle]),
            "the root itself": case(self.root, [0]),
            "expired": case(middle.issue("Old", **PAST), [EXPIRED, 0, 0], issuers=[middle]),
            "not yet valid": case(middle.issue("New", starts=timedelta(days=1)), [EXPIRED, 0, 0], issuers=[middle]),
            "bad signature": case(damaged(leaf), [BAD_SIGNATURE, 0, 0], issuers=[middle]),
            "no issuer": case(leaf, [PARTIAL | UNKNOWN]),
            "a root of the same name": case(twin.issue("Leaf"), [0, UNTRUSTED], issuers=[twin], crls=[twin.crl()]),
            "unknown critical extension": case(self.root.issue("Odd", extensions={"1.2.3.4": "critical, DER:0500"}),
                                               [CRITICAL_EXTENSION | BAD_EXTENSION, 0]),
            "expired issuer": self.under("Expired", **PAST)([0, EXPIRED, 0]),
            "issuer is no authority":
                self.under("Person", extensions={"basicConstraints": "CA:false"})([0, NOT_AN_AUTHORITY, 0]),
            "name outside the constraint": self.under("Bound", **constraint)([NAME_NOT_PERMITTED, 0, 0]),
        })

    def test_only_root_gives_trust(self):
        other = Authority("Other Root", kind="rsa")
        self.profile.add_intermediate(other, self.middle)
        self.profile.add_crl(other.crl())
        self.check({"root in CA": case(other.issue("Leaf"), [0, UNTRUSTED]),
                    "issuer in CA": case(self.middle.issue("Leaf", kind="gost512"), [0, 0, 0])})

    def test_forgeable_digest(self):
        authority = Authority("Careless", kind="rsa", parent=self.root)
        crl = authority.crl()
        authority.digest = "md5"
        self.check({"md5": case(authority.issue("Leaf"), [BAD_SIGNATURE, 0, 0], issuers=[authority], crls=[crl])})

    def test_good_path_is_found_among_bad_ones(self):
        stranger = Authority("Stranger")
        expired = recertified(self.middle, "Middle", self.root, **PAST)
        foreign = recertified(self.middle, "Middle", stranger)
        revoked = recertified(self.middle, "Middle", self.root)
        self.root.revoke(revoked)
        leaf, crls = self.middle.issue("Leaf"), [self.root.crl(starts=timedelta(minutes=1))]
        bad = [stranger, foreign, expired, revoked]
        self.check({"with the good one": case(leaf, [0, 0, 0], issuers=[*bad, self.middle], crls=crls),
                    "without it": case(leaf, [0, REVOKED, 0], issuers=[stranger, foreign, revoked], crls=crls)})

    def test_an_issuer_named_otherwise_among_a_crowd(self):
        """RFC 5280 matches names whatever their letter case, string type and leading spaces. A crowd
        of such names before the issuer, of another key or of the issuer's own, hides it from no one."""
        middle = Authority("Named Otherwise", kind="rsa", parent=self.root)
        leaf = middle.issue("Leaf", kind="rsa")
        names = near_names("Named Otherwise", 301)
        written_otherwise = reissued(leaf.der, names[0], middle)
        strangers = renamed(Authority("Stranger", kind="rsa").der, names[1:291])
        twins = renamed(middle.der, names[291:])  # with its key identifier, below the candidates tried
        crls = [middle.crl()]
        self.check({
            "alone": case(written_otherwise, [0, 0, 0], issuers=[middle], crls=crls),
            "after strangers": case(written_otherwise, [0, 0, 0], issuers=[*strangers, middle], crls=crls),
            "after twins": case(written_otherwise, [0, 0, 0], issuers=[*twins, *strangers, middle], crls=crls),
            "twins alone": case(written_otherwise, [0, BAD_SIGNATURE, 0], issuers=twins, crls=crls),
        })

    def test_authorities_that_certify_each_other(self):
        first, second = Authority("First"), Authority("Second")
        circle = [recertified(first, "First", second), recertified(second, "Second", first)]
        self.check({"circle": case(first.issue("Leaf"), [UNKNOWN, UNKNOWN, PARTIAL | UNKNOWN], issuers=circle)})

    def test_untrusted_certificate_sends_us_nowhere(self):
        stranger = Authority("Stranger")
        leaf = stranger.issue("Leaf", extensions=self.server.revocation_pointers(stranger))
        self.check({"stranger": case(leaf, [UNKNOWN, UNTRUSTED], issuers=[stranger])})
        self.assertEqual(self.server.requests, [])

    def test_a_verdict_on_a_path_follows_the_trust_in_its_root(self):
        later = Authority("Later Root")
        leaf = later.issue("Leaf")
        self.profile.answer(True)
        found = self.profile.run("""
            var leaf = certificateOf(input.leaf);
            leaf.AdditionalStore(memoryStore([input.root], [input.crl]));
            var before = items(leaf.IsValid().ErrorStatuses);
            openStore('ROOT', 1).Add(certificateOf(input.root));
            output([before, items(leaf.IsValid().ErrorStatuses)]);""",
                                 {"leaf": leaf.der, "root": later.der, "crl": later.crl()})
        self.assertEqual(found, [[0, UNTRUSTED], [0, 0]])

    def test_each_bound_of_a_validity_holds_to_its_very_instant(self):
        end = datetime.now(timezone.utc).replace(microsecond=0) + timedelta(days=2)
        within, later = end + timedelta(milliseconds=500), end + timedelta(seconds=1)
        answering = Authority("Answering", parent=self.root)
        responder = answering.issue("Responder", extensions=OCSP_SIGNING, ends=end)
        service = self.server.add(ocsp_responder(answering, responder, ("-ndays", 30)))
        crls = [authority.crl(ends=timedelta(days=30)) for authority in (self.root, self.middle)]
        ending = self.middle.issue("Ending", ends=end)
        starting = self.middle.issue("Starting", starts=later)
        answered = answering.issue("Answered", extensions=pointers(ocsp=service))
        for moment, (ends, starts, answers) in [(end, (0, EXPIRED, 0)), (within, (0, EXPIRED, 0)),
                                                (later, (EXPIRED, 0, UNKNOWN))]:
            with self.subTest(moment=moment):
                self.profile.set_clock(moment.strftime("%Y-%m-%d %H:%M:%S.%f"))
                self.check({"ends then": case(ending, [ends, 0, 0], issuers=[self.middle], crls=crls),
                            "starts then": case(starting, [starts, 0, 0], issuers=[self.middle], crls=crls),
                            "its responder ends then": case(answered, [answers, 0, 0], issuers=[answering],
                                                            crls=crls)})

    def test_a_dsa_key_takes_the_parameters_of_its_issuer(self):
        root = Authority("DSA Root", kind="dsa")
        self.profile.trust(root)
        heir = Authority("Heir", kind="dsa", parent=root)
        leaf = heir.issue("Leaf", kind="dsa")
        middle = Authority("RSA Middle", kind="rsa", parent=root)
        orphan = Authority("Orphan", kind="dsa", parent=middle)
        crls = [authority.crl() for authority in (root, heir, middle, orphan)]
        inheriting, bare = without_parameters(heir, root), without_parameters(leaf, heir)
        no_number = without_parameters(leaf, heir, key=der.Element(0x05, b"").der)
        self.check({
            "from two above": case(bare, [0, 0, 0], issuers=[inheriting], crls=crls),
            "a bad signature on the heir": case(bare, [0, BAD_SIGNATURE, 0], issuers=[damaged(inheriting)], crls=crls),
            "a bad signature on the leaf": case(damaged(bare), [BAD_SIGNATURE, 0, 0], issuers=[inheriting], crls=crls),
            # OpenSSL refuses a path with a key that it cannot read, and links nothing to one
            "a key that is no number": case(no_number, [BAD_EXTENSION, 0, 0], issuers=[inheriting], crls=crls),
            "not past a key of another kind": case(orphan.issue("Leaf"), [BAD_EXTENSION | UNKNOWN, 0, 0, PARTIAL],
                                                   issuers=[without_parameters(orphan, middle), middle], crls=crls),
        })
