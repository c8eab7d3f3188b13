#!/usr/bin/env bash
# Builds two MSIs of a minimal host product (tests/install/TestProduct.wxs)
# around the packaged installer fragment with wixl, and fills the File
# table's versions that wixl leaves empty: test.msi with this release, and
# next.msi, the host's next release (a major upgrade), with the logging
# module as our next release would carry it (tests/install/
# next_release_files.py): KestovaLog.dll one version higher, liblog4cxx.dll
# and libgcc_s_dw2-1.dll other bytes of the same version of their own.
# Where 32-bit Wine runs, with Wine's msiexec in a fresh prefix: installs
# test.msi (every file the build declares installed where the declaration
# says, as packaged) and starts the installed launcher (the host product's
# part being the sample AppRun.dll and the stand-in of the shared assembly),
# whose trace must name each logging module loaded from the installed
# subfolder; upgrades to next.msi (the folder then holds next.msi's files and
# no other, only the new product is registered) and starts the launcher
# again, whose trace must name the new KestovaLog.dll's version; uninstalls
# it and checks that nothing of it is left but the user's log folder, which
# uninstalling keeps.
#   check-installer.sh BUILD PACKAGE
. "$(dirname "$0")/package-check-setup.sh" installer "$@"
python=/usr/bin/python3 # Debian's, which has pefile
next_files=$source/tests/install/next_release_files.py

# wixl takes Source paths relative to the folder it runs in, with slashes.
cd "$work/package"
mkdir host
cp "$build/bin/AppRun.dll" "$build/bin/KestovaSoftware.Kestova.Proxy.manifest" host/
mapfile -t installed < <(PYTHONPATH=$source/scripts python3 -m kestova_release.manifest "$build" installed)

# make_msi MSI RELEASE PRODUCT_CODE PRODUCT_VERSION: the host product with
# the release unpacked in RELEASE.
# The companions' Version column (CompanionFile, which wixl ignores) gets
# their own versions, as any file's (liblog4cxx.dll and libwinpthread-1.dll
# 1.0.0.0, GCC's other DLLs none), not KestovaLog.dll's key as WiX's light
# writes it: Wine 8's msiexec does not implement companion files. It
# compares that key as a version, below the installed copy's own, so
# installing over an older copy keeps it ("keeping ... (new version L"KestovaLink.KestovaLog.dll" old
# version 1.0.0.0)" in its msi trace) and uninstalling leaves it behind
# ("newer version detected, not removing file"). The package check holds the
# declaration.
make_msi() {
    local binaries=() file
    wixl -a x86 -D KestovaLinkSource="$2" -D TestFiles=host -D ProductCode="$3" -D ProductVersion="$4" \
        -o "$1" "$source/tests/install/TestProduct.wxs" "$2/install/KestovaLink.wxs"
    for file in "${installed[@]}"; do
        case "${file%%$'\t'*}" in *.exe|*.dll) binaries+=("$2/${file%%$'\t'*}") ;; esac
    done
    "$python" "$source/tests/install/set_file_versions.py" "$1" "${binaries[@]}" host/AppRun.dll
    echo "$1: the host product $4 built from $2/install/KestovaLink.wxs"
}
first='{D31110C4-DBE8-409B-833D-6272A4C4E723}' second='{149C0026-9A87-4067-B08B-09166485C4B7}'
make_msi test.msi "$stem" "$first" 1.0.0

# The next release: this one's files, the logging module's made as its build
# would make them. Each changed file must differ from this release's, and
# KestovaLog.dll's version be higher, or the upgrade would show nothing.
modules=$stem/bin/KestovaLog next=next/$stem
mkdir next
cp -r "$stem" "$next"
"$python" "$next_files" raise-version "$next/bin/KestovaLog/KestovaLog.dll"
"$python" "$next_files" relink "$next/bin/KestovaLog/liblog4cxx.dll"
"$python" "$next_files" relink "$next/bin/KestovaLog/libgcc_s_dw2-1.dll"
version=$(PYTHONPATH=$source/scripts python3 -m kestova_release.manifest "$build" version)
next_version=$("$python" "$next_files" version "$next/bin/KestovaLog/KestovaLog.dll")
[ "$(printf '%s\n' "$version" "$next_version" | sort -V | tail -n1)" = "$next_version" ] &&
    [ "$next_version" != "$version" ] || fail "the next KestovaLog.dll's version $next_version is not above $version"
for dll in KestovaLog.dll liblog4cxx.dll libgcc_s_dw2-1.dll; do
    ! cmp -s "$modules/$dll" "$next/bin/KestovaLog/$dll" || fail "the next $dll is this release's"
done
make_msi next.msi "$next" "$second" 1.0.1

kl_skip_without_wine win32 "the MSIs were built, not installed"
kl_wine_environment "$prefix" win32 "$work/home"
wine=$(kl_wine_loader win32)
"$wine" wineboot -i >/dev/null 2>&1 </dev/null
folder="$prefix/drive_c/Program Files/KestovaTest"
registered() { "$wine" reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" >/dev/null 2>&1 </dev/null; }
cached() { find "$prefix/drive_c/windows/Installer" -name '*.msi' 2>/dev/null | wc -l; }
# expect_installed RELEASE: the folder holds every declared file as RELEASE
# packages it, with the host's own, and nothing else.
expect_installed() {
    local file expected
    for file in "${installed[@]}"; do
        cmp -s "$folder/${file#*$'\t'}" "$1/${file%%$'\t'*}" || fail "${file#*$'\t'}: not installed as $1 packages it"
    done
    expected=$( (printf '%s\n' "${installed[@]#*$'\t'}"; ls host) | sort)
    [ "$(cd "$folder" && find . -type f | cut -c3- | sort)" = "$expected" ] ||
        fail "the folder holds other files than $1's: $(cd "$folder" && find . -type f | sort | tr '\n' ' ')"
    [ "$(cached)" -eq 1 ] || fail "Windows Installer keeps $(cached) copies of the package, not one"
}
# start_installed STATUS BIN VERSION: the installed launcher reaches Run and
# returns STATUS, and its trace names each logging module of BIN loaded from
# the installed folder, KestovaLog.dll with VERSION.
start_installed() {
    KESTOVA_TRACE=1 kl_expect_start "$1" --holds "installed-start --exit=$1" \
        "$wine" "C:\\Program Files\\KestovaTest\\KestovaLink.exe" installed-start --exit="$1" 2>"$work/trace.log" ||
        { cat "$work/trace.log" >&2; fail "the installed launcher did not reach Run or return its result"; }
    kl_expect_log_modules "$work/trace.log" "C:\\Program Files\\KestovaTest" "$2" "$3" ||
        fail "the installed logging modules were not loaded from their folder"
    echo "the installed launcher reached Run and returned its $1; its trace names" \
        "$(cd "$2" && echo */*.dll) loaded from there, KestovaLog.dll $3"
}

timeout 300 "$wine" msiexec /i test.msi /qn </dev/null || fail "msiexec /i test.msi failed: $?"
expect_installed "$stem"
registered "$first" || fail "the product is not registered as installed"
echo "installed: $(cd "$folder" && find . -type f | sort | tr '\n' ' ')"
start_installed 9 "$stem/bin" "$version"
logs=$(find -L "$prefix/drive_c/users" -path '*/Kestova/SystemLog/KestovaLink.ini' | head -n1)
[ -n "$logs" ] || fail "the installed launcher wrote no KestovaLink.ini"

# Wine 8's msiexec cannot show the rule the companions are declared for,
# which decides only where the next release's files are installed over this
# one's (RemoveExistingProducts after InstallExecute, or a minor upgrade,
# REINSTALL=ALL REINSTALLMODE=vomus): it keeps liblog4cxx.dll there, by its
# own version or by the companion key alike; the upgrade shown is WiX's
# MajorUpgrade as scheduled by default, the first product removed first.
timeout 300 "$wine" msiexec /i next.msi /qn </dev/null || fail "msiexec /i next.msi (the upgrade) failed: $?"
expect_installed "$next"
registered "$second" || fail "the upgrade is not registered as installed"
! registered "$first" || fail "the first product is still registered after the upgrade"
echo "upgraded to next.msi: every file is next.msi's, KestovaLog.dll $version -> $next_version;" \
    "liblog4cxx.dll and libgcc_s_dw2-1.dll of the same versions replaced; test.msi's product and cached package gone"
start_installed 10 "$next/bin" "$next_version"

timeout 300 "$wine" msiexec /x next.msi /qn </dev/null || fail "msiexec /x next.msi failed: $?"
[ ! -e "$folder" ] || fail "left after uninstalling: $(cd "$folder" && find . | sort | tr '\n' ' ')"
! registered "$second" || fail "the product is still registered"
[ "$(cached)" -eq 0 ] || fail "Windows Installer still keeps the package"
[ -f "$logs" ] || fail "uninstalling removed the user's log folder, which it must leave"
echo "uninstalled: Program Files\\KestovaTest, the product's registration and its cached package are gone;" \
    "the user's log folder stays"
