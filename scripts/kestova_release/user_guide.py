"""Reads the user's guide (packaging/README.txt, README.txt in the release
package): its sections, and the table of creation results that support staff
look a failed start up in. The package check and the guide's test read the
guide through this one reader, so they cannot disagree on what it holds.

A section is a title line underlined with dashes of its length. The result
table in "When something goes wrong" starts at a heading line whose first
column is "Result", under it a line of dashes; each row starts, two spaces in,
with a code (0x and eight upper-case hex digits) or "Any other", and its
text goes on in continuation lines indented past the first column; a blank
line ends the table.
"""
import re

TROUBLE_SECTION = "When something goes wrong"
OTHER_RESULTS = "Any other"

_CODE = re.compile(r"0x[0-9A-F]{8}")
_ROW = re.compile(r"  (0x[0-9A-F]{8}|" + OTHER_RESULTS + r")  +(\S.*)")
_CONTINUATION = re.compile(r" {14,}(\S.*)")


def sections(text):
    """{title: body} of every dash-underlined section, in order."""
    lines = text.splitlines()
    starts = [i for i in range(len(lines) - 1)
              if lines[i].strip() and re.fullmatch(r"-+", lines[i + 1]) and len(lines[i + 1]) == len(lines[i])]
    found = {}
    for n, start in enumerate(starts):
        end = starts[n + 1] if n + 1 < len(starts) else len(lines)
        found[lines[start]] = "\n".join(lines[start + 2:end])
    return found


def result_table(body):
    """[(code or "Any other", text)] of the result table in a section's body,
    or None when the body has no such table. A line inside the table that is
    neither a row nor a continuation is reported as a row of code None."""
    lines = body.splitlines()
    for i in range(len(lines) - 1):
        if re.match(r"  Result  +\S", lines[i]) and re.fullmatch(r"  -{10}  +-+", lines[i + 1]):
            break
    else:
        return None
    rows = []
    for line in lines[i + 2:]:
        if not line.strip():
            break
        row = _ROW.fullmatch(line)
        continuation = _CONTINUATION.fullmatch(line)
        if row:
            rows.append((row.group(1), row.group(2)))
        elif continuation and rows:
            rows[-1] = (rows[-1][0], rows[-1][1] + " " + continuation.group(1))
        else:
            rows.append((None, line.strip()))
    return rows


def faults(text):
    """What keeps the guide from telling support staff what a failed start
    means: the section or its table missing, a row that does not read as one,
    a code given twice, no row for the results the table does not name."""
    body = sections(text).get(TROUBLE_SECTION)
    if body is None:
        return [f"no section {TROUBLE_SECTION!r}"]
    rows = result_table(body)
    if rows is None:
        return [f"section {TROUBLE_SECTION!r} has no result table"]
    found = []
    seen = set()
    for code, row_text in rows:
        if code is None:
            found.append(f"result table: not a row: {row_text!r}")
        elif code in seen:
            found.append(f"result table: {code} given twice")
        seen.add(code)
    if not seen - {None, OTHER_RESULTS}:
        found.append("result table: no result codes")
    if OTHER_RESULTS not in seen:
        found.append(f"result table: no row {OTHER_RESULTS!r}")
    return found


def result_codes(rows):
    """The codes of a result table's rows, without the catch-all row."""
    return {code for code, _ in rows if code is not None and _CODE.fullmatch(code)}
