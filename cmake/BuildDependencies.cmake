# Builds the logging library for Windows from the release archives: expat,
# APR and APR-util as static libraries, and log4cxx 1.0.0 as liblog4cxx.dll
# with the three linked into it. Run in script mode (KestovaDependencies.cmake
# does so when configuring, under a lock):
#   cmake -DKESTOVA_DEPS_ARCHIVES=DIR -DKESTOVA_DEPS_ROOT=WORK
#         -DKESTOVA_DEPS_PREFIX=OUT -DKESTOVA_TOOLCHAIN_FILE=FILE
#         -DKESTOVA_DEPS_JOBS=N -P cmake/BuildDependencies.cmake
# The archives' digests have been checked by the caller. WORK, a new folder,
# receives the unpacked sources (each archive's own top folder), our patches
# applied to them (deps/patches/<project>/*.patch, in name order), a build
# folder per project (build/<project>) and their common install folder
# (stage); OUT receives what the project uses:
#   bin/liblog4cxx.dll, bin/liblog4cxx.pdb, lib/liblog4cxx.dll.a,
#   include/log4cxx/ (the public headers with the generated ones),
#   licenses/<project>/ (each project's licence and notice files),
#   logs/ (every step's output).
# Each project is compiled with our toolchain and recipe
# (DependencyRecipe.cmake) but without warnings as errors: their warnings
# are theirs. liblog4cxx.dll links GCC's runtime as DLLs
# (KestovaGccRuntime.cmake says why).
cmake_minimum_required(VERSION 3.25)
foreach(setting IN ITEMS KESTOVA_DEPS_ARCHIVES KESTOVA_DEPS_ROOT KESTOVA_DEPS_PREFIX KESTOVA_TOOLCHAIN_FILE KESTOVA_DEPS_JOBS)
    if(NOT DEFINED ${setting})
        message(FATAL_ERROR "BuildDependencies.cmake needs -D${setting}=...")
    endif()
endforeach()
get_filename_component(repository ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(root ${KESTOVA_DEPS_ROOT})
set(stage ${root}/stage)
set(logs ${root}/logs)
file(MAKE_DIRECTORY ${logs})
find_program(patch_program patch)
if(NOT patch_program)
    message(FATAL_ERROR "GNU patch is needed to apply deps/patches (package patch)")
endif()

# step(PROJECT STEP COMMAND...): runs one step, its output in logs/PROJECT-STEP.log.
function(step project name)
    set(log ${logs}/${project}-${name}.log)
    execute_process(COMMAND ${ARGN} OUTPUT_FILE ${log} ERROR_FILE ${log} RESULT_VARIABLE failed)
    if(failed)
        file(STRINGS ${log} lines)
        list(LENGTH lines count)
        math(EXPR first "${count} - 40")
        if(first LESS 0)
            set(first 0)
        endif()
        list(SUBLIST lines ${first} 40 tail)
        list(JOIN tail "\n" tail)
        message(FATAL_ERROR "${project}: ${name} failed (${failed}); the end of ${log}:\n${tail}")
    endif()
endfunction()

# dependency(PROJECT ARCHIVE [SOURCE_SUBDIR DIR] [DEFINITIONS def...] [OPTIONS -Dx=y...])
# Unpacks, patches, configures, builds and installs one project into the stage.
function(dependency project archive)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "SOURCE_SUBDIR" "DEFINITIONS;OPTIONS")
    message(STATUS "${project}: from ${archive}")
    file(ARCHIVE_EXTRACT INPUT ${KESTOVA_DEPS_ARCHIVES}/${archive} DESTINATION ${root})
    string(REGEX REPLACE "\\.tar\\.gz$" "" top ${archive})
    set(unpacked ${root}/${top})
    if(NOT IS_DIRECTORY ${unpacked})
        message(FATAL_ERROR "${archive} has no top folder ${top}")
    endif()
    file(GLOB patches LIST_DIRECTORIES false ${repository}/deps/patches/${project}/*.patch)
    list(SORT patches)
    foreach(patch IN LISTS patches)
        get_filename_component(patch_name ${patch} NAME_WE)
        step(${project} ${patch_name} ${patch_program} -p1 --batch --forward --no-backup-if-mismatch
             --directory ${unpacked} --input ${patch})
    endforeach()
    set(source ${unpacked})
    if(arg_SOURCE_SUBDIR)
        string(APPEND source /${arg_SOURCE_SUBDIR})
    endif()
    set(build ${root}/build/${project})
    step(${project} configure ${CMAKE_COMMAND} -S ${source} -B ${build} -G Ninja
         -DCMAKE_TOOLCHAIN_FILE=${KESTOVA_TOOLCHAIN_FILE}
         -DCMAKE_BUILD_TYPE=Release
         -DCMAKE_INSTALL_PREFIX=${stage}
         -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF
         -DCMAKE_PROJECT_INCLUDE=${repository}/cmake/DependencyRecipe.cmake
         -DKESTOVA_DEPS_ROOT=${root}
         "-DKESTOVA_DEPS_DEFINITIONS=${arg_DEFINITIONS}"
         ${arg_OPTIONS})
    step(${project} build ${CMAKE_COMMAND} --build ${build} --parallel ${KESTOVA_DEPS_JOBS})
    step(${project} install ${CMAKE_COMMAND} --install ${build})
endfunction()

dependency(expat libexpat-R_2_7_3.tar.gz SOURCE_SUBDIR expat OPTIONS
    -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_FUZZERS=OFF
    -DEXPAT_BUILD_PKGCONFIG=OFF)

dependency(apr apr-1.7.4.tar.gz DEFINITIONS COM_NO_WINDOWS_H OPTIONS
    -DAPR_BUILD_SHARED=OFF -DAPR_INSTALL_PRIVATE_H=OFF -DAPR_BUILD_TESTAPR=OFF -DINSTALL_PDB=OFF)

dependency(apr-util apr-util-1.6.3.tar.gz DEFINITIONS COM_NO_WINDOWS_H OPTIONS
    -DAPU_BUILD_SHARED=OFF -DAPU_HAVE_CRYPTO=OFF -DAPU_HAVE_ODBC=OFF -DAPR_HAS_LDAP=OFF
    -DAPR_BUILD_TESTAPR=OFF -DINSTALL_PDB=OFF -DCMAKE_DISABLE_FIND_PACKAGE_OpenSSL=ON
    -DAPR_INCLUDE_DIR=${stage}/include -DAPR_LIBRARIES=${stage}/lib/libapr-1.a
    -DEXPAT_INCLUDE_DIR=${stage}/include -DEXPAT_LIBRARY=${stage}/lib/libexpat.a)

# log4cxx's FindAPR and FindAPR-Util would take the build machine's own APR
# through apr-1-config and apu-1-config (Debian's libapr1-dev): they are
# named as programs that do not exist, and the stage's libraries are given.
dependency(log4cxx apache-log4cxx-1.0.0.tar.gz DEFINITIONS COM_NO_WINDOWS_H OPTIONS
    -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF -DBUILD_SITE=OFF -DLOG4CXX_INSTALL_PDB=OFF
    -DLOG4CXX_NETWORKING_SUPPORT=OFF -DLOG4CXX_QT_SUPPORT=OFF -DHAS_ODBC=0 -DHAS_LIBESMTP=0
    -DCMAKE_DISABLE_FIND_PACKAGE_fmt=ON
    -DAPR_STATIC=ON -DAPU_STATIC=ON
    -DPKG_CONFIG_EXECUTABLE=${root}/none/pkg-config
    -DAPR_CONFIG_EXECUTABLE=${root}/none/apr-1-config
    -DAPR_UTIL_CONFIG_EXECUTABLE=${root}/none/apu-1-config
    -DAPR_INCLUDE_DIR=${stage}/include -DAPR_LIBRARIES=${stage}/lib/libapr-1.a
    -DAPR_UTIL_INCLUDE_DIR=${stage}/include -DAPR_UTIL_LIBRARIES=${stage}/lib/libaprutil-1.a
    -DEXPAT_INCLUDE_DIR=${stage}/include -DEXPAT_LIBRARY=${stage}/lib/libexpat.a)

# What the project uses, and the licences of what liblog4cxx.dll carries.
set(out ${KESTOVA_DEPS_PREFIX})
file(GLOB_RECURSE pdb ${root}/build/log4cxx/liblog4cxx.pdb)
list(LENGTH pdb count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "log4cxx: expected one liblog4cxx.pdb in its build folder, found: ${pdb}")
endif()
file(COPY ${stage}/bin/liblog4cxx.dll ${pdb} DESTINATION ${out}/bin)
# lld copies into the image the DWARF sections that the prebuilt runtime
# pieces carry, which no Windows debugger reads (as kl_strip_debug_sections
# does for our binaries); the PDB describes the rest.
find_program(objcopy NAMES llvm-objcopy REQUIRED)
step(log4cxx strip ${objcopy} --strip-debug ${out}/bin/liblog4cxx.dll)
file(COPY ${stage}/lib/liblog4cxx.dll.a DESTINATION ${out}/lib)
file(COPY ${stage}/include/log4cxx DESTINATION ${out}/include)
foreach(licence IN ITEMS log4cxx:apache-log4cxx-1.0.0/LICENSE log4cxx:apache-log4cxx-1.0.0/NOTICE
                         apr:apr-1.7.4/LICENSE apr:apr-1.7.4/NOTICE
                         apr-util:apr-util-1.6.3/LICENSE apr-util:apr-util-1.6.3/NOTICE
                         expat:libexpat-R_2_7_3/COPYING)
    string(REPLACE ":" ";" licence ${licence})
    list(GET licence 0 project)
    list(GET licence 1 file)
    file(COPY ${root}/${file} DESTINATION ${out}/licenses/${project})
endforeach()
file(COPY ${logs} DESTINATION ${out})
