# The layers above the DSP library, one static library each, so that the linker keeps every
# layer to the ones below it (ARCHITECTURE.md):
#
#   corvane_dsp        dsp/              no JUCE, nothing above it
#   corvane_commands   plugin/commands/  no JUCE; records, rings and the posting base
#   corvane_engine     engine/           dsp, commands, JUCE headers
#   corvane_processor  plugin/           engine, commands, dsp, JUCE headers; creates the editor
#   corvane_gui        gui/              processor and everything below it
#
# They compile against JUCE's headers only; the final binary (the plug-in, a test or a tool)
# brings JUCE's code.

# Command records, rings and the posting base shared by the engine and the processor.
corvane_glob(commands_sources plugin/commands)
add_library(corvane_commands STATIC ${commands_sources})
target_include_directories(corvane_commands PUBLIC "${CMAKE_SOURCE_DIR}")
target_compile_features(corvane_commands PUBLIC cxx_std_17)
corvane_warnings(corvane_commands)

# Effect units, shape generators and built-in modules.
corvane_glob(engine_sources engine)
add_library(corvane_engine STATIC ${engine_sources})
target_link_libraries(corvane_engine PUBLIC corvane_dsp corvane_commands corvane_juce_headers)
# The archive that holds JUCE's code (the plug-in's shared code, or corvane_juce) may come before
# the engine on a link line, so JUCE code that only the engine uses (the WAV reader of the
# live-control clips) is asked for by name. The plug-in's modules, which take the engine through
# the shared code's private links, name it themselves (plugin/CMakeLists.txt).
set(CORVANE_ENGINE_JUCE_LINK_OPTIONS "LINKER:--undefined=_ZN4juce14WavAudioFormatC1Ev")
target_link_options(corvane_engine INTERFACE ${CORVANE_ENGINE_JUCE_LINK_OPTIONS})
corvane_warnings(corvane_engine)
# JUCE's code comes with the final binary: the plug-in's shared code (plugin/CMakeLists.txt) or
# corvane_juce for tests and tools. A JUCE class that only this layer uses (the audio-file writers
# of its exports) must be found after the layer on the link line.
target_link_libraries(corvane_engine INTERFACE
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:corvane_juce>")

# Processor core: the processor, the engine tree, parameters, content, application data.
corvane_glob(processor_sources plugin)
list(FILTER processor_sources EXCLUDE REGEX "/plugin/commands/")
add_library(corvane_processor STATIC ${processor_sources})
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
target_sources(corvane_processor PRIVATE ${builtin_content_cpp})
target_link_libraries(corvane_processor PUBLIC corvane_engine corvane_commands corvane_dsp
    corvane_juce_headers)
# The VST3 interfaces that JUCE ships, for the processor's own VST3 audio-processor front.
target_include_directories(corvane_processor SYSTEM PUBLIC
    "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
corvane_warnings(corvane_processor)

# Editor shell, main view and shape editor.
corvane_glob(gui_sources gui)
add_library(corvane_gui STATIC ${gui_sources})
# A view's shaders: readable GLSL files of `dir` (relative to the source tree), one per slot,
# embedded by cmake/EmbedShaders.cmake as the table `<prefix>ShaderSources` that `header`
# declares, generated into `output` and compiled into the editor. The pieces every view's
# shaders share are in gui/glsl.
function(corvane_embed_shaders dir output header prefix)
    file(GLOB shared_pieces CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/gui/glsl/*.glsl")
    file(GLOB shaders CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.glsl")
    set(generated ${CMAKE_BINARY_DIR}/generated/${output})
    add_custom_command(
        OUTPUT ${generated}
        COMMAND ${CMAKE_COMMAND} -DSHADER_DIR=${CMAKE_SOURCE_DIR}/${dir} -DOUTPUT=${generated}
                -DHEADER=${header} -DPREFIX=${prefix} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedShaders.cmake
        DEPENDS ${shaders} ${shared_pieces} ${CMAKE_SOURCE_DIR}/cmake/EmbedShaders.cmake
        COMMENT "Embedding the shaders of ${dir}"
        VERBATIM)
    target_sources(corvane_gui PRIVATE ${generated})
endfunction()
corvane_embed_shaders(gui/mainview/shaders MainViewShaderSources.cpp gui/mainview/MainViewShaders.h
    mainView)
corvane_embed_shaders(gui/shapeeditor/shaders CurveEditorShaderSources.cpp
    gui/shapeeditor/CurveEditorShaders.h curveEditor)
target_link_libraries(corvane_gui PUBLIC corvane_processor corvane_juce_headers)
corvane_warnings(corvane_gui)

# The processor creates its editor, so these two static libraries refer to each other; this is
# the only reference that goes up a layer.
target_link_libraries(corvane_processor INTERFACE corvane_gui)
