#!/usr/bin/python3
"""Makes, from copies of a release's logging module, the files the next
release would carry, for the installer's upgrade check: the build has one
version for the whole project (project() in CMakeLists.txt), so a second
build cannot be asked for a higher one without changing the source.

  next_release_files.py raise-version DLL     the version block's file and
        product version, fixed and as strings, one higher in the last field
        (KestovaLog.dll of the next release, built at its version)
  next_release_files.py relink DLL            the image's link time one day
        later, the version block untouched (a library rebuilt with one of our
        patches changed, or GCC's runtime of a newer package: other bytes,
        the same version of its own, or none); the size stays, so that an
        installer comparing unversioned files by size alone cannot tell
  next_release_files.py version DLL           prints the file version

The file is changed in place and its checksum set again; an Authenticode
signature it carries no longer verifies, which Windows Installer does not
look at. Prints what it changed.
"""
import sys

import pefile

LINK_TIME_STEP = 86400


def load(path):
    image = pefile.PE(path, fast_load=True)
    image.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    return image


def file_version(image):
    if not getattr(image, "VS_FIXEDFILEINFO", None):
        return None
    fixed = image.VS_FIXEDFILEINFO[0]
    return (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
            fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF)


def dotted(numbers):
    return ".".join(map(str, numbers))


def raise_version(path):
    image = load(path)
    old = file_version(image)
    if old is None:
        sys.exit(f"{path}: no version block to raise")
    new = old[:3] + (old[3] + 1,)
    if len(dotted(new)) != len(dotted(old)):
        sys.exit(f"{path}: {dotted(old)} and {dotted(new)} differ in length; the strings would move")
    fixed = image.VS_FIXEDFILEINFO[0]
    fixed.FileVersionLS = fixed.ProductVersionLS = (new[2] << 16) | new[3]
    # The StringFileInfo's FileVersion and ProductVersion say the same in
    # UTF-16; only the version resource's own bytes are rewritten.
    block = image.VS_VERSIONINFO[0]
    start, end = block.get_file_offset(), block.get_file_offset() + block.Length
    data = bytearray(image.write())
    said = dotted(old).encode("utf-16-le")
    strings = data[start:end].count(said)
    data[start:end] = data[start:end].replace(said, dotted(new).encode("utf-16-le"))
    finish(path, data)
    print(f"{path}: version {dotted(old)} -> {dotted(new)} (fixed block and {strings} strings)")


def relink(path):
    image = load(path)
    old = image.FILE_HEADER.TimeDateStamp
    image.FILE_HEADER.TimeDateStamp = (old + LINK_TIME_STEP) & 0xFFFFFFFF
    finish(path, bytearray(image.write()))
    version = file_version(load(path))
    print(f"{path}: link time {old:#010x} -> {image.FILE_HEADER.TimeDateStamp:#010x},"
          f" version {dotted(version) if version else '(no version block)'} kept")


def finish(path, data):
    image = pefile.PE(data=bytes(data), fast_load=True)
    image.OPTIONAL_HEADER.CheckSum = image.generate_checksum()
    with open(path, "wb") as out:
        out.write(image.write())


def main(argv):
    actions = {"raise-version": raise_version, "relink": relink,
               "version": lambda path: print(dotted(file_version(load(path)) or ()))}
    if len(argv) != 3 or argv[1] not in actions:
        print(__doc__, file=sys.stderr)
        return 2
    actions[argv[1]](argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
