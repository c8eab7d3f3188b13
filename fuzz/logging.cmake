# Fuzz targets of the logging bootstrap: its reader of properties files.
kl_add_fuzzer(fuzz_properties_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzPropertiesText.cpp LIBRARIES kl_logging)
