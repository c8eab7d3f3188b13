# Symbols apart from the shipped executable. The Windows builds compile with
# debug information; after linking, the product's debug sections and symbol
# table go to NAME.exe.debug beside it, the executable is stripped and names
# that file in a .gnu_debuglink section with its CRC-32, so that a debugger
# or addr2line finds them and a wrong file is refused. The package target
# ships the stripped executable and puts the .debug file into the symbols zip.
if(NOT (WIN32 AND MINGW))
    return()
endif()
add_compile_options(-g)

function(kl_split_symbols target)
    set(debug_file $<TARGET_FILE:${target}>.debug)
    # objcopy stamps the PE header with the time it runs unless
    # SOURCE_DATE_EPOCH says otherwise: 0, as the linker leaves it.
    set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE:${target}> ${debug_file}
        COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${debug_file} $<TARGET_FILE:${target}>
        WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
        COMMENT "Symbols of ${target} apart: $<TARGET_FILE_NAME:${target}>.debug"
        VERBATIM)
endfunction()
