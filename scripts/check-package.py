#!/usr/bin/env python3
"""Checks the release package that `cmake --build BUILD --target package`
made in a 32-bit Windows build folder.

Usage: check-package.py BUILD

The package must be BUILD/KestovaLink-<version>-win32.zip with one folder of
the same name holding exactly the executable (the very bytes of the build's
bin/KestovaLink.exe), the README, the three licence texts and SHA256SUMS,
whose lines give every other file's correct SHA-256 in sha256sum's format.
The README must hold what support staff need when a start fails: the section
"When something goes wrong" with its table of creation results.
Prints each fault found; exit status 1 when there is one.
"""
import hashlib
import re
import struct
import sys
import zipfile
from pathlib import Path

import user_guide

FILES = {
    "bin/KestovaLink.exe",
    "README.txt",
    "licenses/mingw-w64-runtime.txt",
    "licenses/gcc-runtime.txt",
    "licenses/GPL-3.txt",
}
# A phrase each licence text must hold, so that no other file stands in its place.
LICENSE_PHRASES = {
    "licenses/mingw-w64-runtime.txt": ["mingw-w64-libraries/winpthreads", "ZPL-2.1"],
    "licenses/gcc-runtime.txt": ["GCC RUNTIME LIBRARY EXCEPTION", "libstdc++"],
    "licenses/GPL-3.txt": ["GNU GENERAL PUBLIC LICENSE", "Version 3, 29 June 2007"],
}
IMAGE_FILE_MACHINE_I386 = 0x14C
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2


def package_version(build):
    """The version CPack names the package with; None outside a build that packages."""
    config = build / "CPackConfig.cmake"
    match = config.is_file() and re.search(r'set\(CPACK_PACKAGE_VERSION "([^"]+)"\)', config.read_text())
    return match.group(1) if match else None


def pe_header(data):
    """(machine, time stamp, subsystem) of a PE image."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0":
        return None
    machine, _, stamp = struct.unpack_from("<HHI", data, pe + 4)
    subsystem = struct.unpack_from("<H", data, pe + 24 + 68)[0]
    return machine, stamp, subsystem


def check(build):
    faults = []
    version = package_version(build)
    if version is None:
        return [f"{build}: not a build folder with a package target (no CPackConfig.cmake)"]
    stem = f"KestovaLink-{version}-win32"
    path = build / f"{stem}.zip"
    if not path.is_file():
        return [f"{path}: no such package"]
    with zipfile.ZipFile(path) as package:
        contents = {}
        for entry in package.infolist():
            if not entry.filename.startswith(stem + "/"):
                faults.append(f"{entry.filename}: outside the folder {stem}/")
            elif not entry.is_dir():
                contents[entry.filename[len(stem) + 1:]] = package.read(entry)

    listed = set(contents) - {"SHA256SUMS"}
    for name in sorted(listed - FILES):
        faults.append(f"{name}: not meant to be in the package")
    for name in sorted((FILES | {"SHA256SUMS"}) - set(contents)):
        faults.append(f"{name}: missing")

    summed = {}
    for number, line in enumerate(contents.get("SHA256SUMS", b"").decode("ascii", "replace").split("\n"), 1):
        if not line:
            continue
        match = re.fullmatch(r"([0-9a-f]{64})  (\S+)", line)
        if not match:
            faults.append(f"SHA256SUMS line {number}: not a sum and a name: {line!r}")
        elif match.group(2) in summed:
            faults.append(f"SHA256SUMS: {match.group(2)} listed twice")
        else:
            summed[match.group(2)] = match.group(1)
    if contents.get("SHA256SUMS", b"\n")[-1:] != b"\n":
        faults.append("SHA256SUMS: the last line has no line end")
    for name in sorted(set(summed) - listed):
        faults.append(f"SHA256SUMS: {name} is not in the package")
    for name in sorted(listed):
        if name not in summed:
            faults.append(f"SHA256SUMS: {name} is not listed")
        elif hashlib.sha256(contents[name]).hexdigest() != summed[name]:
            faults.append(f"SHA256SUMS: wrong sum for {name}")

    exe = contents.get("bin/KestovaLink.exe")
    if exe is not None:
        if exe != (build / "bin" / "KestovaLink.exe").read_bytes():
            faults.append("bin/KestovaLink.exe: not the build's executable")
        header = pe_header(exe)
        if header != (IMAGE_FILE_MACHINE_I386, 0, IMAGE_SUBSYSTEM_WINDOWS_GUI):
            faults.append(f"bin/KestovaLink.exe: not a 32-bit GUI program without link time: {header}")
    for name, phrases in LICENSE_PHRASES.items():
        text = contents.get(name, b"").decode("utf-8", "replace")
        faults += [f"{name}: lacks {phrase!r}" for phrase in phrases if name in contents and phrase not in text]
    if "README.txt" in contents:
        try:
            contents["README.txt"].decode("utf-8")
        except UnicodeDecodeError:
            faults.append("README.txt: not UTF-8")
    faults += check_guide(contents)
    return faults


def check_guide(contents):
    """The guide's section for failed starts and its result table, read as
    the guide's own test reads them."""
    if "README.txt" not in contents:
        return []
    text = contents["README.txt"].decode("utf-8", "replace")
    return [f"README.txt: {fault}" for fault in user_guide.faults(text)]


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    faults = check(Path(argv[1]))
    for fault in faults:
        print(fault, file=sys.stderr)
    if not faults:
        print(f"{argv[1]}: package complete, SHA256SUMS correct")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
