#!/usr/bin/env bash
# Builds every target and runs all their tests. Exits non-zero on any failure.
# Each target is one CMake workflow preset (configure, build, test and, for
# win32, package: see CMakePresets.json; `cmake --workflow --preset native`
# runs one by hand); this script adds only what CMake cannot do: installing
# the dependencies, a display for the Windows boxes, the choice of the win32
# tests by whether 32-bit Wine runs here, the reproducibility check, and the
# account of what was skipped.
#   native       Linux over the POSIX platform layer
#   native-asan  the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   win32        the product (i686): its whole suite under 32-bit Wine and the
#                release checks (label release: the package made from the build,
#                signed with a throwaway certificate, checked whole, its kit built
#                in C and C++ and started with, its installer fragment installed
#                and uninstalled, its timestamp step, its signed start), then the
#                package; where 32-bit Wine cannot start, win32-host: the file
#                checks and the release checks, those that start Windows programs
#                skipped
#   win64        the same Windows code as x86-64 under 64-bit Wine
#   fuzz         every fuzz target for a short, bounded time (clang)
# and then two clean builds of win32 and win64, whose products (and the two
# win32 packages, signed with one test key) must be the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
. scripts/wine-setup.sh

failed=() skipped=()
passed_count=0 failed_count=0
step() { echo; echo "=== $*"; }

# Windows programs that show a box need a display: use Xvfb when there is none.
xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 90 120); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
    done
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
fi
log=$(mktemp "${TMPDIR:-/tmp}/kestova-test-all.XXXXXX")
cleanup() {
    # The Wine server of every prefix the run used, with the session's
    # programs: the machine is left as it was found.
    for prefix in build/*/wineprefix-*; do
        [ -d "$prefix" ] && kl_wine_end "$PWD/$prefix"
    done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -f "$log"
}
trap cleanup EXIT

# What a test that was skipped gave as its reason, from CTest's LastTest.log
# of the run: a release check's SKIPPED: line, GoogleTest's message under
# "FILE:LINE: Skipped" (with that place), else its last line of output.
skip_reason() { # LAST_TEST_LOG TEST
    awk -v name="$2" '
        /^[0-9]+\/[0-9]+ Testing: / { line = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", line); inside = (line == name); next }
        !inside { next }
        /^<end of output>$/ { print (reason != "" ? reason : last); exit }
        place != "" && reason == "" { reason = $0 " (" place ")"; place = "" }
        /: Skipped$/ && reason == "" { place = $0; sub(/: Skipped$/, "", place); next }
        /^SKIPPED:/ && reason == "" { reason = $0 }
        NF { last = $0 }' "$1"
}

run_workflow() {
    step "$1: configure, build, test$([[ $1 == win32* ]] && echo ', package')"
    local status=0 failures=0 total=0 project name
    cmake --workflow --preset "$1" 2>&1 | tee "$log" || status=$?
    [ "$status" -eq 0 ] || failed+=("$1")
    # CTest's closing lines: "N% tests passed, F tests failed out of T", then
    # the tests that did not run, each "NUMBER - NAME (Skipped)".
    read -r failures total < <(sed -n 's/.* tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' \
                                "$log" | tail -n1) || true
    project=$(sed -n 's/^Test project //p' "$log" | tail -n1)
    while read -r name; do
        skipped+=("$1 $name: $(skip_reason "$project/Testing/Temporary/LastTest.log" "$name")")
        total=$((total - 1))
    done < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(Skipped\|Disabled\|Not Run\))$/\1/p' "$log")
    passed_count=$((passed_count + ${total:-0} - ${failures:-0}))
    failed_count=$((failed_count + ${failures:-0}))
}

run_workflow native
run_workflow native-asan
if kl_wine_can_run win32; then
    run_workflow win32
else
    echo
    echo "=== win32: 32-bit Wine cannot start here ($(kl_wine_loader win32); a kernel without 32-bit"
    echo "    support, see docs/building-and-testing.md): the i686 product is built, its files are"
    echo "    checked (label host) and the release checks run (those that start it say they were"
    echo "    skipped); the same Windows code runs its tests under 64-bit Wine in the win64 preset."
    run_workflow win32-host
fi
run_workflow win64
run_workflow fuzz

step "win32 and win64: two clean builds give the same bytes"
bash scripts/check-reproducible.sh win32 win64 || failed+=("reproducible builds")

echo
if [ "${#skipped[@]}" -gt 0 ]; then
    echo "${#skipped[@]} tests did not run (skipped), and why:"
    printf '  %s\n' "${skipped[@]}"
fi
echo "Tests: $passed_count passed, $failed_count failed, ${#skipped[@]} skipped"
if [ "${#failed[@]}" -gt 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
if [ "${#skipped[@]}" -gt 0 ]; then
    echo "All targets built; every test that ran passed, ${#skipped[@]} skipped (above)."
else
    echo "All targets built and all tests passed."
fi
