# Run by CPack's External generator (the `package` target) after it has
# installed the package's files into its staging folder: writes the two zips
# of the release and SHA256SUMS of them into the build folder. The staged
# product folder and the symbols folder are kept in package-stage/product and
# package-stage/symbols, where the checks and scripts/add-timestamp.py find
# them.
set(stem ${CPACK_PACKAGE_FILE_NAME})
set(output ${CPACK_KESTOVA_OUTPUT})
set(stage ${output}/package-stage)
set(staged ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY ${staged}/bin)
    message(FATAL_ERROR "CPack staged nothing at ${staged}")
endif()

function(kl_run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Packaging failed: ${ARGN}")
    endif()
endfunction()

file(REMOVE_RECURSE ${stage}/product ${stage}/symbols)
file(MAKE_DIRECTORY ${stage}/product)
file(COPY ${staged}/ DESTINATION ${stage}/product/${stem})
kl_run(${CPACK_KESTOVA_PE_PYTHON} ${CPACK_KESTOVA_SCRIPTS}/stage-symbols.py ${stage}/symbols/${stem}-symbols
       ${CPACK_KESTOVA_SYMBOL_BINARIES})

set(make_zip ${CPACK_KESTOVA_PYTHON} ${CPACK_KESTOVA_SCRIPTS}/make-zip.py)
kl_run(${make_zip} ${output}/${stem}.zip ${stage}/product ${stem} ${CPACK_KESTOVA_EPOCH})
kl_run(${make_zip} ${output}/${stem}-symbols.zip ${stage}/symbols ${stem}-symbols ${CPACK_KESTOVA_EPOCH})
kl_run(${CPACK_KESTOVA_PYTHON} ${CPACK_KESTOVA_SCRIPTS}/write-sums.py ${output} ${stem}.zip ${stem}-symbols.zip)
message(STATUS "Written: ${output}/${stem}.zip, ${stem}-symbols.zip and SHA256SUMS")
