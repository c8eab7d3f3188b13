#!/usr/bin/python3
"""A crash address in the launcher read back to function, source file and
line from its PDB alone, as from a crash report: the executable and the PDB
are copied into an empty folder (the CodeView record names the PDB by file
name, so a debugger finds it beside the executable or in its symbol path),
and llvm-symbolizer resolves an address that the machine code gives, not the
PDB: the call through the import table to ole32's CoCreateInstance.

Usage: test_crash_address.py EXE SOURCE_DIR LLVM_SYMBOLIZER
"""
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import pefile

EXE, SOURCE, SYMBOLIZER = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
# Where the PDB says the source tree stood (cmake/KestovaSymbols.cmake).
SOURCE_ROOT = "C:\\KestovaLink\\"


def import_call(pe, library, function):
    """The address of the first instruction in .text that refers to the
    import table's slot of library!function (call or load through it)."""
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    slot = next(entry.address for descriptor in pe.DIRECTORY_ENTRY_IMPORT
                if descriptor.dll.decode().lower() == library
                for entry in descriptor.imports if entry.name == function.encode())
    text = next(section for section in pe.sections if section.Name.rstrip(b"\0") == b".text")
    code = text.get_data()
    # call dword ptr [slot] (FF 15) or mov reg, [slot] (8B /r with a 32-bit address)
    match = re.search(rb"(\xff\x15|\x8b[\x05\x0d\x15\x1d\x35\x3d]|\xa1)" + re.escape(slot.to_bytes(4, "little")),
                      code)
    if match is None:
        raise AssertionError(f"no instruction refers to {library}!{function} at {slot:#x}")
    return pe.OPTIONAL_HEADER.ImageBase + text.VirtualAddress + match.start()


def symbolize(folder, address):
    """[(function, file, line)] of llvm-symbolizer's frames, innermost first."""
    result = subprocess.run([SYMBOLIZER, "--obj", str(folder / EXE.name), "--functions=linkage",
                             "--demangle", "--inlining", hex(address)],
                            capture_output=True, text=True, timeout=60)
    lines = [line for line in result.stdout.splitlines() if line]
    frames = []
    for function, place in zip(lines[0::2], lines[1::2]):
        file, line, _ = place.rsplit(":", 2)
        frames.append((function, file, int(line)))
    return frames


class CrashAddress(unittest.TestCase):
    def test_an_address_resolves_to_function_file_and_line_from_the_pdb(self):
        with tempfile.TemporaryDirectory() as scratch:
            folder = Path(scratch)
            shutil.copyfile(EXE, folder / EXE.name)
            shutil.copyfile(EXE.with_suffix(".pdb"), folder / EXE.with_suffix(".pdb").name)
            address = import_call(pefile.PE(str(folder / EXE.name)), "ole32.dll", "CoCreateInstance")
            frames = symbolize(folder, address)
        self.assertTrue(frames, f"nothing resolved at {address:#x}")
        function, file, line = frames[0]
        self.assertIn("CoCreateInstance", function)
        self.assertTrue(file.startswith(SOURCE_ROOT), file)
        relative = file[len(SOURCE_ROOT):].replace("\\", "/")
        self.assertEqual(relative, "src/platform/win32/Com.cpp")
        source_line = (SOURCE / relative).read_text(encoding="utf-8").splitlines()[line - 1]
        self.assertIn("CoCreateInstance(", source_line, f"{relative}:{line}")

    def test_without_its_pdb_the_address_resolves_to_nothing(self):
        with tempfile.TemporaryDirectory() as scratch:
            folder = Path(scratch)
            shutil.copyfile(EXE, folder / EXE.name)
            address = import_call(pefile.PE(str(folder / EXE.name)), "ole32.dll", "CoCreateInstance")
            frames = symbolize(folder, address)
        self.assertTrue(all(function == "??" for function, _, _ in frames), frames)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
