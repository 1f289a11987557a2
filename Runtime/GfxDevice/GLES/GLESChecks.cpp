// Compile, link and framebuffer-completeness checks.
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"

#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// The checks below call GL through the loaded slots, so they need a filled function table and a
// current context. The macro takes the pointer type from the header declaration of the same name,
// which keeps slot and signature in step.
#define GL_FN(name) Fn<decltype(&::name)>(kGLES_##name)

namespace
{
    // Read with an index found in kGLESShaderStages, so both arrays must keep the same order.
    const char* const kStageNames[kGLESShaderStageCount] = {"vertex shader", "tessellation control shader",
        "tessellation evaluation shader", "geometry evaluation shader", "fragment evaluation shader",
        "compute evaluation shader"};
}

// Zero and -1 mean no shader and fail without a GL call. A failed compile deletes the shader and
// writes -1 back, so checking the same variable again stops at the first test and reports nothing
// twice.
bool GLESEntryPoints::CheckShader(int32_t& shader)
{
    if (shader == 0 || shader == -1)
        return false;
    const GLuint name = GLuint(shader);
    GLint status = GL_FALSE;
    GL_FN(glGetShaderiv)(name, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;

    GLint logLength = 0;
    GL_FN(glGetShaderiv)(name, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        // The reported length already counts the terminator; the extra zero byte keeps the text
        // terminated even if GL writes nothing. A length of 120 gives 121 bytes, of which GL may
        // fill 120.
        std::vector<char> log(size_t(logLength) + 1, '\0');
        GL_FN(glGetShaderInfoLog)(name, logLength, nullptr, log.data());
        GLint sourceLength = 0;
        GL_FN(glGetShaderiv)(name, GL_SHADER_SOURCE_LENGTH, &sourceLength);
        if (sourceLength > 0)
        {
            std::vector<char> source(size_t(sourceLength) + 1, '\0');
            GL_FN(glGetShaderSource)(name, sourceLength, nullptr, source.data());
            GLint type = 0;
            GL_FN(glGetShaderiv)(name, GL_SHADER_TYPE, &type);
            int stage = 0;
            for (int i = 0; i < kGLESShaderStageCount; ++i)
            {
                if (kGLESShaderStages[i] == uint32_t(type))
                    stage = i;
            }
            PrintConsole("-------- Shader compilation failed\n");
            PrintConsoleWrapped(source.data(), -1);
            PrintConsole("-------- failed compiling:\n");
            PrintConsoleWrapped(kStageNames[stage], -1);
        }
        PrintConsole("-------- GLSL error:\n\n");
        PrintConsoleWrapped(log.data(), -1);
    }
    else
        ErrorString("GLSL compilation failed, no infolog provided");
    GL_FN(glDeleteShader)(name);
    shader = -1;
    return false;
}

bool GLESEntryPoints::CheckProgram(int32_t& program)
{
    if (program == 0 || program == -1)
        return false;
    const GLuint name = GLuint(program);
    // Starting from GL_FALSE makes a query that writes nothing count as a failed link.
    GLint status = GL_FALSE;
    GL_FN(glGetProgramiv)(name, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    GLint logLength = 0;
    GL_FN(glGetProgramiv)(name, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        std::vector<char> log(size_t(logLength) + 1, '\0');
        GL_FN(glGetProgramInfoLog)(name, logLength, nullptr, log.data());
        ErrorString(Format("-------- GLSL link error: %s\n\n", log.data()));
    }
    else
        ErrorString("-------- GLSL link failed, no info log provided.");
    DeleteProgram(program);
    return false;
}

bool GLESEntryPoints::CheckFramebufferStatus(uint32_t framebuffer)
{
    GLenum status = 0;
    // The named query leaves the bindings alone. Any other value takes the bind path, which must
    // put the previous draw framebuffer back. That one comes from the wrapper's own record, so it
    // is right only while binds go through BindFramebuffer.
    if (m_Caps->gles.directStateAccess == 2)
        status = Fn<GLESCheckNamedFramebufferStatusProc>(kGLES_glCheckNamedFramebufferStatus)(framebuffer, GL_FRAMEBUFFER);
    else
    {
        const uint32_t previous = m_Framebuffer[kGLESFramebufferDraw];
        BindFramebuffer(kGLESFramebufferDraw, framebuffer);
        status = GL_FN(glCheckFramebufferStatus)(GL_FRAMEBUFFER);
        BindFramebuffer(kGLESFramebufferDraw, previous);
    }
    return status == GL_FRAMEBUFFER_COMPLETE;
}
