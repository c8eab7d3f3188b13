# The Windows builds compile with Debian's clang and link with lld, against
# the mingw-w64 headers and libraries and the runtime of GCC's mingw-w64
# compiler with POSIX threads (libstdc++, libgcc; GoogleTest needs
# std::mutex, which the win32-thread variant lacks). lld writes a PDB per
# binary from the compiler's CodeView information (KestovaSymbols.cmake),
# which Windows debuggers read. windres compiles the resources.
#
# clang finds neither that runtime nor its headers by itself: GCC's folder
# is named "12-posix", not a version it recognises. So the folder is asked of
# GCC's own driver and named here: -B for its start files (crtbegin.o and
# crtend.o register the DWARF unwind tables that libgcc's unwinder needs for
# exceptions; mingw-w64's own start files of the same names do not), -L for
# its libraries and -isystem for libstdc++'s headers. The sysroot keeps the
# build machine's own /usr/include and /usr/lib out of the search.
set(KESTOVA_GCC_DRIVER ${KESTOVA_MINGW_TRIPLET}-gcc-posix)
execute_process(COMMAND ${KESTOVA_GCC_DRIVER} -print-libgcc-file-name
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR NOT EXISTS "${libgcc}")
    message(FATAL_ERROR "${KESTOVA_GCC_DRIVER} is missing (package g++-mingw-w64): "
                        "its libstdc++ and libgcc are the runtime of the Windows builds")
endif()
get_filename_component(KESTOVA_GCC_LIBRARIES "${libgcc}" DIRECTORY)
set(sysroot /usr/${KESTOVA_MINGW_TRIPLET})

set(CMAKE_C_COMPILER   clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET   ${KESTOVA_MINGW_TRIPLET})
set(CMAKE_CXX_COMPILER_TARGET ${KESTOVA_MINGW_TRIPLET})
set(CMAKE_RC_COMPILER  ${KESTOVA_MINGW_TRIPLET}-windres)
# GCC's mingw-w64 runtime keeps thread-local variables through libgcc's
# emulation (libstdc++'s std::__once_callable is __emutls_v.*), so clang must
# use it as well.
set(common "--sysroot=${sysroot} -B${KESTOVA_GCC_LIBRARIES} -femulated-tls")
set(CMAKE_C_FLAGS_INIT "${common}")
# Only GCC's libstdc++ headers, named below (these flags reach the link too,
# which has no use for this one).
set(CMAKE_CXX_FLAGS_INIT "${common} --start-no-unused-arguments -nostdinc++ --end-no-unused-arguments")
foreach(folder IN ITEMS include/c++ include/c++/${KESTOVA_MINGW_TRIPLET} include/c++/backward)
    string(APPEND CMAKE_CXX_FLAGS_INIT " -isystem ${KESTOVA_GCC_LIBRARIES}/${folder}")
endforeach()

set(CMAKE_FIND_ROOT_PATH ${sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Whether the runtime goes into a binary (-static) or is linked as GCC's
# DLLs is decided per binary (KestovaGccRuntime.cmake), so it is not here.
# libstdc++ of the POSIX-thread compiler needs winpthreads, which GCC's driver
# adds by itself and clang's does not (lld takes archives in any order).
foreach(kind IN ITEMS EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -L${KESTOVA_GCC_LIBRARIES} -lpthread")
endforeach()
# Tests run through Wine; the wrapper prepares the prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
