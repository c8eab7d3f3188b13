#!/usr/bin/env python3
"""The release's own checks held against the built executable and files
made to fail them: the zip writer's fixed form and refusals, and
check-package's signature, stripping, debug link, version and hardening
checks.

Usage: test_release_checks.py EXE SOURCE_DIR PROJECT_VERSION
"""
import importlib.util
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

EXE, SOURCE, VERSION = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
MAKE_ZIP = SOURCE / "scripts" / "make-zip.py"
STEM = "KestovaLink-test-win32-symbols"


def load_check_package():
    sys.path.insert(0, str(SOURCE / "scripts"))  # its helpers beside it
    found = importlib.util.spec_from_file_location("check_package", SOURCE / "scripts" / "check-package.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


check = load_check_package()


def make_zip(output, root, name, seconds=1765500000):
    return subprocess.run([sys.executable, str(MAKE_ZIP), str(output), str(root), name, str(seconds)],
                          capture_output=True, text=True)


def fill(root, file_mode, folder_mode, when):
    """The same two files in a folder and a subfolder, with the given modes and times."""
    (root / "pkg" / "bin").mkdir(parents=True)
    (root / "pkg" / "b.txt").write_text("second\n")
    (root / "pkg" / "bin" / "a.exe").write_bytes(b"MZ" + bytes(300))
    for path in [root / "pkg" / "b.txt", root / "pkg" / "bin" / "a.exe"]:
        path.chmod(file_mode)
        os.utime(path, (when, when))
    for path in [root / "pkg" / "bin", root / "pkg"]:
        path.chmod(folder_mode)


class ZipForm(unittest.TestCase):
    def test_same_files_give_the_same_bytes_whatever_their_times_and_modes(self):
        with tempfile.TemporaryDirectory() as scratch:
            scratch = Path(scratch)
            fill(scratch / "one", 0o644, 0o755, 1000000000)
            fill(scratch / "two", 0o600, 0o700, 1700000000)
            for name in ("one", "two"):
                self.assertEqual(make_zip(scratch / f"{name}.zip", scratch / name, "pkg").returncode, 0)
            self.assertEqual((scratch / "one.zip").read_bytes(), (scratch / "two.zip").read_bytes())
            self.assertEqual(check.check_zip_form(scratch / "one.zip"), [])
            with zipfile.ZipFile(scratch / "one.zip") as archive:
                entries = archive.infolist()
            self.assertEqual([e.filename for e in entries], ["pkg/", "pkg/b.txt", "pkg/bin/", "pkg/bin/a.exe"])
            self.assertEqual({e.date_time for e in entries}, {(2025, 12, 12, 0, 40, 0)})

    def test_a_time_before_1980_is_written_as_its_first_day(self):
        with tempfile.TemporaryDirectory() as scratch:
            scratch = Path(scratch)
            fill(scratch, 0o644, 0o755, 0)
            self.assertEqual(make_zip(scratch / "old.zip", scratch, "pkg", 0).returncode, 0)
            with zipfile.ZipFile(scratch / "old.zip") as archive:
                self.assertEqual({e.date_time for e in archive.infolist()}, {(1980, 1, 1, 0, 0, 0)})

    def test_a_link_or_fifo_in_the_folder_is_refused_and_nothing_written(self):
        for kind in ("link", "fifo"):
            with self.subTest(kind), tempfile.TemporaryDirectory() as scratch:
                scratch = Path(scratch)
                fill(scratch, 0o644, 0o755, 1000000000)
                odd = scratch / "pkg" / "bin" / "odd"
                odd.symlink_to("/etc/passwd") if kind == "link" else os.mkfifo(odd)
                (scratch / "out.zip").write_bytes(b"earlier")
                result = make_zip(scratch / "out.zip", scratch, "pkg")
                self.assertEqual(result.returncode, 1)
                self.assertIn("not a regular file or folder", result.stderr)
                self.assertEqual((scratch / "out.zip").read_bytes(), b"earlier")
                self.assertFalse((scratch / "out.zip.partial").exists())

    def test_a_zip_of_other_form_is_reported(self):
        with tempfile.TemporaryDirectory() as scratch:
            path = Path(scratch) / "plain.zip"
            with zipfile.ZipFile(path, "w") as archive:
                archive.writestr(zipfile.ZipInfo("z.txt", (2020, 1, 1, 0, 0, 0)), b"z")
                archive.writestr(zipfile.ZipInfo("a.txt", (2021, 1, 1, 0, 0, 0)), b"a")
            faults = check.check_zip_form(path)
            self.assertIn("plain.zip: entries not in sorted order", faults)
            self.assertIn("plain.zip: entries of different times", faults)


class ShippedExecutable(unittest.TestCase):
    exe = EXE.read_bytes()
    debug = Path(str(EXE) + ".debug").read_bytes()

    def symbols_zip(self, scratch, debug):
        (scratch / STEM / "bin").mkdir(parents=True)
        (scratch / STEM / "bin" / "KestovaLink.exe.debug").write_bytes(debug)
        self.assertEqual(make_zip(scratch / "symbols.zip", scratch, STEM).returncode, 0)
        return scratch / "symbols.zip"

    def test_the_built_executable_passes(self):
        self.assertEqual(check.check_stripped(self.exe), [])
        self.assertEqual(check.check_hardening(self.exe), [])
        self.assertEqual(check.check_file_version(self.exe, VERSION), [])
        self.assertEqual(check.check_signature(self.exe, False), [])

    def test_symbols_left_in_are_reported(self):
        faults = check.check_stripped(self.debug)
        self.assertTrue(any("COFF symbols" in fault for fault in faults), faults)
        self.assertIn("bin/KestovaLink.exe: carries the section .debug_info", faults)

    def test_another_version_is_reported(self):
        faults = check.check_file_version(self.exe, "24.0.2.100")
        self.assertEqual(len(faults), 2, faults)  # the numbers and the text

    def test_a_hardening_flag_dropped_or_the_compilers_guard_runtime_is_reported(self):
        optional, _ = check.optional_header(self.exe)
        no_aslr = bytearray(self.exe)
        struct.pack_into("<H", no_aslr, optional + 70,
                         struct.unpack_from("<H", self.exe, optional + 70)[0] & ~0x0040)
        # libssp's mark: the guard seeded through the RSA provider.
        libssp = self.exe.replace(b"SystemFunction036\0", b"CryptGenRandom\0\0\0\0")
        cases = [
            (bytes(no_aslr), ["bin/KestovaLink.exe: DYNAMIC_BASE is not set"]),
            (libssp, ["bin/KestovaLink.exe: imports CryptGenRandom: the compiler's stack protector runtime "
                      "(libssp) is linked in place of the project's"]),
        ]
        for image, faults in cases:
            with self.subTest(faults[0]):
                self.assertEqual(check.check_hardening(image), faults)

    def test_missing_signature_is_reported_when_one_is_expected(self):
        self.assertEqual(check.check_signature(self.exe, True),
                         ["bin/KestovaLink.exe: not signed, though the build names a certificate"])

    def test_a_signature_block_is_found_and_set_aside_for_the_comparison(self):
        optional, directories = check.optional_header(self.exe)
        signed = bytearray(check.padded_image(self.exe))
        certificate = struct.pack("<IHH", 16, 0x0200, 0x0002) + bytes(8)
        struct.pack_into("<II", signed, directories + 32, len(signed), len(certificate))
        struct.pack_into("<I", signed, optional + 64, 0x12345)  # the checksum signing writes
        signed = bytes(signed) + certificate
        self.assertEqual(check.check_signature(signed, True), [])
        self.assertEqual(check.unsigned_image(signed), check.padded_image(self.exe))
        wrong_kind = signed[:-12] + struct.pack("<HH", 0x0100, 0x0001) + bytes(8)
        self.assertEqual(len(check.check_signature(wrong_kind, True)), 1)

    def test_the_debug_link_matches_its_symbols_and_not_a_changed_copy(self):
        folder = f"{STEM}/bin/"
        with tempfile.TemporaryDirectory() as scratch:
            self.assertEqual(check.check_debuglink(self.exe, self.symbols_zip(Path(scratch), self.debug), folder), [])
        changed = bytearray(self.debug)
        changed[len(changed) // 2] ^= 0xFF
        with tempfile.TemporaryDirectory() as scratch:
            faults = check.check_debuglink(self.exe, self.symbols_zip(Path(scratch), bytes(changed)), folder)
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("CRC-32", faults[0])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
