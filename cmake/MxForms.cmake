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
#
# Windows builds: a global property MX_SKIN_FORMS lists the skin engine's
# own form files (the drop-downs of the composite controls), compiled with
# every target's forms.
#
# Windows builds: a global property MX_FORMS_RC_INCLUDES lists further .rc
# files (each with the folder its file names are relative to) compiled into
# the same object. All named RCDATA must be in one object: the linker sorts
# a directory merged from several objects in an order the system's look-up
# does not expect ("TF_X" before "TFM_Y"), and resources are then not found.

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

  set(forms ${ARGN})
  if(MX_WINDOWS)
    get_property(skin_forms GLOBAL PROPERTY MX_SKIN_FORMS)
    list(APPEND forms ${skin_forms})
  endif()
  set(bins)
  foreach(form ${forms})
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
    get_property(extra GLOBAL PROPERTY MX_FORMS_RC_INCLUDES)
    set(all ${rc})
    set(incs)
    if(extra)
      set(all ${outdir}/${ident}_all.rc)
      set(text "#include \"${rc}\"\n")
      foreach(x IN LISTS extra)
        get_filename_component(xdir ${x} DIRECTORY)
        string(APPEND text "#include \"${x}\"\n")
        list(APPEND incs -I ${xdir})
      endforeach()
      file(WRITE ${all} "${text}")
    endif()
    add_custom_command(OUTPUT ${obj}
      COMMAND ${CMAKE_RC_COMPILER} -O coff ${incs} -i ${all} -o ${obj}
      DEPENDS ${rc} ${bins} ${extra}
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
