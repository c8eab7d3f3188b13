"""Checks the release package made from a 32-bit Windows build against what
the build declares it holds (BUILD/release-manifest.json).

Usage: python3 -m kestova_release.check_package BUILD [PACKAGE] [--certificate CERT]
       (/usr/bin/python3, which has Debian's python3-pefile; scripts/ on PYTHONPATH)

PACKAGE is the folder the packaging wrote the zips into (BUILD unless given).
The product zip must hold one folder of the package's name with exactly the
declared files and SHA256SUMS, whose lines give every other file's SHA-256 in
sha256sum's form. Every text is Windows text of its form (windows_text); each
licence holds its declared phrases; the guide has the section support staff
read when a start fails; the release notes have a section for the version and
LICENSE.txt the version block's copyright; the component kit agrees with the
launcher (kit_check); the installer fragment installs exactly the declared
files where declared (fragment_check); no DLL lies in bin/ itself, which is
the host's program folder. Every binary is the build's (apart from
its signature), and is held to pe_checks: a 32-bit image with a time stamp, no
symbols left in, ASLR and DEP, no library the loader would look for beside it
that the package does not put there, the project's version where declared,
and, for the signed ones, a signature when the build names a certificate or
CERT is given, which each must then verify against (osslsigncode). The
symbols zip holds the PDB each declared binary names, plainly and in
symbol-store layout, and nothing else. Both zips have make_zip's fixed form,
and SHA256SUMS beside them sums the two.
Prints each fault found; exit status 1 when there is one.
"""
import re
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

from . import make_zip, pe_checks, sums, user_guide, windows_text
from .fragment_check import check_fragment
from .kit_check import check_kit
from .manifest import Manifest


def cache_value(build, name):
    """A variable of the build's CMake cache; None when it is not there."""
    cache = Path(build) / "CMakeCache.txt"
    match = cache.is_file() and re.search(rf"^{name}:[A-Z]+=(.*)$", cache.read_text(), re.M)
    return match.group(1) if match else None


def check_listing(contents, manifest):
    """Exactly the declared files and SHA256SUMS."""
    declared = manifest.names() | {sums.NAME}
    return ([f"{name}: not meant to be in the package" for name in sorted(set(contents) - declared)]
            + [f"{name}: missing" for name in sorted(declared - set(contents))])


def check_program_folder(contents):
    """No DLL lies in bin/ itself, which installs into the host's program
    folder: there the host's own programs would load a library of ours under
    its common name (libstdc++-6.dll...), and our installer would replace the
    host's copy. The libraries ship in a folder of their own below bin/."""
    return [f"{name}: a DLL in the host's program folder (bin/), where the host's programs would load it"
            for name in sorted(contents)
            if name.startswith("bin/") and "/" not in name[4:] and name.lower().endswith(".dll")]


def check_windows_text(contents, manifest):
    """Every text of the package in its Windows form; nothing else but the
    declared binaries and the kit's files of no text form."""
    faults = []
    for name in sorted(contents):
        entry = manifest.entry(name)
        if windows_text.form_of(name) is None and (entry is None or not (entry.is_binary or entry.kind == "kit")):
            faults.append(f"{name}: neither a binary nor a text of a known form")
        faults += windows_text.faults(name, contents[name])
    return faults


def check_licences(contents, manifest):
    """Each licence holds the phrases declared for it, so that no other text stands in its place."""
    faults = []
    for entry in manifest.product():
        text = contents.get(entry.path, b"").decode("utf-8", "replace")
        faults += [f"{entry.path}: lacks {phrase!r}" for phrase in entry.holds
                   if entry.path in contents and phrase not in text]
    return faults


def check_guide(contents):
    """The guide is UTF-8 and has the section for failed starts and its
    result table, read as the guide's own test reads them."""
    if "README.txt" not in contents:
        return []
    try:
        text = contents["README.txt"].decode("utf-8")
    except UnicodeDecodeError:
        return ["README.txt: not UTF-8"]
    return [f"README.txt: {fault}" for fault in user_guide.faults(text)]


def check_release_notes(contents, version):
    """CHANGES.txt has a section for this release."""
    if "CHANGES.txt" not in contents:
        return []
    text = contents["CHANGES.txt"].decode("utf-8-sig", "replace")
    return [] if version in user_guide.sections(text) else [f"CHANGES.txt: no section {version}"]


def check_own_licence(contents, resources):
    """LICENSE.txt carries the copyright of the program's version block."""
    if "LICENSE.txt" not in contents:
        return []
    match = re.search(r'VALUE "LegalCopyright", "([^"]*)"', resources.read_text(encoding="utf-8"))
    if not match:
        return [f"{resources.name}: no LegalCopyright"]
    text = contents["LICENSE.txt"].decode("utf-8-sig", "replace")
    return [] if match.group(1) in text else [f"LICENSE.txt: lacks the version block's {match.group(1)!r}"]


def check_contents(contents, manifest):
    """Everything that can be told from the product zip's files alone ({path: bytes})."""
    listed = {name: data for name, data in contents.items() if name != sums.NAME}
    source = manifest.source_dir
    return (check_listing(contents, manifest)
            + check_program_folder(contents)
            + (sums.faults(contents[sums.NAME], listed) if sums.NAME in contents else [])
            + check_windows_text(contents, manifest)
            + check_licences(contents, manifest)
            + check_guide(contents)
            + check_kit(contents, source / "src" / "launcher" / "AppRun.h")
            + check_fragment(contents, manifest.installed(),
                             {entry.path for entry in manifest.binaries() if entry.versioned})
            + check_release_notes(contents, manifest.version)
            + check_own_licence(contents, source / "res" / "KestovaLink.rc"))


def check_zip_sums(folder, names):
    """FOLDER/SHA256SUMS sums exactly the zips, in sha256sum's form, as Windows text."""
    path = Path(folder) / sums.NAME
    if not path.is_file():
        return [f"{path}: missing"]
    data = path.read_bytes()
    files = {name: (Path(folder) / name).read_bytes() for name in names if (Path(folder) / name).is_file()}
    return windows_text.faults(sums.NAME, data) + sums.faults(data, files, str(path))


def check_binaries(contents, manifest, signing_expected):
    """pe_checks for every declared binary of the package."""
    faults = []
    for entry in manifest.binaries():
        if entry.path not in contents:
            continue
        folder = entry.path.rpartition("/")[0]
        beside = [name.rpartition("/")[2] for name in contents
                  if name.rpartition("/")[0] == folder and name.lower().endswith(".dll")]
        faults += pe_checks.binary_faults(entry, contents[entry.path], entry.built.read_bytes(), manifest.version,
                                          signing_expected, beside)
    return faults


def check_symbols(contents, manifest, path):
    """The symbols zip against each declared PDB's binary: the packaged one, or the build's when it is not shipped."""
    binaries = {}
    for entry in manifest.symbols():
        image = contents.get(entry.binary) if entry.binary else entry.source.read_bytes()
        if image is not None:
            binaries[entry.path] = (entry.binary or entry.source.name, image)
    return pe_checks.check_symbols(path, f"{Path(manifest.symbols_zip).stem}/", binaries)


def verify_signatures(contents, manifest, certificate):
    """Each signed file's Authenticode signature verifies against the certificate."""
    faults = []
    with tempfile.TemporaryDirectory() as scratch:
        for entry in manifest.signed():
            if entry.path not in contents:
                continue
            copy = Path(scratch) / entry.path.rpartition("/")[2]
            copy.write_bytes(contents[entry.path])
            result = subprocess.run(["osslsigncode", "verify", "-CAfile", str(certificate), "-in", str(copy)],
                                    capture_output=True, text=True)
            if result.returncode != 0:
                said = (result.stdout + result.stderr).strip().splitlines()
                faults.append(f"{entry.path}: the signature does not verify against {certificate}: "
                              f"{said[-1] if said else result.returncode}")
    return faults


def read_product(path, stem):
    """({path below the package's folder: bytes}, faults) of the product zip."""
    faults, contents = [], {}
    with zipfile.ZipFile(path) as package:
        for entry in package.infolist():
            if not entry.filename.startswith(stem + "/"):
                faults.append(f"{entry.filename}: outside the folder {stem}/")
            elif not entry.is_dir():
                contents[entry.filename[len(stem) + 1:]] = package.read(entry)
    return contents, faults


def check(build, package=None, certificate=None):
    build = Path(build)
    package = Path(package) if package else build
    manifest = Manifest.load(build)
    product, symbols = package / manifest.product_zip, package / manifest.symbols_zip
    if not product.is_file():
        return [f"{product}: no such package"]
    contents, faults = read_product(product, manifest.stem)
    faults += check_contents(contents, manifest)
    faults += check_zip_sums(package, [manifest.product_zip, manifest.symbols_zip])
    faults += make_zip.form_faults(product)
    faults += make_zip.form_faults(symbols) if symbols.is_file() else [f"{symbols}: no such package"]
    faults += check_binaries(contents, manifest, bool(certificate or cache_value(build, "KESTOVA_SIGN_CERT")))
    faults += check_symbols(contents, manifest, symbols)
    if certificate:
        faults += verify_signatures(contents, manifest, certificate)
    return faults


def main(argv):
    arguments = argv[1:]
    certificate = None
    if "--certificate" in arguments:
        at = arguments.index("--certificate")
        certificate = arguments[at + 1] if at + 1 < len(arguments) else None
        del arguments[at:at + 2]
        if certificate is None:
            arguments = []
    if len(arguments) not in (1, 2):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        faults = check(*arguments, certificate=certificate)
    except (OSError, ValueError, KeyError, zipfile.BadZipFile) as error:
        faults = [f"check_package: {error}"]
    for fault in faults:
        print(fault, file=sys.stderr)
    if not faults:
        signed = f"; the signed files verify against {certificate}" if certificate else ""
        print(f"{arguments[-1]}: package complete, SHA256SUMS correct{signed}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
