# Cross-build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix,
# mingw-w64-x86-64-dev, libz-mingw-w64-dev): tools/scripts/build-windows.sh uses it.
#
# The POSIX-thread flavour of the compiler, as the C++ library's threads and mutexes need it.
# Libraries and headers come from the MinGW sysroot only; programs (Python, JUCE's juceaide)
# from the build machine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CORVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CORVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CORVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${CORVANE_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CORVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's JUCE: module sources and a juceaide that runs on the build machine, so its CMake
# package serves any target. It lives outside the sysroot: name it directly.
if(NOT JUCE_DIR)
    file(GLOB CORVANE_JUCE_CONFIG_DIRS /usr/lib/*/cmake/JUCE-7.0.5 /usr/lib/cmake/JUCE-7.0.5)
    list(GET CORVANE_JUCE_CONFIG_DIRS 0 CORVANE_JUCE_CONFIG_DIR)
    set(JUCE_DIR "${CORVANE_JUCE_CONFIG_DIR}" CACHE PATH "Debian's JUCE CMake package")
endif()
