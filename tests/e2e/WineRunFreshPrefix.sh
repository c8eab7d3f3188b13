#!/usr/bin/env bash
# The Wine wrapper's first start in a new prefix: when it is over, no process
# holds the prefix's lock (another start would wait on it for as long as that
# process lives) and the server is still up for the next start.
# Usage: WineRunFreshPrefix.sh WRAPPER PROGRAM.exe PREFIX [ARGS...]
set -euo pipefail
wrapper=$1 program=$2 prefix=$3
shift 3
rm -rf "$prefix" "$prefix.lock"
trap 'WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true' EXIT

KESTOVA_WINEPREFIX=$prefix "$wrapper" "$program" "$@" >/dev/null 2>&1

holders=$( (find /proc/[0-9]*/fd -lname "$prefix.lock" 2>/dev/null || true) | cut -d/ -f3 | sort -u)
if [ -n "$holders" ]; then
    for pid in $holders; do
        echo "holds $prefix.lock: $pid $(tr '\0' ' ' </proc/"$pid"/cmdline 2>/dev/null)"
    done
    exit 1
fi
# A server left to end on its own does so a few seconds after its last
# program; one the wrapper keeps up (for half a minute) is still there to be
# waited for.
sleep 5
waited=0
WINEPREFIX=$prefix timeout 2 wineserver -w >/dev/null 2>&1 || waited=$?
if [ "$waited" -ne 124 ]; then
    echo "the server did not stay up after the start"
    exit 1
fi
