"""Enveloped messages, whole and streamed, with openssl as the other side."""

import base64
import hashlib
import os
import re
import subprocess
from pathlib import Path

from support import der
from support.pki import Authority, openssl
from support.profile import Scenario

JARS = ":".join(f"/usr/share/java/{name}.jar" for name in ("bcprov", "bcpkix", "bcutil"))
GOST_KINDS = ("gost2001", "gost256", "gost512")

CIPHERS = {25: "gost89", 35: "magma-ctr-acpkm", 36: "magma-ctr-acpkm-omac", 45: "kuznyechik-ctr-acpkm",
           46: "kuznyechik-ctr-acpkm-omac"}
INVALID_STATE, NO_DECRYPT_CERT, NTE_BAD_DATA = 0x8007139F, 0x8009200C, 0x80090005
NTE_BAD_PUBLIC_KEY = 0x80090015
ASN1_CORRUPT = 0x80093103
DEEP = 300_000  # levels of nesting, far past what a stack holds when each costs a call

# RFC 4490, 5.1: GOST 28147-89 and its parameters, an IV and the OID of the S-boxes
GOST28147_CONTENT = re.compile(rb"\x06\x06\x2a\x85\x03\x02\x02\x15\x30.\x04\x08.{8}\x06(.)", re.S)
SBOXES_Z = der.oid("1.2.643.7.1.2.5.1.1").content


def content_sboxes(message):
    found = GOST28147_CONTENT.search(message)
    return message[found.end():found.end() + found[1][0]]

ENCRYPT = """
    var envelope = create('Zidariz.NVEnvelopedData');
    envelope.ContentEncoding = 1;
    envelope.Content = input.content;
    input.to.forEach(function (thumbprint) { envelope.Recipients.Add(myCertificate(thumbprint)); });
    envelope.Algorithm.Name = input.cipher;
    output(envelope.Encrypt());"""

# Pieces of text for the stream functions; `size` is a count of characters.
PIECES = """
    function pieces(text, size) {
      var list = [];
      for (var at = 0; at < text.length; at += size) list.push(text.substr(at, size));
      return list;
    }
    function streamed(envelope, method, text, size) {
      var list = pieces(text, size);
      return list.map(function (piece, index) {
        return envelope[method](piece, index === list.length - 1);
      });
    }
    // Of the pieces that each are Base64 by themselves.
    function sha256(outputs) {
      var data = create('Zidariz.HashedData');
      data.Algorithm = 4;
      data.DataEncoding = 1;
      [].concat(outputs).forEach(function (base64) { if (base64) data.Hash(base64); });
      return data.Value;
    }"""

STREAM_ENCRYPT = PIECES + """
    var envelope = create('Zidariz.NVEnvelopedData');
    input.to.forEach(function (thumbprint) { envelope.Recipients.Add(myCertificate(thumbprint)); });
    envelope.Algorithm.Name = input.cipher;
    var message = streamed(envelope, 'StreamEncrypt', host.readFile(input.file), input.size).join('');
    equal(envelope.ContentEncoding, 1);
    host.writeFile(input.file, message.replace(/\\s/g, ''));"""

STREAM_DECRYPT = PIECES + """
    var envelope = create('Zidariz.NVEnvelopedData'), outputs = [];
    var code = codeOf(function () {
      outputs = streamed(envelope, 'StreamDecrypt', host.readFile(input.file), input.size);
    });
    output({code: code, digest: code ? '' : sha256(outputs)});"""

DECRYPT = """
    var envelope = create('Zidariz.NVEnvelopedData');
    envelope.ContentEncoding = 1;
    var message = host.readFile(input.file);
    var code = codeOf(function () { envelope.Decrypt(message); });
    output({code: code, digest: code ? '' : sha256(envelope.Content), recipients: envelope.Recipients.Count,
            content: envelope.Content});""" + PIECES


class EnvelopedData(Scenario):
    @classmethod
    def setUpClass(cls):
        root = Authority()
        cls.people = {kind: root.issue(kind, kind) for kind in ("gost2001", "gost256", "gost512", "rsa")}
        cls.stranger = root.issue("Stranger", "gost256")

    def setUp(self):
        super().setUp()
        for person in self.people.values():
            self.profile.install(person)

    def encrypt(self, data, cipher, to):
        return base64.b64decode(self.profile.run(ENCRYPT, {
            "content": base64.b64encode(data).decode(), "cipher": cipher,
            "to": [self.people[kind].thumbprint for kind in to]}))

    def file(self, data):
        file = self.profile.folder / "message"
        file.write_bytes(data)
        return file

    def decrypt(self, message):
        result = self.profile.run(DECRYPT, {"file": str(self.file(message))})
        del result["content"]
        return result

    def stream_encrypt(self, data, cipher, to, size):
        file = self.file(data)
        self.profile.run(STREAM_ENCRYPT, {"file": str(file), "cipher": cipher, "size": size,
                                          "to": [self.people[kind].thumbprint for kind in to]})
        return file.read_bytes()

    def stream_decrypt(self, message, size):
        return self.profile.run(STREAM_DECRYPT, {"file": str(self.file(message)), "size": size})

    def opened(self, data):
        return {"code": 0, "digest": hashlib.sha256(data).hexdigest().upper()}

    def openssl_decrypt(self, message, kind):
        person = self.people[kind]
        return openssl("cms", "-decrypt", "-binary", "-inform", "DER", "-inkey", person.key,
                       "-recip", person.certificate, input=message)

    def openssl_encrypt(self, data, cipher, to, *options):
        return openssl("cms", "-encrypt", "-binary", "-" + CIPHERS[cipher], "-outform", "DER", *options,
                       *[self.people[kind].certificate for kind in to], input=data)

    def test_openssl_opens_ours_for_every_cipher_and_recipient_whole_and_streamed(self):
        data = os.urandom(1000)
        for cipher in CIPHERS:
            with self.subTest(cipher=cipher):
                whole = self.encrypt(data, cipher, ["gost256", "gost512", "rsa"])
                streamed = self.stream_encrypt(data, cipher, ["gost512", "gost256"], 8)
                self.assertEqual(streamed[:2], b"\x30\x80")  # indefinite lengths
                if cipher == 25:  # whatever the GOST engine's settings say
                    self.assertEqual([content_sboxes(whole), content_sboxes(streamed)], [SBOXES_Z] * 2)
                for message, kinds in (whole, ["gost256", "gost512", "rsa"]), (streamed, ["gost256", "gost512"]):
                    for kind in kinds:
                        self.assertEqual(self.openssl_decrypt(message, kind), data, kind)

    def test_keys_of_gost_r_34_10_2001(self):
        data = os.urandom(300)
        message = self.encrypt(data, 25, ["gost2001"])
        self.assertEqual(self.openssl_decrypt(message, "gost2001"), data)
        self.assertEqual(self.decrypt(self.openssl_encrypt(data, 25, ["gost2001"])), {**self.opened(data), "recipients": 0})

    def test_we_open_long_messages_of_openssl_whole_and_streamed(self):
        data = os.urandom(1 << 20)
        for cipher in CIPHERS:
            for form in (), ("-stream",):  # DER, and BER: indefinite lengths, content in segments
                with self.subTest(cipher=cipher, form=form):
                    message = self.openssl_encrypt(data, cipher, ["gost512", "rsa"], *form)
                    self.assertEqual(message[:2] == b"\x30\x80", bool(form))
                    self.assertEqual(self.decrypt(message), {**self.opened(data), "recipients": 0})
                    self.assertEqual(self.stream_decrypt(message, 300001), self.opened(data))

    def test_long_streams_of_ours_open_here(self):
        # openssl decrypts the ACPKM modes in shorter sections than it encrypts them, so it cannot
        # judge messages of more than 1 KiB in these.
        # GOST 28147-89 it can.
        data = os.urandom(3 << 20)
        for cipher in 25, 36, 45:
            with self.subTest(cipher=cipher):
                message = self.stream_encrypt(data, cipher, ["gost256"], 1 << 20)
                self.assertEqual(self.stream_decrypt(message, 1 << 20), self.opened(data))
                self.assertEqual(self.decrypt(message), {**self.opened(data), "recipients": 0})
                if cipher == 25:
                    self.assertEqual(self.openssl_decrypt(message, "gost256"), data)


    def test_failures_give_no_content_and_end_their_stream(self):
        data = os.urandom(2000)
        for cipher in 36, 46:
            message = bytearray(self.encrypt(data, cipher, ["gost256"]))
            message[-1] ^= 1  # the last byte of the MAC
            with self.subTest(cipher=cipher):
                self.assertEqual(self.decrypt(bytes(message)), {"code": NTE_BAD_DATA, "digest": "", "recipients": 0})
                self.assertEqual(self.stream_decrypt(bytes(message), 1000)["code"], NTE_BAD_DATA)

        good = self.encrypt(data, 45, ["gost512"])
        foreign = openssl("cms", "-encrypt", "-binary", "-kuznyechik-ctr-acpkm", "-outform", "DER",
                          self.stranger.certificate, input=data)
        results = self.profile.run(PIECES + """
            var envelope = create('Zidariz.NVEnvelopedData'), results = {};
            envelope.ContentEncoding = 1;
            results.foreign = codeOf(function () { envelope.Decrypt(input.foreign); });
            results.foreignContent = envelope.Content;
            results.foreignStream = codeOf(function () { envelope.StreamDecrypt(input.foreign); });
            // A cut message fails its last piece, and leaves nothing to the next stream.
            results.cut = codeOf(function () {
              envelope.StreamDecrypt(input.good.substr(0, 1600), false);
              envelope.StreamDecrypt(input.good.substr(1600, 400), true);
            });
            results.next = sha256(envelope.StreamDecrypt(input.good, true));
            // A last piece that ends before the recipients have come, or before the message's type.
            results.short = codeOf(function () { envelope.StreamDecrypt(input.good.substr(0, 200), true); });
            results.tiny = codeOf(function () { envelope.StreamDecrypt(input.good.substr(0, 8), true); });
            // An empty last piece ends a stream that has begun, and does nothing to one that has not.
            results.idle = envelope.StreamDecrypt('', true);
            equal(envelope.StreamDecrypt(input.good, false), '');
            results.ended = sha256(envelope.StreamDecrypt('', true));
            output(results);""", {"foreign": base64.b64encode(foreign).decode(), "good": base64.b64encode(good).decode()})
        digest = hashlib.sha256(data).hexdigest().upper()
        self.assertEqual(results, {"foreign": NO_DECRYPT_CERT, "foreignContent": "", "foreignStream": NO_DECRYPT_CERT,
                                   "cut": 0x80091011, "next": digest, "short": INVALID_STATE, "tiny": INVALID_STATE,
                                   "idle": "", "ended": digest})

    def test_deep_nesting_is_refused_whole_and_streamed(self):
        message = self.openssl_encrypt(b"deep", 25, ["gost256"])
        for slot, deep in der.deeply_nested_envelopes(message, DEEP).items():
            with self.subTest(slot):
                self.assertEqual(self.decrypt(deep), {"code": ASN1_CORRUPT, "digest": "", "recipients": 0})
                self.assertEqual(self.stream_decrypt(deep, 1 << 20), {"code": ASN1_CORRUPT, "digest": ""})

    def bouncy_castle_agreement(self, data, kinds, *options):
        """Bouncy Castle's messages to each of `kinds` by key agreement: {kind: (whole, streamed)}."""
        folder = self.profile.folder / "agreement"
        folder.mkdir()
        (folder / "content").write_bytes(data)
        for kind in kinds:
            (folder / f"{kind}.crt").write_bytes(self.people[kind].der)
        done = subprocess.run(["java", "-XX:TieredStopAtLevel=1", "-cp", JARS,
                               Path(__file__).with_name("BouncyCastleAgreement.java"), folder, *options, *kinds],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        return {kind: ((folder / f"{kind}.whole").read_bytes(), (folder / f"{kind}.streamed").read_bytes())
                for kind in kinds}

    def test_we_open_key_agreement_of_bouncy_castle_whole_and_streamed(self):
        data = os.urandom(1 << 20)  # so that a stream decrypts before its final piece
        messages = self.bouncy_castle_agreement(data, GOST_KINDS)
        for kind, (whole, streamed) in messages.items():
            with self.subTest(kind):
                self.assertEqual(whole[-2:], b"\0\0")  # indefinite lengths from both
                for message in whole, streamed:
                    self.assertEqual(self.decrypt(message), {**self.opened(data), "recipients": 0})
                    self.assertEqual(self.stream_decrypt(message, 100001), self.opened(data))

        # A changed wrapped key, or the key of another recipient, fails the MAC of the wrapping;
        # a key on another curve agrees on nothing.
        serial = {kind: der.parse(self.people[kind].der)[0][1].der for kind in GOST_KINDS}
        message = messages["gost256"][0]
        wrapped = message.index(b"\x30\x28\x04\x20") + 4
        changed = message[:wrapped] + bytes([message[wrapped] ^ 1]) + message[wrapped + 1:]
        self.assertIn(serial["gost256"], message)
        for kind, code in ("gost2001", NTE_BAD_DATA), ("gost512", NTE_BAD_PUBLIC_KEY):
            with self.subTest(changed=kind):
                other = message.replace(serial["gost256"], serial[kind])
                self.assertEqual(self.decrypt(other), {"code": code, "digest": "", "recipients": 0})
        failed = {"code": NTE_BAD_DATA, "digest": ""}
        self.assertEqual(self.decrypt(changed), {**failed, "recipients": 0})
        self.assertEqual(self.stream_decrypt(changed, 100001), failed)
        stranger = message.replace(serial["gost256"], der.parse(self.stranger.der)[0][1].der)
        self.assertEqual(self.decrypt(stranger)["code"], NO_DECRYPT_CERT)

        # A key that fails to decrypt leaves its stream open; the final piece fails and ends it.
        results = self.profile.run(PIECES + """
            var envelope = create('Zidariz.NVEnvelopedData'), results = {};
            results.first = codeOf(function () { envelope.StreamDecrypt(input.changed.substr(0, 1200000), false); });
            results.rest = codeOf(function () { envelope.StreamDecrypt(input.changed.substr(1200000), true); });
            results.next = sha256(envelope.StreamDecrypt(input.good, true));
            output(results);""", {"changed": base64.b64encode(changed).decode(),
                                  "good": base64.b64encode(messages["gost512"][1]).decode()})
        self.assertEqual(results, {"first": NTE_BAD_DATA, "rest": NTE_BAD_DATA,
                                   "next": hashlib.sha256(data).hexdigest().upper()})

    def test_recipients_named_by_subject_key_identifier_whole_and_streamed(self):
        data = os.urandom(3000)
        by_transport = {kind: self.openssl_encrypt(data, cipher, [kind], "-keyid")
                        for kind, cipher in (("rsa", 45), ("gost2001", 25), ("gost256", 46), ("gost512", 25))}
        by_agreement = {kind: message for kind, (message, _) in
                        self.bouncy_castle_agreement(data, ["gost256", "gost512"], "-keyid").items()}
        for how, messages in ("transport", by_transport), ("agreement", by_agreement):
            for kind, message in messages.items():
                with self.subTest(how, kind=kind):
                    self.assertNotIn(der.parse(self.people[kind].der)[0][1].der, message)  # the serial number
                    self.assertEqual(self.decrypt(message), {**self.opened(data), "recipients": 0})
                    self.assertEqual(self.stream_decrypt(message, 1000), self.opened(data))

    def test_streams_open_with_the_users_keys_only(self):
        machine = Authority().issue("Machine", "gost256")
        self.profile.install(machine, machine=True)
        self.people["machine"] = machine
        message = self.openssl_encrypt(b"for the machine", 25, ["machine"])
        self.assertEqual(self.decrypt(message), {**self.opened(b"for the machine"), "recipients": 0})
        self.assertEqual(self.stream_decrypt(message, 1000), {"code": NO_DECRYPT_CERT, "digest": ""})

    def test_the_objects_and_their_arguments(self):
        self.profile.run("""
            var NTE_BAD_DATA = 0x80090005;
            var envelope = create('Zidariz.NVEnvelopedData'), me = myCertificate(input.me);
            fails(E.INVALID_STATE, function () { envelope.Encrypt(); });
            fails(E.INVALID_STATE, function () { envelope.StreamEncrypt('AAAA'); });
            var recipients = envelope.Recipients, again = envelope.Recipients;
            recipients.Add(me);
            equal(again.Count, 1);
            equal(again(1).Thumbprint, input.me);
            fails(E.INVALIDARG, function () { recipients.Item(0); });
            fails(E.INVALIDARG, function () { recipients.Item(2); });
            fails(E.INVALIDARG, function () { recipients.Remove(0); });
            fails(E.INVALIDARG, function () { recipients.Add(create('Zidariz.HashedData')); });

            envelope.Algorithm.Name = 46;
            equal(envelope.Algorithm.Name, 46);
            [[26, 5], [25, 4], [46, 3]].forEach(function (c) {
              var other = create('Zidariz.NVEnvelopedData');
              other.Recipients.Add(me);
              other.Algorithm.Name = c[0];
              other.Algorithm.KeyLength = c[1];
              fails(E.INVALIDARG, function () { other.Encrypt(); }, c);
            });
            fails(E.INVALIDARG, function () { envelope.Encrypt(1); });
            fails(E.INVALIDARG, function () { envelope.Encrypt(2); });
            matches(envelope.Encrypt(-1), /^[A-Za-z0-9+\\/=\\r\\n]+$/);

            // The content: UTF-16 by default, and setting it forgets the recipients.
            envelope.Content = 'abc';
            equal(recipients.Count, 0);
            recipients.Add(me);
            envelope.ContentEncoding = 1;
            fails(E.INVALIDARG, function () { envelope.Content = 'abc'; });
            equal(recipients.Count, 1);
            fails(E.INVALIDARG, function () { envelope.ContentEncoding = 2; });
            envelope.ContentEncoding = 0;
            envelope.Content = 'abc';
            recipients.Add(me);
            var message = envelope.Encrypt(0), reader = create('Zidariz.NVEnvelopedData');
            reader.ContentEncoding = 1;
            reader.Decrypt(message);
            equal(reader.Content, 'YQBiAGMA');
            fails(E.INVALIDARG, function () { reader.Decrypt(''); });

            // A certificate object without a certificate is no recipient.
            recipients.Add(create('CAPICOM.Certificate'));
            fails(E.INVALID_STATE, function () { envelope.Encrypt(); });
            recipients.Remove(2);

            // Pieces of three times five bytes: only the last output ends in '='.
            var outputs = ['AAECAwQ=', 'BQYHCAk=', 'CgsMDQ4='].map(function (piece, index) {
              return envelope.StreamEncrypt(piece, index === 2);
            });
            equal(envelope.ContentEncoding, 1);
            ok(outputs[0].indexOf('=') < 0 && outputs[1].indexOf('=') < 0, outputs.join('|'));
            reader.Decrypt(outputs.join(''));
            equal(reader.Content, 'AAECAwQFBgcICQoLDA0O');
            fails(E.INVALIDARG, function () { envelope.StreamEncrypt('AAE'); });
            fails(E.INVALIDARG, function () { envelope.StreamEncrypt('AAAA', true, 1); });
            envelope.StreamEncrypt('', true);

            // Encrypt between the pieces of a decryption takes nothing from it.
            var long = envelope.Encrypt(), first = long.substr(0, 1000), rest = long.substr(1000);
            equal(reader.StreamDecrypt(first, false), '');
            reader.Recipients.Add(me);
            reader.Encrypt();
            ok(codeOf(function () { reader.StreamDecrypt(rest, true); }) === 0, 'the stream goes on');
            """, {"me": self.people["gost256"].thumbprint})
