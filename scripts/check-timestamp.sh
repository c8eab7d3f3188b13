#!/usr/bin/env bash
# Tests the timestamp step (python3 -m kestova_release.timestamp) on a copy of
# a signed package, against a timestamping authority of its own on 127.0.0.1
# (tests/packaging/local_tsa.py, replies made by `openssl ts`): afterwards
# every file the build declares signed carries a timestamp that verifies
# against that authority, the zip holds those files, the folder's and the
# zips' SHA256SUMS are right, and the package passes the package check.
#   check-timestamp.sh BUILD PACKAGE CERTIFICATE  (the certificate that signed the package)
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 BUILD PACKAGE CERTIFICATE" >&2; exit 2; }
build=$(cd "$1" && pwd) package=$(cd "$2" && pwd) certificate=$3 source=$(cd "$(dirname "$0")/.." && pwd)
export PYTHONPATH=$source/scripts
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

# A copy of the package: the zips, their sums and the staged product folder.
stem=$(python3 -m kestova_release.manifest "$build" stem)
mapfile -t zips < <(python3 -m kestova_release.manifest "$build" zips)
copy=$work/package
mkdir -p "$copy/package-stage"
cp "${zips[@]/#/$package/}" "$package/SHA256SUMS" "$copy/"
cp -r "$package/package-stage/product" "$copy/package-stage/"
folder=$copy/package-stage/product/$stem
mapfile -t signed < <(python3 -m kestova_release.manifest "$build" signed)
[ "${#signed[@]}" -gt 0 ] || fail "the build declares no signed file"
mkdir "$work/before"
for file in "${signed[@]}"; do cp "$folder/$file" "$work/before/${file//\//_}"; done

python3 -m kestova_release.timestamp "$build" "http://127.0.0.1:$(cat "$tsa/port")/" --package "$copy"
for file in "${signed[@]}"; do
    ! cmp -s "$folder/$file" "$work/before/${file//\//_}" || fail "$file did not change"
    osslsigncode verify -CAfile "$certificate" -TSA-CAfile "$tsa/root.crt" -in "$folder/$file" \
        >"$work/verify.log" 2>&1 || { cat "$work/verify.log" >&2; fail "$file: the timestamped signature does not verify"; }
    grep -q "Timestamp Server Signature verification: ok" "$work/verify.log" ||
        { cat "$work/verify.log" >&2; fail "$file: no verified timestamp"; }
    echo "$file timestamped: $(grep -m1 -i 'Timestamp time' "$work/verify.log" || echo 'timestamp verified')"
done
python3 -m zipfile -e "$copy/${zips[0]}" "$work/unpacked"
for file in "${signed[@]}"; do
    cmp -s "$work/unpacked/$stem/$file" "$folder/$file" || fail "the zip does not hold the timestamped $file"
done
(cd "$copy" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS beside the zips is wrong"
(cd "$folder" && sha256sum -c --quiet SHA256SUMS) || fail "the package's SHA256SUMS is wrong"
/usr/bin/python3 -m kestova_release.check_package "$build" "$copy" --certificate "$certificate"
