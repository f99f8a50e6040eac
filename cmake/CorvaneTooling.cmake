# Compiler cache, warnings and sanitizer configurations shared by every target.

find_program(CORVANE_CCACHE ccache)
if(CORVANE_CCACHE)
    # juce_core expands __DATE__/__TIME__; without this every JUCE file would miss the cache.
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=time_macros,pch_defines
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${CORVANE_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

# Warnings for our own code only; JUCE's headers come in as system headers where we can.
function(corvane_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

if(CORVANE_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(CORVANE_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT CORVANE_SANITIZE STREQUAL "")
    message(FATAL_ERROR "CORVANE_SANITIZE must be empty, 'address' or 'thread'")
endif()

# Every source file below a folder, so that new files need no edit of the build.
function(corvane_glob out)
    set(files)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()
