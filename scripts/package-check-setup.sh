# Sourced by the release checks that take the package apart (check-kit.sh,
# check-installer.sh, check-signed-start.sh):
#   . "$(dirname "$0")/package-check-setup.sh" NAME BUILD PACKAGE
# BUILD is the 32-bit Windows build, whose release manifest names the
# package; PACKAGE the folder the packaging wrote the zips into. Sets build,
# package, source (this tree), stem (the package's name), work (a scratch
# folder removed at the end) with the product zip unpacked in work/package,
# packaged (work/package/STEM), fail (NAME's message and exit status 1), and,
# for starts under Wine, prefix: a Wine prefix of the check's own inside work,
# with a home folder of its own (Wine links a prefix's Documents folder to the
# home it was made with, and the launcher writes its log folder there, so
# nothing lands in the user's home); its server is ended with the check. The
# Wine set-up's functions (wine-setup.sh) come with it.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/wine-setup.sh"
check_name=$1
[ $# -eq 3 ] || { echo "usage: check-$check_name.sh BUILD PACKAGE" >&2; exit 2; }
build=$(cd "$2" && pwd) package=$(cd "$3" && pwd) source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fail() { echo "check-$check_name: $*" >&2; exit 1; }
stem=$(PYTHONPATH=$source/scripts python3 -m kestova_release.manifest "$build" stem) || exit 1
[ -f "$package/$stem.zip" ] || fail "$package/$stem.zip: no package (make it first: the release_package test)"
work=$(mktemp -d "${TMPDIR:-/tmp}/kestova-$check_name.XXXXXX")
prefix=$work/wineprefix
cleanup() {
    kl_wine_end "$prefix"
    rm -rf "$work"
}
trap cleanup EXIT
python3 -m zipfile -e "$package/$stem.zip" "$work/package"
packaged=$work/package/$stem
