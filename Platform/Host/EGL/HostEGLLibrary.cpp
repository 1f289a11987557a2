// Opening EGL and OpenGL ES for the EGL layer.
#include "Platform/Host/EGL/HostEGLLibrary.h"

const HostEGLFunctions* GetHostEGLFunctions()
{
    static HostEGLFunctions s_Table;
    static const bool s_Opened = [] {
        static const char* const kFileNames[] = { "libEGL.so.1" };
        static const char* const kFunctionNames[] = { ORVIX_HOST_EGL_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
        return OpenKitLibrary(s_Table, "EGL", kFileNames, kFunctionNames);
    }();
    return s_Opened ? &s_Table : nullptr;
}

const HostGLESFunctions* GetHostGLESFunctions()
{
    static HostGLESFunctions s_Table;
    static const bool s_Opened = [] {
        static const char* const kFileNames[] = { "libGLESv2.so.2" };
        static const char* const kFunctionNames[] = { ORVIX_HOST_GLES_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
        return OpenKitLibrary(s_Table, "OpenGL ES", kFileNames, kFunctionNames, true);
    }();
    return s_Opened ? &s_Table : nullptr;
}
