"""The OID object, as a certificate hands it out."""

from support.pki import Authority
from support.profile import Scenario


class Oid(Scenario):
    def test_value_name_and_number_follow_each_other(self):
        self.profile.run("oid.js", Authority(kind="rsa").der)
