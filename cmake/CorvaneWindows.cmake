# What the 64-bit Windows build adds (a MinGW-w64 cross-build from Linux with
# cmake/toolchains/x86_64-w64-mingw32.cmake; tools/scripts/build-windows.sh runs it).
#
# - Debian's JUCE uses the system's PNG and JPEG libraries, which Debian does not ship for MinGW.
#   They are built here, static, from Debian's own source packages (Debian's patches applied) at
#   the versions pinned below, fetched by tools/scripts/debian-source.sh. zlib is Debian's
#   libz-mingw-w64-dev.
# - Everything links statically, so that no MinGW runtime DLL (libstdc++, libgcc, winpthread) nor
#   zlib's DLL has to travel with the plug-in: a host loads the one file.

include(ExternalProject)

set(CORVANE_LIBPNG_DEBIAN_VERSION "1.6.39-2+deb12u5" CACHE STRING
    "Version of Debian's libpng1.6 source package built for Windows")
set(CORVANE_LIBJPEG_DEBIAN_VERSION "1:2.1.5-2" CACHE STRING
    "Version of Debian's libjpeg-turbo source package built for Windows")

set(deps_dir "${CMAKE_BINARY_DIR}/windows-deps")
set(deps_prefix "${deps_dir}/install")
file(MAKE_DIRECTORY "${deps_prefix}/include")

# The same compiler cache, with paths taken relative to the dependency folder so that builds in
# other folders (a fresh clone) hit it too. '|' separates the launcher's words.
set(deps_launcher)
if(CORVANE_CCACHE)
    set(deps_launcher
        "-DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_COMMAND}|-E|env|CCACHE_BASEDIR=${deps_dir}|${CORVANE_CCACHE}")
endif()
set(deps_args
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${deps_prefix}
    -DCMAKE_INSTALL_LIBDIR=${deps_prefix}/lib
    ${deps_launcher})

function(corvane_debian_library name package version)
    ExternalProject_Add(${name}
        PREFIX "${deps_dir}/${name}"
        LIST_SEPARATOR |
        DOWNLOAD_COMMAND bash "${CMAKE_SOURCE_DIR}/tools/scripts/debian-source.sh" ${package}
                         ${version} <SOURCE_DIR> "${deps_dir}/apt"
        UPDATE_COMMAND ""
        CMAKE_ARGS ${deps_args} ${ARGN}
        BUILD_BYPRODUCTS ${CORVANE_DEPS_BYPRODUCTS}
        LOG_DOWNLOAD ON LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
endfunction()

set(CORVANE_DEPS_BYPRODUCTS "${deps_prefix}/lib/libpng16.a")
corvane_debian_library(corvane_libpng_build libpng1.6 ${CORVANE_LIBPNG_DEBIAN_VERSION}
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    -Dld-version-script=OFF)

set(CORVANE_DEPS_BYPRODUCTS "${deps_prefix}/lib/libjpeg.a")
# No SIMD: its assembler code would need NASM, and the plug-in decodes no JPEG where it matters.
corvane_debian_library(corvane_libjpeg_build libjpeg-turbo ${CORVANE_LIBJPEG_DEBIAN_VERSION}
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF)
# JUCE's loader includes the library's internal header as well (Debian installs it too), and
# reads the headers inside a namespace of its own.
ExternalProject_Add_Step(corvane_libjpeg_build juce_headers
    COMMAND ${CMAKE_COMMAND} -E copy <SOURCE_DIR>/jpegint.h "${deps_prefix}/include/"
    COMMAND ${CMAKE_COMMAND} -DHEADER=${deps_prefix}/include/jconfig.h
            -P "${CMAKE_SOURCE_DIR}/cmake/CorvaneJpegConfig.cmake"
    DEPENDEES install
    DEPENDS "${CMAKE_SOURCE_DIR}/cmake/CorvaneJpegConfig.cmake")
# One apt run at a time is enough for two packages.
add_dependencies(corvane_libjpeg_build corvane_libpng_build)

# What every binary that compiles JUCE's graphics module links: the two image libraries, zlib.
add_library(corvane_windows_image_libs INTERFACE)
target_include_directories(corvane_windows_image_libs SYSTEM INTERFACE "${deps_prefix}/include")
target_link_libraries(corvane_windows_image_libs INTERFACE
    "${deps_prefix}/lib/libpng16.a" "${deps_prefix}/lib/libjpeg.a" z)
add_dependencies(corvane_windows_image_libs corvane_libpng_build corvane_libjpeg_build)

# No runtime DLL beside the plug-in; JUCE's larger translation units exceed COFF's section count.
add_link_options(-static)
add_compile_options(-Wa,-mbig-obj)
# M_PI and the other <cmath> constants, which the C library on Linux always declares and
# Windows' only on request.
add_compile_definitions(_USE_MATH_DEFINES)
