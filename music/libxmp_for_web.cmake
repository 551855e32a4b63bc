# libxmp for the web page: the very version the native build links,
# from Debian's source package, fetched by the build into the build tree and compiled
# with Emscripten. Nothing of libxmp is kept in the repository. Defines kx_xmp.
include(ExternalProject)

# The source package and version of the libxmp that the machine's native build links.
execute_process(COMMAND dpkg-query -W -f=\${source:Package}\ \${source:Version} libxmp-dev
                OUTPUT_VARIABLE KX_XMP_SOURCE RESULT_VARIABLE KX_XMP_QUERY ERROR_QUIET)
if(NOT KX_XMP_QUERY EQUAL 0)
  message(FATAL_ERROR "libxmp-dev is not installed (tools/install-deps installs it); "
                      "the page is built with the libxmp version it names")
endif()
string(REPLACE " " ";" KX_XMP_SOURCE "${KX_XMP_SOURCE}")
list(GET KX_XMP_SOURCE 0 KX_XMP_PACKAGE)
list(GET KX_XMP_SOURCE 1 KX_XMP_VERSION)

set(KX_XMP_DIR ${CMAKE_BINARY_DIR}/libxmp)
set(KX_XMP_TREE ${KX_XMP_DIR}/source)
set(KX_XMP_LIBRARY ${KX_XMP_TREE}/lib/libxmp.a)
# The configure script links test programs, and the optimiser of Debian's emcc needs
# Debian's JavaScript parser, which a Node.js from elsewhere does not find by itself.
set(KX_XMP_ENV ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The page plays ProTracker modules from memory: the depackers and ProWizard would
# only add weight.
ExternalProject_Add(kx_xmp_build
  PREFIX ${KX_XMP_DIR}
  SOURCE_DIR ${KX_XMP_TREE}
  DOWNLOAD_COMMAND ${CMAKE_SOURCE_DIR}/tools/fetch-debian-source ${KX_XMP_PACKAGE} ${KX_XMP_VERSION} ${KX_XMP_DIR}
  CONFIGURE_COMMAND ${KX_XMP_ENV} ./configure --host=wasm32-unknown-emscripten
                    --disable-depackers --disable-prowizard --enable-static --disable-shared
                    CC=${CMAKE_C_COMPILER} AR=${CMAKE_AR} RANLIB=${CMAKE_RANLIB} CFLAGS=-Os
  # No BUILD_COMMAND: ExternalProject runs make, sharing a Makefile build's jobs.
  BUILD_IN_SOURCE TRUE
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${KX_XMP_LIBRARY}
  LOG_DOWNLOAD TRUE LOG_CONFIGURE TRUE LOG_OUTPUT_ON_FAILURE TRUE)

# The include folder must exist when the build is configured, before it is fetched.
file(MAKE_DIRECTORY ${KX_XMP_TREE}/include)
add_library(kx_xmp STATIC IMPORTED GLOBAL)
set_target_properties(kx_xmp PROPERTIES IMPORTED_LOCATION ${KX_XMP_LIBRARY}
                                        INTERFACE_INCLUDE_DIRECTORIES ${KX_XMP_TREE}/include)
add_dependencies(kx_xmp kx_xmp_build)
# xmp.h includes emscripten.h inside its extern "C" block, where the C++ part of that
# header cannot stand; included first, the header's guard leaves that include empty.
set_target_properties(kx_xmp PROPERTIES INTERFACE_COMPILE_OPTIONS "SHELL:-include emscripten.h")
