# The layers above the DSP library. They compile against JUCE's headers only; the final binary
# (the plug-in, a test or a tool) brings JUCE's code.

# Processor core, effect units, shape generators and built-in modules.
corvane_glob(engine_sources plugin engine)
add_library(corvane_engine STATIC ${engine_sources})
# The built-in content definition: stored form generated from its readable source.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(builtin_content_cpp ${CMAKE_BINARY_DIR}/generated/BuiltInContentData.cpp)
add_custom_command(
    OUTPUT ${builtin_content_cpp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/contentgen/contentgen.py
            ${CMAKE_SOURCE_DIR}/resources/content/BuiltInContent.xml ${builtin_content_cpp}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/contentgen/contentgen.py
            ${CMAKE_SOURCE_DIR}/resources/content/BuiltInContent.xml
    COMMENT "Generating the built-in content definition"
    VERBATIM)
target_sources(corvane_engine PRIVATE ${builtin_content_cpp})
target_link_libraries(corvane_engine PUBLIC corvane_dsp corvane_juce_headers)
corvane_warnings(corvane_engine)

# Editor shell, main view and shape editor.
corvane_glob(gui_sources gui)
add_library(corvane_gui STATIC ${gui_sources})
target_link_libraries(corvane_gui PUBLIC corvane_engine corvane_juce_headers)
corvane_warnings(corvane_gui)

# The processor creates its editor, so the two static libraries refer to each other.
target_link_libraries(corvane_engine INTERFACE corvane_gui)
