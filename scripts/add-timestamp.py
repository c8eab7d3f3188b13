#!/usr/bin/env python3
"""Adds an RFC 3161 timestamp to the signed executable of a packaged build,
then makes the package zip and both SHA256SUMS again.

Usage: add-timestamp.py BUILD URL [-- OSSLSIGNCODE_OPTION...]

BUILD is a 32-bit Windows build folder whose `package` target has run with a
signing certificate; URL is the timestamping authority's (an http or https
address that answers RFC 3161 requests). Options after `--` go to
`osslsigncode add` as they stand (-p PROXY, -HTTPS-CAfile FILE, ...).

What it does, in this order, each step only when the one before succeeded:
1. osslsigncode add -ts URL -h sha256 on
   BUILD/package-stage/product/KestovaLink-<version>-win32/bin/KestovaLink.exe,
   written beside it and renamed onto it when whole;
2. SHA256SUMS in that folder again, over the same files;
3. KestovaLink-<version>-win32.zip again, with make-zip.py, in the same fixed
   form and with the same entry time as before;
4. BUILD/SHA256SUMS of the two zips again.
The symbols zip is not touched: the timestamp changes nothing its debug file
describes.

The timestamp is the authority's signature over the moment it signed, so a
timestamped package differs from the build's and from every other
timestamping of it. The zip is rewritten in place: copy the untimestamped
one first if byte-identical rebuilds are to be compared with it. Exit status 0 on success, 1 on a failure (said on
standard error), 2 for wrong usage.
"""
import calendar
import os
import subprocess
import sys
import zipfile
from pathlib import Path

SCRIPTS = Path(__file__).resolve().parent


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, command))} failed:\n{result.stdout}{result.stderr}")
    return result.stdout


def package_stem(build):
    zips = [path for path in build.glob("KestovaLink-*-win32.zip")]
    if len(zips) != 1:
        raise RuntimeError(f"{build}: not one package zip but {[path.name for path in zips]}")
    return zips[0].name[:-len(".zip")]


def entry_time(path):
    """The seconds since 1970 that make-zip.py wrote as every entry's time (UTC)."""
    with zipfile.ZipFile(path) as package:
        times = {entry.date_time for entry in package.infolist()}
    if len(times) != 1:
        raise RuntimeError(f"{path}: entries of {len(times)} different times, not a package of the build")
    return calendar.timegm(times.pop() + (0, 0, 0))


def summed_names(sums):
    return [line.split("  ", 1)[1] for line in sums.read_text(encoding="ascii").splitlines() if line]


def add_timestamp(build, url, options):
    stem = package_stem(build)
    folder = build / "package-stage" / "product" / stem
    exe = folder / "bin" / "KestovaLink.exe"
    if not exe.is_file():
        raise RuntimeError(f"{exe}: missing (build the package target first)")
    seconds = entry_time(build / f"{stem}.zip")
    stamped = exe.with_name(exe.name + ".timestamped")
    stamped.unlink(missing_ok=True)
    run(["osslsigncode", "add", "-ts", url, "-h", "sha256", *options, "-in", exe, "-out", stamped])
    os.replace(stamped, exe)
    print(f"Timestamped: {exe}")
    python = sys.executable
    run([python, SCRIPTS / "write-sums.py", folder, *summed_names(folder / "SHA256SUMS")])
    run([python, SCRIPTS / "make-zip.py", build / f"{stem}.zip", folder.parent, stem, str(seconds)])
    run([python, SCRIPTS / "write-sums.py", build, *summed_names(build / "SHA256SUMS")])
    print(f"Written again: {folder / 'SHA256SUMS'}, {build / (stem + '.zip')} and {build / 'SHA256SUMS'}")


def main(argv):
    if len(argv) < 3 or (len(argv) > 3 and argv[3] != "--"):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        add_timestamp(Path(argv[1]), argv[2], argv[4:])
    except (OSError, RuntimeError, zipfile.BadZipFile) as error:
        print(f"add-timestamp: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
