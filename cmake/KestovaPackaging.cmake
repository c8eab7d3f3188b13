# Installing and packaging the launcher.
#
# Every build installs the launcher into bin/. The 32-bit Windows build made
# with mingw-w64 is the product, and its `package` target makes
# KestovaLink-<version>-win32.zip: the executable (stripped; signed when a
# certificate is named), the user's README, the licences of the runtime
# linked into it and SHA256SUMS over those files; and
# KestovaLink-<version>-win32-symbols.zip with the PDBs of the executable and
# of the sample component, also in symbol-store layout.
# Both zips are the same bytes at every packaging of the same build.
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

# Authenticode: with a certificate and its key (PEM files) named in the cache,
# the installed executable is the build's, signed. The signing time is the
# build's time stamp, so the same key gives the same bytes; no RFC 3161
# timestamp is asked for, which would differ at every signing (README:
# Releasing).
set(KESTOVA_SIGN_CERT "" CACHE FILEPATH "Code-signing certificate (PEM, with its chain) for the package")
set(KESTOVA_SIGN_KEY "" CACHE FILEPATH "Private key (PEM) of KESTOVA_SIGN_CERT")
set(KESTOVA_SIGN_PASSWORD_FILE "" CACHE FILEPATH "File holding the key's passphrase, when it has one")
if(KESTOVA_SIGN_CERT OR KESTOVA_SIGN_KEY)
    foreach(file IN ITEMS KESTOVA_SIGN_CERT KESTOVA_SIGN_KEY)
        if(IS_DIRECTORY "${${file}}" OR NOT EXISTS "${${file}}")
            message(FATAL_ERROR "${file} must name a PEM file (the certificate and its key go together): "
                                "\"${${file}}\"")
        endif()
    endforeach()
    find_program(KESTOVA_OSSLSIGNCODE osslsigncode REQUIRED)
    set(sign_options -certs ${KESTOVA_SIGN_CERT} -key ${KESTOVA_SIGN_KEY})
    if(KESTOVA_SIGN_PASSWORD_FILE)
        list(APPEND sign_options -readpass ${KESTOVA_SIGN_PASSWORD_FILE})
    endif()
    list(JOIN sign_options "\" \"" sign_options)
    message(STATUS "The package's executable is signed with ${KESTOVA_SIGN_CERT}")
    install(CODE "
        set(exe \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/KestovaLink.exe\")
        file(REMOVE \"\${exe}\")
        execute_process(COMMAND \"${KESTOVA_OSSLSIGNCODE}\" sign \"${sign_options}\" -h sha256
                                -n KestovaLink -time ${KESTOVA_SOURCE_DATE_EPOCH}
                                -in \"$<TARGET_FILE:KestovaLink>\" -out \"\${exe}\"
                        RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
        if(failed)
            message(FATAL_ERROR \"Signing KestovaLink.exe failed: \${said}\")
        endif()
        message(STATUS \"Signed: \${exe}\")
    ")
endif()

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

# The package: a clean install into a staging folder, then the two zips,
# written by scripts/make-zip.py in a fixed form (sorted entries, every time
# the build's time stamp, fixed attributes, no extra fields).
set(stem KestovaLink-${PROJECT_VERSION}-win32)
set(stage ${CMAKE_BINARY_DIR}/package-stage)
set(make_zip ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/make-zip.py)
# PE files are read with Debian's python3-pefile: the system's interpreter.
find_program(KESTOVA_PE_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(pe_python ${KESTOVA_PE_PYTHON})
if(NOT pe_python)
    set(pe_python ${Python3_EXECUTABLE})
endif()
# A build folder that CPack once packaged reserves the name while CPack's
# configuration lies there.
file(REMOVE ${CMAKE_BINARY_DIR}/CPackConfig.cmake ${CMAKE_BINARY_DIR}/CPackSourceConfig.cmake)
add_custom_target(package
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${stage}/product/${stem}
    COMMAND ${pe_python} ${PROJECT_SOURCE_DIR}/scripts/stage-symbols.py ${stage}/symbols/${stem}-symbols
            $<TARGET_FILE:KestovaLink> $<TARGET_FILE:AppRun>
    COMMAND ${make_zip} ${CMAKE_BINARY_DIR}/${stem}.zip ${stage}/product ${stem} ${KESTOVA_SOURCE_DATE_EPOCH}
    COMMAND ${make_zip} ${CMAKE_BINARY_DIR}/${stem}-symbols.zip ${stage}/symbols ${stem}-symbols
            ${KESTOVA_SOURCE_DATE_EPOCH}
    COMMAND ${CMAKE_COMMAND} -E echo "Written: ${CMAKE_BINARY_DIR}/${stem}.zip and ${stem}-symbols.zip"
    VERBATIM)
add_dependencies(package KestovaLink AppRun)
