# Installing and packaging the launcher.
#
# Every build installs the launcher into bin/. The 32-bit Windows build made
# with mingw-w64 is the product, and CPack's `package` target makes
# KestovaLink-<version>-win32.zip: the executable (stripped; signed when a
# certificate is named), the user's guide, release notes and licence, the
# licences of the runtime linked into it, the component kit (sdk/), the
# installer fragment (install/) and SHA256SUMS over those files; and
# KestovaLink-<version>-win32-symbols.zip with the PDBs of the executable and
# of the sample component, also in symbol-store layout;
# and SHA256SUMS of the two zips beside them. Every text in the zip is
# Windows text (scripts/windows_text.py). Both zips are the same bytes at
# every packaging of the same build.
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
# The texts, in the form Windows tools read, made at build time from their
# sources (which stay as they are) into package-text/, from where they are
# installed. The kit's header and identifier definitions are written by widl
# from the kit's IDL, with a stand-in of the platform's unknwn.idl, which
# Debian's mingw-w64 does not carry.
set(text_root ${CMAKE_BINARY_DIR}/package-text)
set(kit ${PROJECT_SOURCE_DIR}/packaging/sdk)
set(kit_generated ${CMAKE_BINARY_DIR}/sdk-generated)
add_custom_command(
    OUTPUT ${kit_generated}/AppRun.h ${kit_generated}/AppRun_i.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${kit_generated}
    COMMAND ${KESTOVA_WIDL} --win32 -I standin -h -H ${kit_generated}/AppRun.h -u -U ${kit_generated}/AppRun_i.c
            AppRun.idl
    WORKING_DIRECTORY ${kit}
    DEPENDS ${kit}/AppRun.idl ${kit}/standin/unknwn.idl
    COMMENT "Writing the component kit's header from its IDL"
    VERBATIM)
set(texts
    ${PROJECT_SOURCE_DIR}/packaging/README.txt README.txt
    ${PROJECT_SOURCE_DIR}/packaging/CHANGES.txt CHANGES.txt
    ${PROJECT_SOURCE_DIR}/packaging/LICENSE.txt LICENSE.txt
    ${KESTOVA_LICENSE_MINGW_RUNTIME} licenses/mingw-w64-runtime.txt
    ${KESTOVA_LICENSE_GCC_RUNTIME} licenses/gcc-runtime.txt
    ${KESTOVA_LICENSE_GPL3} licenses/GPL-3.txt
    ${kit}/README.txt sdk/README.txt
    ${kit}/AppRun.idl sdk/AppRun.idl
    ${kit_generated}/AppRun.h sdk/AppRun.h
    ${kit_generated}/AppRun_i.c sdk/AppRun_i.c
    ${PROJECT_SOURCE_DIR}/packaging/install/KestovaLink.wxs install/KestovaLink.wxs)
set(packaged bin/KestovaLink.exe)
set(text_files)
while(texts)
    list(POP_FRONT texts source name)
    if(NOT EXISTS ${source} AND NOT source MATCHES "^${kit_generated}/")
        message(WARNING "${source} is missing: installing and packaging will fail "
                        "until the file is there (licences: named in the cache, KESTOVA_LICENSE_*).")
    endif()
    add_custom_command(
        OUTPUT ${text_root}/${name}
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/windows_text.py ${source} ${text_root}/${name}
        DEPENDS ${source} ${PROJECT_SOURCE_DIR}/scripts/windows_text.py
        COMMENT "Windows text: ${name}"
        VERBATIM)
    get_filename_component(folder ${name} DIRECTORY)
    if(NOT folder)
        set(folder .)
    endif()
    install(FILES ${text_root}/${name} DESTINATION ${folder})
    list(APPEND packaged ${name})
    list(APPEND text_files ${text_root}/${name})
endwhile()
add_custom_target(kl_package_texts ALL DEPENDS ${text_files})

# Authenticode: with a certificate and its key (PEM files) named in the cache,
# the installed executable is the build's, signed. The signing time is the
# build's time stamp, so the same key gives the same bytes; no RFC 3161
# timestamp is asked for, which would differ at every signing
# (docs/releasing.md).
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
set(write_sums ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/write-sums.py)
list(JOIN packaged "\" \"" packaged_list)
install(CODE "
    set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    execute_process(COMMAND \"${Python3_EXECUTABLE}\" \"${PROJECT_SOURCE_DIR}/scripts/write-sums.py\"
                            \"\${root}\" \"${packaged_list}\" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR \"Writing \${root}/SHA256SUMS failed\")
    endif()
    message(STATUS \"Written: \${root}/SHA256SUMS\")
")

# The package, made the conventional way: CPack installs into its staging
# folder, and its External generator hands that to
# cmake/KestovaZipPackages.cmake, which writes the two zips with
# scripts/make-zip.py in a fixed form (sorted entries, every time the
# build's time stamp, fixed attributes, no extra fields) and SHA256SUMS of
# the two beside them. The staged folders stay in package-stage/ for the
# checks and for scripts/add-timestamp.py.
set(stem KestovaLink-${PROJECT_VERSION}-win32)
set(CPACK_GENERATOR External)
set(CPACK_PACKAGE_NAME KestovaLink)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${stem})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package-stage)
set(CPACK_PACKAGING_INSTALL_PREFIX /${stem})
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/KestovaZipPackages.cmake)
set(CPACK_KESTOVA_OUTPUT ${CMAKE_BINARY_DIR})
set(CPACK_KESTOVA_PYTHON ${Python3_EXECUTABLE})
set(CPACK_KESTOVA_SCRIPTS ${PROJECT_SOURCE_DIR}/scripts)
set(CPACK_KESTOVA_EPOCH ${KESTOVA_SOURCE_DATE_EPOCH})
# The binaries whose PDBs the symbols zip holds (scripts/stage-symbols.py),
# read with Debian's python3-pefile: the system's interpreter.
find_program(KESTOVA_PE_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(CPACK_KESTOVA_PE_PYTHON ${KESTOVA_PE_PYTHON})
if(NOT CPACK_KESTOVA_PE_PYTHON)
    set(CPACK_KESTOVA_PE_PYTHON ${Python3_EXECUTABLE})
endif()
set(CPACK_KESTOVA_SYMBOL_BINARIES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/KestovaLink.exe
    ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/AppRun.dll)
include(CPack)
