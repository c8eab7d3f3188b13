#!/usr/bin/env python3
"""Holds the user's guide to what the program says when a start fails, so
that support staff never look a result up in a table that has fallen behind.

Usage: check_guide.py SOURCE_DIR

- The guide (packaging/README.txt) holds "When something goes wrong" with its
  result table, read as the package check reads it.
- The table has a row for exactly the results the launcher gives a reason of
  its own for (src/launcher/CreationFailure.cpp), and one for any other.
- Every example of the failure line, in the guide and in the developers'
  page docs/troubleshooting.md, names a result the table explains, with the
  reason the launcher writes for it.
- That page points to the guide's section and keeps no result table of its
  own, so the table stays in one place.
"""
import re
import sys
from pathlib import Path

from kestova_release import user_guide

FAILURE_LINE = re.compile(r"AppRun could not be created: (0x[0-9A-F]{8}) \((.*)")


def launcher_meanings(source):
    """({code: reason}, the reason for any other code) as CreationFailure.cpp
    writes them; its adjacent string literals joined as the compiler joins them."""
    text = source.read_text(encoding="utf-8")
    table = re.search(r"kMeanings\[\] = \{(.*?)\n\};", text, re.S)
    fallback = re.search(r"CreationFailureMeaning\(.*?\n\}", text, re.S)
    if not table or not fallback:
        return None, None
    join = lambda literals: "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', literals))
    meanings = {f"0x{code.upper()}": join(literals)
                for code, literals in re.findall(r'\{0x([0-9A-Fa-f]{8})u,\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\}',
                                                 table.group(1))}
    returns = re.findall(r'return\s+((?:"(?:[^"\\]|\\.)*"\s*)+);', fallback.group(0))
    return meanings, join(returns[-1]) if returns else None


def failure_lines(text):
    """(code, reason) of every failure line quoted in a text; the reason is
    what stands between the parentheses after the code, before "; library:"."""
    found = []
    for line in text.splitlines():
        match = FAILURE_LINE.search(line)
        if match:
            rest = match.group(2).split("; library: ")[0].rstrip("`")
            found.append((match.group(1), rest[:-1] if rest.endswith(")") else None))
    return found


def check(root):
    faults = []
    guide_text = (root / "packaging" / "README.txt").read_text(encoding="utf-8")
    page = "docs/troubleshooting.md"
    page_text = (root / page).read_text(encoding="utf-8")
    faults += [f"packaging/README.txt: {fault}" for fault in user_guide.faults(guide_text)]
    rows = user_guide.result_table(user_guide.sections(guide_text).get(user_guide.TROUBLE_SECTION, ""))
    if rows is None:
        return faults
    explained = user_guide.result_codes(rows)

    meanings, fallback = launcher_meanings(root / "src" / "launcher" / "CreationFailure.cpp")
    if meanings is None:
        return faults + ["src/launcher/CreationFailure.cpp: kMeanings or CreationFailureMeaning not found"]
    for code in sorted(set(meanings) - explained):
        faults.append(f"packaging/README.txt: the result table has no row for {code}, which the launcher explains "
                      f"as {meanings[code]!r}")
    for code in sorted(explained - set(meanings)):
        faults.append(f"packaging/README.txt: the result table explains {code}, which the launcher does not name")

    for name, text in (("packaging/README.txt", guide_text), (page, page_text)):
        for code, reason in failure_lines(text):
            expected = meanings.get(code, fallback)
            if code not in explained:
                faults.append(f"{name}: an example fails with {code}, which the guide's result table does not explain")
            if reason != expected:
                faults.append(f"{name}: an example gives {code} the reason {reason!r}; the launcher writes {expected!r}")

    if "packaging/README.txt" not in page_text or f'"{user_guide.TROUBLE_SECTION}"' not in page_text:
        faults.append(f'{page}: does not point to the guide\'s section '
                      f'("{user_guide.TROUBLE_SECTION}" in packaging/README.txt)')
    if re.search(r"^\|\s*`?0x[0-9A-F]{8}", page_text, re.M):
        faults.append(f"{page}: holds a result table of its own; the guide's is the one")
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    faults = check(Path(argv[1]))
    print("\n".join(faults) or "packaging/README.txt: the result table and every example agree with the launcher; "
          "docs/troubleshooting.md points to it", file=sys.stderr if faults else sys.stdout)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
