#!/usr/bin/env bash
# Makes a throwaway code-signing certificate and its key for testing the
# signed package: DIR/test-signing.crt and DIR/test-signing.key (PEM, no
# passphrase). Self-signed, so it proves the signing and its check, never
# the product's origin.  Usage: make-test-certificate.sh DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
mkdir -p "$1"
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 \
    -subj "/CN=KestovaLink test signing (throwaway)" \
    -addext "basicConstraints=critical,CA:FALSE" \
    -addext "keyUsage=critical,digitalSignature" \
    -addext "extendedKeyUsage=codeSigning" \
    -keyout "$1/test-signing.key" -out "$1/test-signing.crt" 2>/dev/null
echo "$1/test-signing.crt"
