#!/usr/bin/env python3
"""Text as Windows tools read it: what the release package ships.

Usage: python3 -m kestova_release.windows_text [--folder] [--as-is-without-form] INPUT OUTPUT
Writes INPUT (UTF-8, any line ends) to OUTPUT in the form its name asks for
(form_of): CR LF line ends and a last line that ends, and a byte-order mark
where the form has one. Fails, writing nothing, on text that is not UTF-8,
on a lone CR, or on a file that must be ASCII and is not; and on a name of
no text form, which --as-is-without-form copies unchanged instead (the kit's
files that are not text, such as an import library). With --folder, INPUT
and OUTPUT are folders: every file below INPUT is written below OUTPUT so,
and OUTPUT keeps nothing else.

The forms: documents (.txt) and the installer fragment (.wxs) are UTF-8 with
a byte-order mark, which Notepad on Windows 7 and 8 needs to tell UTF-8 from
the ANSI code page. Files read by compilers (.idl, .h, .c) are ASCII with
CR LF and no mark: ASCII reads the same as UTF-8 and in every ANSI code
page, so a mark would tell no tool anything, and MIDL writes the header and
identifier file of a host's own IDL without one (widl and gcc would take a
mark; the kit is held to ASCII instead, which nothing misreads). SHA256SUMS
is ASCII in sha256sum's format, which refuses a mark but takes CR LF.
The package check reads the zip's files through the same forms (faults).
"""
import sys
from pathlib import Path

BOM = b"\xef\xbb\xbf"
WITH_MARK = "UTF-8 with a byte-order mark"
ASCII = "ASCII"
_FORMS = {".txt": WITH_MARK, ".wxs": WITH_MARK, ".idl": ASCII, ".h": ASCII, ".c": ASCII}


def form_of(name):
    """The form a shipped text file of this name takes; None for a file that is not text."""
    base = name.rsplit("/", 1)[-1]
    if base == "SHA256SUMS":
        return ASCII
    return _FORMS.get(Path(base).suffix.lower())


def convert(data, form):
    """The text in the form; raises ValueError on what no form can carry."""
    if data.startswith(BOM):
        data = data[len(BOM):]
    text = data.decode("utf-8")  # UnicodeDecodeError is a ValueError
    if form == ASCII and not text.isascii():
        raise ValueError("holds characters outside ASCII")
    lines = text.replace("\r\n", "\n")
    if "\r" in lines:
        raise ValueError("holds a carriage return that ends no line")
    if lines and not lines.endswith("\n"):
        lines += "\n"
    body = lines.replace("\n", "\r\n").encode("utf-8")
    return BOM + body if form == WITH_MARK else body


def faults(name, data):
    """What keeps a file of the package from being Windows text of its form."""
    form = form_of(name)
    if form is None:
        return []
    found = []
    if form == WITH_MARK and not data.startswith(BOM):
        found.append(f"{name}: no byte-order mark")
    if form == ASCII and data.startswith(BOM):
        found.append(f"{name}: a byte-order mark, where the file must be plain ASCII")
    try:
        text = data[len(BOM):].decode("utf-8") if data.startswith(BOM) else data.decode("utf-8")
    except UnicodeDecodeError as error:
        return found + [f"{name}: not UTF-8 ({error.reason} at byte {error.start})"]
    if form == ASCII and not text.isascii():
        found.append(f"{name}: not ASCII")
    bare = text.replace("\r\n", "")
    if "\n" in bare:
        found.append(f"{name}: a line ends in LF alone")
    if "\r" in bare:
        found.append(f"{name}: a CR that ends no line")
    if text and not text.endswith("\r\n"):
        found.append(f"{name}: the last line has no CR LF")
    return found


def write(source, target, as_is=False):
    """TARGET in the form its name asks for, made from SOURCE; a name of no
    text form is refused (ValueError), or copied unchanged when as_is."""
    form = form_of(target.name)
    if form is None and not as_is:
        raise ValueError(f"{target.name}: no text form for such a name")
    data = convert(source.read_bytes(), form) if form else source.read_bytes()
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(data)


def write_folder(source, target, as_is=False):
    """Every file below SOURCE written below TARGET as write() does; what
    TARGET holds beyond them is removed, so that it mirrors SOURCE."""
    wanted = {path.relative_to(source) for path in source.rglob("*") if path.is_file()}
    if not wanted:
        raise ValueError(f"{source}: no files")
    for relative in sorted(wanted):
        write(source / relative, target / relative, as_is)
    for path in sorted(target.rglob("*"), reverse=True):
        if path.is_file() and path.relative_to(target) not in wanted:
            path.unlink()
        elif path.is_dir() and not any(path.iterdir()):
            path.rmdir()


def main(argv):
    flags = [argument for argument in argv[1:3] if argument in ("--as-is-without-form", "--folder")]
    arguments = argv[1 + len(flags):]
    if len(arguments) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    source, target = Path(arguments[0]), Path(arguments[1])
    try:
        (write_folder if "--folder" in flags else write)(source, target, "--as-is-without-form" in flags)
    except (OSError, ValueError) as error:
        print(f"windows_text: {source}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
