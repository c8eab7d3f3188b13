#!/usr/bin/env python3
"""The manifest's class table generator on small manifests: namespaces read
as Windows reads them, the file each class is declared in, the C++ literal
it writes, and the manifests it refuses without writing anything.

Usage: test_make_class_files.py SOURCE_DIR
"""
import ast
import os
import re
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = "."
APPRUN = "{CAF3F30D-6A26-4FCB-B160-5353976D86D0}"
OTHER = "{00000000-0000-0000-0000-000000000001}"
ROW = re.compile(r'ClassFile\{\{0x([0-9A-F]{8}), 0x([0-9A-F]{4}), 0x([0-9A-F]{4}), \{([^}]*)\}\}, ("[^"]*")\}')


def run(manifest):
    """(exit status, stderr, written source or None) of the generator."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "in.manifest")
        with open(path, "wb") as f:
            f.write(manifest.encode("utf-8") if isinstance(manifest, str) else manifest)
        out = os.path.join(folder, "out.cpp")
        result = subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "scripts", "make_class_files.py"),
                                 path, out], capture_output=True, text=True)
        written = None
        if os.path.exists(out):
            with open(out, encoding="ascii") as f:
                written = f.read()
        return result.returncode, result.stderr, written


def rows(source):
    """[(braced identifier, file name)] of a generated source, read back
    from its text: the literal's escapes are those of a Python bytes
    literal too."""
    table = []
    for data1, data2, data3, tail, name in ROW.findall(source):
        rest = "".join("%02X" % int(b, 16) for b in tail.split(", "))
        table.append((f"{{{data1}-{data2}-{data3}-{rest[:4]}-{rest[4:]}}}",
                      ast.literal_eval("b" + name).decode("utf-8")))
    return table


def assembly(body, root='<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">'):
    return '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n' + root + body + "</assembly>"


class Declared(unittest.TestCase):
    def table(self, manifest):
        status, error, source = run(manifest)
        self.assertEqual((status, error), (0, ""))
        self.assertEqual(source.count("ClassFile{"), len(rows(source)))
        return rows(source)

    def test_every_class_with_its_file_in_order(self):
        self.assertEqual(self.table(assembly(
            f'<file name="A.dll"><comClass clsid="{OTHER}"/></file>'
            f'<file name="AppRun.dll"><comClass clsid="{APPRUN}" progid="x"/><typelib tlbid="{OTHER}"/></file>')),
            [(OTHER, "A.dll"), (APPRUN, "AppRun.dll")])

    def test_any_prefix_of_the_namespace_declares(self):
        manifest = ('\ufeff<asmv1:assembly xmlns:asmv1="urn:schemas-microsoft-com:asm.v1">'
                    f'<asmv1:file name="x.dll"><asmv1:comClass clsid="{APPRUN}"/></asmv1:file>'
                    '</asmv1:assembly>')
        self.assertEqual(self.table(manifest), [(APPRUN, "x.dll")])

    def test_identifier_in_lower_case(self):
        self.assertEqual(self.table(assembly(f'<file name="x.dll"><comClass clsid="{APPRUN.lower()}"/></file>')),
                         [(APPRUN, "x.dll")])

    def test_elements_of_another_namespace_or_place_declare_nothing(self):
        self.assertEqual(self.table(assembly(
            f'<file xmlns="urn:example" name="a.dll"><comClass clsid="{APPRUN}"/></file>'
            f'<file name="b.dll"><comClass xmlns="urn:schemas-microsoft-com:asm.v3" clsid="{APPRUN}"/></file>'
            f'<x:file xmlns:x="urn:example" name="c.dll"><comClass clsid="{APPRUN}"/></x:file>'
            f'<comClass clsid="{APPRUN}"/>'
            f'<file name="d.dll"><typelib><comClass clsid="{APPRUN}"/></typelib></file>'
            f'<dependency><file name="e.dll"><comClass clsid="{APPRUN}"/></file></dependency>'
            '<file/><file name="f.dll"/>')), [])

    def test_comments_cdata_quotes_and_references(self):
        self.assertEqual(self.table(assembly(
            f'<!-- <file name="no.dll"><comClass clsid="{OTHER}"/></file> --><![CDATA[</assembly>]]>'
            f"<file name='R&amp;D &#x30C6;\"?\\.dll'>\n<comClass\tclsid = '{APPRUN}'></comClass></file>")),
            [(APPRUN, 'R&D テ"?\\.dll')])

    def test_the_output_is_the_same_every_time(self):
        manifest = assembly(f'<file name="a.dll"><comClass clsid="{OTHER}"/><comClass clsid="{APPRUN}"/></file>')
        self.assertEqual(run(manifest)[2], run(manifest)[2])


class Refused(unittest.TestCase):
    def assertRefused(self, manifest, reason):
        status, error, source = run(manifest)
        self.assertEqual(status, 1)
        self.assertIn(reason, error)
        self.assertIsNone(source)

    def test_manifests_windows_would_not_accept(self):
        for manifest, reason in [
            (assembly(f'<file name="x.dll"><comClass clsid="{APPRUN}"/>'), "not well-formed"),
            ("", "not well-formed"),
            (f'<assembly><file name="x.dll"><comClass clsid="{APPRUN}"/></file></assembly>', "root element"),
            (assembly("", '<assembly xmlns="urn:schemas-microsoft-com:asm.v3">'), "root element"),
            (assembly(f'<file><comClass clsid="{APPRUN}"/></file>'), "has no name"),
            (assembly('<file name="x.dll"><comClass clsid="CAF3F30D-6A26-4FCB-B160-5353976D86D0"/></file>'),
             "not a braced GUID"),
            (assembly('<file name="x.dll"><comClass/></file>'), "not a braced GUID"),
            (assembly(f'<file name="a.dll"><comClass clsid="{APPRUN}"/></file>'
                      f'<file name="b.dll"><comClass clsid="{APPRUN.lower()}"/></file>'), "declared twice"),
        ]:
            with self.subTest(manifest=manifest):
                self.assertRefused(manifest, reason)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    SOURCE_DIR = sys.argv.pop(1)
    unittest.main(verbosity=2)
