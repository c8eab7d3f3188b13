#!/usr/bin/env bash
# Starts the signed package's launcher once under 32-bit Wine, as the zip
# holds it (everything of its bin folder, with the logging module's
# subfolder), with the sample component and the stand-in of the host's shared
# assembly beside it: it must reach Run and return Run's result, and its
# trace must name each logging module loaded from that subfolder. (That each signed file verifies against the
# certificate that signed it, the package check says.)
#   check-signed-start.sh BUILD PACKAGE
. "$(dirname "$0")/package-check-setup.sh" signed-start "$@"

kl_skip_without_wine win32 "the signed executable was not started"
mkdir "$work/app"
cp -R "$packaged"/bin/. "$work/app/"
cp "$build/bin/AppRun.dll" "$build/bin/KestovaSoftware.Kestova.Proxy.manifest" "$work/app/"
# The trace on standard error (a file in a folder others may write to would
# not be written).
KESTOVA_TRACE=1 KESTOVA_WINEPREFIX=$prefix KESTOVA_WINE_HOME=$work/home kl_expect_start 7 \
    --holds "signed-start --exit=7" "$source/scripts/wine-run.sh" "$work/app/KestovaLink.exe" signed-start --exit=7 \
    2>"$work/trace.log" || { cat "$work/trace.log" >&2; fail "the signed executable did not reach Run or return its result"; }
version=$(PYTHONPATH=$source/scripts python3 -m kestova_release.manifest "$build" version)
kl_expect_log_modules "$work/trace.log" "Z:${work//\//\\}\\app" "$packaged/bin" "$version" ||
    fail "the signed package's logging modules were not loaded from its folder"
echo "the signed executable started under 32-bit Wine, reached Run and returned its 7; its trace names" \
    "$(cd "$packaged/bin" && echo */*.dll) loaded from there"
