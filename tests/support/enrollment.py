"""Keys that a page makes in a profile, and the installation of their certificates."""

from pathlib import Path

from .pki import END_ENTITY, Identity

PROVIDER_TYPES = {"gost2001": 75, "gost256": 80, "gost512": 81, "rsa": 24}
ALLOW_UNTRUSTED_ROOT = 4


class Applicant(Identity):
    """An identity whose key never leaves its `container`. Making one leaves a request pending in the
    profile. `key` and `enrollment` are further properties of these two script objects."""

    def __init__(self, profile, subject="Applicant", kind="gost256", pin=None, machine=False, key=None,
                 enrollment=None):
        super().__init__(kind, has_key=False)
        self.profile = profile
        self.context = 2 if machine else 1
        key = {"ProviderType": PROVIDER_TYPES[kind], "KeySpec": 1, "MachineContext": machine,
               **({"Pin": pin} if pin else {}), **(key or {})}
        made = profile.run(str(Path(__file__).with_name("request.js")),
                           {"subject": subject, "context": self.context, "key": key, "enrollment": enrollment})
        self.pem_request = made["pem"].encode()
        self.container = made["container"]

    def apply_to(self, authority, extensions=None, **terms):
        self.certificate.write_bytes(authority.certify(self.pem_request, {**END_ENTITY, **(extensions or {})}, **terms))
        return self

    def install(self, response=None, flags=ALLOW_UNTRUSTED_ROOT, password=""):
        """Installs `response` (DER; by default the certificate) in a new process. Gives the error code, or 0."""
        return self.profile.run("""
            var enrollment = create('X509Enrollment.CX509Enrollment');
            enrollment.Initialize(input.context);
            output(codeOf(function () { enrollment.InstallResponse(input.flags, input.text, 1, input.password); }));""",
                                {"context": self.context, "flags": flags, "text": response or self.der, "password": password})
