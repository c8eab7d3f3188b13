#!/usr/bin/env python3
"""Writes FOLDER/SHA256SUMS over the named files, in sha256sum's format.

Usage: write-sums.py FOLDER FILE...

FILE names are relative to FOLDER, with forward slashes, and are listed in
the order given. Lines end in CR LF, which `sha256sum -c` takes and Notepad
shows as lines; the file is ASCII without a byte-order mark, which
`sha256sum -c` would not take. Written beside and renamed onto
SHA256SUMS when whole. Exit status 1 when a file cannot be read.
"""
import hashlib
import os
import sys
from pathlib import Path


def sums(folder, names):
    lines = []
    for name in names:
        digest = hashlib.sha256((folder / name).read_bytes()).hexdigest()
        lines.append(f"{digest}  {name}\r\n")
    return "".join(lines).encode("ascii")


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    folder = Path(argv[1])
    try:
        data = sums(folder, argv[2:])
        partial = folder / "SHA256SUMS.partial"
        partial.write_bytes(data)
        os.replace(partial, folder / "SHA256SUMS")
    except (OSError, UnicodeEncodeError) as error:
        print(f"write-sums: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
