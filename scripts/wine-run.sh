#!/usr/bin/env bash
# Runs a Windows program under Wine as the tests need it: a prefix of the
# program's own word size under the build folder, a Japanese locale (so the
# ANSI code page is 932), quiet diagnostics and a server kept up between
# starts, which ends on its own half a minute after the last one.
# Usage: wine-run.sh PROGRAM.exe [ARGS...]
#        wine-run.sh --end PROGRAM.exe      ends the server of the program's
#                                           prefix and its session's programs
#        wine-run.sh --can-run PROGRAM.exe  exits 0 when this machine's Wine
#                                           runs programs of its word size
#        wine-run.sh --keep-desktop PROGRAM.exe
#            keeps the session's desktop up for as long as the calling
#            process (CTest) runs, then ends the prefix's server
set -euo pipefail

. "$(dirname "$0")/wine-setup.sh"

mode=run
case "${1:-}" in
    --end|--can-run|--keep-desktop) mode=${1#--}; shift ;;
esac
program=$1
bindir=$(cd "$(dirname "$program")" && pwd)

# The PE machine field tells which Wine loader and prefix the program needs.
pe_offset=$(od -An -tu4 -j60 -N4 "$program" | tr -d ' ')
machine=$(od -An -tx2 -j$((pe_offset + 4)) -N2 "$program" | tr -d ' ')
case "$machine" in
    014c|14c) arch=win32 ;;
    8664) arch=win64 ;;
    *) echo "wine-run: $program is not an i386 or x86-64 PE file" >&2; exit 125 ;;
esac
if [ "$mode" = can-run ]; then
    kl_wine_can_run "$arch"
    exit
fi
loader=$(kl_wine_loader "$arch")
kl_wine_environment "${KESTOVA_WINEPREFIX:-$(dirname "$bindir")/wineprefix-$arch}" "$arch" "${KESTOVA_WINE_HOME:-}"

if [ "$mode" = end ]; then
    kl_wine_end "$WINEPREFIX"
    exit 0
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            "$loader" wineboot -i >/dev/null 2>&1 || true
            wineserver -w || true
        fi
    ) 9>"$WINEPREFIX.lock"
fi
# Keep the server up between the many short starts of a test run (it ends,
# with the session's background programs, that long after the last program:
# a run leaves nothing behind), and let a first, silent start bring up the
# background programs: they keep the output of the program that started
# them open, which would make CTest wait for them long after the test itself
# has ended. Only the start that brought the server up does that (the
# server says 0 then, 2 when one is running), under the lock, so that a start
# beside it waits for the session instead of starting it on its own output;
# neither the server nor the session inherits the lock.
(
    flock 9
    if wineserver -p"${KESTOVA_WINESERVER_LINGER:-30}" >/dev/null 2>&1 </dev/null 9>&-; then
        "$loader" wineboot >/dev/null 2>&1 </dev/null 9>&- || true
    fi
) 9>"$WINEPREFIX.lock"
# A program that crashes gets Wine's debugger, which by default shows a
# dialog and waits for it to be closed; with no one to close it, a crash in a
# test would hold the run. Without the dialog the debugger writes the
# backtrace and ends the program, so the crash is a failure like any other.
# (The server writes the setting to user.reg within a minute or at its end;
# until then it is set again, at the cost of one start.) It is set through
# the server kept up above, and the lock is not handed to reg: a server or
# background program started by it would hold the lock for its whole life.
if ! grep -q '"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg" 2>/dev/null; then
    (
        flock 9
        "$loader" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 </dev/null 9>&- || true
    ) 9>"$WINEPREFIX.lock"
fi

# Wine's desktop program ends a second after the last program that uses it,
# and each case that starts alone then starts it again (a second under load).
# A program that only waits for input keeps it up; when the caller is gone,
# the prefix's server is ended, the waiting program with it, and the waiting
# group last.
# It returns once that program is up: a case started before it would bring
# the desktop up itself, and the desktop would hold that case's output open
# for the whole run, so that CTest waited for it until its deadline.
if [ "$mode" = keep-desktop ]; then
    ready=$WINEPREFIX.desktop-kept
    rm -f "$ready"
    setsid bash -c '
        . "$2"
        sleep infinity | "$0" cmd /c "echo up& set /p line=" >"$3" 2>/dev/null &
        while kill -0 "$1" 2>/dev/null; do sleep 1; done
        kl_wine_end "$WINEPREFIX"
        kill 0' "$loader" "$PPID" "$(dirname "$0")/wine-setup.sh" "$ready" </dev/null >/dev/null 2>&1 &
    for _ in $(seq 600); do
        grep -q up "$ready" 2>/dev/null && exit 0
        sleep 0.1
    done
    echo "wine-run: the program that keeps the desktop up did not start within a minute" >&2
    exit 0
fi

# Whatever the program starts that outlives it (Wine's desktop, when it opens
# the session's first window; a background program of the session) inherits
# its output. Were that the caller's pipe, the caller (CTest) would wait for
# that program to end, long after the test has: so the program writes into
# files of its own, which are passed on once it has ended.
output=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
errors=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$output" "$errors"' EXIT
status=0
"$loader" "$@" >"$output" 2>"$errors" || status=$?
cat "$output"
cat "$errors" >&2
exit "$status"
