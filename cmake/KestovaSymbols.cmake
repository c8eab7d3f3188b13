# Symbols that Windows debuggers read. The Windows builds compile CodeView
# debug information and lld writes it, for every executable and library, to
# a PDB beside the binary (NAME.pdb); the binary's debug directory names the
# PDB by its file name alone, with its GUID and age, as MSVC's
# /PDBALTPATH:%_PDB% does, so that WinDbg, Visual Studio, a symbol server
# and llvm-symbolizer find it in their symbol path and refuse another build's.
# The GUID is a hash of the PDB's content, so a rebuild gives the same PDB.
# Source files are named in the PDB under C:\KestovaLink\, standing for the
# source tree of the release's commit (docs/releasing.md: Reading a crash
# address); the dependencies built from source name theirs under
# KESTOVA_PDB_SOURCE_ROOT (DependencyRecipe.cmake).
# The package target ships the executable and puts its PDB and AppRun's into
# the symbols zip.
if(NOT (WIN32 AND MINGW))
    return()
endif()
add_compile_options(-g -gcodeview)
if(NOT DEFINED KESTOVA_PDB_SOURCE_ROOT)
    set(KESTOVA_PDB_SOURCE_ROOT "C:\\KestovaLink")
endif()
add_link_options(-Wl,--pdb= -Wl,-Xlink=-pdbaltpath:%_PDB% "-Wl,-Xlink=-pdbsourcepath:${KESTOVA_PDB_SOURCE_ROOT}")

# lld copies into the image the DWARF sections that the prebuilt runtime
# libraries carry (libstdc++, mingw-w64), about half of the executable's
# size, which no Windows debugger reads: the shipped binaries go without.
# What the PDB describes stays as the linker wrote it; the header's time
# stamp remains the linker's hash. (CMAKE_OBJCOPY is llvm-objcopy here.)
function(kl_strip_debug_sections target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_OBJCOPY} --strip-debug $<TARGET_FILE:${target}>
        COMMENT "Debug sections of the runtime out of $<TARGET_FILE_NAME:${target}>; symbols in $<TARGET_FILE_BASE_NAME:${target}>.pdb"
        VERBATIM)
endfunction()
