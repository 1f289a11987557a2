// Opening EGL and OpenGL ES for the EGL layer.
#include "Platform/Host/EGL/HostEGLLibrary.h"

// Each getter opens its library through OpenKitLibraryOnce. The function names come from the same
// macro list that declares the table's members, so an entry added there reaches both in one order.
const HostEGLFunctions* GetHostEGLFunctions()
{
    static const char* const kFileNames[] = { "libEGL.so.1" };
    static const char* const kFunctionNames[] = { ORVIX_HOST_EGL_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
    return OpenKitLibraryOnce<HostEGLFunctions>("EGL", kFileNames, kFunctionNames);
}

const HostGLESFunctions* GetHostGLESFunctions()
{
    static const char* const kFileNames[] = { "libGLESv2.so.2" };
    static const char* const kFunctionNames[] = { ORVIX_HOST_GLES_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
    return OpenKitLibraryOnce<HostGLESFunctions>("OpenGL ES", kFileNames, kFunctionNames, true);
}
