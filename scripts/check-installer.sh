#!/usr/bin/env bash
# Builds an MSI from the packaged installer fragment and a minimal host
# product (tests/install/TestProduct.wxs) with wixl, fills the File table's
# versions that wixl leaves empty, and, where 32-bit Wine runs, installs it
# with Wine's msiexec in a fresh prefix: every file the build declares
# installed must be where the declaration says, as packaged; it starts the
# installed launcher (the host product's part being the sample AppRun.dll and
# the stand-in of the shared assembly), whose trace must name each logging
# module loaded from the installed subfolder, uninstalls it and checks that nothing
# of it is left but the user's log folder, which uninstalling keeps.
#   check-installer.sh BUILD PACKAGE
. "$(dirname "$0")/package-check-setup.sh" installer "$@"

# wixl takes Source paths relative to the folder it runs in, with slashes.
cd "$work/package"
mkdir host
cp "$build/bin/AppRun.dll" "$build/bin/KestovaSoftware.Kestova.Proxy.manifest" host/
wixl -a x86 -D KestovaLinkSource="$stem" -D TestFiles=host -o test.msi \
    "$source/tests/install/TestProduct.wxs" "$stem/install/KestovaLink.wxs"
mapfile -t installed < <(PYTHONPATH=$source/scripts python3 -m kestova_release.manifest "$build" installed)
binaries=()
for file in "${installed[@]}"; do
    case "${file%%$'\t'*}" in *.exe|*.dll) binaries+=("$stem/${file%%$'\t'*}") ;; esac
done
# The fragment's companion files (CompanionFile, which wixl ignores) are left
# as wixl writes them: with the Version column naming KestovaLog.dll's key,
# Wine 8's msiexec left liblog4cxx.dll and libwinpthread-1.dll behind when
# uninstalling. The package check holds the declaration.
/usr/bin/python3 "$source/tests/install/set_file_versions.py" test.msi "${binaries[@]}" host/AppRun.dll
echo "test.msi: built from $stem/install/KestovaLink.wxs"

kl_skip_without_wine win32 "the MSI was built, not installed"
kl_wine_environment "$prefix" win32 "$work/home"
wine=$(kl_wine_loader win32)
"$wine" wineboot -i >/dev/null 2>&1 </dev/null
product='{D31110C4-DBE8-409B-833D-6272A4C4E723}'
folder="$prefix/drive_c/Program Files/KestovaTest"
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"

timeout 300 "$wine" msiexec /i test.msi /qn </dev/null || fail "msiexec /i failed: $?"
for file in "${installed[@]}"; do
    cmp -s "$folder/${file#*$'\t'}" "$stem/${file%%$'\t'*}" || fail "${file#*$'\t'}: not installed as packaged"
done
"$wine" reg query "$uninstall_key" >/dev/null 2>&1 </dev/null || fail "the product is not registered as installed"
cached() { find "$prefix/drive_c/windows/Installer" -name '*.msi' 2>/dev/null | wc -l; }
[ "$(cached)" -eq 1 ] || fail "Windows Installer keeps $(cached) copies of the package, not one"
echo "installed: $(cd "$folder" && find . -type f | sort | tr '\n' ' ')"

KESTOVA_TRACE=1 kl_expect_start 9 --holds "installed-start --exit=9" \
    "$wine" "C:\\Program Files\\KestovaTest\\KestovaLink.exe" installed-start --exit=9 2>"$work/trace.log" ||
    { cat "$work/trace.log" >&2; fail "the installed launcher did not reach Run or return its result"; }
version=$(PYTHONPATH=$source/scripts python3 -m kestova_release.manifest "$build" version)
kl_expect_log_modules "$work/trace.log" "C:\\Program Files\\KestovaTest" "$stem/bin" "$version" ||
    fail "the installed logging modules were not loaded from their folder"
echo "the installed launcher reached Run and returned its 9; its trace names" \
    "$(cd "$stem/bin" && echo */*.dll) loaded from there"
logs=$(find -L "$prefix/drive_c/users" -path '*/Kestova/SystemLog/KestovaLink.ini' | head -n1)
[ -n "$logs" ] || fail "the installed launcher wrote no KestovaLink.ini"

timeout 300 "$wine" msiexec /x test.msi /qn </dev/null || fail "msiexec /x failed: $?"
[ ! -e "$folder" ] || fail "left after uninstalling: $(cd "$folder" && find . | sort | tr '\n' ' ')"
! "$wine" reg query "$uninstall_key" >/dev/null 2>&1 </dev/null || fail "the product is still registered"
[ "$(cached)" -eq 0 ] || fail "Windows Installer still keeps the package"
[ -f "$logs" ] || fail "uninstalling removed the user's log folder, which it must leave"
echo "uninstalled: Program Files\\KestovaTest, the product's registration and its cached package are gone;" \
    "the user's log folder stays"
