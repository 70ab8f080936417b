# libjpeg for TJPEGImage.
#   mx_jpeg()  defines the target `mx_jpeg` (once per build tree): natively
#   Debian's libjpeg; in the Windows builds a static libjpeg built from
#   Debian's libjpeg-turbo sources (fetched by scripts/setup) with this
#   build's own toolchain, plain C (no SIMD, so no assembler needed).
include_guard(GLOBAL)
include(ExternalProject)

if(DEFINED ENV{MX_THIRD_PARTY})
  set(_mx_third_party_default $ENV{MX_THIRD_PARTY})
else()
  set(_mx_third_party_default /var/cache/mx-third-party)
endif()
set(MX_THIRD_PARTY ${_mx_third_party_default} CACHE PATH
    "Third-party source packages fetched by scripts/setup")

function(mx_jpeg)
  if(TARGET mx_jpeg)
    return()
  endif()

  if(NOT MX_WINDOWS)
    find_package(JPEG REQUIRED)
    add_library(mx_jpeg INTERFACE IMPORTED GLOBAL)
    target_link_libraries(mx_jpeg INTERFACE JPEG::JPEG)
    return()
  endif()

  if(NOT MX_JPEG_SOURCE_DIR)
    file(GLOB _found LIST_DIRECTORIES true ${MX_THIRD_PARTY}/libjpeg-turbo-*)
    set(_src "")
    foreach(d IN LISTS _found)
      if(EXISTS ${d}/CMakeLists.txt AND EXISTS ${d}/jpeglib.h)
        set(_src ${d})  # sorted: the newest version wins
      endif()
    endforeach()
    if(NOT _src)
      message(FATAL_ERROR
          "libjpeg-turbo sources not found under ${MX_THIRD_PARTY}; run scripts/setup")
    endif()
    set(MX_JPEG_SOURCE_DIR ${_src} CACHE PATH "libjpeg-turbo source tree")
  endif()

  set(_prefix ${CMAKE_BINARY_DIR}/_libjpeg)
  set(_lib ${_prefix}/lib/libjpeg.a)
  set(_launcher "")
  if(CMAKE_C_COMPILER_LAUNCHER)
    set(_launcher -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER})
  endif()

  # Only the static library is built and installed by hand: the package's
  # command-line tools and its install rules are not needed here.
  ExternalProject_Add(mx_libjpeg_build
    SOURCE_DIR ${MX_JPEG_SOURCE_DIR}
    PREFIX ${_prefix}
    BINARY_DIR ${_prefix}/build
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=${_prefix}
      ${_launcher}
      -DENABLE_SHARED=OFF -DENABLE_STATIC=ON
      -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
      -Wno-dev
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target jpeg-static
    INSTALL_COMMAND
      ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/libjpeg.a ${_prefix}/lib/
      COMMAND ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/jconfig.h
              <SOURCE_DIR>/jpeglib.h <SOURCE_DIR>/jmorecfg.h <SOURCE_DIR>/jerror.h
              ${_prefix}/include/
    BUILD_BYPRODUCTS ${_lib}
    LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)

  # The imported target's include directory must exist at generate time.
  file(MAKE_DIRECTORY ${_prefix}/include ${_prefix}/lib)
  add_library(mx_jpeg STATIC IMPORTED GLOBAL)
  set_target_properties(mx_jpeg PROPERTIES
    IMPORTED_LOCATION ${_lib}
    INTERFACE_INCLUDE_DIRECTORIES ${_prefix}/include)
  add_dependencies(mx_jpeg mx_libjpeg_build)
endfunction()
