# mx_skin_units(<prefix> <unit>[:<Concern>,...] ...)
#
# The units of a skin folder, one a line, in start-up order. For each unit X
# (and each of its concerns C, files X<C>...) it takes the files that exist:
#   X.cpp                -> <prefix>_SOURCES      (portable library)
#   XWin.cpp             -> <prefix>_WIN_SOURCES  (Windows library)
#   tests/X_test.cpp     -> <prefix>_TESTS        (native suite)
#   tests/XWin_test.cpp  -> <prefix>_WIN_TESTS    (Wine suite)
# and lists the unit names in <prefix>_UNITS. A unit that has none of these
# files is a mistake in the list and stops the configuration.
function(mx_skin_units prefix)
  set(sources)
  set(win_sources)
  set(tests)
  set(win_tests)
  set(units)
  foreach(entry IN LISTS ARGN)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 unit)
    set(stems ${unit})
    list(LENGTH parts n)
    if(n GREATER 1)
      list(GET parts 1 concerns)
      string(REPLACE "," ";" concerns "${concerns}")
      foreach(c IN LISTS concerns)
        list(APPEND stems ${unit}${c})
      endforeach()
    endif()
    set(found OFF)
    foreach(stem IN LISTS stems)
      foreach(pair "${stem}.cpp;sources" "${stem}Win.cpp;win_sources" "tests/${stem}_test.cpp;tests"
                   "tests/${stem}Win_test.cpp;win_tests")
        list(GET pair 0 file)
        list(GET pair 1 var)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${file})
          list(APPEND ${var} ${file})
          set(found ON)
        endif()
      endforeach()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "mx_skin_units(${prefix}): no file of unit ${entry} in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    list(APPEND units ${unit})
  endforeach()
  set(${prefix}_SOURCES ${sources} PARENT_SCOPE)
  set(${prefix}_WIN_SOURCES ${win_sources} PARENT_SCOPE)
  set(${prefix}_TESTS ${tests} PARENT_SCOPE)
  set(${prefix}_WIN_TESTS ${win_tests} PARENT_SCOPE)
  set(${prefix}_UNITS ${units} PARENT_SCOPE)
endfunction()

# mx_skin_floor(<name> <prefix> BELOW <lower> UNITS_WIN <file> WIN_TEST_MAIN <file>
#               [WIN_TEST_EXTRA <file>...] [WIN_TEST_LIBS <lib>...])
#
# The libraries of an upper skin floor whose units mx_skin_units listed
# under <prefix>: mx_skin_<name> on mx_skin_<lower> (an interface library
# until its first portable unit lands) with its native suite, and in the
# Windows builds mx_skin_<name>_win with the start-up list UNITS_WIN and the
# window suite skin_<name>_win_tests on the test skins, its units started
# once from WIN_TEST_MAIN.
function(mx_skin_floor name prefix)
  cmake_parse_arguments(F "" "BELOW;UNITS_WIN;WIN_TEST_MAIN" "WIN_TEST_EXTRA;WIN_TEST_LIBS" ${ARGN})
  set(lib mx_skin_${name})
  set(below mx_skin_${F_BELOW})
  if(${prefix}_SOURCES)
    add_library(${lib} STATIC ${${prefix}_SOURCES})
    target_link_libraries(${lib} PUBLIC ${below} mx_rtl)
    target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR})
  else()
    add_library(${lib} INTERFACE)
    target_link_libraries(${lib} INTERFACE ${below} mx_rtl)
  endif()
  if(NOT MX_WINDOWS AND NOT MX_FUZZ AND ${prefix}_TESTS)
    mx_add_test(skin_${name}_tests SOURCES ${${prefix}_TESTS} LIBS ${lib})
  endif()
  if(NOT MX_WINDOWS)
    return()
  endif()

  add_library(${lib}_win STATIC ${F_UNITS_WIN} ${${prefix}_WIN_SOURCES})
  target_link_libraries(${lib}_win PUBLIC ${lib} ${below}_win)
  target_include_directories(${lib}_win PUBLIC ${CMAKE_SOURCE_DIR})
  if(NOT ${prefix}_WIN_TESTS)
    return()
  endif()
  set(suite skin_${name}_win_tests)
  mx_add_test(${suite} GUI NO_GTEST_MAIN TIMEOUT 900
      SOURCES ${F_WIN_TEST_MAIN}
              ${${prefix}_WIN_TESTS}
              ${CMAKE_SOURCE_DIR}/testing/skintest/SkinWinTest.cpp
              ${CMAKE_SOURCE_DIR}/testing/wintest/MsgSeq.cpp
              ${F_WIN_TEST_EXTRA}
      LIBS ${lib}_win ${F_WIN_TEST_LIBS})
  if(TARGET ${suite})
    set(skins ${CMAKE_BINARY_DIR}/testing/skins)
    add_dependencies(${suite} skin_core_win_test_skins)
    target_compile_definitions(${suite} PRIVATE MX_TEST_SKINS="${skins}")
    include(MxForms)
    mx_add_forms(${suite} ${skins}/ACTEST_INT.txt)
  endif()
endfunction()
