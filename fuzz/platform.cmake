# Fuzz targets of the POSIX platform layer: everything in it that reads
# bytes it did not write itself, and the walk order of a folder's names.
if(NOT WIN32)
    kl_add_fuzzer(fuzz_command_line SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzCommandLine.cpp LIBRARIES kl_platform)
    kl_add_fuzzer(fuzz_convert_charset SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzConvertCharset.cpp
                  LIBRARIES kl_platform)
    kl_add_fuzzer(fuzz_res_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzResFile.cpp LIBRARIES kl_platform)
    kl_add_fuzzer(fuzz_listing_order SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzListingOrder.cpp LIBRARIES kl_platform)
    # The plain order it is held against is the test's.
    target_include_directories(fuzz_listing_order PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/posix)
endif()
