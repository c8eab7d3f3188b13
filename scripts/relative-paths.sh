#!/usr/bin/env bash
# Runs a compile or link command of the Windows builds with every path under
# the source or the build folder written relative to the build folder, where
# Ninja runs it; the source folder is reached through the link `source-tree`
# that configuring makes there (cmake/KestovaReproducible.cmake).
#   relative-paths.sh SOURCE_DIR BUILD_DIR COMMAND [ARGUMENT...]
# Why: clang 14 writes its whole command line into every object's CodeView
# build record, and lld copies those records, and its own command line, into
# the PDB, whose content hash is the PDB's GUID and so part of the executable
# that names it. An absolute folder there would give other bytes in every
# folder the build runs in.
set -euo pipefail
source=$1 build=$2
shift 2
arguments=()
for argument in "$@"; do
    # The build folder first: it may lie inside the source folder.
    argument=${argument//"$build/"/}
    argument=${argument//"$source/"/source-tree/}
    arguments+=("$argument")
done
exec "${arguments[@]}"
