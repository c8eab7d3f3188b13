"""The installer fragment (install/KestovaLink.wxs) held to what the package
declares: a WiX 3 fragment whose ComponentGroup KestovaLink holds every
component, under one DirectoryRef INSTALLFOLDER, each component with a fixed
GUID of its own (whatever the letter case or braces it is written in) and one
key file, every file's Source the variable and the package's path with
forward slashes and its Name that path's file name, installing exactly the
files the manifest says are installed, each where it says; every installed
DLL whose version block does not carry the release's version a companion
file of one that does, and not its component's key file, so that an upgrade
replaces it."""
import re
from xml.etree import ElementTree

from .kit_check import GUID_TEXT

FRAGMENT = "install/KestovaLink.wxs"
WIX = "{http://schemas.microsoft.com/wix/2006/wi}"
SOURCE_VARIABLE = "$(var.KestovaLinkSource)/"


def installed_files(folder, under=""):
    """[(File element, path under INSTALLFOLDER)] below a DirectoryRef or Directory."""
    found = []
    for child in folder:
        if child.tag == f"{WIX}Directory":
            found += installed_files(child, f"{under}{child.get('Name', '')}/")
        elif child.tag == f"{WIX}Component":
            found += [(file, under + (file.get("Name") or "")) for file in child.findall(f"{WIX}File")]
    return found


def check_fragment(contents, installed, versioned=()):
    """installed: {path in the package: path under INSTALLFOLDER} (manifest.installed());
    versioned: the package paths of the binaries whose version block carries the release's version."""
    if FRAGMENT not in contents:
        return []
    try:
        root = ElementTree.fromstring(contents[FRAGMENT].decode("utf-8-sig"))
    except (ElementTree.ParseError, UnicodeDecodeError) as error:
        return [f"{FRAGMENT}: not XML: {error}"]
    fragment = root.find(f"{WIX}Fragment")
    if root.tag != f"{WIX}Wix" or fragment is None:
        return [f"{FRAGMENT}: not a WiX 3 fragment"]
    faults = []
    folders = fragment.findall(f"{WIX}DirectoryRef")
    if [folder.get("Id") for folder in folders] != ["INSTALLFOLDER"]:
        faults.append(f"{FRAGMENT}: not one DirectoryRef INSTALLFOLDER")
    components = fragment.findall(f".//{WIX}Component")
    guids = [component.get("Guid", "") for component in components]
    for component, guid in zip(components, guids):
        if not re.fullmatch(r"\{?" + GUID_TEXT + r"\}?", guid):
            faults.append(f"{FRAGMENT}: component {component.get('Id')} has no fixed GUID: {guid!r}")
    if len({guid.strip("{}").upper() for guid in guids}) != len(guids):
        faults.append(f"{FRAGMENT}: components share a GUID")
    for component in components:
        keys = [file for file in component.findall(f"{WIX}File") if file.get("KeyPath") == "yes"]
        if len(keys) != 1:
            faults.append(f"{FRAGMENT}: component {component.get('Id')} has {len(keys)} key files, not one")
    group = fragment.find(f"{WIX}ComponentGroup[@Id='KestovaLink']")
    grouped = sorted(ref.get("Id") for ref in group.findall(f"{WIX}ComponentRef")) if group is not None else []
    if grouped != sorted(component.get("Id") for component in components):
        faults.append(f"{FRAGMENT}: the ComponentGroup KestovaLink does not hold every component: {grouped}")
    found = {}
    for folder in folders:
        for file, where in installed_files(folder):
            source = file.get("Source", "")
            if not source.startswith(SOURCE_VARIABLE) or "\\" in source:
                faults.append(f"{FRAGMENT}: {source!r} is not {SOURCE_VARIABLE}PATH with forward slashes")
            if file.get("Name") != source.rsplit("/", 1)[-1]:
                faults.append(f"{FRAGMENT}: {source!r} installed as {file.get('Name')!r}")
            found[source[len(SOURCE_VARIABLE):]] = where
    files = {file.get("Id"): file for folder in folders for file, _ in installed_files(folder)}
    versioned_ids = {id for id, file in files.items()
                     if file.get("Source", "")[len(SOURCE_VARIABLE):] in set(versioned)}
    for id, file in files.items():
        path = file.get("Source", "")[len(SOURCE_VARIABLE):]
        if not path.lower().endswith(".dll") or path in set(versioned):
            continue
        if file.get("CompanionFile") not in versioned_ids:
            faults.append(f"{FRAGMENT}: {path} carries no version of the release and is no companion file of "
                          f"one that does (CompanionFile): an upgrade would keep the old copy")
        elif file.get("KeyPath") == "yes":
            # Windows Installer versions a component's key file by its own
            # version alone, whatever it names as its companion.
            faults.append(f"{FRAGMENT}: {path} is a companion file and its component's key file: "
                          f"the companion rule does not hold for a key file")
    if set(found) != set(installed):
        faults.append(f"{FRAGMENT}: installs {sorted(found)}, not {sorted(installed)}")
    for path in sorted(set(found) & set(installed)):
        if found[path] != installed[path]:
            faults.append(f"{FRAGMENT}: installs {path} as INSTALLFOLDER/{found[path]}, "
                          f"not INSTALLFOLDER/{installed[path]}")
    return faults
