"""A call's allowance of work on messages: a genuine signature repeated, or buried under CRLs with false
signatures, keeps the verdict of the message it was made from, within the allowance."""

import base64

from cades import *
from support import der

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
        self.assertEqual(codes, [VALID, VALID, VALID])
