#!/usr/bin/python3
"""Fills the File table's Version and Language of an MSI made by wixl, which
leaves them empty, from the version blocks of the files it installs: what
WiX 3's light does when it binds. Without a version Windows Installer
compares an installed file with the package's by date, so an upgrade could
keep an older KestovaLink.exe.

Usage: set_file_versions.py MSI FILE...
Each FILE is a PE file the MSI installs under its own name. Prints each
row's Version before and after; exit status 1 when a FILE with a version
block has no row, or a row does not read back as set.
"""
import subprocess
import sys
from pathlib import Path

import pefile


def file_rows(msi):
    """{file name: (row key, version, language)} of the File table."""
    table = subprocess.run(["msiinfo", "export", str(msi), "File"], check=True, capture_output=True,
                           text=True).stdout.splitlines()
    rows = {}
    for line in table[3:]:
        key, _, name, _, version, language = line.rstrip("\r").split("\t")[:6]
        rows[name.split("|")[-1]] = (key, version, language)
    return rows


def version_and_language(path):
    """("a.b.c.d", "LCID") of a PE file's fixed version block; None without one."""
    image = pefile.PE(str(path), fast_load=True)
    image.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    if not getattr(image, "VS_FIXEDFILEINFO", None):
        return None
    fixed = image.VS_FIXEDFILEINFO[0]
    numbers = [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
               fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF]
    language = 0
    for info in getattr(image, "FileInfo", [[]])[0]:
        for var in getattr(info, "Var", []):
            translation = var.entry.get(b"Translation")
            if translation:
                language = int(translation.split()[0], 16)
    return ".".join(map(str, numbers)), str(language)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    msi = Path(argv[1])
    rows = file_rows(msi)
    wanted = {}
    for path in map(Path, argv[2:]):
        found = version_and_language(path)
        if found is None:
            continue
        if path.name not in rows:
            print(f"{msi.name}: no File row installs {path.name}", file=sys.stderr)
            return 1
        key, version, _ = rows[path.name]
        print(f"File table, {path.name}: Version {version or '(empty)'} as built, {found[0]} from its version block")
        wanted[path.name] = found
        subprocess.run(["msibuild", str(msi), "-q",
                        f"UPDATE `File` SET `Version` = '{found[0]}', `Language` = '{found[1]}' "
                        f"WHERE `File` = '{key}'"], check=True)
    rows = file_rows(msi)
    wrong = [name for name, (version, language) in wanted.items() if rows[name][1:] != (version, language)]
    for name in wrong:
        print(f"{msi.name}: {name} reads back as {rows[name][1:]}, not {wanted[name]}", file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
