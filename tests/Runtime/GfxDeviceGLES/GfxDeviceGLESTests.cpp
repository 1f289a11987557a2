// The OpenGL ES device on Mesa at both levels: start-up, GLSL programs and their reflection, state
// and the per-draw GL calls, draws from pooled buffers with their statistics, read-back, and the
// golden scene (clear, RGB24 and software-decoded PVRTC quads, render-to-texture, grab).
#include <gtest/gtest.h>

#include <GLES3/gl32.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDeviceGLES/DataBufferGLES.h"
#include "Platform/Host/EGL/HostMasterContext.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Both stages live in one text behind the VERTEX and FRAGMENT blocks. Each uniform takes part
    // in the output, because a GLSL linker may drop one that does not and its location would then
    // be missing. _Tints is read at elements 1 and 2, which keeps the array active up to its last
    // element. With the tints at zero the result is texel times _Color, the sum the colour checks
    // rely on.
    const char kProgramES2[] = "!!GLES\n"
        "#ifdef VERTEX\n"
        "attribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\n"
        "uniform mat4 _World2Object;\nvarying vec2 uv;\n"
        "void main() { gl_Position = glstate_matrix_mvp * (_World2Object * _glesVertex); uv = _glesMultiTexCoord0.xy; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "precision mediump float;\nuniform sampler2D _MainTex;\nuniform vec4 _Color;\nuniform vec4 _Tints[3];\nvarying vec2 uv;\n"
        "void main() { gl_FragColor = texture2D(_MainTex, uv) * _Color + _Tints[1] + _Tints[2]; }\n"
        "#endif\n";

    // The same program in the ES 3 dialect, with the uniform names of the ES 2 text, so a test can
    // look up _Color, _Tints or _MainTex without knowing its level. The attributes are named
    // differently (in_POSITION0 for _glesVertex) and must still reflect to the same channels. The
    // #version line sits inside each block because GLSL wants it ahead of the stage's other code.
    const char kProgramES3[] = "!!GLES3\n"
        "#ifdef VERTEX\n#version 300 es\n"
        "in vec4 in_POSITION0;\nin vec4 in_TEXCOORD0;\nuniform mat4 glstate_matrix_mvp;\nuniform mat4 _World2Object;\nout vec2 uv;\n"
        "void main() { gl_Position = glstate_matrix_mvp * (_World2Object * in_POSITION0); uv = in_TEXCOORD0.xy; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\n"
        "precision mediump float;\nuniform sampler2D _MainTex;\nuniform vec4 _Color;\nuniform vec4 _Tints[3];\nin vec2 uv;\nout vec4 color;\n"
        "void main() { color = texture(_MainTex, uv) * _Color + _Tints[1] + _Tints[2]; }\n"
        "#endif\n";

    // Plain pointers without a destructor: copies share the same three objects, and the list in
    // the fixture is what TearDown frees. A test must not delete them itself.
    struct Program
    {
        GpuProgram* program = nullptr;
        GpuProgramParameters* params = nullptr;
        VertexChannelBindings* channels = nullptr;
    };

    // Five packed floats, 20 bytes: position at byte 0, texture coordinates at byte 12.
    // Declaration spells out these offsets by hand and Draw passes the size as the stride, so a
    // change here has to be made there too.
    struct DrawVertex
    {
        float x, y, z, u, v;
    };

    // Fixture run once per device level, with the parameter 1 for ES 2 and 2 for ES 3. SetUp
    // starts a new device for each test and TearDown ends it; what the helpers create goes into
    // the lists at the bottom, so tests that push their own surfaces and buffers there get them
    // released as well.
    class GfxDeviceGLESTest : public ::testing::TestWithParam<int>
    {
    protected:
        void SetUp() override
        {
            // A fatal failure in SetUp makes googletest skip the test body but still run TearDown,
            // which is why TearDown has to cope with a device that is still null.
            ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
            InitBuiltinShaderParamNames();
            RegisterGfxDeviceGLES();
            GfxDeviceGLESOptions options;
            // Installed before the device starts. The test of the second draw reads the calls back
            // by name through GetGLCallsByName.
            options.start.lookup = AllCallsCountingLookup;
            SetGfxDeviceGLESOptions(options);
            {
                // The capture spans just the start of the device; its text is copied into the
                // member before the scope ends, so the start-up test can look at it later.
                ConsoleCapture capture;
                // Level 1 asks for renderer 2 and level 2 for renderer 3. A null result stays null
                // through the static_cast, so the check below still catches a failed start.
                device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(Level() == 1 ? 2 : 3, false));
                console = capture.Text();
            }
            ASSERT_NE(device, nullptr);
            InstallGLErrorCallback(device->GetAPI());
            // Projection and view are both identity, so as long as the world matrix is left alone
            // the positions given to Quads are clip-space coordinates. On a 64 pixel target x = 0
            // falls on pixel edge 32.
            identity.SetIdentity();
            device->SetProjectionMatrix(identity);
            device->SetViewMatrix(identity.GetPtr());
            // Culling is off so that the winding of the triangles from Quads cannot hide them,
            // whichever front face is in effect.
            GfxRasterState noCull;
            noCull.cullMode = 0;
            device->SetRasterState(device->CreateRasterState(noCull));
        }

        // Releases in an order that matters: programs first, then the switch to the back buffer,
        // then surfaces and buffers, and the device last because the deletions go through it.
        // DestroyGfxDevice runs even when SetUp got no device.
        void TearDown() override
        {
            for (Program& p : programs)
            {
                delete p.program;
                ORVIX_DELETE(p.params, kMemGfxDevice);
                ORVIX_DELETE(p.channels, kMemGfxDevice);
            }
            if (device != nullptr)
            {
                // Destroying a surface that is still a render target logs a warning and switches
                // targets, as the framebuffer cache test shows. Going back to the back buffer
                // first keeps that path out of ordinary teardown.
                device->SetRenderTargets(MakeRenderTargetSetup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
                // Taken by reference because the call clears the handle it is given. The
                // framebuffer cache test destroys its first surface itself, so that entry arrives
                // here already null.
                for (RenderSurfaceHandle& s : surfaces)
                    device->DestroyRenderSurface(s);
                for (VertexBuffer* b : vertexBuffers)
                    device->DeleteVertexBuffer(b);
                for (IndexBuffer* b : indexBuffers)
                    device->DeleteIndexBuffer(b);
            }
            DestroyGfxDevice();
        }

        int Level() const { return GetParam(); }
        const char* ProgramText() const { return Level() == 1 ? kProgramES2 : kProgramES3; }

        // Creates a program and takes its parameters and channel bindings out of the output
        // object, which makes the fixture their owner. A text that fails to compile still yields
        // an entry. The returned reference points into a vector, so another call to MakeProgram
        // may leave it dangling.
        Program& MakeProgram(const char* text)
        {
            CreateGpuProgramOutput output;
            // The failure test looks for this name in the note that is printed when the program
            // cannot be created.
            output.shaderName = "Test/Quad";
            Program p;
            p.program = device->CreateGpuProgram(text, output);
            p.params = output.TakeParameters();
            p.channels = output.TakeChannelBindings();
            programs.push_back(p);
            return programs.back();
        }

        // The value buffer PrepareValues would write: _Color, then the texture bindings.
        std::vector<uint8_t> Values(const Program& p, const float color[4], TextureID texture)
        {
            std::vector<uint8_t> values;
            // Appends raw bytes with no padding or alignment. The reader finds each value by its
            // position alone, so the order and size of the writes below are the format.
            auto put = [&](const void* data, size_t size) {
                const uint8_t* bytes = static_cast<const uint8_t*>(data);
                values.insert(values.end(), bytes, bytes + size);
            };
            const int32_t colorName = MakePropertyName("_Color").index;
            // Walks the parameters in reflection order, which is the order the device reads them
            // in. Skipping an entry instead of writing a filler would shift all values behind it.
            for (const GpuProgramParameters::ValueParameter& param : p.params->GetValueParams())
            {
                // A matrix or array takes 4 + 64 = 68 bytes: an int32 of 16 and then sixteen
                // floats. The base entry of _Tints goes this way too, while its elements have
                // vector entries of their own.
                if (param.isMatrix || param.arraySize > 1)
                {
                    const int32_t marker = 16;
                    put(&marker, 4);
                    put(identity.GetPtr(), 64);
                }
                else
                {
                    // Vectors other than _Color are zero. This covers the elements of _Tints, so
                    // the two tints the shader adds leave texel times _Color unchanged.
                    const float zero[4] = {};
                    put(param.nameID == colorName ? color : zero, 16);
                }
            }
            // Texture bindings come after all plain values. Each sampler of the program is given
            // the same texture, which is enough for programs with the one sampler _MainTex.
            for (const GpuProgramParameters::TextureParameter& param : p.params->GetTextureParams())
            {
                const GfxTextureParam binding{param.index, param.samplerIndex, texture};
                put(&binding, sizeof(binding));
            }
            return values;
        }

        // Sets one program for the coming draws. Callers often pass the result of Values directly,
        // a temporary that is gone before Draw runs, so the device has to be finished with these
        // bytes when SetShadersThreadable returns.
        void Bind(const Program& p, const std::vector<uint8_t>& values)
        {
            const GpuProgram* programSlots[kShaderStageCount] = {};
            const GpuProgramParameters* paramSlots[kShaderStageCount] = {};
            const uint8_t* valueSlots[kShaderStageCount] = {};
            // One slot is enough for both stages, because a GLES program object is linked from the
            // vertex and the fragment text together. The remaining slots stay null.
            programSlots[1] = p.program;
            paramSlots[1] = p.params;
            valueSlots[1] = values.data();
            device->SetShadersThreadable(programSlots, paramSlots, valueSlots);
        }

        // Makes a colour surface backed by a new texture and leaves the current render target
        // alone. The arguments after the size ask for one sample, dimension 2, format 0 and no
        // flags. Pass textureOut when the result is to be sampled later.
        RenderSurfaceHandle Target(int width, int height, TextureID* textureOut = nullptr)
        {
            const TextureID texture = device->CreateTextureID();
            surfaces.push_back(device->CreateRenderColorSurface(texture, width, height, 1, 1, 2, 0, 0));
            if (textureOut != nullptr)
                *textureOut = texture;
            return surfaces.back();
        }

        // Makes the colour surface current together with a new depth surface of the same size.
        // That depth surface becomes surfaces.back(), so a caller must fetch its colour handle
        // before this call. The handle is passed by value, which lets a caller hand in
        // surfaces.back() although the vector grows here.
        void Use(RenderSurfaceHandle color, int width, int height)
        {
            surfaces.push_back(device->CreateRenderDepthSurface(0, width, height, 1, 2, 0, 0));
            device->SetRenderTargets(MakeRenderTargetSetup(color, surfaces.back()));
            // The viewport does not follow the target by itself in these tests, so it is set along
            // with it. Code that calls SetRenderTargets directly has to see to the viewport when
            // the size changes.
            device->SetViewport(RectInt{0, 0, width, height});
        }

        // Quads of clip-space rectangles (x0, y0, x1, y1), each four vertices and six indices.
        VertexBuffer* Quads(const std::vector<std::array<float, 4>>& rects, IndexBuffer** indicesOut)
        {
            std::vector<DrawVertex> vertices;
            std::vector<uint16_t> indices;
            for (const auto& r : rects)
            {
                // Indices count from the start of the whole buffer: the third rectangle has base 8
                // and the indices 8, 9, 10, 8, 10, 11. A range that starts at index 12 with base
                // vertex 0 therefore draws that rectangle. The base is 16 bits wide, which limits
                // one call to 65536 vertices.
                const uint16_t base = uint16_t(vertices.size());
                // The corners run (x0, y0), (x1, y0), (x1, y1), (x0, y1), and the texture
                // coordinates go from 0 to 1 along the same axes. The bottom edge of a quad thus
                // shows v = 0, the first row of the uploaded texels.
                vertices.push_back({r[0], r[1], 0, 0, 0});
                vertices.push_back({r[2], r[1], 0, 1, 0});
                vertices.push_back({r[2], r[3], 0, 1, 1});
                vertices.push_back({r[0], r[3], 0, 0, 1});
                // Two triangles that share the diagonal from the first to the third corner.
                // Drawing just the first three indices fills the half below that diagonal, which
                // the triangle test uses.
                for (uint16_t i : {0, 1, 2, 0, 2, 3})
                    indices.push_back(uint16_t(base + i));
            }
            VertexBuffer* vb = device->CreateVertexBuffer();
            device->UpdateVertexBuffer(vb, 0, 0, int32_t(vertices.size() * sizeof(DrawVertex)), vertices.data(), 0);
            IndexBuffer* ib = device->CreateIndexBuffer();
            device->UpdateIndexBuffer(ib, 0, 0, int32_t(indices.size() * 2), indices.data(), 0);
            // Recorded so that TearDown deletes both buffers; the caller gets plain pointers and
            // must not delete them.
            vertexBuffers.push_back(vb);
            indexBuffers.push_back(ib);
            *indicesOut = ib;
            return vb;
        }

        VertexDeclaration* Declaration()
        {
            VertexChannelsLayout layout;
            // The zero fill leaves the channels not named below without components, so they count
            // as absent from the vertex.
            std::memset(&layout, 0, sizeof(layout));
            // Three floats feed a vec4 attribute. GL fills the missing w with 1, so positions need
            // no fourth component.
            layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
            layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
            return device->GetVertexDeclaration(layout);
        }

        // Draws ranges of one index buffer in a single device call with one vertex stream. Blend,
        // depth and raster state, targets and the program from Bind are whatever was set before.
        void Draw(const Program& p, VertexBuffer* vb, IndexBuffer* ib, const std::vector<DrawBuffersRange>& ranges)
        {
            const VertexStreamSource stream{vb, sizeof(DrawVertex)};
            device->DrawBuffers(ib, &stream, 1, ranges.data(), int32_t(ranges.size()), Declaration(), *p.channels);
        }

        static DrawBuffersRange Range(int firstIndex, int indexCount, int baseVertex, int vertexCount)
        {
            DrawBuffersRange range;
            // Ranges are addressed in bytes and the indices are 16 bits wide: first index 30
            // becomes byte 60.
            range.firstIndexByte = firstIndex * 2;
            range.indexCount = indexCount;
            range.baseVertex = baseVertex;
            range.vertexCount = vertexCount;
            return range;
        }

        // A texture of a single texel, so the sampled colour is the same at every coordinate and
        // the expected pixel is just this colour times _Color.
        TextureID SolidTexture(uint8_t r, uint8_t g, uint8_t b)
        {
            const TextureID texture = device->CreateTextureID();
            const uint8_t texel[3] = {r, g, b};
            device->UploadTexture2D(texture, 2, texel, 3, 1, 1, kTexFormatRGB24, 1, 0, 0, 0);
            device->SetTextureParams(texture, 2, 0, 1, 0, 0.0f, false, 0);
            return texture;
        }

        // Reads the lower left part of the current target as tightly packed RGBA bytes. Row 0 of
        // the result is the bottom row. The buffer starts out as zeros, so a failed read yields
        // transparent black next to the reported failure.
        std::vector<uint8_t> Read(int width, int height)
        {
            std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
            ImageView image(width, height, width * 4, kTexFormatRGBA32, pixels.data());
            // An EXPECT and not an ASSERT, since the fatal form returns without a value and cannot
            // be used in a function that returns one.
            EXPECT_TRUE(device->ReadbackImage(image, 0, 0, width, height, 0, 0));
            return pixels;
        }

        // Borrowed from the global device slot: DestroyGfxDevice ends it, so it must not be
        // deleted here.
        GfxDeviceGLES* device = nullptr;
        std::string console;
        // Used for projection and view, as the filler for matrix values and as the expected
        // inverse of the singular matrix test.
        Matrix4x4f identity;
        std::vector<Program> programs;
        // Holds surfaces in creation order. Tests rely on that order through front(), back() and
        // the index 0, so an extra surface made in between changes which one they get.
        std::vector<RenderSurfaceHandle> surfaces;
        std::vector<VertexBuffer*> vertexBuffers;
        std::vector<IndexBuffer*> indexBuffers;
    };

    // Points at the four bytes of one pixel without a range check. The pointer lasts as long as
    // the pixel vector does.
    const uint8_t* Pixel(const std::vector<uint8_t>& pixels, int width, int x, int y)
    {
        return &pixels[(size_t(y) * width + x) * 4];
    }

    std::string PixelText(const uint8_t* p)
    {
        // The longest text, (255, 255, 255, 255), has 20 characters and its terminator, so 40
        // leaves room. Comparing text lets a failed check print all four channels at once.
        char text[40];
        std::snprintf(text, sizeof(text), "(%d, %d, %d, %d)", p[0], p[1], p[2], p[3]);
        return text;
    }
}

TEST_P(GfxDeviceGLESTest, StartsOnTheMasterContextAndPrintsTheVersionOfItsLevel)
{
    EXPECT_NE(console.find(Level() == 1 ? "OPENGL LOG: Creating OpenGL ES 2.0 graphics device\n"
                                        : "OPENGL LOG: Creating OpenGL ES 3.0 graphics device\n"), std::string::npos) << console;
    EXPECT_NE(console.find("Renderer:"), std::string::npos);
    EXPECT_EQ(device->GetRenderer(), Level() == 1 ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES3x);
    EXPECT_EQ(device->GetApiLevel(), Level());
    // The pointer returned at start and the global device have to be the same object, since engine
    // code reaches the device through GetGfxDevice.
    EXPECT_EQ(&GetGfxDevice(), device);
}

// Checks what reflection must deliver for the helpers to work: Values walks the value and texture
// parameters, and Draw passes the channel bindings on.
TEST_P(GfxDeviceGLESTest, ProgramTextLinksAndReflectsItsPropertiesUnderEngineNames)
{
    const Program& p = MakeProgram(ProgramText());
    ASSERT_NE(p.program, nullptr);
    ASSERT_TRUE(p.program->IsSupported());
    ASSERT_NE(p.params, nullptr);
    EXPECT_NE(p.params->FindValueParam(MakePropertyName("_Color").index, nullptr), nullptr);
    const GpuProgramParameters::TextureParameter* texture = p.params->FindTextureParam(MakePropertyName("_MainTex").index, 2);
    ASSERT_NE(texture, nullptr);
    // The program has a single sampler, which must get the first index.
    EXPECT_EQ(texture->index, 0);
    // The model-view-projection and the world inverse are built-in per-object slots, not values.
    EXPECT_GE(p.params->GetBuiltinMatrices()[0].location, 0);
    // A location below 0 would mean that the linked program has no such uniform. The shader
    // multiplies by both matrices, so both must be found.
    EXPECT_GE(p.params->GetBuiltinMatrices()[3].location, 0);
    // If a built-in matrix were listed among the values as well, the value buffer would have to
    // carry it and the per-object upload would compete with it.
    EXPECT_EQ(p.params->FindValueParam(MakePropertyName("glstate_matrix_mvp").index, nullptr), nullptr);
    // Position and the first texture coordinate feed the fixed components 0 and 4.
    ASSERT_NE(p.channels, nullptr);
    EXPECT_EQ(p.channels->sourceOfTarget[0], kShaderChannelVertex);
    EXPECT_EQ(p.channels->sourceOfTarget[4], kShaderChannelTexCoord0);
    {
        // A vector array: the base name (never sent) and one entry per element.
        EXPECT_NE(p.params->FindValueParam(MakePropertyName("_Tints").index, nullptr), nullptr);
        // Element names are the base name followed by the index, so _Tints[2] is found as _Tints2.
        const GpuProgramParameters::ValueParameter* element = p.params->FindValueParam(MakePropertyName("_Tints2").index, nullptr);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->columnCount, 4);
    }
}

TEST_P(GfxDeviceGLESTest, ProgramFailuresLeaveItUnsupportedWithTheirNote)
{
    ConsoleCapture capture;
    LogCapture log;
    // The call to an undeclared function breaks the vertex stage in both dialects, while the
    // fragment stage is valid.
    const Program& p = MakeProgram(Level() == 1 ? "!!GLES\n#ifdef VERTEX\nvoid main() { undefined(); }\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n"
                                                : "!!GLES3\n#ifdef VERTEX\n#version 300 es\nvoid main() { undefined(); }\n#endif\n#ifdef FRAGMENT\n#version 300 es\nvoid main() {}\n#endif\n");
    // A failed compile still returns an object; callers must ask IsSupported and not test the
    // pointer.
    ASSERT_NE(p.program, nullptr);
    EXPECT_FALSE(p.program->IsSupported());
    EXPECT_NE(capture.Text().find("Note: Creation of internal variant of shader 'Test/Quad' failed.\n"), std::string::npos) << capture.Text();
}

TEST_P(GfxDeviceGLESTest, TriangleFromPooledBuffersReadsBackItsColour)
{
    RenderSurfaceHandle target = Target(64, 64);
    Use(target, 64, 64);
    const float black[4] = {0, 0, 0, 1};
    device->Clear(kClearColor, black, 1.0f, 0);
    const Program& p = MakeProgram(ProgramText());
    const TextureID white = SolidTexture(255, 255, 255);
    // Green times a white texel stays green, so a lost colour value or a lost texture would both
    // change the result.
    const float color[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    Bind(p, Values(p, color, white));
    IndexBuffer* ib = nullptr;
    VertexBuffer* vb = Quads({{-1, -1, 1, 1}}, &ib);
    // The storage is a separate data buffer that the vertex buffer holds after its first update;
    // this checks that the upload in Quads attached one.
    ASSERT_NE(static_cast<VertexBufferGLES*>(vb)->GetDataBuffer(), nullptr);
    // Half of the quad: three of its six indices, with all four vertices still named as the
    // range's vertices.
    Draw(p, vb, ib, {Range(0, 3, 0, 4)});
    const std::vector<uint8_t> pixels = Read(64, 64);
    // The first triangle covers the lower right half: (0,0) (1,0) (1,1) of the quad.
    EXPECT_EQ(PixelText(Pixel(pixels, 64, 48, 16)), "(0, 255, 0, 255)");
    // The centre of pixel (16, 48) lies near (-0.48, 0.52) in clip space, above the diagonal, so
    // the clear colour must survive there. Pixel (48, 16) is its mirror image below the diagonal.
    EXPECT_EQ(PixelText(Pixel(pixels, 64, 16, 48)), "(0, 0, 0, 255)");
}

// A texture uploaded whole again (a loaded texture is uploaded by its after-load step and again by
// the queue of loaded textures, a script applies its pixels twice): the same shape rewrites the
// texels of the storage made once, another shape moves to storage of its own with the sampler
// settings it had. The context's error callback fails the test on any GL error.
TEST_P(GfxDeviceGLESTest, AWholeTextureUploadedAgainShowsTheNewTexelsWithoutAGLError)
{
    RenderSurfaceHandle target = Target(8, 8);
    Use(target, 8, 8);
    const Program& p = MakeProgram(ProgramText());
    const float white[4] = {1, 1, 1, 1};
    IndexBuffer* ib = nullptr;
    VertexBuffer* vb = Quads({{-1, -1, 1, 1}}, &ib);
    // Made once and kept through the loop. What changes is its content, so a draw that shows an
    // old colour means the new upload did not reach the storage that is sampled.
    const TextureID texture = SolidTexture(200, 0, 0);
    struct Upload
    {
        int side;
        uint8_t rgb[3];
    };
    // The first row is the texture as made; then the same shape, another size, and that size again.
    for (const Upload& upload : {Upload{1, {200, 0, 0}}, Upload{1, {0, 180, 0}}, Upload{2, {0, 0, 160}}, Upload{2, {90, 90, 0}}})
    {
        SCOPED_TRACE(testing::Message() << "side " << upload.side << ", red " << int(upload.rgb[0]));
        std::vector<uint8_t> texels;
        // Fills the upload with one colour, 3 bytes per texel: 3 bytes for side 1 and 12 for side
        // 2. With all texels equal, the centre pixel does not depend on which of them is sampled.
        for (int i = 0; i < upload.side * upload.side; ++i)
            texels.insert(texels.end(), upload.rgb, upload.rgb + 3);
        // The first row was already uploaded by SolidTexture and is drawn as it is. Red 200 at
        // side 1 is what identifies it.
        if (upload.side != 1 || upload.rgb[0] != 200)
            device->UploadTexture2D(texture, 2, texels.data(), int32_t(texels.size()), upload.side, upload.side, kTexFormatRGB24, 1, 0, 0, 0);
        Bind(p, Values(p, white, texture));
        Draw(p, vb, ib, {Range(0, 6, 0, 4)});
        const std::vector<uint8_t> pixels = Read(8, 8);
        const uint8_t* centre = Pixel(pixels, 8, 4, 4);
        // Compares red, green and blue; the format has no alpha to check. Plain integers are used
        // so that a failure prints numbers and not characters.
        EXPECT_EQ(std::vector<int>(centre, centre + 3), (std::vector<int>{upload.rgb[0], upload.rgb[1], upload.rgb[2]}));
    }
}

TEST_P(GfxDeviceGLESTest, UniformBlockValuesReachTheDrawThroughConstantBuffers)
{
    if (Level() != 2)
        GTEST_SKIP() << "uniform blocks are an OpenGL ES 3 feature";
    const Program& p = MakeProgram("!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\n"
        "void main() { gl_Position = in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform Material { vec4 _Color; vec4 _Other; };\n"
        "out vec4 color;\nvoid main() { color = _Color + _Other * 0.5; }\n#endif\n");
    ASSERT_TRUE(p.program->IsSupported());
    // The two vectors sit in the named block, so they must show up as one constant buffer and not
    // as plain values.
    ASSERT_EQ(p.params->GetConstantBuffers().size(), 1u);
    const GpuProgramParameters::ConstantBuffer& block = p.params->GetConstantBuffers()[0];
    EXPECT_EQ(block.nameID, MakePropertyName("Material").index);
    // Two vec4 members of 16 bytes each.
    EXPECT_EQ(block.size, 32);
    ASSERT_EQ(block.valueParams.size(), 2u);

    RenderSurfaceHandle target = Target(16, 16);
    Use(target, 16, 16);
    // The block's values follow the plain ones in the value buffer (none here), by name order.
    std::vector<uint8_t> values;
    // Writes the members in the order reflection lists them and picks the value by name, so the
    // test does not depend on which of the two comes first.
    for (const GpuProgramParameters::ValueParameter& param : block.valueParams)
    {
        const float color[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        const float other[4] = {0.0f, 1.0f, 0.0f, 0.0f};
        const float* value = param.nameID == MakePropertyName("_Color").index ? color : other;
        values.insert(values.end(), reinterpret_cast<const uint8_t*>(value), reinterpret_cast<const uint8_t*>(value) + 16);
    }
    Bind(p, values);
    IndexBuffer* ib = nullptr;
    VertexBuffer* vb = Quads({{-1, -1, 1, 1}}, &ib);
    Draw(p, vb, ib, {Range(0, 6, 0, 4)});
    const std::vector<uint8_t> pixels = Read(16, 16);
    // Red comes from _Color. Green is 1.0 * 0.5 = 0.5 from _Other, and 0.5 * 255 = 127.5 is stored
    // as 128. A swapped or missing member would give other numbers.
    EXPECT_EQ(PixelText(Pixel(pixels, 16, 8, 8)), "(255, 128, 0, 255)");
}

TEST_P(GfxDeviceGLESTest, EveryRangeOfAMultiRangeDrawUsesItsOwnBaseVertex)
{
    RenderSurfaceHandle target = Target(64, 64);
    Use(target, 64, 64);
    const float black[4] = {0, 0, 0, 1};
    device->Clear(kClearColor, black, 1.0f, 0);
    const Program& p = MakeProgram(ProgramText());
    const float color[4] = {1, 1, 1, 1};
    Bind(p, Values(p, color, SolidTexture(255, 0, 0)));
    IndexBuffer* ib = nullptr;
    // Two quads; both ranges draw indices 0..5, the second from base vertex 4.
    VertexBuffer* vb = Quads({{-1, -1, 0, 0}, {0, 0, 1, 1}}, &ib);
    Draw(p, vb, ib, {Range(0, 6, 0, 4), Range(0, 6, 4, 4)});
    const std::vector<uint8_t> pixels = Read(64, 64);
    // Pixel (16, 16) belongs to the first quad and (48, 48) to the second. If the second range
    // ignored its base vertex it would draw the first quad again and (48, 48) would stay black.
    EXPECT_EQ(PixelText(Pixel(pixels, 64, 16, 16)), "(255, 0, 0, 255)");
    EXPECT_EQ(PixelText(Pixel(pixels, 64, 48, 48)), "(255, 0, 0, 255)");
    // The lower right quarter is covered by neither quad, which rules out a draw that fills the
    // whole target.
    EXPECT_EQ(PixelText(Pixel(pixels, 64, 48, 16)), "(0, 0, 0, 255)");
}

TEST_P(GfxDeviceGLESTest, DrawStatisticsCountRangesPrimitivesAndOneBatch)
{
    RenderSurfaceHandle target = Target(64, 64);
    Use(target, 64, 64);
    const Program& p = MakeProgram(ProgramText());
    const float color[4] = {1, 1, 1, 1};
    Bind(p, Values(p, color, SolidTexture(255, 255, 255)));
    // Twenty equal quads give 80 vertices and 120 indices. Their position does not matter, since
    // the test reads counters and not pixels.
    std::vector<std::array<float, 4>> rects(20, std::array<float, 4>{-1, -1, 1, 1});
    IndexBuffer* ib = nullptr;
    VertexBuffer* vb = Quads(rects, &ib);
    // Reset right before the draw so that nothing done during set-up is in the counts.
    device->GetFrameStats().Reset();
    Draw(p, vb, ib, {Range(0, 30, 0, 80), Range(30, 30, 0, 80), Range(60, 60, 0, 80)});
    const GfxDeviceFrameCounters& counters = device->GetFrameStats().counters;
    EXPECT_EQ(counters.drawCalls, 3);
    // The ranges hold 30 + 30 + 60 = 120 indices, which are 40 triangles.
    EXPECT_EQ(counters.primitives, 40);
    EXPECT_EQ(counters.objects, 1);
    // Vertices are summed per range from the stated vertex count: 3 * 80 = 240, although the
    // ranges share the same 80 vertices.
    EXPECT_EQ(counters.vertices, 240);
}

TEST_P(GfxDeviceGLESTest, ASecondDrawWithUnchangedStateOnlyUploadsTheModelViewProjection)
{
    RenderSurfaceHandle target = Target(64, 64);
    Use(target, 64, 64);
    const Program& p = MakeProgram(ProgramText());
    const float color[4] = {1, 0.5f, 1, 1};
    // Values, texture, buffers and state objects are made outside the lambda. Made inside it,
    // their uploads would be counted with the second draw.
    const std::vector<uint8_t> values = Values(p, color, SolidTexture(10, 20, 30));
    IndexBuffer* ib = nullptr;
    VertexBuffer* vb = Quads({{-1, -1, 1, 1}}, &ib);
    const DeviceBlendState* blend = device->CreateBlendState(GfxBlendState());
    GfxDepthState noDepth;
    noDepth.depthFunc = 0;
    const DeviceDepthState* depth = device->CreateDepthState(noDepth);
    // Sets the full state again before drawing, as a renderer does for each object. The device has
    // to notice that nothing changed and leave out the GL calls.
    auto drawOnce = [&] {
        device->SetBlendState(blend);
        device->SetDepthState(depth);
        Bind(p, values);
        Draw(p, vb, ib, {Range(0, 6, 0, 4)});
    };
    drawOnce();
    // The first draw has to bind everything; resetting after it leaves just the calls of the
    // repeat.
    ResetGLCallsByName();
    drawOnce();
    // The whole map is compared, so one extra GL call of any name fails the test. The combined
    // matrix is sent again even though it is equal, while the inverse world matrix, _Color and the
    // texture binding are not.
    const std::map<std::string, int> expected = {{"glUniformMatrix4fv", 1}, {"glDrawElements", 1}};
    EXPECT_EQ(GetGLCallsByName(), expected);
}

TEST_P(GfxDeviceGLESTest, SingularWorldMatrixUploadsAnIdentityInverseLoggedOnce)
{
    RenderSurfaceHandle target = Target(64, 64);
    Use(target, 64, 64);
    const Program& p = MakeProgram(ProgramText());
    const float color[4] = {1, 1, 1, 1};
    Bind(p, Values(p, color, SolidTexture(255, 255, 255)));
    IndexBuffer* ib = nullptr;
    VertexBuffer* vb = Quads({{-1, -1, 1, 1}}, &ib);
    Matrix4x4f flat;
    flat.SetIdentity();
    // Scaling y by 0 gives the diagonal 1, 0, 1, 1 and a determinant of 0, so no inverse exists.
    flat.Get(1, 1) = 0.0f;
    LogCapture log;
    // Two draws with the same matrix must lead to one log line; a second line would repeat for
    // every draw of such an object.
    for (int i = 0; i < 2; ++i)
    {
        device->SetWorldMatrix(flat.GetPtr());
        Draw(p, vb, ib, {Range(0, 6, 0, 4)});
    }
    EXPECT_EQ(log.Count("A world matrix without an inverse"), 1);
    const GlslGpuProgramGLES* glsl = static_cast<const GlslGpuProgramGLES*>(p.program);
    float uploaded[16] = {};
    // Asks GL for the value stored in the program, so the check covers what was uploaded and not
    // what the device computed.
    reinterpret_cast<PFNGLGETUNIFORMFVPROC>(GetGLProcAddress("glGetUniformfv"))(glsl->GetGLProgram(),
        p.params->GetBuiltinMatrices()[3].location, uploaded);
    // A bitwise comparison: even a negative zero in the uploaded matrix would count as a
    // difference.
    EXPECT_EQ(std::memcmp(uploaded, identity.GetPtr(), sizeof(uploaded)), 0);
}

TEST_P(GfxDeviceGLESTest, AlphaToCoverageOfABlendStateReachesGL)
{
    GfxBlendState coverage;
    coverage.alphaToMask = 1;
    // Reads the switch from the context itself, so a state that is merely remembered by the device
    // does not pass.
    auto isEnabled = reinterpret_cast<PFNGLISENABLEDPROC>(device->GetAPI().GetFunction(kGLES_glIsEnabled));
    device->SetBlendState(device->CreateBlendState(coverage));
    EXPECT_TRUE(isEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
    // The default description must switch the feature off again; otherwise it would leak into
    // whatever is drawn next.
    device->SetBlendState(device->CreateBlendState(GfxBlendState()));
    EXPECT_FALSE(isEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
}

TEST_P(GfxDeviceGLESTest, ReadbackClipsToTheTargetAndTheImage)
{
    RenderSurfaceHandle target = Target(16, 16);
    Use(target, 16, 16);
    const float red[4] = {1, 0, 0, 1};
    device->Clear(kClearColor, red, 1.0f, 0);

    // An 8 x 8 image inside a guarded buffer: nothing outside its rows may change.
    std::vector<uint8_t> storage(8 * 8 * 4 + 64, 0xAB);
    // Eight pixels of 4 bytes give a row length of 32, so the image uses the first 256 bytes and
    // the last 64 are the guard.
    ImageView image(8, 8, 32, kTexFormatRGBA32, storage.data());
    // The rectangle is in target coordinates and destX, destY in image coordinates. writtenX and
    // writtenY name a pixel that must have been written; -1 means there is none to check.
    struct Case { int x, y, w, h, destX, destY; bool result; int writtenX, writtenY; };
    // First row: the target ends at 16, so columns 12 to 15 land in image columns 0 to 3 and (3,
    // 3) is the last one written. Second row: source columns -4 to -1 do not exist, so the image
    // is first written at column 4 and not shifted to 0.
    const Case cases[] = {
        {12, 12, 8, 8, 0, 0, true, 3, 3},    // four of eight columns and rows lie on the target
        {-4, -4, 8, 8, 0, 0, true, 4, 4},    // the rectangle starts left of and below the target
        {0, 0, 16, 16, 4, 4, true, 4, 4},    // larger than the image: only what fits is written
        {20, 20, 4, 4, 0, 0, false, -1, -1}, // entirely off the target
        {0, 0, 0, 4, 0, 0, false, -1, -1},   // an empty rectangle
    };
    for (const Case& c : cases)
    {
        // Refilled for each case, so a red pixel left by the case before cannot satisfy the check.
        std::fill(storage.begin(), storage.end(), 0xAB);
        EXPECT_EQ(device->ReadbackImage(image, c.x, c.y, c.w, c.h, c.destX, c.destY), c.result) << c.x << "," << c.y;
        for (size_t i = 8 * 8 * 4; i < storage.size(); ++i)
            ASSERT_EQ(storage[i], 0xAB) << "written past the image at byte " << i;
        if (c.writtenX >= 0)
        {
            EXPECT_EQ(PixelText(&storage[(size_t(c.writtenY) * 8 + c.writtenX) * 4]), "(255, 0, 0, 255)");
        }
    }
    // Eight pixels of 2 bytes make a row of 16. The format is one the read-back refuses, and
    // refusing must leave the memory as it was.
    ImageView unsupported(8, 8, 16, kTexFormatR16, storage.data());
    std::fill(storage.begin(), storage.end(), 0xAB);
    EXPECT_FALSE(device->ReadbackImage(unsupported, 0, 0, 8, 8, 0, 0));
    EXPECT_EQ(storage[0], 0xAB);
}

TEST_P(GfxDeviceGLESTest, EveryLevelOfAMipmappedTargetCanBeDrawnIntoAndReadBack)
{
    // Dimension 2 and 4 (cube, each face), 16 texels wide: levels 1 to 4 exist on every device level.
    for (int32_t dimension : {2, 4})
    {
        const TextureID texture = device->CreateTextureID();
        // The seventh argument is the format and the last holds the flags; the mip chain exists
        // because of kSurfaceHasMips.
        surfaces.push_back(device->CreateRenderColorSurface(texture, 16, 16, 1, 1, dimension, 0, kSurfaceHasMips));
        RenderSurfaceHandle color = surfaces.back();
        for (int32_t level = 1; level <= 4; ++level)
            for (int32_t face = dimension == 4 ? 0 : -1; face < (dimension == 4 ? 6 : 0); ++face)
            {
                SCOPED_TRACE(testing::Message() << "dimension " << dimension << " level " << level << " face " << face);
                // No depth surface is attached, so there is none whose size would have to match
                // the smaller levels.
                RenderTargetSetup setup = MakeRenderTargetSetup(color, nullptr);
                setup.mipLevel = level;
                // Face -1 stands for no face and is used with dimension 2; a cube runs through
                // faces 0 to 5.
                setup.cubeFace = face;
                device->SetRenderTargets(setup);
                // Levels 1 to 4 of a 16 texel target are 8, 4, 2 and 1 texels wide. The viewport
                // has to shrink with them.
                const int32_t size = 16 >> level;
                device->SetViewport(RectInt{0, 0, size, size});
                // Red encodes the level and green the face, so each combination within one
                // dimension has its own colour. Level 1 and face 5 give 0.25 and 0.75, read back
                // as 64 and 191. Reading a neighbouring level or face would show another value.
                const float shade[4] = {float(level) / 4.0f, float(face + 1) / 8.0f, 0.0f, 1.0f};
                device->Clear(kClearColor, shade, 1.0f, 0);
                uint8_t pixel[4] = {};
                // One pixel is enough, and it is all that level 4 has.
                ImageView image(1, 1, 4, kTexFormatRGBA32, pixel);
                ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 1, 1, 0, 0));
                EXPECT_EQ(pixel[0], uint8_t(std::lround(shade[0] * 255.0f)));
                EXPECT_EQ(pixel[1], uint8_t(std::lround(shade[1] * 255.0f)));
            }
    }
}

TEST_P(GfxDeviceGLESTest, FloatTargetsReadBackIntoFloatHalfAndByteImages)
{
    // Half-float RGBA (format 2) is the HDR default wherever it can be rendered to.
    EXPECT_EQ(device->GetDefaultHDRRenderTextureFormat(), GetGraphicsCaps().supportsRenderTextureFormat[2] ? 2 : 0);
    // Render-texture format 11: 32-bit float RGBA.
    if (!GetGraphicsCaps().supportsRenderTextureFormat[11])
        GTEST_SKIP() << "no float render targets at this level";
    const TextureID texture = device->CreateTextureID();
    surfaces.push_back(device->CreateRenderColorSurface(texture, 4, 4, 1, 1, 2, 11, 0));
    Use(surfaces.back(), 4, 4);
    // The values are exact in 16 and 32 bits, so equality can be tested. 2.5 and -1 lie outside 0
    // to 1 and would reveal a path that clamps on the way.
    const float color[4] = {0.25f, 2.5f, -1.0f, 1.0f};
    device->Clear(kClearColor, color, 1.0f, 0);

    float floats[4 * 4 * 4] = {};
    // Four pixels of 16 bytes make a row of 64; the half image below has 32 and the byte image 16.
    ImageView asFloat(4, 4, 64, kTexFormatRGBAFloat, floats);
    ASSERT_TRUE(device->ReadbackImage(asFloat, 0, 0, 4, 4, 0, 0));
    // Looks at the last pixel, (3, 3), whose floats start at (3 * 4 + 3) * 4 = 60. A wrong row
    // length would leave it unwritten or misplaced.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(floats[(3 * 4 + 3) * 4 + i], color[i]) << i;
    // Half floats: 0.25, 2.5, -1 and 1.
    uint16_t halves[4 * 4 * 4] = {};
    ImageView asHalf(4, 4, 32, kTexFormatRGBAHalf, halves);
    ASSERT_TRUE(device->ReadbackImage(asHalf, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(halves[0], 0x3400);
    // Half floats have a 5-bit exponent with bias 15 and a 10-bit fraction. 0x4100 has exponent 16
    // and fraction 256 / 1024, so it is 2 * 1.25 = 2.5.
    EXPECT_EQ(halves[1], 0x4100);
    EXPECT_EQ(halves[2], 0xBC00);
    EXPECT_EQ(halves[3], 0x3C00);
    // Bytes take the values clamped to 0..1.
    std::vector<uint8_t> bytes(4 * 4 * 4, 0);
    ImageView asBytes(4, 4, 16, kTexFormatRGBA32, bytes.data());
    ASSERT_TRUE(device->ReadbackImage(asBytes, 0, 0, 4, 4, 0, 0));
    // 0.25 * 255 = 63.75 rounds to 64, 2.5 is cut to 1 and -1 to 0.
    EXPECT_EQ(PixelText(&bytes[0]), "(64, 255, 0, 255)");
    uint8_t rgba[4 * 4 * 4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 4, 4, rgba));
    // Byte 20 is pixel 5, which is (1, 1) in a row of four. The screenshot must convert the float
    // target the same way as the read-back.
    EXPECT_EQ(PixelText(&rgba[20]), "(64, 255, 0, 255)");
}

TEST_P(GfxDeviceGLESTest, MultisampledTargetsAreResolvedBeforeAReadOrAGrab)
{
    if (!GetGraphicsCaps().hasMSAARenderTargets || GetGraphicsCaps().gles.maxSamples < 2)
        GTEST_SKIP() << "no multisampled render targets at this level";
    // A multisampled renderbuffer: reading it directly would be a GL error, which fails the test.
    surfaces.push_back(device->CreateRenderColorSurface(0, 8, 8, 4, 1, 2, 0, 0));
    RenderSurfaceHandle msaa = surfaces.back();
    // GL may give a sample count other than the 4 asked for, so the test insists on more than one
    // and not on the number.
    ASSERT_GT(msaa->samples, 1);
    Use(msaa, 8, 8);
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    device->Clear(kClearColor, orange, 1.0f, 0);
    const std::vector<uint8_t> read = Read(8, 8);
    EXPECT_EQ(PixelText(Pixel(read, 8, 5, 6)), "(255, 128, 0, 255)");
    uint8_t rgba[8 * 8 * 4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 8, 8, rgba));
    // Byte 36 is pixel 9, which is (1, 1) in a row of eight.
    EXPECT_EQ(PixelText(&rgba[4 * 9]), "(255, 128, 0, 255)");

    // The whole target resolves straight into a texture of its size; a part goes through a
    // temporary single-sample copy.
    TextureID wholeTexture = 0, partTexture = 0;
    RenderSurfaceHandle whole = Target(8, 8, &wholeTexture);
    RenderSurfaceHandle part = Target(4, 4, &partTexture);
    // A grab copies from the current target, so the multisampled surface must be bound again
    // before both grabs.
    device->SetRenderTargets(MakeRenderTargetSetup(msaa, nullptr));
    device->GrabIntoRenderTexture(whole, nullptr, 0, 0, 8, 8);
    // Takes the 4 x 4 rectangle at (2, 2), which is smaller than the source.
    device->GrabIntoRenderTexture(part, nullptr, 2, 2, 4, 4);
    for (RenderSurfaceHandle grabbed : {whole, part})
    {
        const int size = grabbed->width;
        device->SetRenderTargets(MakeRenderTargetSetup(grabbed, nullptr));
        const std::vector<uint8_t> pixels = Read(size, size);
        // The two opposite corners together show that the copy filled the destination from edge to
        // edge.
        EXPECT_EQ(PixelText(Pixel(pixels, size, size - 1, size - 1)), "(255, 128, 0, 255)") << size;
        EXPECT_EQ(PixelText(Pixel(pixels, size, 0, 0)), "(255, 128, 0, 255)") << size;
    }
}

TEST_P(GfxDeviceGLESTest, ResolvingDepthCopiesTheBoundDepthIntoTheDepthTexture)
{
    if (!GetGraphicsCaps().gles.hasFramebufferBlit)
        GTEST_SKIP() << "no framebuffer blits at this level";
    // Makes an 8 x 8 depth surface with a texture behind it, because the resolve writes into a
    // texture and not into a renderbuffer.
    auto depthTexture = [&]() {
        surfaces.push_back(device->CreateRenderDepthSurface(device->CreateTextureID(), 8, 8, 1, 2, 2, 0));
        return surfaces.back();
    };
    RenderSurfaceHandle source = Target(8, 8);
    RenderSurfaceHandle sourceDepth = depthTexture();
    RenderSurfaceHandle resolved = depthTexture();
    RenderSurfaceHandle untouched = depthTexture();
    RenderSurfaceHandle color = Target(8, 8);
    const float black[4] = {0, 0, 0, 1};
    // Both depth textures start at 1.0, so a difference between them at the end can come from the
    // resolve alone.
    for (RenderSurfaceHandle depth : {resolved, untouched})
    {
        device->SetRenderTargets(MakeRenderTargetSetup(color, depth));
        device->Clear(kClearColor | kClearDepth, black, 1.0f, 0);
    }
    device->SetRenderTargets(MakeRenderTargetSetup(source, sourceDepth));
    device->SetViewport(RectInt{0, 0, 8, 8});
    // Gives the source a depth of 0.25, a value that neither of the other textures holds.
    device->Clear(kClearColor | kClearDepth, black, 0.25f, 0);
    // Copies from whatever depth is bound, so it has to come before the loop below changes the
    // targets.
    device->ResolveDepthIntoTexture(nullptr, resolved);

    // A quad at depth 0.5 passes a "less" test against 1.0 but not against the resolved 0.25.
    const Program& p = MakeProgram(ProgramText());
    const float white[4] = {1, 1, 1, 1};
    Bind(p, Values(p, white, SolidTexture(255, 255, 255)));
    GfxDepthState less;
    less.depthFunc = 2;
    // Set once for both draws; a quad at z = 0 gets window depth 0.5 with the default depth range.
    device->SetDepthState(device->CreateDepthState(less));
    IndexBuffer* ib = nullptr;
    VertexBuffer* vb = Quads({{-1, -1, 1, 1}}, &ib);
    for (RenderSurfaceHandle depth : {resolved, untouched})
    {
        device->SetRenderTargets(MakeRenderTargetSetup(color, depth));
        // Clears the colour and leaves the depth, which is what the draw is meant to test against.
        // With 0.25 the test 0.5 < 0.25 fails and black stays; with 1.0 it passes and white is
        // drawn.
        device->Clear(kClearColor, black, 1.0f, 0);
        Draw(p, vb, ib, {Range(0, 6, 0, 4)});
        // The pixels are a temporary that lives until the end of this statement, so the pointer
        // from Pixel must not be kept beyond it.
        EXPECT_EQ(PixelText(Pixel(Read(8, 8), 8, 4, 4)), depth == resolved ? "(0, 0, 0, 255)" : "(255, 255, 255, 255)");
    }
}

TEST_P(GfxDeviceGLESTest, DebugNamesBecomeObjectLabels)
{
    if (!GetGraphicsCaps().gles.hasDebugLabel)
        GTEST_SKIP() << "no object labels on this context";
    // Reads a label back from GL. In the calls below the kind is 0 for buffers, 2 for programs, 8
    // for textures, 9 for renderbuffers and 10 for framebuffers. An object without a label gives
    // an empty string.
    auto label = [&](int kind, uint32_t name) {
        char text[64] = {};
        int length = 0;
        device->GetAPI().GetObjectLabel(kind, name, int(sizeof(text)), &length, text);
        return std::string(text, size_t(std::max(length, 0)));
    };
    const TextureID texture = SolidTexture(1, 2, 3);
    device->SetTextureName(texture, "Crate");
    EXPECT_EQ(label(8, uint32_t(device->GetNativeTexturePointer(texture))), "Crate");

    // A texture ID of 0 gives a surface that has just a renderbuffer, so the label must go to that
    // object.
    surfaces.push_back(device->CreateRenderColorSurface(0, 4, 4, 1, 1, 2, 0, 0));
    const RenderSurfaceGLES* renderbufferOnly = static_cast<const RenderSurfaceGLES*>(surfaces.back());
    device->SetRenderSurfaceName(surfaces.back(), "Scratch");
    EXPECT_EQ(label(9, renderbufferOnly->renderbuffer), "Scratch");

    IndexBuffer* ib = nullptr;
    VertexBuffer* vb = Quads({{-1, -1, 1, 1}}, &ib);
    device->SetVertexBufferName(vb, "Quad vertices");
    device->SetIndexBufferName(ib, "Quad indices");
    // The label belongs on the GL buffer inside the pooled data buffer, which exists because Quads
    // has already uploaded.
    EXPECT_EQ(label(0, static_cast<VertexBufferGLES*>(vb)->GetDataBuffer()->GetGLName()), "Quad vertices");
    EXPECT_EQ(label(0, static_cast<IndexBufferGLES*>(ib)->GetDataBuffer()->GetGLName()), "Quad indices");

    const Program& p = MakeProgram(ProgramText());
    device->SetGpuProgramName(p.program, "Test/Quad pass 0");
    EXPECT_EQ(label(2, static_cast<const GlslGpuProgramGLES*>(p.program)->GetGLProgram()), "Test/Quad pass 0");
    // A framebuffer made for surfaces that share a name takes it.
    TextureID shadowTexture = 0;
    RenderSurfaceHandle shadowColor = Target(4, 4, &shadowTexture);
    device->SetRenderSurfaceName(shadowColor, "Shadow map");
    device->SetRenderSurfaceName(surfaces.front(), "Shadow map");
    // The surface is named before the framebuffer is made, because the framebuffer takes its label
    // when it is created.
    const uint32_t shared = device->GetFramebufferState().GetOrCreateFramebuffer(MakeRenderTargetSetup(shadowColor, nullptr));
    EXPECT_EQ(label(10, shared), "Shadow map");
    device->SetRenderSurfaceName(shadowColor, "Other");
    // Surfaces of different names leave the framebuffer unnamed.
    surfaces.push_back(device->CreateRenderDepthSurface(0, 4, 4, 1, 2, 2, 0));
    device->SetRenderSurfaceName(surfaces.back(), "Depth");
    // Colour is now called Other and depth is called Depth, and this pair of surfaces has not been
    // used before, so a new framebuffer is made.
    const uint32_t mixed = device->GetFramebufferState().GetOrCreateFramebuffer(MakeRenderTargetSetup(shadowColor, surfaces.back()));
    EXPECT_EQ(label(10, mixed), "");
    // Nothing to name, and no GL error: a record-only surface and an unknown texture.
    surfaces.push_back(device->CreateRenderColorSurface(0, 4, 4, 1, 1, 2, 0, kSurfaceRecordOnly));
    device->SetRenderSurfaceName(surfaces.back(), "Nothing");
    device->SetTextureName(123456, "Nothing");
}

TEST_P(GfxDeviceGLESTest, PartialBufferWritesKeepTheRestAndRefuseWritesPastTheEnd)
{
    // The caps are shared by the whole device, so the value found here is put back at the end.
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool mapping = caps.gles.hasMapBufferRange;
    // The first round writes through a mapped range, the second with mapping reported as missing,
    // which takes the staged path. The outcome has to be identical.
    for (bool map : {true, false})
    {
        caps.gles.hasMapBufferRange = map;
        VertexBuffer* vb = device->CreateVertexBuffer();
        vertexBuffers.push_back(vb);
        std::vector<uint8_t> bytes(128, 0x11);
        device->UpdateVertexBuffer(vb, 1, 0, 128, bytes.data(), 0);
        // Opens 32 bytes at offset 64 and leaves the 64 bytes before and the 32 after to be
        // preserved.
        uint8_t* write = static_cast<uint8_t*>(device->BeginVertexBufferWrite(vb, 64, 32));
        ASSERT_NE(write, nullptr);
        std::memset(write, 0x22, 32);
        device->EndVertexBufferWrite(vb, 32);
        {
            LogCapture log;
            // 120 + 32 = 152 is past the 128 bytes of the buffer, so the call must return null and
            // log once. No matching end call follows a refused write.
            EXPECT_EQ(device->BeginVertexBufferWrite(vb, 120, 32), nullptr);
            EXPECT_EQ(log.Count("outside the buffer"), 1);
        }
        // The check itself reads through Map, so mapping is turned on again even in the staged
        // round.
        caps.gles.hasMapBufferRange = true;
        DataBufferGLES* data = static_cast<VertexBufferGLES*>(vb)->GetDataBuffer();
        const uint8_t* mapped = static_cast<const uint8_t*>(data->Map(0, 128, GL_MAP_READ_BIT));
        ASSERT_NE(mapped, nullptr);
        std::vector<uint8_t> expected(128, 0x11);
        std::fill(expected.begin() + 64, expected.begin() + 96, 0x22);
        // The mapped bytes are copied into a vector for the comparison, which has to happen before
        // Unmap ends the life of the pointer.
        EXPECT_EQ(std::vector<uint8_t>(mapped, mapped + 128), expected) << (map ? "mapped" : "staged");
        data->Unmap();
    }
    caps.gles.hasMapBufferRange = mapping;
}

TEST_P(GfxDeviceGLESTest, VectorArraysAreSentWithTheirElementCount)
{
    const Program& p = MakeProgram(ProgramText());
    GlslGpuProgramGLES* glsl = static_cast<GlslGpuProgramGLES*>(p.program);
    // glUniform calls act on the program in use, so it must be bound before the array is set.
    device->BindProgram(glsl);
    const GpuProgramParameters::ValueParameter* base = p.params->FindValueParam(MakePropertyName("_Tints").index, nullptr);
    ASSERT_NE(base, nullptr);
    const float values[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Four columns and three elements, sent through the location of the base name. With a count of
    // 1 the later elements would keep their old values.
    glsl->SetVectorArray(base->index, kParamTypeFloat, 4, 3, values);
    const GpuProgramParameters::ValueParameter* last = p.params->FindValueParam(MakePropertyName("_Tints2").index, nullptr);
    ASSERT_NE(last, nullptr);
    float read[4] = {};
    reinterpret_cast<PFNGLGETUNIFORMFVPROC>(GetGLProcAddress("glGetUniformfv"))(glsl->GetGLProgram(), last->index, read);
    // Element 2 takes values[8] to values[11], which are 9 to 12. Reading the last element shows
    // that the whole array arrived.
    EXPECT_EQ(read[0], 9.0f);
    EXPECT_EQ(read[3], 12.0f);
}

TEST_P(GfxDeviceGLESTest, GoldenSceneMatchesItsReference)
{
    const Program& p = MakeProgram(ProgramText());
    ASSERT_TRUE(p.program->IsSupported());
    const float white[4] = {1, 1, 1, 1};
    IndexBuffer* ib = nullptr;
    // Inset top left and top right quadrants, then the whole lower left one. Every quad maps whole
    // pixels to whole texels, so no sample falls on a texel edge.
    VertexBuffer* vb = Quads({{-0.875f, 0.125f, -0.125f, 0.875f}, {0.125f, 0.125f, 0.875f, 0.875f}, {-1, -1, 0, 0},
        {0, -1, 1, 0}}, &ib);
    // Quad 2 starts at index 12. The indices already contain the offset of their quad, so the base
    // vertex stays 0.
    auto quad = [&](int index) { Draw(p, vb, ib, {Range(index * 6, 6, 0, 16)}); };

    // A 4 x 4 RGB24 checker of two colours.
    const TextureID checker = device->CreateTextureID();
    uint8_t rgb[4 * 4 * 3];
    for (int i = 0; i < 16; ++i)
    {
        // The sum of column and row decides the colour, so neighbours differ in both directions. A
        // flipped or shifted row would swap the two colours.
        const bool odd = ((i % 4) + (i / 4)) % 2 != 0;
        rgb[i * 3 + 0] = odd ? 240 : 30;
        rgb[i * 3 + 1] = odd ? 200 : 90;
        rgb[i * 3 + 2] = odd ? 40 : 210;
    }
    device->UploadTexture2D(checker, 2, rgb, sizeof(rgb), 4, 4, kTexFormatRGB24, 1, 0, 0, 0);
    device->SetTextureParams(checker, 2, 0, 1, 0, 0.0f, false, 0);
    // An 8 x 8 PVRTC block set the context cannot sample: decoded in software on upload.
    const TextureID pvrtc = device->CreateTextureID();
    // At 4 bits per texel, 64 texels take 32 bytes. The formula just makes varied data that is the
    // same on each run.
    uint8_t blocks[32];
    for (int i = 0; i < 32; ++i)
        blocks[i] = uint8_t(i * 37 + 11);
    device->UploadTexture2D(pvrtc, 2, blocks, sizeof(blocks), 8, 8, kTexFormatPVRTC_RGB4, 1, 0, 0, 0);
    device->SetTextureParams(pvrtc, 2, 0, 1, 0, 0.0f, false, 0);

    // Render-to-texture: a 16 x 16 target cleared, the checker drawn into its lower left quarter.
    TextureID rttTexture = 0;
    // Finished before the main target is bound, since Use switches the target for all draws after
    // it. The surface is sampled later through rttTexture.
    RenderSurfaceHandle rtt = Target(16, 16, &rttTexture);
    Use(rtt, 16, 16);
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    device->Clear(kClearColor, orange, 1.0f, 0);
    Bind(p, Values(p, white, checker));
    // Quad 2 covers the lower left quarter, here 8 x 8 pixels for 4 x 4 texels. The rest keeps the
    // orange clear colour.
    quad(2);
    device->SetTextureParams(rttTexture, 2, 0, 1, 0, 0.0f, false, 0);

    RenderSurfaceHandle main = Target(64, 64);
    Use(main, 64, 64);
    const float clear[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    device->Clear(kClearColor, clear, 1.0f, 0);
    Bind(p, Values(p, white, checker));
    quad(0);
    // Halves the blue of the decoded texture, so the scene also depends on _Color being multiplied
    // in.
    const float tint[4] = {1.0f, 1.0f, 0.5f, 1.0f};
    Bind(p, Values(p, tint, pvrtc));
    quad(1);
    Bind(p, Values(p, white, rttTexture));
    quad(2);
    // Grab the top left quadrant and show it in the bottom right one.
    TextureID grabTexture = 0;
    RenderSurfaceHandle grab = Target(32, 32, &grabTexture);
    // Rows count from the bottom, so y = 32 selects the upper half and x = 0 the left one. The
    // grab needs quad 0 to be drawn already and copies the current target, main, without changing
    // it.
    device->GrabIntoRenderTexture(grab, nullptr, 0, 32, 32, 32);
    device->SetTextureParams(grabTexture, 2, 0, 1, 0, 0.0f, false, 0);
    Bind(p, Values(p, white, grabTexture));
    quad(3);

    const std::vector<uint8_t> pixels = Read(64, 64);
    const std::string directory = BuildPaths::kGLESGoldenDir;
    std::ifstream file(directory + "/GoldenScene.png", std::ios::binary);
    // A file that cannot be opened gives an empty vector, which skips the decoding and ends in the
    // message about the missing reference.
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> reference(64 * 64 * 4, 0);
    bool loaded = false;
    if (!png.empty())
    {
        PngDecoder decoder;
        decoder.SetMemorySource(png.data(), png.size());
        // The size is checked before decoding because the reference buffer has room for exactly 64
        // x 64 pixels.
        if (!decoder.HasError() && decoder.GetWidth() == 64 && decoder.GetHeight() == 64)
        {
            decoder.Decode(reference.data(), 64 * 4, true, kTexFormatRGBA32);
            loaded = !decoder.HasError();
        }
    }
    // The largest difference in any channel of any pixel. Up to 2 is accepted, so small rounding
    // differences pass.
    int worst = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(pixels[i]) - int(reference[i])));
    if (!loaded || worst > 2)
    {
        // The level is part of the name, so the ES 2 and ES 3 runs do not overwrite each other's
        // image.
        const std::string actual = (std::filesystem::current_path() / ("GoldenScene-level" + std::to_string(Level()) + "-actual.png")).string();
        std::vector<uint8_t> encoded;
        EncodeImageToPNG(ImageView(64, 64, 64 * 4, kTexFormatRGBA32, const_cast<uint8_t*>(pixels.data())), encoded);
        std::ofstream(actual, std::ios::binary).write(reinterpret_cast<const char*>(encoded.data()), std::streamsize(encoded.size()));
        ADD_FAILURE() << (loaded ? "the scene differs from the reference by up to " + std::to_string(worst)
                                 : std::string("no 64 x 64 reference at ") + directory + "/GoldenScene.png")
                      << "; the rendered image is in " << actual;
    }
}

TEST_P(GfxDeviceGLESTest, FramebuffersAreCachedBySurfacesAndEvictedWithThem)
{
    RenderSurfaceHandle a = Target(16, 16);
    RenderSurfaceHandle b = Target(16, 16);
    FramebufferStateGLES& state = device->GetFramebufferState();
    // Other framebuffers may already be cached, so the test compares with this count and not with
    // fixed numbers.
    const size_t before = state.GetCacheSize();
    // Two colour surfaces in one setup: one new framebuffer for the pair.
    RenderTargetSetup setup = MakeRenderTargetSetup(a, nullptr);
    setup.color[1] = b;
    setup.colorCount = 2;
    device->SetRenderTargets(setup);
    EXPECT_EQ(state.GetCacheSize(), before + 1);
    // Load and store actions are not part of the key.
    setup.colorLoadAction[0] = 2;
    setup.colorStoreAction[1] = 1;
    device->SetRenderTargets(setup);
    EXPECT_EQ(state.GetCacheSize(), before + 1);
    // The same two surfaces in the other order attach to different points, so they need a
    // framebuffer of their own.
    std::swap(setup.color[0], setup.color[1]);
    device->SetRenderTargets(setup);
    EXPECT_EQ(state.GetCacheSize(), before + 2);
    device->SetRenderTargets(MakeRenderTargetSetup(a, nullptr));
    device->BeforeDrawCall();
    EXPECT_EQ(state.GetCacheSize(), before + 3);

    // a is in all three and requested: three framebuffers go, and the back buffer is requested.
    LogCapture log;
    // Passes the list entry and not the local copy, because the call clears the handle it
    // receives. The copy a keeps its old value and must not be used from here on.
    device->DestroyRenderSurface(surfaces[0]);
    // All three framebuffers attach a, so the count falls back to the start although b still
    // exists.
    EXPECT_EQ(state.GetCacheSize(), before);
    EXPECT_EQ(log.Count("RenderTexture warning: Destroying active render texture. Switching to main context."), 1);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface());
    EXPECT_EQ(surfaces[0], nullptr);
}

TEST_P(GfxDeviceGLESTest, RenderStatesReachGLAsTheirEdgeCasesSay)
{
    GLESEntryPoints& api = device->GetAPI();
    // The states are read from GL, so the checks see what reached the context.
    auto isEnabled = reinterpret_cast<PFNGLISENABLEDPROC>(api.GetFunction(kGLES_glIsEnabled));
    auto getInteger = [&](GLenum name) {
        GLint value = 0;
        reinterpret_cast<PFNGLGETINTEGERVPROC>(api.GetFunction(kGLES_glGetIntegerv))(name, &value);
        return value;
    };
    RenderSurfaceHandle color = Target(16, 16);
    // The last argument makes this depth surface record-only; it is bound here because the depth
    // test check below depends on it.
    surfaces.push_back(device->CreateRenderDepthSurface(0, 16, 16, 1, 2, 1, kSurfaceRecordOnly));
    device->SetRenderTargets(MakeRenderTargetSetup(color, surfaces.back()));

    // A colour write mask of 0 uses the no-colour-write state.
    GfxBlendState masked;
    masked.writeMask = 0;
    device->SetBlendState(device->CreateBlendState(masked));
    // Starts as all true, so a query that writes nothing would fail the check.
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    reinterpret_cast<PFNGLGETBOOLEANVPROC>(GetGLProcAddress("glGetBooleanv"))(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0] | mask[1] | mask[2] | mask[3], GL_FALSE);

    // A record-only depth surface keeps the depth test off.
    GfxDepthState less;
    less.depthFunc = 2;
    device->SetDepthState(device->CreateDepthState(less));
    // The state asks for a less test, yet no depth storage is attached that it could use.
    EXPECT_FALSE(isEnabled(GL_DEPTH_TEST));

    GfxRasterState back;
    back.cullMode = 2;
    const DeviceRasterState* backState = device->CreateRasterState(back);
    // Forces mode 1, which must win over the mode 2 of the state: front faces are culled although
    // the state says back. The value -1 further down ends the override.
    device->SetForceCullMode(1);
    device->SetRasterState(backState);
    EXPECT_EQ(getInteger(GL_CULL_FACE_MODE), GL_FRONT);
    device->SetForceCullMode(-1);
    // The state is set again after the override changes, and the same object must then give
    // another GL mode. A shortcut for an unchanged state pointer has to take the override into
    // account.
    device->SetRasterState(backState);
    EXPECT_EQ(getInteger(GL_CULL_FACE_MODE), GL_BACK);

    // The two switches cancel each other. With none on the front face is clockwise, with one on it
    // is counter-clockwise, and with both on it is clockwise again.
    device->SetUserBackfaceMode(true);
    EXPECT_EQ(getInteger(GL_FRONT_FACE), GL_CCW);
    device->SetBackfaceMode(true);
    EXPECT_EQ(getInteger(GL_FRONT_FACE), GL_CW);
    device->SetUserBackfaceMode(false);
    device->SetBackfaceMode(false);
    EXPECT_EQ(getInteger(GL_FRONT_FACE), GL_CW);

    // Equal descriptions with a changed global bias between them apply the new bias.
    device->SetGlobalDepthBias(1.0f, 2.0f);
    device->SetRasterState(backState);
    device->SetGlobalDepthBias(3.0f, 4.0f);
    // The same state object is set a second time. If the device compared the pointer alone, the
    // bias would stay at 1 and 2.
    device->SetRasterState(backState);
    float units = 0.0f, factor = 0.0f;
    auto getFloat = reinterpret_cast<PFNGLGETFLOATVPROC>(GetGLProcAddress("glGetFloatv"));
    getFloat(GL_POLYGON_OFFSET_UNITS, &units);
    getFloat(GL_POLYGON_OFFSET_FACTOR, &factor);
    // The first argument of SetGlobalDepthBias arrives as the units and the second as the factor.
    EXPECT_EQ(units, 3.0f);
    EXPECT_EQ(factor, 4.0f);
    EXPECT_TRUE(isEnabled(GL_POLYGON_OFFSET_FILL));
}

TEST_P(GfxDeviceGLESTest, VertexAttributesFollowTheComponentTable)
{
    VertexBuffer* vb = device->CreateVertexBuffer();
    vertexBuffers.push_back(vb);
    std::vector<uint8_t> bytes(256, 0);
    device->UpdateVertexBuffer(vb, 0, 0, int32_t(bytes.size()), bytes.data(), 0);
    // A stream is a data buffer and its stride: 12 bytes of position, 4 of colour and two pairs of
    // floats make 32.
    const VertexStreamGLES stream{static_cast<VertexBufferGLES*>(vb)->GetDataBuffer(), 32};
    VertexChannelsLayout layout;
    std::memset(&layout, 0, sizeof(layout));
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 3};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kChannelFormatFloat, 2};
    layout.channels[kShaderChannelTexCoord1] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
    // Each binding sends a source channel to a fixed component. The last two are chosen to be
    // refused, one for its component and one for its attribute number.
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, 0);
    bindings.Bind(kShaderChannelColor, 1);
    bindings.Bind(kShaderChannelTexCoord0, 3);  // the unspecified texture coordinate
    bindings.Bind(kShaderChannelTexCoord1, 9);  // texture coordinate 5: attribute 8
    GraphicsCaps& caps = GetGraphicsCaps();
    const int maxAttribs = caps.gles.maxVertexAttribs;
    // Attributes 0 to 7 remain allowed, so attribute 8 is one too many whatever the context really
    // offers. The true limit is put back right after the call, before any check can end the test.
    caps.gles.maxVertexAttribs = 8;
    ConsoleCapture console;
    SetVertexAttributes(device->GetAPI(), *device, bindings, layout, &stream, 0, 1, 0);
    caps.gles.maxVertexAttribs = maxAttribs;
    EXPECT_NE(console.Text().find("Warning: unspecified texcoord bound\n"), std::string::npos) << console.Text();
    EXPECT_NE(console.Text().find("Warning: Exceeds maximum vertex attributes.\n"), std::string::npos) << console.Text();
    // Reads attribute state from GL by attribute number, not by component number.
    auto getAttrib = [&](int index, GLenum name) {
        GLint value = 0;
        reinterpret_cast<PFNGLGETVERTEXATTRIBIVPROC>(GetGLProcAddress("glGetVertexAttribiv"))(GLuint(index), name, &value);
        return value;
    };
    // A four-byte colour is always four normalized components.
    EXPECT_EQ(getAttrib(1, GL_VERTEX_ATTRIB_ARRAY_SIZE), 4);
    EXPECT_EQ(getAttrib(1, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_TRUE);
    EXPECT_EQ(getAttrib(0, GL_VERTEX_ATTRIB_ARRAY_SIZE), 3);
    // Component 3 has no attribute. If it were treated like its neighbours, attribute 3 would be
    // switched on here.
    EXPECT_EQ(getAttrib(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);

    struct Row { int component, attrib, kind; };
    // Component 3 is left out of the numbering, so from 4 to 11 the attribute is one less than the
    // component: 4 gives 3 and 11 gives 10. Components 12 to 27 start again at 0 and are
    // normalized, and 28 is past the end.
    const Row rows[] = {{0, 0, kVertexAttribFloat}, {1, 1, kVertexAttribNormalized}, {2, 2, kVertexAttribFloat},
        {3, -1, kVertexAttribFloat}, {4, 3, kVertexAttribFloat}, {11, 10, kVertexAttribFloat},
        {12, 0, kVertexAttribNormalized}, {27, 15, kVertexAttribNormalized}, {28, -1, kVertexAttribFloat}};
    for (const Row& row : rows)
    {
        // Starts at a value that no row expects, so a call that leaves the kind unwritten is
        // noticed, also for the rows whose attribute is -1.
        int kind = -1;
        EXPECT_EQ(GetVertexAttribForComponent(row.component, &kind), row.attrib) << row.component;
        EXPECT_EQ(kind, row.kind) << row.component;
    }
}

TEST(GlslGpuProgramGLES, StageSplitAndPrecisionPatch)
{
    std::string stages[6];
    // Leading blanks and a tab before the #ifdef lines must not hide the blocks, and the text of a
    // stage comes out without its surrounding line breaks. What remains outside the blocks is
    // blank here and adds nothing to the stages.
    SplitGlslStages("  \n#ifdef VERTEX\nvoid main() {}\n#endif\n\t#ifdef FRAGMENT\nvoid f() {}\n#endif\n"
        "#ifdef GEOMETRY\n\n#endif\n", stages);
    EXPECT_EQ(stages[kGlslStageVertex], "void main() {}");
    EXPECT_EQ(stages[kGlslStageFragment], "void f() {}");
    // A geometry block of two characters counts as absent.
    EXPECT_EQ(stages[kGlslStageGeometry], "");
    EXPECT_EQ(stages[kGlslStageHull], "");

    // The common text (what is left where the blocks were) goes in front of every stage.
    SplitGlslStages("#define A 1\n#ifdef VERTEX\nv\n#endif\n#ifdef FRAGMENT\nf\n#endif\n", stages);
    // Three of the line breaks are left in the common text, one from its own line and one behind
    // each removed block; the fourth stands before the body.
    EXPECT_EQ(stages[kGlslStageVertex], "#define A 1\n\n\n\nv");
    EXPECT_EQ(stages[kGlslStageFragment], "#define A 1\n\n\n\nf");

    const std::string fragment = "#version 100\n#extension GL_OES_standard_derivatives : enable\nprecision highp float;\nvoid main() {}\n";
    // GLSL requires #version first and #extension ahead of other code, so the default goes in
    // below both. The highp line of the shader comes later and therefore overrides it.
    EXPECT_EQ(PatchGlslFragmentPrecision(fragment, false), "#version 100\n#extension GL_OES_standard_derivatives : enable\n"
        "precision mediump float;\nprecision highp float;\nvoid main() {}\n");
    // With the second argument true the text comes back unchanged.
    EXPECT_EQ(PatchGlslFragmentPrecision("void main() {}", true), "void main() {}");
}

// A process whose host never made a master context: the device refuses to start, says why once, and
// leaves no device behind. The check runs in a fresh copy of the test binary, since every other test
// of this one shares the master context the host keeps for the whole process.
TEST(GfxDeviceGLESStartup, FailsWithoutAMasterContext)
{
    // The style is a process-wide flag, so it is saved here and put back after the check for the
    // death tests that may follow.
    const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child adds one to a counter for each check that goes wrong and prints the sum, because
    // its googletest failures would not reach the parent. It must leave through exit, so the code
    // behind this statement runs in the parent alone. Both the exit code and the printed line have
    // to match.
    EXPECT_EXIT(
        {
            int failures = HostMasterContext::Context() == nullptr ? 0 : 1;
            RegisterGfxDeviceGLES();
            {
                LogCapture log;
                failures += CreateGfxDeviceGLES(kGfxRendererOpenGLES3x, false) != nullptr;
                failures += log.Count("no master GL context") != 1;
                failures += InitializeGfxDevice(3, false) != nullptr;
                failures += IsGfxDeviceCreated();
            }
            std::fprintf(stderr, "failed checks: %d\n", failures);
            std::exit(failures == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "failed checks: 0");
    GTEST_FLAG_SET(death_test_style, savedStyle);
    // In this process the master context is there, so the same start succeeds.
    ASSERT_TRUE(AcquireTestGLContext());
    RegisterGfxDeviceGLES();
    EXPECT_NE(InitializeGfxDevice(3, false), nullptr);
    EXPECT_TRUE(IsGfxDeviceCreated());
    // Leaves no global device behind, since the tests of the fixture start their own.
    DestroyGfxDevice();
}

// The values are what Level returns. The names put ES2 or ES3 at the end of each test name, which
// allows a filter to pick one level.
INSTANTIATE_TEST_SUITE_P(Levels, GfxDeviceGLESTest, ::testing::Values(1, 2), [](const ::testing::TestParamInfo<int>& info) {
    return info.param == 1 ? std::string("ES2") : std::string("ES3");
});

// The pool's rules on buffers that never got GL storage: reuse by size, frames in flight, collection.
TEST(BufferManagerGLES, ReusesOnlyBuffersBelowTwiceTheRequest)
{
    BufferManagerGLES& pool = BufferManagerGLES::Get();
    // Eight frames are more than the four a drawn buffer has to wait, and fewer than the ten at
    // which collection first runs. Released buffers are therefore expected in the free list at
    // once and stay there.
    for (int i = 0; i < 8; ++i)
        pool.AdvanceFrame();
    DataBufferGLES* big = pool.Acquire(200, 1);
    DataBufferGLES* fit = pool.Acquire(199, 1);
    pool.Release(big);
    pool.Release(fit);
    EXPECT_EQ(pool.GetFreeCount(1), 2u);
    // Fit has 199 bytes, below 2 * 100, and is taken. Big has exactly 200, which is not below the
    // limit.
    DataBufferGLES* got = pool.Acquire(100, 1);
    EXPECT_EQ(got, fit);
    // Big is the one free buffer left and is still too large for 100, so a new buffer has to be
    // made.
    DataBufferGLES* fresh = pool.Acquire(100, 1);
    EXPECT_NE(fresh, big);
    // For a request of 150 the limit is 300, and the same 200 bytes are now accepted.
    EXPECT_EQ(pool.Acquire(150, 1), big);
    // Another usage class has its own free buffers.
    pool.Release(got);
    // The free buffer of class 1 has exactly the requested size, so the class must be what keeps
    // it from being used.
    DataBufferGLES* other = pool.Acquire(199, 4);
    EXPECT_NE(other, got);
    // Ends the pool along with the buffers lying in it, got among them. Those handed out to the
    // test are not the pool's and are deleted one by one.
    BufferManagerGLES::Shutdown();
    delete other;
    delete fresh;
    delete big;
}

TEST(BufferManagerGLES, ABufferDrawnThisFrameIsHandedOutFourFramesLater)
{
    BufferManagerGLES& pool = BufferManagerGLES::Get();
    DataBufferGLES* buffer = pool.Acquire(64, 0);
    // Marks the buffer as used in the current frame. The GPU may still be reading it, so the
    // release below must park it and not offer it for new data.
    buffer->RecordRender();
    buffer->Release();
    EXPECT_EQ(pool.GetPendingCount(), 1u);
    for (int frame = 1; frame <= 3; ++frame)
    {
        pool.AdvanceFrame();
        // The wait must hold through the third frame; handing the buffer out earlier would
        // overwrite data of a frame still in flight.
        EXPECT_EQ(pool.GetFreeCount(0), 0u) << "frame " << frame;
    }
    pool.AdvanceFrame();
    EXPECT_EQ(pool.GetPendingCount(), 0u);
    EXPECT_EQ(pool.Acquire(64, 0), buffer);
    // Acquire took the buffer out of the pool again, so the test owns it and Shutdown would not
    // free it.
    delete buffer;
    BufferManagerGLES::Shutdown();
}

TEST(BufferManagerGLES, CollectionWeighsAgeAndSize)
{
    // goneAtFrame is the first frame at which a free buffer of this size is no longer in the pool.
    struct Case { int size; uint32_t goneAtFrame; };
    // Collections run on multiples of ten; age + min(size / 6000, 50) must reach 59.
    const Case cases[] = {{1000, 60}, {600000, 10}, {120000, 40}};
    for (const Case& c : cases)
    {
        // The pool was shut down at the end of the case before, so the frame counter starts over
        // and can be compared with the table.
        BufferManagerGLES& pool = BufferManagerGLES::Get();
        DataBufferGLES* buffer = pool.Acquire(c.size, 2);
        // Fixes the frame from which the age is counted. The four frames that follow end the wait,
        // so the release puts the buffer straight into the free list.
        buffer->RecordRender();
        pool.AdvanceFrame();
        pool.AdvanceFrame();
        pool.AdvanceFrame();
        pool.AdvanceFrame();
        buffer->Release();
        ASSERT_EQ(pool.GetFreeCount(2), 1u);
        // Stops one frame short of the expected one, to show that the buffer is not collected too
        // early: frame 9, 39 or 59.
        while (pool.GetFrameCounter() < c.goneAtFrame - 1)
            pool.AdvanceFrame();
        EXPECT_EQ(pool.GetFreeCount(2), 1u) << c.size;
        pool.AdvanceFrame();
        EXPECT_EQ(pool.GetFreeCount(2), 0u) << c.size << " still pooled at frame " << pool.GetFrameCounter();
        BufferManagerGLES::Shutdown();
    }
}
