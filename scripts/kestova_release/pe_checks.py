"""The checks every Windows binary of the package is held to, read with
pefile (Debian's python3-pefile, hence /usr/bin/python3); offsets of header
fields come from it too. binary_faults runs those a binary's declaration asks
for; each check names the binary by its path in the package."""
import struct
import zipfile
from pathlib import Path

import pefile

from . import pe_symbols

IMAGE_FILE_MACHINE_I386 = 0x14C
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2
IMAGE_DIRECTORY_ENTRY_SECURITY = 4
WIN_CERT_REVISION_2_0 = 0x0200
WIN_CERT_TYPE_PKCS_SIGNED_DATA = 0x0002
IMAGE_DLLCHARACTERISTICS = {"DYNAMIC_BASE": 0x0040, "NX_COMPAT": 0x0100}
# Only an executable is marked Terminal Server aware; the linker leaves the flag off libraries.
EXECUTABLE_DLLCHARACTERISTICS = {"TERMINAL_SERVER_AWARE": 0x8000}
KNOWN_DLLS_TABLE = Path(__file__).resolve().parent / "known-dlls.txt"


def is_executable(name):
    return name.lower().endswith(".exe")


def pe_header(data):
    """(machine, time stamp, subsystem) of a PE image; None when it is not one."""
    try:
        pe = pefile.PE(data=data, fast_load=True)
    except pefile.PEFormatError:
        return None
    return pe.FILE_HEADER.Machine, pe.FILE_HEADER.TimeDateStamp, pe.OPTIONAL_HEADER.Subsystem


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


def check_built(name, image, built, signed=True):
    """The packaged binary is the build's: byte for byte, or, when it is
    signed at packaging, apart from its signature."""
    same = unsigned_image(image) == padded_image(built) if signed else image == built
    return [] if same else [f"{name}: not the build's file"]


def check_signature(name, image, expected):
    """An Authenticode signature (a PKCS#7 attribute certificate) at the file's end."""
    offset, size = security_directory(image)
    if not size:
        return [f"{name}: not signed, though the build names a certificate"] if expected else []
    if offset + size != len(image) or size < 8:
        return [f"{name}: the certificate table ({offset}, {size}) is not the file's end"]
    # WIN_CERTIFICATE: dwLength, wRevision, wCertificateType (pefile leaves it unread).
    length, revision, kind = struct.unpack_from("<IHH", image, offset)
    if (revision, kind) != (WIN_CERT_REVISION_2_0, WIN_CERT_TYPE_PKCS_SIGNED_DATA) or length > size:
        return [f"{name}: the certificate table holds no Authenticode signature "
                f"(revision {revision:#x}, type {kind:#x})"]
    return []


def check_header(name, image):
    """A 32-bit binary (an executable: a GUI program) whose header carries a
    time stamp: the linker's hash of the content, which symbol servers and
    crash reports key on."""
    header = pe_header(image)
    wanted = "32-bit GUI program" if is_executable(name) else "32-bit binary"
    if header is None or header[0] != IMAGE_FILE_MACHINE_I386 or \
            (is_executable(name) and header[2] != IMAGE_SUBSYSTEM_WINDOWS_GUI):
        return [f"{name}: not a {wanted}: {header}"]
    if header[1] == 0:
        return [f"{name}: the header's time stamp is 0 (symbol servers and crash reports key on it)"]
    return []


def section_names(image):
    """The names of the image's sections; names longer than eight bytes
    ("/4") are read from the string table after the COFF symbols."""
    pe = pefile.PE(data=image, fast_load=True)
    strings = pe.FILE_HEADER.PointerToSymbolTable + 18 * pe.FILE_HEADER.NumberOfSymbols
    names = []
    for section in pe.sections:
        section_name = section.Name.rstrip(b"\0").decode("latin-1")
        if section_name.startswith("/") and section_name[1:].isdigit() and pe.FILE_HEADER.PointerToSymbolTable:
            start = strings + int(section_name[1:])
            section_name = image[start:image.find(b"\0", start)].decode("latin-1")
        names.append(section_name)
    return names


def check_stripped(name, image):
    """No COFF symbols and no DWARF sections in a shipped binary: symbols
    belong in a PDB."""
    count = pefile.PE(data=image, fast_load=True).FILE_HEADER.NumberOfSymbols
    faults = [f"{name}: carries {count} COFF symbols"] if count else []
    sections = [section for section in section_names(image) if section.startswith((".debug", ".zdebug", "/"))]
    return faults + [f"{name}: carries the section {section}" for section in sections]


def check_symbols(symbols, folder, binaries):
    """The symbols zip holds, for each binary ({PDB name: (binary's name,
    image)}), the PDB that its CodeView record names by file name alone, with
    the same GUID and age, both in the folder and in symbol-store layout
    under symstore/ (NAME.pdb/<GUID><age>/NAME.pdb), and nothing else."""
    if not symbols.is_file():
        return []
    with zipfile.ZipFile(symbols) as package:
        files = {entry.filename: package.read(entry) for entry in package.infolist() if not entry.is_dir()}
    faults = []
    expected = set()
    for name, (binary, image) in sorted(binaries.items()):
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


def check_file_version(name, image, version):
    """The version block's FILEVERSION numbers and FileVersion text are the project's version."""
    pe = pefile.PE(data=image, fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    if not getattr(pe, "VS_FIXEDFILEINFO", None):
        return [f"{name}: no version block"]
    fixed = pe.VS_FIXEDFILEINFO[0]
    parts = version.split(".")
    numbers = [int(part) for part in parts] + [0] * (4 - len(parts))
    found = [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
             fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF]
    faults = []
    if found != numbers:
        faults.append(f"{name}: FILEVERSION {found}, the project's version is {version}")
    texts = [table.entries.get(b"FileVersion")
             for info in getattr(pe, "FileInfo", []) for block in info
             for table in getattr(block, "StringTable", [])]
    text = next((value.decode("utf-8", "replace") for value in texts if value is not None), None)
    if text != version:
        faults.append(f"{name}: FileVersion {text!r}, the project's version is {version}")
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


def check_hardening(name, image):
    """ASLR and DEP flags in the optional header (an executable: Terminal
    Server aware too), and no compiler's stack protector runtime: libssp
    seeds its guard through the RSA provider (CryptAcquireContextA), which
    every start would then load; the project's own runtime does not."""
    flags = pefile.PE(data=image, fast_load=True).OPTIONAL_HEADER.DllCharacteristics
    wanted = dict(IMAGE_DLLCHARACTERISTICS, **(EXECUTABLE_DLLCHARACTERISTICS if is_executable(name) else {}))
    faults = [f"{name}: {flag} is not set" for flag, bit in wanted.items() if not flags & bit]
    provider = imports(image).get("advapi32.dll", set()) & {"CryptAcquireContextA", "CryptGenRandom"}
    if provider:
        faults.append(f"{name}: imports {', '.join(sorted(provider))}: the compiler's stack "
                      "protector runtime (libssp) is linked in place of the project's")
    return faults


def known_dlls(table=KNOWN_DLLS_TABLE):
    """(KnownDLLs, {(library, function): target library}, {(library, name prefix)}) from the table."""
    known, forwarded, families = set(), {}, set()
    for line in table.read_text(encoding="utf-8").splitlines():
        words = line.split()
        if words[:1] == ["known"] and len(words) == 2:
            known.add(words[1].lower())
        elif words[:1] == ["forward"] and len(words) == 4:
            forwarded[(words[1].lower(), words[2])] = words[3].lower()
        elif words[:1] == ["family"] and len(words) == 3:
            families.add((words[1].lower(), words[2]))
        elif words and not line.startswith("#"):
            raise ValueError(f"{table.name}: cannot read {line!r}")
    return known, forwarded, families


def check_imports(name, image, beside=(), table=KNOWN_DLLS_TABLE):
    """No import that makes the loader take a library from beside the
    binary other than one the package puts there itself (beside: their file
    names): every other imported library a KnownDLL, and no function that
    Windows forwards from one to a library that is not (known-dlls.txt),
    nor one of a forwarded family that the table does not list."""
    known, forwarded, families = known_dlls(table)
    known |= {library.lower() for library in beside}
    faults = []
    for library, functions in sorted(imports(image).items()):
        if library not in known:
            faults.append(f"{name}: imports {library}, which is not a KnownDLL: "
                          "the loader looks for it beside the executable first")
        for function in sorted(functions):
            target = forwarded.get((library, function))
            if target is None and any(library == family and function.startswith(prefix)
                                      for family, prefix in families):
                faults.append(f"{name}: imports {library}!{function}, of a family Windows forwards out of "
                              f"{library}, which {table.name} does not list: say where it goes")
            elif target is not None and target not in known:
                faults.append(f"{name}: imports {library}!{function}, which Windows forwards to "
                              f"{target}, not a KnownDLL: the loader looks for it beside the executable first")
    return faults


def binary_faults(entry, image, built, version, signing_expected, beside):
    """Every check a declared binary is held to (manifest.Entry): the build's
    bytes, a 32-bit image with a time stamp, no symbols left in, hardening,
    imports, a signature when its kind is signed and the build signs, the
    project's version when declared VERSIONED. Its PDB: check_symbols."""
    if pe_header(image) is None:
        return [f"{entry.path}: not a PE image"]
    faults = check_built(entry.path, image, built, entry.kind == "signed") + check_header(entry.path, image)
    faults += check_stripped(entry.path, image) + check_hardening(entry.path, image)
    faults += check_imports(entry.path, image, beside)
    if entry.kind == "signed":
        faults += check_signature(entry.path, image, signing_expected)
    if entry.versioned:
        faults += check_file_version(entry.path, image, version)
    return faults
