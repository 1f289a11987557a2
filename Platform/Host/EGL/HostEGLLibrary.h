// The EGL and OpenGL ES functions the EGL layer calls, opened when a display is first opened: a
// program that never draws never loads the GL libraries and the driver stack below them.
#pragma once

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include "Platform/KitLoader/KitLibrary.h"

#define ORVIX_HOST_EGL_FUNCTIONS(X) \
    X(eglBindAPI) X(eglChooseConfig) X(eglCreateContext) X(eglCreatePbufferSurface) X(eglDestroyContext) X(eglDestroySurface) \
    X(eglGetConfigAttrib) X(eglGetCurrentContext) X(eglGetCurrentDisplay) X(eglGetCurrentSurface) X(eglGetError) \
    X(eglGetProcAddress) X(eglInitialize) X(eglMakeCurrent) X(eglQueryString) X(eglQuerySurface) X(eglReleaseThread) X(eglSwapBuffers) \
    X(eglSwapInterval) X(eglTerminate)

#define ORVIX_HOST_GLES_FUNCTIONS(X) \
    X(glBindFramebuffer) X(glBlitFramebuffer) X(glDeleteFramebuffers) X(glDisable) X(glEnable) X(glFinish) \
    X(glFramebufferRenderbuffer) X(glGenFramebuffers) X(glGetError) X(glGetIntegerv) X(glGetRenderbufferParameteriv) \
    X(glIsEnabled) X(glRenderbufferStorage)

struct HostEGLFunctions
{
    ORVIX_HOST_EGL_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER)
};

struct HostGLESFunctions
{
    ORVIX_HOST_GLES_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER)
};

// Null when libEGL, or libGLESv2, cannot be opened (logged once). The OpenGL ES library is opened
// for the whole program, where the graphics device looks its functions up by name.
const HostEGLFunctions* GetHostEGLFunctions();
const HostGLESFunctions* GetHostGLESFunctions();
// Only once the getters answered a table.
inline const HostEGLFunctions& Egl()
{
    return *GetHostEGLFunctions();
}
inline const HostGLESFunctions& Gles()
{
    return *GetHostGLESFunctions();
}
