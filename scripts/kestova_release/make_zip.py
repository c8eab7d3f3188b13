#!/usr/bin/env python3
"""Writes a zip of a folder that is the same bytes whenever the same files go in.

Usage: python3 -m kestova_release.make_zip OUTPUT ROOT NAME SECONDS

The zip holds ROOT/NAME and everything below it, as NAME/..., in sorted
order of the names, folders as entries of their own. Whatever the files'
times, owners and modes on disk, every entry gets the time SECONDS (seconds
since 1970, the build's time stamp, written as its UTC date and time; zip
times cannot go before 1980, so an earlier time is written as 1980-01-01),
the attributes of a plain file (0644) or folder (0755), and no extra fields.
Files are deflated at level 9. Only regular files (of at most 1 GiB) and
folders are taken: a link or any other kind of file below ROOT/NAME is
refused, and nothing is written. The zip is written beside OUTPUT and renamed onto it when whole.
Exit status 0 on success, 1 on a refusal or failure (said on standard
error), 2 for wrong usage.
"""
import os
import stat
import sys
import time
import zipfile
from pathlib import Path

ZIP_EPOCH = (1980, 1, 1, 0, 0, 0)
FILE_MODE = stat.S_IFREG | 0o644
FOLDER_MODE = stat.S_IFDIR | 0o755
MSDOS_DIRECTORY = 0x10
UNIX = 3
# Far above anything packaged; a larger file would need zip64 extra fields.
LARGEST_FILE = 1 << 30


def entries(root: Path, name: str):
    """(archive name, path or None for a folder) of every entry, sorted; raises on
    anything that is not a regular file or a real folder."""
    found = []
    pending = [Path(name)]
    while pending:
        relative = pending.pop()
        path = root / relative
        status = os.lstat(path)
        mode = status.st_mode
        if stat.S_ISDIR(mode):
            found.append((relative.as_posix() + "/", None))
            pending += [relative / child for child in os.listdir(path)]
        elif stat.S_ISREG(mode) and status.st_size > LARGEST_FILE:
            raise ValueError(f"{path}: {status.st_size} bytes, more than a package file may hold")
        elif stat.S_ISREG(mode):
            found.append((relative.as_posix(), path))
        else:
            raise ValueError(f"{path}: not a regular file or folder; nothing packaged")
    return sorted(found)


def zip_time(seconds: int):
    moment = time.gmtime(seconds)[:6]
    return max(moment, ZIP_EPOCH)


def info(name: str, when, folder: bool) -> zipfile.ZipInfo:
    entry = zipfile.ZipInfo(name, date_time=when)
    entry.create_system = UNIX
    entry.external_attr = (FOLDER_MODE << 16) | MSDOS_DIRECTORY if folder else FILE_MODE << 16
    entry.compress_type = zipfile.ZIP_STORED if folder else zipfile.ZIP_DEFLATED
    return entry


def write(output: Path, root: Path, name: str, seconds: int) -> None:
    when = zip_time(seconds)
    listing = entries(root, name)
    partial = output.with_name(output.name + ".partial")
    partial.unlink(missing_ok=True)
    with zipfile.ZipFile(partial, "x") as archive:
        for archive_name, path in listing:
            if path is None:
                archive.writestr(info(archive_name, when, True), b"")
            else:
                archive.writestr(info(archive_name, when, False), path.read_bytes(), compresslevel=9)
    os.replace(partial, output)


def form_faults(path: Path):
    """What keeps a zip from the fixed form written here: sorted entries, one
    time for all, fixed attributes, no extra fields."""
    with zipfile.ZipFile(path) as archive:
        found = archive.infolist()
    faults = []
    names = [entry.filename for entry in found]
    if names != sorted(names):
        faults.append(f"{path.name}: entries not in sorted order")
    if len({entry.date_time for entry in found}) > 1:
        faults.append(f"{path.name}: entries of different times")
    for entry in found:
        attributes = (FOLDER_MODE << 16 | MSDOS_DIRECTORY) if entry.is_dir() else FILE_MODE << 16
        if entry.extra or entry.external_attr != attributes or entry.create_system != UNIX:
            faults.append(f"{path.name}: {entry.filename} has extra fields or other attributes")
    return faults


def main(argv) -> int:
    if len(argv) != 5 or not argv[4].isdigit():
        print(__doc__, file=sys.stderr)
        return 2
    output, root, name, seconds = Path(argv[1]), Path(argv[2]), argv[3], int(argv[4])
    try:
        write(output, root, name, seconds)
    except (OSError, ValueError) as error:
        print(f"make-zip: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
