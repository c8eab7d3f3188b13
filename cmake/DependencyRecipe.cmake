# Read by each dependency's build right after its project() call
# (CMAKE_PROJECT_INCLUDE, BuildDependencies.cmake): our own recipe for
# Windows binaries, so that the dependencies are built as our code is:
# CodeView and a PDB per binary, a header time stamp that is a hash of the
# content, and no folder of the build machine in what the tools write.
#   KESTOVA_DEPS_ROOT         the folder the archives are unpacked in; its
#                             files are named relative to it
#   KESTOVA_DEPS_DEFINITIONS  preprocessor definitions for this dependency
# Their warnings are theirs: no warnings-as-errors here.
set(KESTOVA_PDB_SOURCE_ROOT "C:\\KestovaLink-dependencies")
include(${CMAKE_CURRENT_LIST_DIR}/KestovaSymbols.cmake)
set(KESTOVA_SOURCE_ROOT ${KESTOVA_DEPS_ROOT})
include(${CMAKE_CURRENT_LIST_DIR}/KestovaReproducibleTools.cmake)
add_compile_definitions(${KESTOVA_DEPS_DEFINITIONS})
