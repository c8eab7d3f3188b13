#!/usr/bin/env bash
# Builds an AppRun component from the package's component kit alone (the
# files of the zip's sdk folder and the mingw-w64 compiler: nothing of this
# source tree but the test's own component sources) in LANGUAGE (C, C++, or
# C++-logging: C++ that logs through the shipped log4cxx, built as the kit's
# README.txt says, against sdk/include and sdk/lib/liblog4cxx.dll.a with
# GCC's -posix runtime shared), and, where 32-bit Wine runs, starts the
# packaged launcher (everything of the zip's bin folder, the logging
# module's subfolder with it) with it, through a
# starter that asks for show state 7, with a Japanese argument and a yen
# sign, which code page 932 lacks: Run must get the whole command line (the
# yen sign as the backslash Windows' best fit makes of it, as the kit's
# README.txt says) and the show state, and its result must be the exit code.
# The logging component must also catch the exception the library throws for
# a class it does not know, as the library's own type, and its narrow and
# wide Japanese lines must stand whole in the launcher's log file, in the
# ANSI code page (932) the library writes it in.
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
             "$tests/ComponentCpp.cpp" "$tests/ComponentPlain.cpp" "$kit/AppRun_i.c" "${exports[@]}" -static \
             "${libraries[@]}" ;;
    C++-logging)
        i686-w64-mingw32-g++-posix -std=c++17 "${flags[@]}" -isystem "$kit/include" -shared -o "$app/AppRun.dll" \
            "$tests/ComponentCpp.cpp" "$tests/ComponentLogging.cpp" "$kit/AppRun_i.c" "${exports[@]}" \
            -shared-libgcc "$kit/lib/liblog4cxx.dll.a" "${libraries[@]}" -fmacro-prefix-map="$tests/="
        # The prefix map gives the source's bare name in the lines, as the
        # kit's README.txt advises. Sharing the library's objects means
        # importing the very runtime it imports.
        imports=$(i686-w64-mingw32-objdump -p "$app/AppRun.dll" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')
        for shared in liblog4cxx.dll libstdc++-6.dll libgcc_s_dw2-1.dll; do
            [[ " $imports" == *" $shared "* ]] || fail "the logging component does not import $shared: $imports"
        done ;;
    *) echo "usage: check-kit.sh BUILD PACKAGE C|C++|C++-logging" >&2; exit 2 ;;
esac
i686-w64-mingw32-gcc "${flags[@]}" -mwindows -o "$work/StartShown.exe" "$tests/StartShown.c"
echo "built AppRun.dll from $stem/sdk alone, in $language"

kl_skip_without_wine win32 "the $language component was built from the kit, not started"
cp -R "$packaged"/bin/. "$app/"
cp "$build/bin/KestovaSoftware.Kestova.Proxy.manifest" "$app/"
program="Z:${app//\//\\}\\KestovaLink.exe"
line="$program kit-start 日本語 a\\b --exit=5"
report=$(printf 'commandLine=%s\nshowState=7\ncomponent=%s' "$line" "${language%-logging}")
[ "$language" != C++-logging ] ||
    report+=$'\ncaught=ClassNotFoundException: Class not found: kestova.NoSuchAppender'
KESTOVA_WINEPREFIX=$prefix KESTOVA_WINE_HOME=$work/home \
    kl_expect_start 5 --is "$report" \
    "$source/scripts/wine-run.sh" "$work/StartShown.exe" 7 "$program" kit-start 日本語 a¥b --exit=5 ||
    fail "the $language component did not get what the launcher must hand it"
echo "$language component: Run got the command line, show state 7, and its 5 was the exit code"

[ "$language" = C++-logging ] || exit 0
log=$(find -L "$work/home" -name 'KestovaLink.*Log_*.txt' -print -quit)
[ -n "$log" ] || fail "the launcher wrote no log file under $work/home"
# The lines as the launcher's pattern lays them out, the message in code page 932.
python3 - "$log" 連動コンポーネント\ 表示ソフト能力\ ｶﾅ ケストバからミルダへ\ 表ソ能 <<'EOF' ||
import re, sys
log = open(sys.argv[1], "rb").read()
missing = 0
for text in sys.argv[2:]:
    line = re.search(rb"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[ INFO\] ComponentLogging\.cpp\(\d+\) [^\r\n]*? - "
                     + re.escape(text.encode("cp932")) + rb"\r\n", log, re.M)
    if line:
        print("logged:", line.group().decode("cp932").rstrip())
    else:
        print(f"not in the log file as a whole line in code page 932: {text}", file=sys.stderr)
        missing += 1
if missing:
    print("the log file holds:", log.decode("cp932", "replace"), sep="\n", file=sys.stderr)
sys.exit(missing)
EOF
    fail "the component's lines are not whole in $log"
echo "C++-logging component: caught the library's ClassNotFoundException; both lines whole in ${log#"$work"/}"
