# How the project uses JUCE.
#
# JUCE modules are source libraries: whatever links one compiles its code. To compile JUCE exactly
# once per final binary, the layer libraries (engine, GUI) see JUCE's headers and configuration
# only (corvane_juce_headers); the plug-in target compiles the modules itself, and tests and tools
# link corvane_juce, which compiles them once for all of them, with plug-in hosting switched on.

# Configuration shared by every JUCE compilation, so that all of them see the same classes.
set(CORVANE_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    # Debian's JUCE uses the system codec libraries; only the WAV and AIFF formats are needed.
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)

set(CORVANE_JUCE_MODULE_NAMES
    juce_core juce_data_structures juce_events juce_graphics juce_gui_basics juce_gui_extra
    juce_opengl juce_audio_basics juce_audio_formats juce_audio_processors)

set(CORVANE_JUCE_MODULES)
set(module_flags)
foreach(module IN LISTS CORVANE_JUCE_MODULE_NAMES)
    list(APPEND CORVANE_JUCE_MODULES juce::${module})
    list(APPEND module_flags JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()

add_library(corvane_juce_headers INTERFACE)
target_include_directories(corvane_juce_headers SYSTEM INTERFACE "${JUCE_MODULES_DIR}")
target_compile_definitions(corvane_juce_headers INTERFACE
    ${CORVANE_JUCE_DEFINITIONS}
    ${module_flags}
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<$<PLATFORM_ID:Linux>:LINUX=1>
    $<IF:$<CONFIG:DEBUG>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)
# GCC 12 reports false dangling pointers inside JUCE's headers.
target_compile_options(corvane_juce_headers INTERFACE
    $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)

# JUCE compiled once for the tests and tools, with VST3 and VST2 hosting.
add_library(corvane_juce STATIC)
target_link_libraries(corvane_juce
    PRIVATE ${CORVANE_JUCE_MODULES} juce::juce_recommended_config_flags juce_vst2_sdk
    PUBLIC corvane_juce_headers)
target_compile_definitions(corvane_juce PUBLIC
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_VST=1
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_STANDALONE_APPLICATION=1)
target_include_directories(corvane_juce PUBLIC "${CMAKE_SOURCE_DIR}/platform/vst2")
# The system libraries the modules need must reach the final binaries (linking a module itself
# would compile it again). On Windows: the image libraries built for it (cmake/CorvaneWindows.cmake)
# and the system libraries the modules name for MinGW.
add_library(corvane_juce_system_libs INTERFACE)
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    target_link_libraries(corvane_juce_system_libs INTERFACE
        corvane_windows_image_libs uuid wsock32 wininet version ole32 ws2_32 oleaut32 imm32
        comdlg32 shlwapi rpcrt4 winmm opengl32 dxgi)
else()
    target_link_libraries(corvane_juce_system_libs INTERFACE
        juce::juce_atomic_wrapper juce::pkgconfig_juce_graphics_LINUX_DEPS
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS GL z rt dl pthread)
endif()
target_link_libraries(corvane_juce PUBLIC corvane_juce_system_libs)
