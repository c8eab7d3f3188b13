#!/usr/bin/env python3
"""The class table compiled into the launcher against the manifest embedded
in the same build: every comClass of the manifest's file elements, and
nothing else, maps to its file's name.

Usage: check_class_files.py FILE TABLE
FILE is the Windows executable or the POSIX build's .res image; TABLE the
generated C++ source of the class table.
"""
import os
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from resource_files import load  # noqa: E402
from test_make_class_files import rows  # noqa: E402

RT_MANIFEST = 24
ASM = "{urn:schemas-microsoft-com:asm.v1}"


class ClassTable(unittest.TestCase):
    resources, table_source = {}, ""

    def test_table_is_every_class_of_the_embedded_manifest(self):
        (manifest,) = [v for k, v in self.resources.items() if k[:2] == (RT_MANIFEST, 1)]
        root = ET.fromstring(manifest)
        declared = [(c.get("clsid").upper(), f.get("name"))
                    for f in root.iter(ASM + "file") for c in f.iter(ASM + "comClass")]
        self.assertIn(("{CAF3F30D-6A26-4FCB-B160-5353976D86D0}", "AppRun.dll"), declared)
        self.assertEqual(rows(self.table_source), declared)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    ClassTable.resources = load(sys.argv[1])
    with open(sys.argv[2], encoding="ascii") as f:
        ClassTable.table_source = f.read()
    result = unittest.TextTestRunner(verbosity=2).run(unittest.defaultTestLoader.loadTestsFromTestCase(ClassTable))
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
