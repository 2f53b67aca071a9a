"""Servers that answer slowly or not at all cost a page's call a bounded wait, however many signers
and addresses name them."""

import time

from cades import *
from support.services import delayed, never_answers, ocsp_responder, pointers, strict, trickle

# The most that one call waits for the network, and what a page and its process take besides.
CALL_LIMIT = 60
SLACK = 10


class SlowServices(CadesScenario):
    def signed_by(self, identity, copies):
        """A message with `copies` identical SignerInfos of `identity`."""
        message = Message(self.signed_by_openssl(identity, "-cades"))
        signers = message.element[1][0][-1]
        signers.content = signers.content * copies
        return message

    def asked(self, address):
        return self.server.requests.count(address)

    def test_a_silent_server_is_asked_once_in_a_process(self):
        ocsp, crl = self.server.add(trickle), self.server.add(trickle)
        signer = self.issuer.issue("Signer", extensions=pointers(crl, ocsp))
        message = self.signed_by(signer, 3)
        results = self.run_jobs([[self.verify(message, BES)], [self.verify(message, BES)]])
        self.assertEqual([result["code"] for result in results], [REVOCATION_UNKNOWN] * 2)
        self.assertEqual((self.asked(ocsp), self.asked(crl)), (1, 1))

    def test_a_refusal_that_a_page_provokes_bars_no_one(self):
        ocsp = self.server.add(strict(ocsp_responder(self.issuer)))
        signer = self.issuer.issue("Signer", extensions=pointers(ocsp=ocsp))
        stamped, verified = self.run_jobs([[self.sign(self.issue("Stamped"), T, address=ocsp)],
                                           [self.verify(self.signed_by(signer, 1), BES)]])
        self.assertNotEqual(stamped["code"], VALID)
        self.assertEqual(verified["code"], VALID)

    def test_a_slow_good_answer_serves_every_signer(self):
        ocsp = self.server.add(delayed(ocsp_responder(self.issuer), 10))
        signer = self.issuer.issue("Signer", extensions=pointers(ocsp=ocsp))
        (result,) = self.run_jobs([[self.verify(self.signed_by(signer, 8), BES)]])
        self.assertEqual(result["code"], VALID)
        self.assertEqual(result["signers"], [{"valid": True, "stamped": None}] * 8)
        self.assertEqual(self.asked(ocsp), 1)

    def test_one_call_waits_a_minute_at_most(self):
        silent = [self.server.add(never_answers) for _ in range(5)]  # 15 seconds each
        started = time.monotonic()
        (result,) = self.run_jobs([[self.sign(self.issue("Signer"), T, address="::::".join(silent))]])
        self.assertLess(time.monotonic() - started, CALL_LIMIT + SLACK)
        self.assertNotEqual(result["code"], VALID)
        self.assertEqual([self.asked(address) for address in silent], [1, 1, 1, 1, 0])
