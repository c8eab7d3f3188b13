# Sourced by the checks that take a packaged build apart (check-kit.sh,
# check-installer.sh):
#   . "$(dirname "$0")/package-check-setup.sh" NAME "$@"
# Takes the one argument BUILD, and sets build, source (this tree), zip and
# stem (the build's one package zip and its folder's name), work (a scratch
# folder removed at the end), fail (NAME's message and exit status 1) and
# runs_32_bit (whether 32-bit Wine starts here). For the Wine half it sets
# up a prefix and a home folder of the check's own inside work: Wine links a
# prefix's Documents folder to the home folder it was made with, and the
# launcher writes its log folder there, so nothing lands in the user's home;
# the prefix's server is ended with the check.
set -euo pipefail
check_name=$1
shift
[ $# -eq 1 ] || { echo "usage: $0 BUILD" >&2; exit 2; }
build=$(cd "$1" && pwd) source=$(cd "$(dirname "$0")/.." && pwd)
zips=("$build"/KestovaLink-*-win32.zip)
[ ${#zips[@]} -eq 1 ] && [ -f "${zips[0]}" ] || { echo "$build: no single package zip" >&2; exit 1; }
zip=${zips[0]}
stem=$(basename "$zip" .zip)
work=$(mktemp -d "${TMPDIR:-/tmp}/kestova-$check_name.XXXXXX")
prefix=$work/wineprefix
cleanup() {
    if [ -d "$prefix" ]; then WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check-$check_name: $*" >&2; exit 1; }
runs_32_bit() { [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; }
export HOME=$work/home
mkdir "$HOME"
