#!/usr/bin/env bash
# Builds an AppRun component from the package's component kit alone (the
# files of the zip's sdk folder and the mingw-w64 compiler: nothing of this
# source tree but the test's own component sources) in LANGUAGE (C or C++),
# and, where 32-bit Wine runs, starts the packaged launcher (everything of the
# zip's bin folder, the logging module's subfolder with it) with it, through
# a starter that asks for show state 7,
# with a Japanese argument and a yen sign, which code page 932 lacks: Run must
# get the whole command line (the yen sign as the backslash Windows' best fit
# makes of it, as the kit's README.txt says) and the show state, and its
# result must be the exit code.
#   check-kit.sh BUILD PACKAGE LANGUAGE
language=${3:-}
. "$(dirname "$0")/package-check-setup.sh" kit "${@:1:2}"

kit=$packaged/sdk
tests=$source/tests/sdk
flags=(-Wall -Wextra -Werror -O2 -I "$kit")
exports=("$tests/AppRun.def" -Wl,--kill-at -Wl,--enable-stdcall-fixup)
libraries=(-lole32 -loleaut32 -luuid)
app=$work/app
mkdir "$app"
case "$language" in
    C) i686-w64-mingw32-gcc -std=c99 "${flags[@]}" -shared -o "$app/AppRun.dll" \
           "$tests/ComponentC.c" "$kit/AppRun_i.c" "${exports[@]}" -static-libgcc "${libraries[@]}" ;;
    C++) i686-w64-mingw32-g++ -std=c++17 "${flags[@]}" -shared -o "$app/AppRun.dll" \
             "$tests/ComponentCpp.cpp" "$kit/AppRun_i.c" "${exports[@]}" -static "${libraries[@]}" ;;
    *) echo "usage: check-kit.sh BUILD PACKAGE C|C++" >&2; exit 2 ;;
esac
i686-w64-mingw32-gcc "${flags[@]}" -mwindows -o "$work/StartShown.exe" "$tests/StartShown.c"
echo "built AppRun.dll from $stem/sdk alone, in $language"

kl_skip_without_wine win32 "the $language component was built from the kit, not started"
cp -R "$packaged"/bin/. "$app/"
cp "$build/bin/KestovaSoftware.Kestova.Proxy.manifest" "$app/"
program="Z:${app//\//\\}\\KestovaLink.exe"
line="$program kit-start 日本語 a\\b --exit=5"
KESTOVA_WINEPREFIX=$prefix KESTOVA_WINE_HOME=$work/home \
    kl_expect_start 5 --is "$(printf 'commandLine=%s\nshowState=7\ncomponent=%s' "$line" "$language")" \
    "$source/scripts/wine-run.sh" "$work/StartShown.exe" 7 "$program" kit-start 日本語 a¥b --exit=5 ||
    fail "the $language component did not get what the launcher must hand it"
echo "$language component: Run got the command line, show state 7, and its 5 was the exit code"
