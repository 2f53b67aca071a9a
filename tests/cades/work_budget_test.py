"""A call's allowance of work on messages: a genuine signature buried under CRLs that each cost a check fails
quickly with the quota error, while the message it was made from verifies, and so does its SignerInfo repeated,
which is judged once."""

import base64

from cades import *
from support import der

QUOTA = "0x80070718"
VERIFY = """output(input.messages.map(function (message) {
  return '0x' + codeOf(function () {
    create('zidariz.cadessigneddata').VerifyCades(message, 1, false);
  }).toString(16);
}));"""


class WorkBudget(CadesScenario):
    def test_what_multiplies_a_genuine_signature_meets_the_allowance(self):
        genuine = self.make(self.sign(self.issue("Alice"), BES))
        repeated = Message(genuine)
        signers = repeated.element[1][0][-1]
        signers.content = signers.content * 10_000
        crowded = Message(genuine)
        spoiled = bytearray(self.issuer.crl())
        crls = []
        for number in range(20_000):  # each one distinct, so that no store folds them into one
            spoiled[-2:] = number.to_bytes(2, "big")
            crls.append(der.Raw(bytes(spoiled)))
        fields = crowded.element[1][0]
        fields.content.insert(len(fields.content) - 1, der.Element(0xA1, crls))
        messages = [genuine, repeated.element.der, crowded.element.der]
        codes = self.profile.run(VERIFY, {"messages": [base64.b64encode(each).decode() for each in messages]})
        self.assertEqual(codes, [VALID, VALID, QUOTA])
