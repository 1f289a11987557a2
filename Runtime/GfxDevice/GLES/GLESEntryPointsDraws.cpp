// The GL wrapper's draws and clears: each picks the GL entry point its arguments need (base vertex,
// instances, indirect, transform feedback).
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// Turns engine topologies into GL primitive modes and issues draws and clears through the
// looked-up function table. The draws share one gate: the topology must be 0 to 5 and must
// translate, otherwise nothing is drawn. Apart from the transform feedback draw, they use
// GL_PATCHES while UseProgram has a tessellating program on record, so the program must be set
// before the draw.
#define GL_FN(name) Fn<decltype(&::name)>(kGLES_##name)

// ---- draws and clears ----

void GLESEntryPoints::DrawArrays(int topology, int first, int count, int instances)
{
    if (topology < 0 || topology >= 6)
        return;
    uint32_t mode = GL_PATCHES;
    if (!m_ProgramHasTessellation && !Translate(kGLESTopologies[topology], "primitive topology", topology, mode))
        return;
    // Counts of 0 and 1 take the plain call, as does any count on a context without instancing.
    if (instances > 1 && m_Caps->hasInstancing)
        GL_FN(glDrawArraysInstanced)(mode, first, count, instances);
    else
        GL_FN(glDrawArrays)(mode, first, count);
}

void GLESEntryPoints::DrawElements(int topology, size_t byteOffset, int count, int baseVertex, int instances)
{
    if (topology < 0 || topology >= 6)
        return;
    uint32_t mode = GL_PATCHES;
    if (!m_ProgramHasTessellation && !Translate(kGLESTopologies[topology], "primitive topology", topology, mode))
        return;
    // With an element array buffer bound, GL reads this pointer as a byte offset into it; indices
    // are 16 bits wide, so a byteOffset of 12 starts at index 6.
    const void* offset = reinterpret_cast<const void*>(byteOffset);
    const bool instanced = instances > 1 && m_Caps->hasInstancing;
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
    // The vertex and instance counts come from the buffer on GL_DRAW_INDIRECT_BUFFER, so
    // BindDrawIndirectBuffer has to come first.
    GL_FN(glDrawArraysIndirect)(mode, reinterpret_cast<const void*>(byteOffset));
}

void GLESEntryPoints::DrawTransformFeedback(int topology, int count)
{
    if (topology < 0 || topology >= 6)
        return;
    uint32_t mode = 0;
    if (!Translate(kGLESTopologies[topology], "primitive topology", topology, mode))
        return;
    // GL captures vertices only between begin and end; both calls get the same mode.
    GL_FN(glBeginTransformFeedback)(mode);
    GL_FN(glDrawArrays)(mode, 0, count);
    GL_FN(glEndTransformFeedback)();
}

void GLESEntryPoints::ClearBuffers(uint32_t glMask, const float color[4], float depth, int stencil)
{
    // glClear uses the clear values current in the context, so they are set before it; a null
    // color keeps the previous one.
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
