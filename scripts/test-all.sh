#!/usr/bin/env bash
# Builds every target and runs all their tests. Exits non-zero on any failure.
# Each target is one CMake workflow preset (configure, build, test: see
# CMakePresets.json; `cmake --workflow --preset native` runs one by hand);
# this script adds only what CMake cannot do: installing the dependencies,
# a display for the Windows boxes, the choice of the win32 tests by whether
# 32-bit programs run here, the release package and the reproducibility check.
#   native       Linux over the POSIX platform layer
#   native-asan  the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   win32        the product (i686); its Wine tests run where the kernel
#                executes 32-bit programs, its file checks always
#   win64        the same Windows code as x86-64 under 64-bit Wine
#   fuzz         every fuzz target for a short, bounded time (clang)
# and then makes the release package from the win32 build, signed with a
# throwaway certificate, checks it and its signature, starts the signed
# executable once, builds a component from its kit in C and C++ and starts
# the packaged launcher with each, installs, starts and uninstalls an MSI
# made from its installer fragment, adds a timestamp from a local
# authority to a copy of it, and makes two clean builds of win32 and win64 and compares
# their products (and the two win32 packages, signed with one test key).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

failed=()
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
cleanup() {
    # The Wine server of every prefix the run used (the presets', the
    # wrapper test's, the signed start's), with the session's programs: the
    # machine is left as it was found.
    for prefix in build/*/wineprefix-*; do
        [ -d "$prefix" ] || continue
        WINEPREFIX=$PWD/$prefix wineserver -k >/dev/null 2>&1 || true
        WINEPREFIX=$PWD/$prefix wineserver -w >/dev/null 2>&1 || true
    done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

can_run_i386() {
    [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

run_workflow() {
    step "$1: configure, build and test"
    cmake --workflow --preset "$1" || failed+=("$1")
}

run_workflow native
run_workflow native-asan
if can_run_i386; then
    run_workflow win32
else
    echo
    echo "=== win32: this kernel does not run 32-bit programs, so 32-bit Wine cannot start;"
    echo "    the i686 product is built and its files checked here (the tests labelled host),"
    echo "    and the same Windows code runs its tests under 64-bit Wine in the win64 preset."
    run_workflow win32-host
fi
run_workflow win64
run_workflow fuzz

step "win32: release package, signed with a throwaway certificate"
certificates=$(mktemp -d "${TMPDIR:-/tmp}/kestova-certificate.XXXXXX")
bash scripts/make-test-certificate.sh "$certificates" >/dev/null
if ! cmake build/win32 -DKESTOVA_SIGN_CERT="$certificates/test-signing.crt" \
        -DKESTOVA_SIGN_KEY="$certificates/test-signing.key" >/dev/null ||
    ! cmake --build --preset win32 --target package || ! /usr/bin/python3 scripts/check-package.py build/win32 ||
    ! bash scripts/check-signed-package.sh build/win32 "$certificates/test-signing.crt"; then
    failed+=("win32 package")
fi
step "win32: the package's component kit, installer fragment and timestamp step"
bash scripts/check-kit.sh build/win32 || failed+=("win32 component kit")
bash scripts/check-installer.sh build/win32 || failed+=("win32 installer fragment")
bash scripts/check-timestamp.sh build/win32 "$certificates" || failed+=("win32 timestamp step")
# The build folder signs no more once the certificate is gone.
cmake build/win32 -UKESTOVA_SIGN_CERT -UKESTOVA_SIGN_KEY >/dev/null || true
rm -rf "$certificates"
step "win32 and win64: two clean builds give the same bytes"
bash scripts/check-reproducible.sh win32 win64 || failed+=("reproducible builds")

echo
if [ "${#failed[@]}" -gt 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "All targets built and all tests passed."
