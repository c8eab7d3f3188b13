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
. "$(dirname "$0")/package-check-setup.sh" kit "$@"

/usr/bin/python3 -m zipfile -e "$zip" "$work/package"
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

if ! runs_32_bit; then
    echo "this kernel does not run 32-bit programs: the components are not started here"
    exit 0
fi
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
