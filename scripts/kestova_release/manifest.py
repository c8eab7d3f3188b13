"""What the release package holds, as the build declares it: one kl_ship()
line per file in cmake/KestovaPackaging.cmake, written by
cmake/KestovaShipping.cmake into BUILD/release-manifest.json. Every packaging
step and every release check reads that file through this one reader.

Usage: python3 -m kestova_release.manifest BUILD QUESTION
  stem       the package's folder and zip name, KestovaLink-<version>-win32
  version    the project's version
  zips       the product zip's and the symbols zip's names, one a line
  signed     the product zip's signed files, one a line
  installed  each file the installer fragment installs: its path in the
             package, a tab, its path under the host's INSTALLFOLDER
"""
import json
import sys
from dataclasses import dataclass, replace
from pathlib import Path

NAME = "release-manifest.json"
BINARY_KINDS = ("signed", "binary")
INSTALLED_KINDS = BINARY_KINDS + ("text", "licence")


@dataclass(frozen=True)
class Entry:
    path: str          # in its zip, below the package's folder
    kind: str          # signed, binary, text, licence, kit, pdb
    zip: str           # product or symbols
    source: Path       # what the declaration names (for a pdb: its binary)
    built: Path        # the file the build installs (texts in their Windows form)
    installed: str     # under the host's INSTALLFOLDER; "" when not installed
    pdb: str           # binaries: the PDB the symbols zip holds for it; ""
    versioned: bool    # binaries: the version block carries the project's version
    holds: tuple       # licences: phrases the text must hold
    binary: str        # pdb entries: the product path of the binary, "" when it is not shipped

    @property
    def is_binary(self):
        return self.kind in BINARY_KINDS


def _entries(item):
    """The file a declaration names; for a folder's (FOLDER), each file the build has put below it."""
    entry = Entry(path=item["path"], kind=item["kind"], zip=item["zip"], source=Path(item["from"]),
                  built=Path(item["built"]), installed=item.get("installed", ""), pdb=item.get("pdb", ""),
                  versioned=bool(item.get("versioned")), holds=tuple(item.get("holds", ())),
                  binary=item.get("binary", ""))
    if not item.get("folder"):
        return [entry]
    files = sorted(path.relative_to(entry.built) for path in entry.built.rglob("*") if path.is_file())
    return [replace(entry, path=f"{entry.path}/{relative.as_posix()}", source=entry.source / relative,
                    built=entry.built / relative) for relative in files]


class Manifest:
    def __init__(self, data, where):
        self.where = where
        self.version = data["version"]
        self.stem = data["stem"]
        self.epoch = int(data["epoch"])
        self.source_dir = Path(data["source"])
        self.build_dir = Path(data["build"])
        self.product_zip = data["zips"]["product"]
        self.symbols_zip = data["zips"]["symbols"]
        self.entries = [entry for item in data["files"] for entry in _entries(item)]

    @classmethod
    def load(cls, build):
        path = Path(build) / NAME
        if not path.is_file():
            raise FileNotFoundError(f"{path}: missing (configure a 32-bit Windows build: it declares the package)")
        return cls(json.loads(path.read_text(encoding="utf-8")), path)

    def product(self):
        """The product zip's files, in the order declared (SHA256SUMS lists them so)."""
        return [entry for entry in self.entries if entry.zip == "product"]

    def symbols(self):
        return [entry for entry in self.entries if entry.zip == "symbols"]

    def entry(self, path):
        return next((entry for entry in self.product() if entry.path == path), None)

    def names(self):
        return {entry.path for entry in self.product()}

    def signed(self):
        return [entry for entry in self.product() if entry.kind == "signed"]

    def binaries(self):
        return [entry for entry in self.product() if entry.is_binary]

    def installed(self):
        """{path in the package: path under INSTALLFOLDER} of what the installer fragment installs."""
        return {entry.path: entry.installed for entry in self.product() if entry.installed}


def main(argv):
    questions = {
        "stem": lambda manifest: [manifest.stem],
        "version": lambda manifest: [manifest.version],
        "zips": lambda manifest: [manifest.product_zip, manifest.symbols_zip],
        "signed": lambda manifest: [entry.path for entry in manifest.signed()],
        "installed": lambda manifest: [f"{path}\t{installed}" for path, installed in manifest.installed().items()],
    }
    if len(argv) != 3 or argv[2] not in questions:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        manifest = Manifest.load(argv[1])
    except (OSError, ValueError, KeyError) as error:
        print(f"manifest: {error}", file=sys.stderr)
        return 1
    for line in questions[argv[2]](manifest):
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
