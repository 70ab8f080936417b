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
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_SOURCE_DIR}/cmake/wine-run --build ${CMAKE_BINARY_DIR})
endif()

if(MX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(MX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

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

# Xvfb and wineserver fixtures for the Windows tests (see cmake/wine-run).
macro(mx_setup_wine_fixtures)
  if(MX_RUN_TESTS AND MX_WINDOWS)
    add_test(NAME wine_prefix_up
             COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run --build ${CMAKE_BINARY_DIR} --up)
    add_test(NAME wine_prefix_down
             COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run --build ${CMAKE_BINARY_DIR} --down)
    set_tests_properties(wine_prefix_up PROPERTIES FIXTURES_SETUP wine LABELS "wine")
    set_tests_properties(wine_prefix_down PROPERTIES FIXTURES_CLEANUP wine LABELS "wine")
    add_test(NAME xvfb_up COMMAND ${CMAKE_SOURCE_DIR}/cmake/xvfb-ctl up ${CMAKE_BINARY_DIR}/xvfb)
    add_test(NAME xvfb_down COMMAND ${CMAKE_SOURCE_DIR}/cmake/xvfb-ctl down ${CMAKE_BINARY_DIR}/xvfb)
    set_tests_properties(xvfb_up PROPERTIES FIXTURES_SETUP display LABELS "wine")
    set_tests_properties(xvfb_down PROPERTIES FIXTURES_CLEANUP display LABELS "wine")
  endif()
endmacro()

# mx_add_test(<name> SOURCES ... [LIBS ...] [GUI] [LABELS ...] [ENV ...] [TIMEOUT s])
# One GoogleTest executable, run as one ctest test labelled native or wine
# (and gui when it opens windows: it then gets the virtual display).
function(mx_add_test name)
  cmake_parse_arguments(A "GUI;NO_GTEST_MAIN" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(MX_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(A_NO_GTEST_MAIN)
    target_link_libraries(${name} PRIVATE ${A_LIBS} gmock gtest)
  else()
    target_link_libraries(${name} PRIVATE ${A_LIBS} gmock gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
      MX_TESTDATA_DIR="${MX_TESTDATA_DIR}" MX_SOURCE_DIR="${MX_SOURCE_DIR}")
  if(NOT MX_RUN_TESTS)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set(labels ${MX_TEST_LABEL} ${A_LABELS})
  set(env ${A_ENV})
  if(MX_WINDOWS)
    # Every Wine process of a run shares one desktop process, started by the
    # first of them: all get the virtual display, or a display-less desktop
    # would break the window tests that follow.
    set(fixtures wine display)
    list(APPEND env MX_XVFB=${CMAKE_BINARY_DIR}/xvfb)
    if(A_GUI)
      list(APPEND labels gui)
    endif()
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${fixtures}")
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${A_TIMEOUT})
  if(env)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  endif()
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
  if(NOT A_CORPUS)
    set(A_CORPUS ${MX_TESTDATA_DIR}/corpus/${name})
  endif()
  set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   ${CMAKE_SOURCE_DIR}/cmake/fuzz-run $<TARGET_FILE:${name}> ${work} ${A_CORPUS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
