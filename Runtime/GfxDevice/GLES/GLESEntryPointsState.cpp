// The GL wrapper's state: the translation of engine values, the reset that reads a context's state
// back into the cache, capabilities and the fixed-function state (culling, stencil, polygon mode,
// patch size). Each call compares with the cached state before it calls GL and keeps the cache exact
// when it does.
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "Platform/Host/EGL/HostMasterContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// Setters turn engine values into GL ones through tables and skip the GL call when the cached
// value already matches. ResetState switches that comparison off, drives GL to a known state
// through the same setters and through direct calls, and switches it on again at the end. It
// therefore needs the context to be current and the entry points and m_Caps to be in place.
// Texture units and samplers are reset through the texture methods, which share m_TextureUnits,
// m_ActiveUnit and m_Caching with this code.
#define GL_FN(name) Fn<decltype(&::name)>(kGLES_##name)

// The result must be tested before out is used: out receives the value even when that value is
// kGLESUnsupported.
bool GLESEntryPoints::Translate(uint32_t value, const char* table, int index, uint32_t& out) const
{
    out = value;
    if (value != kGLESUnsupported)
        return true;
    // One line per table entry for the process: a frame that keeps asking must not flood the log.
    static std::mutex s_Mutex;
    // The set is never destroyed, so a call during process exit still finds it. Its key holds the
    // address of the table name, not a copy of the text, so callers pass string literals.
    static std::set<std::pair<const char*, int>>* s_Reported = new std::set<std::pair<const char*, int>>();
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_Reported->insert(std::make_pair(table, index)).second)
        ErrorString(Format("OpenGL ES: %s %d has no GL form on this context; the call is skipped", table, index));
    return false;
}

// There is no range check here; kind must be a valid index into bufferTargets.
uint32_t GLESEntryPoints::TargetForKind(int kind) const
{
    return m_Tables.bufferTargets[kind];
}

// ---- state reset ----

void GLESEntryPoints::ReadFramebufferBindings()
{
    GLint draw = 0;
    // GL gives this query the same number as GL_FRAMEBUFFER_BINDING, so it also works on a context
    // with a single framebuffer binding point.
    GL_FN(glGetIntegerv)(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    m_Framebuffer[kGLESFramebufferDraw] = uint32_t(draw);
    if (m_Caps->gles.hasReadDrawFramebuffer)
    {
        GLint read = 0;
        GL_FN(glGetIntegerv)(GL_READ_FRAMEBUFFER_BINDING, &read);
        m_Framebuffer[kGLESFramebufferRead] = uint32_t(read);
    }
    else
        m_Framebuffer[kGLESFramebufferRead] = m_Framebuffer[kGLESFramebufferDraw];
}

void GLESEntryPoints::ResetState(const GLESContextRecord* context)
{
    const GraphicsCaps& caps = *m_Caps;
    const GraphicsCapsGLES& g = caps.gles;
    const bool desktop = IsGLESDesktopLevel(m_ApiLevel);

    m_PlatformContext = HostMasterContext::GetCurrentEAGLContext();
    // With caching off, each setter reaches GL whatever the cache holds. Otherwise the cleared
    // mask below would make Disable(kGLESCapDepthTest) return early and leave a depth test enabled
    // earlier switched on in GL.
    m_Caching = false;
    m_EnabledCaps = 0;

    Disable(kGLESCapDepthTest);
    Disable(kGLESCapBlend);
    Disable(kGLESCapStencilTest);
    Disable(kGLESCapPolygonOffsetFill);
    Disable(kGLESCapScissorTest);
    if (g.hasSRGBWriteControl)
        Disable(kGLESCapFramebufferSRGB);
    Enable(kGLESCapDither);
    if (desktop && caps.hasMSAARenderTargets)
        Enable(kGLESCapMultisample);
    if (g.hasSeamlessCubemap)
        Enable(kGLESCapTextureCubeMapSeamless);

    // The depth test was disabled above, so GL_NEVER rejects nothing until the test is enabled.
    GL_FN(glDepthFunc)(GL_NEVER);
    GL_FN(glDepthMask)(GL_FALSE);
    GL_FN(glColorMask)(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GL_FN(glBlendFuncSeparate)(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    GL_FN(glBlendEquationSeparate)(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GL_FRONT, GL_BACK})
    {
        GL_FN(glStencilFuncSeparate)(face, GL_ALWAYS, 0, 0xFF);
        GL_FN(glStencilOpSeparate)(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    GL_FN(glStencilMask)(0xFF);
    // ApplyStencilState ignores null, so the next real state differs from this one and is sent to
    // GL.
    m_StencilState = nullptr;
    m_StencilRef = -1;
    m_CullMode = -1;
    SetCullMode(2);
    // Clockwise triangles are front faces from here on, the reverse of GL's default; mode 2 above
    // culls the counter-clockwise ones.
    GL_FN(glFrontFace)(GL_CW);
    // Neither 0 nor 1, so the first request for either mode goes through. It stays -1 where the
    // context has no polygon mode.
    m_PolygonMode = -1;
    if (g.hasPolygonMode)
        SetPolygonMode(false);

    // Each cached slot is cleared, but GL is called just for units that both the context and the
    // cache have.
    const int units = std::min(caps.maxTexUnits, int(kMaxTextureUnits));
    for (int unit = 0; unit < kMaxTextureUnits; ++unit)
        m_TextureUnits[unit] = TextureUnit();
    if (g.hasSamplerObjects)
    {
        for (int unit = 0; unit < units; ++unit)
            BindSampler(unit, 0);
    }

    // The element-array binding is the vertex array's: it is reset with the vertex array below.
    for (uint32_t& binding : m_Buffers)
        binding = 0;
    GL_FN(glBindBuffer)(GL_ARRAY_BUFFER, 0);
    if (g.hasQueryBufferObject)
        GL_FN(glBindBuffer)(GL_QUERY_BUFFER, 0);
    if (g.hasIndirectParameters)
        GL_FN(glBindBuffer)(GL_PARAMETER_BUFFER_ARB, 0);
    if (g.hasDrawIndirect)
        GL_FN(glBindBuffer)(GL_DRAW_INDIRECT_BUFFER, 0);
    if (g.hasBufferCopy)
    {
        GL_FN(glBindBuffer)(GL_COPY_READ_BUFFER, 0);
        GL_FN(glBindBuffer)(GL_COPY_WRITE_BUFFER, 0);
    }
    for (uint32_t& binding : m_UniformBuffers)
        binding = 0;
    for (uint32_t& binding : m_TransformFeedbackBuffers)
        binding = 0;
    for (uint32_t& binding : m_ShaderStorageBuffers)
        binding = 0;
    for (uint32_t& binding : m_AtomicCounterBuffers)
        binding = 0;
    if (g.hasUniformBuffer)
    {
        // glBindBufferBase also sets the generic binding of its target, so the indexed targets
        // need no separate glBindBuffer.
        for (int i = 0; i < std::min(g.maxUniformBufferBindings, int(kMaxUniformBufferBindings)); ++i)
            GL_FN(glBindBufferBase)(GL_UNIFORM_BUFFER, GLuint(i), 0);
    }
    if (caps.hasStreamOutput)
    {
        for (int i = 0; i < std::min(g.maxTransformFeedbackBuffers, int(kMaxTransformFeedbackBindings)); ++i)
            GL_FN(glBindBufferBase)(GL_TRANSFORM_FEEDBACK_BUFFER, GLuint(i), 0);
    }
    if (caps.hasComputeShaders)
    {
        for (int i = 0; i < std::min(g.maxShaderStorageBindings, int(kMaxShaderStorageBindings)); ++i)
            GL_FN(glBindBufferBase)(GL_SHADER_STORAGE_BUFFER, GLuint(i), 0);
        for (int i = 0; i < std::min(g.maxAtomicCounterBindings, int(kMaxAtomicCounterBindings)); ++i)
            GL_FN(glBindBufferBase)(GL_ATOMIC_COUNTER_BUFFER, GLuint(i), 0);
        GL_FN(glBindBuffer)(GL_DISPATCH_INDIRECT_BUFFER, 0);
    }
    m_PatchVertices = -1;

    GL_FN(glUseProgram)(0);
    m_Program = 0;
    m_ProgramHasTessellation = false;

    m_ActiveUnit = -1;
    // ActiveTexture runs for each unit, and counting down leaves unit 0 active: with 16 units the
    // loop goes from 15 to 0.
    for (int unit = units - 1; unit >= 0; --unit)
        BindTexture(unit, 0, 2);

    // Rows are tightly packed. A row of three RGB8 pixels takes 9 bytes, while GL's default
    // alignment of 4 would step 12.
    GL_FN(glPixelStorei)(GL_PACK_ALIGNMENT, 1);
    GL_FN(glPixelStorei)(GL_UNPACK_ALIGNMENT, 1);

    // The framebuffer bindings are adopted as found, not set to 0, so a framebuffer bound before
    // the reset stays bound.
    ReadFramebufferBindings();

    m_DefaultVertexArray = context != nullptr ? context->defaultVertexArray : 0;
    m_VertexArray = m_DefaultVertexArray;
    // The default vertex array is bound before ResetVertexArrayState, since attribute and
    // element-array state belongs to whichever vertex array is bound.
    if (g.hasVertexArrayObject && GL_FN(glBindVertexArray) != nullptr)
        GL_FN(glBindVertexArray)(m_DefaultVertexArray);
    ResetVertexArrayState();

    m_Caching = true;
}

// ---- capabilities ----

void GLESEntryPoints::Enable(int cap)
{
    if (cap < 0 || cap >= kGLESCapabilityCount)
        return;
    // One bit per capability index. The 64-bit cast matters from index 31 up, where shifting a
    // plain int would overflow, and the mask has room for 64 capabilities.
    const uint64_t bit = uint64_t(1) << cap;
    if (m_Caching && (m_EnabledCaps & bit))
        return;
    GL_FN(glEnable)(kGLESCapabilities[cap]);
    m_EnabledCaps |= bit;
}

void GLESEntryPoints::Disable(int cap)
{
    if (cap < 0 || cap >= kGLESCapabilityCount)
        return;
    const uint64_t bit = uint64_t(1) << cap;
    if (m_Caching && !(m_EnabledCaps & bit))
        return;
    GL_FN(glDisable)(kGLESCapabilities[cap]);
    m_EnabledCaps &= ~bit;
}

// ---- fixed function ----

void GLESEntryPoints::SetCullMode(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    if (m_Caching && m_CullMode == mode)
        return;
    m_CullMode = mode;
    // Mode 0 turns culling off and leaves GL's chosen face as it was; 1 culls front faces and 2
    // back faces. Leaving mode 0 sets the face again, so the old choice does not matter.
    if (mode == 0)
    {
        Disable(kGLESCapCullFace);
        return;
    }
    GL_FN(glCullFace)(mode == 1 ? GL_FRONT : GL_BACK);
    Enable(kGLESCapCullFace);
}

void GLESEntryPoints::ApplyStencilState(const GLESStencilState* state, int ref)
{
    // Independent of the caching switch: state objects are unique per description.
    if (state == nullptr || (state == m_StencilState && ref == m_StencilRef))
        return;
    // Both faces are checked, even for a one-sided state, before the cache or GL is touched. A
    // rejected state thus leaves the previous one fully in force.
    for (int face = 0; face < 2; ++face)
    {
        if (state->func[face] < 0 || state->func[face] > 8 || state->failOp[face] < 0 || state->failOp[face] > 7
            || state->depthFailOp[face] < 0 || state->depthFailOp[face] > 7 || state->passOp[face] < 0 || state->passOp[face] > 7)
            return;
    }
    m_StencilState = state;
    m_StencilRef = ref;
    if (state->enabled)
        Enable(kGLESCapStencilTest);
    else
        Disable(kGLESCapStencilTest);
    if (state->twoSided)
    {
        for (int face = 0; face < 2; ++face)
        {
            const GLenum glFace = face == 0 ? GL_FRONT : GL_BACK;
            GL_FN(glStencilFuncSeparate)(glFace, kGLESCompareFunctions[state->func[face]], ref, state->readMask);
            GL_FN(glStencilOpSeparate)(glFace, kGLESStencilOps[state->failOp[face]], kGLESStencilOps[state->depthFailOp[face]],
                kGLESStencilOps[state->passOp[face]]);
        }
    }
    else
    {
        // The calls without a face argument set front and back together, from entry 0.
        GL_FN(glStencilFunc)(kGLESCompareFunctions[state->func[0]], ref, state->readMask);
        GL_FN(glStencilOp)(kGLESStencilOps[state->failOp[0]], kGLESStencilOps[state->depthFailOp[0]], kGLESStencilOps[state->passOp[0]]);
    }
    // One write mask serves both faces, and GL applies it to stencil clears as well.
    GL_FN(glStencilMask)(state->writeMask);
}

void GLESEntryPoints::SetPolygonMode(bool wireframe)
{
    if (!m_Caps->gles.hasPolygonMode)
        return;
    if (m_Caching && m_PolygonMode == int(wireframe))
        return;
    m_PolygonMode = int(wireframe);
    // GL has separate polygon-offset switches for filled and line polygons, so the line switch
    // follows the mode.
    if (wireframe)
        Enable(kGLESCapPolygonOffsetLine);
    else
        Disable(kGLESCapPolygonOffsetLine);
    Fn<GLESPolygonModeProc>(kGLES_glPolygonMode)(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
}

void GLESEntryPoints::SetPatchVertices(int count)
{
    if (m_Caching && m_PatchVertices == count)
        return;
    if (GL_FN(glPatchParameteri) == nullptr)
        return;
    GL_FN(glPatchParameteri)(GL_PATCH_VERTICES, count);
    // Stored after the entry-point check, so the cache does not claim a value that GL was never
    // given.
    m_PatchVertices = count;
}
