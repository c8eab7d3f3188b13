#!/usr/bin/env python3
"""The release's own checks held against the built executable and copies
made to fail them: the zip writer's fixed form and refusals, and the PE
checks' header, signature, stripping, symbols, version, hardening and import
checks; and the package check's checks of what ships beside the program (the
listing, SHA256SUMS, Windows text, the component kit, the installer fragment,
release notes, licences, the zips' SHA256SUMS), held against the files this
build packages (its release manifest) and a broken copy of each. The whole
package check runs on a real package in the release_package_check test.

Usage: test_release_checks.py EXE    (scripts/ on PYTHONPATH)
(EXE's PDB, AppRun.dll and its PDB lie beside it, and the release manifest in
the build folder above, as the build leaves them.)
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

import pefile

from kestova_release import check_package as check
from kestova_release import make_zip as zips
from kestova_release import pe_checks as pe
from kestova_release import stage_symbols, sums, windows_text
from kestova_release.manifest import Manifest

EXE = Path(sys.argv[1])
NAME = "bin/KestovaLink.exe"
STEM = "KestovaLink-test-win32-symbols"
COMPONENT = EXE.parent / "AppRun.dll"
MANIFEST = Manifest.load(EXE.parent.parent)
VERSION = MANIFEST.version


def make_zip(output, root, name, seconds=1765500000):
    return subprocess.run([sys.executable, "-m", "kestova_release.make_zip", str(output), str(root), name,
                           str(seconds)], capture_output=True, text=True)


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
            self.assertEqual(zips.form_faults(scratch / "one.zip"), [])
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
            faults = zips.form_faults(path)
            self.assertIn("plain.zip: entries not in sorted order", faults)
            self.assertIn("plain.zip: entries of different times", faults)


def with_import(image, library, function):
    """A copy of the image whose import table names library!function in place
    of a library and a function it imports whose names are at least as long."""
    pe = pefile.PE(data=image)
    copy = bytearray(image)
    for descriptor in pe.DIRECTORY_ENTRY_IMPORT:
        entries = [entry for entry in descriptor.imports if entry.name and len(entry.name) >= len(function)]
        if len(descriptor.dll) >= len(library) and entries:
            for offset, old, new in [(pe.get_offset_from_rva(descriptor.struct.Name), descriptor.dll, library),
                                     (entries[0].name_offset, entries[0].name, function)]:
                copy[offset:offset + len(old)] = new.encode().ljust(len(old), b"\0")
            return bytes(copy)
    raise AssertionError(f"no import to turn into {library}!{function}")


def with_header(image, structure, field, value):
    """A copy of the image with one header field set (FILE_HEADER, OPTIONAL_HEADER)."""
    pe = pefile.PE(data=image, fast_load=True)
    setattr(getattr(pe, structure), field, value)
    return bytes(pe.write())


def with_section_name(image, index, name):
    """A copy of the image whose section number index is named name (eight bytes at most)."""
    pe = pefile.PE(data=image, fast_load=True)
    pe.sections[index].Name = name.encode()
    return bytes(pe.write())


class ShippedExecutable(unittest.TestCase):
    exe = EXE.read_bytes()

    def symbols_zip(self, scratch, replace=None, drop=None):
        """The symbols zip of the built executable and component, laid out by
        the package's own step; replace={name: bytes} swaps a file's content
        and drop a file out before zipping."""
        folder = scratch / STEM
        stage_symbols.stage(folder, "KestovaLink.pdb", EXE)
        stage_symbols.stage(folder, "AppRun.pdb", COMPONENT)
        for name, content in (replace or {}).items():
            (folder / name).write_bytes(content)
        if drop:
            next(folder.glob(drop)).unlink()
        self.assertEqual(make_zip(scratch / "symbols.zip", scratch, STEM).returncode, 0)
        return scratch / "symbols.zip"

    def binaries(self, exe=None):
        return {"KestovaLink.pdb": (NAME, exe or self.exe), "AppRun.pdb": ("AppRun.dll", COMPONENT.read_bytes())}

    def test_the_built_executable_passes(self):
        self.assertEqual(pe.binary_faults(MANIFEST.entry(NAME), self.exe, self.exe, VERSION, False, []), [])

    def test_a_header_without_time_stamp_or_of_another_kind_is_reported(self):
        cases = [
            ("FILE_HEADER", "TimeDateStamp", 0, "the header's time stamp is 0"),
            ("FILE_HEADER", "Machine", 0x8664, "not a 32-bit GUI program"),
            ("OPTIONAL_HEADER", "Subsystem", 3, "not a 32-bit GUI program"),
        ]
        for structure, field, value, fault in cases:
            with self.subTest(field):
                faults = pe.check_header(NAME, with_header(self.exe, structure, field, value))
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(fault, faults[0])

    def test_symbols_left_in_are_reported(self):
        debug = with_section_name(with_header(self.exe, "FILE_HEADER", "NumberOfSymbols", 5), 1, ".debug_a")
        self.assertEqual(pe.check_stripped(NAME, debug),
                         ["bin/KestovaLink.exe: carries 5 COFF symbols",
                          "bin/KestovaLink.exe: carries the section .debug_a"])

    def test_another_version_is_reported(self):
        faults = pe.check_file_version(NAME, self.exe, "24.0.2.100")
        self.assertEqual(len(faults), 2, faults)  # the numbers and the text

    def test_a_hardening_flag_dropped_or_the_compilers_guard_runtime_is_reported(self):
        flags = pefile.PE(data=self.exe, fast_load=True).OPTIONAL_HEADER.DllCharacteristics
        cases = [
            (with_header(self.exe, "OPTIONAL_HEADER", "DllCharacteristics", flags & ~0x0040),
             ["bin/KestovaLink.exe: DYNAMIC_BASE is not set"]),
            # libssp's mark: the guard seeded through the RSA provider.
            (with_import(self.exe, "ADVAPI32.dll", "CryptGenRandom"),
             ["bin/KestovaLink.exe: imports CryptGenRandom: the compiler's stack protector runtime "
              "(libssp) is linked in place of the project's"]),
        ]
        for image, faults in cases:
            with self.subTest(faults[0]):
                self.assertEqual(pe.check_hardening(NAME, image), faults)

    def test_an_import_the_loader_looks_for_beside_the_executable_is_reported(self):
        cases = [
            # Forwarded on Windows 7 and later to CRYPTBASE.dll, not a KnownDLL.
            ("ADVAPI32.dll", "SystemFunction036",
             ["bin/KestovaLink.exe: imports advapi32.dll!SystemFunction036, which Windows forwards to "
              "cryptbase.dll, not a KnownDLL: the loader looks for it beside the executable first"]),
            ("VERSION.dll", "GetFileVersionInfoW",
             ["bin/KestovaLink.exe: imports version.dll, which is not a KnownDLL: the loader looks for it "
              "beside the executable first"]),
            # Of the family forwarded to CRYPTSP.dll, but not listed: the table must say.
            ("ADVAPI32.dll", "CryptEncrypt",
             ["bin/KestovaLink.exe: imports advapi32.dll!CryptEncrypt, of a family Windows forwards out of "
              "advapi32.dll, which known-dlls.txt does not list: say where it goes"]),
            # Just past the boundary: a KnownDLL's own function.
            ("ADVAPI32.dll", "RegOpenKeyExW", []),
        ]
        for library, function, faults in cases:
            with self.subTest(f"{library}!{function}"):
                self.assertEqual(pe.check_imports(NAME, with_import(self.exe, library, function)), faults)

    def test_missing_signature_is_reported_when_one_is_expected(self):
        self.assertEqual(pe.check_signature(NAME, self.exe, True),
                         ["bin/KestovaLink.exe: not signed, though the build names a certificate"])

    def test_a_signature_block_is_found_and_set_aside_for_the_comparison(self):
        offsets = pe.header_offsets(self.exe)
        signed = bytearray(pe.padded_image(self.exe))
        certificate = struct.pack("<IHH", 16, 0x0200, 0x0002) + bytes(8)
        struct.pack_into("<II", signed, offsets["Security"], len(signed), len(certificate))
        struct.pack_into("<I", signed, offsets["CheckSum"], 0x12345)  # the checksum signing writes
        signed = bytes(signed) + certificate
        self.assertEqual(pe.check_signature(NAME, signed, True), [])
        self.assertEqual(pe.unsigned_image(signed), pe.padded_image(self.exe))
        wrong_kind = signed[:-12] + struct.pack("<HH", 0x0100, 0x0001) + bytes(8)
        self.assertEqual(len(pe.check_signature(NAME, wrong_kind, True)), 1)

    def test_the_pdbs_match_what_the_binaries_name_and_a_changed_copy_does_not(self):
        folder = f"{STEM}/"
        pdb = EXE.with_suffix(".pdb").read_bytes()
        renamed = self.exe.replace(b"KestovaLink.pdb\0", b"KestovaLink.PDB\0")
        cases = [
            ("as built", {}, self.exe, []),
            ("another build's PDB", {"replace": {"KestovaLink.pdb": (COMPONENT.parent / "AppRun.pdb").read_bytes()}},
             self.exe, ["is GUID", "is not a copy of KestovaLink.pdb"]),
            ("a cut PDB", {"replace": {"KestovaLink.pdb": pdb[:4096]}}, self.exe, ["is no PDB"]),
            ("no symbol-store copy", {"drop": "symstore/AppRun.pdb/*/AppRun.pdb"}, self.exe,
             ["is not a copy of AppRun.pdb"]),
            ("another name in the record", {}, renamed, ["names 'KestovaLink.PDB'"]),
        ]
        for label, arrangement, exe, faults in cases:
            with self.subTest(label), tempfile.TemporaryDirectory() as scratch:
                found = pe.check_symbols(self.symbols_zip(Path(scratch), **arrangement), folder,
                                            self.binaries(exe))
                self.assertEqual(len(found), len(faults), found)
                for fault, expected in zip(found, faults):
                    self.assertIn(expected, fault)


IID_TEXT = b"A23D34D3-E586-4476-B8AD-6E9181541B49"


def packaged_contents():
    """{name: bytes} of the product zip as this build makes it, unsigned: the
    declared files as the build installs them, and SHA256SUMS over them."""
    contents = {entry.path: entry.built.read_bytes() for entry in MANIFEST.product()}
    contents[sums.NAME] = sums.text(contents.items())
    return contents


def shipped_faults(contents):
    return check.check_contents(contents, MANIFEST)


def replaced(old, new, count=1):
    def change(data):
        assert data.count(old) >= count, (old, data[:200])
        return data.replace(old, new, count)
    return change


class ShippedBesideTheProgram(unittest.TestCase):
    contents = packaged_contents()

    def test_the_packaged_texts_pass(self):
        self.assertEqual(shipped_faults(self.contents), [])

    def test_a_broken_copy_of_each_is_reported(self):
        fragment = "install/KestovaLink.wxs"
        cases = [
            ("README.txt", lambda data: data[3:], "README.txt: no byte-order mark"),
            ("README.txt", replaced(b"\r\n", b"\n", -1), "README.txt: a line ends in LF alone"),
            ("CHANGES.txt", lambda data: data[:-2], "CHANGES.txt: the last line has no CR LF"),
            ("licenses/GPL-3.txt", lambda data: data + b"\xff\r\n", "licenses/GPL-3.txt: not UTF-8"),
            ("sdk/README.txt", replaced(b"\r\n", b"\r", 1), "sdk/README.txt: a CR that ends no line"),
            ("sdk/AppRun.h", lambda data: windows_text_bom() + data, "sdk/AppRun.h: a byte-order mark"),
            ("SHA256SUMS", replaced(b"\r\n", b"\n", -1), "SHA256SUMS: a line ends in LF alone"),
            # sha256sum -c reads the BSD form too, but the package promises sha256sum's own.
            ("SHA256SUMS", lambda data: data.replace(data[:64] + b"  bin/KestovaLink.exe",
                                                     b"SHA256 (bin/KestovaLink.exe) = " + data[:64]),
             "SHA256SUMS line 1: not in sha256sum's form"),
            ("SHA256SUMS", lambda data: data[:63] + data[64:], "SHA256SUMS line 1: not in sha256sum's form"),
            ("SHA256SUMS", lambda data: data + data.splitlines(True)[1], "SHA256SUMS: README.txt listed twice"),
            ("SHA256SUMS", lambda data: data.replace(b"  README.txt", b"  README.TXT"),
             "SHA256SUMS: lists README.TXT, which is not there"),
            ("notes.md", lambda data: b"# notes\r\n", "notes.md: neither a binary nor a text"),
            ("sdk/AppRun.idl", replaced(IID_TEXT, IID_TEXT[:-1] + b"A"), "sdk: the identifiers of IAppRun differ"),
            ("sdk/AppRun_i.c", replaced(b"0xcaf3f30d", b"0xcaf3f30e"), "sdk: the identifiers of AppRun differ"),
            ("sdk/AppRun.h", replaced(b"DEFINE_GUID(IID_IAppRun", b"DEFINE_GUID(IID_IAppRunner"),
             "sdk: no AppRun.h's IID_IAppRun"),
            ("sdk/AppRun.idl", replaced(b"int Run([in] BSTR commandLine, [in] int showState)",
                                        b"int Run([in] int showState, [in] BSTR commandLine)"),
             "sdk/AppRun.idl: IAppRun's first method is not int Run([in] BSTR, [in] int)"),
            ("sdk/AppRun.h", replaced(b"(STDMETHODCALLTYPE *AddRef)", b"(STDMETHODCALLTYPE *AddRefs)"),
             "sdk/AppRun.h: IAppRunVtbl is not IUnknown's three slots"),
            ("sdk/AppRun.h", replaced(b"virtual int STDMETHODCALLTYPE Run(", b"virtual HRESULT STDMETHODCALLTYPE Run("),
             "sdk/AppRun.h: no C++ IAppRun"),
            (fragment, replaced(b'Guid="C195EA69-2053-4AD0-B93D-F0B8C8D74573"', b'Guid="*"'),
             "component KestovaLinkGuide has no fixed GUID"),
            (fragment, replaced(b"C195EA69-2053-4AD0-B93D-F0B8C8D74573", b"5FE69429-A9FF-4CAF-A5A9-4AD2818E6761"),
             "components share a GUID"),
            (fragment, replaced(b"C195EA69-2053-4AD0-B93D-F0B8C8D74573", b"{5fe69429-a9ff-4caf-a5a9-4ad2818e6761}"),
             "components share a GUID"),
            (fragment, replaced(b'<Directory Id="KestovaLinkDocuments" Name="KestovaLink">',
                                b'<Directory Id="KestovaLinkDocuments" Name="Docs">'),
             "installs README.txt as INSTALLFOLDER/Docs/README.txt, not INSTALLFOLDER/KestovaLink/README.txt"),
            (fragment, replaced(b"$(var.KestovaLinkSource)/bin/KestovaLink.exe",
                                b"$(var.KestovaLinkSource)\\bin\\KestovaLink.exe"), "with forward slashes"),
            (fragment, replaced(b'Source="$(var.KestovaLinkSource)/LICENSE.txt"',
                                b'Source="$(var.KestovaLinkSource)/sdk/README.txt"'), "installs ["),
            (fragment, replaced(b'Name="CHANGES.txt"', b'Name="README.txt"'),
             "'$(var.KestovaLinkSource)/CHANGES.txt' installed as 'README.txt'"),
            (fragment, replaced(b' KeyPath="yes"', b"", -1), "component KestovaLinkProgram has 0 key files"),
            (fragment, replaced(b'Name="CHANGES.txt"', b'Name="CHANGES.txt" KeyPath="yes"'),
             "component KestovaLinkGuide has 2 key files"),
            (fragment, replaced(b'<ComponentRef Id="KestovaLinkLicenses" />', b""),
             "the ComponentGroup KestovaLink does not hold every component"),
            (fragment, replaced(b'<DirectoryRef Id="INSTALLFOLDER">', b'<DirectoryRef Id="APPFOLDER">'),
             "not one DirectoryRef INSTALLFOLDER"),
            (fragment, replaced(b"</Wix>", b"</Wi>"), "not XML"),
            (fragment, replaced(b'CompanionFile="KestovaLink.KestovaLog.dll"', b""),
             "bin/KestovaLog/liblog4cxx.dll carries no version of the release and is no companion file"),
            (fragment, replaced(b'CompanionFile="KestovaLink.KestovaLog.dll"',
                                b'CompanionFile="KestovaLink.liblog4cxx.dll"', -1),
             "bin/KestovaLog/libstdc++-6.dll carries no version of the release and is no companion file"),
            (fragment, lambda data: replaced(b'Name="liblog4cxx.dll"', b'Name="liblog4cxx.dll" KeyPath="yes"')(
                replaced(b'Name="KestovaLog.dll" KeyPath="yes"', b'Name="KestovaLog.dll"')(data)),
             "bin/KestovaLog/liblog4cxx.dll is a companion file and its component's key file"),
            ("bin/libstdc++-6.dll", lambda data: MANIFEST.entry("bin/KestovaLog/libstdc++-6.dll").built.read_bytes(),
             "bin/libstdc++-6.dll: a DLL in the host's program folder"),
            ("sdk/include/log4cxx/private/log4cxx_private.h", lambda data: b"#define LOG4CXX_X 1\r\n",
             "sdk/include/log4cxx/private/log4cxx_private.h: a private header in the kit"),
            ("CHANGES.txt", replaced(VERSION.encode() + b"\r\n", b"24.0.0.1\r\n"),
             f"CHANGES.txt: no section {VERSION}"),
            ("LICENSE.txt", replaced(b"Copyright (C) 2025", b"Copyright (C) 2024"),
             "LICENSE.txt: lacks the version block's 'Copyright (C) 2025 Kestova Software'"),
        ]
        for name, change, fault in cases:
            with self.subTest(f"{name}: {fault}"):
                broken = dict(self.contents)
                broken[name] = change(broken.get(name, b""))
                faults = shipped_faults(broken)
                self.assertTrue(any(fault in found for found in faults), faults)

    def test_the_zips_sums_beside_them(self):
        names = ["KestovaLink-test-win32.zip", "KestovaLink-test-win32-symbols.zip"]
        cases = [
            (lambda build: None, []),
            (lambda build: (build / names[1]).write_bytes(b"changed"), [f"wrong sum for {names[1]}"]),
            (lambda build: (build / "SHA256SUMS").write_bytes((build / "SHA256SUMS").read_bytes().splitlines(True)[0]),
             [f"{names[1]} is not listed"]),
            (lambda build: (build / "SHA256SUMS").write_bytes((build / "SHA256SUMS").read_bytes().replace(b"\r", b"")),
             ["SHA256SUMS: a line ends in LF alone"]),
        ]
        for change, expected in cases:
            with self.subTest(expected), tempfile.TemporaryDirectory() as scratch:
                build = Path(scratch)
                for name in names:
                    (build / name).write_bytes(name.encode())
                sums.write(build, names)
                change(build)
                faults = check.check_zip_sums(build, names)
                self.assertEqual(bool(faults), bool(expected), faults)
                for part in expected:
                    self.assertTrue(any(part in fault for fault in faults), faults)


class WindowsTextConversion(unittest.TestCase):
    def test_sources_become_windows_text_of_their_form_or_are_refused(self):
        convert, forms = windows_text.convert, windows_text
        bom = windows_text_bom()
        cases = [
            (b"a\nb", forms.WITH_MARK, bom + b"a\r\nb\r\n"),
            (bom + b"a\r\nb\r\n", forms.WITH_MARK, bom + b"a\r\nb\r\n"),
            ("ケストバ\n".encode(), forms.WITH_MARK, bom + "ケストバ\r\n".encode()),
            (b"int x;\n", forms.ASCII, b"int x;\r\n"),
            (b"", forms.WITH_MARK, bom),
            (b"a\rb\n", forms.WITH_MARK, ValueError),
            (b"\xff\n", forms.WITH_MARK, ValueError),
            ("é\n".encode(), forms.ASCII, ValueError),
        ]
        for data, form, expected in cases:
            with self.subTest(data=data, form=form):
                if expected is ValueError:
                    self.assertRaises(ValueError, convert, data, form)
                else:
                    self.assertEqual(convert(data, form), expected)
                    self.assertEqual(windows_text.faults("x.txt" if form == forms.WITH_MARK else "x.h",
                                                               expected), [])


def windows_text_bom():
    return b"\xef\xbb\xbf"


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
