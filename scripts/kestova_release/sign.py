"""Signs every file the build declares signed (kl_ship KIND signed) as it is
installed: Authenticode, SHA-256, with osslsigncode, from the build's file
into ROOT/PATH. The signing time written is the build's time stamp, so the
same key gives the same bytes at every packaging; no RFC 3161 timestamp is
asked for, which would differ at every signing (the timestamp step adds one).

Usage: python3 -m kestova_release.sign ROOT BUILD [CERT KEY [PASSWORD_FILE]]

The certificate (PEM, the issuing chain may follow it) and its key are the
environment's KESTOVA_SIGN_CERT and KESTOVA_SIGN_KEY (and
KESTOVA_SIGN_PASSWORD_FILE) when KESTOVA_SIGN_CERT is set, else the arguments
(the build's cache). With neither, nothing is signed. Exit status 1 when a
file named is missing or a signing fails.
"""
import os
import subprocess
import sys
from pathlib import Path

from .manifest import Manifest

VARIABLES = ("KESTOVA_SIGN_CERT", "KESTOVA_SIGN_KEY", "KESTOVA_SIGN_PASSWORD_FILE")


def signing_files(arguments, environment=os.environ):
    """(certificate, key, password file) to sign with; certificate and key "" when unsigned."""
    if environment.get(VARIABLES[0]):
        chosen, origin = [environment.get(name, "") for name in VARIABLES], "the environment"
    else:
        chosen, origin = (list(arguments) + ["", "", ""])[:3], "the build's cache"
    if any(chosen[:2]) or chosen[2]:
        for name, value in zip(VARIABLES, chosen):
            if (value or name != VARIABLES[2]) and not Path(value).is_file():
                raise ValueError(f"{name} from {origin} must name a PEM file (the certificate and its key "
                                 f"go together): {value!r}")
    return tuple(chosen)


def sign(root, manifest, certificate, key, password_file=""):
    for entry in manifest.signed():
        target = Path(root) / entry.path
        target.unlink(missing_ok=True)
        command = ["osslsigncode", "sign", "-certs", certificate, "-key", key, "-h", "sha256", "-n", "KestovaLink",
                   "-time", str(manifest.epoch), "-in", str(entry.built), "-out", str(target)]
        if password_file:
            command[6:6] = ["-readpass", password_file]
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError(f"signing {entry.path} failed: {result.stdout}{result.stderr}")
        print(f"-- Signed: {target}")


def main(argv):
    if not 3 <= len(argv) <= 6:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        certificate, key, password_file = signing_files(argv[3:])
        if certificate:
            sign(argv[1], Manifest.load(argv[2]), certificate, key, password_file)
    except (OSError, ValueError, RuntimeError, KeyError) as error:
        print(f"sign: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
