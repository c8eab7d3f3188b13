# The logging library of the Windows builds: Apache log4cxx 1.0.0 as
# liblog4cxx.dll, with APR 1.7.4, APR-util 1.6.3 and expat 2.7.3 linked into
# it, built from the release archives with our own toolchain and recipe
# (BuildDependencies.cmake). The native builds take the distribution's
# log4cxx (src/logging) and do not read this file.
#
# It is built when configuring, once per architecture and set of inputs, into
# a cache that build folders and checkouts share: the project must know the
# library's files (headers, import library, DLL) before it generates its own
# build, and a build folder made afresh, as the reproducibility check makes
# them, then costs no rebuild of the library. A lock keeps two configure runs
# from building the same entry at once; the second waits and takes the first
# one's result.
#
# Settings (cache variables):
#   KESTOVA_DEPS_ARCHIVES  the folder holding the release archives
#                          (default: ../shared/deps beside the checkout); each
#                          must have the SHA-256 digest that deps/SHA256SUMS
#                          gives it, or configuring stops
#   KESTOVA_DEPS_CACHE     the folder of built entries, <arch>-<key>/, the key a
#                          hash of the archives' digests, our patches
#                          (deps/patches), the recipe and toolchain files and
#                          the tools' versions (default: build/deps)
#   KESTOVA_DEPS_JOBS      parallel jobs of that build (default 2)
#
# What the project gets:
#   log4cxx                        imported target, as the native build's
#                                  find_package(log4cxx) gives it
#   kl_link_log4cxx(TARGET)        links TARGET with log4cxx as a module that
#                                  shares its objects: GCC's runtime as DLLs
#                                  (KestovaGccRuntime.cmake), and the runtime
#                                  DLLs copied beside the build's programs
#   KESTOVA_DEPS_PREFIX            the entry's install tree: bin/, lib/,
#                                  include/, licenses/<project>/, logs/
#   KESTOVA_LOG4CXX_DLL            its bin/liblog4cxx.dll
#   KESTOVA_LOG4CXX_PDB            its bin/liblog4cxx.pdb
#   KESTOVA_LOG4CXX_IMPORT_LIBRARY its lib/liblog4cxx.dll.a
#   KESTOVA_LOG4CXX_INCLUDE_DIR    its include/ (log4cxx/ with the generated
#                                  headers)
#   KESTOVA_LOG4CXX_RUNTIME_DLLS   the DLLs a program using log4cxx needs beside
#                                  it: liblog4cxx.dll and KESTOVA_GCC_RUNTIME_DLLS
#   KESTOVA_DEPS_LICENSES          the licence and notice files of log4cxx,
#                                  APR, APR-util and expat
if(NOT (WIN32 AND MINGW))
    return()
endif()

set(KESTOVA_DEPS_ARCHIVES "${PROJECT_SOURCE_DIR}/../shared/deps" CACHE PATH
    "Folder holding the release archives of log4cxx, APR, APR-util and expat")
set(KESTOVA_DEPS_CACHE "${PROJECT_SOURCE_DIR}/build/deps" CACHE PATH
    "Folder of the Windows builds of log4cxx, shared by build folders")
set(KESTOVA_DEPS_JOBS 2 CACHE STRING "Parallel jobs of the log4cxx build")

# The archives, checked against the digests we state.
set(sums ${PROJECT_SOURCE_DIR}/deps/SHA256SUMS)
file(STRINGS ${sums} lines)
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([0-9a-f]+)  ([^/]+)$")
        message(FATAL_ERROR "${sums}: not a digest and an archive name: \"${line}\"")
    endif()
    set(expected ${CMAKE_MATCH_1})
    set(archive ${KESTOVA_DEPS_ARCHIVES}/${CMAKE_MATCH_2})
    if(NOT EXISTS ${archive})
        message(FATAL_ERROR "The release archive ${CMAKE_MATCH_2} is missing from ${KESTOVA_DEPS_ARCHIVES} "
                            "(KESTOVA_DEPS_ARCHIVES); expected SHA-256 ${expected}. The Windows builds "
                            "need it for the logging library (deps/SHA256SUMS).")
    endif()
    file(SHA256 ${archive} actual)
    if(NOT actual STREQUAL expected)
        message(FATAL_ERROR "The archive ${archive} is not the release archive: its SHA-256 is ${actual}, "
                            "expected ${expected} (deps/SHA256SUMS).")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${archive})
endforeach()

# The key: everything that goes into the build.
set(inputs "archives (deps/SHA256SUMS):\n")
foreach(line IN LISTS lines)
    string(APPEND inputs "${line}\n")
endforeach()
file(GLOB_RECURSE patches LIST_DIRECTORIES false RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/deps/patches/*)
list(SORT patches)
set(recipe cmake/BuildDependencies.cmake cmake/DependencyRecipe.cmake cmake/KestovaSymbols.cmake
           cmake/KestovaReproducibleTools.cmake cmake/mingw-common.cmake scripts/relative-paths.sh)
file(RELATIVE_PATH toolchain ${PROJECT_SOURCE_DIR} ${CMAKE_TOOLCHAIN_FILE})
string(APPEND inputs "files:\n")
foreach(file IN LISTS patches recipe ITEMS ${toolchain})
    file(SHA256 ${PROJECT_SOURCE_DIR}/${file} digest)
    string(APPEND inputs "${digest}  ${file}\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${file})
endforeach()
string(APPEND inputs "tools:\ncmake ${CMAKE_VERSION}\n")
find_program(KESTOVA_OBJCOPY llvm-objcopy REQUIRED)
foreach(tool IN ITEMS ${CMAKE_CXX_COMPILER} ld.lld ${KESTOVA_GCC_DRIVER} ${CMAKE_RC_COMPILER} ${KESTOVA_OBJCOPY})
    execute_process(COMMAND ${tool} --version OUTPUT_VARIABLE version ERROR_VARIABLE version)
    string(REGEX REPLACE "\n.*" "" version "${version}")
    string(APPEND inputs "${tool}: ${version}\n")
endforeach()
# The headers and libraries of mingw-w64 and GCC's runtime, by their packages.
foreach(file IN ITEMS ${CMAKE_FIND_ROOT_PATH}/include/windows.h ${CMAKE_FIND_ROOT_PATH}/lib/libkernel32.a
                      ${KESTOVA_GCC_LIBRARIES}/include/c++/vector ${KESTOVA_GCC_LIBRARIES}/libstdc++.dll.a
                      ${KESTOVA_GCC_RUNTIME_DLLS})
    kl_debian_package(${file} package)
    string(APPEND inputs "${file}: ${package}\n")
endforeach()
string(SHA256 key "${inputs}")
string(SUBSTRING ${key} 0 16 key)
set(KESTOVA_DEPS_PREFIX ${KESTOVA_DEPS_CACHE}/${CMAKE_SYSTEM_PROCESSOR}-${key})
set(stamp ${KESTOVA_DEPS_PREFIX}/kestova-deps.txt)

if(EXISTS ${stamp})
    message(STATUS "log4cxx for Windows: ${KESTOVA_DEPS_PREFIX} (built before)")
else()
    file(MAKE_DIRECTORY ${KESTOVA_DEPS_CACHE})
    message(STATUS "log4cxx for Windows: waiting for ${KESTOVA_DEPS_PREFIX}.lock")
    file(LOCK ${KESTOVA_DEPS_PREFIX}.lock GUARD FILE)
    if(NOT EXISTS ${stamp})
        message(STATUS "log4cxx for Windows: building it into ${KESTOVA_DEPS_PREFIX} "
                       "(some minutes; the steps' output goes to ${KESTOVA_DEPS_PREFIX}.work/logs)")
        file(REMOVE_RECURSE ${KESTOVA_DEPS_PREFIX}.work ${KESTOVA_DEPS_PREFIX}.partial)
        execute_process(COMMAND ${CMAKE_COMMAND}
                            -DKESTOVA_DEPS_ARCHIVES=${KESTOVA_DEPS_ARCHIVES}
                            -DKESTOVA_DEPS_ROOT=${KESTOVA_DEPS_PREFIX}.work
                            -DKESTOVA_DEPS_PREFIX=${KESTOVA_DEPS_PREFIX}.partial
                            -DKESTOVA_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
                            -DKESTOVA_DEPS_JOBS=${KESTOVA_DEPS_JOBS}
                            -P ${PROJECT_SOURCE_DIR}/cmake/BuildDependencies.cmake
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "The build of log4cxx for Windows failed; its steps' output is in "
                                "${KESTOVA_DEPS_PREFIX}.work/logs")
        endif()
        file(WRITE ${KESTOVA_DEPS_PREFIX}.partial/kestova-deps.txt "${inputs}")
        file(RENAME ${KESTOVA_DEPS_PREFIX}.partial ${KESTOVA_DEPS_PREFIX})
        file(REMOVE_RECURSE ${KESTOVA_DEPS_PREFIX}.work)
    endif()
    file(LOCK ${KESTOVA_DEPS_PREFIX}.lock RELEASE)
endif()

# The project reaches the entry through a link in the build folder, so that
# the commands that compile and link against it name no folder outside it
# (scripts/relative-paths.sh makes names in the build folder relative).
set(tree ${PROJECT_BINARY_DIR}/log4cxx-windows)
file(CREATE_LINK ${KESTOVA_DEPS_PREFIX} ${tree} SYMBOLIC)
set(KESTOVA_LOG4CXX_DLL ${tree}/bin/liblog4cxx.dll)
set(KESTOVA_LOG4CXX_PDB ${tree}/bin/liblog4cxx.pdb)
set(KESTOVA_LOG4CXX_IMPORT_LIBRARY ${tree}/lib/liblog4cxx.dll.a)
set(KESTOVA_LOG4CXX_INCLUDE_DIR ${tree}/include)
set(KESTOVA_LOG4CXX_RUNTIME_DLLS ${KESTOVA_LOG4CXX_DLL} ${KESTOVA_GCC_RUNTIME_DLLS})
file(GLOB_RECURSE KESTOVA_DEPS_LICENSES LIST_DIRECTORIES false ${tree}/licenses/*)
list(SORT KESTOVA_DEPS_LICENSES)

add_library(log4cxx SHARED IMPORTED GLOBAL)
set_target_properties(log4cxx PROPERTIES
    IMPORTED_LOCATION ${KESTOVA_LOG4CXX_DLL}
    IMPORTED_IMPLIB ${KESTOVA_LOG4CXX_IMPORT_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${KESTOVA_LOG4CXX_INCLUDE_DIR})

kl_add_runtime_copies(kl_log4cxx_dlls ${KESTOVA_LOG4CXX_DLL} ${KESTOVA_LOG4CXX_PDB})

function(kl_link_log4cxx target)
    target_link_libraries(${target} PRIVATE log4cxx)
    kl_shared_gcc_runtime(${target})
    add_dependencies(${target} kl_log4cxx_dlls)
endfunction()
