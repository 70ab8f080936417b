# mx_add_forms(<target> <form files...>)
#
# Compiles text form files with formc at build time and links each one into
# <target>, named after its root class in upper case ("TFM_KENNWORT"):
#  - Windows builds: as RCDATA resources, through a generated .rc compiled
#    with windres into an object of <target>. Resources in a static library
#    are dropped by the linker, so <target> must be an executable.
#  - native builds: as a C++ table that tests inject as the resource source.
#    It is `const Formstream::TFormResource mx_forms_<target>[]` (ended by a
#    null Name), declared in the generated header "<target>_forms.h", which is
#    on <target>'s include path.
# The tools directory must come first (it defines formc).

function(mx_add_forms target)
  get_property(formc GLOBAL PROPERTY MX_FORMC_EXECUTABLE)
  get_property(formc_deps GLOBAL PROPERTY MX_FORMC_DEPENDS)
  if(NOT formc)
    message(FATAL_ERROR "mx_add_forms: formc is not defined (tools/ must be added first)")
  endif()
  if(NOT ARGN)
    message(FATAL_ERROR "mx_add_forms(${target}): no form files")
  endif()
  string(MAKE_C_IDENTIFIER ${target} ident)
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/${target}_forms)
  file(MAKE_DIRECTORY ${outdir})

  set(bins)
  foreach(form ${ARGN})
    get_filename_component(src ${form} ABSOLUTE)
    get_filename_component(stem ${form} NAME_WE)
    set(bin ${outdir}/${stem}.bin)
    if(bin IN_LIST bins)
      message(FATAL_ERROR "mx_add_forms(${target}): two forms named ${stem}")
    endif()
    add_custom_command(OUTPUT ${bin}
      COMMAND ${formc} compile ${src} ${bin}
      DEPENDS ${src} ${formc_deps}
      COMMENT "Compiling form ${form}"
      VERBATIM)
    list(APPEND bins ${bin})
  endforeach()

  if(MX_WINDOWS)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      message(FATAL_ERROR "mx_add_forms(${target}): resources need an executable target")
    endif()
    set(rc ${outdir}/${ident}_forms.rc)
    set(obj ${outdir}/${ident}_forms.res.o)
    add_custom_command(OUTPUT ${rc}
      COMMAND ${formc} rc ${rc} ${bins}
      DEPENDS ${bins} ${formc_deps}
      VERBATIM)
    add_custom_command(OUTPUT ${obj}
      COMMAND ${CMAKE_RC_COMPILER} -O coff -i ${rc} -o ${obj}
      DEPENDS ${rc} ${bins}
      COMMENT "Linking forms of ${target} as resources"
      VERBATIM)
    set_source_files_properties(${obj} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
    target_sources(${target} PRIVATE ${obj})
  else()
    set(cpp ${outdir}/${target}_forms.cpp)
    set(hdr ${outdir}/${target}_forms.h)
    add_custom_command(OUTPUT ${cpp} ${hdr}
      COMMAND ${formc} table ${cpp} ${hdr} mx_forms_${ident} ${bins}
      DEPENDS ${bins} ${formc_deps}
      COMMENT "Generating the form table of ${target}"
      VERBATIM)
    target_sources(${target} PRIVATE ${cpp} ${hdr})
    target_include_directories(${target} PRIVATE ${outdir})
  endif()
endfunction()
