# Fuzz targets of the logging bootstrap: the tests' reader of properties
# files, the oracle the launcher's written file is read back with.
kl_add_fuzzer(fuzz_properties_text
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzPropertiesText.cpp ${PROJECT_SOURCE_DIR}/tests/logging/PropertiesText.cpp
    LIBRARIES kl_platform)
target_include_directories(fuzz_properties_text PRIVATE ${PROJECT_SOURCE_DIR}/tests)
