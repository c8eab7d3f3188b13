#!/usr/bin/env bash
# Makes the package the release checks take apart, from the build as it
# stands, signed with a throwaway certificate of its own, into PACKAGE
# (emptied first): the zips, SHA256SUMS, package-stage/, and the certificate
# in PACKAGE/certificate/test-signing.crt. CPack packages through the
# build's own install rules, the very ones of the package target; the
# certificate is given in the environment for this one packaging, so the
# build's cache, which may name the real certificate or none, is neither
# used nor changed.
#   make-release-test-package.sh CPACK BUILD PACKAGE
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 CPACK BUILD PACKAGE" >&2; exit 2; }
cpack=$1 build=$(cd "$2" && pwd)
rm -rf "$3"
mkdir -p "$3"
package=$(cd "$3" && pwd)
bash "$(dirname "$0")/make-test-certificate.sh" "$package/certificate" >/dev/null
KESTOVA_SIGN_CERT=$package/certificate/test-signing.crt KESTOVA_SIGN_KEY=$package/certificate/test-signing.key \
    KESTOVA_SIGN_PASSWORD_FILE='' "$cpack" --config "$build/CPackConfig.cmake" -B "$package"
