"""SHA256SUMS in sha256sum's form, written and read here and nowhere else.

Usage: python3 -m kestova_release.sums FOLDER FILE...
       python3 -m kestova_release.sums FOLDER --manifest BUILD

Writes FOLDER/SHA256SUMS over the named files (relative to FOLDER, forward
slashes), or over the product zip's files that BUILD declares, in that order.
Each line is the lower-case SHA-256, two spaces (text mode) and the name;
lines end in CR LF, which `sha256sum -c` takes and Notepad shows as lines;
ASCII without a byte-order mark, which `sha256sum -c` would not take.
Written beside and renamed onto SHA256SUMS when whole. Exit status 1 when a
file cannot be read.
"""
import hashlib
import os
import re
import sys
from pathlib import Path

NAME = "SHA256SUMS"
# A name without white space or backslashes: sha256sum would escape those.
_LINE = re.compile(r"([0-9a-f]{64})  ([^\s\\]+)")


def digest(data):
    return hashlib.sha256(data).hexdigest()


def text(files):
    """The file's bytes for [(name, content)]."""
    return "".join(f"{digest(data)}  {name}\r\n" for name, data in files).encode("ascii")


def write(folder, names):
    folder = Path(folder)
    data = text([(name, (folder / name).read_bytes()) for name in names])
    partial = folder / (NAME + ".partial")
    partial.write_bytes(data)
    os.replace(partial, folder / NAME)


def read(data, label=NAME):
    """({name: digest}, faults) of a SHA256SUMS: every line must be in the form
    written above (CR LF or LF ends; their form is the Windows text check's)."""
    listed, faults = {}, []
    lines = data.decode("ascii", "replace").replace("\r\n", "\n").split("\n")
    if lines[-1]:
        faults.append(f"{label}: the last line has no line end")
    for number, line in enumerate(lines[:-1] if not lines[-1] else lines, 1):
        match = _LINE.fullmatch(line)
        if not match:
            faults.append(f"{label} line {number}: not in sha256sum's form (a sum, two spaces, a name): {line!r}")
        elif match.group(2) in listed:
            faults.append(f"{label}: {match.group(2)} listed twice")
        else:
            listed[match.group(2)] = match.group(1)
    return listed, faults


def faults(data, files, label=NAME):
    """What is wrong with a SHA256SUMS that must list exactly files ({name: bytes})."""
    listed, found = read(data, label)
    found += [f"{label}: lists {name}, which is not there" for name in sorted(set(listed) - set(files))]
    for name in sorted(files):
        if name not in listed:
            found.append(f"{label}: {name} is not listed")
        elif digest(files[name]) != listed[name]:
            found.append(f"{label}: wrong sum for {name}")
    return found


def main(argv):
    if len(argv) < 3 or (argv[2] == "--manifest" and len(argv) != 4):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        if argv[2] == "--manifest":
            from .manifest import Manifest
            names = [entry.path for entry in Manifest.load(argv[3]).product()]
        else:
            names = argv[2:]
        write(argv[1], names)
    except (OSError, UnicodeEncodeError, ValueError, KeyError) as error:
        print(f"sums: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
