# cmake -DHEADER=<installed jconfig.h> -P CorvaneJpegConfig.cmake
#
# libjpeg's Windows configuration declares `boolean` (unsigned char, as <rpcndr.h> does) only
# when <rpcndr.h> has not been read. JUCE includes the library's headers inside a namespace of
# its own, after <windows.h>, and expects `boolean` in that namespace; the declaration is made
# unconditional. Both declare the same type, so the library's interface does not change.
file(READ "${HEADER}" text)
set(guarded "#ifndef __RPCNDR_H__            /* don't conflict if rpcndr.h already read */\ntypedef unsigned char boolean;\n#endif")
string(FIND "${text}" "${guarded}" at)
if(at EQUAL -1)
    string(FIND "${text}" "typedef unsigned char boolean; /* always" done)
    if(done EQUAL -1)
        message(FATAL_ERROR "${HEADER}: the declaration of boolean is not where it was expected")
    endif()
    return()
endif()
string(REPLACE "${guarded}" "typedef unsigned char boolean; /* always: JUCE reads it in a namespace */"
       text "${text}")
file(WRITE "${HEADER}" "${text}")
