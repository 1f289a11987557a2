// The GL wrapper's objects: programs, framebuffers and renderbuffers, buffers and their bindings,
// vertex arrays and attributes, and object labels, created, bound and deleted through the cache.
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// Creates, binds and deletes GL objects while keeping the cached bindings in step with the
// context. A bind is skipped when caching is on and the record already holds the name; otherwise
// GL is called and the record updated. Deletes drop the cached bindings of a name before freeing
// it, because GL may hand the same name out again. Buffer calls address the object by name where
// direct state access exists and otherwise go through BindBuffer, using the target it returns.
// Changes to the element array or the vertex array raise m_VertexInputDirty, which tells the
// device to apply its vertex input again. The function table and m_Caps must be filled before
// these methods run.
#define GL_FN(name) Fn<decltype(&::name)>(kGLES_##name)

// ---- programs ----

void GLESEntryPoints::UseProgram(uint32_t program, bool hasTessellation)
{
    // Recorded ahead of the cache test, so the flag is right for the next draw even when the
    // program itself is already current; the draws read it to choose GL_PATCHES.
    m_ProgramHasTessellation = hasTessellation;
    if (m_Caching && m_Program == program)
        return;
    GL_FN(glUseProgram)(program);
    m_Program = program;
}

uint32_t GLESEntryPoints::CreateShader(int stage, const char* source)
{
    // The stage indexes kGLESShaderStages, hence the range check; 0 is the answer for a bad stage
    // or null source.
    if (stage < 0 || stage >= kGLESShaderStageCount || source == nullptr)
        return 0;
    const GLuint shader = GL_FN(glCreateShader)(kGLESShaderStages[stage]);
    // A null length array makes GL read the source up to its terminating zero. The compile result
    // is not read here, so a nonzero name does not mean that the shader compiled.
    GL_FN(glShaderSource)(shader, 1, &source, nullptr);
    GL_FN(glCompileShader)(shader);
    return shader;
}

uint32_t GLESEntryPoints::CreateProgram()
{
    return GL_FN(glCreateProgram)();
}

uint32_t GLESEntryPoints::CreateGraphicsProgram(uint32_t vs, uint32_t tcs, uint32_t tes, uint32_t gs, uint32_t fs)
{
    const GLuint program = CreateProgram();
    for (uint32_t shader : {vs, tcs, tes, gs, fs})
    {
        // A name of 0 stands for a stage the program does not have. The program is returned
        // unlinked, so the caller still has to call LinkProgram; CreateComputeProgram, with its
        // single stage, links by itself.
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
    // Both 0 and -1 mean no object. The name is set to -1 after the delete, which makes a second
    // call harmless. GL keeps a shader that is still attached alive until its program lets go of
    // it.
    if (name == 0 || name == -1)
        return;
    GL_FN(glDeleteShader)(GLuint(name));
    name = -1;
}

void GLESEntryPoints::DeleteProgram(int32_t& name)
{
    if (name == 0 || name == -1)
        return;
    // GL only marks a program for deletion while it is current, so it is taken out of use first.
    // Clearing the record also matters: a new program given the same name would otherwise look
    // current and UseProgram would skip its call.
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
    // The result tells whether GL was called: false covers both a bad kind and a binding that was
    // already in place.
    if (m_Caching && m_Framebuffer[kind] == name)
        return false;
    const uint32_t target = m_Tables.framebufferTargets[kind];
    GL_FN(glBindFramebuffer)(target, name);
    // GL_FRAMEBUFFER sets the draw and the read binding at once, so both records follow. If only
    // one were updated, a later bind of the other kind could be skipped against a stale name.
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
    for (int kind = 0; kind < 2; ++kind)
    {
        // Rebinding 0 keeps the records equal to what GL does when a bound framebuffer is deleted.
        // Where one bind covers both kinds, the second pass finds 0 on record and does nothing.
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
    // On desktop levels, zero or one buffer goes through glDrawBuffer, with a count of 0 meaning
    // GL_NONE; if that function was not found, the draw buffer stays as it is.
    if (IsGLESDesktopLevel(m_ApiLevel) && count <= 1)
    {
        if (auto drawBuffer = Fn<GLESDrawBufferProc>(kGLES_glDrawBuffer))
            drawBuffer(count == 1 ? buffers[0] : GL_NONE);
        return;
    }
    GL_FN(glDrawBuffers)(count, buffers);
}

uint32_t GLESEntryPoints::CreateRenderbuffer(int samples, uint32_t internalFormat, int width, int height)
{
    const GraphicsCapsGLES& g = m_Caps->gles;
    // One sample, or a context without multisampled targets, gives ordinary storage whatever the
    // caller asked for.
    const bool multisample = samples > 1 && m_Caps->hasMSAARenderTargets;
    GLuint name = 0;
    // At level 2 the object is created and given storage by name alone, so the renderbuffer
    // binding is not touched.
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
    // A generated name becomes an object only when it is first bound, so the bind comes before the
    // storage call, even at level 1 where storage is set by name. This binding is not cached and
    // is put back to 0 below.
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
    // Starts from zeros, so the queries skipped below for lack of a capability read as 0 instead
    // of keeping the caller's old values.
    out = GLESFramebufferBits();
    // GL answers these for the framebuffer bound at the time, so the caller binds the one it wants
    // to know about first.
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

void GLESEntryPoints::BlitFramebuffer(uint32_t source, int sourceBuffer, uint32_t destination, uint32_t temporary,
    const GLESRect& s, const GLESRect& d, int maskIndex)
{
    // Both values index fixed tables below: masks 0 to 3, read buffers 0 to 10.
    if (maskIndex < 0 || maskIndex > 3 || sourceBuffer < 0 || sourceBuffer > 10)
        return;
    const GraphicsCapsGLES& g = m_Caps->gles;
    const bool dsa = g.directStateAccess == 2;
    const uint32_t mask = kGLESBufferMasks[maskIndex];
    // Taken from the cache rather than asked of GL, which avoids a query but relies on every
    // framebuffer bind going through BindFramebuffer.
    const uint32_t previousDraw = m_Framebuffer[kGLESFramebufferDraw];
    const uint32_t previousRead = m_Framebuffer[kGLESFramebufferRead];

    GLint samples = 0;
    if (dsa)
        Fn<GLESGetNamedFramebufferParameterivProc>(kGLES_glGetNamedFramebufferParameteriv)(source, GL_SAMPLES, &samples);
    else
    {
        // GL_SAMPLES describes the draw framebuffer, so the source is bound there just to be
        // asked.
        BindFramebuffer(kGLESFramebufferDraw, source);
        GL_FN(glGetIntegerv)(GL_SAMPLES, &samples);
    }
    const bool sameSize = s.width == d.width && s.height == d.height;
    const bool multisampled = samples > 1;

    uint32_t readBuffer = 0;
    // A sourceBuffer of 1 leaves the read buffer alone. For framebuffer 0 the choice is GL_BACK
    // whatever the index, since the default framebuffer has no color attachments.
    if (sourceBuffer != 1 && !Translate(source == 0 ? GL_BACK : kGLESDrawBuffers[sourceBuffer], "read buffer", sourceBuffer, readBuffer))
        return;

    // Copies rectangle a of one framebuffer to rectangle b of another. GL wants corners, not
    // sizes: x 10, y 20, width 100, height 50 becomes (10, 20) to (110, 70). The chosen read
    // buffer applies to the source only; with direct state access, the temporary framebuffer is
    // read from its first color attachment.
    auto blit = [&](uint32_t from, uint32_t to, const GLESRect& a, const GLESRect& b, GLenum filter) {
        if (dsa)
        {
            if (sourceBuffer != 1)
                Fn<GLESNamedFramebufferReadBufferProc>(kGLES_glNamedFramebufferReadBuffer)(from, from == source ? readBuffer : GL_COLOR_ATTACHMENT0);
            Fn<GLESBlitNamedFramebufferProc>(kGLES_glBlitNamedFramebuffer)(from, to, a.x, a.y, a.x + a.width, a.y + a.height,
                b.x, b.y, b.x + b.width, b.y + b.height, mask, filter);
            return;
        }
        BindFramebuffer(kGLESFramebufferRead, from);
        GLint previousReadBuffer = GL_BACK;
        const bool setReadBuffer = sourceBuffer != 1 && from == source;
        if (setReadBuffer)
        {
            // The read buffer is state of the framebuffer object, so it is asked for after that
            // framebuffer is bound and put back after the blit.
            GL_FN(glGetIntegerv)(GL_READ_BUFFER, &previousReadBuffer);
            GL_FN(glReadBuffer)(readBuffer);
        }
        BindFramebuffer(kGLESFramebufferDraw, to);
        GL_FN(glBlitFramebuffer)(a.x, a.y, a.x + a.width, a.y + a.height, b.x, b.y, b.x + b.width, b.y + b.height, mask, filter);
        if (setReadBuffer)
        {
            // The read buffer can only be put back while its own framebuffer is bound for reading;
            // when the cache shows that it still is, this bind costs nothing.
            BindFramebuffer(kGLESFramebufferRead, from);
            GL_FN(glReadBuffer)(GLenum(previousReadBuffer));
        }
    };

    // Equal sizes need no filtering, and GL accepts a plain multisample resolve only between
    // rectangles of equal size. A single-sampled source may be scaled directly; a multisampled one
    // needs the scaled resolve extension or the two steps below.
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
        // With 4 samples and 100x100 going to 50x50, this resolves 100x100 into the temporary
        // framebuffer and the next blit scales it down. The temporary one is written at the
        // source's own coordinates, so it must cover that rectangle.
        blit(source, temporary, s, resolved, GL_NEAREST);
        blit(temporary, destination, resolved, d, GL_LINEAR);
    }
    if (!dsa)
    {
        // Puts back the bindings moved above; the direct state access path names its framebuffers
        // and moves none.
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
    // The same rectangle on both sides makes BlitFramebuffer take its equal-size branch, one
    // GL_NEAREST blit, so the temporary framebuffer passed as 0 is not used.
    BlitFramebuffer(source, sourceBuffer, destination, 0, rect, rect, maskIndex);
}

// ---- buffers ----

uint32_t GLESEntryPoints::BindBuffer(uint32_t name, int kind)
{
    // Only the ten plain kinds have a slot in m_Buffers; the indexed ones (10 to 13) have their
    // own methods and get 0 here.
    if (kind < 0 || kind >= kGLESPlainBufferKinds)
        return 0;
    // Without targets by kind, all kinds share one target and one record. Callers must therefore
    // issue the following GL call on the returned target, not on the one their kind suggests.
    if (!m_Caps->gles.bufferTargetsByKind)
        kind = m_Caps->gles.copyTargetIndex;
    const uint32_t target = TargetForKind(kind);
    if (m_Caching && m_Buffers[kind] == name)
        return target;
    GL_FN(glBindBuffer)(target, name);
    m_Buffers[kind] = name;
    // A new index buffer changes the input of the next draw, so the device is told to apply its
    // vertex input again.
    if (kind == kGLESBufferElementArray)
        m_VertexInputDirty |= kVertexInputDirtyBits;
    return target;
}

void GLESEntryPoints::BindElementArrayBuffer(uint32_t name)
{
    // Names its target outright, without the redirection in BindBuffer, because indexed draws read
    // their indices from this very binding.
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
    // Shared by the four indexed binding points: an index out of range is ignored, a slot already
    // holding the name is skipped, and otherwise the caller's GL call runs and the slot is
    // recorded. glBindBufferBase also moves the target's general binding, but m_Buffers has no
    // slot for these kinds, so nothing there goes stale.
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

uint32_t GLESEntryPoints::CreateBuffer(int kind, size_t size, const void* data, uint32_t usage)
{
    const int dsa = m_Caps->gles.directStateAccess;
    GLuint name = 0;
    // Level 2 creates the buffer and fills it by name, so kind goes unused and no binding changes.
    // Null data allocates the size with undefined contents.
    if (dsa == 2)
    {
        Fn<GLESCreateBuffersProc>(kGLES_glCreateBuffers)(1, &name);
        Fn<GLESNamedBufferDataProc>(kGLES_glNamedBufferData)(name, GLsizeiptr(size), data, usage);
        return name;
    }
    GL_FN(glGenBuffers)(1, &name);
    // The first bind turns the generated name into a buffer object, so it precedes the data call
    // at level 1 too. The buffer stays bound afterwards, and the cache records that.
    const uint32_t target = BindBuffer(name, kind);
    if (dsa == 1)
        Fn<GLESNamedBufferDataProc>(kGLES_glNamedBufferData)(name, GLsizeiptr(size), data, usage);
    else
        GL_FN(glBufferData)(target, GLsizeiptr(size), data, usage);
    return name;
}

void GLESEntryPoints::BufferData(uint32_t name, int kind, size_t size, const void* data, uint32_t usage)
{
    // Both direct state access levels reach an existing buffer by name, leaving bindings and cache
    // alone; the other buffer updates below split the same way.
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
    // Binds again before unmapping, as other buffers may have taken the target since the map. Pass
    // the same name as to MapBufferRange.
    GL_FN(glUnmapBuffer)(BindBuffer(name, kind));
}

void GLESEntryPoints::FlushMappedBufferRange(uint32_t name, int kind, size_t offset, size_t length)
{
    if (m_Caps->gles.directStateAccess != 0)
    {
        Fn<GLESFlushMappedNamedBufferRangeProc>(kGLES_glFlushMappedNamedBufferRange)(name, GLintptr(offset), GLsizeiptr(length));
        return;
    }
    // GL counts the offset from the start of the mapped range, not of the buffer: with a map at
    // 256, an offset of 16 flushes from byte 272. The range must have been mapped with the
    // explicit flush bit.
    GL_FN(glFlushMappedBufferRange)(BindBuffer(name, kind), GLintptr(offset), GLsizeiptr(length));
}

void GLESEntryPoints::CopyBufferSubData(uint32_t source, uint32_t destination, size_t sourceOffset, size_t destinationOffset, size_t size)
{
    // The two copy targets let both buffers be bound at once without disturbing the bindings used
    // for drawing. Source and destination may be the same buffer as long as the ranges do not
    // overlap.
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

void GLESEntryPoints::UnbindBufferEverywhere(uint32_t name)
{
    const GraphicsCaps& caps = *m_Caps;
    const GraphicsCapsGLES& g = caps.gles;
    // Makes a GL call only where the cache shows the buffer bound. The exists argument keeps
    // targets the context does not have away from GL, which would answer with an error.
    auto unbindPlain = [&](int kind, bool exists) {
        if (exists && m_Buffers[kind] == name)
        {
            GL_FN(glBindBuffer)(TargetForKind(kind), 0);
            m_Buffers[kind] = 0;
        }
    };
    unbindPlain(kGLESBufferArray, true);
    // Written out rather than left to unbindPlain because losing the index buffer also has to mark
    // the vertex input dirty.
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
            // A buffer may sit in several slots of one binding point, so the search goes on after
            // a match.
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
    // GL detaches the buffer from the bound vertex array's attributes as well. Drivers hand the
    // freed name out again, and an attribute still cached as set on it would skip its pointer call
    // and read client memory at its offset.
    for (VertexAttrib& attrib : m_Attribs)
    {
        if (attrib.valid && attrib.buffer == name)
        {
            attrib.valid = false;
            m_VertexInputDirty |= kVertexInputDirtyBits;
        }
    }
}

void GLESEntryPoints::DeleteBuffer(int32_t& name)
{
    if (name == 0 || name == -1)
        return;
    // Runs while the name is still valid. Were a record left behind, a new buffer given the same
    // name would pass for bound and its bind would be skipped.
    UnbindBufferEverywhere(uint32_t(name));
    const GLuint buffer = GLuint(name);
    GL_FN(glDeleteBuffers)(1, &buffer);
    name = -1;
}

// ---- vertex input ----

uint32_t GLESEntryPoints::GenVertexArray()
{
    GLuint name = 0;
    // A context without vertex array objects answers 0, which DeleteVertexArray takes as nothing
    // to delete.
    if (GL_FN(glGenVertexArrays) != nullptr)
        GL_FN(glGenVertexArrays)(1, &name);
    return name;
}

void GLESEntryPoints::DeleteVertexArray(int32_t& name)
{
    if (name == 0 || name == -1)
        return;
    // The default array takes over before the delete, which also resets the attribute and element
    // array records that described the deleted one. The name ends as 0 here, not -1; both count as
    // no object.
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
    // Has to follow the bind, since it edits whichever array is bound. An array therefore does not
    // keep its setup from one bind to the next: after a real switch, the attributes and the index
    // buffer must be set again.
    ResetVertexArrayState();
}

void GLESEntryPoints::ResetVertexArrayState()
{
    // The element-array binding and the attributes belong to the bound vertex array: what the
    // cache knew of another one says nothing of this one, so this one is put in a known state.
    GL_FN(glBindBuffer)(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_Buffers[kGLESBufferElementArray] = 0;
    // The loop stays within both the context's limit and the cache: with 16 attributes in GL it
    // clears 11, with 8 it clears 8.
    for (int i = 0; i < std::min(m_Caps->gles.maxVertexAttribs, int(kMaxVertexAttribs)); ++i)
        GL_FN(glDisableVertexAttribArray)(GLuint(i));
    m_EnabledAttribs = 0;
    for (VertexAttrib& attrib : m_Attribs)
        attrib = VertexAttrib();
    m_VertexInputDirty |= kVertexInputDirtyBits;
}

void GLESEntryPoints::SetVertexAttrib(int index, uint32_t buffer, int components, int kind, int type, int stride, size_t offset)
{
    if (index < 0 || index >= kMaxVertexAttribs || components < 1 || components > 4 || kind < 0 || kind > 2 || type < 0 || type > 4)
        return;
    const uint32_t bit = 1u << index;
    // Enabling is checked apart from the pointer, because an attribute that was disabled keeps its
    // valid record and may need nothing more than this call.
    if (!(m_EnabledAttribs & bit))
    {
        GL_FN(glEnableVertexAttribArray)(GLuint(index));
        m_EnabledAttribs |= bit;
    }
    static const uint32_t kTypeCodes[5] = {0, 16, 48, 32, 64};
    // Packs the format into one number to compare: kind in bits 0 and 1, components less one in
    // bits 2 and 3, type above them. Kind 1 with 4 components of type 2 gives 1 + 12 + 48 = 61.
    const uint32_t key = uint32_t(kind) | (uint32_t(components - 1) << 2) | kTypeCodes[type];
    VertexAttrib& attrib = m_Attribs[index];
    if (m_Caching && attrib.valid && attrib.buffer == buffer && attrib.stride == stride && attrib.offset == offset && attrib.key == key)
        return;
    attrib.buffer = buffer;
    attrib.stride = stride;
    attrib.offset = offset;
    attrib.key = key;
    attrib.valid = true;
    // The pointer call below captures whatever buffer is on GL_ARRAY_BUFFER, so this bind must
    // come before it. Changing that binding later does not affect attributes already set.
    if (!(m_Caching && m_Buffers[kGLESBufferArray] == buffer))
    {
        GL_FN(glBindBuffer)(GL_ARRAY_BUFFER, buffer);
        m_Buffers[kGLESBufferArray] = buffer;
    }
    const GLenum glType = m_Tables.vertexTypes[type];
    const void* pointer = reinterpret_cast<const void*>(offset);
    if (kind == 2)
        GL_FN(glVertexAttribIPointer)(GLuint(index), components, glType, stride, pointer);
    else
        GL_FN(glVertexAttribPointer)(GLuint(index), components, glType, kind == 1 ? GL_TRUE : GL_FALSE, stride, pointer);
}

void GLESEntryPoints::DisableVertexAttribArray(int index)
{
    if (index < 0 || index >= kMaxVertexAttribs)
        return;
    const uint32_t bit = 1u << index;
    if (m_Caching && !(m_EnabledAttribs & bit))
        return;
    GL_FN(glDisableVertexAttribArray)(GLuint(index));
    // Only the enabled bit goes; the pointer record stays valid, as GL keeps the pointer of a
    // disabled attribute.
    m_EnabledAttribs &= ~bit;
}

// ---- labels ----

void GLESEntryPoints::SetObjectLabel(int kind, uint32_t name, int length, const char* label)
{
    // Labels are skipped without the extension, and the kind must fit the table's eleven entries.
    if (!m_Caps->gles.hasDebugLabel || kind < 0 || kind > 10 || label == nullptr)
        return;
    GL_FN(glLabelObjectEXT)(m_Tables.labelIds[kind], name, length, label);
}

void GLESEntryPoints::GetObjectLabel(int kind, uint32_t name, int size, int* length, char* out)
{
    // An early return writes neither out nor length, so the caller should set both beforehand.
    if (!m_Caps->gles.hasDebugLabel || kind < 0 || kind > 10 || out == nullptr)
        return;
    GL_FN(glGetObjectLabelEXT)(m_Tables.labelIds[kind], name, size, length, out);
}
