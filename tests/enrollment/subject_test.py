"""Subjects in their text form, and what openssl finds in the requests."""

from support import Scenario, openssl

FORWARD, NO_UTF8, T61, UTF8_IF_NEEDED = 0x01000000, 0x00100000, 0x00020000, 0x00040000
COMMA, CRLF, NO_QUOTING, NO_PLUS, SEMICOLON = 0x04000000, 0x08000000, 0x10000000, 0x20000000, 0x40000000
BAD_NUMERIC, BAD_PRINTABLE, BAD_IA5, BAD_SYNTAX = range(0x80092020, 0x80092024)

# text, flags, the attributes in the order of the encoding or the error
CASES = [
    ("CN=Иван, O=Ромашка; C=RU", 0, ["C=PRINTABLESTRING:RU", "O=UTF8STRING:Ромашка", "CN=UTF8STRING:Иван"]),
    (" cn = a b ,Email=a@b.test;", FORWARD, ["CN=UTF8STRING:a b", "emailAddress=IA5STRING:a@b.test"]),
    ('O="ООО ""А, Б"" + В" , CN=" a"', FORWARD, ['O=UTF8STRING:ООО "А, Б" + В', "CN=UTF8STRING: a"]),
    ('O=ООО "А", CN=', FORWARD, ['O=UTF8STRING:ООО "А"', "CN=UTF8STRING:"]),
    ("2.5.4.12=a, OID.1.2.3=b, 1.2.643.100.3=1", FORWARD,
     ["title=UTF8STRING:a", "1.2.3=UTF8STRING:b", "SNILS=NUMERICSTRING:1"]),
    ("ИНН=007, OGRN=1", FORWARD, ["INN=NUMERICSTRING:007", "OGRN=NUMERICSTRING:1"]),
    ("O=b + CN=a", 0, ["CN=UTF8STRING:a + O=UTF8STRING:b"]),
    ("E=ivan@почта.test", 0, ["emailAddress=IA5STRING:ivan@xn--80a1acny.test"]),
    ("CN=a, O=é, L=я", FORWARD | NO_UTF8, ["CN=PRINTABLESTRING:a", "O=BMPSTRING:é", "L=BMPSTRING:я"]),
    ("O=é, L=я", FORWARD | NO_UTF8 | T61 | UTF8_IF_NEEDED, ["O=T61STRING:é", "L=UTF8STRING:я"]),
    ("CN=a, b; O=c", FORWARD | SEMICOLON, ["CN=UTF8STRING:a, b", "O=UTF8STRING:c"]),
    ('CN="a; b+c", O=d', FORWARD | COMMA | NO_QUOTING | NO_PLUS, ['CN=UTF8STRING:"a; b+c"', "O=UTF8STRING:d"]),
    ("CN=a, b\r\nO=c", FORWARD | CRLF, ["CN=UTF8STRING:a, b", "O=UTF8STRING:c"]),
    ("", 0, []),
    ("ИНН=12a", 0, BAD_NUMERIC),
    ("C=РФ", 0, BAD_PRINTABLE),
    ("E=иван@b.test", 0, BAD_IA5),
    *[(text, 0, BAD_SYNTAX) for text in ["a", "X=a", "=a", "CN=a, b", "CN=a,,O=b", "CN=a+", 'CN="a', 'CN="a"b', "CN=#0"]],
]


class Subjects(Scenario):
    def test_text_forms(self):
        key = {"ContainerName": "shared", "Length": 1024}
        _, *results = self.profile.run("requests.js", [{"key": key}] + [
            {"key": {**key, "Existing": True}, "subject": text, "subjectFlags": flags} for text, flags, _ in CASES])
        for (text, _, expected), result in zip(CASES, results, strict=True):
            with self.subTest(text):
                if isinstance(result, str):
                    printed = openssl("req", "-noout", "-subject", "-nameopt", "utf8,show_type,sep_multiline",
                                      input=result.encode())
                    result = [line.lstrip() for line in printed.decode().splitlines()[1:] if line.strip()]
                self.assertEqual(result, expected)
