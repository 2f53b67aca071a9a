"""The time-stamp client against openssl's authority."""

from chain_scenario import *
from support import der, openssl
from support.services import *

DATA = b"stamp me"
E_INVALIDARG = 0x80070057
ERROR_FILE_TOO_LARGE = 0x800700DF
ERROR_CONNECTION_UNAVAIL = 0x800704B1
ERROR_INVALID_NETNAME = 0x800704BE
TRUST_E_TIME_STAMP = 0x80096005
CERT_E_CHAINING = 0x800B010A
CERT_E_REVOKED = 0x800B010C
CERT_E_WRONG_USAGE = 0x800B0110


class TimeStamps(ChainScenario):
    def clock(self, issuer=None, kind="gost256"):
        issuer = issuer or self.root
        return issuer.issue("Clock", kind, {**TIME_STAMPING, **self.server.revocation_pointers(issuer)})

    def stamp(self, clock):
        code, tokens = self.probe("stamp", self.server.add(time_stamper(clock)), DATA)
        self.assertEqual(code, 0)
        return tokens[0]

    def test_requests(self):
        add, honest = self.server.add, time_stamper(self.clock())
        with Server() as gone:
            closed = gone.address
        refusal = bytes.fromhex("30053003020102")
        cases = {
            "redirected": (0, add(redirect(add(honest)))),
            "in turn": (0, "::::".join([closed, "", add(wrong_nonce(honest)), add(honest), add(never_answers)])),
            "no address": (E_INVALIDARG, "::::"),
            "another scheme": (ERROR_INVALID_NETNAME, "file:///dev/zero"),
            "nobody there": (ERROR_CONNECTION_UNAVAIL, closed),
            "endless": (ERROR_FILE_TOO_LARGE, add(oversize)),
            "refused": (TRUST_E_TIME_STAMP, add(lambda _: refusal)),
            "wrong nonce": (TRUST_E_TIME_STAMP, add(wrong_nonce(honest))),
            "wrong imprint": (TRUST_E_TIME_STAMP, add(wrong_imprint(honest))),
            "wrong signature": (TRUST_E_TIME_STAMP, add(wrong_signature(honest))),
        }
        for name, (code, addresses) in cases.items():
            with self.subTest(name):
                self.assertEqual(hex(self.probe("stamp", addresses, DATA)[0]), hex(code))

    def test_verdicts(self):
        token, dismissed = self.stamp(self.clock(kind="rsa")), self.clock()
        self.root.revoke(dismissed)
        signed = der.parse(token)[1][0]
        info = signed[2][1][0].content
        at = info.index(b"\x18\x0f2") + 2
        person = self.root.issue("Person", extensions=self.server.revocation_pointers(self.root))
        by_person = openssl("cms", "-sign", "-cades", "-binary", "-nodetach", "-outform", "DER", "-econtent_type",
                            "id-smime-ct-TSTInfo", "-signer", person.certificate, "-inkey", person.key, input=info)
        cases = {
            "sound": (0, token, DATA),
            "other data": (TRUST_E_TIME_STAMP, token, DATA + b"!"),
            "backdated": (TRUST_E_TIME_STAMP, token.replace(info, info[:at] + b"1" + info[at + 1:]), DATA),
            "cut short": (TRUST_E_TIME_STAMP, token[:-1], DATA),
            "by no authority": (CERT_E_WRONG_USAGE, by_person, DATA),
            "by a revoked one": (CERT_E_REVOKED, self.stamp(dismissed), DATA),
            "by a stranger": (CERT_E_CHAINING, self.stamp(self.clock(Authority("Stranger"))), DATA),
        }
        for name, (code, stamp, data) in cases.items():
            with self.subTest(name):
                self.assertEqual(hex(self.probe("verify", stamp, data)[0]), hex(code))
