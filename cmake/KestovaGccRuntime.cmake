# GCC's runtime in the Windows binaries: libstdc++, libgcc and winpthreads.
# Each executable and library carries its own copy (-static): nothing to ship
# beside it, and the product's executable imports only KnownDLLs. A library
# that several modules share cannot work that way: each module would have its
# own unwinder, and an exception thrown in one would not be caught in another
# (std::terminate is called). So liblog4cxx.dll links GCC's runtime as DLLs
# (KestovaDependencies.cmake), and so must every module of ours that shares
# its objects or catches its exceptions: kl_shared_gcc_runtime(TARGET).
#
#   KESTOVA_GCC_RUNTIME_DLLS      the DLLs such a module needs beside it (in
#                                 the logging module's folder):
#                                 libstdc++-6.dll, libgcc_s_dw2-1.dll (i686)
#                                 or libgcc_s_seh-1.dll (x86-64),
#                                 libwinpthread-1.dll, as Debian installs them
#   KESTOVA_GCC_RUNTIME_PACKAGES  for each, "DLL: PACKAGE VERSION" as dpkg
#                                 knows it, for the release notes
if(NOT (WIN32 AND MINGW))
    return()
endif()

add_link_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:KESTOVA_SHARED_GCC_RUNTIME>>>:-static>")

# kl_debian_package(FILE OUT): "PACKAGE VERSION" of the Debian package that
# installed FILE, or "" where dpkg does not know it.
function(kl_debian_package file out)
    set(${out} "" PARENT_SCOPE)
    execute_process(COMMAND dpkg-query -S ${file} OUTPUT_VARIABLE owner
                    RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REGEX REPLACE "[:,].*" "" package "${owner}")
    if(failed OR NOT package)
        return()
    endif()
    execute_process(COMMAND dpkg-query -W -f=\${Version} ${package} OUTPUT_VARIABLE version)
    set(${out} "${package} ${version}" PARENT_SCOPE)
endfunction()

set(KESTOVA_GCC_RUNTIME_DLLS "")
set(KESTOVA_GCC_RUNTIME_PACKAGES "")
foreach(names IN ITEMS "libstdc++-6.dll" "libgcc_s_dw2-1.dll;libgcc_s_seh-1.dll" "libwinpthread-1.dll")
    set(found "")
    foreach(name IN LISTS names)
        # GCC's driver answers with the bare name when it has no such file.
        execute_process(COMMAND ${KESTOVA_GCC_DRIVER} -print-file-name=${name}
                        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
            file(REAL_PATH "${path}" found)
            break()
        endif()
    endforeach()
    if(NOT found)
        message(FATAL_ERROR "${KESTOVA_GCC_DRIVER} knows no ${names}: GCC's runtime DLLs come from "
                            "gcc-mingw-w64-*-posix-runtime and mingw-w64-*-dev")
    endif()
    list(APPEND KESTOVA_GCC_RUNTIME_DLLS ${found})
    get_filename_component(name ${found} NAME)
    kl_debian_package(${found} package)
    if(package)
        list(APPEND KESTOVA_GCC_RUNTIME_PACKAGES "${name}: ${package}")
    else()
        list(APPEND KESTOVA_GCC_RUNTIME_PACKAGES "${name}: no package known to dpkg (${found})")
    endif()
endforeach()
list(JOIN KESTOVA_GCC_RUNTIME_PACKAGES "; " packages)
message(STATUS "GCC runtime DLLs: ${packages}")

# kl_shared_gcc_runtime(TARGET)
# TARGET links GCC's runtime as DLLs instead of carrying it, and gets the
# DLLs copied into the logging module's folder before it is linked.
function(kl_shared_gcc_runtime target)
    set_property(TARGET ${target} PROPERTY KESTOVA_SHARED_GCC_RUNTIME ON)
    add_dependencies(${target} kl_gcc_runtime_dlls)
endfunction()

# kl_add_runtime_copies(NAME FILE...)
# A target NAME that copies the FILEs into the logging module's folder of the
# build's programs (KESTOVA_LOG_MODULE_OUTPUT_DIRECTORY), where the module
# and every program linked with the library look for them. None lies beside
# the build's KestovaLink.exe, as none does in the package.
function(kl_add_runtime_copies name)
    set(copies "")
    foreach(file IN LISTS ARGN)
        get_filename_component(file_name ${file} NAME)
        set(copy ${KESTOVA_LOG_MODULE_OUTPUT_DIRECTORY}/${file_name})
        add_custom_command(OUTPUT ${copy} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy}
                           DEPENDS ${file} VERBATIM)
        list(APPEND copies ${copy})
    endforeach()
    add_custom_target(${name} DEPENDS ${copies})
endfunction()
kl_add_runtime_copies(kl_gcc_runtime_dlls ${KESTOVA_GCC_RUNTIME_DLLS})
