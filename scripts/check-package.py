#!/usr/bin/python3
"""Checks the release package that `cmake --build BUILD --target package`
made in a 32-bit Windows build folder.

Usage: check-package.py BUILD

The package must be BUILD/KestovaLink-<version>-win32.zip with one folder of
the same name holding exactly the executable (the very bytes of the build's
bin/KestovaLink.exe, apart from its signature), the README, the three licence
texts and SHA256SUMS, whose lines give every other file's correct SHA-256 in
sha256sum's format. The executable is a 32-bit GUI program with a
non-zero header time stamp, carries no symbols or debug sections, names its
PDB by file name with the GUID and age of the KestovaLink.pdb in
KestovaLink-<version>-win32-symbols.zip (which holds AppRun.pdb the same way,
each also in symbol-store layout), has the project's version in its version
block, keeps the hardening flags and the project's stack protector runtime,
imports nothing the loader would look for beside it (a library that is not a
KnownDLL, or a function Windows forwards to one: scripts/known-dlls.txt),
and is signed when the build names a signing certificate. Both zips have the fixed form that makes them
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
Prints each fault found; exit status 1 when there is one. PE files are read
with pefile (Debian's python3-pefile, hence the system's interpreter).
"""
import hashlib
import re
import struct
import sys
import zipfile
from pathlib import Path
from xml.etree import ElementTree

import pefile

import pe_symbols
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
# The PDBs of the symbols zip and the binaries (in the build folder) that name them.
SYMBOL_FILES = {"KestovaLink.pdb": "bin/KestovaLink.exe", "AppRun.pdb": "bin/AppRun.dll"}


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
    """(machine, time stamp, subsystem) of a PE image; None when it is not one."""
    try:
        pe = pefile.PE(data=data, fast_load=True)
    except pefile.PEFormatError:
        return None
    return pe.FILE_HEADER.Machine, pe.FILE_HEADER.TimeDateStamp, pe.OPTIONAL_HEADER.Subsystem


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
    if exe is not None and pe_header(exe) is None:
        faults.append("bin/KestovaLink.exe: not a PE image")
    elif exe is not None:
        faults += check_header(exe)
        faults += check_signature(exe, bool(cache_value(build, "KESTOVA_SIGN_CERT")))
        faults += check_stripped(exe)
        binaries = {name: (build / binary).read_bytes() for name, binary in SYMBOL_FILES.items()
                    if (build / binary).is_file()}
        binaries["KestovaLink.pdb"] = exe
        faults += check_symbols(symbols, f"{stem}-symbols/", binaries)
        faults += check_file_version(exe, version)
        faults += check_hardening(exe)
        faults += check_imports(exe)
    return faults


# The release's form: signature, symbols, version, hardening, fixed zips.
# PE images are read with pefile; offsets of header fields come from it too.

IMAGE_DIRECTORY_ENTRY_SECURITY = 4
WIN_CERT_REVISION_2_0 = 0x0200
WIN_CERT_TYPE_PKCS_SIGNED_DATA = 0x0002
IMAGE_DLLCHARACTERISTICS = {"DYNAMIC_BASE": 0x0040, "NX_COMPAT": 0x0100,
                            "TERMINAL_SERVER_AWARE": 0x8000}
KNOWN_DLLS_TABLE = Path(__file__).resolve().parent / "known-dlls.txt"


def header_offsets(data):
    """File offsets of the optional header's CheckSum and DllCharacteristics
    and of the certificate table's data directory entry."""
    header = pefile.PE(data=data, fast_load=True).OPTIONAL_HEADER
    return {"CheckSum": header.get_field_absolute_offset("CheckSum"),
            "DllCharacteristics": header.get_field_absolute_offset("DllCharacteristics"),
            "Security": header.DATA_DIRECTORY[IMAGE_DIRECTORY_ENTRY_SECURITY].get_file_offset()}


def security_directory(data):
    """(file offset, size) of the attribute certificate table; (0, 0) when unsigned."""
    entry = pefile.PE(data=data, fast_load=True).OPTIONAL_HEADER.DATA_DIRECTORY[IMAGE_DIRECTORY_ENTRY_SECURITY]
    return entry.VirtualAddress, entry.Size


def padded_image(data):
    """The image as signing leaves its signed part: checksum cleared, padded to 8 bytes."""
    checksum = header_offsets(data)["CheckSum"]
    image = bytearray(data) + bytes(-len(data) % 8)
    image[checksum:checksum + 4] = bytes(4)
    return bytes(image)


def unsigned_image(data):
    """The image without its signature, checksum and certificate table entry."""
    offset, size = security_directory(data)
    if not size:
        return padded_image(data)
    offsets = header_offsets(data)
    image = bytearray(data[:offset])
    image[offsets["CheckSum"]:offsets["CheckSum"] + 4] = bytes(4)
    image[offsets["Security"]:offsets["Security"] + 8] = bytes(8)
    return bytes(image)


def check_signature(exe, expected):
    """An Authenticode signature (a PKCS#7 attribute certificate) at the file's end."""
    offset, size = security_directory(exe)
    if not size:
        return ["bin/KestovaLink.exe: not signed, though the build names a certificate"] if expected else []
    if offset + size != len(exe) or size < 8:
        return [f"bin/KestovaLink.exe: the certificate table ({offset}, {size}) is not the file's end"]
    # WIN_CERTIFICATE: dwLength, wRevision, wCertificateType (pefile leaves it unread).
    length, revision, kind = struct.unpack_from("<IHH", exe, offset)
    if (revision, kind) != (WIN_CERT_REVISION_2_0, WIN_CERT_TYPE_PKCS_SIGNED_DATA) or length > size:
        return [f"bin/KestovaLink.exe: the certificate table holds no Authenticode signature "
                f"(revision {revision:#x}, type {kind:#x})"]
    return []


def check_header(exe):
    """A 32-bit GUI program whose header carries a time stamp: the linker's
    hash of the content, which symbol servers and crash reports key on."""
    header = pe_header(exe)
    if header is None or header[0::2] != (IMAGE_FILE_MACHINE_I386, IMAGE_SUBSYSTEM_WINDOWS_GUI):
        return [f"bin/KestovaLink.exe: not a 32-bit GUI program: {header}"]
    if header[1] == 0:
        return ["bin/KestovaLink.exe: the header's time stamp is 0 (symbol servers and crash reports key on it)"]
    return []


def section_names(image):
    """The names of the image's sections; names longer than eight bytes
    ("/4") are read from the string table after the COFF symbols."""
    pe = pefile.PE(data=image, fast_load=True)
    strings = pe.FILE_HEADER.PointerToSymbolTable + 18 * pe.FILE_HEADER.NumberOfSymbols
    names = []
    for section in pe.sections:
        name = section.Name.rstrip(b"\0").decode("latin-1")
        if name.startswith("/") and name[1:].isdigit() and pe.FILE_HEADER.PointerToSymbolTable:
            start = strings + int(name[1:])
            name = image[start:image.find(b"\0", start)].decode("latin-1")
        names.append(name)
    return names


def check_stripped(exe):
    """No COFF symbols and no DWARF sections in the shipped executable: its
    symbols are in the PDB."""
    count = pefile.PE(data=exe, fast_load=True).FILE_HEADER.NumberOfSymbols
    faults = [f"bin/KestovaLink.exe: carries {count} COFF symbols"] if count else []
    names = [name for name in section_names(exe) if name.startswith((".debug", ".zdebug", "/"))]
    return faults + [f"bin/KestovaLink.exe: carries the section {name}" for name in names]


def check_symbols(symbols, folder, binaries):
    """The symbols zip holds, for each binary ({PDB name: image}), the PDB
    that its CodeView record names by file name alone, with the same GUID
    and age, both in the folder and in symbol-store layout under symstore/
    (NAME.pdb/<GUID><age>/NAME.pdb), and nothing else."""
    if not symbols.is_file():
        return []
    with zipfile.ZipFile(symbols) as package:
        files = {entry.filename: package.read(entry) for entry in package.infolist() if not entry.is_dir()}
    faults = []
    expected = set()
    for name, image in sorted(binaries.items()):
        binary = SYMBOL_FILES[name]
        record = pe_symbols.codeview(image)
        if record is None:
            faults.append(f"{binary}: no CodeView record names its PDB")
            continue
        named, guid, age = record
        if named != name:
            faults.append(f"{binary}: its CodeView record names {named!r}, not {name!r} alone")
        stored = f"{folder}symstore/{name}/{pe_symbols.store_key(guid, age)}/{name}"
        expected |= {folder + name, stored}
        if folder + name not in files:
            faults.append(f"{symbols.name}: {name} missing")
            continue
        try:
            identity = pe_symbols.pdb_identity(files[folder + name])
        except (ValueError, struct.error) as error:
            faults.append(f"{symbols.name}: {name} is no PDB: {error}")
            continue
        if identity != (guid, age):
            faults.append(f"{symbols.name}: {name} is GUID {identity[0]} age {identity[1]}, "
                          f"{binary} names GUID {guid} age {age}")
        if files.get(stored) != files[folder + name]:
            faults.append(f"{symbols.name}: {stored} is not a copy of {name}")
    faults += [f"{symbols.name}: holds {name}, which no binary names" for name in sorted(set(files) - expected)]
    return faults


def check_file_version(exe, version):
    """The version block's FILEVERSION numbers and FileVersion text are the project's version."""
    pe = pefile.PE(data=exe, fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    if not getattr(pe, "VS_FIXEDFILEINFO", None):
        return ["bin/KestovaLink.exe: no version block"]
    fixed = pe.VS_FIXEDFILEINFO[0]
    parts = version.split(".")
    numbers = [int(part) for part in parts] + [0] * (4 - len(parts))
    found = [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
             fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF]
    faults = []
    if found != numbers:
        faults.append(f"bin/KestovaLink.exe: FILEVERSION {found}, the project's version is {version}")
    texts = [table.entries.get(b"FileVersion")
             for info in getattr(pe, "FileInfo", []) for block in info
             for table in getattr(block, "StringTable", [])]
    text = next((value.decode("utf-8", "replace") for value in texts if value is not None), None)
    if text != version:
        faults.append(f"bin/KestovaLink.exe: FileVersion {text!r}, the project's version is {version}")
    return faults


def imports(image):
    """{library (lower case): set of function names} of the image's import table."""
    pe = pefile.PE(data=image, fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    found = {}
    for library in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        functions = found.setdefault(library.dll.decode("latin-1").lower(), set())
        functions |= {entry.name.decode("latin-1") for entry in library.imports if entry.name}
    return found


def check_hardening(exe):
    """ASLR, DEP and Terminal Server awareness flags in the optional header, and
    the project's own stack protector runtime: the compiler's libssp seeds its
    guard through the RSA provider (CryptAcquireContextA), which every start
    would then load."""
    flags = pefile.PE(data=exe, fast_load=True).OPTIONAL_HEADER.DllCharacteristics
    faults = [f"bin/KestovaLink.exe: {name} is not set" for name, bit in IMAGE_DLLCHARACTERISTICS.items()
              if not flags & bit]
    provider = imports(exe).get("advapi32.dll", set()) & {"CryptAcquireContextA", "CryptGenRandom"}
    if provider:
        faults.append(f"bin/KestovaLink.exe: imports {', '.join(sorted(provider))}: the compiler's stack "
                      "protector runtime (libssp) is linked in place of the project's")
    return faults


def known_dlls(table=KNOWN_DLLS_TABLE):
    """(KnownDLLs, {(library, function): target library}) from the table."""
    known, forwarded = set(), {}
    for line in table.read_text(encoding="utf-8").splitlines():
        words = line.split()
        if words[:1] == ["known"] and len(words) == 2:
            known.add(words[1].lower())
        elif words[:1] == ["forward"] and len(words) == 4:
            forwarded[(words[1].lower(), words[2])] = words[3].lower()
        elif words and not line.startswith("#"):
            raise ValueError(f"{table.name}: cannot read {line!r}")
    return known, forwarded


def check_imports(exe, table=KNOWN_DLLS_TABLE):
    """No import that makes the loader look for a library beside the
    executable: every imported library a KnownDLL, and no function that
    Windows forwards from one to a library that is not (scripts/known-dlls.txt)."""
    known, forwarded = known_dlls(table)
    faults = []
    for library, functions in sorted(imports(exe).items()):
        if library not in known:
            faults.append(f"bin/KestovaLink.exe: imports {library}, which is not a KnownDLL: "
                          "the loader looks for it beside the executable first")
        for function in sorted(functions):
            target = forwarded.get((library, function))
            if target is not None and target not in known:
                faults.append(f"bin/KestovaLink.exe: imports {library}!{function}, which Windows forwards to "
                              f"{target}, not a KnownDLL: the loader looks for it beside the executable first")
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
