# Writes a view's GLSL sources (one file per slot, "NN_Name.glsl") into a C++ table.
# Run as: cmake -DSHADER_DIR=<dir> -DOUTPUT=<file.cpp> [-DHEADER=<include> -DPREFIX=<name>]
#         -P EmbedShaders.cmake
# The table is <PREFIX>ShaderSources, <PREFIX>ShaderNames and <PREFIX>ShaderFileCount, declared
# in HEADER; without them, the main view's.
if(NOT DEFINED HEADER)
    set(HEADER "gui/mainview/MainViewShaders.h")
endif()
if(NOT DEFINED PREFIX)
    set(PREFIX "mainView")
endif()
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
