#!/usr/bin/env python3
"""Writes the table of the classes the launcher manifest declares and the
library file each is declared in, as a C++ source for the platform layer.

The manifest is read as Windows reads it: by namespace, not by prefix. Only
a comClass element of urn:schemas-microsoft-com:asm.v1 that is a child of
such a file element, itself a child of the root assembly element, declares
a class; an element of any other namespace declares nothing. A manifest
Windows would refuse (not XML, a root that is not that assembly element, a
class in a file element without a name, an identifier that is not a braced
GUID, one class declared twice) is refused here, and nothing is written.

Usage: make_class_files.py MANIFEST OUTPUT
"""
import re
import sys
import xml.etree.ElementTree as ET

ASM = "{urn:schemas-microsoft-com:asm.v1}"
GUID = re.compile(r"\{([0-9A-Fa-f]{8})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{12})\}")


class ManifestError(Exception):
    pass


def guid_fields(text):
    """(Data1, Data2, Data3, eight bytes) of a braced identifier."""
    match = GUID.fullmatch(text)
    if not match:
        raise ManifestError(f"clsid {text!r} is not a braced GUID")
    data1, data2, data3, high, low = match.groups()
    tail = bytes.fromhex(high + low)
    return int(data1, 16), int(data2, 16), int(data3, 16), tail


def class_files(data):
    """[(clsid fields, file name)] in document order, from the manifest's bytes."""
    try:
        root = ET.fromstring(data)
    except ET.ParseError as error:
        raise ManifestError(f"not well-formed XML: {error}") from None
    if root.tag != ASM + "assembly":
        raise ManifestError(f"the root element is {root.tag}, not assembly of {ASM[1:-1]}")
    table, seen = [], set()
    for file in root.findall(ASM + "file"):
        classes = file.findall(ASM + "comClass")
        name = file.get("name")
        if classes and not name:
            raise ManifestError("a file element that declares classes has no name")
        for element in classes:
            fields = guid_fields(element.get("clsid", ""))
            if fields in seen:
                raise ManifestError(f"clsid {element.get('clsid')} is declared twice")
            seen.add(fields)
            table.append((fields, name))
    return table


def literal(text):
    """A C++ narrow string literal of the UTF-8 bytes: printable ASCII as it
    stands, everything else as three-digit octal escapes, which cannot run
    into the characters after them."""
    out = []
    for byte in text.encode("utf-8"):
        if byte in b'"\\?' or not 0x20 <= byte < 0x7F:
            out.append("\\%03o" % byte)
        else:
            out.append(chr(byte))
    return '"' + "".join(out) + '"'


def source(table):
    rows = []
    for (data1, data2, data3, tail), name in table:
        rest = ", ".join("0x%02X" % b for b in tail)
        rows.append(f"        ClassFile{{{{0x{data1:08X}, 0x{data2:04X}, 0x{data3:04X}, {{{rest}}}}}, {literal(name)}}},\n")
    return ("// Written by scripts/make_class_files.py from the launcher manifest at\n"
            "// every build; edit the manifest, not this file.\n"
            "#include <array>\n\n"
            '#include "platform/ClassFiles.h"\n\n'
            "namespace platform {\n\n"
            "std::span<const ClassFile> DeclaredClassFiles()\n"
            "{\n"
            f"    static constexpr std::array<ClassFile, {len(table)}> kTable = {{\n"
            + "".join(rows) +
            "    };\n"
            "    return kTable;\n"
            "}\n\n"
            "} // namespace platform\n")


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        data = f.read()
    try:
        text = source(class_files(data))
    except ManifestError as error:
        print(f"{argv[1]}: {error}", file=sys.stderr)
        return 1
    with open(argv[2], "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
