# Installing and packaging the launcher.
#
# Every build installs the launcher into bin/. The 32-bit Windows build made
# with mingw-w64 is the product, and its `package` target makes
# KestovaLink-<version>-win32.zip: the executable, the user's README, the
# licences of the runtime linked into it and SHA256SUMS over those files.
# The sample component and the stand-in of the host's shared assembly are
# test material and stay out: copied beside the executable, the stand-in
# would be found instead of the host's own assembly.
install(TARGETS KestovaLink RUNTIME DESTINATION bin)

if(NOT (WIN32 AND MINGW AND CMAKE_SIZEOF_VOID_P EQUAL 4))
    return()
endif()

# The static runtime: the mingw-w64 C runtime with winpthreads, and
# libstdc++/libgcc of the -posix compiler. Their licence texts are the
# copyright files of the Debian packages that ship those libraries.
string(REGEX REPLACE "-.*" "" mingw_arch ${KESTOVA_MINGW_TRIPLET})
string(REPLACE "_" "-" mingw_arch ${mingw_arch})
set(KESTOVA_LICENSE_MINGW_RUNTIME /usr/share/doc/mingw-w64-${mingw_arch}-dev/copyright
    CACHE FILEPATH "Licence text of the mingw-w64 runtime and winpthreads")
set(KESTOVA_LICENSE_GCC_RUNTIME /usr/share/doc/g++-mingw-w64-${mingw_arch}-posix/copyright
    CACHE FILEPATH "Licence text of libstdc++ and libgcc with the GCC Runtime Library Exception")
set(KESTOVA_LICENSE_GPL3 /usr/share/common-licenses/GPL-3
    CACHE FILEPATH "The GNU GPL version 3, which the GCC Runtime Library Exception amends")
set(licenses
    ${KESTOVA_LICENSE_MINGW_RUNTIME} mingw-w64-runtime.txt
    ${KESTOVA_LICENSE_GCC_RUNTIME} gcc-runtime.txt
    ${KESTOVA_LICENSE_GPL3} GPL-3.txt)

set(packaged bin/KestovaLink.exe README.txt)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/README.txt DESTINATION .)
while(licenses)
    list(POP_FRONT licenses source name)
    if(NOT EXISTS ${source})
        message(WARNING "${source} is missing: installing and packaging will fail "
                        "until the licence file is named in the cache.")
    endif()
    install(FILES ${source} DESTINATION licenses RENAME ${name})
    list(APPEND packaged licenses/${name})
endwhile()

# SHA256SUMS in the format of sha256sum, over exactly the files installed
# above, written last.
install(CODE "
    set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(sums \"\")
    foreach(file ${packaged})
        file(SHA256 \"\${root}/\${file}\" sum)
        string(APPEND sums \"\${sum}  \${file}\\n\")
    endforeach()
    file(WRITE \"\${root}/SHA256SUMS\" \"\${sums}\")
    message(STATUS \"Written: \${root}/SHA256SUMS\")
")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME KestovaLink)
set(CPACK_PACKAGE_VENDOR "Kestova Software")
set(CPACK_PACKAGE_FILE_NAME KestovaLink-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
