# mx_skin_units(<prefix> <entry>...)
#
# The units of a skin folder, one a line, in start-up order: the one list of
# them. An entry is a unit, a start-up step or a registration call:
#
#   <unit>[:<Concern>,...]   a unit. For it (and each of its concerns C, files
#                            <unit><C>...) the files that exist are taken:
#       X.cpp                -> <prefix>_SOURCES      (portable library)
#       XWin.cpp             -> <prefix>_WIN_SOURCES  (Windows library)
#       tests/X_test.cpp     -> <prefix>_TESTS        (native suite)
#       tests/XWin_test.cpp  -> <prefix>_WIN_TESTS    (Wine suite)
#                            A unit that has none of these files is a mistake
#                            in the list and stops the configuration.
#   START                    the unit just before has a start-up step of its
#                            name: <Ns>::Initialization at start-up,
#                            <Ns>::Finalization at shut-down, declared in its
#                            Windows header (its portable one if it has none).
#                            <Ns> is the unit's name with its first letter
#                            upper case and the rest lower case (sButton:
#                            Sbutton).
#   STEP <name>[@<unit>][=<init>[,<fini>]]
#                            a start-up step that is not its unit's plain
#                            Initialization: a step of another name (declared
#                            in <unit>'s header), or one running other
#                            functions (a missing <fini> is none).
#   CALL <function>          a call made when the folder's units are
#                            registered, before any of them starts.
#
# The unit names go into <prefix>_UNITS, the steps and calls in list order
# into <prefix>_STARTUP, from which mx_skin_floor writes the folder's
# start-up table.
function(_mx_unit_namespace name out)
  string(SUBSTRING ${name} 0 1 first)
  string(SUBSTRING ${name} 1 -1 rest)
  string(TOUPPER ${first} first)
  string(TOLOWER "${rest}" rest)
  set(${out} ${first}${rest} PARENT_SCOPE)
endfunction()

# The header that declares a step of unit <unit>: its Windows header, else
# its portable one, else none (the folder's start-up header declares it).
function(_mx_unit_header unit out)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} "" PARENT_SCOPE)
  foreach(h ${unit}Win.h ${unit}.h)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${h})
      set(${out} ${folder}/${h} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(mx_skin_units prefix)
  set(sources)
  set(win_sources)
  set(tests)
  set(win_tests)
  set(units)
  set(startup)
  set(unit "")
  set(expect "")
  foreach(entry IN LISTS ARGN)
    if(expect STREQUAL "STEP")
      set(expect "")
      # <name>[@<unit>][=<init>[,<fini>]]
      if(NOT entry MATCHES "^([A-Za-z0-9_]+)(@([A-Za-z0-9_]+))?(=([A-Za-z0-9_:]+)(,([A-Za-z0-9_:]*))?)?$")
        message(FATAL_ERROR "mx_skin_units(${prefix}): bad step ${entry}")
      endif()
      set(name ${CMAKE_MATCH_1})
      set(of ${CMAKE_MATCH_3})
      set(init ${CMAKE_MATCH_5})
      set(fini ${CMAKE_MATCH_7})
      if(NOT of)
        set(of ${name})
      endif()
      _mx_unit_header(${of} header)
      if(NOT init)
        _mx_unit_namespace(${name} ns)
        set(init ${ns}::Initialization)
        set(fini ${ns}::Finalization)
        if(NOT header)
          message(FATAL_ERROR "mx_skin_units(${prefix}): no header of ${of} declares step ${name}")
        endif()
      endif()
      list(APPEND startup "STEP|${name}|${init}|${fini}|${header}")
      continue()
    elseif(expect STREQUAL "CALL")
      set(expect "")
      list(APPEND startup "CALL|${entry}|||")
      continue()
    endif()
    if(entry STREQUAL "STEP" OR entry STREQUAL "CALL")
      set(expect ${entry})
      continue()
    endif()
    if(entry STREQUAL "START")
      if(NOT unit)
        message(FATAL_ERROR "mx_skin_units(${prefix}): START without a unit before it")
      endif()
      _mx_unit_namespace(${unit} ns)
      _mx_unit_header(${unit} header)
      if(NOT header)
        message(FATAL_ERROR "mx_skin_units(${prefix}): no header of ${unit} for its start-up step")
      endif()
      list(APPEND startup "STEP|${unit}|${ns}::Initialization|${ns}::Finalization|${header}")
      set(unit "")
      continue()
    endif()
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
  if(expect)
    message(FATAL_ERROR "mx_skin_units(${prefix}): ${expect} without its argument")
  endif()
  set(${prefix}_SOURCES ${sources} PARENT_SCOPE)
  set(${prefix}_WIN_SOURCES ${win_sources} PARENT_SCOPE)
  set(${prefix}_TESTS ${tests} PARENT_SCOPE)
  set(${prefix}_WIN_TESTS ${win_tests} PARENT_SCOPE)
  set(${prefix}_UNITS ${units} PARENT_SCOPE)
  set(${prefix}_STARTUP ${startup} PARENT_SCOPE)
endfunction()

# Writes <out>: RegisterUnits of the folder's start-up header <header>
# (namespace from its name: SkinCoreUnitsWin.h, Skincoreunits), which
# registers the steps of <startup> (mx_skin_units' <prefix>_STARTUP) with the
# class library in list order and makes the calls among them. The file is
# rewritten only when its text changes.
function(_mx_write_startup out header list_file startup)
  get_filename_component(stem ${header} NAME_WE)
  string(REGEX REPLACE "Win$" "" stem ${stem})
  _mx_unit_namespace(${stem} ns)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(includes)
  set(body "")
  foreach(record IN LISTS startup)
    string(REPLACE "|" ";" f "${record}")
    list(GET f 0 kind)
    list(GET f 1 name)
    if(kind STREQUAL "CALL")
      string(APPEND body "  ${name}();\n")
      continue()
    endif()
    list(GET f 2 init)
    list(GET f 3 fini)
    list(GET f 4 h)
    if(h)
      list(APPEND includes ${h})
    endif()
    if(NOT fini)
      set(fini nullptr)
    endif()
    string(APPEND body "  System::RegisterUnit(\"${name}\", ${init}, ${fini});\n")
  endforeach()
  list(APPEND includes classlib/rtl/System.h)
  list(REMOVE_DUPLICATES includes)
  list(SORT includes)
  set(text "// Written by mx_skin_floor from the unit list in ${folder}/${list_file}:\n")
  string(APPEND text "// edit the list, not this file.\n")
  string(APPEND text "#include \"${folder}/${header}\"\n\n")
  foreach(h IN LISTS includes)
    string(APPEND text "#include \"${h}\"\n")
  endforeach()
  string(APPEND text "\nnamespace ${ns} {\n\nvoid RegisterUnits() {\n${body}}\n\n}  // namespace ${ns}\n")
  file(CONFIGURE OUTPUT ${out} CONTENT "${text}" @ONLY)
endfunction()

# mx_skin_floor(<name> <prefix> [BELOW <lower>] [LIBS <lib>...]
#               [PART <part> <part-prefix>]...
#               [UNITS_HEADER <header>] [WIN_SOURCES <file>...] [WIN_LIBS <lib>...]
#               [TESTS_ON_WINDOWS] [TEST_EXTRA <file>...]
#               [WIN_TEST_MAIN <file>] [WIN_TEST_EXTRA <file>...] [WIN_TEST_LIBS <lib>...]
#               [WIN_TEST_ARGS <mx_add_test argument>...] [WIN_TEST_SKINS <form file>])
#
# The libraries of a skin floor whose units mx_skin_units listed under
# <prefix>:
# - mx_skin_<name> of the portable units on mx_skin_<lower> (when there is
#   one) and mx_rtl and LIBS: a static library, an interface library while
#   the floor has no portable unit yet, none at all for a floor with neither
#   portable units nor a floor below;
# - each PART mx_skin_<part>, a further portable library of the units listed
#   under <part-prefix>, on mx_skin_<name>, with a native suite of its own;
#   its Windows halves join mx_skin_<name>_win;
# - the native suite skin_<name>_tests of the units' tests and TEST_EXTRA (in
#   the Windows builds too with TESTS_ON_WINDOWS);
# and in the Windows builds
# - mx_skin_<name>_win of the Windows halves and WIN_SOURCES on the portable
#   library, the parts, mx_skin_<lower>_win and WIN_LIBS; with UNITS_HEADER
#   (the folder's start-up header, declaring RegisterUnits) the start-up
#   table written from the list's steps (see _mx_write_startup);
# - the window suite skin_<name>_win_tests: WIN_TEST_MAIN (which starts the
#   units once), the units' window tests and WIN_TEST_EXTRA, with
#   WIN_TEST_ARGS passed on to mx_add_test; WIN_TEST_SKINS: it runs on the
#   generated test skins (MX_TEST_SKINS) with the given form file among its
#   forms.
function(mx_skin_floor name prefix)
  cmake_parse_arguments(F "TESTS_ON_WINDOWS" "BELOW;UNITS_HEADER;WIN_TEST_MAIN"
      "LIBS;PART;WIN_SOURCES;WIN_LIBS;TEST_EXTRA;WIN_TEST_EXTRA;WIN_TEST_LIBS;WIN_TEST_ARGS;WIN_TEST_SKINS" ${ARGN})
  set(lib mx_skin_${name})
  set(below)
  set(below_win)
  if(F_BELOW)
    set(below_win mx_skin_${F_BELOW}_win)
    if(TARGET mx_skin_${F_BELOW})
      set(below mx_skin_${F_BELOW})
    endif()
  endif()
  set(native_tests OFF)
  if(NOT MX_FUZZ AND (F_TESTS_ON_WINDOWS OR NOT MX_WINDOWS))
    set(native_tests ON)
  endif()

  set(portable ON)
  if(${prefix}_SOURCES)
    add_library(${lib} STATIC ${${prefix}_SOURCES})
    target_link_libraries(${lib} PUBLIC ${below} mx_rtl ${F_LIBS})
    target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR})
  elseif(below)
    add_library(${lib} INTERFACE)
    target_link_libraries(${lib} INTERFACE ${below} mx_rtl ${F_LIBS})
  else()
    set(portable OFF)
  endif()
  if(native_tests AND (${prefix}_TESTS OR F_TEST_EXTRA))
    mx_add_test(skin_${name}_tests SOURCES ${${prefix}_TESTS} ${F_TEST_EXTRA} LIBS ${lib})
  endif()

  # The parts: further portable libraries on this one.
  set(parts)
  set(part_win_sources)
  set(part_win_tests)
  set(part_args ${F_PART})
  while(part_args)
    list(POP_FRONT part_args part part_prefix)
    add_library(mx_skin_${part} STATIC ${${part_prefix}_SOURCES})
    target_link_libraries(mx_skin_${part} PUBLIC ${lib} mx_rtl)
    target_include_directories(mx_skin_${part} PUBLIC ${CMAKE_SOURCE_DIR})
    if(native_tests AND ${part_prefix}_TESTS)
      mx_add_test(skin_${part}_tests SOURCES ${${part_prefix}_TESTS} LIBS mx_skin_${part})
    endif()
    list(APPEND parts mx_skin_${part})
    list(APPEND part_win_sources ${${part_prefix}_WIN_SOURCES})
    list(APPEND part_win_tests ${${part_prefix}_WIN_TESTS})
  endwhile()
  if(NOT MX_WINDOWS)
    return()
  endif()

  set(startup)
  if(F_UNITS_HEADER)
    get_filename_component(stem ${F_UNITS_HEADER} NAME_WE)
    set(startup ${CMAKE_CURRENT_BINARY_DIR}/${stem}.gen.cpp)
    _mx_write_startup(${startup} ${F_UNITS_HEADER} CMakeLists.txt "${${prefix}_STARTUP}")
  endif()
  add_library(${lib}_win STATIC ${startup} ${F_WIN_SOURCES} ${${prefix}_WIN_SOURCES} ${part_win_sources})
  if(portable)
    target_link_libraries(${lib}_win PUBLIC ${lib})
  endif()
  target_link_libraries(${lib}_win PUBLIC ${parts} ${below_win} ${F_WIN_LIBS})
  target_include_directories(${lib}_win PUBLIC ${CMAKE_SOURCE_DIR})
  if(NOT F_WIN_TEST_MAIN)
    return()
  endif()
  set(suite skin_${name}_win_tests)
  mx_add_test(${suite} GUI NO_GTEST_MAIN ${F_WIN_TEST_ARGS}
      SOURCES ${F_WIN_TEST_MAIN} ${${prefix}_WIN_TESTS} ${part_win_tests} ${F_WIN_TEST_EXTRA}
      LIBS ${lib}_win ${F_WIN_TEST_LIBS})
  if(TARGET ${suite} AND F_WIN_TEST_SKINS)
    set(skins ${CMAKE_BINARY_DIR}/testing/skins)
    add_dependencies(${suite} skin_core_win_test_skins)
    target_compile_definitions(${suite} PRIVATE MX_TEST_SKINS="${skins}")
    include(MxForms)
    mx_add_forms(${suite} ${F_WIN_TEST_SKINS})
  endif()
endfunction()
