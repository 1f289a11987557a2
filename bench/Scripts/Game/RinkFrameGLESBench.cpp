// A frame of the game's play scene during a run (the rink laid ahead of the skater, the skater, the
// HUD canvas, the cameras) in the headless player on Mesa's OpenGL ES 3, beside a hand-written GLES
// loop that replays the same frame's GL work: the engine's own frame is recorded once through the
// device's function table (every draw with its program, uniforms, textures, uniform buffers, vertex
// attributes, index buffer and render state; every clear, framebuffer invalidation and buffer upload
// with its bytes), and the hand loop makes those calls straight, on the engine's own programs and
// textures and on its own copies of the frame's buffers, setting only the state and uniforms that changed since the previous draw,
// then presents as the headless layer does (the multisampled frame resolved into the main display's
// drawable, which is swapped). glFinish in both. Before it is timed, the hand loop's presented frame
// is compared with the engine's recorded one, pixel by pixel.
// What the hand loop leaves out: texture uploads (counted in its "skipped_texture_uploads" counter)
// and the scene's motion (it replays one frame, where the engine's frames move the skater and lay
// the rink on, so the engine's draw count varies by a few from frame to frame). The engine starts
// once per process, so this binary has its own main: the player program runs on the game's data
// folder, and its third frame starts the run and runs the benchmarks before the quit.
#include <benchmark/benchmark.h>

#include "bench/Support/BenchLogCheck.h"

#include <EGL/egl.h>
#include <GLES3/gl32.h>

#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/HeadlessDisplay.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/DisplaySurface.h"
#include "Platform/Host/EGL/HostEAGL.h"
#include "Classes/PlayerProgram.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/Menus/SwipeInput.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "bench/Scripts/Game/GameDataBundle.h"

// The hand loop and the recorder call the driver straight; the engine's calls go through its table.
#define GL(name) ::name
// Reads the pointer that the device's table holds at that moment, cast to the type of the GL
// prototype. Record has to use it before it loads the recording table, or the wrappers would end
// up calling themselves.
#define TABLE(name) reinterpret_cast<decltype(&::name)>(GetGLESEntryPoints()->GetFunction(kGLES_##name))

namespace
{
    constexpr double kFrame = 1.0 / 30.0;
    // The number of attribute slots recorded and replayed. OpenGL ES 3 guarantees at least 16, so
    // the queries for 0 to 15 are valid on any such driver.
    constexpr int kAttribs = 16;

    // The engine's own entry points, copied before main replaces the loop function in a second
    // copy. Calls through this one run a plain engine frame and do not come back into
    // RunBenchmarksInFrame.
    EngineEntryPoints s_Engine;
    int s_Passes = 0;
    // Set by the third pass of the player loop. Both benchmarks test it first and skip with an
    // error when the run did not start.
    bool s_RunGoing = false;

    // ---- the recorded frame ----

    struct RenderState
    {
        // The draw framebuffer only. The read framebuffer is recorded separately, in the events
        // that need it.
        GLint framebuffer = 0;
        GLint viewport[4] = {};
        GLint scissorTest = 0, scissor[4] = {};
        GLint blend = 0, blendFunc[4] = {}, blendEquation[2] = {};
        GLboolean colorMask[4] = {};
        GLint depthTest = 0, depthFunc = 0;
        GLboolean depthMask = 0;
        GLint cull = 0, cullMode = 0, frontFace = 0;
        // One row for the front and one for the back face, each holding function, reference, value
        // mask, write mask, then the fail, depth-fail and depth-pass operations. ReadState fills
        // and ApplyState reads them by position, so the order has to stay the same in both.
        GLint stencilTest = 0, stencil[2][7] = {};
        GLint polygonOffset = 0;
        GLfloat polygonOffsetValues[2] = {};
    };

    // Compared byte by byte through Differs. A disabled attribute keeps the defaults in its other
    // fields, so two disabled ones compare equal and cost the replay no call.
    struct Attrib
    {
        GLint enabled = 0, buffer = 0, size = 0, type = 0, normalized = 0, integer = 0, stride = 0, divisor = 0;
        // With a buffer bound this is a byte offset into that buffer rather than an address, which
        // is why it stays valid when OwnBuffers puts a copy in the buffer's place.
        const void* pointer = nullptr;
    };

    struct UniformValue
    {
        GLint location = -1;
        GLenum type = 0;
        // Sixteen words hold the largest type handled, a 4 by 4 matrix. Smaller types leave the
        // rest zero, so a comparison over the whole array is still exact.
        uint32_t words[16] = {};
    };

    struct TextureBinding
    {
        GLint unit = 0;
        GLenum target = GL_TEXTURE_2D;
        GLint texture = 0, sampler = 0;
    };

    struct BlockBinding
    {
        GLint index = 0, buffer = 0;
        // A size of zero marks a buffer that was bound whole, without a range; ApplyDraw then
        // binds it with glBindBufferBase.
        GLint64 start = 0, size = 0;
    };

    // The order carries meaning: the kinds from kEventBufferData onwards are buffer uploads, and
    // the hand loop counts them with a >= comparison. A new kind that is not an upload belongs
    // before it.
    enum EventKind
    {
        kEventDraw,
        kEventClear,
        kEventBlit,
        kEventInvalidate,
        kEventBufferData,
        kEventBufferSubData,
        kEventMapWrite,
    };

    // One recorded GL call. The kind tells which group of fields is filled; the others keep their
    // defaults. Upload events carry no render state, since buffer uploads do not depend on it.
    struct Event
    {
        EventKind kind = kEventDraw;
        RenderState state;
        // Draws.
        GLint program = 0;
        GLenum mode = 0, indexType = 0;
        GLsizei count = 0, instances = 1;
        GLint first = 0, baseVertex = 0;
        // An offset into elementBuffer when one is bound. It is replayed unchanged, because the
        // copied index buffer has the same layout.
        const void* indices = nullptr;
        GLint elementBuffer = 0;
        Attrib attribs[kAttribs];
        std::vector<UniformValue> uniforms; // those that change since the program's previous draw
        // The full set as read at the draw. It gives each program its starting values before the
        // hand loop's first frame, which the reduced list above cannot do.
        std::vector<UniformValue> allUniforms;
        std::vector<TextureBinding> textures;
        std::vector<BlockBinding> blocks;
        // Clears.
        GLbitfield mask = 0;
        GLfloat clearColor[4] = {};
        GLfloat clearDepth = 1.0f;
        GLint clearStencil = 0;
        // Blits and invalidations.
        GLint readFramebuffer = 0;
        GLint blit[8] = {};
        GLenum filter = GL_NEAREST;
        std::vector<GLenum> attachments;
        // Uploads.
        GLenum target = 0, usage = 0;
        GLint buffer = 0;
        GLintptr offset = 0;
        GLbitfield access = 0;
        std::vector<uint8_t> bytes;
        // Tells a glBufferData call without data from one with data. The byte vector is sized in
        // either case, because its length is the size passed on replay.
        bool nullData = false;
    };

    struct Recording
    {
        std::vector<Event> events;
        int skippedTextureUploads = 0;
        int skippedUniforms = 0;
        // A vertex array of the hand loop's own, so that its attribute pointers and index buffer
        // binding do not overwrite those in the engine's vertex array.
        GLuint vertexArray = 0;
        // The framebuffer the frame is drawn into, and its size: what the present resolves.
        GLint frameFramebuffer = 0;
        GLsizei width = 0, height = 0;
        // The recorded frame as the engine presented it.
        std::vector<uint8_t> presented;
        HostEAGLLayer* layer = nullptr;
        // Set as the last step of Record. The benchmark function may be called several times, and
        // the later calls then reuse the first recording.
        bool ready = false;
    };
    Recording s_Recording;

    // The entry points that the table held before recording began. Each wrapper notes its call and
    // then forwards it here, so the engine's recorded frame is still really drawn.
    struct RealFunctions
    {
        PFNGLDRAWELEMENTSPROC drawElements = nullptr;
        PFNGLDRAWELEMENTSBASEVERTEXPROC drawElementsBaseVertex = nullptr;
        PFNGLDRAWELEMENTSINSTANCEDPROC drawElementsInstanced = nullptr;
        PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC drawElementsInstancedBaseVertex = nullptr;
        PFNGLDRAWARRAYSPROC drawArrays = nullptr;
        PFNGLDRAWARRAYSINSTANCEDPROC drawArraysInstanced = nullptr;
        PFNGLCLEARPROC clear = nullptr;
        PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
        PFNGLINVALIDATEFRAMEBUFFERPROC invalidateFramebuffer = nullptr;
        PFNGLBUFFERDATAPROC bufferData = nullptr;
        PFNGLBUFFERSUBDATAPROC bufferSubData = nullptr;
        PFNGLMAPBUFFERRANGEPROC mapBufferRange = nullptr;
        PFNGLUNMAPBUFFERPROC unmapBuffer = nullptr;
        PFNGLTEXSUBIMAGE2DPROC texSubImage2D = nullptr;
        PFNGLTEXIMAGE2DPROC texImage2D = nullptr;
    };
    RealFunctions s_Real;

    // A write mapping that is still open. The engine fills the memory after the map call has
    // returned, so its bytes can only be taken at the unmap; this keeps the range and pointer
    // until then.
    struct Mapping
    {
        GLenum target = 0;
        GLint buffer = 0;
        GLintptr offset = 0;
        GLsizeiptr length = 0;
        GLbitfield access = 0;
        void* pointer = nullptr;
    };
    std::vector<Mapping> s_Mappings;

    GLint GetInt(GLenum name)
    {
        GLint value = 0;
        GL(glGetIntegerv)(name, &value);
        return value;
    }

    // Asks the driver rather than the engine's device, so the event holds what the draw really
    // runs with, whichever path set it. The queries are slow, but they run only in the recorded
    // frame, which is not timed.
    RenderState ReadState()
    {
        RenderState s;
        s.framebuffer = GetInt(GL_DRAW_FRAMEBUFFER_BINDING);
        GL(glGetIntegerv)(GL_VIEWPORT, s.viewport);
        s.scissorTest = GL(glIsEnabled)(GL_SCISSOR_TEST);
        GL(glGetIntegerv)(GL_SCISSOR_BOX, s.scissor);
        s.blend = GL(glIsEnabled)(GL_BLEND);
        s.blendFunc[0] = GetInt(GL_BLEND_SRC_RGB);
        s.blendFunc[1] = GetInt(GL_BLEND_DST_RGB);
        s.blendFunc[2] = GetInt(GL_BLEND_SRC_ALPHA);
        s.blendFunc[3] = GetInt(GL_BLEND_DST_ALPHA);
        s.blendEquation[0] = GetInt(GL_BLEND_EQUATION_RGB);
        s.blendEquation[1] = GetInt(GL_BLEND_EQUATION_ALPHA);
        GL(glGetBooleanv)(GL_COLOR_WRITEMASK, s.colorMask);
        s.depthTest = GL(glIsEnabled)(GL_DEPTH_TEST);
        s.depthFunc = GetInt(GL_DEPTH_FUNC);
        GL(glGetBooleanv)(GL_DEPTH_WRITEMASK, &s.depthMask);
        s.cull = GL(glIsEnabled)(GL_CULL_FACE);
        s.cullMode = GetInt(GL_CULL_FACE_MODE);
        s.frontFace = GetInt(GL_FRONT_FACE);
        s.stencilTest = GL(glIsEnabled)(GL_STENCIL_TEST);
        const GLenum names[2][7] = {
            { GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK, GL_STENCIL_WRITEMASK, GL_STENCIL_FAIL, GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS },
            { GL_STENCIL_BACK_FUNC, GL_STENCIL_BACK_REF, GL_STENCIL_BACK_VALUE_MASK, GL_STENCIL_BACK_WRITEMASK, GL_STENCIL_BACK_FAIL,
                GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_STENCIL_BACK_PASS_DEPTH_PASS },
        };
        for (int face = 0; face < 2; ++face)
            for (int i = 0; i < 7; ++i)
                s.stencil[face][i] = GetInt(names[face][i]);
        s.polygonOffset = GL(glIsEnabled)(GL_POLYGON_OFFSET_FILL);
        GL(glGetFloatv)(GL_POLYGON_OFFSET_FACTOR, &s.polygonOffsetValues[0]);
        GL(glGetFloatv)(GL_POLYGON_OFFSET_UNITS, &s.polygonOffsetValues[1]);
        return s;
    }

    // Sets target only when it returns true. The four targets it can give are the ones ReadProgram
    // knows the binding query for, so a sampler type added here may need a query there as well.
    bool IsSampler(GLenum type, GLenum& target)
    {
        switch (type)
        {
            case GL_SAMPLER_2D: case GL_SAMPLER_2D_SHADOW: case GL_INT_SAMPLER_2D: case GL_UNSIGNED_INT_SAMPLER_2D: target = GL_TEXTURE_2D; return true;
            case GL_SAMPLER_CUBE: case GL_SAMPLER_CUBE_SHADOW: target = GL_TEXTURE_CUBE_MAP; return true;
            case GL_SAMPLER_3D: target = GL_TEXTURE_3D; return true;
            case GL_SAMPLER_2D_ARRAY: case GL_SAMPLER_2D_ARRAY_SHADOW: target = GL_TEXTURE_2D_ARRAY; return true;
            default: return false;
        }
    }

    // The types whose values are read with glGetUniformiv: integers, booleans and samplers, whose
    // value is a texture unit number.
    bool IsIntegerType(GLenum type)
    {
        GLenum target = 0;
        return IsSampler(type, target) || type == GL_INT || type == GL_INT_VEC2 || type == GL_INT_VEC3 || type == GL_INT_VEC4 || type == GL_BOOL ||
               type == GL_BOOL_VEC2 || type == GL_BOOL_VEC3 || type == GL_BOOL_VEC4;
    }

    // Types that ApplyUniform can set again. Others, such as non-square matrices or unsigned
    // vectors, are left out of the event and counted in skippedUniforms.
    bool IsKnownType(GLenum type)
    {
        switch (type)
        {
            case GL_FLOAT: case GL_FLOAT_VEC2: case GL_FLOAT_VEC3: case GL_FLOAT_VEC4: case GL_FLOAT_MAT2: case GL_FLOAT_MAT3: case GL_FLOAT_MAT4:
            case GL_UNSIGNED_INT: return true;
            default: return IsIntegerType(type);
        }
    }

    // The bound program's uniforms outside blocks (each array element on its own), its textures by
    // sampler and its uniform blocks' buffers.
    void ReadProgram(Event& event)
    {
        const GLuint program = GLuint(event.program);
        if (program == 0)
            return;
        GLint count = 0;
        GL(glGetProgramiv)(program, GL_ACTIVE_UNIFORMS, &count);
        // The loop below switches the active unit in order to read texture bindings. The old one
        // is put back afterwards, so that the engine's next texture call lands on the unit it
        // expects.
        const GLint activeUnit = GetInt(GL_ACTIVE_TEXTURE);
        for (GLint u = 0; u < count; ++u)
        {
            char name[256];
            GLsizei length = 0;
            GLint size = 0;
            GLenum type = 0;
            GL(glGetActiveUniform)(program, GLuint(u), sizeof(name), &length, &size, &type, name);
            const GLuint index = GLuint(u);
            GLint block = -1;
            // A uniform inside a block has a block index of zero or more and no location of its
            // own. Its value lives in a uniform buffer, which is recorded as a block binding and
            // as uploads.
            GL(glGetActiveUniformsiv)(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
            if (block >= 0)
                continue;
            if (!IsKnownType(type))
            {
                ++s_Recording.skippedUniforms;
                continue;
            }
            std::string base(name, size_t(length));
            // GL reports an array under the name of its first element. For a name "v[0]" of size 3
            // the base becomes "v", and the loop below asks for "v[0]", "v[1]" and "v[2]"; with
            // size 1 plain "v" is asked for, which GL takes as the first element.
            if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0)
                base.resize(base.size() - 3);
            for (GLint element = 0; element < size; ++element)
            {
                const std::string elementName = size > 1 ? base + "[" + std::to_string(element) + "]" : base;
                UniformValue value;
                value.type = type;
                value.location = GL(glGetUniformLocation)(program, elementName.c_str());
                if (value.location < 0)
                    continue;
                if (IsIntegerType(type))
                    GL(glGetUniformiv)(program, value.location, reinterpret_cast<GLint*>(value.words));
                else if (type == GL_UNSIGNED_INT)
                    GL(glGetUniformuiv)(program, value.location, value.words);
                else
                    GL(glGetUniformfv)(program, value.location, reinterpret_cast<GLfloat*>(value.words));
                event.uniforms.push_back(value);
                GLenum target = 0;
                if (IsSampler(type, target))
                {
                    TextureBinding binding;
                    // A sampler uniform's value is the number of its texture unit, so the word
                    // just read says which unit to look at.
                    binding.unit = GLint(value.words[0]);
                    binding.target = target;
                    GL(glActiveTexture)(GLenum(GL_TEXTURE0 + binding.unit));
                    // The last branch needs no test: the 2D array is the one target of IsSampler
                    // that is left at that point.
                    binding.texture = GetInt(target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D
                                             : target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP
                                             : target == GL_TEXTURE_3D ? GL_TEXTURE_BINDING_3D : GL_TEXTURE_BINDING_2D_ARRAY);
                    // This query answers for the active unit, so it has to follow the
                    // glActiveTexture call above.
                    binding.sampler = GetInt(GL_SAMPLER_BINDING);
                    event.textures.push_back(binding);
                }
            }
        }
        GL(glActiveTexture)(GLenum(activeUnit));
        GLint blocks = 0;
        GL(glGetProgramiv)(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        for (GLint b = 0; b < blocks; ++b)
        {
            BlockBinding binding;
            // Two steps: the program tells which indexed binding point the block uses, and the
            // context tells which buffer and range is bound at that point.
            GL(glGetActiveUniformBlockiv)(program, GLuint(b), GL_UNIFORM_BLOCK_BINDING, &binding.index);
            GL(glGetIntegeri_v)(GL_UNIFORM_BUFFER_BINDING, GLuint(binding.index), &binding.buffer);
            GL(glGetInteger64i_v)(GL_UNIFORM_BUFFER_START, GLuint(binding.index), &binding.start);
            GL(glGetInteger64i_v)(GL_UNIFORM_BUFFER_SIZE, GLuint(binding.index), &binding.size);
            event.blocks.push_back(binding);
        }
    }

    void ReadAttribs(Event& event)
    {
        event.elementBuffer = GetInt(GL_ELEMENT_ARRAY_BUFFER_BINDING);
        for (GLuint i = 0; i < GLuint(kAttribs); ++i)
        {
            Attrib& a = event.attribs[i];
            GL(glGetVertexAttribiv)(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.enabled);
            // The other fields of a disabled attribute stay at their defaults, so stale pointers
            // do not show up as differences in the replay.
            if (!a.enabled)
                continue;
            GL(glGetVertexAttribiv)(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &a.buffer);
            GL(glGetVertexAttribiv)(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
            GL(glGetVertexAttribiv)(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.type);
            GL(glGetVertexAttribiv)(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &a.normalized);
            GL(glGetVertexAttribiv)(i, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &a.integer);
            GL(glGetVertexAttribiv)(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
            GL(glGetVertexAttribiv)(i, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &a.divisor);
            void* pointer = nullptr;
            GL(glGetVertexAttribPointerv)(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
            a.pointer = pointer;
        }
    }

    // The common part of the six draw wrappers, called before the real draw. An index type of 0
    // marks a draw without indices, and ApplyDraw chooses the GL call by it.
    void RecordDraw(GLenum mode, GLint first, GLsizei count, GLenum type, const void* indices, GLsizei instances, GLint baseVertex)
    {
        Event event;
        event.kind = kEventDraw;
        event.state = ReadState();
        event.program = GetInt(GL_CURRENT_PROGRAM);
        event.mode = mode;
        event.first = first;
        event.count = count;
        event.indexType = type;
        event.indices = indices;
        event.instances = instances;
        event.baseVertex = baseVertex;
        ReadAttribs(event);
        ReadProgram(event);
        s_Recording.events.push_back(std::move(event));
    }

    void RecDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
    {
        // A plain draw is stored as one instance with base vertex 0, so the wrappers share one
        // event layout and the replay can find its way back to the plain call.
        RecordDraw(mode, 0, count, type, indices, 1, 0);
        s_Real.drawElements(mode, count, type, indices);
    }
    void RecDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint baseVertex)
    {
        RecordDraw(mode, 0, count, type, indices, 1, baseVertex);
        s_Real.drawElementsBaseVertex(mode, count, type, indices, baseVertex);
    }
    void RecDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances)
    {
        RecordDraw(mode, 0, count, type, indices, instances, 0);
        s_Real.drawElementsInstanced(mode, count, type, indices, instances);
    }
    void RecDrawElementsInstancedBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances, GLint baseVertex)
    {
        RecordDraw(mode, 0, count, type, indices, instances, baseVertex);
        s_Real.drawElementsInstancedBaseVertex(mode, count, type, indices, instances, baseVertex);
    }
    void RecDrawArrays(GLenum mode, GLint first, GLsizei count)
    {
        RecordDraw(mode, first, count, 0, nullptr, 1, 0);
        s_Real.drawArrays(mode, first, count);
    }
    void RecDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances)
    {
        RecordDraw(mode, first, count, 0, nullptr, instances, 0);
        s_Real.drawArraysInstanced(mode, first, count, instances);
    }
    void RecClear(GLbitfield mask)
    {
        Event event;
        event.kind = kEventClear;
        // A clear obeys the scissor box, the write masks and the bound framebuffer, so the whole
        // render state is needed to repeat it.
        event.state = ReadState();
        event.mask = mask;
        GL(glGetFloatv)(GL_COLOR_CLEAR_VALUE, event.clearColor);
        GL(glGetFloatv)(GL_DEPTH_CLEAR_VALUE, &event.clearDepth);
        event.clearStencil = GetInt(GL_STENCIL_CLEAR_VALUE);
        s_Recording.events.push_back(std::move(event));
        s_Real.clear(mask);
    }
    void RecBlitFramebuffer(GLint x0, GLint y0, GLint x1, GLint y1, GLint dx0, GLint dy0, GLint dx1, GLint dy1, GLbitfield mask, GLenum filter)
    {
        Event event;
        event.kind = kEventBlit;
        event.state = ReadState();
        // A blit reads from one framebuffer and writes to another. ReadState covers the one
        // written to, so the source is recorded here.
        event.readFramebuffer = GetInt(GL_READ_FRAMEBUFFER_BINDING);
        const GLint blit[8] = { x0, y0, x1, y1, dx0, dy0, dx1, dy1 };
        std::memcpy(event.blit, blit, sizeof(blit));
        event.mask = mask;
        event.filter = filter;
        s_Recording.events.push_back(std::move(event));
        s_Real.blitFramebuffer(x0, y0, x1, y1, dx0, dy0, dx1, dy1, mask, filter);
    }
    void RecInvalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments)
    {
        Event event;
        event.kind = kEventInvalidate;
        event.state = ReadState();
        event.target = target;
        event.readFramebuffer = GetInt(GL_READ_FRAMEBUFFER_BINDING);
        // The attachment list belongs to the caller and may be gone after the call, so it is
        // copied.
        event.attachments.assign(attachments, attachments + count);
        s_Recording.events.push_back(std::move(event));
        s_Real.invalidateFramebuffer(target, count, attachments);
    }

    // Names the buffer behind a target, because the replay binds by name. Targets not listed give
    // 0.
    GLint BufferBinding(GLenum target)
    {
        switch (target)
        {
            case GL_ARRAY_BUFFER: return GetInt(GL_ARRAY_BUFFER_BINDING);
            case GL_ELEMENT_ARRAY_BUFFER: return GetInt(GL_ELEMENT_ARRAY_BUFFER_BINDING);
            case GL_UNIFORM_BUFFER: return GetInt(GL_UNIFORM_BUFFER_BINDING);
            case GL_COPY_WRITE_BUFFER: return GetInt(GL_COPY_WRITE_BUFFER_BINDING);
            case GL_COPY_READ_BUFFER: return GetInt(GL_COPY_READ_BUFFER_BINDING);
            case GL_PIXEL_UNPACK_BUFFER: return GetInt(GL_PIXEL_UNPACK_BUFFER_BINDING);
            default: return 0;
        }
    }

    void RecBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
    {
        Event event;
        event.kind = kEventBufferData;
        event.target = target;
        event.buffer = BufferBinding(target);
        event.usage = usage;
        event.nullData = data == nullptr;
        // Sized even when there is no data, since the replay takes the size of the store from this
        // vector.
        event.bytes.resize(size_t(size));
        if (data != nullptr)
            std::memcpy(event.bytes.data(), data, size_t(size));
        s_Recording.events.push_back(std::move(event));
        s_Real.bufferData(target, size, data, usage);
    }
    void RecBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
    {
        Event event;
        event.kind = kEventBufferSubData;
        event.target = target;
        event.buffer = BufferBinding(target);
        event.offset = offset;
        // The source memory is the caller's to reuse once the call returns, so the bytes are
        // copied now.
        event.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        s_Recording.events.push_back(std::move(event));
        s_Real.bufferSubData(target, offset, size, data);
    }
    void* RecMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
    {
        Mapping mapping;
        mapping.target = target;
        mapping.buffer = BufferBinding(target);
        mapping.offset = offset;
        mapping.length = length;
        mapping.access = access;
        mapping.pointer = s_Real.mapBufferRange(target, offset, length, access);
        // Mappings that failed or that only read are not kept: they change nothing in the buffer,
        // so there is nothing to replay.
        if (mapping.pointer != nullptr && (access & GL_MAP_WRITE_BIT) != 0)
            s_Mappings.push_back(mapping);
        return mapping.pointer;
    }
    GLboolean RecUnmapBuffer(GLenum target)
    {
        // Mappings are matched by buffer name and not by target, because a buffer may be bound
        // elsewhere between map and unmap. GL allows one mapping at a time for a buffer, so the
        // first match is the right one.
        const GLint buffer = BufferBinding(target);
        for (size_t i = 0; i < s_Mappings.size(); ++i)
        {
            const Mapping& mapping = s_Mappings[i];
            if (mapping.buffer != buffer)
                continue;
            Event event;
            event.kind = kEventMapWrite;
            event.target = target;
            event.buffer = buffer;
            event.offset = mapping.offset;
            event.access = mapping.access;
            const uint8_t* bytes = static_cast<const uint8_t*>(mapping.pointer);
            // The copy has to come before the real unmap below, after which the pointer is no
            // longer valid.
            event.bytes.assign(bytes, bytes + mapping.length);
            s_Recording.events.push_back(std::move(event));
            s_Mappings.erase(s_Mappings.begin() + std::ptrdiff_t(i));
            break;
        }
        return s_Real.unmapBuffer(target);
    }
    void RecTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels)
    {
        // Only counted, then forwarded. The replay uses the engine's own textures, with whatever
        // contents they hold by then.
        ++s_Recording.skippedTextureUploads;
        s_Real.texSubImage2D(target, level, x, y, width, height, format, type, pixels);
    }
    void RecTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type,
        const void* pixels)
    {
        ++s_Recording.skippedTextureUploads;
        s_Real.texImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    }

    // The device's function table during the recorded frame: the calls above in place of their GL
    // entry points, everything else as the driver answers it.
    GLESProc RecordingLookup(const char* name)
    {
        // Names and wrappers are paired by hand and cast to a common type, so the compiler does
        // not check that a wrapper's parameters match those of the GL function it stands for.
        static const struct { const char* name; GLESProc proc; } kWrapped[] = {
            { "glDrawElements", reinterpret_cast<GLESProc>(&RecDrawElements) },
            { "glDrawElementsBaseVertex", reinterpret_cast<GLESProc>(&RecDrawElementsBaseVertex) },
            { "glDrawElementsInstanced", reinterpret_cast<GLESProc>(&RecDrawElementsInstanced) },
            { "glDrawElementsInstancedBaseVertex", reinterpret_cast<GLESProc>(&RecDrawElementsInstancedBaseVertex) },
            { "glDrawArrays", reinterpret_cast<GLESProc>(&RecDrawArrays) },
            { "glDrawArraysInstanced", reinterpret_cast<GLESProc>(&RecDrawArraysInstanced) },
            { "glClear", reinterpret_cast<GLESProc>(&RecClear) },
            { "glBlitFramebuffer", reinterpret_cast<GLESProc>(&RecBlitFramebuffer) },
            { "glInvalidateFramebuffer", reinterpret_cast<GLESProc>(&RecInvalidateFramebuffer) },
            { "glBufferData", reinterpret_cast<GLESProc>(&RecBufferData) },
            { "glBufferSubData", reinterpret_cast<GLESProc>(&RecBufferSubData) },
            { "glMapBufferRange", reinterpret_cast<GLESProc>(&RecMapBufferRange) },
            { "glUnmapBuffer", reinterpret_cast<GLESProc>(&RecUnmapBuffer) },
            { "glTexSubImage2D", reinterpret_cast<GLESProc>(&RecTexSubImage2D) },
            { "glTexImage2D", reinterpret_cast<GLESProc>(&RecTexImage2D) },
        };
        for (const auto& entry : kWrapped)
            if (std::strcmp(entry.name, name) == 0)
                return entry.proc;
        return GetGLProcAddress(name);
    }

    // Each draw keeps the uniforms whose values differ from its program's previous draw in the frame
    // (the last one for its first draw: the frame repeats), as a hand loop would set them.
    void KeepChangedUniforms(std::vector<Event>& events)
    {
        // The first pass leaves each program's last draw here, since later draws overwrite earlier
        // ones. With values A, B, B, A in four draws the first is compared with the last A and
        // sets nothing, the second sets B, the third nothing, and the fourth sets A again.
        std::unordered_map<GLint, const std::vector<UniformValue>*> last;
        for (const Event& event : events)
            if (event.kind == kEventDraw)
                last[event.program] = &event.uniforms;
        // Real copies, not pointers: the loop below moves new contents into the events' uniform
        // lists, which the pointers in the map above still refer to.
        std::unordered_map<GLint, std::vector<UniformValue>> previous;
        for (auto& entry : last)
            previous[entry.first] = *entry.second;
        for (Event& event : events)
        {
            if (event.kind != kEventDraw)
                continue;
            std::vector<UniformValue>& before = previous[event.program];
            event.allUniforms = event.uniforms;
            const std::vector<UniformValue>& all = event.allUniforms;
            std::vector<UniformValue> changed;
            for (const UniformValue& value : all)
            {
                // Stays false for a location that the previous draw does not list, so such a
                // uniform is kept.
                bool same = false;
                for (const UniformValue& old : before)
                    if (old.location == value.location)
                        same = std::memcmp(old.words, value.words, sizeof(value.words)) == 0;
                if (!same)
                    changed.push_back(value);
            }
            before = all;
            // From here on the event's list holds only the changes. Running this function a second
            // time on the same events would lose values, which is one reason why Record works only
            // once.
            event.uniforms = std::move(changed);
        }
    }

    // Writes to the program in use, so the caller has to bind the right one first; locations mean
    // nothing across programs. The type picks the call because GL rejects a setter that does not
    // fit the uniform.
    void ApplyUniform(const UniformValue& v)
    {
        const GLfloat* f = reinterpret_cast<const GLfloat*>(v.words);
        const GLint* i = reinterpret_cast<const GLint*>(v.words);
        switch (v.type)
        {
            case GL_FLOAT: GL(glUniform1fv)(v.location, 1, f); break;
            case GL_FLOAT_VEC2: GL(glUniform2fv)(v.location, 1, f); break;
            case GL_FLOAT_VEC3: GL(glUniform3fv)(v.location, 1, f); break;
            case GL_FLOAT_VEC4: GL(glUniform4fv)(v.location, 1, f); break;
            case GL_FLOAT_MAT2: GL(glUniformMatrix2fv)(v.location, 1, GL_FALSE, f); break;
            case GL_FLOAT_MAT3: GL(glUniformMatrix3fv)(v.location, 1, GL_FALSE, f); break;
            case GL_FLOAT_MAT4: GL(glUniformMatrix4fv)(v.location, 1, GL_FALSE, f); break;
            case GL_UNSIGNED_INT: GL(glUniform1uiv)(v.location, 1, v.words); break;
            case GL_INT_VEC2: case GL_BOOL_VEC2: GL(glUniform2iv)(v.location, 1, i); break;
            case GL_INT_VEC3: case GL_BOOL_VEC3: GL(glUniform3iv)(v.location, 1, i); break;
            case GL_INT_VEC4: case GL_BOOL_VEC4: GL(glUniform4iv)(v.location, 1, i); break;
            // What remains of the known types is a single integer, a boolean or a sampler, and GL
            // takes all three through the one-integer call.
            default: GL(glUniform1iv)(v.location, 1, i); break;
        }
    }

    void Toggle(GLenum capability, GLint on)
    {
        if (on)
            GL(glEnable)(capability);
        else
            GL(glDisable)(capability);
    }

    template<typename T>
    bool Differs(const T& a, const T& b)
    {
        // Compares raw bytes, so floats count as different when their bits differ. It suits arrays
        // and plain structs without padding, whose unused bytes could otherwise differ by chance.
        return std::memcmp(&a, &b, sizeof(T)) != 0;
    }

    // The hand loop's state: what it set last, so that it sets only what changes.
    struct Applied
    {
        RenderState state;
        bool stateKnown = false;
        // No program or buffer has the name -1, so the first draw binds both, even when the
        // recorded name is 0.
        GLint program = -1, elementBuffer = -1;
        Attrib attribs[kAttribs];
        bool attribsKnown = false;
        // Indexed by texture unit, and the blocks below by binding point. ApplyDraw skips indices
        // outside these sizes, so the arrays and the limits of 32 and 64 there have to change
        // together.
        GLint textures[32] = {}, samplers[32] = {};
        GLint blocks[64] = {};
        GLint64 blockStart[64] = {}, blockSize[64] = {};
    };

    // Brings the context to the recorded state with as few calls as it can. If two draws differ
    // only in their blend switch, the second costs one glEnable or glDisable.
    void ApplyState(const RenderState& s, Applied& applied)
    {
        const RenderState& o = applied.state;
        // With nothing known about the context every comparison is overruled, as on the first use
        // and after PaintOver has changed state directly.
        const bool all = !applied.stateKnown;
        if (all || s.framebuffer != o.framebuffer)
            GL(glBindFramebuffer)(GL_DRAW_FRAMEBUFFER, GLuint(s.framebuffer));
        if (all || Differs(s.viewport, o.viewport))
            GL(glViewport)(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
        if (all || s.scissorTest != o.scissorTest)
            Toggle(GL_SCISSOR_TEST, s.scissorTest);
        if (s.scissorTest && (all || Differs(s.scissor, o.scissor)))
            GL(glScissor)(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
        if (all || s.blend != o.blend)
            Toggle(GL_BLEND, s.blend);
        if (all || Differs(s.blendFunc, o.blendFunc))
            GL(glBlendFuncSeparate)(GLenum(s.blendFunc[0]), GLenum(s.blendFunc[1]), GLenum(s.blendFunc[2]), GLenum(s.blendFunc[3]));
        if (all || Differs(s.blendEquation, o.blendEquation))
            GL(glBlendEquationSeparate)(GLenum(s.blendEquation[0]), GLenum(s.blendEquation[1]));
        if (all || Differs(s.colorMask, o.colorMask))
            GL(glColorMask)(s.colorMask[0], s.colorMask[1], s.colorMask[2], s.colorMask[3]);
        if (all || s.depthTest != o.depthTest)
            Toggle(GL_DEPTH_TEST, s.depthTest);
        if (all || s.depthFunc != o.depthFunc)
            GL(glDepthFunc)(GLenum(s.depthFunc));
        if (all || s.depthMask != o.depthMask)
            GL(glDepthMask)(s.depthMask);
        if (all || s.cull != o.cull)
            Toggle(GL_CULL_FACE, s.cull);
        if (all || s.cullMode != o.cullMode)
            GL(glCullFace)(GLenum(s.cullMode));
        if (all || s.frontFace != o.frontFace)
            GL(glFrontFace)(GLenum(s.frontFace));
        if (all || s.stencilTest != o.stencilTest)
            Toggle(GL_STENCIL_TEST, s.stencilTest);
        if (all || Differs(s.stencil, o.stencil))
        {
            for (int face = 0; face < 2; ++face)
            {
                // The two faces are set separately, because the recorded rows may differ from each
                // other.
                const GLenum side = face == 0 ? GL_FRONT : GL_BACK;
                const GLint* f = s.stencil[face];
                GL(glStencilFuncSeparate)(side, GLenum(f[0]), f[1], GLuint(f[2]));
                GL(glStencilMaskSeparate)(side, GLuint(f[3]));
                GL(glStencilOpSeparate)(side, GLenum(f[4]), GLenum(f[5]), GLenum(f[6]));
            }
        }
        if (all || s.polygonOffset != o.polygonOffset)
            Toggle(GL_POLYGON_OFFSET_FILL, s.polygonOffset);
        if (all || Differs(s.polygonOffsetValues, o.polygonOffsetValues))
            GL(glPolygonOffset)(s.polygonOffsetValues[0], s.polygonOffsetValues[1]);
        // Stored at the end, as the comparisons above read the old state through a reference into
        // this same object.
        applied.state = s;
        applied.stateKnown = true;
    }

    void ApplyDraw(const Event& e, Applied& applied)
    {
        ApplyState(e.state, applied);
        if (e.program != applied.program)
        {
            // Has to come before the uniforms, because they are written into the program in use.
            GL(glUseProgram)(GLuint(e.program));
            applied.program = e.program;
        }
        for (const UniformValue& value : e.uniforms)
            ApplyUniform(value);
        for (const TextureBinding& t : e.textures)
        {
            if (t.unit < 0 || t.unit >= 32)
                continue;
            if (applied.textures[t.unit] != t.texture)
            {
                // Binding a texture acts on the active unit, so the unit is selected first, and
                // only when there is something to bind. The sampler below takes its unit as an
                // argument and needs no such step.
                GL(glActiveTexture)(GLenum(GL_TEXTURE0 + t.unit));
                GL(glBindTexture)(t.target, GLuint(t.texture));
                applied.textures[t.unit] = t.texture;
            }
            if (applied.samplers[t.unit] != t.sampler)
            {
                GL(glBindSampler)(GLuint(t.unit), GLuint(t.sampler));
                applied.samplers[t.unit] = t.sampler;
            }
        }
        for (const BlockBinding& b : e.blocks)
        {
            if (b.index < 0 || b.index >= 64)
                continue;
            // Buffer, start and size are compared together: draws often share one buffer and
            // differ only in the range they read.
            if (applied.blocks[b.index] == b.buffer && applied.blockStart[b.index] == b.start && applied.blockSize[b.index] == b.size)
                continue;
            if (b.size > 0)
                GL(glBindBufferRange)(GL_UNIFORM_BUFFER, GLuint(b.index), GLuint(b.buffer), GLintptr(b.start), GLsizeiptr(b.size));
            else
                GL(glBindBufferBase)(GL_UNIFORM_BUFFER, GLuint(b.index), GLuint(b.buffer));
            applied.blocks[b.index] = b.buffer;
            applied.blockStart[b.index] = b.start;
            applied.blockSize[b.index] = b.size;
        }
        if (e.elementBuffer != applied.elementBuffer)
        {
            GL(glBindBuffer)(GL_ELEMENT_ARRAY_BUFFER, GLuint(e.elementBuffer));
            applied.elementBuffer = e.elementBuffer;
        }
        for (GLuint i = 0; i < GLuint(kAttribs); ++i)
        {
            const Attrib& a = e.attribs[i];
            Attrib& o = applied.attribs[i];
            // An attribute that matches what was set last costs no call. On the first draw nothing
            // is known yet, so all sixteen slots are set or disabled.
            if (applied.attribsKnown && !Differs(a, o))
                continue;
            if (!a.enabled)
            {
                GL(glDisableVertexAttribArray)(i);
            }
            else
            {
                if (!applied.attribsKnown || !o.enabled)
                    GL(glEnableVertexAttribArray)(i);
                // The attribute pointer call takes the buffer bound here along with the offset, so
                // the binding has to come first.
                GL(glBindBuffer)(GL_ARRAY_BUFFER, GLuint(a.buffer));
                if (a.integer)
                    GL(glVertexAttribIPointer)(i, a.size, GLenum(a.type), a.stride, a.pointer);
                else
                    GL(glVertexAttribPointer)(i, a.size, GLenum(a.type), GLboolean(a.normalized), a.stride, a.pointer);
                if (a.divisor != o.divisor || !applied.attribsKnown)
                    GL(glVertexAttribDivisor)(i, GLuint(a.divisor));
            }
            o = a;
        }
        applied.attribsKnown = true;
        if (e.indexType != 0)
        {
            // The simplest fitting call is chosen. A base vertex other than 0 goes through the
            // instanced form, which with one instance draws the same as the plain one.
            if (e.baseVertex != 0)
                GL(glDrawElementsInstancedBaseVertex)(e.mode, e.count, e.indexType, e.indices, e.instances, e.baseVertex);
            else if (e.instances > 1)
                GL(glDrawElementsInstanced)(e.mode, e.count, e.indexType, e.indices, e.instances);
            else
                GL(glDrawElements)(e.mode, e.count, e.indexType, e.indices);
        }
        else if (e.instances > 1)
        {
            GL(glDrawArraysInstanced)(e.mode, e.first, e.count, e.instances);
        }
        else
        {
            GL(glDrawArrays)(e.mode, e.first, e.count);
        }
    }

    // Replays the events in their recorded order. That order matters, because a buffer may be
    // written several times in a frame and each draw has to see the contents of its own moment.
    void ReplayFrame(const Recording& recording, Applied& applied)
    {
        for (const Event& e : recording.events)
        {
            switch (e.kind)
            {
                case kEventDraw:
                    ApplyDraw(e, applied);
                    break;
                case kEventClear:
                    ApplyState(e.state, applied);
                    GL(glClearColor)(e.clearColor[0], e.clearColor[1], e.clearColor[2], e.clearColor[3]);
                    GL(glClearDepthf)(e.clearDepth);
                    GL(glClearStencil)(e.clearStencil);
                    GL(glClear)(e.mask);
                    break;
                case kEventBlit:
                    ApplyState(e.state, applied);
                    // Bound for each blit without comparing, since the tracked state does not
                    // include the read framebuffer.
                    GL(glBindFramebuffer)(GL_READ_FRAMEBUFFER, GLuint(e.readFramebuffer));
                    GL(glBlitFramebuffer)(e.blit[0], e.blit[1], e.blit[2], e.blit[3], e.blit[4], e.blit[5], e.blit[6], e.blit[7], e.mask, e.filter);
                    break;
                case kEventInvalidate:
                    ApplyState(e.state, applied);
                    // For the draw target the state applied above has already bound the right
                    // framebuffer; the read target needs its own binding.
                    if (e.target == GL_READ_FRAMEBUFFER)
                        GL(glBindFramebuffer)(GL_READ_FRAMEBUFFER, GLuint(e.readFramebuffer));
                    GL(glInvalidateFramebuffer)(e.target, GLsizei(e.attachments.size()), e.attachments.data());
                    break;
                case kEventBufferData:
                case kEventBufferSubData:
                case kEventMapWrite:
                {
                    // Binds the hand loop's own copy, because OwnBuffers has replaced the recorded
                    // names by then.
                    GL(glBindBuffer)(e.target, GLuint(e.buffer));
                    // The index buffer binding is also what draws use, and this upload has just
                    // changed it. Without the note, the next draw could take its own buffer to be
                    // bound still and read indices from this one.
                    if (e.target == GL_ELEMENT_ARRAY_BUFFER)
                        applied.elementBuffer = e.buffer;
                    if (e.kind == kEventBufferData)
                    {
                        GL(glBufferData)(e.target, GLsizeiptr(e.bytes.size()), e.nullData ? nullptr : e.bytes.data(), e.usage);
                    }
                    else if (e.kind == kEventBufferSubData)
                    {
                        GL(glBufferSubData)(e.target, e.offset, GLsizeiptr(e.bytes.size()), e.bytes.data());
                    }
                    else
                    {
                        // The recorded access flags are repeated, so that invalidating or
                        // unsynchronised maps cost the hand loop what they cost the engine.
                        void* pointer = GL(glMapBufferRange)(e.target, e.offset, GLsizeiptr(e.bytes.size()), e.access);
                        if (pointer != nullptr)
                            std::memcpy(pointer, e.bytes.data(), e.bytes.size());
                        GL(glUnmapBuffer)(e.target);
                    }
                    break;
                }
            }
        }
    }

    // Waits until the GPU has done all the work issued so far. Both benchmarks end each iteration
    // with it, so that the time covers the drawing and not just the handing over of commands.
    void Finish()
    {
        GL(glFinish)();
    }

    // The present, as the headless layer makes it: the multisampled frame resolved straight into the
    // main display's drawable (its own pbuffer, current for the copy), then swapped.
    void Present(const Recording& recording, Applied& applied)
    {
        const EGLDisplay display = eglGetCurrentDisplay();
        const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
        const EGLContext context = eglGetCurrentContext();
        const EGLSurface drawable = static_cast<EGLSurface>(recording.layer->Drawable());
        // Changing the current surface is costly, so it is done only when another surface is
        // current, and undone at the end under the same condition.
        if (drawable != draw)
            eglMakeCurrent(display, drawable, drawable, context);
        GL(glBindFramebuffer)(GL_READ_FRAMEBUFFER, GLuint(recording.frameFramebuffer));
        GL(glBindFramebuffer)(GL_DRAW_FRAMEBUFFER, 0);
        // A blit is cut by the scissor box, so a test left on by the last draw would leave part of
        // the frame out. It is put back after the blit, which keeps the context in step with the
        // tracked state.
        if (applied.state.scissorTest)
            GL(glDisable)(GL_SCISSOR_TEST);
        // Source and destination rectangles are the same, as GL ES requires when a multisampled
        // framebuffer is resolved.
        GL(glBlitFramebuffer)(0, 0, recording.width, recording.height, 0, 0, recording.width, recording.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (applied.state.scissorTest)
            GL(glEnable)(GL_SCISSOR_TEST);
        // Framebuffer 0 is bound for drawing now. Noting it makes the next ApplyState bind the
        // frame's own framebuffer again.
        applied.state.framebuffer = 0;
        eglSwapBuffers(display, drawable);
        if (drawable != draw)
            eglMakeCurrent(display, draw, read, context);
    }

    // The frame's framebuffer and the drawable painted a colour the frame does not have, so that the
    // check below reads what the hand loop drew and presented.
    void PaintOver(const Recording& recording, Applied& applied)
    {
        const EGLDisplay display = eglGetCurrentDisplay();
        const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
        const EGLContext context = eglGetCurrentContext();
        const EGLSurface drawable = static_cast<EGLSurface>(recording.layer->Drawable());
        eglMakeCurrent(display, drawable, drawable, context);
        // Scissor test and colour mask would both limit a clear, so they are opened up to have the
        // paint reach every pixel.
        GL(glDisable)(GL_SCISSOR_TEST);
        GL(glColorMask)(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        GL(glClearColor)(1.0f, 0.0f, 1.0f, 1.0f);
        // Both places are painted: the framebuffer the frame is drawn into, and the drawable it is
        // presented from.
        for (GLint framebuffer : { recording.frameFramebuffer, 0 })
        {
            GL(glBindFramebuffer)(GL_DRAW_FRAMEBUFFER, GLuint(framebuffer));
            GL(glClear)(GL_COLOR_BUFFER_BIT);
        }
        eglSwapBuffers(display, drawable);
        eglMakeCurrent(display, draw, read, context);
        // The calls above went past the tracked state, so the next ApplyState has to set
        // everything afresh.
        applied.stateKnown = false;
    }

    // The main display's last presented frame.
    std::vector<uint8_t> ReadPresented()
    {
        int width = 0, height = 0;
        // Four bytes to a pixel, at the size taken from the recorded frame. A failed read or a
        // display of another size gives an empty vector, which callers have to treat as failure.
        std::vector<uint8_t> pixels(size_t(s_Recording.width) * size_t(s_Recording.height) * 4);
        if (!ReadHeadlessDisplayPixels(width, height, pixels.data(), pixels.size()) || width != s_Recording.width || height != s_Recording.height)
            pixels.clear();
        return pixels;
    }

    // The skater keeps skating, as the run's forward steps would have it.
    void KeepSkating()
    {
        Game::GameController* controller = Game::SceneLoader::Get<Game::GameController>();
        // The speed is set before each engine frame. Without a controller, with a disabled one or
        // with a halted player nothing is changed.
        if (controller != nullptr && controller->GetEnabled() && !controller->player->IsHalted())
            controller->player->speed = controller->player->maxSpeed;
    }

    // The hand loop's own copies of every buffer the frame reads or writes, as they are at the end of
    // the recorded frame (the frame's uploads, replayed in order, rewrite what changed within it):
    // the engine's later frames rewrite, grow or delete its buffers.
    bool OwnBuffers(Recording& recording)
    {
        // From the engine's buffer name to the name of the copy. If buffer 7 is filled by an
        // upload and read by three draws, the four events end up sharing one copy, so the replayed
        // upload reaches the draws.
        std::unordered_map<GLint, GLint> copies;
        auto own = [&copies](GLint& name) {
            if (name == 0)
                return;
            auto found = copies.find(name);
            if (found == copies.end())
            {
                GLint64 size = 0;
                // The two copy targets are used because draws do not read from them, so the
                // bindings that matter for drawing stay untouched.
                GL(glBindBuffer)(GL_COPY_READ_BUFFER, GLuint(name));
                GL(glGetBufferParameteri64v)(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
                GLuint copy = 0;
                GL(glGenBuffers)(1, &copy);
                GL(glBindBuffer)(GL_COPY_WRITE_BUFFER, copy);
                GL(glBufferData)(GL_COPY_WRITE_BUFFER, GLsizeiptr(size), nullptr, GL_DYNAMIC_DRAW);
                if (size > 0)
                    GL(glCopyBufferSubData)(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, GLsizeiptr(size));
                found = copies.emplace(name, GLint(copy)).first;
            }
            // Changes the name inside the event itself, as the argument is a reference. From then
            // on the replay refers to the copy.
            name = found->second;
        };
        for (Event& e : recording.events)
        {
            own(e.buffer);
            own(e.elementBuffer);
            for (Attrib& a : e.attribs)
                own(a.buffer);
            for (BlockBinding& b : e.blocks)
                own(b.buffer);
        }
        GL(glBindBuffer)(GL_COPY_READ_BUFFER, 0);
        GL(glBindBuffer)(GL_COPY_WRITE_BUFFER, 0);
        // An error in any of the copies makes the recording unusable, as Record passes this result
        // on.
        return GL(glGetError)() == GL_NO_ERROR;
    }

    // The engine's next frame recorded; the device's own table back afterwards.
    bool Record()
    {
        // A finished recording is not taken again: its events already name the copied buffers and
        // hold reduced uniform lists.
        if (s_Recording.ready)
            return true;
        s_Recording.events.clear();
        s_Recording.skippedTextureUploads = 0;
        s_Recording.skippedUniforms = 0;
        GLESEntryPoints& api = *GetGLESEntryPoints();
        // The real functions are saved before the table is reloaded further down. The other way
        // round they would be the wrappers, and each recorded call would recurse without end.
        s_Real.drawElements = TABLE(glDrawElements);
        s_Real.drawElementsBaseVertex = TABLE(glDrawElementsBaseVertex);
        s_Real.drawElementsInstanced = TABLE(glDrawElementsInstanced);
        s_Real.drawElementsInstancedBaseVertex = TABLE(glDrawElementsInstancedBaseVertex);
        s_Real.drawArrays = TABLE(glDrawArrays);
        s_Real.drawArraysInstanced = TABLE(glDrawArraysInstanced);
        s_Real.clear = TABLE(glClear);
        s_Real.blitFramebuffer = TABLE(glBlitFramebuffer);
        s_Real.invalidateFramebuffer = TABLE(glInvalidateFramebuffer);
        s_Real.bufferData = TABLE(glBufferData);
        s_Real.bufferSubData = TABLE(glBufferSubData);
        s_Real.mapBufferRange = TABLE(glMapBufferRange);
        s_Real.unmapBuffer = TABLE(glUnmapBuffer);
        s_Real.texSubImage2D = TABLE(glTexSubImage2D);
        s_Real.texImage2D = TABLE(glTexImage2D);
        const int level = api.GetApiLevel();
        KeepSkating();
        // Reloads the table through the recording lookup at the same API level, runs exactly one
        // engine frame, then reloads it without a lookup so that later engine frames run without
        // the wrappers.
        api.Load(level, &RecordingLookup);
        s_Engine.playerLoopOnce(false);
        api.Load(level, nullptr);
        Finish();
        s_Mappings.clear();
        int draws = 0;
        for (const Event& e : s_Recording.events)
        {
            if (e.kind != kEventDraw)
                continue;
            ++draws;
            // Overwritten by each draw, so the last one decides: its framebuffer is the one that
            // Present resolves.
            s_Recording.frameFramebuffer = e.state.framebuffer;
            // The far edge of the viewport, not its width alone: a viewport at x = 10 with a width
            // of 950 gives 960. It has to equal the display's width, or ReadPresented returns
            // nothing.
            s_Recording.width = e.state.viewport[0] + e.state.viewport[2];
            s_Recording.height = e.state.viewport[1] + e.state.viewport[3];
        }
        DisplayManager* displays = DisplayManager::Instance();
        const OrvixDisplaySurfaceBase* surface = displays != nullptr && displays->MainDisplay() != nullptr ? displays->MainDisplay()->Surface() : nullptr;
        s_Recording.layer = surface != nullptr ? static_cast<const OrvixDisplaySurfaceGLES*>(surface)->layer : nullptr;
        if (draws == 0 || s_Recording.layer == nullptr)
            return false;
        // Read before any other frame is presented, because the display gives back its latest one.
        s_Recording.presented = ReadPresented();
        if (s_Recording.presented.empty())
            return false;
        KeepChangedUniforms(s_Recording.events);
        GL(glGenVertexArrays)(1, &s_Recording.vertexArray);
        // Comes last because it replaces the buffer names in the events. It also decides whether
        // the recording counts as ready.
        s_Recording.ready = OwnBuffers(s_Recording);
        return s_Recording.ready;
    }

    void BM_RinkFrameGLES_Orvix(benchmark::State& state)
    {
        if (!s_RunGoing)
        {
            state.SkipWithError("the play scene did not start its run");
            return;
        }
        for (auto _ : state)
        {
            // Part of the timed loop, but tiny beside the frame. Without it the skater could slow
            // down, and the frames would no longer be alike.
            KeepSkating();
            s_Engine.playerLoopOnce(false);
            Finish();
        }
    }

    void BM_RinkFrameGLES_HandGLES(benchmark::State& state)
    {
        // The first call records the frame, outside the timed loop; Record is not reached when the
        // run did not start.
        if (!s_RunGoing || !Record())
        {
            state.SkipWithError("the play scene's frame could not be recorded");
            return;
        }
        const Recording& recording = s_Recording;
        GL(glBindVertexArray)(recording.vertexArray);
        // Every program starts from the values its last draw of the frame leaves (the frame repeats).
        {
            // Walking backwards, the first draw met for a program is its last in the frame. Its
            // full values are what the reduced list of the program's first draw was worked out
            // against, so without this step that draw would run with values left by later engine
            // frames.
            std::unordered_map<GLint, bool> seen;
            for (auto it = recording.events.rbegin(); it != recording.events.rend(); ++it)
            {
                if (it->kind != kEventDraw || seen[it->program])
                    continue;
                seen[it->program] = true;
                GL(glUseProgram)(GLuint(it->program));
                for (const UniformValue& value : it->allUniforms)
                    ApplyUniform(value);
            }
        }
        Applied applied;
        int draws = 0, uploads = 0;
        for (const Event& e : recording.events)
        {
            draws += e.kind == kEventDraw ? 1 : 0;
            uploads += e.kind >= kEventBufferData ? 1 : 0;
        }
        // The hand loop's frame must look like the engine's recorded one.
        PaintOver(recording, applied);
        // An untimed first pass. It also fills the tracked state, so the timed frames start from
        // the state that a previous frame leaves.
        ReplayFrame(recording, applied);
        Present(recording, applied);
        Finish();
        const std::vector<uint8_t> replayed = ReadPresented();
        int differing = 0;
        // The sizes are tested in the loop condition, so buffers of unequal length are not read;
        // the check below then rejects them.
        for (size_t p = 0; p + 3 < replayed.size() && replayed.size() == recording.presented.size(); p += 4)
            for (size_t c = 0; c < 4; ++c)
                if (std::abs(int(replayed[p + c]) - int(recording.presented[p + c])) > 2)
                {
                    ++differing;
                    break;
                }
        // Up to one pixel in a hundred may differ. In a frame of 1000 by 600 that is 6000 pixels,
        // and 6001 would reject the replay.
        if (replayed.size() != recording.presented.size() || differing * 100 > recording.width * recording.height)
        {
            state.SkipWithError("the hand loop's frame differs from the engine's");
            // The early way out restores the same things as the normal end: the vertex array is
            // unbound and the engine's cached state is dropped.
            GL(glBindVertexArray)(0);
            GetGfxDevice().InvalidateState();
            return;
        }
        for (auto _ : state)
        {
            ReplayFrame(recording, applied);
            Present(recording, applied);
            Finish();
        }
        state.counters["pixels_differing"] = differing;
        state.counters["draws"] = draws;
        state.counters["buffer_uploads"] = uploads;
        state.counters["skipped_texture_uploads"] = s_Recording.skippedTextureUploads;
        // Unbound so that later engine calls do not write into the hand loop's vertex array.
        GL(glBindVertexArray)(0);
        // The engine's device finds its state changed behind its caches.
        GetGfxDevice().InvalidateState();
    }

    // The run under way: a later play (no tutorial stops time), the play scene loaded, the run begun,
    // a shield for the whole measurement so that obstacles and enemies do not end it.
    bool StartRun()
    {
        Game::SaveData::Instance()->SetPlayCount(1);
        Game::TutorialFlags* flags = Game::TutorialFlags::Instance();
        flags->SetShotCount(Game::SwipeInput::kTutorialAttempts);
        flags->SetHintShown(1);
        flags->SetDuelFlag(1);
        // The menu scene hands over to the play scene on its own, in frames of wall time.
        for (int i = 0; i < 3000 && OrvixEngine::Application::get_loadedLevel() != 1; ++i)
            s_Engine.playerLoopOnce(false);
        // Looked up after the loop, since the controller comes with the play scene. The loop may
        // also have stopped at its limit of 3000 frames, so the level is tested again.
        Game::GameController* controller = Game::SceneLoader::Get<Game::GameController>();
        if (OrvixEngine::Application::get_loadedLevel() != 1 || controller == nullptr)
        {
            std::fprintf(stderr, "the play scene did not load (level %d)\n", OrvixEngine::Application::get_loadedLevel());
            return false;
        }
        controller->BeginRun();
        controller->player->StartReward(1.0e6f);
        // Ten frames to let the run get going before anything is timed or recorded.
        for (int i = 0; i < 10; ++i)
        {
            KeepSkating();
            s_Engine.playerLoopOnce(false);
        }
        return true;
    }

    // Stands in for the engine's loop function in the table given to the player. Two passes go
    // straight through, and the third starts the run and holds all the benchmarks inside it, when
    // the player is fully up.
    void RunBenchmarksInFrame(bool batchMode)
    {
        if (++s_Passes == 3)
        {
            // The benchmarks run even when this fails; each then reports the error itself through
            // its skip message.
            s_RunGoing = StartRun();
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            s_Engine.requestQuit();
        }
        // Goes to the engine's own loop, also on the third pass after the quit has been requested,
        // so that the player can act on the request.
        s_Engine.playerLoopOnce(batchMode);
    }

    // At namespace scope because the exit handler takes no arguments and runs after main's own
    // variables may be out of reach.
    std::string s_Bundle;

    void RemoveBundle()
    {
        if (!s_Bundle.empty())
            std::system(("rm -rf '" + s_Bundle + "'").c_str());
    }

}

// Runs in a fixed order: benchmark flags, a temporary data folder, the preferences path, then the
// player with the replaced loop. The benchmarks themselves start later, from inside the player's
// third frame.
int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_RinkFrameGLES_Orvix", &BM_RinkFrameGLES_Orvix)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_RinkFrameGLES_HandGLES", &BM_RinkFrameGLES_HandGLES)->Unit(benchmark::kMicrosecond);
    // Takes the benchmark library's flags out of the arguments, so what is left over afterwards is
    // unknown and ends the program.
    benchmark::Initialize(&argc, argv);
    BenchMarkLoggedErrors();
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const char* tmp = std::getenv("TMPDIR");
    std::string bundle = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/orvix-rink-frame-bench-XXXXXX";
    // The call writes the name it chose over the six X characters, so the string holds the real
    // path from here on.
    if (mkdtemp(bundle.data()) == nullptr)
        return 1;
    s_Bundle = bundle;
    // Registered before the folder is filled, so a write that fails half way is cleaned up too.
    std::atexit(&RemoveBundle);
    if (!WriteGameDataBundle(bundle))
    {
        std::fprintf(stderr, "the game's data folder could not be written\n");
        return 1;
    }
    // The preferences in the bundle's folder, not the user's.
    if (setenv("XDG_CONFIG_HOME", AppendPathName(bundle, "config").c_str(), 1) != 0)
        return 1;
    s_Engine = GetEngineEntryPoints();
    // A second copy whose loop function is replaced. The first keeps the original, which the
    // benchmarks and the replacement itself call.
    EngineEntryPoints engine = s_Engine;
    engine.playerLoopOnce = &RunBenchmarksInFrame;
    std::string program = argv[0];
    // The player gets its own argument list and not the one of this program. The frame limit is
    // set far above what is needed, because the quit request in the third pass is meant to end the
    // run.
    std::vector<std::string> arguments = { program, "-headless", "-bundlePath", bundle, "-frames", "1000000" };
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    // The list ends with a null pointer as argv does; the count passed below leaves it out, so six
    // arguments go with seven pointers.
    pointers.push_back(nullptr);
    // The player's quit ends the process from inside the frame.
    return RunPlayerProgram(int(arguments.size()), pointers.data(), bundle.c_str(), engine);
}
