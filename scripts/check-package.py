#!/usr/bin/env python3
"""Checks the release package that `cmake --build BUILD --target package`
made in a 32-bit Windows build folder.

Usage: check-package.py BUILD

The package must be BUILD/KestovaLink-<version>-win32.zip with one folder of
the same name holding exactly the executable (the very bytes of the build's
bin/KestovaLink.exe, apart from its signature), the README, the three licence
texts and SHA256SUMS, whose lines give every other file's correct SHA-256 in
sha256sum's format. The executable carries no symbols or debug sections,
names its debug file, whose CRC-32 must match the one in
KestovaLink-<version>-win32-symbols.zip, has the project's version in its
version block, keeps the hardening flags and the project's stack
protector runtime, and is signed when the build names
a signing certificate. Both zips have the fixed form that makes them
byte-identical between packagings.
The README must hold what support staff need when a start fails: the section
"When something goes wrong" with its table of creation results.
Every text is Windows text of its form (scripts/windows_text.py). The
component kit's IDL, header and identifier definitions agree with each other
and with the launcher's own identifiers; the installer fragment installs
exactly the program, its guide, notes and licences, with fixed component
GUIDs and sources under its one variable; the release notes name the
version; the licence carries the version block's copyright; SHA256SUMS
beside the zips sums the two.
Prints each fault found; exit status 1 when there is one.
"""
import hashlib
import re
import struct
import sys
import zipfile
import zlib
from pathlib import Path
from xml.etree import ElementTree

import user_guide
import windows_text

SOURCE = Path(__file__).resolve().parent.parent
# What the host's installer installs (install/KestovaLink.wxs), and what it does not.
INSTALLED = {
    "bin/KestovaLink.exe",
    "README.txt",
    "CHANGES.txt",
    "LICENSE.txt",
    "licenses/mingw-w64-runtime.txt",
    "licenses/gcc-runtime.txt",
    "licenses/GPL-3.txt",
}
KIT = {"sdk/AppRun.idl", "sdk/AppRun.h", "sdk/AppRun_i.c", "sdk/README.txt"}
FRAGMENT = "install/KestovaLink.wxs"
FILES = INSTALLED | KIT | {FRAGMENT}
# A phrase each licence text must hold, so that no other file stands in its place.
LICENSE_PHRASES = {
    "licenses/mingw-w64-runtime.txt": ["mingw-w64-libraries/winpthreads", "ZPL-2.1"],
    "licenses/gcc-runtime.txt": ["GCC RUNTIME LIBRARY EXCEPTION", "libstdc++"],
    "licenses/GPL-3.txt": ["GNU GENERAL PUBLIC LICENSE", "Version 3, 29 June 2007"],
}
IMAGE_FILE_MACHINE_I386 = 0x14C
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2


def cache_value(build, name):
    """A variable of the build's CMake cache; None when it is not there."""
    cache = build / "CMakeCache.txt"
    match = cache.is_file() and re.search(rf"^{name}:[A-Z]+=(.*)$", cache.read_text(), re.M)
    return match.group(1) if match else None


def package_version(build):
    """The project's version, which names the package; None outside a build that packages."""
    if not (build / "package-stage").is_dir() and not list(build.glob("KestovaLink-*-win32.zip")):
        return None
    return cache_value(build, "CMAKE_PROJECT_VERSION")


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
        return [f"{build}: not a build folder that has packaged (no package-stage, no zip)"]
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
    sums_text = contents.get("SHA256SUMS", b"").decode("ascii", "replace").replace("\r\n", "\n")
    for number, line in enumerate(sums_text.split("\n"), 1):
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
        if unsigned_image(exe) != padded_image((build / "bin" / "KestovaLink.exe").read_bytes()):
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
    faults += check_windows_text(contents)
    faults += check_kit(contents, SOURCE / "src" / "launcher" / "AppRun.h")
    faults += check_fragment(contents)
    faults += check_release_notes(contents, version)
    faults += check_own_licence(contents, SOURCE / "res" / "KestovaLink.rc")
    faults += check_zip_sums(build, [f"{stem}.zip", f"{stem}-symbols.zip"])
    faults += check_zip_form(path)
    symbols = build / f"{stem}-symbols.zip"
    faults += check_zip_form(symbols) if symbols.is_file() else [f"{symbols}: no such package"]
    if exe is not None:
        faults += check_signature(exe, bool(cache_value(build, "KESTOVA_SIGN_CERT")))
        faults += check_stripped(exe)
        faults += check_debuglink(exe, symbols, f"{stem}-symbols/bin/")
        faults += check_file_version(exe, version)
        faults += check_hardening(exe)
    return faults


# The release's form: signature, symbols, version, hardening, fixed zips.

IMAGE_DIRECTORY_ENTRY_IMPORT = 1
IMAGE_DIRECTORY_ENTRY_SECURITY = 4
WIN_CERT_REVISION_2_0 = 0x0200
WIN_CERT_TYPE_PKCS_SIGNED_DATA = 0x0002
IMAGE_DLLCHARACTERISTICS = {"DYNAMIC_BASE": 0x0040, "NX_COMPAT": 0x0100,
                            "TERMINAL_SERVER_AWARE": 0x8000}


def optional_header(data):
    """(offset of the optional header, offset of its data directories), for a PE32 image."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    optional = pe + 24
    return optional, optional + 96


def security_directory(data):
    """(file offset, size) of the attribute certificate table; (0, 0) when unsigned."""
    _, directories = optional_header(data)
    return struct.unpack_from("<II", data, directories + 8 * IMAGE_DIRECTORY_ENTRY_SECURITY)


def padded_image(data):
    """The image as signing leaves its signed part: checksum cleared, padded to 8 bytes."""
    optional, _ = optional_header(data)
    image = bytearray(data) + bytes(-len(data) % 8)
    image[optional + 64:optional + 68] = bytes(4)
    return bytes(image)


def unsigned_image(data):
    """The image without its signature, checksum and certificate table entry."""
    offset, size = security_directory(data)
    if not size:
        return padded_image(data)
    optional, directories = optional_header(data)
    image = bytearray(data[:offset])
    image[optional + 64:optional + 68] = bytes(4)
    entry = directories + 8 * IMAGE_DIRECTORY_ENTRY_SECURITY
    image[entry:entry + 8] = bytes(8)
    return bytes(image)


def check_signature(exe, expected):
    """An Authenticode signature (a PKCS#7 attribute certificate) at the file's end."""
    offset, size = security_directory(exe)
    if not size:
        return ["bin/KestovaLink.exe: not signed, though the build names a certificate"] if expected else []
    if offset + size != len(exe) or size < 8:
        return [f"bin/KestovaLink.exe: the certificate table ({offset}, {size}) is not the file's end"]
    length, revision, kind = struct.unpack_from("<IHH", exe, offset)
    if (revision, kind) != (WIN_CERT_REVISION_2_0, WIN_CERT_TYPE_PKCS_SIGNED_DATA) or length > size:
        return [f"bin/KestovaLink.exe: the certificate table holds no Authenticode signature "
                f"(revision {revision:#x}, type {kind:#x})"]
    return []


def sections(image):
    """{name: (file offset, size on file)} of the image's sections; names longer
    than eight bytes ("/4") are read from the string table after the symbols."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    count, = struct.unpack_from("<H", image, pe + 6)
    symbols, symbol_count = struct.unpack_from("<II", image, pe + 12)
    optional_size, = struct.unpack_from("<H", image, pe + 20)
    strings = symbols + 18 * symbol_count
    table = pe + 24 + optional_size
    found = {}
    for index in range(count):
        name = image[table + 40 * index:table + 40 * index + 8].rstrip(b"\0").decode("latin-1")
        if name.startswith("/") and name[1:].isdigit() and symbols:
            start = strings + int(name[1:])
            name = image[start:image.find(b"\0", start)].decode("latin-1")
        size, offset = struct.unpack_from("<II", image, table + 40 * index + 16)
        found[name] = (offset, size)
    return found


def check_stripped(exe):
    """No COFF symbols and no debug sections in the shipped executable (a string
    table for long section names such as .gnu_debuglink stays)."""
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    _, count = struct.unpack_from("<II", exe, pe + 12)
    faults = [f"bin/KestovaLink.exe: carries {count} COFF symbols"] if count else []
    names = [name for name in sections(exe) if name.startswith((".debug", ".zdebug", "/"))]
    return faults + [f"bin/KestovaLink.exe: carries the section {name}" for name in names]


def check_debuglink(exe, symbols, folder):
    """.gnu_debuglink names the debug file that the symbols zip holds, with its CRC-32."""
    where = sections(exe).get(".gnu_debuglink")
    if where is None:
        return ["bin/KestovaLink.exe: no .gnu_debuglink section"]
    offset, size = where
    link = exe[offset:offset + size]
    name = link.split(b"\0", 1)[0].decode("latin-1")
    crc_at = (len(name) + 1 + 3) // 4 * 4
    if crc_at + 4 > len(link):
        return ["bin/KestovaLink.exe: .gnu_debuglink too short for its CRC"]
    crc, = struct.unpack_from("<I", link, crc_at)
    if not symbols.is_file():
        return []
    with zipfile.ZipFile(symbols) as package:
        files = [entry.filename for entry in package.infolist() if not entry.is_dir()]
        if files != [folder + name]:
            return [f"{symbols.name}: holds {files}, not just {folder + name}"]
        debug = package.read(folder + name)
    faults = []
    if zlib.crc32(debug) != crc:
        faults.append(f"{symbols.name}: {name} has CRC-32 {zlib.crc32(debug):08x}, "
                      f"the executable's debug link says {crc:08x}")
    if not {".debug_info", ".debug_line"} <= set(sections(debug)):
        faults.append(f"{symbols.name}: {name} lacks .debug_info or .debug_line")
    return faults


VS_FIXEDFILEINFO_SIGNATURE = struct.pack("<I", 0xFEEF04BD)


def version_string(block, key):
    """The value of a String entry (wLength, wValueLength, wType, key, value) of a version block."""
    name = (key + "\0").encode("utf-16-le")
    at = block.find(name)
    if at < 6 or (at - 6) % 4:
        return None
    length, value_units, _ = struct.unpack_from("<HHH", block, at - 6)
    start = (at + len(name) + 3) // 4 * 4
    return block[start:start + 2 * value_units].decode("utf-16-le").rstrip("\0")


def check_file_version(exe, version):
    """The version block's FILEVERSION numbers and FileVersion text are the project's version."""
    offset, size = sections(exe).get(".rsrc", (0, 0))
    resources = exe[offset:offset + size]
    fixed = resources.find(VS_FIXEDFILEINFO_SIGNATURE)
    if fixed < 0:
        return ["bin/KestovaLink.exe: no version block"]
    parts = version.split(".")
    numbers = [int(part) for part in parts] + [0] * (4 - len(parts))
    ms, ls = struct.unpack_from("<II", resources, fixed + 8)
    found = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
    faults = []
    if found != numbers:
        faults.append(f"bin/KestovaLink.exe: FILEVERSION {found}, the project's version is {version}")
    text = version_string(resources[fixed:], "FileVersion")
    if text != version:
        faults.append(f"bin/KestovaLink.exe: FileVersion {text!r}, the project's version is {version}")
    return faults


def imports(image):
    """{library (upper case): set of function names} of a PE32 image's import table."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    count, = struct.unpack_from("<H", image, pe + 6)
    optional_size, = struct.unpack_from("<H", image, pe + 20)
    table = pe + 24 + optional_size
    spans = [struct.unpack_from("<IIII", image, table + 40 * index + 8) for index in range(count)]

    def at(rva):
        for virtual_size, address, raw_size, raw in spans:
            if address <= rva < address + max(virtual_size, raw_size):
                return raw + rva - address
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def text(rva):
        start = at(rva)
        return image[start:image.index(b"\0", start)].decode("latin-1")

    _, directories = optional_header(image)
    rva, size = struct.unpack_from("<II", image, directories + 8 * IMAGE_DIRECTORY_ENTRY_IMPORT)
    found = {}
    descriptor = at(rva) if size else None
    while descriptor is not None:
        lookup, _, _, name, thunks = struct.unpack_from("<IIIII", image, descriptor)
        if not name:
            break
        functions = found.setdefault(text(name).upper(), set())
        entry = at(lookup or thunks)
        while (value := struct.unpack_from("<I", image, entry)[0]) != 0:
            if not value & 0x80000000:
                functions.add(text(value + 2))
            entry += 4
        descriptor += 20
    return found


def check_hardening(exe):
    """ASLR, DEP and Terminal Server awareness flags in the optional header, and
    the project's own stack protector runtime: the compiler's libssp seeds its
    guard through the RSA provider (CryptAcquireContextA), which every start
    would then load."""
    optional, _ = optional_header(exe)
    flags, = struct.unpack_from("<H", exe, optional + 70)
    faults = [f"bin/KestovaLink.exe: {name} is not set" for name, bit in IMAGE_DLLCHARACTERISTICS.items()
              if not flags & bit]
    try:
        provider = imports(exe).get("ADVAPI32.DLL", set()) & {"CryptAcquireContextA", "CryptGenRandom"}
    except (ValueError, struct.error) as error:
        return faults + [f"bin/KestovaLink.exe: import table unreadable: {error}"]
    if provider:
        faults.append(f"bin/KestovaLink.exe: imports {', '.join(sorted(provider))}: the compiler's stack "
                      "protector runtime (libssp) is linked in place of the project's")
    return faults


def check_zip_form(path):
    """Sorted entries, one time for all, fixed attributes, no extra fields."""
    with zipfile.ZipFile(path) as package:
        entries = package.infolist()
    faults = []
    names = [entry.filename for entry in entries]
    if names != sorted(names):
        faults.append(f"{path.name}: entries not in sorted order")
    if len({entry.date_time for entry in entries}) > 1:
        faults.append(f"{path.name}: entries of different times")
    for entry in entries:
        attributes = (0o40755 << 16 | 0x10) if entry.is_dir() else 0o100644 << 16
        if entry.extra or entry.external_attr != attributes or entry.create_system != 3:
            faults.append(f"{path.name}: {entry.filename} has extra fields or other attributes")
    return faults


def check_guide(contents):
    """The guide's section for failed starts and its result table, read as
    the guide's own test reads them."""
    if "README.txt" not in contents:
        return []
    text = contents["README.txt"].decode("utf-8", "replace")
    return [f"README.txt: {fault}" for fault in user_guide.faults(text)]


# What ships beside the program: Windows text, the kit, the installer
# fragment, the notes and licence, the zips' own sums.

def check_windows_text(contents):
    """Every text of the package in its Windows form; nothing else but the program."""
    faults = []
    for name in sorted(contents):
        if windows_text.form_of(name) is None and name != "bin/KestovaLink.exe":
            faults.append(f"{name}: neither the program nor a text of a known form")
        faults += windows_text.faults(name, contents[name])
    return faults


GUID_TEXT = r"[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"
HEX = r"0x([0-9A-Fa-f]+)"
GUID_NUMBERS = r"\s*,\s*\{?\s*".join([HEX] * 11)  # the launcher braces the last eight


def guid_from_numbers(numbers):
    """The GUID's text from its eleven numbers as C writes them."""
    values = [int(number, 16) for number in numbers]
    tail = "".join(f"{value:02X}" for value in values[3:])
    return f"{values[0]:08X}-{values[1]:04X}-{values[2]:04X}-{tail[:4]}-{tail[4:]}"


def c_guid(text, pattern):
    """The GUID a C initialiser matching pattern (ending where the numbers start) gives; None without one."""
    match = re.search(pattern + GUID_NUMBERS, text)
    return guid_from_numbers(match.groups()) if match else None


def check_kit(contents, launcher_header):
    """The IDL declares IAppRun (from IUnknown, Run(BSTR, int) returning int,
    nothing before it) and the AppRun coclass; the header and the identifier
    definitions give the same identifiers, the C vtable in slot order and the
    C++ method; the launcher calls through those very identifiers."""
    if not KIT <= set(contents):
        return []
    idl, header, definitions = (contents[f"sdk/{name}"].decode("ascii", "replace")
                                for name in ("AppRun.idl", "AppRun.h", "AppRun_i.c"))
    launcher = launcher_header.read_text(encoding="utf-8")
    found = {
        "the IDL's IAppRun": re.search(rf"uuid\(({GUID_TEXT})\)[^\]]*\]\s*interface IAppRun : IUnknown", idl),
        "the IDL's AppRun": re.search(rf"uuid\(({GUID_TEXT})\)\s*\]\s*coclass AppRun\b", idl),
    }
    identifiers = {name: match.group(1).upper() if match else None for name, match in found.items()}
    identifiers.update({
        "AppRun.h's IID_IAppRun": c_guid(header, r"DEFINE_GUID\(IID_IAppRun,\s*"),
        "AppRun.h's CLSID_AppRun": c_guid(header, r"DEFINE_GUID\(CLSID_AppRun,\s*"),
        "AppRun_i.c's IID_IAppRun": c_guid(definitions, r"MIDL_DEFINE_GUID\(IID,\s*IID_IAppRun,\s*"),
        "AppRun_i.c's CLSID_AppRun": c_guid(definitions, r"MIDL_DEFINE_GUID\(CLSID,\s*CLSID_AppRun,\s*"),
        "the launcher's IID_IAppRun": c_guid(launcher, r"IID_IAppRun = \{\s*"),
        "the launcher's CLSID_AppRun": c_guid(launcher, r"CLSID_AppRun = \{\s*"),
    })
    faults = [f"sdk: no {name}" for name, value in identifiers.items() if value is None]
    for kind in ("IAppRun", "AppRun"):
        values = {name: value for name, value in identifiers.items()
                  if value and (name.endswith(f" {kind}") or name.endswith(f"_{kind}"))}
        if len(set(values.values())) > 1:
            faults.append(f"sdk: the identifiers of {kind} differ: {values}")
    body = re.search(r"interface IAppRun : IUnknown\s*\{(.*?)\}", idl, re.S)
    methods = re.findall(r"^\s*(\w+)\s+(\w+)\s*\(([^)]*)\)\s*;", body.group(1), re.M) if body else []
    if not methods or methods[0][:2] != ("int", "Run") or \
            not re.fullmatch(r"\[in\]\s*BSTR\s+\w+,\s*\[in\]\s*int\s+\w+", methods[0][2].strip()):
        faults.append("sdk/AppRun.idl: IAppRun's first method is not int Run([in] BSTR, [in] int)")
    vtable = re.search(r"typedef struct IAppRunVtbl \{(.*?)\} IAppRunVtbl;", header, re.S)
    slots = re.findall(r"\(STDMETHODCALLTYPE \*(\w+)\)", vtable.group(1)) if vtable else []
    if slots[:4] != ["QueryInterface", "AddRef", "Release", "Run"] or \
            not re.search(r"int \(STDMETHODCALLTYPE \*Run\)\(\s*IAppRun \*This,\s*BSTR \w+,\s*int \w+\)",
                          vtable.group(1) if vtable else ""):
        faults.append(f"sdk/AppRun.h: IAppRunVtbl is not IUnknown's three slots and int Run(BSTR, int): {slots}")
    if not re.search(r"IAppRun : public IUnknown\s*\{\s*virtual int STDMETHODCALLTYPE Run\(\s*BSTR \w+,\s*int \w+\)"
                     r"\s*=\s*0;", header):
        faults.append("sdk/AppRun.h: no C++ IAppRun with Run(BSTR, int) first after IUnknown")
    return faults


WIX = "{http://schemas.microsoft.com/wix/2006/wi}"
SOURCE_VARIABLE = "$(var.KestovaLinkSource)/"


def check_fragment(contents):
    """A WiX 3 fragment: a ComponentGroup KestovaLink of every component,
    under a DirectoryRef INSTALLFOLDER, each component with a fixed GUID of
    its own and one key file, every file's Source the variable and the
    package's path with forward slashes and its Name that path's file name,
    installing exactly the program, guide, notes and licences."""
    if FRAGMENT not in contents:
        return []
    try:
        root = ElementTree.fromstring(contents[FRAGMENT].decode("utf-8-sig"))
    except (ElementTree.ParseError, UnicodeDecodeError) as error:
        return [f"{FRAGMENT}: not XML: {error}"]
    fragment = root.find(f"{WIX}Fragment")
    if root.tag != f"{WIX}Wix" or fragment is None:
        return [f"{FRAGMENT}: not a WiX 3 fragment"]
    faults = []
    folders = fragment.findall(f"{WIX}DirectoryRef")
    if [folder.get("Id") for folder in folders] != ["INSTALLFOLDER"]:
        faults.append(f"{FRAGMENT}: not one DirectoryRef INSTALLFOLDER")
    components = fragment.findall(f".//{WIX}Component")
    guids = [component.get("Guid", "") for component in components]
    for component, guid in zip(components, guids):
        if not re.fullmatch(r"\{?" + GUID_TEXT + r"\}?", guid):
            faults.append(f"{FRAGMENT}: component {component.get('Id')} has no fixed GUID: {guid!r}")
    if len({guid.strip("{}").upper() for guid in guids}) != len(guids):
        faults.append(f"{FRAGMENT}: components share a GUID")
    for component in components:
        keys = [file for file in component.findall(f"{WIX}File") if file.get("KeyPath") == "yes"]
        if len(keys) != 1:
            faults.append(f"{FRAGMENT}: component {component.get('Id')} has {len(keys)} key files, not one")
    group = fragment.find(f"{WIX}ComponentGroup[@Id='KestovaLink']")
    grouped = sorted(ref.get("Id") for ref in group.findall(f"{WIX}ComponentRef")) if group is not None else []
    if grouped != sorted(component.get("Id") for component in components):
        faults.append(f"{FRAGMENT}: the ComponentGroup KestovaLink does not hold every component: {grouped}")
    installed = set()
    for file in fragment.findall(f".//{WIX}File"):
        source = file.get("Source", "")
        if not source.startswith(SOURCE_VARIABLE) or "\\" in source:
            faults.append(f"{FRAGMENT}: {source!r} is not {SOURCE_VARIABLE}PATH with forward slashes")
        if file.get("Name") != source.rsplit("/", 1)[-1]:
            faults.append(f"{FRAGMENT}: {source!r} installed as {file.get('Name')!r}")
        installed.add(source[len(SOURCE_VARIABLE):])
    if installed != INSTALLED:
        faults.append(f"{FRAGMENT}: installs {sorted(installed)}, not {sorted(INSTALLED)}")
    return faults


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


def check_zip_sums(build, names):
    """BUILD/SHA256SUMS sums exactly the zips, in sha256sum's format."""
    path = build / "SHA256SUMS"
    if not path.is_file():
        return [f"{path}: missing"]
    data = path.read_bytes()
    faults = windows_text.faults(path.name, data)
    listed = {}
    for line in data.decode("ascii", "replace").splitlines():
        match = re.fullmatch(r"([0-9a-f]{64})  (\S+)", line)
        if not match:
            faults.append(f"{path}: not a sum and a name: {line!r}")
        else:
            listed[match.group(2)] = match.group(1)
    if sorted(listed) != sorted(names):
        faults.append(f"{path}: lists {sorted(listed)}, not {sorted(names)}")
    for name in sorted(set(listed) & set(names)):
        if not (build / name).is_file() or hashlib.sha256((build / name).read_bytes()).hexdigest() != listed[name]:
            faults.append(f"{path}: wrong sum for {name}")
    return faults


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
