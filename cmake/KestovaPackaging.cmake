# Installing and packaging the launcher.
#
# Every build installs the launcher into bin/. The 32-bit Windows build made
# with mingw-w64 is the product, and CPack's `package` target makes
# KestovaLink-<version>-win32.zip of the files declared below (kl_ship: the
# executable, stripped and signed when a certificate is named, the user's
# guide, release notes and licence, the licences of the runtime linked into
# it, the component kit in sdk/ and the installer fragment in install/) and
# SHA256SUMS over them; KestovaLink-<version>-win32-symbols.zip with the
# declared PDBs, also in symbol-store layout; and SHA256SUMS of the two zips
# beside them. Every text in the zip is Windows text
# (scripts/kestova_release/windows_text.py). Both zips are the same bytes at
# every packaging of the same build.
# The sample component and the stand-in of the host's shared assembly are
# test material and stay out: copied beside the executable, the stand-in
# would be found instead of the host's own assembly.
if(NOT (WIN32 AND MINGW AND CMAKE_SIZEOF_VOID_P EQUAL 4))
    install(TARGETS KestovaLink RUNTIME DESTINATION bin)
    return()
endif()
include(KestovaShipping)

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
# The component kit's header and identifier definitions are written by widl
# from the kit's IDL, with a stand-in of the platform's unknwn.idl, which
# Debian's mingw-w64 does not carry.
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

# Authenticode: a certificate and its key (PEM files) named in the cache sign
# every file declared signed below as it is installed; the environment's
# KESTOVA_SIGN_CERT and KESTOVA_SIGN_KEY, when set, sign one packaging instead
# (cpack --config CPackConfig.cmake: how the release checks' package is
# signed, with a throwaway certificate, leaving the cache alone).
# The signing time is the build's time stamp, so the same key gives the same
# bytes; no RFC 3161 timestamp is asked for, which would differ at every
# signing (docs/releasing.md).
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
    message(STATUS "The package's signed files are signed with ${KESTOVA_SIGN_CERT}")
endif()

# What ships, one line per file (kl_ship: cmake/KestovaShipping.cmake). The
# installer fragment installs what is declared installed, and the package
# check holds both the zip and the fragment to this list.
kl_ship(bin/KestovaLink.exe FROM $<TARGET_FILE:KestovaLink> KIND signed PDB VERSIONED)
kl_ship(README.txt FROM ${PROJECT_SOURCE_DIR}/packaging/README.txt KIND text)
kl_ship(CHANGES.txt FROM ${PROJECT_SOURCE_DIR}/packaging/CHANGES.txt KIND text)
kl_ship(LICENSE.txt FROM ${PROJECT_SOURCE_DIR}/packaging/LICENSE.txt KIND text)
kl_ship(licenses/mingw-w64-runtime.txt FROM ${KESTOVA_LICENSE_MINGW_RUNTIME} KIND licence
        HOLDS "mingw-w64-libraries/winpthreads" "ZPL-2.1")
kl_ship(licenses/gcc-runtime.txt FROM ${KESTOVA_LICENSE_GCC_RUNTIME} KIND licence
        HOLDS "GCC RUNTIME LIBRARY EXCEPTION" "libstdc++")
kl_ship(licenses/GPL-3.txt FROM ${KESTOVA_LICENSE_GPL3} KIND licence
        HOLDS "GNU GENERAL PUBLIC LICENSE" "Version 3, 29 June 2007")
# The logging library in the executable's subfolder KESTOVA_LOG_MODULE_FOLDER,
# from which the executable loads KestovaLog.dll by its full path and the
# loader takes the libraries it needs: the binding, log4cxx (APR, APR-util
# and expat inside) and GCC's runtime as DLLs, with the licences of what
# liblog4cxx.dll carries. None of them lies in the host's program folder,
# where the host's own programs would load them under their common names.
# Debian installs the runtime DLLs with their COFF symbols and DWARF
# sections, which no Windows debugger reads and for which there is no PDB:
# they ship stripped, and Debian's files are the unstripped copies. GNU
# strip serves: llvm-objcopy refuses libstdc++-6.dll's symbol table.
find_program(KESTOVA_GNU_STRIP ${KESTOVA_MINGW_TRIPLET}-strip REQUIRED)
set(log_folder bin/${KESTOVA_LOG_MODULE_FOLDER})
kl_ship(${log_folder}/KestovaLog.dll FROM $<TARGET_FILE:kl_log_binding> KIND signed PDB VERSIONED)
kl_ship(${log_folder}/liblog4cxx.dll FROM ${KESTOVA_LOG4CXX_DLL} KIND signed PDB)
set(stripped_runtime "")
foreach(dll IN LISTS KESTOVA_GCC_RUNTIME_DLLS)
    get_filename_component(name ${dll} NAME)
    set(stripped ${CMAKE_BINARY_DIR}/package-runtime/${name})
    # GNU strip stamps the PE header it writes with the time of the strip,
    # or with SOURCE_DATE_EPOCH: the build's one time, so that every build
    # of the same commit ships the same bytes.
    add_custom_command(OUTPUT ${stripped}
                       COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KESTOVA_SOURCE_DATE_EPOCH}
                               ${KESTOVA_GNU_STRIP} --strip-all -o ${stripped} ${dll}
                       DEPENDS ${dll} COMMENT "Stripped copy of ${name} for the package" VERBATIM)
    list(APPEND stripped_runtime ${stripped})
    kl_ship(${log_folder}/${name} FROM ${stripped} KIND signed)
endforeach()
add_custom_target(kl_package_runtime DEPENDS ${stripped_runtime})
get_filename_component(licenses ${KESTOVA_LOG4CXX_INCLUDE_DIR}/../licenses ABSOLUTE)
kl_ship(licenses/log4cxx-LICENSE.txt FROM ${licenses}/log4cxx/LICENSE KIND licence HOLDS "Apache License" "Version 2.0")
kl_ship(licenses/log4cxx-NOTICE.txt FROM ${licenses}/log4cxx/NOTICE KIND licence HOLDS "Apache log4cxx")
kl_ship(licenses/apr-LICENSE.txt FROM ${licenses}/apr/LICENSE KIND licence HOLDS "Apache License" "Version 2.0")
kl_ship(licenses/apr-NOTICE.txt FROM ${licenses}/apr/NOTICE KIND licence HOLDS "Apache Portable Runtime")
kl_ship(licenses/apr-util-LICENSE.txt FROM ${licenses}/apr-util/LICENSE KIND licence
        HOLDS "Apache License" "Version 2.0")
kl_ship(licenses/apr-util-NOTICE.txt FROM ${licenses}/apr-util/NOTICE KIND licence
        HOLDS "Apache Portable Runtime Utility Library")
kl_ship(licenses/expat-COPYING.txt FROM ${licenses}/expat/COPYING KIND licence HOLDS "Expat maintainers")
# For a component that logs through the launcher's library: its public
# headers as built (with the generated configuration headers) and its import
# library. Left out: the library's private headers, and those of what the
# build leaves out (the network appenders and their socket helpers, ODBC),
# which would compile and then fail to link.
set(kit_headers ${CMAKE_BINARY_DIR}/sdk-include)
file(REMOVE_RECURSE ${kit_headers})
file(COPY ${KESTOVA_LOG4CXX_INCLUDE_DIR}/ DESTINATION ${kit_headers}
     REGEX "/log4cxx/(private|net|db)$" EXCLUDE
     REGEX "/log4cxx/helpers/(datagrampacket|datagramsocket|serversocket|socket|socketoutputstream|syslogwriter)\\.h$"
     EXCLUDE)
kl_ship(sdk/include FROM ${kit_headers} KIND kit FOLDER)
kl_ship(sdk/lib/liblog4cxx.dll.a FROM ${KESTOVA_LOG4CXX_IMPORT_LIBRARY} KIND kit)
kl_ship(sdk/README.txt FROM ${kit}/README.txt KIND kit)
kl_ship(sdk/AppRun.idl FROM ${kit}/AppRun.idl KIND kit)
kl_ship(sdk/AppRun.h FROM ${kit_generated}/AppRun.h KIND kit)
kl_ship(sdk/AppRun_i.c FROM ${kit_generated}/AppRun_i.c KIND kit)
kl_ship(install/KestovaLink.wxs FROM ${PROJECT_SOURCE_DIR}/packaging/install/KestovaLink.wxs KIND kit)
# The sample component's PDB, for reading crash reports of test starts.
kl_ship(AppRun.pdb FROM $<TARGET_FILE:AppRun> KIND pdb)
set(stem KestovaLink-${PROJECT_VERSION}-win32)
kl_write_release_manifest(${stem})
# What the package holds beyond the programs is built with its texts.
add_dependencies(kl_package_texts kl_package_runtime)

# The package, made the conventional way: CPack installs into its staging
# folder, and its External generator hands that to
# cmake/KestovaZipPackages.cmake, which writes the two zips with
# kestova_release.make_zip in a fixed form (sorted entries, every time the
# build's time stamp, fixed attributes, no extra fields) and SHA256SUMS of
# the two into the package folder: the build folder, or the one `cpack -B`
# names. The staged folders stay in its package-stage/ for the checks and
# the timestamp step.
set(CPACK_GENERATOR External)
set(CPACK_PACKAGE_NAME KestovaLink)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${stem})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /${stem})
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/KestovaZipPackages.cmake)
set(CPACK_KESTOVA_MANIFEST ${KESTOVA_RELEASE_MANIFEST})
set(CPACK_KESTOVA_TOOL ${KESTOVA_RELEASE_TOOL})
set(CPACK_KESTOVA_PE_TOOL ${KESTOVA_RELEASE_PE_TOOL})
include(CPack)
