#!/usr/bin/env bash
# Starts the signed package's launcher once under 32-bit Wine, as the zip
# holds it (everything of its bin folder), with the sample component and the
# stand-in of the host's shared assembly beside it: it must reach Run and
# return Run's result. (That each signed file verifies against the
# certificate that signed it, the package check says.)
#   check-signed-start.sh BUILD PACKAGE
. "$(dirname "$0")/package-check-setup.sh" signed-start "$@"

kl_skip_without_wine win32 "the signed executable was not started"
mkdir "$work/app"
cp "$packaged"/bin/* "$build/bin/AppRun.dll" "$build/bin/KestovaSoftware.Kestova.Proxy.manifest" "$work/app/"
KESTOVA_WINEPREFIX=$prefix KESTOVA_WINE_HOME=$work/home kl_expect_start 7 --holds "signed-start --exit=7" \
    "$source/scripts/wine-run.sh" "$work/app/KestovaLink.exe" signed-start --exit=7 ||
    fail "the signed executable did not reach Run or return its result"
echo "the signed executable started under 32-bit Wine, reached Run and returned its 7"
