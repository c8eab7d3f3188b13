#!/usr/bin/python3
"""Lays out the symbols of Windows binaries for the symbols zip: each
binary's PDB (NAME.pdb beside it, as the linker wrote it) is copied into
FOLDER and again into FOLDER/symstore in the layout of a symbol store
(NAME.pdb/<GUID><age>/NAME.pdb), which WinDbg and Visual Studio read as a
symbol path. The PDB must be the one the binary's CodeView record names.

Usage: stage-symbols.py FOLDER BINARY...
"""
import shutil
import sys
from pathlib import Path

import pe_symbols


def stage(folder, binary):
    record = pe_symbols.codeview(binary.read_bytes())
    if record is None:
        raise ValueError(f"{binary}: no CodeView record")
    name, guid, age = record
    pdb = binary.with_name(name)
    if pe_symbols.pdb_identity(pdb.read_bytes()) != (guid, age):
        raise ValueError(f"{pdb}: not the PDB that {binary.name} names")
    stored = folder / "symstore" / name / pe_symbols.store_key(guid, age)
    stored.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(pdb, folder / name)
    shutil.copyfile(pdb, stored / name)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    folder = Path(argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    try:
        for binary in argv[2:]:
            stage(folder, Path(binary))
    except (OSError, ValueError) as error:
        print(f"stage-symbols.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
