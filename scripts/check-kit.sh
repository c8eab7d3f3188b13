#!/usr/bin/env bash
# Builds an AppRun component from the package's component kit alone (the
# files of the zip's sdk folder and the mingw-w64 compiler: nothing of this
# source tree but the test's own component sources), once in C and once in
# C++, and, where 32-bit programs run, starts the packaged KestovaLink.exe
# with each under 32-bit Wine, with a show state, a Japanese argument and
# a yen sign, which code page 932 lacks: Run must get the whole command line
# (the yen sign as the backslash Windows' best fit makes of it, as the kit's
# README.txt says) and the show state, and its result must be the exit code.
#   check-kit.sh BUILD
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD" >&2; exit 2; }
build=$(cd "$1" && pwd) source=$(cd "$(dirname "$0")/.." && pwd)
zips=("$build"/KestovaLink-*-win32.zip)
[ ${#zips[@]} -eq 1 ] && [ -f "${zips[0]}" ] || { echo "$build: no single package zip" >&2; exit 1; }
stem=$(basename "${zips[0]}" .zip)
work=$(mktemp -d "${TMPDIR:-/tmp}/kestova-kit.XXXXXX")
# A prefix of the check's own, made with a home folder of its own: Wine
# links the prefix's Documents folder to the home folder it was made with,
# and the launcher writes its log folder there. Its server is ended with it.
prefix=$work/wineprefix
cleanup() {
    if [ -d "$prefix" ]; then WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check-kit: $*" >&2; exit 1; }

/usr/bin/python3 -m zipfile -e "${zips[0]}" "$work/package"
kit=$work/package/$stem/sdk
tests=$source/tests/sdk
flags=(-Wall -Wextra -Werror -O2 -I "$kit")
exports=("$tests/AppRun.def" -Wl,--kill-at -Wl,--enable-stdcall-fixup)
libraries=(-lole32 -loleaut32 -luuid)
mkdir "$work/C" "$work/C++"
i686-w64-mingw32-gcc -std=c99 "${flags[@]}" -shared -o "$work/C/AppRun.dll" \
    "$tests/ComponentC.c" "$kit/AppRun_i.c" "${exports[@]}" -static-libgcc "${libraries[@]}"
i686-w64-mingw32-g++ -std=c++17 "${flags[@]}" -shared -o "$work/C++/AppRun.dll" \
    "$tests/ComponentCpp.cpp" "$kit/AppRun_i.c" "${exports[@]}" -static "${libraries[@]}"
i686-w64-mingw32-gcc "${flags[@]}" -mwindows -o "$work/StartShown.exe" "$tests/StartShown.c"
echo "built AppRun.dll from $stem/sdk alone, in C and in C++"

if ! { [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; }; then
    echo "this kernel does not run 32-bit programs: the components are not started here"
    exit 0
fi
export HOME=$work/home
mkdir "$HOME"
for language in C C++; do
    app=$work/$language
    cp "$work/package/$stem/bin/KestovaLink.exe" "$build/bin/KestovaSoftware.Kestova.Proxy.manifest" "$app/"
    program="Z:${app//\//\\}\\KestovaLink.exe"
    line="$program kit-start 日本語 a\\b --exit=5"
    status=0
    KESTOVA_WINEPREFIX=$prefix KESTOVA_APPRUN_OUTPUT=$work/run.txt \
        timeout 120 "$source/scripts/wine-run.sh" "$work/StartShown.exe" 7 "$program" kit-start 日本語 a¥b --exit=5 \
        </dev/null || status=$?
    expected=$(printf 'commandLine=%s\nshowState=7\ncomponent=%s' "$line" "$language")
    [ "$(cat "$work/run.txt" 2>/dev/null)" = "$expected" ] ||
        fail "$language component: Run got $(cat "$work/run.txt" 2>/dev/null || echo nothing), not $expected"
    [ "$status" -eq 5 ] || fail "$language component: exit status $status, not Run's 5"
    rm "$work/run.txt"
    echo "$language component: Run got the command line, show state 7, and its 5 was the exit code"
done
