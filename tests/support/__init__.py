"""What the scenarios share: throwaway profiles, pages run in them, and certificates made on the spot."""

from . import wine
from .enrollment import Applicant
from .pki import Authority, Identity, openssl
from .profile import BUILD, HKCU, HKLM, Profile, Scenario, built_version
