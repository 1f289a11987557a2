// The GL wrapper's operations: each compares with the cached state before it calls GL and keeps the
// cache exact when it does.
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDevice/GLES/GLESShellCalls.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/TextureFormat.h"

// Takes the function pointer type from the GL header's own declaration and the slot from the
// matching kGLES_ enumerator, so the two cannot drift apart. It works only for names the included
// headers declare; the other entry points below spell out a ...Proc type. The result can be null
// where the context lacks the function, which is why several callers compare it first.
#define GL_FN(name) Fn<decltype(&::name)>(kGLES_##name)

namespace
{
    // Decides by format number whether a level is sent through the glCompressed calls. All range
    // ends are inclusive: 12 is compressed and 13 is not. The target-based TexSubImage overload
    // asks the table row's flag instead, so a new compressed format has to be entered in both
    // places.
    bool IsBlockCompressed(int format)
    {
        return (format >= 10 && format <= 12) || (format >= 30 && format <= 36) || (format >= 41 && format <= 59);
    }
}

// Gate between a table entry and GL: true means out holds a usable enum, false means the caller
// must skip the call or supply its own fallback. Note that out is written in both cases, so after
// a false return it holds the unsupported marker and must not reach GL.
bool GLESEntryPoints::Translate(uint32_t value, const char* table, int index, uint32_t& out) const
{
    out = value;
    if (value != kGLESUnsupported)
        return true;
    // One line per table entry for the process: a frame that keeps asking must not flood the log.
    static std::mutex s_Mutex;
    // Allocated once and not freed, so it stays usable for calls made while static objects are
    // being destroyed. The key compares the address of the table string, not its text, so callers
    // should pass string literals; a temporary buffer would defeat the once-only rule.
    static std::set<std::pair<const char*, int>>* s_Reported = new std::set<std::pair<const char*, int>>();
    std::lock_guard<std::mutex> lock(s_Mutex);
    // insert reports true only for a pair not yet present, so the first failure logs and repeats
    // stay silent.
    if (s_Reported->insert(std::make_pair(table, index)).second)
        ErrorString(Format("OpenGL ES: %s %d has no GL form on this context; the call is skipped", table, index));
    return false;
}

// Unchecked index: callers pass a kind that is already in range.
uint32_t GLESEntryPoints::TargetForKind(int kind) const
{
    return m_Tables.bufferTargets[kind];
}

// ---- state reset ----

void GLESEntryPoints::ReadFramebufferBindings()
{
    GLint draw = 0;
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

// Brings GL and the cache to one known baseline, for use when the cached values can no longer be
// relied on. It must run with the target context current, since every call here acts on that
// context, and after the capabilities are filled in, since they decide which calls are made.
void GLESEntryPoints::ResetState(const GLESContextRecord* context)
{
    const GraphicsCaps& caps = *m_Caps;
    const GraphicsCapsGLES& g = caps.gles;
    const bool desktop = IsGLESDesktopLevel(m_ApiLevel);

    m_PlatformContext = GetCurrentEAGLContext();
    // While this is false, Enable, Disable and the Bind functions skip their comparison and always
    // call GL. Without it a stale cache entry that happens to match the baseline would suppress
    // the very call that is needed.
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

    // These values go straight to GL without passing through a cached setter. The depth test is
    // already disabled above, so GL_NEVER rejects nothing until the test is enabled again.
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
    // ApplyStencilState ignores the caching switch, so its remembered pointer has to be cleared by
    // hand. Null never equals a state that function accepts, so the next one is applied in full.
    m_StencilState = nullptr;
    m_StencilRef = -1;
    // -1 is outside the accepted modes 0 to 2, so it cannot match a request. The call below then
    // selects back faces and enables culling.
    m_CullMode = -1;
    SetCullMode(2);
    GL_FN(glFrontFace)(GL_CW);
    m_PolygonMode = -1;
    if (g.hasPolygonMode)
        SetPolygonMode(false);

    // The cache arrays have a fixed size while the context reports its own limit, so GL is touched
    // only up to the smaller of the two. With 16 reported units and room for 32, units 0 to 15 are
    // reset in GL but all 32 records are cleared.
    const int units = std::min(caps.maxTexUnits, int(kMaxTextureUnits));
    for (int unit = 0; unit < kMaxTextureUnits; ++unit)
        m_TextureUnits[unit] = TextureUnit();
    if (g.hasSamplerObjects)
    {
        // Must follow the clearing of the records above, because BindSampler stores its result in
        // them.
        for (int unit = 0; unit < units; ++unit)
            BindSampler(unit, 0);
    }

    for (uint32_t& binding : m_Buffers)
        binding = 0;
    GL_FN(glBindBuffer)(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Changing the index buffer binding also marks the vertex input as dirty; each function here
    // that touches that binding does the same.
    m_VertexInputDirty |= kVertexInputDirtyBits;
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
    // Indexed binding points exist only where the feature does, so each loop is guarded by its
    // capability and bounded by both the context's limit and the array size.
    if (g.hasUniformBuffer)
    {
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
    // Forgotten instead of set: the first SetPatchVertices with a real count reaches GL.
    m_PatchVertices = -1;

    GL_FN(glUseProgram)(0);
    m_Program = 0;
    m_ProgramHasTessellation = false;

    m_ActiveUnit = -1;
    // Counts down so that unit 0 is bound last and is left as the active unit. Each pass also
    // stores a valid record with name 0, which gives later save-and-restore code something to
    // return to.
    for (int unit = units - 1; unit >= 0; --unit)
        BindTexture(unit, 0, 2);

    GL_FN(glPixelStorei)(GL_PACK_ALIGNMENT, 1);
    GL_FN(glPixelStorei)(GL_UNPACK_ALIGNMENT, 1);

    ReadFramebufferBindings();

    // The array that stands for "none" in this context. It can be a real object and not 0, so
    // DeleteVertexArray returns to this name.
    m_DefaultVertexArray = context != nullptr ? context->defaultVertexArray : 0;
    m_VertexArray = m_DefaultVertexArray;
    if (g.hasVertexArrayObject && GL_FN(glBindVertexArray) != nullptr)
        GL_FN(glBindVertexArray)(m_DefaultVertexArray);

    // Enabled attributes belong to the bound vertex array, so this has to come after the default
    // array is bound; earlier it would change whichever array was bound before.
    for (int i = 0; i < std::min(g.maxVertexAttribs, int(kMaxVertexAttribs)); ++i)
        GL_FN(glDisableVertexAttribArray)(GLuint(i));
    m_EnabledAttribs = 0;
    for (VertexAttrib& attrib : m_Attribs)
        attrib = VertexAttrib();

    // Last on purpose: from here on the cache describes GL, and matching requests may be skipped.
    m_Caching = true;
}

// ---- capabilities ----

void GLESEntryPoints::Enable(int cap)
{
    if (cap < 0 || cap >= kGLESCapabilityCount)
        return;
    // The shift is done in 64 bits because the capabilities share one 64-bit mask; a plain int
    // shift would be undefined from bit 31 or 32 upwards.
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
    // The test is the reverse of the one in Enable: a clear bit means GL already has the
    // capability off. With caching off the bit is ignored and the call is made regardless.
    if (m_Caching && !(m_EnabledCaps & bit))
        return;
    GL_FN(glDisable)(kGLESCapabilities[cap]);
    m_EnabledCaps &= ~bit;
}

// ---- programs ----

void GLESEntryPoints::UseProgram(uint32_t program, bool hasTessellation)
{
    // Stored before the early return, so the flag follows the latest request even when the program
    // is unchanged. The draw functions read it to choose GL_PATCHES over the requested topology.
    m_ProgramHasTessellation = hasTessellation;
    if (m_Caching && m_Program == program)
        return;
    GL_FN(glUseProgram)(program);
    m_Program = program;
}

// Returns the shader name without asking for the compile status, so a nonzero result does not mean
// that the source compiled. An unknown stage or a null source gives 0.
uint32_t GLESEntryPoints::CreateShader(int stage, const char* source)
{
    if (stage < 0 || stage >= kGLESShaderStageCount || source == nullptr)
        return 0;
    const GLuint shader = GL_FN(glCreateShader)(kGLESShaderStages[stage]);
    // A null length array tells GL that the source is null-terminated.
    GL_FN(glShaderSource)(shader, 1, &source, nullptr);
    GL_FN(glCompileShader)(shader);
    return shader;
}

uint32_t GLESEntryPoints::CreateProgram()
{
    return GL_FN(glCreateProgram)();
}

// Attaches the stages that are present and returns the program unlinked, so settings that take
// effect at link time can still be made. The caller must finish with LinkProgram;
// CreateComputeProgram, by contrast, links at once.
uint32_t GLESEntryPoints::CreateGraphicsProgram(uint32_t vs, uint32_t tcs, uint32_t tes, uint32_t gs, uint32_t fs)
{
    const GLuint program = CreateProgram();
    for (uint32_t shader : {vs, tcs, tes, gs, fs})
    {
        // 0 stands for an absent stage: a plain vertex and fragment pair arrives with tcs, tes and
        // gs all 0.
        if (shader != 0)
            GL_FN(glAttachShader)(program, shader);
    }
    return program;
}

uint32_t GLESEntryPoints::CreateComputeProgram(uint32_t cs)
{
    const GLuint program = CreateProgram();
    GL_FN(glAttachShader)(program, cs);
    LinkProgram(program);
    return program;
}

void GLESEntryPoints::LinkProgram(uint32_t program)
{
    GL_FN(glLinkProgram)(program);
}

void GLESEntryPoints::DeleteShader(int32_t& name)
{
    // Both 0 and -1 count as "no object" in all the delete functions here. Writing -1 back
    // afterwards makes a second call on the same variable do nothing.
    if (name == 0 || name == -1)
        return;
    GL_FN(glDeleteShader)(GLuint(name));
    name = -1;
}

void GLESEntryPoints::DeleteProgram(int32_t& name)
{
    if (name == 0 || name == -1)
        return;
    // GL keeps a program alive while it is in use, so it is unbound first. Clearing the cache
    // matters as well: GL may hand the same name to a later program, and UseProgram would then
    // take it for the one already bound.
    if (m_Program == uint32_t(name))
    {
        GL_FN(glUseProgram)(0);
        m_Program = 0;
        m_ProgramHasTessellation = false;
    }
    GL_FN(glDeleteProgram)(GLuint(name));
    name = -1;
}

// ---- framebuffers ----

bool GLESEntryPoints::BindFramebuffer(int kind, uint32_t name)
{
    if (kind != kGLESFramebufferDraw && kind != kGLESFramebufferRead)
        return false;
    if (m_Caching && m_Framebuffer[kind] == name)
        return false;
    const uint32_t target = m_Tables.framebufferTargets[kind];
    GL_FN(glBindFramebuffer)(target, name);
    // GL_FRAMEBUFFER sets the draw and the read binding together, so both cache entries must
    // change. Example: binding 5 for reading on such a context also makes 5 the draw framebuffer.
    if (target == GL_FRAMEBUFFER)
        m_Framebuffer[0] = m_Framebuffer[1] = name;
    else
        m_Framebuffer[kind] = name;
    return true;
}

void GLESEntryPoints::DeleteFramebuffer(int32_t& name)
{
    if (name == 0 || name == -1)
        return;
    // Checks both bindings, since a framebuffer may be bound for drawing, for reading or for both.
    // Where one target serves both, the first pass already zeroes both entries and the second
    // finds nothing to do.
    for (int kind = 0; kind < 2; ++kind)
    {
        if (m_Framebuffer[kind] == uint32_t(name))
            BindFramebuffer(kind, 0);
    }
    const GLuint framebuffer = GLuint(name);
    GL_FN(glDeleteFramebuffers)(1, &framebuffer);
    name = -1;
}

void GLESEntryPoints::SetDrawBuffers(int count, const uint32_t* buffers)
{
    if (buffers == nullptr || count < 0)
        return;
    // On desktop levels a list of at most one buffer goes through glDrawBuffer. A count of 0
    // becomes GL_NONE, which turns colour output off; the buffers pointer must still be non-null
    // for that to be reached.
    if (IsGLESDesktopLevel(m_ApiLevel) && count <= 1)
    {
        if (auto drawBuffer = Fn<GLESDrawBufferProc>(kGLES_glDrawBuffer))
            drawBuffer(count == 1 ? buffers[0] : GL_NONE);
        return;
    }
    GL_FN(glDrawBuffers)(count, buffers);
}

// Allocates by one of three routes, chosen by directStateAccess: 2 creates and sizes the object by
// name without any binding, 1 creates it by binding and sizes it by name, and any other value does
// both through the binding. A samples value of 0 or 1 asks for ordinary storage, as does a context
// without multisampled targets.
uint32_t GLESEntryPoints::CreateRenderbuffer(int samples, uint32_t internalFormat, int width, int height)
{
    const GraphicsCapsGLES& g = m_Caps->gles;
    const bool multisample = samples > 1 && m_Caps->hasMSAARenderTargets;
    GLuint name = 0;
    if (g.directStateAccess == 2)
    {
        Fn<GLESCreateRenderbuffersProc>(kGLES_glCreateRenderbuffers)(1, &name);
        if (multisample)
            Fn<GLESNamedRenderbufferStorageMultisampleProc>(kGLES_glNamedRenderbufferStorageMultisample)(name, samples, internalFormat, width, height);
        else
            Fn<GLESNamedRenderbufferStorageProc>(kGLES_glNamedRenderbufferStorage)(name, internalFormat, width, height);
        return name;
    }
    GL_FN(glGenRenderbuffers)(1, &name);
    // glGenRenderbuffers only reserves a name; the first bind creates the object, so the bind is
    // needed even when the storage is then set by name.
    GL_FN(glBindRenderbuffer)(GL_RENDERBUFFER, name);
    if (g.directStateAccess == 1)
    {
        if (multisample)
            Fn<GLESNamedRenderbufferStorageMultisampleProc>(kGLES_glNamedRenderbufferStorageMultisample)(name, samples, internalFormat, width, height);
        else
            Fn<GLESNamedRenderbufferStorageProc>(kGLES_glNamedRenderbufferStorage)(name, internalFormat, width, height);
    }
    else if (multisample && GL_FN(glRenderbufferStorageMultisample) != nullptr)
        GL_FN(glRenderbufferStorageMultisample)(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        GL_FN(glRenderbufferStorage)(GL_RENDERBUFFER, internalFormat, width, height);
    // The renderbuffer binding is not cached, so this function leaves it at 0 and not at what it
    // was before.
    GL_FN(glBindRenderbuffer)(GL_RENDERBUFFER, 0);
    return name;
}

void GLESEntryPoints::DeleteRenderbuffer(int32_t& name)
{
    if (name == 0 || name == -1)
        return;
    GL_FN(glBindRenderbuffer)(GL_RENDERBUFFER, 0);
    const GLuint renderbuffer = GLuint(name);
    GL_FN(glDeleteRenderbuffers)(1, &renderbuffer);
    name = -1;
}

void GLESEntryPoints::QueryFramebufferBits(GLESFramebufferBits& out)
{
    // Starts from the struct's defaults, so fields whose query is skipped for lack of the
    // capability still have a defined value. The queries describe the framebuffer that is bound
    // for drawing at the time of the call.
    out = GLESFramebufferBits();
    auto get = GL_FN(glGetIntegerv);
    get(GL_RED_BITS, &out.red);
    get(GL_GREEN_BITS, &out.green);
    get(GL_BLUE_BITS, &out.blue);
    get(GL_ALPHA_BITS, &out.alpha);
    get(GL_DEPTH_BITS, &out.depth);
    if (m_Caps->hasPackedDepthStencil)
        get(GL_STENCIL_BITS, &out.stencil);
    if (m_Caps->hasMSAARenderTargets)
    {
        get(GL_SAMPLES, &out.samples);
        get(GL_SAMPLE_BUFFERS, &out.sampleBuffers);
    }
    if (m_Caps->gles.hasNVCoverageSample)
    {
        get(GL_COVERAGE_SAMPLES_NV, &out.coverageSamples);
        get(GL_COVERAGE_BUFFERS_NV, &out.coverageBuffers);
    }
}

// Copies or resolves a rectangle between two framebuffers, scaling if the sizes differ. The size
// comparison and the source's sample count select the filter and whether one blit is enough.
// temporary is used only for a scaled copy from a multisampled source on a context that cannot do
// that in one step; it must then be a framebuffer that covers the source rectangle.
void GLESEntryPoints::BlitFramebuffer(uint32_t source, int sourceBuffer, uint32_t destination, uint32_t temporary,
    const GLESRect& s, const GLESRect& d, int maskIndex)
{
    if (maskIndex < 0 || maskIndex > 3 || sourceBuffer < 0 || sourceBuffer > 10)
        return;
    const GraphicsCapsGLES& g = m_Caps->gles;
    const bool dsa = g.directStateAccess == 2;
    const uint32_t mask = kGLESBufferMasks[maskIndex];
    // Saved before anything is bound, because the sample query below may already replace the draw
    // binding.
    const uint32_t previousDraw = m_Framebuffer[kGLESFramebufferDraw];
    const uint32_t previousRead = m_Framebuffer[kGLESFramebufferRead];

    GLint samples = 0;
    if (dsa)
        Fn<GLESGetNamedFramebufferParameterivProc>(kGLES_glGetNamedFramebufferParameteriv)(source, GL_SAMPLES, &samples);
    else
    {
        // GL_SAMPLES describes the draw framebuffer, so without the by-name query the source has
        // to be bound for drawing just to be asked.
        BindFramebuffer(kGLESFramebufferDraw, source);
        GL_FN(glGetIntegerv)(GL_SAMPLES, &samples);
    }
    const bool sameSize = s.width == d.width && s.height == d.height;
    const bool multisampled = samples > 1;

    // Stays 0 when sourceBuffer is 1, the index for which no read buffer is selected anywhere
    // below. For framebuffer 0 the table is bypassed and GL_BACK is read, since the default
    // framebuffer has no colour attachments.
    uint32_t readBuffer = 0;
    if (sourceBuffer != 1 && !Translate(source == 0 ? GL_BACK : kGLESDrawBuffers[sourceBuffer], "read buffer", sourceBuffer, readBuffer))
        return;

    // Performs one copy with the shared mask. It is called a second time for the two-step resolve,
    // and so has to tell the original source, which uses the requested read buffer, from the
    // temporary.
    auto blit = [&](uint32_t from, uint32_t to, const GLESRect& a, const GLESRect& b, GLenum filter) {
        if (dsa)
        {
            if (sourceBuffer != 1)
                Fn<GLESNamedFramebufferReadBufferProc>(kGLES_glNamedFramebufferReadBuffer)(from, from == source ? readBuffer : GL_COLOR_ATTACHMENT0);
            // GL takes two corners and not a size: x 10 with width 100 is passed as 10 and 110.
            Fn<GLESBlitNamedFramebufferProc>(kGLES_glBlitNamedFramebuffer)(from, to, a.x, a.y, a.x + a.width, a.y + a.height,
                b.x, b.y, b.x + b.width, b.y + b.height, mask, filter);
            return;
        }
        BindFramebuffer(kGLESFramebufferRead, from);
        GLint previousReadBuffer = GL_BACK;
        const bool setReadBuffer = sourceBuffer != 1 && from == source;
        if (setReadBuffer)
        {
            // The read buffer is part of the framebuffer object's state, so it is saved here and
            // put back after the blit; otherwise later reads from this framebuffer would use the
            // buffer chosen for this copy.
            GL_FN(glGetIntegerv)(GL_READ_BUFFER, &previousReadBuffer);
            GL_FN(glReadBuffer)(readBuffer);
        }
        BindFramebuffer(kGLESFramebufferDraw, to);
        GL_FN(glBlitFramebuffer)(a.x, a.y, a.x + a.width, a.y + a.height, b.x, b.y, b.x + b.width, b.y + b.height, mask, filter);
        if (setReadBuffer)
        {
            // The read buffer call acts on whatever is bound for reading, so the binding is
            // asserted again first. It costs no GL call if the cache says that nothing moved.
            BindFramebuffer(kGLESFramebufferRead, from);
            GL_FN(glReadBuffer)(GLenum(previousReadBuffer));
        }
    };

    // At equal sizes each pixel maps to exactly one pixel, so no interpolation is needed; this
    // also covers the plain multisample resolve.
    if (sameSize)
        blit(source, destination, s, d, GL_NEAREST);
    else if (!multisampled)
        blit(source, destination, s, d, GL_LINEAR);
    else if (g.hasScaledMultisampleBlit)
        blit(source, destination, s, d, GL_SCALED_RESOLVE_NICEST_EXT);
    else
    {
        // A multisampled source cannot be scaled in one blit: resolve at its own size first.
        GLESRect resolved = s;
        // Example: a 4-sample 1920x1080 source going to 960x540 is first resolved into the
        // temporary at 1920x1080, then scaled down from there with linear filtering. Both steps
        // use the source's own origin, so the image sits at the same offset in the temporary.
        blit(source, temporary, s, resolved, GL_NEAREST);
        blit(temporary, destination, resolved, d, GL_LINEAR);
    }
    // The by-name route did not touch the bindings, so only the bound route has anything to put
    // back.
    if (!dsa)
    {
        BindFramebuffer(kGLESFramebufferDraw, previousDraw);
        BindFramebuffer(kGLESFramebufferRead, previousRead);
    }
}

void GLESEntryPoints::ResolveFramebuffer(uint32_t source, int sourceBuffer, uint32_t destination, int width, int height, int maskIndex)
{
    if (!m_Caps->gles.hasFramebufferBlit)
        return;
    GLESRect rect;
    rect.width = width;
    rect.height = height;
    // Source and destination share one rectangle, so BlitFramebuffer takes its equal-size branch
    // and never uses the temporary; that is why 0 can be passed for it.
    BlitFramebuffer(source, sourceBuffer, destination, 0, rect, rect, maskIndex);
}

// ---- textures ----

void GLESEntryPoints::ActiveTexture(int unit)
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    if (m_Caching && m_ActiveUnit == unit)
        return;
    GL_FN(glActiveTexture)(GL_TEXTURE0 + GLenum(unit));
    m_ActiveUnit = unit;
}

void GLESEntryPoints::BindTexture(int unit, uint32_t name, int dimension)
{
    ActiveTexture(unit);
    BindTextureOnActiveUnit(name, dimension);
}

void GLESEntryPoints::BindTextureOnActiveUnit(uint32_t name, int dimension)
{
    // -1 means that the active unit is unknown, as during a reset. Unit 0 is chosen first because
    // the value is about to be used as an array index.
    if (m_ActiveUnit < 0)
        ActiveTexture(0);
    if (dimension < 0 || dimension > 4)
        return;
    uint32_t target = 0;
    if (!Translate(m_Tables.textureTargets[dimension], "texture dimension", dimension, target))
        return;
    TextureUnit& unit = m_TextureUnits[m_ActiveUnit];
    // Each unit has one record, although GL keeps a separate binding per target. Alternating
    // between two dimensions on one unit therefore reaches GL each time, since name and target
    // must both match.
    if (m_Caching && unit.valid && unit.name == name && unit.target == target)
        return;
    GL_FN(glBindTexture)(target, name);
    unit.name = name;
    unit.target = target;
    unit.dimension = dimension;
    unit.valid = true;
}

// With directStateAccess 2 the texture's target is fixed at creation, and 0 is returned if the
// dimension has no target here. Otherwise only a name is reserved, and the first bind gives it its
// target.
uint32_t GLESEntryPoints::GenTexture(int dimension)
{
    GLuint name = 0;
    if (m_Caps->gles.directStateAccess == 2 && dimension >= 0 && dimension <= 4)
    {
        uint32_t target = 0;
        if (Translate(m_Tables.textureTargets[dimension], "texture dimension", dimension, target))
            Fn<GLESCreateTexturesProc>(kGLES_glCreateTextures)(target, 1, &name);
        return name;
    }
    GL_FN(glGenTextures)(1, &name);
    return name;
}

uint32_t GLESEntryPoints::CreateTexture(int dimension, int levels, int format, bool sRGB, int width, int height, int depth, bool generateMips)
{
    const uint32_t name = GenTexture(dimension);
    AllocateTextureStorage(name, dimension, levels, format, sRGB, width, height, depth, generateMips);
    return name;
}

// Reserves all levels without uploading data and sets baseline sampling parameters. Only
// dimensions 2 and 3 with at least one level are accepted. On the bound route the active unit's
// texture is saved and restored, so callers do not see their binding change.
void GLESEntryPoints::AllocateTextureStorage(uint32_t name, int dimension, int levels, int format, bool sRGB, int width,
    int height, int depth, bool generateMips)
{
    if (format < 0 || format >= kGLESTextureFormatCount || (dimension != 2 && dimension != 3) || levels < 1)
    {
        ErrorString(Format("OpenGL ES: texture storage of dimension %d, format %d and %d levels cannot be allocated", dimension, format, levels));
        return;
    }
    const GLESFormatRow& row = m_Tables.formats[format];
    uint32_t internalFormat = 0, target = 0;
    // Both lookups happen before any GL call, so an unsupported format or dimension leaves the
    // texture without storage and GL state unchanged.
    if (!Translate(sRGB ? row.sRGB : row.linear, "texture format", format, internalFormat)
        || !Translate(m_Tables.textureTargets[dimension], "texture dimension", dimension, target))
        return;
    const GraphicsCapsGLES& g = m_Caps->gles;

    if (g.directStateAccess == 2)
    {
        if (dimension == 2)
            Fn<GLESTextureStorage2DProc>(kGLES_glTextureStorage2D)(name, levels, internalFormat, width, height);
        else
            Fn<GLESTextureStorage3DProc>(kGLES_glTextureStorage3D)(name, levels, internalFormat, width, height, depth);
        auto parameter = Fn<GLESTextureParameteriProc>(kGLES_glTextureParameteri);
        parameter(name, GL_TEXTURE_BASE_LEVEL, 0);
        // Levels count from 0, so a 5-level texture ends at level 4. Without this limit GL would
        // expect a longer mip chain and could treat the texture as incomplete.
        parameter(name, GL_TEXTURE_MAX_LEVEL, levels - 1);
        // A mipmapped filter is chosen only when there is more than one level to select from.
        parameter(name, GL_TEXTURE_MIN_FILTER, levels == 1 ? GL_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
        parameter(name, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        parameter(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        parameter(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (m_Caps->has3DTextures)
            parameter(name, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        if (generateMips)
            Fn<GLESGenerateTextureMipmapProc>(kGLES_glGenerateTextureMipmap)(name);
        return;
    }

    if (m_ActiveUnit < 0)
        ActiveTexture(0);
    // A copy and not a reference, because the next bind overwrites this very record.
    const TextureUnit previous = m_TextureUnits[m_ActiveUnit];
    BindTextureOnActiveUnit(name, dimension);
    if (g.hasTextureStorage)
    {
        if (dimension == 2)
            GL_FN(glTexStorage2D)(target, levels, internalFormat, width, height);
        else
            GL_FN(glTexStorage3D)(target, levels, internalFormat, width, height, depth);
    }
    else
    {
        const bool compressed = IsBlockCompressed(format);
        for (int level = 0; level < levels; ++level)
        {
            // Each level halves every side but never falls below 1. Example: 10x3 with three
            // levels gives 10x3, 5x1 and 2x1; without the clamp the last height would be 3 >> 2,
            // which is 0.
            const int w = std::max(width >> level, 1), h = std::max(height >> level, 1), d = std::max(depth >> level, 1);
            // Compressed levels need their byte size stated even though no data is passed.
            if (dimension == 2 && compressed)
                GL_FN(glCompressedTexImage2D)(target, level, internalFormat, w, h, 0, GLsizei(GetMipLevelSize(w, h, format)), nullptr);
            else if (dimension == 2)
                GL_FN(glTexImage2D)(target, level, GLint(internalFormat), w, h, 0, row.format, row.type, nullptr);
            else if (!compressed)
                GL_FN(glTexImage3D)(target, level, GLint(internalFormat), w, h, d, 0, row.format, row.type, nullptr);
        }
    }
    if (g.hasTextureMaxLevel)
    {
        GL_FN(glTexParameteri)(target, GL_TEXTURE_BASE_LEVEL, 0);
        GL_FN(glTexParameteri)(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    }
    if (generateMips)
        GL_FN(glGenerateMipmap)(target);
    // Needs the texture's storage settings done but not its binding, as it binds the name itself.
    // It leaves the texture bound, so the restore has to come after it. The zeros mean no
    // anisotropy and no mip bias.
    SetTextureSamplerParams(name, dimension, 0, 1, 0, 0.0f, false);
    // If nothing was recorded for the unit there is no known texture to return to, and the new one
    // stays bound.
    if (previous.valid)
        BindTextureOnActiveUnit(previous.name, previous.dimension);
}

// Updates part of one level of a named texture, then puts the unit's previous texture back.
// Storage for the level must already exist. The other overload takes a raw GL target and writes a
// whole level of whatever is bound.
void GLESEntryPoints::TexSubImage(uint32_t name, int dimension, int level, int format, int x, int y, int z, int width,
    int height, int depth, size_t dataSize, const void* data)
{
    if (format < 0 || format >= kGLESTextureFormatCount || dimension < 0 || dimension > 4)
        return;
    const GLESFormatRow& row = m_Tables.formats[format];
    uint32_t target = 0, externalFormat = 0;
    if (!Translate(m_Tables.textureTargets[dimension], "texture dimension", dimension, target))
        return;
    if (m_ActiveUnit < 0)
        ActiveTexture(0);
    const TextureUnit previous = m_TextureUnits[m_ActiveUnit];
    BindTextureOnActiveUnit(name, dimension);
    if (IsBlockCompressed(format))
    {
        // For compressed data GL wants the internal format where uncompressed uploads name a pixel
        // layout, so this branch translates row.linear and the other one row.format. dataSize is
        // used only here; for uncompressed data GL works the size out from the dimensions, format
        // and type.
        if (Translate(row.linear, "texture format", format, externalFormat))
            GL_FN(glCompressedTexSubImage2D)(target, level, x, y, width, height, externalFormat, GLsizei(dataSize), data);
    }
    else if (Translate(row.format, "texture format", format, externalFormat))
    {
        if (dimension == 3 && m_Caps->has3DTextures)
            GL_FN(glTexSubImage3D)(target, level, x, y, z, width, height, depth, externalFormat, row.type, data);
        else
            GL_FN(glTexSubImage2D)(target, level, x, y, width, height, externalFormat, row.type, data);
    }
    if (previous.valid)
        BindTextureOnActiveUnit(previous.name, previous.dimension);
}

// Uploads one whole level to the texture currently bound to target, so the caller must bind it
// first; nothing is bound or restored here. Taking the raw target lets a single cube face be
// addressed.
void GLESEntryPoints::TexSubImage(uint32_t target, int dimension, int level, int format, bool sRGB, int width, int height,
    int depth, const void* data)
{
    if (format < 0 || format >= kGLESTextureFormatCount)
        return;
    const GLESFormatRow& row = m_Tables.formats[format];
    uint32_t internalFormat = 0;
    if (!Translate(sRGB ? row.sRGB : row.linear, "texture format", format, internalFormat))
        return;
    const bool compressed = (row.flags & kGLESFormatCompressed) != 0;
    // GetMipLevelSize covers one slice, so a 3D level multiplies it by the depth: 4 slices of 1024
    // bytes make 4096.
    const GLsizei size = GLsizei(dimension == 3 ? GetMipLevelSize(width, height, format) * depth : GetMipLevelSize(width, height, format));
    // Storage made by glTexStorage is immutable and cannot be redefined with glTexImage, so its
    // contents are replaced through the sub-image calls. Without such storage, the calls further
    // down define the level and fill it in one step.
    if (m_Caps->gles.hasTextureStorage && (row.flags & kGLESFormatStorage))
    {
        if (compressed)
            GL_FN(glCompressedTexSubImage2D)(target, level, 0, 0, width, height, internalFormat, size, data);
        else if (dimension != 2 && dimension != 4)
            GL_FN(glTexSubImage3D)(target, level, 0, 0, 0, width, height, depth, row.format, row.type, data);
        else
            GL_FN(glTexSubImage2D)(target, level, 0, 0, width, height, row.format, row.type, data);
        return;
    }
    if (compressed)
        GL_FN(glCompressedTexImage2D)(target, level, internalFormat, width, height, 0, size, data);
    else if (dimension == 3)
    {
        if (m_Caps->has3DTextures)
            GL_FN(glTexImage3D)(target, level, GLint(internalFormat), width, height, depth, 0, row.format, row.type, data);
    }
    else
        GL_FN(glTexImage2D)(target, level, GLint(internalFormat), width, height, 0, row.format, row.type, data);
}

// Sets filtering and wrapping on the texture object itself. The texture is left bound to the
// active unit, so a caller that cares about the earlier binding must restore it, as
// AllocateTextureStorage does.
void GLESEntryPoints::SetTextureSamplerParams(uint32_t name, int dimension, int filter, int wrap, int aniso, float mipBias, bool hasMips)
{
    if (filter < 0 || filter > 2 || wrap < 0 || wrap > 1 || dimension < 0 || dimension > 4)
        return;
    uint32_t target = 0, minFilter = 0;
    if (!Translate(m_Tables.textureTargets[dimension], "texture dimension", dimension, target))
        return;
    // An unsupported minification filter does not abort the call: GL_LINEAR replaces the marker
    // that Translate left in minFilter, and it needs no mip levels.
    if (!Translate(hasMips ? kGLESMinFilterMips[filter] : kGLESMinFilterNoMips[filter], "minification filter", filter, minFilter))
        minFilter = GL_LINEAR;
    if (m_ActiveUnit < 0)
        ActiveTexture(0);
    BindTextureOnActiveUnit(name, dimension);
    auto parameteri = GL_FN(glTexParameteri);
    parameteri(target, GL_TEXTURE_WRAP_S, GLint(kGLESWrapModes[wrap]));
    parameteri(target, GL_TEXTURE_WRAP_T, GLint(kGLESWrapModes[wrap]));
    if (m_Caps->has3DTextures)
        parameteri(target, GL_TEXTURE_WRAP_R, GLint(kGLESWrapModes[wrap]));
    parameteri(target, GL_TEXTURE_MAG_FILTER, GLint(kGLESMagFilters[filter]));
    parameteri(target, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    // The request is capped at the context's limit, so 16 on a context that allows 8 sets 8. A
    // value of 0 makes no call and keeps the texture's earlier setting.
    if (aniso > 0 && m_Caps->hasAnisoFilter)
        GL_FN(glTexParameterf)(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(std::min(aniso, m_Caps->maxAnisoLevel)));
    if (m_Caps->gles.hasTextureLodBias)
        GL_FN(glTexParameterf)(target, GL_TEXTURE_LOD_BIAS, mipBias);
}

// Takes no texture name: it changes whatever is bound for this dimension on the active unit, so
// the caller binds first. Each row of the table gives the source for red, green, blue and alpha in
// that order.
void GLESEntryPoints::SetTextureSwizzle(int dimension, int swizzleIndex)
{
    if (swizzleIndex < 0 || swizzleIndex > 8 || dimension < 0 || dimension > 4)
        return;
    uint32_t target = 0;
    if (!Translate(m_Tables.textureTargets[dimension], "texture dimension", dimension, target))
        return;
    const GLenum names[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A};
    for (int i = 0; i < 4; ++i)
        GL_FN(glTexParameteri)(target, names[i], GLint(kGLESSwizzles[swizzleIndex][i]));
}

// Fills the smaller levels from the base level, so the base level must have been uploaded before
// this is called. The unit's previous texture is bound again afterwards.
void GLESEntryPoints::GenerateMipmap(uint32_t name, int dimension)
{
    if (dimension < 0 || dimension > 4)
        return;
    uint32_t target = 0;
    if (!Translate(m_Tables.textureTargets[dimension], "texture dimension", dimension, target))
        return;
    if (m_ActiveUnit < 0)
        ActiveTexture(0);
    const TextureUnit previous = m_TextureUnits[m_ActiveUnit];
    BindTextureOnActiveUnit(name, dimension);
    GL_FN(glGenerateMipmap)(target);
    if (previous.valid)
        BindTextureOnActiveUnit(previous.name, previous.dimension);
}

void GLESEntryPoints::DeleteGLTexture(int32_t& name)
{
    if (name == 0 || name == -1)
        return;
    // Remembered because BindTexture switches the active unit for each unit it clears.
    const int activeUnit = m_ActiveUnit;
    const int units = std::min(m_Caps->maxTexUnits, int(kMaxTextureUnits));
    for (int unit = 0; unit < units; ++unit)
    {
        // Clears the name from every unit that holds it. Left behind, it could match a later
        // texture that GL gives the same name, and that texture's bind would be skipped.
        if (m_TextureUnits[unit].valid && m_TextureUnits[unit].name == uint32_t(name))
            BindTexture(unit, 0, m_TextureUnits[unit].dimension);
    }
    if (activeUnit >= 0)
        ActiveTexture(activeUnit);
    const GLuint texture = GLuint(name);
    GL_FN(glDeleteTextures)(1, &texture);
    name = -1;
}

// ---- samplers ----

uint32_t GLESEntryPoints::CreateSampler(int filter, int wrap, int aniso)
{
    if (filter < 0 || filter > 2 || wrap < 0 || wrap > 1)
        return 0;
    GLuint sampler = 0;
    GL_FN(glGenSamplers)(1, &sampler);
    auto parameteri = GL_FN(glSamplerParameteri);
    parameteri(sampler, GL_TEXTURE_WRAP_S, GLint(kGLESWrapModes[wrap]));
    parameteri(sampler, GL_TEXTURE_WRAP_T, GLint(kGLESWrapModes[wrap]));
    if (m_Caps->has3DTextures)
        parameteri(sampler, GL_TEXTURE_WRAP_R, GLint(kGLESWrapModes[wrap]));
    parameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(kGLESMagFilters[filter]));
    uint32_t minFilter = 0;
    // There is no fallback here: if the filter has no GL form, the sampler keeps the default GL
    // gave it at creation.
    if (Translate(kGLESMinFilterNoMips[filter], "minification filter", filter, minFilter))
        parameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    if (aniso > 0 && m_Caps->hasAnisoFilter)
        parameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(aniso, m_Caps->maxAnisoLevel));
    return sampler;
}

void GLESEntryPoints::DeleteSampler(int32_t& name)
{
    if (name == 0 || name == -1)
        return;
    for (TextureUnit& unit : m_TextureUnits)
    {
        // Only the cache is corrected, since GL itself resets the units of the current context to
        // 0 when a bound sampler is deleted.
        if (unit.samplerValid && unit.sampler == uint32_t(name))
            unit.sampler = 0;
    }
    const GLuint sampler = GLuint(name);
    GL_FN(glDeleteSamplers)(1, &sampler);
    name = -1;
}

void GLESEntryPoints::BindSampler(int unit, uint32_t name)
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    TextureUnit& slot = m_TextureUnits[unit];
    if (m_Caching && slot.samplerValid && slot.sampler == name)
        return;
    // This call takes the plain unit number, not GL_TEXTURE0 plus the unit, and leaves the active
    // unit alone.
    GL_FN(glBindSampler)(GLuint(unit), name);
    slot.sampler = name;
    slot.samplerValid = true;
}

// ---- buffers ----

uint32_t GLESEntryPoints::BindBuffer(uint32_t name, int kind)
{
    if (kind < 0 || kind >= kGLESPlainBufferKinds)
        return 0;
    // Where kinds have no targets of their own, all of them share the copy target. The kind is
    // replaced before the cache is consulted, so that the one shared slot is compared and updated.
    if (!m_Caps->gles.bufferTargetsByKind)
        kind = m_Caps->gles.copyTargetIndex;
    const uint32_t target = TargetForKind(kind);
    if (m_Caching && m_Buffers[kind] == name)
        return target;
    GL_FN(glBindBuffer)(target, name);
    m_Buffers[kind] = name;
    if (kind == kGLESBufferElementArray)
        m_VertexInputDirty |= kVertexInputDirtyBits;
    return target;
}

void GLESEntryPoints::BindElementArrayBuffer(uint32_t name)
{
    if (m_Caching && m_Buffers[kGLESBufferElementArray] == name)
        return;
    GL_FN(glBindBuffer)(GL_ELEMENT_ARRAY_BUFFER, name);
    m_Buffers[kGLESBufferElementArray] = name;
    m_VertexInputDirty |= kVertexInputDirtyBits;
}

void GLESEntryPoints::BindDrawIndirectBuffer(uint32_t name)
{
    if (m_Caching && m_Buffers[kGLESBufferDrawIndirect] == name)
        return;
    GL_FN(glBindBuffer)(GL_DRAW_INDIRECT_BUFFER, name);
    m_Buffers[kGLESBufferDrawIndirect] = name;
}

namespace
{
    template <typename Bind>
    void BindIndexed(bool caching, uint32_t* slots, int count, int index, uint32_t name, Bind bind)
    {
        if (index < 0 || index >= count)
            return;
        if (caching && slots[index] == name)
            return;
        bind();
        slots[index] = name;
    }
}

void GLESEntryPoints::BindUniformBuffer(int index, uint32_t name)
{
    BindIndexed(m_Caching, m_UniformBuffers, kMaxUniformBufferBindings, index, name,
        [&] { GL_FN(glBindBufferBase)(GL_UNIFORM_BUFFER, GLuint(index), name); });
}

void GLESEntryPoints::BindTransformFeedbackBuffer(int index, uint32_t name)
{
    BindIndexed(m_Caching, m_TransformFeedbackBuffers, kMaxTransformFeedbackBindings, index, name,
        [&] { GL_FN(glBindBufferBase)(GL_TRANSFORM_FEEDBACK_BUFFER, GLuint(index), name); });
}

void GLESEntryPoints::BindShaderStorageBuffer(int index, uint32_t name)
{
    BindIndexed(m_Caching, m_ShaderStorageBuffers, kMaxShaderStorageBindings, index, name,
        [&] { GL_FN(glBindBufferBase)(GL_SHADER_STORAGE_BUFFER, GLuint(index), name); });
}

void GLESEntryPoints::BindAtomicCounterBuffer(int index, uint32_t name)
{
    BindIndexed(m_Caching, m_AtomicCounterBuffers, kMaxAtomicCounterBindings, index, name,
        [&] { GL_FN(glBindBufferBase)(GL_ATOMIC_COUNTER_BUFFER, GLuint(index), name); });
}

// Creates a buffer and gives it size bytes; a null data pointer reserves them uninitialised.
// directStateAccess 2 works purely by name. At 1 and 0 the buffer is bound first, because a
// generated name becomes an object only when bound, and it stays bound to its kind afterwards.
uint32_t GLESEntryPoints::CreateBuffer(int kind, size_t size, const void* data, uint32_t usage)
{
    const int dsa = m_Caps->gles.directStateAccess;
    GLuint name = 0;
    if (dsa == 2)
    {
        Fn<GLESCreateBuffersProc>(kGLES_glCreateBuffers)(1, &name);
        Fn<GLESNamedBufferDataProc>(kGLES_glNamedBufferData)(name, GLsizeiptr(size), data, usage);
        return name;
    }
    GL_FN(glGenBuffers)(1, &name);
    const uint32_t target = BindBuffer(name, kind);
    if (dsa == 1)
        Fn<GLESNamedBufferDataProc>(kGLES_glNamedBufferData)(name, GLsizeiptr(size), data, usage);
    else
        GL_FN(glBufferData)(target, GLsizeiptr(size), data, usage);
    return name;
}

// Replaces the buffer's whole storage, so its old contents and size are gone; BufferSubData keeps
// the storage and overwrites a range within it. As in the functions that follow, any nonzero
// directStateAccess uses the name, and only 0 goes through BindBuffer.
void GLESEntryPoints::BufferData(uint32_t name, int kind, size_t size, const void* data, uint32_t usage)
{
    if (m_Caps->gles.directStateAccess != 0)
    {
        Fn<GLESNamedBufferDataProc>(kGLES_glNamedBufferData)(name, GLsizeiptr(size), data, usage);
        return;
    }
    GL_FN(glBufferData)(BindBuffer(name, kind), GLsizeiptr(size), data, usage);
}

void GLESEntryPoints::BufferSubData(uint32_t name, int kind, size_t offset, size_t size, const void* data)
{
    if (m_Caps->gles.directStateAccess != 0)
    {
        Fn<GLESNamedBufferSubDataProc>(kGLES_glNamedBufferSubData)(name, GLintptr(offset), GLsizeiptr(size), data);
        return;
    }
    GL_FN(glBufferSubData)(BindBuffer(name, kind), GLintptr(offset), GLsizeiptr(size), data);
}

// Returns GL's pointer to the range, or null if mapping fails. The buffer must be released with
// UnmapBuffer under the same name; another buffer may be bound in between, because UnmapBuffer
// binds it again when it needs to.
void* GLESEntryPoints::MapBufferRange(uint32_t name, int kind, size_t offset, size_t length, uint32_t access)
{
    if (m_Caps->gles.directStateAccess != 0)
        return Fn<GLESMapNamedBufferRangeProc>(kGLES_glMapNamedBufferRange)(name, GLintptr(offset), GLsizeiptr(length), access);
    return GL_FN(glMapBufferRange)(BindBuffer(name, kind), GLintptr(offset), GLsizeiptr(length), access);
}

void GLESEntryPoints::UnmapBuffer(uint32_t name, int kind)
{
    if (m_Caps->gles.directStateAccess != 0)
    {
        Fn<GLESUnmapNamedBufferProc>(kGLES_glUnmapNamedBuffer)(name);
        return;
    }
    GL_FN(glUnmapBuffer)(BindBuffer(name, kind));
}

// The offset counts from the start of the mapped range, not of the buffer: with a mapping at byte
// 256, offset 0 flushes from byte 256. The range must have been mapped for explicit flushing.
void GLESEntryPoints::FlushMappedBufferRange(uint32_t name, int kind, size_t offset, size_t length)
{
    if (m_Caps->gles.directStateAccess != 0)
    {
        Fn<GLESFlushMappedNamedBufferRangeProc>(kGLES_glFlushMappedNamedBufferRange)(name, GLintptr(offset), GLsizeiptr(length));
        return;
    }
    GL_FN(glFlushMappedBufferRange)(BindBuffer(name, kind), GLintptr(offset), GLsizeiptr(length));
}

// Uses the two copy targets, so the vertex and index bindings stay untouched. Source and
// destination may be the same buffer as long as the two ranges do not overlap.
void GLESEntryPoints::CopyBufferSubData(uint32_t source, uint32_t destination, size_t sourceOffset, size_t destinationOffset, size_t size)
{
    if (!(m_Caching && m_Buffers[kGLESBufferCopyWrite] == destination))
    {
        GL_FN(glBindBuffer)(GL_COPY_WRITE_BUFFER, destination);
        m_Buffers[kGLESBufferCopyWrite] = destination;
    }
    if (!(m_Caching && m_Buffers[kGLESBufferCopyRead] == source))
    {
        GL_FN(glBindBuffer)(GL_COPY_READ_BUFFER, source);
        m_Buffers[kGLESBufferCopyRead] = source;
    }
    GL_FN(glCopyBufferSubData)(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GLintptr(sourceOffset), GLintptr(destinationOffset), GLsizeiptr(size));
}

// Removes a buffer from every cached binding before its name is given up. Example: buffer 7 is
// deleted and GL hands out 7 again; if a slot still said 7, binding the new buffer would be
// skipped while GL had nothing bound there.
void GLESEntryPoints::UnbindBufferEverywhere(uint32_t name)
{
    const GraphicsCaps& caps = *m_Caps;
    const GraphicsCapsGLES& g = caps.gles;
    auto unbindPlain = [&](int kind, bool exists) {
        // exists keeps a target that this context lacks from being passed to GL.
        if (exists && m_Buffers[kind] == name)
        {
            GL_FN(glBindBuffer)(TargetForKind(kind), 0);
            m_Buffers[kind] = 0;
        }
    };
    unbindPlain(kGLESBufferArray, true);
    // Handled apart from the others because a change to the index buffer must also mark the vertex
    // input dirty.
    if (m_Buffers[kGLESBufferElementArray] == name)
    {
        GL_FN(glBindBuffer)(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_Buffers[kGLESBufferElementArray] = 0;
        m_VertexInputDirty |= kVertexInputDirtyBits;
    }
    unbindPlain(kGLESBufferQuery, g.hasQueryBufferObject);
    unbindPlain(kGLESBufferParameter, g.hasIndirectParameters);
    unbindPlain(kGLESBufferCopyRead, g.hasBufferCopy);
    unbindPlain(kGLESBufferCopyWrite, g.hasBufferCopy);
    unbindPlain(kGLESBufferDispatchIndirect, caps.hasComputeShaders);
    unbindPlain(kGLESBufferDrawIndirect, g.hasDrawIndirect);
    auto unbindIndexed = [&](uint32_t* slots, int count, GLenum target) {
        for (int i = 0; i < count; ++i)
        {
            // No early exit, as one buffer can sit at several indices of the same target.
            if (slots[i] == name)
            {
                GL_FN(glBindBufferBase)(target, GLuint(i), 0);
                slots[i] = 0;
            }
        }
    };
    unbindIndexed(m_UniformBuffers, kMaxUniformBufferBindings, GL_UNIFORM_BUFFER);
    unbindIndexed(m_TransformFeedbackBuffers, kMaxTransformFeedbackBindings, GL_TRANSFORM_FEEDBACK_BUFFER);
    unbindIndexed(m_ShaderStorageBuffers, kMaxShaderStorageBindings, GL_SHADER_STORAGE_BUFFER);
    unbindIndexed(m_AtomicCounterBuffers, kMaxAtomicCounterBindings, GL_ATOMIC_COUNTER_BUFFER);
}

void GLESEntryPoints::DeleteBuffer(int32_t& name)
{
    if (name == 0 || name == -1)
        return;
    // Must run while the name is still valid, before the delete call below.
    UnbindBufferEverywhere(uint32_t(name));
    const GLuint buffer = GLuint(name);
    GL_FN(glDeleteBuffers)(1, &buffer);
    name = -1;
}

// ---- vertex input ----

uint32_t GLESEntryPoints::GenVertexArray()
{
    GLuint name = 0;
    if (GL_FN(glGenVertexArrays) != nullptr)
        GL_FN(glGenVertexArrays)(1, &name);
    return name;
}

void GLESEntryPoints::DeleteVertexArray(int32_t& name)
{
    if (name == 0 || name == -1)
        return;
    // Deleting the bound array would make GL fall back to array 0, which need not be this
    // context's default, so the default is bound explicitly first.
    if (m_VertexArray == uint32_t(name))
        BindVertexArray(m_DefaultVertexArray);
    const GLuint array = GLuint(name);
    GL_FN(glDeleteVertexArrays)(1, &array);
    name = 0;
}

void GLESEntryPoints::BindVertexArray(uint32_t name)
{
    if (m_Caching && m_VertexArray == name)
        return;
    GL_FN(glBindVertexArray)(name);
    m_VertexArray = name;
}

// Describes one attribute and the buffer it reads from. kind selects how the shader sees the data:
// 0 converts to float as is, 1 normalises, 2 keeps integers. Any argument out of range drops the
// call without changing anything.
void GLESEntryPoints::SetVertexAttrib(int index, uint32_t buffer, int components, int kind, int type, int stride, size_t offset)
{
    if (index < 0 || index >= kMaxVertexAttribs || components < 1 || components > 4 || kind < 0 || kind > 2 || type < 0 || type > 4)
        return;
    const uint32_t bit = 1u << index;
    // Enabling is tracked apart from the layout, so it is settled before the comparison that may
    // return early.
    if (!(m_EnabledAttribs & bit))
    {
        GL_FN(glEnableVertexAttribArray)(GLuint(index));
        m_EnabledAttribs |= bit;
    }
    static const uint32_t kTypeCodes[5] = {0, 16, 48, 32, 64};
    // Packs three small values into separate bits for a single comparison: kind in bits 0 and 1,
    // components minus one in bits 2 and 3, type from bit 4 up. Example: kind 1, 4 components and
    // type 2 give 1 | 12 | 48 = 61.
    const uint32_t key = uint32_t(kind) | (uint32_t(components - 1) << 2) | kTypeCodes[type];
    VertexAttrib& attrib = m_Attribs[index];
    if (m_Caching && attrib.valid && attrib.buffer == buffer && attrib.stride == stride && attrib.offset == offset && attrib.key == key)
        return;
    attrib.buffer = buffer;
    attrib.stride = stride;
    attrib.offset = offset;
    attrib.key = key;
    attrib.valid = true;
    // The pointer calls below capture the buffer bound to GL_ARRAY_BUFFER at that moment, so the
    // right one has to be bound before them.
    if (!(m_Caching && m_Buffers[kGLESBufferArray] == buffer))
    {
        GL_FN(glBindBuffer)(GL_ARRAY_BUFFER, buffer);
        m_Buffers[kGLESBufferArray] = buffer;
    }
    const GLenum glType = m_Tables.vertexTypes[type];
    // With a buffer bound, GL reads this pointer argument as a byte offset into it.
    const void* pointer = reinterpret_cast<const void*>(offset);
    if (kind == 2)
        GL_FN(glVertexAttribIPointer)(GLuint(index), components, glType, stride, pointer);
    else
        GL_FN(glVertexAttribPointer)(GLuint(index), components, glType, kind == 1 ? GL_TRUE : GL_FALSE, stride, pointer);
}

// Only the enabled bit changes. The layout record stays, as GL keeps the pointer too, so enabling
// the attribute again with the same layout costs one call.
void GLESEntryPoints::DisableVertexAttribArray(int index)
{
    if (index < 0 || index >= kMaxVertexAttribs)
        return;
    const uint32_t bit = 1u << index;
    if (m_Caching && !(m_EnabledAttribs & bit))
        return;
    GL_FN(glDisableVertexAttribArray)(GLuint(index));
    m_EnabledAttribs &= ~bit;
}

// ---- fixed function ----

void GLESEntryPoints::SetCullMode(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    if (m_Caching && m_CullMode == mode)
        return;
    m_CullMode = mode;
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
    // All indices are checked before anything is stored or sent, so a rejected state neither
    // reaches GL in part nor is remembered as applied. Both faces are checked even if the state is
    // not two-sided.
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
        // A one-sided state uses entry 0 for front and back alike, because these calls set both
        // faces.
        GL_FN(glStencilFunc)(kGLESCompareFunctions[state->func[0]], ref, state->readMask);
        GL_FN(glStencilOp)(kGLESStencilOps[state->failOp[0]], kGLESStencilOps[state->depthFailOp[0]], kGLESStencilOps[state->passOp[0]]);
    }
    GL_FN(glStencilMask)(state->writeMask);
}

void GLESEntryPoints::SetPolygonMode(bool wireframe)
{
    if (!m_Caps->gles.hasPolygonMode)
        return;
    if (m_Caching && m_PolygonMode == int(wireframe))
        return;
    m_PolygonMode = int(wireframe);
    // Depth offset has separate switches for filled and line rendering, so the line switch follows
    // the mode.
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
    // Returns before the cache is updated, so a count that never reached GL is not recorded as
    // set.
    if (GL_FN(glPatchParameteri) == nullptr)
        return;
    GL_FN(glPatchParameteri)(GL_PATCH_VERTICES, count);
    m_PatchVertices = count;
}

// ---- draws and clears ----

void GLESEntryPoints::DrawArrays(int topology, int first, int count, int instances)
{
    if (topology < 0 || topology >= 6)
        return;
    uint32_t mode = GL_PATCHES;
    // A tessellation program accepts only patches, so the requested topology is ignored and not
    // even translated; otherwise a topology with no GL form skips the draw.
    if (!m_ProgramHasTessellation && !Translate(kGLESTopologies[topology], "primitive topology", topology, mode))
        return;
    if (instances > 1 && m_Caps->hasInstancing)
        GL_FN(glDrawArraysInstanced)(mode, first, count, instances);
    else
        GL_FN(glDrawArrays)(mode, first, count);
}

// Draws from the bound index buffer, whose entries must be 16-bit. byteOffset is in bytes and
// count in indices, so starting at index 6 means an offset of 12.
void GLESEntryPoints::DrawElements(int topology, size_t byteOffset, int count, int baseVertex, int instances)
{
    if (topology < 0 || topology >= 6)
        return;
    uint32_t mode = GL_PATCHES;
    if (!m_ProgramHasTessellation && !Translate(kGLESTopologies[topology], "primitive topology", topology, mode))
        return;
    const void* offset = reinterpret_cast<const void*>(byteOffset);
    const bool instanced = instances > 1 && m_Caps->hasInstancing;
    // A base vertex is added to every index by GL itself; with 0 the plain calls give the same
    // result and need no extra capability.
    if (baseVertex != 0 && m_Caps->gles.hasBaseVertex)
    {
        if (instanced)
            GL_FN(glDrawElementsInstancedBaseVertex)(mode, count, GL_UNSIGNED_SHORT, offset, instances, baseVertex);
        else
            GL_FN(glDrawElementsBaseVertex)(mode, count, GL_UNSIGNED_SHORT, offset, baseVertex);
    }
    else if (instanced)
        GL_FN(glDrawElementsInstanced)(mode, count, GL_UNSIGNED_SHORT, offset, instances);
    else
        GL_FN(glDrawElements)(mode, count, GL_UNSIGNED_SHORT, offset);
}

void GLESEntryPoints::DrawArraysIndirect(int topology, size_t byteOffset)
{
    if (topology < 0 || topology >= 6)
        return;
    uint32_t mode = GL_PATCHES;
    if (!m_ProgramHasTessellation && !Translate(kGLESTopologies[topology], "primitive topology", topology, mode))
        return;
    // The draw's parameters are read from the bound indirect buffer at this offset, so
    // BindDrawIndirectBuffer has to come first.
    GL_FN(glDrawArraysIndirect)(mode, reinterpret_cast<const void*>(byteOffset));
}

// Captures the vertex output of one draw. The program and the buffers that receive the output must
// be bound beforehand. The same mode goes to the begin call and to the draw, since GL requires the
// two to agree.
void GLESEntryPoints::DrawTransformFeedback(int topology, int count)
{
    if (topology < 0 || topology >= 6)
        return;
    uint32_t mode = 0;
    if (!Translate(kGLESTopologies[topology], "primitive topology", topology, mode))
        return;
    GL_FN(glBeginTransformFeedback)(mode);
    GL_FN(glDrawArrays)(mode, 0, count);
    GL_FN(glEndTransformFeedback)();
}

// Sets the clear value only for the buffers named in the mask, then clears them in one call. A
// null color with the colour bit set clears to whatever colour was set last. GL still applies the
// scissor rectangle and write masks, so these must allow the clear.
void GLESEntryPoints::ClearBuffers(uint32_t glMask, const float color[4], float depth, int stencil)
{
    if ((glMask & GL_COLOR_BUFFER_BIT) && color != nullptr)
        GL_FN(glClearColor)(color[0], color[1], color[2], color[3]);
    if (glMask & GL_DEPTH_BUFFER_BIT)
    {
        if (m_Caps->gles.hasClearDepthFloat)
            GL_FN(glClearDepthf)(depth);
        else
            Fn<GLESClearDepthProc>(kGLES_glClearDepth)(depth);
    }
    if (glMask & GL_STENCIL_BUFFER_BIT)
        GL_FN(glClearStencil)(stencil);
    GL_FN(glClear)(glMask);
}

// ---- labels ----

void GLESEntryPoints::SetObjectLabel(int kind, uint32_t name, int length, const char* label)
{
    // Labels are only a debugging aid, so a missing extension or a bad argument is passed over
    // without an error.
    if (!m_Caps->gles.hasDebugLabel || kind < 0 || kind > 10 || label == nullptr)
        return;
    GL_FN(glLabelObjectEXT)(m_Tables.labelIds[kind], name, length, label);
}

void GLESEntryPoints::GetObjectLabel(int kind, uint32_t name, int size, int* length, char* out)
{
    // On this early return neither out nor length is written, so the caller should initialise
    // both.
    if (!m_Caps->gles.hasDebugLabel || kind < 0 || kind > 10 || out == nullptr)
        return;
    GL_FN(glGetObjectLabelEXT)(m_Tables.labelIds[kind], name, size, length, out);
}
