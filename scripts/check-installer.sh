#!/usr/bin/env bash
# Builds an MSI from the packaged installer fragment and a minimal host
# product (tests/install/TestProduct.wxs) with wixl, fills the File table's
# versions that wixl leaves empty, and, where 32-bit programs run, installs
# it with Wine's msiexec in a fresh prefix, starts the installed launcher
# (the host product's part being the sample AppRun.dll and the stand-in of
# the shared assembly), uninstalls it and checks that nothing of it is left
# but the user's log folder, which uninstalling keeps.
#   check-installer.sh BUILD
. "$(dirname "$0")/package-check-setup.sh" installer "$@"

# wixl takes Source paths relative to the folder it runs in, with slashes.
cd "$work"
/usr/bin/python3 -m zipfile -e "$zip" .
mkdir host
cp "$build/bin/AppRun.dll" "$build/bin/KestovaSoftware.Kestova.Proxy.manifest" host/
wixl -a x86 -D KestovaLinkSource="$stem" -D TestFiles=host -o test.msi \
    "$source/tests/install/TestProduct.wxs" "$stem/install/KestovaLink.wxs"
/usr/bin/python3 "$source/tests/install/set_file_versions.py" test.msi "$stem/bin/KestovaLink.exe" host/AppRun.dll
echo "test.msi: built from $stem/install/KestovaLink.wxs"

if ! runs_32_bit; then
    echo "this kernel does not run 32-bit programs: the MSI is not installed here"
    exit 0
fi
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
wine=/usr/lib/wine/wine
"$wine" wineboot -i >/dev/null 2>&1 </dev/null
product='{D31110C4-DBE8-409B-833D-6272A4C4E723}'
folder="$prefix/drive_c/Program Files/KestovaTest"
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"

timeout 300 "$wine" msiexec /i test.msi /qn </dev/null || fail "msiexec /i failed: $?"
for file in KestovaLink.exe KestovaLink/README.txt KestovaLink/CHANGES.txt KestovaLink/LICENSE.txt \
            KestovaLink/licenses/mingw-w64-runtime.txt KestovaLink/licenses/gcc-runtime.txt \
            KestovaLink/licenses/GPL-3.txt; do
    packaged=$stem/${file/#KestovaLink\//}
    [ "$file" = KestovaLink.exe ] && packaged=$stem/bin/KestovaLink.exe
    cmp -s "$folder/$file" "$packaged" || fail "$file: not installed as packaged"
done
"$wine" reg query "$uninstall_key" >/dev/null 2>&1 </dev/null || fail "the product is not registered as installed"
cached() { find "$prefix/drive_c/windows/Installer" -name '*.msi' 2>/dev/null | wc -l; }
[ "$(cached)" -eq 1 ] || fail "Windows Installer keeps $(cached) copies of the package, not one"
echo "installed: $(cd "$folder" && find . -type f | sort | tr '\n' ' ')"

status=0
KESTOVA_APPRUN_OUTPUT=$work/run.txt timeout 120 "$wine" "C:\\Program Files\\KestovaTest\\KestovaLink.exe" \
    installed-start --exit=9 </dev/null || status=$?
[ "$status" -eq 9 ] && grep -q 'installed-start --exit=9' "$work/run.txt" 2>/dev/null ||
    fail "the installed launcher did not reach Run: exit status $status, component wrote: $(cat "$work/run.txt" 2>/dev/null)"
echo "the installed launcher reached Run: $(tr -d '\r' <"$work/run.txt" | head -n1)"
logs=$(find -L "$prefix/drive_c/users" -path '*/Kestova/SystemLog/KestovaLink.ini' | head -n1)
[ -n "$logs" ] || fail "the installed launcher wrote no KestovaLink.ini"

timeout 300 "$wine" msiexec /x test.msi /qn </dev/null || fail "msiexec /x failed: $?"
[ ! -e "$folder" ] || fail "left after uninstalling: $(cd "$folder" && find . | sort | tr '\n' ' ')"
! "$wine" reg query "$uninstall_key" >/dev/null 2>&1 </dev/null || fail "the product is still registered"
[ "$(cached)" -eq 0 ] || fail "Windows Installer still keeps the package"
[ -f "$logs" ] || fail "uninstalling removed the user's log folder, which it must leave"
echo "uninstalled: Program Files\\KestovaTest, the product's registration and its cached package are gone;" \
    "the user's log folder stays"
