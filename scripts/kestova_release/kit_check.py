"""The component kit (sdk/) as the host's developers take it: the IDL, the
header and the identifier definitions widl writes from it agree with each
other and with the launcher's own identifiers, and Run comes first after
IUnknown's three slots; its headers are the library's public ones: none from
a folder named private."""
import re

KIT = {"sdk/AppRun.idl", "sdk/AppRun.h", "sdk/AppRun_i.c"}

GUID_TEXT = r"[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"
HEX = r"0x([0-9A-Fa-f]+)"
GUID_NUMBERS = r"\s*,\s*\{?\s*".join([HEX] * 11)  # the launcher braces the last eight


def guid_from_numbers(numbers):
    """The GUID's text from its eleven numbers as C writes them."""
    values = [int(number, 16) for number in numbers]
    tail = "".join(f"{value:02X}" for value in values[3:])
    return f"{values[0]:08X}-{values[1]:04X}-{values[2]:04X}-{tail[:4]}-{tail[4:]}"


def c_guid(text, pattern):
    """The GUID a C initialiser matching pattern (ending where the numbers start) gives; None without one."""
    match = re.search(pattern + GUID_NUMBERS, text)
    return guid_from_numbers(match.groups()) if match else None


def private_headers(contents):
    """The library's private headers are no part of what a component compiles against."""
    return [f"{name}: a private header in the kit" for name in sorted(contents)
            if name.startswith("sdk/include/") and "private" in name.lower().split("/")[2:-1]]


def check_kit(contents, launcher_header):
    """The IDL declares IAppRun (from IUnknown, Run(BSTR, int) returning int,
    nothing before it) and the AppRun coclass; the header and the identifier
    definitions give the same identifiers, the C vtable in slot order and the
    C++ method; the launcher calls through those very identifiers."""
    faults = private_headers(contents)
    if not KIT <= set(contents):  # what is missing, the listing says
        return faults
    idl, header, definitions = (contents[f"sdk/{name}"].decode("ascii", "replace")
                                for name in ("AppRun.idl", "AppRun.h", "AppRun_i.c"))
    launcher = launcher_header.read_text(encoding="utf-8")
    found = {
        "the IDL's IAppRun": re.search(rf"uuid\(({GUID_TEXT})\)[^\]]*\]\s*interface IAppRun : IUnknown", idl),
        "the IDL's AppRun": re.search(rf"uuid\(({GUID_TEXT})\)\s*\]\s*coclass AppRun\b", idl),
    }
    identifiers = {name: match.group(1).upper() if match else None for name, match in found.items()}
    identifiers.update({
        "AppRun.h's IID_IAppRun": c_guid(header, r"DEFINE_GUID\(IID_IAppRun,\s*"),
        "AppRun.h's CLSID_AppRun": c_guid(header, r"DEFINE_GUID\(CLSID_AppRun,\s*"),
        "AppRun_i.c's IID_IAppRun": c_guid(definitions, r"MIDL_DEFINE_GUID\(IID,\s*IID_IAppRun,\s*"),
        "AppRun_i.c's CLSID_AppRun": c_guid(definitions, r"MIDL_DEFINE_GUID\(CLSID,\s*CLSID_AppRun,\s*"),
        "the launcher's IID_IAppRun": c_guid(launcher, r"IID_IAppRun = \{\s*"),
        "the launcher's CLSID_AppRun": c_guid(launcher, r"CLSID_AppRun = \{\s*"),
    })
    faults += [f"sdk: no {name}" for name, value in identifiers.items() if value is None]
    for kind in ("IAppRun", "AppRun"):
        values = {name: value for name, value in identifiers.items()
                  if value and (name.endswith(f" {kind}") or name.endswith(f"_{kind}"))}
        if len(set(values.values())) > 1:
            faults.append(f"sdk: the identifiers of {kind} differ: {values}")
    body = re.search(r"interface IAppRun : IUnknown\s*\{(.*?)\}", idl, re.S)
    methods = re.findall(r"^\s*(\w+)\s+(\w+)\s*\(([^)]*)\)\s*;", body.group(1), re.M) if body else []
    if not methods or methods[0][:2] != ("int", "Run") or \
            not re.fullmatch(r"\[in\]\s*BSTR\s+\w+,\s*\[in\]\s*int\s+\w+", methods[0][2].strip()):
        faults.append("sdk/AppRun.idl: IAppRun's first method is not int Run([in] BSTR, [in] int)")
    vtable = re.search(r"typedef struct IAppRunVtbl \{(.*?)\} IAppRunVtbl;", header, re.S)
    slots = re.findall(r"\(STDMETHODCALLTYPE \*(\w+)\)", vtable.group(1)) if vtable else []
    if slots[:4] != ["QueryInterface", "AddRef", "Release", "Run"] or \
            not re.search(r"int \(STDMETHODCALLTYPE \*Run\)\(\s*IAppRun \*This,\s*BSTR \w+,\s*int \w+\)",
                          vtable.group(1) if vtable else ""):
        faults.append(f"sdk/AppRun.h: IAppRunVtbl is not IUnknown's three slots and int Run(BSTR, int): {slots}")
    if not re.search(r"IAppRun : public IUnknown\s*\{\s*virtual int STDMETHODCALLTYPE Run\(\s*BSTR \w+,\s*int \w+\)"
                     r"\s*=\s*0;", header):
        faults.append("sdk/AppRun.h: no C++ IAppRun with Run(BSTR, int) first after IUnknown")
    return faults
