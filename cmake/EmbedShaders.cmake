# Writes a view's GLSL sources (one file per slot, "NN_Name.glsl") into a C++ table.
# Run as: cmake -DSHADER_DIR=<dir> -DOUTPUT=<file.cpp> -DHEADER=<include> -DPREFIX=<name>
#         [-DINCLUDE_DIR=<dir>] -P EmbedShaders.cmake
# (corvane_embed_shaders in CorvaneLayers.cmake does so for each view.)
# A line `#include "Name.glsl"` takes in that file of INCLUDE_DIR (gui/glsl: the pieces the
# views' shaders share), so each table entry is a whole shader as the driver compiles it.
# The table is <PREFIX>ShaderSources, <PREFIX>ShaderNames and <PREFIX>ShaderFileCount, declared
# in HEADER.
foreach(required SHADER_DIR OUTPUT HEADER PREFIX)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "EmbedShaders.cmake needs -D${required}=...")
    endif()
endforeach()
if(NOT DEFINED INCLUDE_DIR)
    get_filename_component(INCLUDE_DIR "${CMAKE_CURRENT_LIST_DIR}/../gui/glsl" ABSOLUTE)
endif()
set(include_pattern "#include \"([A-Za-z0-9_]+\\.glsl)\"")

# Replaces the include lines of `var` with their files; a piece may include others, and a
# cycle stops the build.
function(expand_includes var from)
    set(text "${${var}}")
    foreach(step RANGE 64)
        string(REGEX MATCH "${include_pattern}" line "${text}")
        if(NOT line)
            set(${var} "${text}" PARENT_SCOPE)
            return()
        endif()
        set(piece "${INCLUDE_DIR}/${CMAKE_MATCH_1}")
        if(NOT EXISTS "${piece}")
            message(FATAL_ERROR "${from}: no shared shader piece ${piece}")
        endif()
        file(READ "${piece}" body)
        string(REPLACE "${line}" "${body}" text "${text}")
    endforeach()
    message(FATAL_ERROR "${from}: shared shader pieces include each other")
endfunction()

file(GLOB shader_files "${SHADER_DIR}/*.glsl")
list(SORT shader_files)
set(sources "")
set(names "")
set(count 0)
foreach(f IN LISTS shader_files)
    get_filename_component(base "${f}" NAME_WE)
    string(REGEX MATCH "^([0-9][0-9])_(.+)$" matched "${base}")
    if(NOT matched)
        message(FATAL_ERROR "shader file not named NN_Name.glsl: ${f}")
    endif()
    math(EXPR expected_slot "${count}")
    math(EXPR slot "${CMAKE_MATCH_1}")
    if(NOT slot EQUAL expected_slot)
        message(FATAL_ERROR "shader slot ${expected_slot} missing before ${f}")
    endif()
    file(READ "${f}" text)
    expand_includes(text "${f}")
    string(APPEND sources "    R\"GLSL(${text})GLSL\",\n")
    string(APPEND names "    \"${CMAKE_MATCH_2}\",\n")
    math(EXPR count "${count} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
"// Generated from the GLSL files of ${SHADER_DIR} at build time.\n"
"#include \"${HEADER}\"\n\n"
"const char* const ${PREFIX}ShaderSources[] = {\n${sources}};\n\n"
"const char* const ${PREFIX}ShaderNames[] = {\n${names}};\n\n"
"const int ${PREFIX}ShaderFileCount = ${count};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
