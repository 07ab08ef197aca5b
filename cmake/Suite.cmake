# Build conventions shared by every module of the suite.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
# Shared libraries export only what they mark; dependencies' symbols never leak.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()
set(CMAKE_C_FLAGS_RELEASE "-O2" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELEASE "-O2" CACHE STRING "" FORCE)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # The compiler cache keeps files compiled with a precompiled header only
  # when told that the header's macros and time stamps may be taken as they
  # are (its own content is hashed all the same).
  find_program(SUITE_ENV_PROGRAM env REQUIRED)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${SUITE_ENV_PROGRAM} CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
endif()

add_compile_options(-Wall -Wextra -Werror)

# Linking ~140 test programs and the suite's libraries is a large share of a
# clean build: the fastest linker the machine has (mold, then lld) is chosen
# when the compiler can drive it. SUITE_LINKER=system keeps the compiler's own.
set(SUITE_LINKER auto CACHE STRING "Linker: auto (mold, else lld, else the system's), mold, lld or system")
set_property(CACHE SUITE_LINKER PROPERTY STRINGS auto mold lld system)
if(NOT SUITE_LINKER STREQUAL "system")
  include(CheckLinkerFlag)
  if(SUITE_LINKER STREQUAL "auto")
    set(_suite_linkers mold lld)
  else()
    set(_suite_linkers ${SUITE_LINKER})
  endif()
  foreach(_ld IN LISTS _suite_linkers)
    check_linker_flag(CXX "-fuse-ld=${_ld}" SUITE_HAVE_LD_${_ld})
    if(SUITE_HAVE_LD_${_ld})
      add_link_options(-fuse-ld=${_ld})
      message(STATUS "Linker: ${_ld}")
      break()
    endif()
  endforeach()
  if(NOT SUITE_LINKER STREQUAL "auto" AND NOT SUITE_HAVE_LD_${SUITE_LINKER})
    message(FATAL_ERROR "SUITE_LINKER=${SUITE_LINKER}, but the compiler cannot link with it")
  endif()
endif()

option(SUITE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SUITE_TSAN "Build with ThreadSanitizer" OFF)
option(SUITE_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
# Shared libraries resolve every symbol at link time, except under clang's
# sanitizers or fuzzer coverage, whose runtime is linked only into the
# programs that load them.
if((SUITE_SANITIZE OR SUITE_FUZZ) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(SUITE_NO_UNDEFINED "")
else()
  set(SUITE_NO_UNDEFINED "LINKER:--no-undefined")
endif()
if(SUITE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12's flow analysis loses track of initialisation once the sanitizer
    # instrumentation is in, and reports values inside libstdc++ (std::regex
    # building its automaton, std::function moved inside it) as maybe used
    # uninitialised; the normal build still checks our own code for this.
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  # Tests, fuzz replays and the programs they start take the leak checker's
  # one suppression file (fontconfig's and GIO's own losses) from the environment.
  set(SUITE_TEST_ENV_CHANGES "LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan-fontconfig.supp")
else()
  set(SUITE_TEST_ENV_CHANGES "")
endif()
if(SUITE_TSAN)
  add_compile_options(-fsanitize=thread -g)
  add_link_options(-fsanitize=thread)
  # A report fails the test. Folders whose programs drive libraries that
  # hand data between their own threads out of the checker's sight (Qt's
  # thread pool, MagickCore, GLib, GStreamer) give their tests this instead
  # of SUITE_TEST_ENV_CHANGES: calls made inside libraries built without the
  # checker are not checked (cmake/tsan-uninstrumented.supp says why, and
  # why not everywhere).
  set(SUITE_TSAN_UNINSTRUMENTED_ENV
      "TSAN_OPTIONS=set:ignore_noninstrumented_modules=1 suppressions=${CMAKE_SOURCE_DIR}/cmake/tsan-uninstrumented.supp")
endif()

# The build tree has the shape of an installed prefix: bin/, lib/, share/.
# Test programs live in tests/ beside bin/ so that they find the prefix the same way.
set(SUITE_BIN_DIR   ${CMAKE_BINARY_DIR}/bin)
set(SUITE_LIB_DIR   ${CMAKE_BINARY_DIR}/lib)
set(SUITE_SHARE_DIR ${CMAKE_BINARY_DIR}/share)
set(SUITE_TEST_DIR  ${CMAKE_BINARY_DIR}/tests)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${SUITE_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${SUITE_LIB_DIR})
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")
include(GNUInstallDirs)
# lib/ itself, not Debian's multiarch folder: the programs find the libraries
# they load at run time, and their RPATH finds the others, at ../lib.
set(CMAKE_INSTALL_LIBDIR lib)
include(${CMAKE_CURRENT_LIST_DIR}/SuiteInstall.cmake)

# Every header is included by its path from the top of the tree:
#   #include "platform/files/Files.h"
include_directories(${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})

# suite_share(<program> <file>... [DEST <subfolder>])
# Copies resources into share/<program>/ in the build tree and the install prefix.
function(suite_share program)
  cmake_parse_arguments(S "" "DEST" "" ${ARGN})
  set(dest ${program})
  if(S_DEST)
    set(dest ${program}/${S_DEST})
  endif()
  foreach(f IN LISTS S_UNPARSED_ARGUMENTS)
    get_filename_component(abs ${f} ABSOLUTE)
    get_filename_component(name ${f} NAME)
    configure_file(${abs} ${SUITE_SHARE_DIR}/${dest}/${name} COPYONLY)
    install(FILES ${abs} DESTINATION share/${dest})
  endforeach()
endfunction()

# Each test file spends much of its compile reading GoogleTest's and the
# standard library's headers again; the test programs take them from one
# precompiled header instead, made once by suite_add_test_pch (the top-level
# CMakeLists.txt calls it after finding GoogleTest). GCC takes a precompiled
# header only under the code generation options it was made with, and
# refuses it otherwise (-Winvalid-pch, an error here), so every test program
# is compiled position-independent as for a shared object (-fPIC), which the
# Qt tests need anyway, and with -pthread (which only defines _REENTRANT),
# which the libraries found through pkg-config ask for.
# SUITE_TEST_PCH=OFF compiles each file from the headers.
option(SUITE_TEST_PCH "Compile the test programs with one precompiled header" ON)
# A test program's own code (its files in a tests/ folder or named *Test.cpp)
# sets up a case and checks the outcome, while the code it tests does the
# work: the optimiser's passes over it are some 40 % of its compile and save
# the tests' run nothing measurable. It is compiled at this level, the
# libraries and programs at the build's own (-O2 in a release build); -Og
# keeps the flow analysis behind -Wmaybe-uninitialized. A library's own file
# compiled into a test program keeps the build's level. Empty: the build's
# level for the tests too.
set(SUITE_TEST_OPTIMIZE "-Og" CACHE STRING "Optimisation option for the test programs' own code (empty: the build's)")
set(SUITE_TEST_PCH_HEADERS
    <gtest/gtest.h> <algorithm> <array> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <map> <memory> <optional> <set> <sstream> <string>
    <thread> <vector>)
# GCC 12 does not keep the warning pragmas of headers it precompiles, among
# them libstdc++'s own around std::char_traits, so a file whose strings it
# inlines in a certain way gets a false -Warray-bounds inside char_traits.h
# (an error here) with the header precompiled and none without. These files
# (paths from the top of the tree) are compiled from the headers instead, so
# that no warning has to be turned off; a test file that meets the same
# false warning joins the list. The warning comes from GCC's value-range
# pass, which runs from -O2 on: test code compiled at a lower level
# (SUITE_TEST_OPTIMIZE) takes the precompiled header in every file.
set(SUITE_TEST_PCH_SKIP
    apps/dossimo/capture/forms/tests/FormDataBaseTest.cpp
    apps/dossimo/capture/tests/DsBackupX11Test.cpp
    apps/importer/tests/ImporterHelpersTest.cpp
    apps/ocrrunner/tests/OCRImageConversionTest.cpp
    apps/tessaly/tests/HandOffTest.cpp
    apps/tessaly/tests/SettingsFilesTest.cpp
    libs/glyphon/Kernel/features/tests/FixtureFeatureTest.cpp
    libs/glyphon/Kernel/segmentation/tests/BarCodeTest.cpp
    libs/glyphon/Kernel/segmentation/tests/RenderedPageTest.cpp
    libs/glyphon/Kernel/tests/RuntimeTest.cpp
    libs/glyphon/latin/earlier/tests/LoopLowTest.cpp
    libs/glyphon/latin/earlier/tests/OneRightBayTest.cpp
    libs/glyphon/latin/fre/tests/RecogEntryTest.cpp
    libs/glyphon/latin/fre/tests/ShapeKeyTest.cpp
    libs/scanhost/tests/ScanJobFolderTest.cpp
    libs/texttruncation/tests/DsTextTruncationTest.cpp
    libs/zelcore/tests/ExifTextTest.cpp
    platform/events/tests/BusTest.cpp
    platform/plist/tests/PlistTest.cpp
    platform/twain/tests/TwainManagerTest.cpp
    tools/dbbuilder/tests/engine/EngineStartupTest.cpp
    tools/postfixture/tests/RecognisedPagesTest.cpp)
function(suite_add_test_pch)
  if(NOT SUITE_TEST_PCH)
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/suite_test_pch.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// The test programs' precompiled header is made beside this file.\n")
  add_library(suite_test_pch OBJECT ${src})
  target_link_libraries(suite_test_pch PRIVATE GTest::gtest)
  set_target_properties(suite_test_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(suite_test_pch PRIVATE -pthread ${SUITE_TEST_OPTIMIZE})
  target_precompile_headers(suite_test_pch PRIVATE ${SUITE_TEST_PCH_HEADERS})
endfunction()
# True when GCC runs its value-range pass (-O2 and up) on the test code.
function(suite_test_code_gets_vrp out)
  set(level "${SUITE_TEST_OPTIMIZE}")
  if(level STREQUAL "")
    string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
    set(level "${CMAKE_CXX_FLAGS_${type}}")
  endif()
  if(level MATCHES "-O[23s]|-Ofast")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
# suite_test_sources(<target> <source>...), from the folder defining the
# target: the test program's optimisation level and precompiled header.
function(suite_test_sources target)
  if(NOT SUITE_TEST_OPTIMIZE STREQUAL "")
    target_compile_options(${target} PRIVATE ${SUITE_TEST_OPTIMIZE})
  endif()
  if(SUITE_TEST_PCH)
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:-fPIC;-pthread>")
    target_precompile_headers(${target} REUSE_FROM suite_test_pch)
  endif()
  suite_test_code_gets_vrp(vrp)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
  separate_arguments(build_level UNIX_COMMAND "${CMAKE_CXX_FLAGS_${type}}")
  foreach(src IN LISTS ARGN)
    get_filename_component(abs ${src} ABSOLUTE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    if(NOT SUITE_TEST_OPTIMIZE STREQUAL "" AND NOT "/${rel}" MATCHES "/tests/|Test\\.cpp$")
      # A library's own file compiled into the test program: as the library
      # builds it, without the precompiled header made at the test code's level.
      set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS ${build_level})
      set_source_files_properties(${src} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    elseif(vrp AND rel IN_LIST SUITE_TEST_PCH_SKIP)
      set_source_files_properties(${src} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# Each test file also pays to load the precompiled header and to set up the
# compiler, about half a CPU second, whatever its size. A test program marked
# UNITY compiles its test files in batches of SUITE_TEST_UNITY_BATCH_SIZE,
# each batch one compile that includes them one after another, in the order
# given. Files of one batch share one translation unit, so their file-local
# names (static and anonymous-namespace functions, constants, types,
# file-scope aliases, macros) must each be unique within the program: a name
# two files define either fails to compile or, worse, lets a call in one file
# bind to the other file's overload. scripts/unity-clashes.sh lists such names
# from the program's objects built one file each (-DSUITE_TEST_UNITY=OFF
# -DSUITE_TEST_OPTIMIZE=-O0).
# Files compiled differently from the rest (a library's own file, a file
# outside the precompiled header) are compiled alone.
option(SUITE_TEST_UNITY "Compile the test programs marked UNITY in batches of files" ON)
set(SUITE_TEST_UNITY_BATCH_SIZE 8 CACHE STRING "Test files per compile of a test program marked UNITY")
function(suite_test_unity target)
  if(NOT SUITE_TEST_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                        UNITY_BUILD_BATCH_SIZE ${SUITE_TEST_UNITY_BATCH_SIZE})
  # GCC warns of a class with outside linkage whose base is file-local only
  # when the class is defined in an included file, taking the file for a
  # header other files could include too: in a batch every test file is an
  # included file, and each of its TEST_F cases derives from the file's own
  # fixture. The files compiled alone (SUITE_TEST_UNITY=OFF) keep the check.
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>")
  foreach(src IN LISTS ARGN)
    get_source_file_property(skip_pch ${src} SKIP_PRECOMPILE_HEADERS)
    if(skip_pch)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# The libraries and programs named in a suite_unity call compile their files
# in batches of SUITE_UNITY_BATCH_SIZE the same way: a file of such a target
# spends most of its compile reading the same headers as the file before it,
# and at -O2 optimising again the same inline functions and templates.
# This is shipped code, so a batch must compile to what the files do alone:
# their file-local names are unique within the target (scripts/unity-clashes.sh
# lists those that are not, from the target's objects built one file each:
# -DSUITE_UNITY=OFF -DCMAKE_BUILD_TYPE=Debug), no file leaves a macro for the
# next, nor a file-scope `using namespace` of any namespace but the target's
# own (the imaging library's files name their group's), every function of the
# batches calls what it calls alone (scripts/unity-samecode.py), and a file
# that cannot share a translation unit has SKIP_UNITY_BUILD_INCLUSION with a
# comment saying why.
# SUITE_UNITY=OFF compiles every file alone.
option(SUITE_UNITY "Compile the libraries and programs named in suite_unity calls in batches of files" ON)
set(SUITE_UNITY_BATCH_SIZE 8 CACHE STRING "Files per compile of a library or program named in a suite_unity call")
function(suite_unity)
  if(NOT SUITE_UNITY)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                          UNITY_BUILD_BATCH_SIZE ${SUITE_UNITY_BATCH_SIZE})
  endforeach()
endfunction()

# A program marked SLOW has tests that take many seconds each (whole pages
# recognised, databases built, programs driven): ctest starts its tests
# before the others (a clean build has no costs measured yet), so that on a
# machine of few cores they do not all run last, one after another, while
# the other cores wait.
set(SUITE_SLOW_TEST_COST 100)

# suite_test(<name> SOURCES <src>... [LIBS <lib>...] [LABELS <label>...] [SLOW] [UNITY])
# One GoogleTest program; every test in it becomes its own CTest entry so
# `ctest -j` spreads them over the cores. UNITY: its files compiled in
# batches (suite_test_unity).
function(suite_test name)
  cmake_parse_arguments(T "SLOW;UNITY" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} suite_testkit GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_TEST_DIR})
  suite_test_sources(${name} ${T_SOURCES})
  if(T_UNITY)
    suite_test_unity(${name} ${T_SOURCES})
  endif()
  # Tests find the source tree (compiled into the testkit) and the build tree
  # (from their own path) without help; Qt tests need no display.
  # Nor do they see the machine's printers: CUPS_SERVER names a socket no
  # scheduler listens on (the test kit's sandbox names one of its own).
  # Each property holds one value: the discovered tests get their properties
  # as one flat list of names and values, so a value that is itself a list
  # would split and shift every pair after it (two variables in ENVIRONMENT
  # once left the tests with neither the scheduler's socket nor a time limit).
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  if(SUITE_TEST_ENV_CHANGES)
    list(APPEND props ENVIRONMENT_MODIFICATION "${SUITE_TEST_ENV_CHANGES}")
  else()
    list(APPEND props ENVIRONMENT_MODIFICATION "CUPS_SERVER=set:${CMAKE_BINARY_DIR}/tests/no-scheduler.sock")
  endif()
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_SLOW)
    list(APPEND props COST ${SUITE_SLOW_TEST_COST})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES ${props})
endfunction()

# suite_x11_test(<name> SOURCES <src>... [LIBS <lib>...] [PROGRAMS <target>...] [SLOW])
# A GoogleTest program of real-key tests (tools/testkit/X11Session.h): each
# test starts its own X server and drives the programs with real keys, so
# its CTest entries run side by side like any other. PROGRAMS are built
# before it. Labelled x11; each entry is bounded in time.
set(SUITE_X11_TEST_TIMEOUT 120)
function(suite_x11_test name)
  cmake_parse_arguments(T "SLOW" "" "SOURCES;LIBS;PROGRAMS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} suite_testkit_x11 suite_testkit GTest::gtest GTest::gtest_main
                        Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_TEST_DIR})
  suite_test_sources(${name} ${T_SOURCES})
  if(T_PROGRAMS)
    add_dependencies(${name} ${T_PROGRAMS})
  endif()
  set(props LABELS x11 TIMEOUT ${SUITE_X11_TEST_TIMEOUT})
  if(T_SLOW)
    list(APPEND props COST ${SUITE_SLOW_TEST_COST})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES ${props})
endfunction()

# suite_bench(<name> [ENGINE_DATA] SOURCES <src>... [LIBS <lib>...])
# Benchmarks are built by every build, so that they never stop compiling
# unnoticed, and run by hand from build/bench/, never by CTest.
function(suite_bench name)
  cmake_parse_arguments(B "ENGINE_DATA" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  # A bench that reads pages through the engine's databases in the build
  # tree measures what users have only with all of them there: building the
  # bench alone builds them too, the dictionaries included.
  if(B_ENGINE_DATA)
    add_dependencies(${name} glyphon_recognition_databases glyphon_post_databases)
  endif()
endfunction()

# suite_fuzz(<name> SOURCES <src>... [LIBS <lib>...] CORPUS <folder>)
# A libFuzzer target (LLVMFuzzerTestOneInput, optionally LLVMFuzzerInitialize).
# With -DSUITE_FUZZ=ON (clang) it is the fuzzer, in build/fuzz/, run by hand
# on a copy of its corpus. Otherwise it is a plain program that feeds every
# file of its committed corpus to the target once, and CTest runs that as
# <name>_replay: a target can never stop building or start failing on its
# own seeds unnoticed.
function(suite_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(SUITE_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE suite_fuzz_replay)
    get_filename_component(corpus ${F_CORPUS} ABSOLUTE)
    add_test(NAME ${name}_replay COMMAND ${name} ${corpus})
    set_tests_properties(${name}_replay PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(SUITE_TEST_ENV_CHANGES)
      set_tests_properties(${name}_replay PROPERTIES ENVIRONMENT_MODIFICATION "${SUITE_TEST_ENV_CHANGES}")
    endif()
  endif()
endfunction()

include(GoogleTest)

# suite_test_hooks(<module> PROGRAMS <program>... SOURCES <src>... [REACHES <library>...] [COPIES <library>...])
# A windowed program's test hooks: a module (lib/lib<module>.so) built with
# its programs and never installed, which a program opens only on the
# offscreen platform with its hooks' variables set (platform/ui/HookModule.h).
# The module calls into the program that opened it and links no library of
# the suite itself (a second copy would keep state of its own): the programs
# export their symbols, and the static libraries whose code the hooks call
# (REACHES) are compiled with default visibility, which only a library no
# shared library links may be. A library a shared library links is taken as
# a copy of its own instead (COPIES), which the hooks may use only for calls
# that keep no state outside the objects they are handed (the events'
# descriptors and handler table). A call the program cannot satisfy makes the
# module fail to open, with the symbol's name in the log.
function(suite_test_hooks module)
  cmake_parse_arguments(H "" "" "PROGRAMS;SOURCES;REACHES;COPIES" ${ARGN})
  add_library(${module} MODULE ${H_SOURCES})
  target_link_libraries(${module} PRIVATE suite_testkit_hooks ${H_COPIES} Qt6::Widgets)
  foreach(p IN LISTS H_PROGRAMS)
    set_target_properties(${p} PROPERTIES ENABLE_EXPORTS ON)
    # Built with the program, so that a test starting the program has it.
    add_dependencies(${p} ${module})
  endforeach()
  # The libraries may be defined in folders read later: at the end of the
  # configuration (the names are put in now, a deferred call's arguments
  # are read only when it runs).
  string(JOIN " " targets ${module} ${H_PROGRAMS} ${H_REACHES})
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL suite_export_to_test_hooks ${targets})")
endfunction()

function(suite_export_to_test_hooks)
  foreach(t IN LISTS ARGN)
    # Visible to the module, and inline functions too (one copy of their
    # static data); calls inside a library still bind within it.
    set_target_properties(${t} PROPERTIES CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
    set_property(TARGET ${t} APPEND PROPERTY COMPILE_OPTIONS -fno-semantic-interposition)
  endforeach()
endfunction()

# The data builders' outputs (the recognition databases and what is made
# from them) are kept per input in this folder and reused when nothing they
# are made from changed: inside the build tree unless SUITE_DATA_CACHE (the
# variable or the environment's) names another, which several build trees
# may share.
if(DEFINED ENV{SUITE_DATA_CACHE} AND NOT "$ENV{SUITE_DATA_CACHE}" STREQUAL "")
  set(_suite_data_cache_default "$ENV{SUITE_DATA_CACHE}")
else()
  set(_suite_data_cache_default "${CMAKE_BINARY_DIR}/data-cache")
endif()
set(SUITE_DATA_CACHE "${_suite_data_cache_default}" CACHE PATH "Folder keeping the data builders' outputs per input")
# What the data builders read of the system: the fonts they render and the
# word lists they count (Debian's packages, scripts/deps.sh).
set(SUITE_DATA_SYSTEM_FOLDERS /usr/share/fonts /usr/share/mecab /usr/share/rime-data /usr/share/hunspell
    /usr/share/libhangul /usr/share/opencc)

# suite_cached_step(<stamp> COMMAND <cmd>... OUTPUTS <folder>... [INPUTS <file|folder>...]
#                   [EXCLUDE <folder>...] [SYSTEM <folder>...] [AFTER <stamp>...] [DEPENDS <dep>...]
#                   [FRESH] [COMMENT <text>])
# A data builder's command run through cmake/CachedStep.cmake: made once per
# input, its outputs reused from SUITE_DATA_CACHE when nothing it reads
# changed (INPUTS by content, SYSTEM folders by their files' sizes and times,
# the AFTER steps by their keys). Programs among the INPUTS are hashed too.
function(suite_cached_step stamp)
  cmake_parse_arguments(C "FRESH" "COMMENT" "COMMAND;OUTPUTS;INPUTS;EXCLUDE;SYSTEM;AFTER;DEPENDS" ${ARGN})
  set(inputs "")
  foreach(i IN LISTS C_INPUTS)
    if(TARGET ${i})
      list(APPEND inputs "$<TARGET_FILE:${i}>")
    else()
      list(APPEND inputs "${i}")
    endif()
  endforeach()
  string(JOIN "|" outputs ${C_OUTPUTS})
  string(JOIN "|" inputs ${inputs})
  string(JOIN "|" exclude ${C_EXCLUDE})
  string(JOIN "|" system ${C_SYSTEM})
  string(JOIN "|" after ${C_AFTER})
  get_filename_component(name ${stamp} NAME_WE)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DSTEP_NAME=${name}" "-DSTEP_STAMP=${stamp}" "-DSTEP_CACHE=${SUITE_DATA_CACHE}"
            "-DSTEP_OUTPUTS=${outputs}" "-DSTEP_INPUTS=${inputs}" "-DSTEP_EXCLUDE=${exclude}"
            "-DSTEP_SYSTEM=${system}" "-DSTEP_AFTER=${after}" "-DSTEP_FRESH=${C_FRESH}"
            -P ${CMAKE_SOURCE_DIR}/cmake/CachedStep.cmake -- ${C_COMMAND}
    DEPENDS ${C_DEPENDS} ${C_AFTER} ${CMAKE_SOURCE_DIR}/cmake/CachedStep.cmake
    COMMENT "${C_COMMENT}"
    VERBATIM)
endfunction()
