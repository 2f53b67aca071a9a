"""DER as a tree that a test can read, change and write again."""


class Element:
    """`content` is bytes, or for a constructed element the list of its children."""

    def __init__(self, tag, content):
        self.tag = tag
        self.content = content

    def __getitem__(self, index):
        return self.content[index]

    @property
    def body(self):
        """The encoding without the tag and the length."""
        return self.content if isinstance(self.content, bytes) else b"".join(child.der for child in self.content)

    @property
    def der(self):
        body = self.body
        length = len(body).to_bytes(max(1, (len(body).bit_length() + 7) // 8), "big")
        return bytes([self.tag] if len(body) < 0x80 else [self.tag, 0x80 | len(length)]) + length + body

    def child(self, tag):
        """The first child with the tag, or None."""
        return next((child for child in self.content if child.tag == tag), None)

    def damage(self):
        """Flips the last bit of a primitive element."""
        self.content = self.content[:-1] + bytes([self.content[-1] ^ 1])


def _parse_all(data):
    elements = []
    while data:
        tag, length, start = data[0], data[1], 2
        if length > 0x80:
            start += length - 0x80
            length = int.from_bytes(data[2:start], "big")
        body, data = data[start:start + length], data[start + length:]
        elements.append(Element(tag, _parse_all(body) if tag & 0x20 else body))
    return elements


def parse(data):
    (element,) = _parse_all(data)
    return element


def oid(dotted):
    first, second, *rest = map(int, dotted.split("."))
    content = b""
    for arc in [40 * first + second, *rest]:
        shifts = range(7 * ((arc.bit_length() - 1) // 7), 0, -7)
        content += bytes([0x80 | arc >> shift & 0x7F for shift in shifts] + [arc & 0x7F])
    return Element(0x06, content)


class Raw:
    """Bytes that stand in a tree as they are: BER that Element does not write, for one."""

    def __init__(self, der):
        self.der = der


def nested(depth, tag=0x30):
    """`depth` elements of indefinite length, each in the one before."""
    return bytes([tag, 0x80]) * depth + b"\0\0" * depth


def long_envelope_header(message, size):
    """An enveloped message (DER) with an originatorInfo of about `size` bytes before its
    recipients: the smallest elements, under one indefinite length."""
    tree = parse(message)
    tree[1][0].content.insert(1, Raw(b"\xa0\x80" + b"\x04\x00" * (size // 2 - 2) + b"\0\0"))
    return tree.der


def deeply_nested_envelopes(message, depth):
    """An enveloped message (DER) with `depth` nested indefinite lengths in each of the slots that a
    reader walks before it needs a key: {slot: message}."""
    deep = nested(depth)

    def originator(fields):
        fields.insert(1, Raw(b"\xa0\x80" + deep + b"\0\0"))

    def recipients(fields):
        fields[1] = Raw(b"\x31\x80" + deep + fields[1].body + b"\0\0")

    def algorithm(fields):
        encrypted = fields[2].content  # EncryptedContentInfo
        encrypted[1] = Raw(b"\x30\x80" + encrypted[1].body + deep + b"\0\0")

    def attributes(fields):
        fields.append(Raw(b"\xa1\x80" + deep + b"\0\0"))

    envelopes = {}
    for slot, change in (("originatorInfo", originator), ("recipientInfos", recipients),
                         ("contentEncryptionAlgorithm", algorithm), ("unprotectedAttrs", attributes)):
        tree = parse(message)
        change(tree[1][0].content)  # ContentInfo, [0], EnvelopedData
        envelopes[slot] = tree.der
    return envelopes
