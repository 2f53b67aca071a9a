"""Crowds that a hostile page or sender adds beside genuine objects: certificates and CRLs whose names
differ from a true one only as RFC 5280 ignores (letter case, string type), CRLs with false signatures,
CRLs of any size. All are made from DER in moments, where openssl would take minutes."""

from datetime import datetime, timedelta, timezone
from itertools import count as count_from, islice

from . import der
from .pki import openssl

COMMON_NAME = "2.5.4.3"
UTF8_STRING, PRINTABLE_STRING = 0x0C, 0x13
SHA256_WITH_RSA = "1.2.840.113549.1.1.11"


def case_variants(text):
    """`text` in every other letter case, without end; the text itself is not among them."""
    letters = [index for index, character in enumerate(text) if character.isalpha()]
    for number in range(1, 1 << len(letters)):
        characters = list(text)
        for bit, index in enumerate(letters):
            if number >> bit & 1:
                characters[index] = characters[index].swapcase()
        yield "".join(characters)


def common_name(text, string_type=UTF8_STRING):
    """The DER of a Name that is one common name."""
    value = der.Element(string_type, text.encode())
    return der.Element(0x30, [der.Element(0x31, [der.Element(0x30, [der.oid(COMMON_NAME), value])])]).der


def near_names(text, count):
    """`count` names that RFC 5280 takes for /CN=`text`, none of them written as openssl writes it: in
    other letter case, as a PrintableString, and behind spaces."""

    def all_names():
        for spaces in count_from(0):
            spaced = " " * spaces + text
            if spaces:
                yield common_name(spaced)
            yield common_name(spaced, PRINTABLE_STRING)
            for variant in case_variants(spaced):
                yield common_name(variant)
                yield common_name(variant, PRINTABLE_STRING)

    return list(islice(all_names(), count))


def renamed(certificate, names):
    """Copies of a certificate (DER) with each of the subject `names` (DER) and a serial number of
    their own; their signatures are false."""
    copies = []
    for number, name in enumerate(names):
        tree = der.parse(certificate)
        fields = tree[0].content  # version, serialNumber, signature, issuer, validity, subject, ...
        fields[1] = der.Element(0x02, (0x40000000 + number).to_bytes(4, "big"))
        fields[5] = der.Raw(name)
        copies.append(tree.der)
    return copies


def reissued(certificate, issuer_name, authority):
    """The certificate with `issuer_name` (DER) written in its issuer field, signed again by the
    `authority`, an RSA one."""
    tree = der.parse(certificate)
    tree[0].content[3] = der.Raw(issuer_name)
    signature = openssl("dgst", "-sha256", "-sign", authority.key, input=tree[0].der)
    tree.content[2] = der.Element(0x03, b"\0" + signature)
    return tree.der


def falsely_signed(crl, count, issuer_names=None):
    """`count` distinct copies of a CRL (DER) whose signatures no key verifies, with the
    `issuer_names` (DER) in turn where given."""
    copies = []
    for number in range(count):
        tree = der.parse(crl)
        if issuer_names:
            tree[0].content[2 if tree[0][0].tag == 0x02 else 1] = der.Raw(issuer_names[number % len(issuer_names)])
        signature = tree[2].content
        tree[2].content = signature[:-4] + (number ^ int.from_bytes(signature[-4:], "big") ^ 0x5A5A5A5A).to_bytes(4, "big")
        copies.append(tree.der)
    return copies


def long_crl(authority, size, revoked):
    """A CRL of exactly `size` bytes by `authority`, an RSA one, that lists `revoked` last."""
    entry_size = 23  # a four-byte serial number and a UTCTime
    now = (datetime.now(timezone.utc) - timedelta(minutes=5)).strftime("%y%m%d%H%M%SZ").encode()
    date = der.Element(0x17, now).der
    entries = b"".join(der.Element(0x30, der.Element(0x02, (0x10000000 + i).to_bytes(4, "big")).der + date).der
                       for i in range(size // entry_size))
    last = der.Element(0x30, [der.parse(revoked.der)[0][1], der.Element(0x17, now)]).der
    algorithm = der.Element(0x30, [der.oid(SHA256_WITH_RSA), der.Element(0x05, b"")])
    next_update = (datetime.now(timezone.utc) + timedelta(days=1)).strftime("%Y%m%d%H%M%SZ").encode()
    signature_size = len(openssl("dgst", "-sha256", "-sign", authority.key, input=b""))

    def made(count, filler_size):
        """With `count` entries, and one more whose serial number takes `filler_size` bytes."""
        filler = der.Element(0x30, der.Element(0x02, b"\x01" * filler_size).der + date).der
        body = der.Element(0x30, [der.Element(0x02, b"\x01"), algorithm, der.parse(authority.der)[0][5],
                                  der.Element(0x17, now), der.Element(0x18, next_update),
                                  der.Element(0x30, entries[:count * entry_size] + filler + last)]).der
        return body, len(der.Element(0x30, body + algorithm.der + der.Element(0x03, bytes(1 + signature_size)).der).der)

    count, filler_size = len(entries) // entry_size, 1
    body, made_size = made(count, filler_size)
    count -= (made_size - size) // entry_size + 2  # too few, so that the filler makes up the rest
    while made_size != size:
        body, made_size = made(count, filler_size)
        filler_size += size - made_size
    signature = openssl("dgst", "-sha256", "-sign", authority.key, input=body)
    return der.Element(0x30, body + algorithm.der + der.Element(0x03, b"\0" + signature).der).der
