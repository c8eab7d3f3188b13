#!/usr/bin/env bash
# Tests the timestamp step (scripts/add-timestamp.py) on a copy of a signed,
# packaged build, against a timestamping authority of its own on 127.0.0.1
# (tests/packaging/local_tsa.py, replies made by `openssl ts`): afterwards the
# executable's signature carries a timestamp that verifies against that
# authority, the folder's and the zips' SHA256SUMS are right, the zip holds
# the timestamped executable, and the package passes check-package.py.
#   check-timestamp.sh BUILD CERTIFICATES  (the folder of make-test-certificate.sh,
#                                           whose certificate signed the package)
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD CERTIFICATES" >&2; exit 2; }
build=$(cd "$1" && pwd) certificates=$(cd "$2" && pwd) source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kestova-timestamp.XXXXXX")
server=
cleanup() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check-timestamp: $*" >&2; exit 1; }

# The authority: a root and a timestamping certificate under it.
tsa=$work/tsa
mkdir -p "$tsa"
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 -subj "/CN=KestovaLink test timestamp root" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" \
    -keyout "$tsa/root.key" -out "$tsa/root.crt" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=KestovaLink test timestamp authority" \
    -keyout "$tsa/tsa.key" -out "$tsa/tsa.csr" 2>/dev/null
printf 'basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=critical,timeStamping\n' \
    >"$tsa/tsa.ext"
openssl x509 -req -in "$tsa/tsa.csr" -CA "$tsa/root.crt" -CAkey "$tsa/root.key" -CAcreateserial -days 3650 \
    -sha256 -extfile "$tsa/tsa.ext" -out "$tsa/tsa.crt" 2>/dev/null
cat >"$tsa/tsa.cnf" <<CONFIG
[tsa]
default_tsa = local
[local]
dir = $tsa
serial = $tsa/serial
signer_cert = $tsa/tsa.crt
signer_key = $tsa/tsa.key
certs = $tsa/tsa.crt
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
CONFIG
echo 01 >"$tsa/serial"
python3 "$source/tests/packaging/local_tsa.py" "$tsa/port" "$tsa/tsa.cnf" &
server=$!
for _ in $(seq 100); do [ -s "$tsa/port" ] && break; sleep 0.1; done
[ -s "$tsa/port" ] || fail "the local timestamping authority did not start"

# A copy of the packaged build: what check-package.py reads.
copy=$work/build
mkdir -p "$copy/bin" "$copy/package-stage"
cp "$build/CMakeCache.txt" "$build"/KestovaLink-*-win32*.zip "$build/SHA256SUMS" "$copy/"
cp "$build/bin/KestovaLink.exe" "$build/bin/AppRun.dll" "$copy/bin/"
cp -r "$build/package-stage/product" "$copy/package-stage/"
exe=$(echo "$copy"/package-stage/product/KestovaLink-*-win32/bin/KestovaLink.exe)
cp "$exe" "$work/before.exe"

python3 "$source/scripts/add-timestamp.py" "$copy" "http://127.0.0.1:$(cat "$tsa/port")/"
! cmp -s "$exe" "$work/before.exe" || fail "the executable did not change"
osslsigncode verify -CAfile "$certificates/test-signing.crt" -TSA-CAfile "$tsa/root.crt" -in "$exe" \
    >"$work/verify.log" 2>&1 || { cat "$work/verify.log" >&2; fail "the timestamped signature does not verify"; }
grep -q "Timestamp Server Signature verification: ok" "$work/verify.log" ||
    { cat "$work/verify.log" >&2; fail "no verified timestamp"; }
echo "timestamped: $(grep -m1 -i 'Timestamp time' "$work/verify.log" || echo 'timestamp verified')"
(cd "$copy" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS beside the zips is wrong"
(cd "$(dirname "$(dirname "$exe")")" && sha256sum -c --quiet SHA256SUMS) || fail "the package's SHA256SUMS is wrong"
python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    sys.exit(z.read(sys.argv[2]) != open(sys.argv[3], "rb").read())' \
    "$(echo "$copy"/KestovaLink-*-win32.zip)" "$(basename "$(dirname "$(dirname "$exe")")")/bin/KestovaLink.exe" "$exe" ||
    fail "the zip does not hold the timestamped executable"
/usr/bin/python3 "$source/scripts/check-package.py" "$copy"
