# Two clean builds of the same source give the same bytes: nothing the tools
# write may depend on when, where or by whom the build ran.
#
# KESTOVA_SOURCE_DATE_EPOCH is the one time a build may stamp (the type
# library's time stamp): SOURCE_DATE_EPOCH when the environment sets it, else
# the time of the commit checked out, else, for a tree without git such as an
# unpacked archive, the newest modification time among the files the build
# reads (an archive made by `git archive` of a commit gives every file the
# commit's time, so such a tree builds the same bytes as the checkout).

function(kl_newest_source_time out)
    set(newest 0)
    file(GLOB_RECURSE files LIST_DIRECTORIES false
         ${PROJECT_SOURCE_DIR}/cmake/* ${PROJECT_SOURCE_DIR}/packaging/* ${PROJECT_SOURCE_DIR}/res/*
         ${PROJECT_SOURCE_DIR}/samples/*
         ${PROJECT_SOURCE_DIR}/scripts/* ${PROJECT_SOURCE_DIR}/src/*)
    foreach(file IN LISTS files ITEMS ${PROJECT_SOURCE_DIR}/CMakeLists.txt)
        file(TIMESTAMP ${file} seconds "%s" UTC)
        if(seconds GREATER newest)
            set(newest ${seconds})
        endif()
    endforeach()
    set(${out} ${newest} PARENT_SCOPE)
endfunction()

# The commit's time, and the files whose change means another commit (so that
# a new commit configures again and stamps its own time); empty outside a
# checkout of this very tree.
function(kl_commit_time out_time out_depends)
    set(${out_time} "" PARENT_SCOPE)
    find_package(Git QUIET)
    if(NOT GIT_FOUND)
        return()
    endif()
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE top RESULT_VARIABLE failed
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # An unpacked archive inside some other repository is not that repository's commit.
    if(failed OR NOT top)
        return()
    endif()
    file(REAL_PATH ${top} top)
    file(REAL_PATH ${PROJECT_SOURCE_DIR} source)
    if(NOT top STREQUAL source)
        return()
    endif()
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE time RESULT_VARIABLE failed
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(failed OR NOT time MATCHES "^[0-9]+$")
        return()
    endif()
    set(depends "")
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --symbolic-full-name HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE ref OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    foreach(name IN ITEMS HEAD ${ref} packed-refs)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path ${name}
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(path AND EXISTS ${path})
            list(APPEND depends ${path})
        endif()
    endforeach()
    set(${out_time} ${time} PARENT_SCOPE)
    set(${out_depends} ${depends} PARENT_SCOPE)
endfunction()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds, not \"$ENV{SOURCE_DATE_EPOCH}\"")
    endif()
    set(KESTOVA_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
    set(epoch_origin "SOURCE_DATE_EPOCH")
else()
    kl_commit_time(KESTOVA_SOURCE_DATE_EPOCH commit_files)
    if(KESTOVA_SOURCE_DATE_EPOCH)
        set(epoch_origin "the commit's time")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${commit_files})
    else()
        kl_newest_source_time(KESTOVA_SOURCE_DATE_EPOCH)
        set(epoch_origin "no git checkout: the newest source file's time")
    endif()
endif()
if(KESTOVA_SOURCE_DATE_EPOCH GREATER 4294967295)
    message(FATAL_ERROR "The build time ${KESTOVA_SOURCE_DATE_EPOCH} (${epoch_origin}) does not fit "
                        "the type library's 32-bit time stamp")
endif()
message(STATUS "Build time stamp: ${KESTOVA_SOURCE_DATE_EPOCH} (${epoch_origin})")

include(KestovaReproducibleTools)
