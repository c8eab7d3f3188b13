#!/usr/bin/env bash
# Checks the signed executable of a packaged 32-bit build: its Authenticode
# signature against the certificate that made it, then, where 32-bit
# programs run, one start of that very file under 32-bit Wine with the
# sample component beside it, which must reach Run and return its result.
#   check-signed-package.sh BUILD CERTIFICATE
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD CERTIFICATE" >&2; exit 2; }
build=$(cd "$1" && pwd) certificate=$2
signed=$(echo "$build"/package-stage/product/KestovaLink-*-win32/bin/KestovaLink.exe)
[ -f "$signed" ] || { echo "$signed: no packaged executable (build the package target first)" >&2; exit 1; }

osslsigncode verify -CAfile "$certificate" -in "$signed" >"$build/signature-check.log" 2>&1 ||
    { cat "$build/signature-check.log" >&2; echo "$signed: the signature does not verify" >&2; exit 1; }
echo "$signed: $(grep -m1 '^Signature verification' "$build/signature-check.log")"

if ! { [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; }; then
    echo "this kernel does not run 32-bit programs: the signed executable is not started here"
    exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/kestova-signed.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/app"
cp "$signed" "$build/bin/AppRun.dll" "$build/bin/KestovaSoftware.Kestova.Proxy.manifest" "$work/app/"
status=0
KESTOVA_WINEPREFIX=$build/wineprefix-win32 KESTOVA_APPRUN_OUTPUT=$work/run.txt \
    timeout 120 "$(dirname "$0")/wine-run.sh" "$work/app/KestovaLink.exe" signed-start --exit=7 || status=$?
if [ "$status" -ne 7 ] || ! grep -q 'signed-start --exit=7' "$work/run.txt" 2>/dev/null; then
    echo "the signed executable did not reach Run: exit status $status, component wrote:" >&2
    cat "$work/run.txt" >&2 2>/dev/null || echo "(nothing)" >&2
    exit 1
fi
echo "the signed executable started under 32-bit Wine and reached Run: $(tr -d '\r' <"$work/run.txt" | head -n1)"
