"""The store of the inserted smart cards, with the provider of card_provider.cpp."""

import base64

from support.pki import Authority
from support.profile import Scenario

LIST = "output(thumbprints(openStore('', 0, 4).Certificates))"


class SmartCardTest(Scenario):
    def test_the_software_provider_has_no_cards(self):
        self.assertEqual(self.profile.run(LIST), [])

    def test_the_cards_of_all_readers_are_joined(self):
        readers, media = self.profile.folder / "readers", self.profile.folder / "media"
        self.profile.environment.update(TEST_READERS=str(readers), TEST_MEDIA=str(media))
        readers.mkdir()
        media.write_text("")
        self.assertEqual((self.profile.run(LIST, module="cards"), media.read_text()), ([], ""))

        people = [Authority(name) for name in ("One", "Two", "Three")]
        (readers / "B, empty").mkdir()
        for reader, held in ("A", people[:2]), ("C, whose name is the longest", people[2:]):
            (readers / reader / "card").mkdir(parents=True)
            (readers / reader / "card/store").write_bytes(base64.b64decode(
                self.profile.run("output(memoryStore(input).Export())", [person.der for person in held])))
        media.write_text("HDIMAGE")
        self.assertEqual(self.profile.run(LIST, module="cards"), [person.thumbprint for person in people])
        self.assertEqual(media.read_text(), "HDIMAGE")

        (readers / "A/card/store").unlink()
        self.profile.run("fails(0x80090011, function () { openStore('', 0, 4); })", module="cards")
        self.assertEqual(media.read_text(), "HDIMAGE")
