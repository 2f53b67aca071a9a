"""The cloud objects, against a library that records its calls."""

from support.pki import Authority
from support.profile import BUILD, HKLM
from support.recorder import Recorded

COMPONENT = HKLM + r"\SOFTWARE\Dedidav\Installer\Components\{DC0888B0-AAFD-4FAB-8F30-828E68680D7D}"
COMPLETE = BUILD / "tests/cloud/libcloud_client.so"
INCOMPLETE = BUILD / "tests/cloud/libincomplete_cloud_client.so"


class Cloud(Recorded):
    def install(self, *paths):
        """Each path is the copy of another product."""
        self.profile.set_registry(COMPONENT, {
            f"{{00000000-0000-0000-0000-{number:012}}}": path for number, path in enumerate(paths)})

    def test_binding(self):
        self.install(self.profile.folder / "absent.so", self.profile.folder / "first.so",
                     self.profile.folder / "second.so")
        self.assertEqual(self.calls_of("""
            var DLL_FAIL = 0x8009001D, cloud = create('zidariz.nvcloud');
            function config() { create('zidariz.cloudcspconfig'); }
            function importKey() { cloud.ImportEncryptedKey('a', '', 'c', 'AQ==', 0, 'f'); }
            function put(name, bytes) { host.writeFile(input.folder + '/' + name, bytes); }

            fails(DLL_FAIL, config, 'nothing is installed');
            fails(DLL_FAIL, importKey);
            put('second.so', host.readFile(input.complete));
            put('first.so', 'AAAA');
            fails(DLL_FAIL, config, 'only the first copy counts');
            put('first.so', host.readFile(input.incomplete));
            fails(DLL_FAIL, config, 'it lacks an entry point that is never called');
            put('absent.so', host.readFile(input.complete));
            config();
            importKey();
            host.writeFile(input.registry, '');
            config();
            """, folder=self.profile.folder, complete=COMPLETE, incomplete=INCOMPLETE,
            registry=self.profile.machine_home / "machine.reg"), ["Import|a||c|1|0|f"])

    def test_configuration(self):
        self.install(COMPLETE)
        certificate = Authority().der
        rest = "https://user@keys-1.example.org:8443/путь?x"
        calls = self.calls_of("""
            var config = create('zidariz.cloudcspconfig'), certificate = certificateOf(input.certificate);
            function save() { config.SaveCloudServerSettings(); }
            config.Rest = input.rest;
            fails(E.INVALID_STATE, save, 'no Auth');
            config.Auth = 'auth';
            save();
            config.DocStore = 'documents';
            config.LocalMachine = true;
            fails(E.INVALIDARG, function () { config.LocalMachine = 0; });
            ok(codeOf(function () { config.Rest = 'no address'; }));
            config.SetCloudCertificateToStore(certificate);
            fails(E.INVALID_STATE, function () { config.SetCloudCertificateToStore(create('capicom.certificate')); });
            config.Rest = 'http://' + new Array(40).join('a') + '.bcd/';
            save();
            config.Rest = 'http://nameless/';
            config.SetCloudCertificateToStore(certificate);
            config.Rest = 'file:///rest';
            fails(E.INVALID_STATE, save, 'no host');
            """, certificate=certificate, rest=rest)
        info = f"{','.join(map(str, certificate))}|-1,1|0,0,0,0,0"
        self.assertEqual(calls, [
            f"Save|keys_1_example_org auth {rest} 0,0,0,0 <>|2|0",
            "Name|keys_1_example_org|-1|0|0",
            "Name|keys_1_example_org|-1|1|10",
            f"Store|keys_1_example_org auth {rest} 0,0,0,0 <documents>|{info}|container|1|0|0",
            f"Save|{'a' * 39}_ auth http://{'a' * 39}.bcd/ 0,0,0,0 <documents>|2|1",
            "Name|nameless|-1|0|0",
            "Name|nameless|-1|0|0",
            f"Store|nameless auth http://nameless/ 0,0,0,0 <documents>|{info}|null|1|0|0",
        ])

    def test_requests(self):
        self.install(COMPLETE)
        calls = self.calls_of("""
            var cloud = create('zidariz.nvcloud');
            equal(cloud.ShowDocGetConfirm('один', 'two', '3', 'Яz', 'Cv8A'), '0a ff 00');
            equal(cloud.ImportEncryptedKey('один', 'Яz', 'three', 'AQID', -2.5, 'шесть'), undefined);
            equal(cloud.ShowDocGetConfirm('', '', '2', '', 'Cv8A'), '0a ff');
            equal(cloud.ShowDocGetConfirm('', '', '99', '', 'Cv8A'), '0a ff 00');
            fails(0x8007000D, function () { cloud.ImportEncryptedKey('', '', '', '***', 'no number', ''); });
            fails(E.INVALIDARG, function () { cloud.ImportEncryptedKey('', '', '', 'AQID', 'no number', ''); });
            fails(E.INVALIDARG, function () { cloud.ShowDocGetConfirm(1, '', '', '', '***'); });
            """)
        self.assertEqual(calls[:3], ["Confirm|один|two|1071,122|0|0", "Confirm|один|two|1071,122|1|0",
                                     "Import|один|1071,122|three|1,2,3|-3|шесть"])
        self.assertEqual(len(calls), 7)

    def test_codes(self):
        self.install(COMPLETE)
        self.calls_of("""
            var config = create('zidariz.cloudcspconfig'), cloud = create('zidariz.nvcloud');
            config.Auth = config.Rest = 'http://server/';
            function store() { config.SetCloudCertificateToStore(certificateOf(input.certificate)); }
            // An entry point, a call that reaches it, and what becomes of a positive answer.
            [
              ['Save', function () { config.SaveCloudServerSettings(); }, E.ACCESSDENIED],
              ['Name', store, E.ACCESSDENIED],
              ['Store', store, E.ACCESSDENIED],
              ['Confirm', function () { cloud.ShowDocGetConfirm('', '', '', '', 'AQ=='); }, 0],
              ['Import', function () { cloud.ImportEncryptedKey('', '', '', 'AQ==', 0, ''); }, 0]
            ].forEach(function (row) {
              answer(row[0], 0x80090016);
              fails(0x80090016, row[1], row[0]);
              answer(row[0], 0x30005);
              fails(row[2], row[1], row[0]);
              answer(row[0], 0);
            });
            """, certificate=Authority().der)
