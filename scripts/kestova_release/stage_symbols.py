"""Lays out the symbols zip's folder: each PDB the build declares (kl_ship
KIND pdb, or a binary's PDB option) is copied into FOLDER and again into
FOLDER/symstore in the layout of a symbol store (NAME.pdb/<GUID><age>/NAME.pdb),
which WinDbg and Visual Studio read as a symbol path. The PDB is the one
beside its binary that the binary's CodeView record names, and must carry the
GUID and age the record gives.

Usage: python3 -m kestova_release.stage_symbols FOLDER BUILD   (/usr/bin/python3: pefile)
"""
import shutil
import sys
from pathlib import Path

from . import pe_symbols
from .manifest import Manifest


def stage(folder, name, binary):
    record = pe_symbols.codeview(binary.read_bytes())
    if record is None:
        raise ValueError(f"{binary}: no CodeView record")
    named, guid, age = record
    if named != name:
        raise ValueError(f"{binary}: its CodeView record names {named}, the package declares {name}")
    pdb = binary.with_name(name)
    if pe_symbols.pdb_identity(pdb.read_bytes()) != (guid, age):
        raise ValueError(f"{pdb}: not the PDB that {binary.name} names")
    stored = folder / "symstore" / name / pe_symbols.store_key(guid, age)
    stored.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(pdb, folder / name)
    shutil.copyfile(pdb, stored / name)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    folder = Path(argv[1])
    try:
        folder.mkdir(parents=True, exist_ok=True)
        for entry in Manifest.load(argv[2]).symbols():
            stage(folder, entry.path, entry.source)
    except (OSError, ValueError, KeyError) as error:
        print(f"stage_symbols: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
