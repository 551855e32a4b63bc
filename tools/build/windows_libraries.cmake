# The libraries of the Windows programs: SDL2, libxmp, libpng and zlib, each from
# Debian's source package, fetched by the build into the build tree and compiled with
# the cross compiler as static libraries. Nothing of them is kept in the repository.
# Defines the targets the native build finds on the system: SDL2::SDL2, PNG::PNG,
# ZLIB::ZLIB and PkgConfig::XMP.
include(ExternalProject)

# The versions: libxmp's is the one the native build links, so that the sound is the
# same bytes on both systems; the others are those of Debian 12.
execute_process(COMMAND dpkg-query -W -f=\${source:Version} libxmp-dev
                OUTPUT_VARIABLE KX_WINDOWS_XMP_VERSION RESULT_VARIABLE KX_XMP_QUERY ERROR_QUIET)
if(NOT KX_XMP_QUERY EQUAL 0)
  message(FATAL_ERROR "libxmp-dev is not installed (tools/install-deps installs it); "
                      "the Windows programs are built with the libxmp version it names")
endif()
set(KX_WINDOWS_SDL_VERSION 2.26.5+dfsg-1)
set(KX_WINDOWS_PNG_VERSION 1.6.39-2+deb12u5)
set(KX_WINDOWS_ZLIB_VERSION 1:1.2.13.dfsg-1)

set(KX_WINDOWS_LIBS ${CMAKE_BINARY_DIR}/windows-libraries)
set(KX_WINDOWS_PREFIX ${KX_WINDOWS_LIBS}/installed)   # headers and archives of all four
set(KX_FETCH ${CMAKE_SOURCE_DIR}/tools/fetch-debian-source)
set(KX_WINDOWS_CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${KX_WINDOWS_PREFIX} -DCMAKE_PREFIX_PATH=${KX_WINDOWS_PREFIX})
set(KX_WINDOWS_LOGS LOG_DOWNLOAD TRUE LOG_CONFIGURE TRUE LOG_BUILD TRUE LOG_INSTALL TRUE LOG_OUTPUT_ON_FAILURE TRUE)
file(MAKE_DIRECTORY ${KX_WINDOWS_PREFIX}/include ${KX_WINDOWS_PREFIX}/include/SDL2)

# zlib's configure, the static library alone.
ExternalProject_Add(kx_windows_zlib
  PREFIX ${KX_WINDOWS_LIBS}/zlib
  SOURCE_DIR ${KX_WINDOWS_LIBS}/zlib/source
  DOWNLOAD_COMMAND ${KX_FETCH} zlib ${KX_WINDOWS_ZLIB_VERSION} ${KX_WINDOWS_LIBS}/zlib
  CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env CHOST=${KX_WINDOWS_TRIPLET} CC=${CMAKE_C_COMPILER} ./configure --static
  BUILD_COMMAND $(MAKE) libz.a
  BUILD_IN_SOURCE TRUE
  INSTALL_COMMAND ${CMAKE_COMMAND} -E copy zlib.h zconf.h ${KX_WINDOWS_PREFIX}/include
          COMMAND ${CMAKE_COMMAND} -E copy libz.a ${KX_WINDOWS_PREFIX}/lib/libz.a
  BUILD_BYPRODUCTS ${KX_WINDOWS_PREFIX}/lib/libz.a
  ${KX_WINDOWS_LOGS})

ExternalProject_Add(kx_windows_png
  PREFIX ${KX_WINDOWS_LIBS}/libpng
  SOURCE_DIR ${KX_WINDOWS_LIBS}/libpng/source
  DOWNLOAD_COMMAND ${KX_FETCH} libpng1.6 ${KX_WINDOWS_PNG_VERSION} ${KX_WINDOWS_LIBS}/libpng
  CMAKE_ARGS ${KX_WINDOWS_CMAKE_ARGS} -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
             -DZLIB_INCLUDE_DIR=${KX_WINDOWS_PREFIX}/include -DZLIB_LIBRARY=${KX_WINDOWS_PREFIX}/lib/libz.a
  BUILD_BYPRODUCTS ${KX_WINDOWS_PREFIX}/lib/libpng16.a
  DEPENDS kx_windows_zlib
  ${KX_WINDOWS_LOGS})

ExternalProject_Add(kx_windows_sdl
  PREFIX ${KX_WINDOWS_LIBS}/sdl
  SOURCE_DIR ${KX_WINDOWS_LIBS}/sdl/source
  DOWNLOAD_COMMAND ${KX_FETCH} libsdl2 ${KX_WINDOWS_SDL_VERSION} ${KX_WINDOWS_LIBS}/sdl
  CMAKE_ARGS ${KX_WINDOWS_CMAKE_ARGS} -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  BUILD_BYPRODUCTS ${KX_WINDOWS_PREFIX}/lib/libSDL2.a
  ${KX_WINDOWS_LOGS})

# libxmp's configure, as the native Debian library is built: the whole library.
ExternalProject_Add(kx_windows_xmp
  PREFIX ${KX_WINDOWS_LIBS}/libxmp
  SOURCE_DIR ${KX_WINDOWS_LIBS}/libxmp/source
  DOWNLOAD_COMMAND ${KX_FETCH} libxmp ${KX_WINDOWS_XMP_VERSION} ${KX_WINDOWS_LIBS}/libxmp
  CONFIGURE_COMMAND ./configure --host=${KX_WINDOWS_TRIPLET} --prefix=${KX_WINDOWS_PREFIX}
                    --enable-static --disable-shared CC=${CMAKE_C_COMPILER} CFLAGS=-O2
  BUILD_COMMAND $(MAKE) static
  BUILD_IN_SOURCE TRUE
  INSTALL_COMMAND ${CMAKE_COMMAND} -E copy include/xmp.h ${KX_WINDOWS_PREFIX}/include
          COMMAND ${CMAKE_COMMAND} -E copy lib/libxmp.a ${KX_WINDOWS_PREFIX}/lib/libxmp.a
  BUILD_BYPRODUCTS ${KX_WINDOWS_PREFIX}/lib/libxmp.a
  ${KX_WINDOWS_LOGS})

function(kx_windows_library target archive build)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${KX_WINDOWS_PREFIX}/lib/${archive}
                                             INTERFACE_INCLUDE_DIRECTORIES ${KX_WINDOWS_PREFIX}/include)
  add_dependencies(${target} ${build})
endfunction()

kx_windows_library(ZLIB::ZLIB libz.a kx_windows_zlib)
kx_windows_library(PNG::PNG libpng16.a kx_windows_png)
set_property(TARGET PNG::PNG PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
kx_windows_library(PkgConfig::XMP libxmp.a kx_windows_xmp)
set_property(TARGET PkgConfig::XMP PROPERTY INTERFACE_COMPILE_DEFINITIONS BUILDING_STATIC)
kx_windows_library(SDL2::SDL2 libSDL2.a kx_windows_sdl)
set_property(TARGET SDL2::SDL2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${KX_WINDOWS_PREFIX}/include/SDL2)
# What SDL's static library needs of Windows, as its sdl2.pc names it.
set_property(TARGET SDL2::SDL2 PROPERTY INTERFACE_LINK_LIBRARIES
  m kernel32 user32 gdi32 winmm imm32 ole32 oleaut32 version uuid advapi32 setupapi shell32 dinput8)
