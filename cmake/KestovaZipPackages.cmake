# Run by CPack's External generator (the `package` target, or cpack itself)
# after it has installed, signed and summed the package's files in its
# staging folder: writes the two zips of the release and SHA256SUMS of them
# into the package folder (CPACK_PACKAGE_DIRECTORY: the build folder, or the
# folder `cpack -B` names). The staged product folder and the symbols folder
# are kept in its package-stage/product and package-stage/symbols, where the
# checks and the timestamp step find them. Names, version and time come from
# the build's release manifest.
file(READ ${CPACK_KESTOVA_MANIFEST} manifest)
string(JSON stem GET "${manifest}" stem)
string(JSON epoch GET "${manifest}" epoch)
string(JSON product GET "${manifest}" zips product)
string(JSON symbols GET "${manifest}" zips symbols)
string(JSON build GET "${manifest}" build)
get_filename_component(symbols_folder ${symbols} NAME_WLE)
set(output ${CPACK_PACKAGE_DIRECTORY})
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
kl_run(${CPACK_KESTOVA_PE_TOOL} kestova_release.stage_symbols ${stage}/symbols/${symbols_folder} ${build})
kl_run(${CPACK_KESTOVA_TOOL} kestova_release.make_zip ${output}/${product} ${stage}/product ${stem} ${epoch})
kl_run(${CPACK_KESTOVA_TOOL} kestova_release.make_zip ${output}/${symbols} ${stage}/symbols ${symbols_folder} ${epoch})
kl_run(${CPACK_KESTOVA_TOOL} kestova_release.sums ${output} ${product} ${symbols})
message(STATUS "Written: ${output}/${product}, ${symbols} and SHA256SUMS")
