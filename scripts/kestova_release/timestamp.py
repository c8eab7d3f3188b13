"""Adds an RFC 3161 timestamp to every signed file of a packaged build, then
makes the product zip and both SHA256SUMS again.

Usage: python3 -m kestova_release.timestamp BUILD URL [--package DIR] [-- OSSLSIGNCODE_OPTION...]

BUILD is the 32-bit Windows build folder whose packaging signed the package;
DIR the folder the packaging wrote into (BUILD unless given); URL the
timestamping authority's (an http or https address that answers RFC 3161
requests). Options after `--` go to `osslsigncode add` as they stand
(-p PROXY, -HTTPS-CAfile FILE, ...).

What it does, in this order, each step only when the one before succeeded:
1. osslsigncode add -ts URL -h sha256 on each file the build declares signed,
   in DIR/package-stage/product/<package>/, written beside it and renamed onto
   it when whole;
2. SHA256SUMS in that folder again, over the declared files;
3. the product zip again, in make_zip's fixed form, dated with the build's time;
4. DIR/SHA256SUMS of the two zips again.
The symbols zip is not touched: the timestamp changes nothing its PDBs describe.

The timestamp is the authority's signature over the moment it signed, so a
timestamped package differs from the build's and from every other
timestamping of it. The zip is rewritten in place: copy the untimestamped one
first if byte-identical rebuilds are to be compared with it. Exit status 0 on
success, 1 on a failure (said on standard error), 2 for wrong usage.
"""
import os
import subprocess
import sys
from pathlib import Path

from . import make_zip, sums
from .manifest import Manifest


def add_timestamp(manifest, package, url, options=()):
    """Timestamps the signed files staged in package/package-stage/product and writes the package again."""
    folder = Path(package) / "package-stage" / "product" / manifest.stem
    for entry in manifest.signed():
        signed = folder / entry.path
        if not signed.is_file():
            raise RuntimeError(f"{signed}: missing (package the build first)")
        stamped = signed.with_name(signed.name + ".timestamped")
        stamped.unlink(missing_ok=True)
        result = subprocess.run(["osslsigncode", "add", "-ts", url, "-h", "sha256", *options,
                                 "-in", str(signed), "-out", str(stamped)], capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError(f"osslsigncode add on {signed} failed:\n{result.stdout}{result.stderr}")
        os.replace(stamped, signed)
        print(f"Timestamped: {signed}")
    sums.write(folder, [entry.path for entry in manifest.product()])
    make_zip.write(Path(package) / manifest.product_zip, folder.parent, manifest.stem, manifest.epoch)
    sums.write(package, [manifest.product_zip, manifest.symbols_zip])
    print(f"Written again: {folder / sums.NAME}, {Path(package) / manifest.product_zip} and "
          f"{Path(package) / sums.NAME}")


def main(argv):
    arguments, options = argv[1:], []
    if "--" in arguments:
        at = arguments.index("--")
        arguments, options = arguments[:at], arguments[at + 1:]
    package = None
    if arguments[2:3] == ["--package"] and len(arguments) == 4:
        package = arguments.pop()
        arguments.pop()
    if len(arguments) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    build, url = arguments
    try:
        add_timestamp(Manifest.load(build), package or build, url, options)
    except (OSError, RuntimeError, ValueError, KeyError) as error:
        print(f"timestamp: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
