# How the compiler, the linker and the archiver are run so that what they
# write does not depend on the folders the build runs in: for the project
# (KestovaReproducible.cmake) and for each dependency built from source
# (DependencyRecipe.cmake).
#   KESTOVA_SOURCE_ROOT  the folder whose files are named source-tree/...
#                        (default: the project's source folder)
if(NOT DEFINED KESTOVA_SOURCE_ROOT)
    set(KESTOVA_SOURCE_ROOT ${PROJECT_SOURCE_DIR})
endif()
get_filename_component(kl_relative_paths ${CMAKE_CURRENT_LIST_DIR}/../scripts/relative-paths.sh ABSOLUTE)

if(WIN32 AND NOT MSVC)
    # The linker stamps the PE header with a hash of the image's content
    # instead of the time of linking (lld's /Brepro, as reproducible MSVC
    # builds do): non-zero, so that symbol servers and crash reports can key
    # on it, and the same for the same bytes. The PDB's GUID is a hash of its
    # content as well (KestovaSymbols.cmake).
    add_link_options(-Wl,-Xlink=-Brepro)
    # No absolute folder reaches the compiler or the linker
    # (scripts/relative-paths.sh, why there): sources under the source root
    # are named source-tree/..., a link in the build folder; the compiler
    # writes them as src/... (__FILE__, debug information) and names its
    # working folder ".".
    file(CREATE_LINK ${KESTOVA_SOURCE_ROOT} ${PROJECT_BINARY_DIR}/source-tree SYMBOLIC)
    foreach(lang IN ITEMS C CXX)
        set(CMAKE_${lang}_COMPILER_LAUNCHER bash ${kl_relative_paths}
            ${KESTOVA_SOURCE_ROOT} ${PROJECT_BINARY_DIR} ${CMAKE_${lang}_COMPILER_LAUNCHER})
        set(CMAKE_${lang}_LINKER_LAUNCHER bash ${kl_relative_paths}
            ${KESTOVA_SOURCE_ROOT} ${PROJECT_BINARY_DIR} ${CMAKE_${lang}_LINKER_LAUNCHER})
    endforeach()
    add_compile_options(-ffile-prefix-map=source-tree/= -fdebug-compilation-dir=. -fcoverage-compilation-dir=.)
endif()

if(NOT MSVC)
    # Static libraries without member times, owners or modes, whatever the
    # binutils default.
    foreach(lang C CXX)
        set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
        set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
        set(CMAKE_${lang}_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
    endforeach()
endif()
