# Hardening of the Windows binaries, as a Windows product is expected to
# carry it. lld sets the first two for PE images by default; they are named
# here so that no other linker default can drop them, and
# the package check (scripts/kestova_release/pe_checks.py) checks them in every shipped binary.
#   --dynamicbase      the loader may place the image anywhere (ASLR);
#                      relocations are kept for it
#   --nxcompat         data pages are never executable (DEP)
#   --tsaware          executables only: no Terminal Server compatibility
#                      shims (INI and registry redirection)
#   --exclude-all-symbols
#                      libraries only: a library exports what it declares (a
#                      .def file, dllexport) and nothing else; without it the
#                      linker exports every global symbol of a library that
#                      declares none, the stack protector's runtime included,
#                      and another module could bind to that library's guard
#   -fstack-protector-strong
#                      a guard value checked on return from functions with
#                      arrays or addresses of locals; its runtime is our own
#                      (src/platform/win32/StackGuard.cpp, why there), linked
#                      into every executable and library, so nothing is
#                      shipped beside them and the compiler's libssp is never
#                      linked: a binary without our runtime fails to link
# Figures for size and start-up cost: bench/README.md.
option(KESTOVA_HARDENING "Hardening flags for the Windows binaries" ON)
if(NOT (WIN32 AND MINGW) OR NOT KESTOVA_HARDENING)
    return()
endif()
add_compile_options(-fstack-protector-strong)
add_link_options(-Wl,--dynamicbase -Wl,--nxcompat)
add_library(kl_stack_guard OBJECT ${PROJECT_SOURCE_DIR}/src/platform/win32/StackGuard.cpp)
target_compile_options(kl_stack_guard PRIVATE -fno-stack-protector)
# Every executable and library made after this point gets the runtime (a
# static library only passes its objects on, and would otherwise carry it).
set(linked_binary "$<OR:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>,$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>,$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>>")
link_libraries("$<${linked_binary}:kl_stack_guard>")
string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--tsaware")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--exclude-all-symbols")
string(APPEND CMAKE_MODULE_LINKER_FLAGS " -Wl,--exclude-all-symbols")
