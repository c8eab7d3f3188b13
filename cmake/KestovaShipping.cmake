# What the release package holds, declared once.
#
# kl_ship(DESTINATION FROM SOURCE KIND KIND [PDB] [VERSIONED] [HOLDS PHRASE...]
#         [FOLDER [DEPENDS TARGET...]])
# One call per shipped file. DESTINATION is its path in the product zip (for
# KIND pdb: in the symbols zip); FROM the file the build takes it from (a
# generator expression such as $<TARGET_FILE:T> serves); KIND one of
#   signed   a Windows binary, Authenticode-signed as it is packaged when a
#            certificate is named, and timestamped by the timestamp step
#   binary   a Windows binary shipped as built
#   text     a document installed with the program, as Windows text
#   licence  a licence text installed with the program, as Windows text;
#            HOLDS: phrases it must contain, so that no other text stands in
#            its place
#   kit      for the host's developers, not installed (sdk/, install/):
#            Windows text when its name has a text form, else as built
#   pdb      a PDB for the symbols zip: FROM is the binary whose CodeView
#            record names it (the PDB lies beside it); kept plainly and in
#            symbol-store layout
# PDB (binaries): the binary's PDB, NAME.pdb, goes into the symbols zip too.
# VERSIONED (binaries): its version block carries the project's version.
# FOLDER (kit): SOURCE is a folder, and every file the build puts there ships
# below DESTINATION (a library's headers, say), listed when the package is
# made and checked rather than when configuring; DEPENDS names the targets
# that fill it.
# Binaries in bin/ are installed into the host's folder (those in a folder
# below bin/ into that folder below it), the other installed files into its
# KestovaLink subfolder (the installer fragment, which the package check
# holds to this).
#
# kl_write_release_manifest() then makes, from the declarations: the Windows
# texts (package-text/), the install rules, the signing of the signed files,
# SHA256SUMS over the product's files, and BUILD/release-manifest.json, which
# the packaging and every release check read (scripts/kestova_release/manifest.py).

set(KESTOVA_SHIPPING_KINDS signed binary text licence kit pdb)
set_property(GLOBAL PROPERTY KESTOVA_SHIPPED "[]")
# The release tools (scripts/kestova_release/), run as modules; those that
# read PE files with Debian's python3-pefile, hence the system's interpreter.
find_program(KESTOVA_PE_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KESTOVA_PE_PYTHON)
    set(KESTOVA_PE_PYTHON ${Python3_EXECUTABLE})
endif()
set(KESTOVA_RELEASE_TOOL ${CMAKE_COMMAND} -E env PYTHONPATH=${PROJECT_SOURCE_DIR}/scripts ${Python3_EXECUTABLE} -m)
set(KESTOVA_RELEASE_PE_TOOL ${CMAKE_COMMAND} -E env PYTHONPATH=${PROJECT_SOURCE_DIR}/scripts ${KESTOVA_PE_PYTHON} -m)

function(kl_json_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Appends one file's record ({key: text, ...}; keys and texts alternate) to the manifest.
function(kl_ship_record)
    set(record "{}")
    list(LENGTH ARGN left)
    while(left GREATER 0)
        list(POP_FRONT ARGN key value)
        math(EXPR left "${left} - 2")
        if(key MATCHES "^(holds|versioned|folder)$")
            string(JSON record SET "${record}" ${key} "${value}")
        else()
            kl_json_string(value "${value}")
            string(JSON record SET "${record}" ${key} "${value}")
        endif()
    endwhile()
    get_property(files GLOBAL PROPERTY KESTOVA_SHIPPED)
    string(JSON count LENGTH "${files}")
    string(JSON files SET "${files}" ${count} "${record}")
    set_property(GLOBAL PROPERTY KESTOVA_SHIPPED "${files}")
endfunction()

function(kl_ship destination)
    cmake_parse_arguments(PARSE_ARGV 1 arg "PDB;VERSIONED;FOLDER" "FROM;KIND" "HOLDS;DEPENDS")
    if(arg_UNPARSED_ARGUMENTS OR NOT arg_FROM OR NOT arg_KIND IN_LIST KESTOVA_SHIPPING_KINDS
       OR ((arg_PDB OR arg_VERSIONED) AND NOT arg_KIND MATCHES "^(signed|binary)$")
       OR (arg_HOLDS AND NOT arg_KIND STREQUAL "licence")
       OR ((arg_FOLDER OR arg_DEPENDS) AND NOT arg_KIND STREQUAL "kit"))
        message(FATAL_ERROR "kl_ship(${destination} ${ARGN}): see cmake/KestovaShipping.cmake for the form")
    endif()
    get_property(declared GLOBAL PROPERTY KESTOVA_SHIPPED_PATHS)
    if(destination IN_LIST declared)
        message(FATAL_ERROR "kl_ship: ${destination} is declared twice")
    endif()
    set_property(GLOBAL APPEND PROPERTY KESTOVA_SHIPPED_PATHS ${destination})
    if(NOT arg_FROM MATCHES "^\\$<" AND NOT EXISTS ${arg_FROM} AND NOT arg_FOLDER)
        get_source_file_property(generated ${arg_FROM} GENERATED)
        if(NOT generated)
            message(WARNING "${arg_FROM} is missing: installing and packaging will fail until the file is "
                            "there (licences: named in the cache, KESTOVA_LICENSE_*).")
        endif()
    endif()

    get_filename_component(name ${destination} NAME)
    if(arg_FOLDER)
        # Its files are known once the build has made them: mirrored into
        # package-text/ as Windows text at every build, installed as a folder.
        set(built ${CMAKE_BINARY_DIR}/package-text/${destination})
        string(MAKE_C_IDENTIFIER "kl_ship_${destination}" target)
        add_custom_target(${target} ALL
            COMMAND ${KESTOVA_RELEASE_TOOL} kestova_release.windows_text --folder --as-is-without-form
                    ${arg_FROM} ${built}
            COMMENT "Windows text: ${destination}/"
            VERBATIM)
        if(arg_DEPENDS)
            add_dependencies(${target} ${arg_DEPENDS})
        endif()
        set_property(GLOBAL APPEND PROPERTY KESTOVA_PACKAGE_FOLDERS ${target})
        install(DIRECTORY ${built}/ DESTINATION ${destination})
        kl_ship_record(path ${destination} kind kit zip product from ${arg_FROM} built ${built} folder true)
        return()
    endif()
    if(arg_KIND STREQUAL "pdb")
        kl_ship_record(path ${destination} kind pdb zip symbols from ${arg_FROM} built ${arg_FROM} binary "")
        return()
    endif()
    set(built ${arg_FROM})
    if(NOT arg_KIND MATCHES "^(signed|binary)$")
        # The Windows text, made at build time from its source (which stays as it is).
        set(built ${CMAKE_BINARY_DIR}/package-text/${destination})
        set(as_is)
        if(arg_KIND STREQUAL "kit")
            set(as_is --as-is-without-form)
        endif()
        add_custom_command(
            OUTPUT ${built}
            COMMAND ${KESTOVA_RELEASE_TOOL} kestova_release.windows_text ${as_is} ${arg_FROM} ${built}
            DEPENDS ${arg_FROM} ${PROJECT_SOURCE_DIR}/scripts/kestova_release/windows_text.py
            COMMENT "Windows text: ${destination}"
            VERBATIM)
        set_property(GLOBAL APPEND PROPERTY KESTOVA_PACKAGE_TEXTS ${built})
    endif()
    get_filename_component(folder ${destination} DIRECTORY)
    if(NOT folder)
        set(folder .)
    endif()
    install(FILES ${built} DESTINATION ${folder} RENAME ${name})

    set(installed "")
    if(arg_KIND MATCHES "^(signed|binary|text|licence)$")
        set(installed KestovaLink/${destination})
        if(destination MATCHES "^bin/(.*)$")
            set(installed ${CMAKE_MATCH_1})
        endif()
    endif()
    set(holds "[]")
    foreach(phrase IN LISTS arg_HOLDS)
        kl_json_string(phrase "${phrase}")
        string(JSON count LENGTH "${holds}")
        string(JSON holds SET "${holds}" ${count} "${phrase}")
    endforeach()
    set(pdb "")
    if(arg_PDB)
        get_filename_component(pdb ${destination} NAME_WLE)
        set(pdb ${pdb}.pdb)
    endif()
    set(versioned false)
    if(arg_VERSIONED)
        set(versioned true)
    endif()
    kl_ship_record(path ${destination} kind ${arg_KIND} zip product from ${arg_FROM} built ${built}
                   installed "${installed}" pdb "${pdb}" versioned ${versioned} holds "${holds}")
    if(arg_PDB)
        kl_ship_record(path ${pdb} kind pdb zip symbols from ${arg_FROM} built ${arg_FROM} binary ${destination})
    endif()
endfunction()

# kl_write_release_manifest(STEM stem)
# After the last kl_ship: the texts' target, signing and SHA256SUMS as the
# last install steps, and the manifest, with the package's name, its zips,
# the project's version and the build's time stamp (the zips' entry time and
# the signing time).
function(kl_write_release_manifest stem)
    get_property(texts GLOBAL PROPERTY KESTOVA_PACKAGE_TEXTS)
    get_property(folders GLOBAL PROPERTY KESTOVA_PACKAGE_FOLDERS)
    add_custom_target(kl_package_texts ALL DEPENDS ${texts})
    if(folders)
        add_dependencies(kl_package_texts ${folders})
    endif()
    set(manifest ${CMAKE_BINARY_DIR}/release-manifest.json)

    # Signing with the certificate the environment names for this packaging
    # (KESTOVA_SIGN_CERT, ...), else the one the cache names, else none; then
    # SHA256SUMS, over the signed files.
    list(JOIN KESTOVA_RELEASE_PE_TOOL "\" \"" pe_tool)
    list(JOIN KESTOVA_RELEASE_TOOL "\" \"" tool)
    install(CODE "
        set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
        execute_process(COMMAND \"${pe_tool}\" kestova_release.sign \"\${root}\" \"${CMAKE_BINARY_DIR}\"
                                \"${KESTOVA_SIGN_CERT}\" \"${KESTOVA_SIGN_KEY}\" \"${KESTOVA_SIGN_PASSWORD_FILE}\"
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR \"Signing the package's files failed\")
        endif()
        execute_process(COMMAND \"${tool}\" kestova_release.sums \"\${root}\" --manifest \"${CMAKE_BINARY_DIR}\"
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR \"Writing \${root}/SHA256SUMS failed\")
        endif()
        message(STATUS \"Written: \${root}/SHA256SUMS\")
    ")

    get_property(files GLOBAL PROPERTY KESTOVA_SHIPPED)
    set(json "{}")
    set(values version ${PROJECT_VERSION} stem ${stem} epoch ${KESTOVA_SOURCE_DATE_EPOCH}
               source ${PROJECT_SOURCE_DIR} build ${CMAKE_BINARY_DIR})
    while(values)
        list(POP_FRONT values key value)
        kl_json_string(value "${value}")
        string(JSON json SET "${json}" ${key} "${value}")
    endwhile()
    string(JSON json SET "${json}" zips "{\"product\": \"${stem}.zip\", \"symbols\": \"${stem}-symbols.zip\"}")
    string(JSON json SET "${json}" files "${files}")
    file(GENERATE OUTPUT ${manifest} CONTENT "${json}\n")
    set(KESTOVA_RELEASE_MANIFEST ${manifest} PARENT_SCOPE)
endfunction()
