#!/usr/bin/env bash
# Two clean builds of the commit checked out must give byte-identical
# KestovaLink.exe and AppRun.dll with their PDBs, every file of the logging
# module's folder (KestovaLog.dll and liblog4cxx.dll with their PDBs, GCC's
# runtime DLLs), liblog4cxx.dll as the dependency build made it, and for
# win32 byte-identical release zips (the product, its executable
# signed with one throwaway test key, and the symbols).
#   check-reproducible.sh [PRESET...]      (default: win32)
# For each preset:
#   first   a clone of the commit (git gives the commit's time), built in one
#           temporary folder, in UTC, with a dependency cache of its own: the
#           logging library is built afresh (cmake/KestovaDependencies.cmake)
#   second  `git archive` of the same commit unpacked elsewhere (no git: the
#           time comes from the files, which the archive dates to the
#           commit), built afterwards in a folder of another name, in
#           Japan's time zone and locale, under another umask, with the
#           dependency cache of the checkout's builds (KESTOVA_DEPS_CACHE,
#           default build/deps), whose entry was built in other folders
#           before, or is built there now
# Both take the release archives from KESTOVA_DEPS_ARCHIVES (default
# ../shared/deps beside the checkout).
# (outside a git checkout both build copies of the tree as it stands)
# then compares the files byte for byte and prints their SHA-256. Only the
# product's targets are built, without ccache, so nothing is reused between
# the two. Uncommitted changes are not part of either build.
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
[ "${#presets[@]}" -gt 0 ] || presets=(win32)
jobs=$(nproc)
archives=$(realpath -m "${KESTOVA_DEPS_ARCHIVES:-../shared/deps}")
run_cache=$(realpath -m "${KESTOVA_DEPS_CACHE:-build/deps}")

work=$(mktemp -d "${TMPDIR:-/tmp}/kestova-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
bash scripts/make-test-certificate.sh "$work/certificate" >/dev/null
signing=(-DKESTOVA_SIGN_CERT="$work/certificate/test-signing.crt" -DKESTOVA_SIGN_KEY="$work/certificate/test-signing.key")
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER SOURCE_DATE_EPOCH
export CCACHE_DISABLE=1

first_source=$work/first
second_source=$work/the-second-source-tree
mkdir "$second_source"
if commit=$(git rev-parse --verify -q HEAD 2>/dev/null); then
    git clone -q --shared --no-checkout . "$first_source"
    git -C "$first_source" -c advice.detachedHead=false checkout -q "$commit"
    git archive "$commit" | tar -x -C "$second_source"
else
    # An unpacked archive: both builds from copies that keep the files' times.
    commit="this tree, not a git checkout"
    mkdir "$first_source"
    for copy in "$first_source" "$second_source"; do
        tar -c --exclude=./build . | tar -x -C "$copy"
    done
fi

build() { # SOURCE BUILD PRESET DEPENDENCY_CACHE
    local targets=(KestovaLink AppRun kl_log_binding) options=(-DKESTOVA_DEPS_ARCHIVES="$archives" -DKESTOVA_DEPS_CACHE="$4")
    if [ "$3" = win32 ]; then targets+=(package); options+=("${signing[@]}"); fi
    (cd "$1" && cmake --preset "$3" -B "$2" -DKESTOVA_BUILD_TESTS=OFF "${options[@]}" >"$2.log" 2>&1 &&
        cmake --build "$2" -j "$jobs" --target "${targets[@]}" >>"$2.log" 2>&1) ||
        { tail -n 30 "$2.log"; echo "$3: the build in $2 failed" >&2; return 1; }
}

status=0
for preset in "${presets[@]}"; do
    echo "--- $preset: first build ($commit)"
    TZ=UTC LC_ALL=C.UTF-8 build "$first_source" "$work/b1-$preset" "$preset" "$work/fresh-deps-cache"
    grep -h "Build time stamp" "$work/b1-$preset.log" || true
    sleep 1
    echo "--- $preset: second build, from an archive of the commit"
    (umask 077; TZ=Asia/Tokyo LC_ALL=ja_JP.UTF-8 build "$second_source" "$work/second-build-$preset" "$preset" "$run_cache")
    grep -h "Build time stamp" "$work/second-build-$preset.log" || true
    files=(bin/KestovaLink.exe bin/KestovaLink.pdb bin/AppRun.dll bin/AppRun.pdb
           log4cxx-windows/bin/liblog4cxx.dll log4cxx-windows/bin/liblog4cxx.pdb)
    # The logging module's folder, whatever it holds (both builds must hold the same).
    logging=$(sed -n 's/^set(KESTOVA_LOG_MODULE_FOLDER \(.*\))$/\1/p' CMakeLists.txt)
    files+=($(cd "$work/b1-$preset" && find "bin/$logging" -maxdepth 1 -type f | sort))
    [ "$(cd "$work/b1-$preset" && find "bin/$logging" -maxdepth 1 -type f | sort)" = \
      "$(cd "$work/second-build-$preset" && find "bin/$logging" -maxdepth 1 -type f | sort)" ] ||
        { echo "$preset bin/$logging: the two builds hold different files" >&2; status=1; }
    [ "$preset" != win32 ] || files+=($(cd "$work/b1-$preset" && echo KestovaLink-*-win32.zip KestovaLink-*-win32-symbols.zip) SHA256SUMS)
    for file in "${files[@]}"; do
        one=$work/b1-$preset/$file two=$work/second-build-$preset/$file
        if cmp -s "$one" "$two"; then
            echo "$preset $file identical: $(sha256sum <"$one" | cut -d' ' -f1)"
        else
            cmp -l "$one" "$two" >"$work/differences" 2>&1 || true
            echo "$preset $file DIFFERS: $(wc -l <"$work/differences") bytes; first differences (offset, octal bytes):" >&2
            head -n 8 "$work/differences" >&2
            status=1
        fi
    done
done
exit $status
