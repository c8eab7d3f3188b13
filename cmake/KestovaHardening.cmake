# Hardening of the Windows binaries, as a Windows product is expected to
# carry it. binutils 2.40 already sets the first two for PE images; they are
# named here so that no other linker default can drop them, and
# scripts/check-package.py checks them in the shipped executable.
#   --dynamicbase      the loader may place the image anywhere (ASLR);
#                      relocations are kept for it
#   --nxcompat         data pages are never executable (DEP)
#   --tsaware          executables only: no Terminal Server compatibility
#                      shims (INI and registry redirection)
#   -fstack-protector-strong
#                      a guard value checked on return from functions with
#                      arrays or addresses of locals; its runtime (libssp)
#                      is linked statically like the rest, so nothing is
#                      shipped beside the executable
# Figures for size and start-up cost: bench/README.md.
option(KESTOVA_HARDENING "Hardening flags for the Windows binaries" ON)
if(NOT (WIN32 AND MINGW) OR NOT KESTOVA_HARDENING)
    return()
endif()
add_compile_options(-fstack-protector-strong)
add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat)
string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--tsaware")
