#!/usr/bin/env python3
"""Checks liblog4cxx.dll as the Windows builds make it: a version block with
the library's version that names the DLL, a CodeView record naming its PDB
by file name with the PDB's GUID and age, no DWARF sections, ASLR and DEP,
and imports that make the loader look beside the program for nothing but
the GCC runtime DLLs shipped with it (scripts/kestova_release/known-dlls.txt).

Usage: check_log4cxx_dll.py liblog4cxx.dll liblog4cxx.pdb SOURCE_DIR RUNTIME_DLL...
"""
import sys
from pathlib import Path

import pefile

DLL, PDB, SOURCE = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
RUNTIME = {name.lower() for name in sys.argv[4:]}
DYNAMIC_BASE, NX_COMPAT = 0x0040, 0x0100


# The release check's readers of PE files and of the KnownDLLs table, and the
# PDB reader beside it.
sys.path.insert(0, str(SOURCE / "scripts"))
from kestova_release import pe_checks, pe_symbols  # noqa: E402


def version_faults(pe):
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
               fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF)
    strings = {key.decode(): value.decode() for info in pe.FileInfo for block in info
               for table in getattr(block, "StringTable", []) for key, value in table.entries.items()}
    expected = {"FileVersion": "1.0.0.0", "ProductVersion": "1.0.0", "OriginalFilename": "liblog4cxx.dll"}
    faults = [f"FILEVERSION is {numbers}, not (1, 0, 0, 0)"] if numbers != (1, 0, 0, 0) else []
    faults += [f"{key} is {strings.get(key)!r}, not {value!r}" for key, value in expected.items()
               if strings.get(key) != value]
    return faults


def symbol_faults(image):
    record = pe_symbols.codeview(image)
    if record is None:
        return ["no CodeView record"]
    name, guid, age = record
    faults = [f"the CodeView record names {name!r}, not liblog4cxx.pdb"] if name != "liblog4cxx.pdb" else []
    if pe_symbols.pdb_identity(PDB.read_bytes()) != (guid, age):
        faults.append(f"{PDB.name} is not the PDB of this build (GUID and age differ)")
    return faults


def import_faults(image):
    """The package's own import check, with GCC's runtime DLLs beside it."""
    return pe_checks.check_imports(DLL.name, image, RUNTIME)


def main():
    image = DLL.read_bytes()
    pe = pefile.PE(data=image)
    faults = version_faults(pe) + symbol_faults(image) + import_faults(image)
    faults += [f"carries the DWARF section {section}" for section in pe_checks.section_names(image)
               if section.startswith(".debug")]
    if ~pe.OPTIONAL_HEADER.DllCharacteristics & (DYNAMIC_BASE | NX_COMPAT):
        faults.append("ASLR or DEP is not set")
    for fault in faults:
        print(f"FAILED: {DLL.name}: {fault}")
    print(f"{DLL.name}: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
