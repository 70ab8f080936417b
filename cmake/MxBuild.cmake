# Build settings shared by every module, and the helpers modules use to declare
# libraries, tests and fuzz targets.

if(WIN32)
  set(MX_WINDOWS ON)
else()
  set(MX_WINDOWS OFF)
endif()

# Tests run only where the binaries can execute: natively, and the 64-bit
# Windows build under wine64. The 32-bit build is compile-and-link only.
set(MX_RUN_TESTS OFF)
if(NOT MX_WINDOWS AND NOT MX_FUZZ)
  set(MX_RUN_TESTS ON)
  set(MX_TEST_LABEL native)
elseif(MX_WINDOWS AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(MX_RUN_TESTS ON)
  set(MX_TEST_LABEL wine)
endif()

add_compile_options(-Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false -Wrestrict overlaps inside std::string concatenation.
  add_compile_options(-Wno-restrict)
endif()

if(MX_WINDOWS)
  # ANSI (Windows-1252) strings, as the A functions take them.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX,C>:-fexec-charset=CP1252>)
  add_compile_definitions(WINVER=0x0601 _WIN32_WINNT=0x0601 NOMINMAX)
  # The program needs no DLL of ours: C and C++ run-time linked statically.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # The shipped program is optimised at -O2, not -O3: a window program that
  # waits on the user and the card gains nothing from the longer compile.
  string(REPLACE "-O3" "-O2" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")
  string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
  # The test builds keep the vtable resets of destructors, which the
  # optimiser drops as dead stores: code that calls a half-destroyed object's
  # virtual functions then stops with "pure virtual method called" or reaches
  # the base's version, as it does unoptimised, instead of passing by luck.
  add_compile_options($<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:Debug,RelWithDebInfo>>:-fno-lifetime-dse>)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_SOURCE_DIR}/cmake/wine-run --build ${CMAKE_BINARY_DIR})
endif()

# Line tables are enough for the test runs' stack traces and the sanitizers'
# reports (function, file and line) and cost a fraction of full debug
# information in compile, link and disk. -DMX_DEBUG_INFO=-g for a debugger's
# view of locals.
set(MX_DEBUG_INFO -g1 CACHE STRING
    "Debug information in Debug/RelWithDebInfo builds (-g1 line tables; -g for full)")
add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:${MX_DEBUG_INFO}>)

if(MX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(MX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Objects name no absolute path: the tree's root reads as "." in debug
# information and __FILE__, so every clone compiles to the same bytes and the
# compiler cache (cmake/ccache-launch) shares them between clones.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=./)

# Precompiled headers for the Windows builds (mx_precompile_headers below).
# The compiler cache reuses objects built against one only with the
# sloppiness settings of cmake/ccache-launch.
option(MX_PCH "Precompiled headers for the Windows class library's users" ON)
set(MX_PCH_MIN_UNITS 3 CACHE STRING "Fewest C++ units of a target that gets precompiled headers")

# Benchmark programs whose names do not end in _bench or _timing (see
# mx_finalize): the start-up benchmark's yardstick.
set(MX_BENCH_TARGETS empty_window)

set(MX_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(MX_TESTDATA_DIR ${CMAKE_SOURCE_DIR}/testing)

# GoogleTest from the source tree of Debian's googletest package, built with
# this preset's compiler and flags.
function(mx_setup_googletest)
  if(MX_FUZZ)
    return()
  endif()
  set(MX_GTEST_SRC /usr/src/googletest CACHE PATH "GoogleTest source tree")
  if(NOT EXISTS ${MX_GTEST_SRC}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found at ${MX_GTEST_SRC}; run scripts/setup")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${MX_GTEST_SRC} ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
  foreach(t gtest gtest_main gmock gmock_main)
    if(TARGET ${t})
      target_compile_options(${t} PRIVATE -w)
    endif()
  endforeach()
endfunction()

# Window tests run in lanes: each lane has its own virtual display and its own
# Wine prefix (so its own wineserver, desktop, pointer, foreground window and
# focus). A window test spends most of its time waiting for the system
# (timers, paints, the double-click time), so a lane keeps a core only
# partly busy: scripts/test runs two lanes a core. ctest hands each window
# test a free lane (a "desktops" resource, build/<preset>/wine-desktops.json,
# which the test presets name); cmake/wine-lane gives the test that lane's
# display and prefix. Run without that file (ctest --test-dir ...), every
# window test takes lane 0: run them one at a time then.
set(MX_WINE_LANES 2 CACHE STRING "Lanes of the window tests (1 to 8), each a virtual display and a Wine prefix")
if(NOT MX_WINE_LANES MATCHES "^[1-8]$")
  message(FATAL_ERROR "MX_WINE_LANES is 1 to 8, not '${MX_WINE_LANES}'")
endif()

# Xvfb and wineserver fixtures for the Windows tests (see cmake/wine-run):
# lane 0's are wine_prefix_up / xvfb_up (fixtures "wine", "display"), lane
# N's wine_prefix_up_N / xvfb_up_N (fixtures "wine_N", "display_N").
macro(mx_setup_wine_fixtures)
  if(MX_RUN_TESTS AND MX_WINDOWS)
    math(EXPR last_lane "${MX_WINE_LANES} - 1")
    set(desktops)
    foreach(lane RANGE ${last_lane})
      list(APPEND desktops "{\"id\": \"${lane}\", \"slots\": 1}")
    endforeach()
    list(JOIN desktops ", " desktops)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-desktops.json CONTENT
         "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"desktops\": [${desktops}]}]}\n")
    foreach(lane RANGE ${last_lane})
      mx_wine_lane_names(${lane} sfx xvfb prefix)
      add_test(NAME wine_prefix_up${sfx}
               COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run --build ${CMAKE_BINARY_DIR} --up)
      add_test(NAME wine_prefix_down${sfx}
               COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run --build ${CMAKE_BINARY_DIR} --down)
      set_tests_properties(wine_prefix_up${sfx} wine_prefix_down${sfx} PROPERTIES
          LABELS "wine" ENVIRONMENT "MX_WINEPREFIX=${prefix}")
      set_tests_properties(wine_prefix_up${sfx} PROPERTIES FIXTURES_SETUP wine${sfx})
      set_tests_properties(wine_prefix_down${sfx} PROPERTIES FIXTURES_CLEANUP wine${sfx})
      add_test(NAME xvfb_up${sfx} COMMAND ${CMAKE_SOURCE_DIR}/cmake/xvfb-ctl up ${xvfb})
      add_test(NAME xvfb_down${sfx} COMMAND ${CMAKE_SOURCE_DIR}/cmake/xvfb-ctl down ${xvfb})
      set_tests_properties(xvfb_up${sfx} PROPERTIES FIXTURES_SETUP display${sfx} LABELS "wine")
      set_tests_properties(xvfb_down${sfx} PROPERTIES FIXTURES_CLEANUP display${sfx} LABELS "wine")
    endforeach()
  endif()
endmacro()

# mx_wine_lane_names(<lane> <suffix-var> <xvfb-dir-var> <prefix-dir-var>)
function(mx_wine_lane_names lane sfx xvfb prefix)
  if(lane EQUAL 0)
    set(s "")
  else()
    set(s _${lane})
  endif()
  set(${sfx} "${s}" PARENT_SCOPE)
  set(${xvfb} ${CMAKE_BINARY_DIR}/xvfb${s} PARENT_SCOPE)
  set(${prefix} ${CMAKE_BINARY_DIR}/wineprefix${s} PARENT_SCOPE)
endfunction()

# mx_wine_test(<test>... [GUI]): a ctest test that runs Windows programs
# under Wine gets lane 0's fixtures, display and prefix; with GUI it opens
# windows and takes a lane of its own for its whole run (any lane: it needs
# the fixtures of all).
# Call it after any set_tests_properties(... ENVIRONMENT ...) of the test.
function(mx_wine_test)
  cmake_parse_arguments(A "GUI" "" "" ${ARGN})
  math(EXPR last_lane "${MX_WINE_LANES} - 1")
  set(fixtures "wine;display")
  if(A_GUI AND last_lane GREATER 0)
    foreach(lane RANGE 1 ${last_lane})
      list(APPEND fixtures wine_${lane} display_${lane})
    endforeach()
  endif()
  mx_wine_lane_names(0 sfx xvfb prefix)
  foreach(t IN LISTS A_UNPARSED_ARGUMENTS)
    # Every Wine process of a lane shares one desktop process, started by the
    # first of them: all get the lane's virtual display, or a display-less
    # desktop would break the window tests that follow.
    set_tests_properties(${t} PROPERTIES FIXTURES_REQUIRED "${fixtures}")
    set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT MX_XVFB=${xvfb} MX_WINEPREFIX=${prefix})
    if(A_GUI)
      # The pointer, the foreground window and focus belong to the lane's
      # desktop: a window test has it to itself, whatever else runs beside.
      set_tests_properties(${t} PROPERTIES RESOURCE_GROUPS "desktops:1")
    endif()
  endforeach()
endfunction()

# mx_add_test(<name> SOURCES ... [LIBS ...] [GUI] [LABELS ...] [ENV ...] [TIMEOUT s] [SHARDS n]
#             [ALONE gtest-filter])
# One GoogleTest executable, run as one ctest test (or n shards of it)
# labelled native or wine (and gui when it opens windows: it then gets the
# virtual display).
function(mx_add_test name)
  cmake_parse_arguments(A "GUI;NO_GTEST_MAIN" "TIMEOUT;SHARDS;ALONE" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(MX_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY MX_TEST_TARGETS ${name})
  if(A_NO_GTEST_MAIN)
    target_link_libraries(${name} PRIVATE ${A_LIBS} gmock gtest)
  else()
    target_link_libraries(${name} PRIVATE ${A_LIBS} gmock gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
      MX_TESTDATA_DIR="${MX_TESTDATA_DIR}" MX_SOURCE_DIR="${MX_SOURCE_DIR}")
  # Windows test programs at -O1: their code is the test framework's
  # templates and the tests' own, where -O2 costs compile time and gains
  # nothing under Wine (the libraries they test stay at the preset's level).
  if(MX_WINDOWS AND CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
    target_compile_options(${name} PRIVATE -O1)
  endif()
  if(NOT MX_RUN_TESTS)
    return()
  endif()
  # SHARDS n: n ctest tests over one executable (gtest's own sharding), so
  # that a large suite runs on several cores.
  set(tests ${name})
  if(A_SHARDS)
    set(tests)
    math(EXPR last "${A_SHARDS} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${name}_${i} COMMAND ${name})
      set_tests_properties(${name}_${i} PROPERTIES
          ENVIRONMENT "GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}")
      list(APPEND tests ${name}_${i})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  # ALONE filter: the tests matching that gtest filter run as a ctest test of
  # their own (${name}_alone), out of the others' time limit.
  if(A_ALONE)
    foreach(t ${tests})
      set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-${A_ALONE}")
    endforeach()
    add_test(NAME ${name}_alone COMMAND ${name})
    set_property(TEST ${name}_alone APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=${A_ALONE}")
    list(APPEND tests ${name}_alone)
  endif()
  set(labels ${MX_TEST_LABEL} ${A_LABELS})
  set(env ${A_ENV})
  if(MX_WINDOWS)
    # A test program Wine ends abnormally can still exit with 0: wine-run
    # then fails it when the suite's summary is missing.
    list(APPEND env MX_WANT_GTEST_SUMMARY=1)
    if(A_GUI)
      list(APPEND labels gui)
      mx_wine_test(${tests} GUI)
    else()
      mx_wine_test(${tests})
    endif()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${tests} PROPERTIES LABELS "${labels}" TIMEOUT ${A_TIMEOUT})
  foreach(t ${tests})
    if(env)
      set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT "${env}")
    endif()
  endforeach()
endfunction()

# mx_add_fuzzer(<name> SOURCES ... [LIBS ...] [CORPUS dir])
# A libFuzzer target (fuzz preset only); ctest runs it briefly over its seed
# corpus under testing/corpus/<name>.
function(mx_add_fuzzer name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT MX_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY MX_FUZZ_TARGETS ${name})
  if(NOT A_CORPUS)
    set(A_CORPUS ${MX_TESTDATA_DIR}/corpus/${name})
  endif()
  set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   ${CMAKE_SOURCE_DIR}/cmake/fuzz-run $<TARGET_FILE:${name}> ${work} ${A_CORPUS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

# mx_finalize(): called once at the end of the top CMakeLists.txt, when every
# target exists.
function(mx_finalize)
  # What the fuzz preset builds: the fuzz targets and what they link.
  if(MX_FUZZ)
    get_property(fuzzers GLOBAL PROPERTY MX_FUZZ_TARGETS)
    add_custom_target(mx_fuzz_targets)
    if(fuzzers)
      add_dependencies(mx_fuzz_targets ${fuzzers})
    endif()
  endif()
  mx_collect_targets(${CMAKE_SOURCE_DIR} targets)
  # Timing and benchmark programs are run by hand (docs/benchmarks.md), never
  # by a test: out of the default builds, built by their names or, natively,
  # all at once by mx_bench_targets (the bench preset).
  add_custom_target(mx_bench_targets)
  foreach(t IN LISTS targets)
    if(t MATCHES "_(bench|timing)$" OR t IN_LIST MX_BENCH_TARGETS)
      set_target_properties(${t} PROPERTIES EXCLUDE_FROM_ALL ON)
      add_dependencies(mx_bench_targets ${t})
    endif()
  endforeach()
  foreach(t IN LISTS targets)
    mx_move_path_definitions(${t})
    if(MX_PCH)
      mx_precompile_headers(${t})
    endif()
    mx_include_build_paths(${t})
  endforeach()
  find_program(MX_PYTHON NAMES python3 HINTS /usr/bin REQUIRED)
  foreach(t IN LISTS targets)
    mx_unity(${t})
  endforeach()
endfunction()

# Units compiled in batches. What every unit repeats (the platform and class
# library headers, the test framework's headers and templates, the
# precompiled header) costs more than most files' own code: a batch of eight
# test files costs about what two cost alone, one of sixteen a third less
# than two of eight, and the libraries' files gain the same way (their
# headers stand alone: scripts/check-headers). The batch
# files include their files by the path from the tree's root, so they read
# the same in every clone and the compiler cache hits. Files of one batch share one translation unit: cmake/mx-batches.py
# packs them so that no two files of a batch have a file-local name in
# common and a file whose using-directives or macros reach on comes last. A
# file that must start its own unit (it checks what a unit sees first) has
# the source property MX_OWN_UNIT, a target that wants no batches the target
# property MX_NO_BATCHES; files with compile options of their own,
# generated files and the programs out of the default build stay out.
option(MX_UNITY_TESTS "Compile each test program's test files in batches" ON)
set(MX_UNITY_BATCH 16 CACHE STRING "Test files per batch")
option(MX_UNITY_SOURCES "Compile the other sources of each target in batches" ON)
set(MX_UNITY_SOURCE_BATCH 16 CACHE STRING "Sources per batch (MX_UNITY_SOURCES)")
# Files kept out of batches by their path from the root (regular
# expressions): the program's own units, whose start-up cost and layout
# scripts/startup-bench measures, and the form and change animations, which
# share helper names with the form picture code and change often.
set(MX_UNITY_ASIDE "^app/" "^skin/forms/(sAnimations|sVclUtils|CoverFade)")

function(mx_unity t)
  get_target_property(type ${t} TYPE)
  get_target_property(imported ${t} IMPORTED)
  if(imported OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
    return()
  endif()
  get_target_property(dir ${t} SOURCE_DIR)
  get_target_property(no_batches ${t} MX_NO_BATCHES)
  get_target_property(aside ${t} EXCLUDE_FROM_ALL)
  set(out ${CMAKE_BINARY_DIR}/unity/${t})
  string(FIND "${dir}/" "${CMAKE_SOURCE_DIR}/" under_root)
  if(NOT under_root EQUAL 0 OR no_batches OR aside)
    file(REMOVE_RECURSE ${out})
    return()
  endif()
  get_property(test_targets GLOBAL PROPERTY MX_TEST_TARGETS)
  set(is_test_program OFF)
  if(t IN_LIST test_targets)
    set(is_test_program ON)
  endif()
  get_target_property(sources ${t} SOURCES)
  set(kept)
  set(tests)
  set(others)
  foreach(src IN LISTS sources)
    if(src MATCHES "^\\$<" OR NOT src MATCHES "\\.(cpp|cc|cxx)$")
      list(APPEND kept ${src})
      continue()
    endif()
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${dir})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    string(FIND "${abs}/" "${CMAKE_BINARY_DIR}/" in_build)
    set(own OFF)
    foreach(prop MX_OWN_UNIT GENERATED HEADER_FILE_ONLY COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
                 INCLUDE_DIRECTORIES OBJECT_DEPENDS SKIP_PRECOMPILE_HEADERS)
      get_source_file_property(v ${abs} DIRECTORY ${dir} ${prop})
      if(v)
        set(own ON)
      endif()
    endforeach()
    foreach(re IN LISTS MX_UNITY_ASIDE)
      if(rel MATCHES "${re}")
        set(own ON)
      endif()
    endforeach()
    if(rel MATCHES "^\\.\\." OR in_build EQUAL 0 OR own)
      list(APPEND kept ${src})
    elseif(is_test_program AND rel MATCHES "(_test|Test)\\.cpp$")
      if(MX_UNITY_TESTS)
        list(APPEND tests ${rel})
      else()
        list(APPEND kept ${src})
      endif()
    elseif(MX_UNITY_SOURCES)
      list(APPEND others ${rel})
    else()
      list(APPEND kept ${src})
    endif()
  endforeach()
  # A test program's other files (its main, shared helpers) join its test
  # files' batches: a unit of their own would repeat the headers once more.
  if(is_test_program AND MX_UNITY_TESTS)
    list(APPEND tests ${others})
    set(others)
  endif()
  file(GLOB stale ${out}/*.cpp)
  _mx_unity_batches(${out} batch "${tests}" ${MX_UNITY_BATCH} test_units test_single)
  _mx_unity_batches(${out} src "${others}" ${MX_UNITY_SOURCE_BATCH} src_units src_single)
  if(stale AND (test_units OR src_units))
    list(REMOVE_ITEM stale ${test_units} ${src_units})
  endif()
  if(stale)
    file(REMOVE ${stale})
  endif()
  if(NOT test_units AND NOT src_units)
    return()
  endif()
  # A lone file is compiled as itself, from its own folder.
  foreach(rel IN LISTS test_single src_single)
    list(APPEND kept ${CMAKE_SOURCE_DIR}/${rel})
  endforeach()
  set_property(TARGET ${t} PROPERTY SOURCES ${kept} ${test_units} ${src_units})
  # The batch finds its files from the tree's root.
  set_source_files_properties(${test_units} ${src_units} DIRECTORY ${dir}
                              PROPERTIES INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR})
  # Included files are headers to GCC: it warns of types in their anonymous
  # namespaces used by other types.
  target_compile_options(${t} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# _mx_unity_batches(<dir> <stem> <files> <size> <units-var> <single-var>):
# writes <dir>/<stem>N.cpp, each including up to <size> of <files> (paths from
# the root). cmake/mx-batches.py packs them: files that share a file-local
# name never meet, and a file whose using-directives or macros reach the
# files after it comes last in its batch. Files left alone come back in
# <single-var>.
function(_mx_unity_batches out stem files size units_var single_var)
  set(units)
  set(single)
  list(LENGTH files count)
  if(count LESS 2 OR size LESS 2)
    set(${units_var} "" PARENT_SCOPE)
    set(${single_var} "${files}" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${MX_PYTHON} ${CMAKE_SOURCE_DIR}/cmake/mx-batches.py
                          ${CMAKE_SOURCE_DIR} ${size} ${files}
                  OUTPUT_VARIABLE packed RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake/mx-batches.py failed (${rc}) for ${out}")
  endif()
  string(REPLACE "\n" ";" lines "${packed}")
  set(i 0)
  foreach(line IN LISTS lines)
    string(REPLACE "," ";" members "${line}")
    list(LENGTH members n)
    if(n LESS 2)
      list(APPEND single ${members})
      continue()
    endif()
    set(content)
    foreach(rel IN LISTS members)
      string(APPEND content "#include \"${rel}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT ${out}/${stem}${i}.cpp CONTENT "${content}" @ONLY)
    list(APPEND units ${out}/${stem}${i}.cpp)
    math(EXPR i "${i} + 1")
  endforeach()
  set(${units_var} ${units} PARENT_SCOPE)
  set(${single_var} ${single} PARENT_SCOPE)
endfunction()

# mx_link_closure(<target> <out-var>): the targets <target> links, directly
# or through others.
function(mx_link_closure t out)
  set(seen)
  set(todo ${t})
  while(todo)
    list(POP_FRONT todo cur)
    get_target_property(libs ${cur} LINK_LIBRARIES)
    if(NOT libs)
      continue()
    endif()
    foreach(l IN LISTS libs)
      if(TARGET ${l} AND NOT l IN_LIST seen)
        list(APPEND seen ${l})
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# What every unit of the Windows class library's users parses, compiled once
# per target: <windows.h> through the library's one header, and the standard
# headers. Only these: the class library's and run-time layer's own headers
# depend on the order they are included in (macro renames of <windows.h>),
# which a forced include would change. Natively the sanitizer build spends its
# time in code generation and a precompiled header does not pay.
function(mx_precompile_headers t)
  if(NOT MX_WINDOWS)
    return()
  endif()
  get_target_property(type ${t} TYPE)
  get_target_property(imported ${t} IMPORTED)
  get_target_property(dir ${t} SOURCE_DIR)
  if(imported OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
    return()
  endif()
  string(FIND "${dir}/" "${CMAKE_SOURCE_DIR}/" under_root)
  if(NOT under_root EQUAL 0)
    return()
  endif()
  get_target_property(sources ${t} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  list(LENGTH sources units)
  if(units LESS MX_PCH_MIN_UNITS)
    return()
  endif()
  mx_link_closure(${t} deps)
  list(APPEND deps ${t})
  if(NOT mx_win IN_LIST deps)
    return()
  endif()
  # One precompiled header per kind of unit, not per target: each is about
  # 20 CPU seconds and 190 MB to build. Test programs (at -O1, their build
  # paths declared first) share one, every other target the other.
  get_property(test_targets GLOBAL PROPERTY MX_TEST_TARGETS)
  get_target_property(paths ${t} MX_BUILD_PATHS)
  if(t IN_LIST test_targets AND paths)
    set(kind tests)
  elseif(NOT t IN_LIST test_targets AND NOT paths)
    set(kind code)
  else()
    set(kind)
  endif()
  set(headers <classlib/rtl/Win32.h> <string> <vector> <functional> <memory> <map>)
  if(NOT kind)
    # Neither kind: a header of its own (build paths first, see mx_include_build_paths).
    target_precompile_headers(${t} PRIVATE ${headers})
    return()
  endif()
  set(donor mx_pch_${kind})
  if(NOT TARGET ${donor})
    set(src ${CMAKE_BINARY_DIR}/mx_pch/${kind}.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "// The precompiled header's own unit.\n" @ONLY)
    add_library(${donor} STATIC ${src})
    target_include_directories(${donor} PRIVATE ${CMAKE_SOURCE_DIR})
    if(kind STREQUAL "tests")
      # As mx_add_test compiles a test program.
      if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
        target_compile_options(${donor} PRIVATE -O1)
      endif()
      set(headers <cmake/MxBuildPaths.h> ${headers})
    endif()
    target_precompile_headers(${donor} PRIVATE ${headers})
  endif()
  target_precompile_headers(${t} REUSE_FROM ${donor})
endfunction()

# mx_collect_targets(<dir> <out-var>): the build targets of <dir> and below.
function(mx_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    mx_collect_targets(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Definitions of the form NAME="<path in the source or build tree>" would put
# the clone's folder into every object of the target. They become
# NAME=mx_build_path("NAME") (cmake/MxBuildPaths.h), answered from one small
# generated source per executable, the only object that differs per clone.
function(mx_move_path_definitions t)
  get_target_property(type ${t} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
    return()
  endif()
  get_target_property(defs ${t} COMPILE_DEFINITIONS)
  if(NOT defs)
    return()
  endif()
  set(kept)
  set(table)
  foreach(d IN LISTS defs)
    if(d MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=\"(.*)\"$")
      set(name ${CMAKE_MATCH_1})
      set(value ${CMAKE_MATCH_2})
      string(FIND "${value}" "${CMAKE_SOURCE_DIR}/" in_source)
      string(FIND "${value}" "${CMAKE_BINARY_DIR}/" in_build)
      if(value STREQUAL CMAKE_SOURCE_DIR OR value STREQUAL CMAKE_BINARY_DIR OR in_source EQUAL 0
         OR in_build EQUAL 0 OR value MATCHES "^\\$<TARGET_")
        string(APPEND table "    {\"${name}\", \"${value}\"},\n")
        list(APPEND kept "${name}=mx_build_path(\"${name}\")")
        continue()
      endif()
    endif()
    list(APPEND kept "${d}")
  endforeach()
  if(NOT table)
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/mx_build_paths/${t}.cpp)
  file(GENERATE OUTPUT ${src} CONTENT
"// Generated by MxBuild.cmake: the build paths of ${t}.
#include <cstdlib>
#include <cstring>

extern \"C\" const char* mx_build_path(const char* name) {
  static const struct {
    const char* name;
    const char* value;
  } paths[] = {
${table}  };
  for (const auto& p : paths) {
    if (std::strcmp(p.name, name) == 0) return p.value;
  }
  std::abort();
}
")
  set_target_properties(${t} PROPERTIES COMPILE_DEFINITIONS "${kept}" MX_BUILD_PATHS ON)
  target_sources(${t} PRIVATE ${src})
  # Set where the target is declared: mx_finalize runs in the top folder.
  set_source_files_properties(${src} TARGET_DIRECTORY ${t} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The declaration of mx_build_path comes first in every unit of a target with
# build paths: as the first header of its precompiled header where it has one
# (a header forced in before it would leave that unused), else forced in.
function(mx_include_build_paths t)
  get_target_property(paths ${t} MX_BUILD_PATHS)
  if(NOT paths)
    return()
  endif()
  get_target_property(pch ${t} PRECOMPILE_HEADERS)
  get_target_property(shared ${t} PRECOMPILE_HEADERS_REUSE_FROM)
  if(shared)
    # The shared header declares it first.
  elseif(pch)
    set_property(TARGET ${t} PROPERTY PRECOMPILE_HEADERS <cmake/MxBuildPaths.h> ${pch})
  else()
    target_compile_options(${t} PRIVATE "SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/MxBuildPaths.h")
  endif()
endfunction()

# Wine reads a Windows image whole at every start, debug sections included:
# they go to <file>.debug beside it, found through the debug link.
function(mx_debug_beside t)
  if(CMAKE_OBJCOPY AND CMAKE_BUILD_TYPE MATCHES "Deb")
    add_custom_command(TARGET ${t} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${t}> $<TARGET_FILE:${t}>.debug
      COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=$<TARGET_FILE:${t}>.debug
              $<TARGET_FILE:${t}>
      VERBATIM)
  endif()
endfunction()
