// The blit program and its draw.
#include "Runtime/GfxDevice/GLES/GLESBlitter.h"

#include <cstdio>

#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    // One vec4 attribute carries both halves of a vertex: xy is the clip-space position and zw the
    // texture coordinate, which is scaled before the offset is added.
    const char kVertexShader[] = "precision mediump float;attribute vec4 vertex;\nuniform vec4 uvOffsetAndScale;\nvarying vec2 texCoord;\nvoid main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n";
    // The %s is filled in by Prepare with the colour expression of the mode, so a literal percent
    // sign added here would have to be doubled.
    const char kFragmentShaderFormat[] = "precision mediump float;varying vec2 texCoord;\nuniform sampler2D tex;\nvoid main()\n{\n    vec4 c = texture2D(tex, texCoord);\n    gl_FragColor = %s;\n}\n";

    // One triangle that covers the viewport; texture coordinates run 0..1 over the visible part.
    const float kVertices[12] = {-1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f};
    const uint16_t kIndices[3] = {0, 1, 2};

    // The blit's fixed states: no depth, no stencil, no blending, all channels written, no culling.
    const GLESStencilState kNoStencil;

    // The cast is unchecked, so Proc has to be the signature of the function that slot names.
    template <typename Proc>
    Proc Get(const GLESEntryPoints& api, int slot)
    {
        return reinterpret_cast<Proc>(api.GetFunction(slot));
    }
}

// The mode counts only on the call that builds the program. Once m_Program is set, later calls
// return true without looking at it.
bool GLESBlitter::Prepare(GLESEntryPoints& api, int mode)
{
    if (m_Program != 0)
        return true;
    if (mode != kModeOpaque && mode != kModeCopy)
        return false;
    // The longest expression, vec4(c.rgb, 1.0), has 16 characters, so 32 spare bytes hold it with
    // room left.
    char fragment[sizeof(kFragmentShaderFormat) + 32];
    std::snprintf(fragment, sizeof(fragment), kFragmentShaderFormat, mode == kModeOpaque ? "vec4(c.rgb, 1.0)" : "c");

    int32_t vs = int32_t(api.CreateShader(kGLESShaderVertex, kVertexShader));
    int32_t fs = int32_t(api.CreateShader(kGLESShaderFragment, fragment));
    // Both are checked, so each failure is reported.
    const bool vertexCompiled = api.CheckShader(vs);
    const bool fragmentCompiled = api.CheckShader(fs);
    if (!vertexCompiled || !fragmentCompiled)
    {
        api.DeleteShader(vs);
        api.DeleteShader(fs);
        return false;
    }
    int32_t program = int32_t(api.CreateGraphicsProgram(uint32_t(vs), 0, 0, 0, uint32_t(fs)));
    // An attribute location takes effect at link time, so this has to come before LinkProgram.
    // Index 0 is the one Blit feeds through SetVertexAttrib.
    Get<PFNGLBINDATTRIBLOCATIONPROC>(api, kGLES_glBindAttribLocation)(GLuint(program), 0, "vertex");
    api.LinkProgram(uint32_t(program));
    api.DeleteShader(vs);
    api.DeleteShader(fs);
    if (!api.CheckProgram(program))
        return false;
    auto location = Get<PFNGLGETUNIFORMLOCATIONPROC>(api, kGLES_glGetUniformLocation);
    // m_Program doubles as the prepared flag, so it is stored only after the link check. A failed
    // attempt leaves it 0 and the next call tries again.
    m_Program = uint32_t(program);
    m_TexLocation = location(m_Program, "tex");
    m_UVLocation = location(m_Program, "uvOffsetAndScale");
    m_VertexBuffer = api.CreateBuffer(kGLESBufferArray, sizeof(kVertices), kVertices, GL_STATIC_DRAW);
    m_IndexBuffer = api.CreateBuffer(kGLESBufferElementArray, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
    return true;
}

void GLESBlitter::Release(GLESEntryPoints& api)
{
    // Resetting the record after the deletes puts m_Program back to 0, so Blit draws nothing until
    // Prepare has built the objects again.
    int32_t program = int32_t(m_Program), vertices = int32_t(m_VertexBuffer), indices = int32_t(m_IndexBuffer);
    api.DeleteProgram(program);
    api.DeleteBuffer(vertices);
    api.DeleteBuffer(indices);
    *this = GLESBlitter();
}

void GLESBlitter::Blit(GLESEntryPoints& api, uint32_t texture)
{
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Blit(api, texture, whole);
}

// Without a prepared program this returns before touching any state. Otherwise the program,
// texture and fixed states set here stay in force after the draw; only the element array binding
// is cleared.
void GLESBlitter::Blit(GLESEntryPoints& api, uint32_t texture, const float uvOffsetAndScale[4])
{
    if (m_Program == 0)
        return;
    api.UseProgram(m_Program);
    api.SetVertexAttrib(0, m_VertexBuffer, 4, 0, 0, 0, 0);
    api.BindElementArrayBuffer(m_IndexBuffer);
    api.BindTexture(0, texture, 2);
    // glUniform calls act on the current program, so UseProgram has to come first. The sampler
    // value 0 matches the unit the texture was bound to.
    Get<PFNGLUNIFORM1IPROC>(api, kGLES_glUniform1i)(m_TexLocation, 0);
    Get<PFNGLUNIFORM4FVPROC>(api, kGLES_glUniform4fv)(m_UVLocation, 1, uvOffsetAndScale);

    api.Disable(kGLESCapBlend);
    Get<PFNGLCOLORMASKPROC>(api, kGLES_glColorMask)(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    api.Disable(kGLESCapDepthTest);
    Get<PFNGLDEPTHMASKPROC>(api, kGLES_glDepthMask)(GL_FALSE);
    api.ApplyStencilState(&kNoStencil, 0);
    api.SetCullMode(0);
    api.Disable(kGLESCapPolygonOffsetFill);

    api.DrawElements(kPrimitiveTriangles, 0, 3, 0, 1);
    api.BindElementArrayBuffer(0);
}

void GLESBlitter::BlitRect(GLESEntryPoints& api, uint32_t texture, int textureWidth, int textureHeight,
    const int sourceRect[4], const int destinationRect[4])
{
    // The size test also keeps the divisions below from dividing by zero.
    if (textureWidth <= 0 || textureHeight <= 0 || sourceRect == nullptr || destinationRect == nullptr)
        return;
    // Rectangles are x, y, width, height. For a 256 x 128 texture, source {64, 32, 128, 64} gives
    // offset (0.25, 0.25) and scale (0.5, 0.5), so coordinates run from 0.25 to 0.75.
    const float uv[4] = {float(sourceRect[0]) / float(textureWidth), float(sourceRect[1]) / float(textureHeight),
        float(sourceRect[2]) / float(textureWidth), float(sourceRect[3]) / float(textureHeight)};
    auto getIntegerv = Get<PFNGLGETINTEGERVPROC>(api, kGLES_glGetIntegerv);
    auto viewport = Get<PFNGLVIEWPORTPROC>(api, kGLES_glViewport);
    auto scissor = Get<PFNGLSCISSORPROC>(api, kGLES_glScissor);
    GLint savedViewport[4] = {0, 0, 0, 0};
    GLint savedScissor[4] = {0, 0, 0, 0};
    getIntegerv(GL_VIEWPORT, savedViewport);
    getIntegerv(GL_SCISSOR_BOX, savedScissor);
    const bool scissorWasOn = Get<PFNGLISENABLEDPROC>(api, kGLES_glIsEnabled)(GL_SCISSOR_TEST) == GL_TRUE;

    // The triangle fills whatever viewport is set, so the destination rectangle is imposed by the
    // viewport alone. A scissor left on could cut part of it away.
    viewport(destinationRect[0], destinationRect[1], destinationRect[2], destinationRect[3]);
    api.Disable(kGLESCapScissorTest);
    Blit(api, texture, uv);
    viewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    if (scissorWasOn)
    {
        scissor(savedScissor[0], savedScissor[1], savedScissor[2], savedScissor[3]);
        api.Enable(kGLESCapScissorTest);
    }
}
