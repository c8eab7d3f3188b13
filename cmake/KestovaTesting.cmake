# GoogleTest from the distribution's sources, built with the same compiler
# and flags as the code under test (sanitizers and cross builds included).
if(EXISTS /usr/src/googletest/CMakeLists.txt)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
    find_package(GTest REQUIRED)
endif()

include(GoogleTest)

# The interpreter of the checks that read PE files: the system's, which has
# Debian's python3-pefile.
if(EXISTS /usr/bin/python3)
    set(KESTOVA_CHECK_PYTHON /usr/bin/python3)
else()
    set(KESTOVA_CHECK_PYTHON ${Python3_EXECUTABLE})
endif()

# kl_add_test(NAME [MOVES_THE_DOCUMENTS_FOLDER] SOURCES file... [LIBRARIES lib...])
# One test program; each of its cases is a test of its own in CTest, named
# NAME.Suite.Case, so that a failure names its row and a deadline holds one
# case. The cases are listed when CTest starts (the program runs then with
# --gtest_list_tests), not at build time: on the Windows targets that is a
# start under Wine, through the wrapper, like each case's. Run single cases
# with   ctest --preset P -R NAME.Suite   or   bin/NAME --gtest_filter=...
# MOVES_THE_DOCUMENTS_FOLDER: the cases move the user's Documents folder and
# look at what starts leave in it. Natively each case has a home of its own;
# under Wine the prefix has one user, so each of these cases runs alone.
function(kl_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "MOVES_THE_DOCUMENTS_FOLDER" "" "SOURCES;LIBRARIES")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    set(properties)
    if(NOT WIN32)
        # Programs that start the launcher write its log configuration into
        # the Documents folder: keep it inside the build, not in the user's.
        # (Two properties: a list would be split on its way to each case.)
        file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-home)
        list(APPEND properties ENVIRONMENT "HOME=${CMAKE_BINARY_DIR}/test-home"
                               ENVIRONMENT_MODIFICATION "XDG_CONFIG_HOME=unset:")
    endif()
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        # The Wine session the cases share: kl_end_wine_servers.
        list(APPEND properties FIXTURES_REQUIRED wine_server)
        if(arg_MOVES_THE_DOCUMENTS_FOLDER)
            list(APPEND properties RUN_SERIAL TRUE)
        endif()
    endif()
    gtest_discover_tests(${name}
        TEST_PREFIX "${name}."
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        NO_PRETTY_VALUES # a row is named by its name or number; the values are unwieldy
        PROPERTIES ${properties})
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        # A failed listing stops CTest before any test, those of the build
        # machine (label host) too. Where Wine cannot run this word size the
        # program is one test instead, which fails as the program cannot start.
        get_property(listings DIRECTORY PROPERTY TEST_INCLUDE_FILES)
        list(POP_BACK listings listing)
        set(guard ${CMAKE_CURRENT_BINARY_DIR}/${name}_cases.cmake)
        file(GENERATE OUTPUT ${guard} CONTENT "\
execute_process(COMMAND [==[${CMAKE_CROSSCOMPILING_EMULATOR}]==] --can-run [==[$<TARGET_FILE:${name}>]==]
                RESULT_VARIABLE runs)
if(runs EQUAL 0 OR NOT EXISTS [==[$<TARGET_FILE:${name}>]==])
    include([==[${listing}]==])
else()
    add_test(${name} [==[${CMAKE_CROSSCOMPILING_EMULATOR}]==] [==[$<TARGET_FILE:${name}>]==])
endif()
")
        set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${listings} ${guard})
    endif()
    set_property(GLOBAL APPEND PROPERTY KESTOVA_TEST_PROGRAMS ${name})
endfunction()

# kl_end_wine_servers()
# Before the Windows cases a first test keeps the session's desktop up for
# the run (a case that starts alone would otherwise start it anew), and
# after them a last test ends the Wine server of the prefix they ran in,
# with the session's programs: a run leaves nothing running. (Left alone,
# the wrapper's server ends on its own half a minute after the last start,
# and the desktop keeper ends it when CTest is gone.)
function(kl_end_wine_servers)
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        return()
    endif()
    get_property(programs GLOBAL PROPERTY KESTOVA_TEST_PROGRAMS)
    list(GET programs 0 program)
    add_test(NAME wine_desktop_up COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --keep-desktop $<TARGET_FILE:${program}>)
    set_tests_properties(wine_desktop_up PROPERTIES FIXTURES_SETUP wine_server)
    add_test(NAME wine_servers_end COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --end $<TARGET_FILE:${program}>)
    set_tests_properties(wine_servers_end PROPERTIES FIXTURES_CLEANUP wine_server)
endfunction()

# kl_add_test_library(NAME SOURCES file... [LIBRARIES lib...])
# A helper that several test programs share, built once. Link-time seams
# (recording stand-ins of platform calls) are never put in one: they must be
# object files on the test's own link line to come before the real ones.
function(kl_add_test_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
    add_library(${name} STATIC ${arg_SOURCES})
    target_link_libraries(${name} PUBLIC ${arg_LIBRARIES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
endfunction()
