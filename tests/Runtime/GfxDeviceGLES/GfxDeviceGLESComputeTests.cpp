// Compute on the OpenGL ES device: it needs OpenGL ES 3.1, so these tests start a level-3 device on
// Mesa's ES 3.2 context themselves. Kernels run for real; what they wrote is read back, and the
// memory barriers the device issues are recorded on the way to GL.
#include <gtest/gtest.h>

#include <GLES3/gl32.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDeviceGLES/FramebufferGLES.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Runs kernels and draws on a real OpenGL ES 3.1 device and checks the results by reading
    // buffers and render targets back. The device fetches its GL functions through a lookup that
    // swaps in RecordBarrier for glMemoryBarrier, so its barriers land in s_Barriers and still
    // reach GL; tests clear that list just before the step they measure. A typical test fills a
    // ComputeResourceBindings, binds it, dispatches and then reads the contents. The fixture's
    // helpers note what they create, and TearDown destroys it before the device goes.
    std::vector<uint32_t> s_Barriers;
    // Set by BarrierRecordingLookup and called by RecordBarrier without a check. That order holds
    // because the lookup is what hands out RecordBarrier, and it fills this pointer first.
    PFNGLMEMORYBARRIERPROC s_RealBarrier = nullptr;

    // Passes the call on after noting it: a recorder that swallowed barriers would let later reads
    // see stale data. GL_APIENTRY keeps the calling convention the device expects of a GL
    // function.
    void GL_APIENTRY RecordBarrier(GLbitfield bits)
    {
        s_Barriers.push_back(bits);
        s_RealBarrier(bits);
    }

    // Replaces one name and leaves the rest to CountingLookup, which also supplies the real
    // barrier function.
    GLESProc BarrierRecordingLookup(const char* name)
    {
        if (std::string(name) == "glMemoryBarrier")
        {
            s_RealBarrier = reinterpret_cast<PFNGLMEMORYBARRIERPROC>(CountingLookup(name));
            return reinterpret_cast<GLESProc>(&RecordBarrier);
        }
        return CountingLookup(name);
    }

    // Barrier calls recorded since the last clear that carry the bit.
    int BarriersWith(uint32_t bit)
    {
        int count = 0;
        // Tests the bit rather than comparing the whole value, because one barrier call may
        // combine several bits.
        for (uint32_t bits : s_Barriers)
            count += (bits & bit) != 0 ? 1 : 0;
        return count;
    }

    // Compares property ids, so the name is turned into its id first. The result points into the
    // caller's list and is good only while that list is neither changed nor destroyed; null means
    // no entry has the name.
    template <typename T>
    const T* Named(const std::vector<T>& list, const char* name)
    {
        const int32_t id = MakePropertyName(name).index;
        for (const T& entry : list)
            if (entry.nameID == id)
                return &entry;
        return nullptr;
    }

    // A fullscreen triangle from the vertex index alone.
    const char kFullscreenVertex[] = "#ifdef VERTEX\n#version 310 es\n"
        "void main() { vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)); gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }\n"
        "#endif\n";

    // Gives each test a device of its own. The vectors at the end list what the helpers made, so a
    // test that creates an object directly must destroy it itself.
    class GfxDeviceGLESComputeTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
            InitBuiltinShaderParamNames();
            RegisterGfxDeviceGLES();
            // TearDown leaves the map in place, so a later test finds it already there.
            if (!TextureIdMap::Exists())
                TextureIdMap::Create();
            GfxDeviceGLESOptions options;
            // Has to be in the options before the device is built and initialised, or the device
            // would get the plain glMemoryBarrier and nothing would be recorded.
            options.start.lookup = BarrierRecordingLookup;
            SetGfxDeviceGLESOptions(options);
            device = ORVIX_NEW(GfxDeviceGLES, kMemGfxDevice)();
            {
                ConsoleCapture console;
                ASSERT_TRUE(device->Init(kGLESLevel31));
                EXPECT_NE(console.Text().find("OPENGL LOG: Creating OpenGL ES 3.1 graphics device\n"), std::string::npos);
            }
            // From here on the device is the installed one, and DestroyGfxDevice in TearDown
            // disposes of it.
            SetGfxDevice(device);
            InstallGLErrorCallback(device->GetAPI());
            ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
            // With culling off, the triangles drawn by the tests appear whatever their winding.
            GfxRasterState noCull;
            noCull.cullMode = 0;
            device->SetRasterState(device->CreateRasterState(noCull));
            // Drops the barriers that starting the device may have issued, so a test begins with
            // an empty list.
            s_Barriers.clear();
        }

        void TearDown() override
        {
            // Taken by reference because DestroyComputeProgram sets the handle it is given to
            // null.
            for (ComputeProgramHandle& program : kernels)
                device->DestroyComputeProgram(program);
            for (ComputeBufferID id : buffers)
                device->DestroyComputeBuffer(id);
            // UseProgram took the parameters and channel bindings out of the creation output, so
            // the fixture owns them and frees them here along with the program.
            for (const Program& p : programs)
            {
                delete p.program;
                ORVIX_DELETE(p.params, kMemGfxDevice);
                ORVIX_DELETE(p.channels, kMemGfxDevice);
            }
            // If SetUp stopped before it made a device, the loops above have nothing to visit, but
            // the calls here would still go through a null pointer.
            if (device != nullptr)
            {
                // Binds the back buffer first, so none of the surfaces destroyed next is still the
                // current render target.
                device->SetRenderTargets(MakeRenderTargetSetup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
                for (RenderSurfaceHandle& s : surfaces)
                    device->DestroyRenderSurface(s);
            }
            DestroyGfxDevice();
            // Takes the recording lookup out again, so devices started by other tests do not use
            // it.
            SetGfxDeviceGLESOptions(GfxDeviceGLESOptions());
        }

        ComputeProgramHandle Kernel(const char* text)
        {
            // The length leaves out the terminating zero.
            ComputeProgramHandle program = device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(text), int32_t(std::strlen(text)));
            EXPECT_NE(program, nullptr) << text;
            // A failed kernel is reported but not listed, so TearDown does not meet null handles.
            if (program != nullptr)
                kernels.push_back(program);
            return program;
        }

        // The size is count times stride, so Buffer(8, 4) holds 32 bytes. The fixture destroys the
        // buffer, and the caller keeps just the id.
        ComputeBufferID Buffer(int count, int stride, uint32_t flags = 0)
        {
            const ComputeBufferID id = device->CreateComputeBufferID();
            device->CreateComputeBuffer(id, count, stride, flags);
            buffers.push_back(id);
            return id;
        }

        // count is in elements of T, not of the buffer's stride: a buffer with one 16-byte element
        // is read as four floats. Reading can itself make the device issue a buffer-update
        // barrier, which matters to tests that count them.
        template <typename T>
        std::vector<T> Contents(ComputeBufferID id, int count)
        {
            std::vector<T> out(static_cast<size_t>(count));
            device->GetComputeBufferData(id, out.data(), int32_t(out.size() * sizeof(T)));
            return out;
        }

        // Leaves the texture and counter fields at their defaults; a test that uses a counter or
        // an image fills those in itself.
        static ComputeRandomWriteBinding Writes(int binding, ComputeBufferID buffer)
        {
            ComputeRandomWriteBinding w;
            w.binding = binding;
            w.buffer = buffer;
            return w;
        }

        // Hands back both views of one render texture: the surface to draw to and read from, and
        // through textureOut the id that a kernel or a sampler binds.
        RenderSurfaceHandle Target(int size, int format, TextureID* textureOut)
        {
            *textureOut = device->CreateTextureID();
            surfaces.push_back(device->CreateRenderColorSurface(*textureOut, size, size, 1, 1, 2, format, 0));
            return surfaces.back();
        }

        // Plain pointers without a destructor, so copies can be stored freely and TearDown alone
        // frees what they point to.
        struct Program
        {
            GpuProgram* program = nullptr;
            GpuProgramParameters* params = nullptr;
            VertexChannelBindings* channels = nullptr;
        };

        // Binds a graphics program without values (the tests' programs take none); null when it
        // did not link.
        const Program* UseProgram(const std::string& text)
        {
            CreateGpuProgramOutput output;
            output.shaderName = "Test/Compute";
            Program p;
            p.program = device->CreateGpuProgram(text.c_str(), output);
            p.params = output.TakeParameters();
            p.channels = output.TakeChannelBindings();
            // Stored before the checks below, so a program that failed to link is freed as well.
            programs.push_back(p);
            if (p.program == nullptr || !p.program->IsSupported() || p.params == nullptr)
                return nullptr;
            const GpuProgram* programSlots[kShaderStageCount] = {};
            const GpuProgramParameters* paramSlots[kShaderStageCount] = {};
            const uint8_t* valueSlots[kShaderStageCount] = {};
            // Static, so the bytes are still there after this function returns and the test draws.
            static const uint8_t kNoValues[16] = {};
            // One program object holds both the vertex and the fragment text, so a single slot is
            // filled and the others stay null.
            programSlots[1] = p.program;
            paramSlots[1] = p.params;
            valueSlots[1] = kNoValues;
            device->SetShadersThreadable(programSlots, paramSlots, valueSlots);
            // Points into the vector, so another UseProgram call may move the entry and leave this
            // pointer dangling.
            return &programs.back();
        }

        // Leaves target bound as the render target, which a test may rely on for its next clear or
        // draw. Channel c of pixel (x, y) is at (y * size + x) * 4 + c in the result.
        std::vector<uint8_t> ReadTarget(RenderSurfaceHandle target, int size)
        {
            device->SetRenderTargets(MakeRenderTargetSetup(target, nullptr));
            std::vector<uint8_t> pixels(size_t(size) * size * 4, 0);
            ImageView image(size, size, size * 4, kTexFormatRGBA32, pixels.data());
            EXPECT_TRUE(device->ReadbackImage(image, 0, 0, size, size, 0, 0));
            return pixels;
        }

        GfxDeviceGLES* device = nullptr;
        std::vector<ComputeProgramHandle> kernels;
        std::vector<ComputeBufferID> buffers;
        std::vector<RenderSurfaceHandle> surfaces;
        std::vector<Program> programs;
    };
}

TEST_F(GfxDeviceGLESComputeTest, AKernelWritesTheBufferItIsGivenAndFailuresReturnNoProgram)
{
    ComputeProgramHandle program = Kernel("#version 310 es\nlayout(local_size_x = 4) in;\n"
        "layout(std430, binding = 0) buffer Values { uint v[]; };\n"
        "void main() { v[gl_GlobalInvocationID.x] = v[gl_GlobalInvocationID.x] * 2u + gl_GlobalInvocationID.x; }\n");
    const ComputeBufferID id = Buffer(8, 4);
    const uint32_t input[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    device->SetComputeBufferData(id, input, sizeof(input));
    ComputeResourceBindings bindings;
    bindings.randomWrites.push_back(Writes(0, id));
    device->BindComputeResources(bindings);
    // Two groups of four invocations cover the eight values once. Each doubles and gains its
    // index: v[2] is 3 * 2 + 2 = 8.
    device->DispatchComputeProgram(&program, 2, 1, 1);
    const std::vector<uint32_t> output = Contents<uint32_t>(id, 8);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(output[i], input[i] * 2 + i) << i;
    // A shorter write while the kernel's dispatch may still read the buffer: the buffer keeps its
    // size and the values past the write.
    const uint32_t head[2] = {100, 200};
    device->SetComputeBufferData(id, head, sizeof(head));
    const std::vector<uint32_t> updated = Contents<uint32_t>(id, 8);
    EXPECT_EQ(updated[0], 100u);
    EXPECT_EQ(updated[1], 200u);
    for (size_t i = 2; i < 8; ++i)
        EXPECT_EQ(updated[i], output[i]) << i;
    device->SetComputeBufferData(id, input, sizeof(input));
    // Reading more than the buffer holds copies only what it holds.
    std::vector<uint32_t> larger(16, 0xABCDu);
    // Asks for 64 bytes of a 32-byte buffer. Element 7 is the last one filled, and element 8 must
    // keep its 0xABCD.
    device->GetComputeBufferData(id, larger.data(), int32_t(larger.size() * 4));
    EXPECT_EQ(larger[7], input[7]);
    EXPECT_EQ(larger[8], 0xABCDu);

    LogCapture log;
    const char broken[] = "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() { undefined(); }\n";
    // Calls the device directly because the Kernel helper would report the expected null as a
    // failure.
    EXPECT_EQ(device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(broken), int32_t(sizeof(broken) - 1)), nullptr);
    ComputeProgramHandle destroyed = Kernel("#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() {}\n");
    device->DestroyComputeProgram(destroyed);
    EXPECT_EQ(destroyed, nullptr);
    // Kernel stored its own copy of the handle, and destroying the program reset just the local
    // one. Without this the stale copy would be destroyed a second time in TearDown.
    kernels.pop_back();
}

TEST_F(GfxDeviceGLESComputeTest, ResourcesAreReadFromTheProgramOrMergedIntoTheCallersLists)
{
    ComputeProgramHandle program = Kernel("#version 310 es\nlayout(local_size_x = 1) in;\n"
        "uniform mat4 M;\nuniform vec2 V[2];\nuniform uvec3 U;\n"
        "layout(std140, binding = 0) uniform Params { vec4 scale; vec4 bias; };\n"
        "uniform highp sampler2D _MainTex;\n"
        "layout(rgba8, binding = 3) writeonly uniform highp image2D _Result;\n"
        "layout(binding = 0, offset = 4) uniform atomic_uint Values_counter;\n"
        "layout(std430, binding = 2) buffer Values { vec4 v[]; };\n"
        "void main() { uint i = atomicCounterIncrement(Values_counter);\n"
        "  v[i] = M * scale + bias + vec4(V[1], V[0]) + vec4(U, 0) + texture(_MainTex, vec2(0.5)) * 0.25;\n"
        "  imageStore(_Result, ivec2(0), vec4(1.0)); }\n");
    ComputeKernelResources found;
    // merge keeps its default here, so the empty lists are filled with what the program declares.
    device->ResolveComputeProgramResources(program, found);

    const ComputeKernelValue* m = Named(found.uniforms, "M");
    ASSERT_NE(m, nullptr);
    EXPECT_GE(m->location, 0);
    EXPECT_EQ(m->rowCount, 4);
    EXPECT_EQ(m->columnCount, 4);
    const ComputeKernelValue* v = Named(found.uniforms, "V");
    ASSERT_NE(v, nullptr);
    // The array is one entry, not two: arraySize counts its elements, while rows and columns
    // describe a single vec2.
    EXPECT_EQ(v->arraySize, 2);
    EXPECT_EQ(v->columnCount, 2);
    EXPECT_EQ(v->rowCount, 1);
    const ComputeKernelValue* u = Named(found.uniforms, "U");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->baseType, 2);
    EXPECT_EQ(u->columnCount, 3);

    const ComputeKernelConstantBuffer* params = Named(found.constantBuffers, "Params");
    ASSERT_NE(params, nullptr);
    // Under std140 two vec4 members take 2 * 16 = 32 bytes.
    EXPECT_EQ(params->size, 32);
    const ComputeKernelValue* bias = Named(params->values, "bias");
    ASSERT_NE(bias, nullptr);
    // For a value inside a constant buffer, location is its byte offset: bias follows the 16 bytes
    // of scale.
    EXPECT_EQ(bias->location, 16);
    // Block members are listed with their block and must not turn up among the loose uniforms too.
    EXPECT_EQ(Named(found.uniforms, "bias"), nullptr);

    const ComputeKernelTexture* texture = Named(found.textures, "_MainTex");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->unit, 0);
    const ComputeKernelImage* image = Named(found.images, "_Result");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->unit, 3);
    // The buffer carries the counter named after it.
    const ComputeKernelBuffer* values = Named(found.buffers, "Values");
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->binding, 2);
    // Binding and offset come from the counter's own layout, binding = 0 and offset = 4, not from
    // the buffer's binding 2.
    EXPECT_EQ(values->counterBinding, 0);
    EXPECT_EQ(values->counterOffset, 4);
    // A counter that was joined to its buffer is not reported a second time as a uniform.
    EXPECT_EQ(Named(found.uniforms, "Values_counter"), nullptr);

    // Merging: what the caller lists and the program has takes the program's numbers; the rest goes.
    ComputeKernelResources merged;
    merged.merge = true;
    // push_back copies it, so the same variable can serve for both entries with just the id
    // changed.
    ComputeKernelValue stale;
    stale.nameID = MakePropertyName("M").index;
    merged.uniforms.push_back(stale);
    stale.nameID = MakePropertyName("NotInTheKernel").index;
    merged.uniforms.push_back(stale);
    ComputeKernelBuffer buffer;
    buffer.nameID = MakePropertyName("Values").index;
    merged.buffers.push_back(buffer);
    device->ResolveComputeProgramResources(program, merged);
    ASSERT_EQ(merged.uniforms.size(), 1u);
    EXPECT_EQ(merged.uniforms[0].location, m->location);
    EXPECT_EQ(merged.uniforms[0].rowCount, 4);
    ASSERT_EQ(merged.buffers.size(), 1u);
    EXPECT_EQ(merged.buffers[0].binding, 2);
    // The program has a texture and an image, but merging fills in the caller's entries and adds
    // none of its own.
    EXPECT_TRUE(merged.textures.empty());
    EXPECT_TRUE(merged.images.empty());
}

TEST_F(GfxDeviceGLESComputeTest, UniformsAreSetByTheirShapeAndTheElementCountIsChecked)
{
    ComputeProgramHandle program = Kernel("#version 310 es\nlayout(local_size_x = 1) in;\n"
        "uniform mat4 M;\nuniform mat2x3 N;\nuniform ivec2 I;\nuniform uvec3 U;\nuniform vec2 V[2];\nuniform float F;\n"
        "layout(std430, binding = 0) buffer Out { float o[]; };\n"
        "void main() {\n"
        "  for (int c = 0; c < 4; ++c) for (int r = 0; r < 4; ++r) o[c * 4 + r] = M[c][r];\n"
        "  for (int c = 0; c < 2; ++c) for (int r = 0; r < 3; ++r) o[16 + c * 3 + r] = N[c][r];\n"
        "  o[22] = float(I.x); o[23] = float(I.y); o[24] = float(U.x); o[25] = float(U.y); o[26] = float(U.z);\n"
        "  o[27] = V[0].x; o[28] = V[0].y; o[29] = V[1].x; o[30] = V[1].y; o[31] = F; }\n");
    ComputeKernelResources resources;
    device->ResolveComputeProgramResources(program, resources);
    // byteSize is what the caller claims, independent of the uniform's real size, and that lets
    // the cases below pass too much, too little or nothing. A failed ASSERT leaves the lambda, not
    // the test.
    auto set = [&](const char* name, const void* data, int bytes) {
        const ComputeKernelValue* param = Named(resources.uniforms, name);
        ASSERT_NE(param, nullptr) << name;
        ComputeUniformValues values;
        values.param = *param;
        values.byteSize = bytes;
        values.data = data;
        device->SetComputeUniforms(program, values);
    };
    float matrix[20];
    for (int i = 0; i < 20; ++i)
        matrix[i] = float(i + 1);
    const float nonSquare[6] = {-1, -2, -3, -4, -5, -6};
    const int32_t ints[2] = {-7, 9};
    const uint32_t uints[3] = {10, 11, 4000000000u};
    const float vectors[4] = {0.5f, 1.5f, 2.5f, 3.5f};
    const float f = 42.0f;
    {
        LogCapture log;
        // 20 floats for a 4 x 4 matrix: the first 16 are set and the rest dropped with a warning.
        set("M", matrix, int(sizeof(matrix)));
        EXPECT_EQ(log.Count("ComputeShader: Trying to set uniform with 20 elements whereas only 16 were expected. "
            "The excess data is being discarded."), 1);
        // 12 floats are too few: nothing is set, so the matrix keeps the values above.
        const float twelve[12] = {};
        set("M", twelve, int(sizeof(twelve)));
        EXPECT_EQ(log.Count("ComputeShader: Trying to set uniform with 12 elements whereas 16 were expected. Could not set uniform."), 1);
        set("F", &f, 0);
        // The pointer is valid but the byte size is 0, so the element count is 0 where 1 is
        // expected, and F stays unset.
        EXPECT_EQ(log.Count("Trying to set uniform with 0 elements whereas 1 were expected"), 1);
    }
    set("N", nonSquare, int(sizeof(nonSquare)));
    set("I", ints, int(sizeof(ints)));
    set("U", uints, int(sizeof(uints)));
    set("V", vectors, int(sizeof(vectors)));
    // One slot for each float the kernel writes: 16 for M, 6 for N, 2 for I, 3 for U, 4 for V and
    // 1 for F make 32.
    const ComputeBufferID out = Buffer(32, 4);
    ComputeResourceBindings bindings;
    bindings.randomWrites.push_back(Writes(0, out));
    device->BindComputeResources(bindings);
    device->DispatchComputeProgram(&program, 1, 1, 1);
    const std::vector<float> o = Contents<float>(out, 32);
    // The kernel writes M[c][r] to o[c * 4 + r], so ascending values show that the data is taken
    // column by column: o[5] is M[1][1], the sixth float, 6.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(o[size_t(i)], float(i + 1)) << i;
    // A mat2x3 has two columns of three rows, and the caller's six floats are packed without
    // padding: -1, -2, -3 form the first column.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(o[size_t(16 + i)], nonSquare[i]) << i;
    EXPECT_EQ(o[22], -7.0f);
    EXPECT_EQ(o[23], 9.0f);
    EXPECT_EQ(o[24], 10.0f);
    // Larger than 2147483647, so it would not survive being treated as a signed value. It is
    // 1953125 * 2048, which a float holds exactly.
    EXPECT_EQ(o[26], 4000000000.0f);
    EXPECT_EQ(o[27], 0.5f);
    EXPECT_EQ(o[30], 3.5f);
    // The float was never set.
    EXPECT_EQ(o[31], 0.0f);
}

TEST_F(GfxDeviceGLESComputeTest, ConstantBuffersUploadWhenDirtyAndKeepContentsTheGPUMayStillRead)
{
    ComputeProgramHandle program = Kernel("#version 310 es\nlayout(local_size_x = 1) in;\n"
        "layout(std140, binding = 0) uniform Params { vec4 scale; vec4 bias; };\n"
        "layout(std430, binding = 1) buffer Out { vec4 o[]; };\n"
        "void main() { o[0] = scale * 2.0 + bias; }\n");
    const uint32_t size = 32;
    ConstantBufferHandle cb[1] = {};
    device->CreateComputeConstantBuffers(1, &size, cb);
    ASSERT_NE(cb[0], nullptr);
    // Per buffer: upload 32 bytes, starting 16 bytes into the block, to binding 0. The offset
    // skips the four leading -1 values, so scale is 1, 2, 3, 4 and bias is 10, 20, 30, 40.
    const int32_t sizes[1] = {32}, offsets[1] = {16}, binds[1] = {0};
    // The values sit at an offset in the caller's block.
    float block[12] = {-1, -1, -1, -1, 1, 2, 3, 4, 10, 20, 30, 40};
    const ComputeBufferID out = Buffer(1, 16);
    ComputeResourceBindings bindings;
    bindings.randomWrites.push_back(Writes(1, out));
    // Captures block by reference, so a change made between runs is seen by the next upload. A
    // dirty value of 1 marks the single buffer and 0 leaves it alone.
    auto run = [&](uint32_t dirty) {
        device->UploadComputeConstantBuffers(1, cb, dirty, reinterpret_cast<const uint8_t*>(block), sizes, offsets, binds);
        device->BindComputeResources(bindings);
        device->DispatchComputeProgram(&program, 1, 1, 1);
        return Contents<float>(out, 4);
    };
    // scale * 2 + bias, so the first component is 1 * 2 + 10 = 12.
    EXPECT_EQ(run(1), (std::vector<float>{12, 24, 36, 48}));
    const ConstantBufferHandle first = cb[0];
    // The first float after the 16-byte offset, which is scale.x. Once uploaded it gives 100 * 2 +
    // 10 = 210.
    block[4] = 100;
    // Not marked dirty: the buffer keeps what it had.
    EXPECT_EQ(run(0)[0], 12.0f);
    EXPECT_EQ(cb[0], first);
    // Marked dirty while the dispatches above may still read it: the new values go to another buffer.
    EXPECT_EQ(run(1)[0], 210.0f);
    // The upload replaces the handle in the caller's array, so code must keep using the array and
    // not a copy taken earlier.
    EXPECT_NE(cb[0], first);
    device->DestroyComputeConstantBuffers(1, cb);
    EXPECT_EQ(cb[0], nullptr);
}

TEST_F(GfxDeviceGLESComputeTest, AtomicCountersResetOnRequestAndCopyIntoAnotherBuffer)
{
    ComputeProgramHandle program = Kernel("#version 310 es\nlayout(local_size_x = 8) in;\n"
        "layout(binding = 0, offset = 4) uniform atomic_uint Values_counter;\n"
        "layout(std430, binding = 0) buffer Values { uint v[]; };\n"
        "void main() { if (gl_GlobalInvocationID.x % 2u == 0u) { uint i = atomicCounterIncrement(Values_counter); v[i] = gl_GlobalInvocationID.x; } }\n");
    ComputeKernelResources resources;
    device->ResolveComputeProgramResources(program, resources);
    const ComputeKernelBuffer* values = Named(resources.buffers, "Values");
    ASSERT_NE(values, nullptr);
    const ComputeBufferID appended = Buffer(32, 4);
    const ComputeBufferID count = Buffer(4, 4);
    // Binds, dispatches and copies the counter afresh each time and returns the count. The reset
    // request travels with the binding, not with the dispatch.
    auto dispatch = [&](bool reset) {
        ComputeResourceBindings bindings;
        ComputeRandomWriteBinding w = Writes(values->binding, appended);
        w.counterBinding = values->counterBinding;
        w.counterOffset = values->counterOffset;
        w.resetCounter = reset;
        bindings.randomWrites.push_back(w);
        device->BindComputeResources(bindings);
        // Two groups of eight make 16 invocations, and the 8 with an even id add one each. The
        // count is 8 after a reset and 16 when it carries on.
        device->DispatchComputeProgram(&program, 2, 1, 1);
        // The destination offset is in bytes, so 4 is element 1, the one read on the next line.
        device->CopyComputeBufferCount(appended, count, 4);
        return Contents<uint32_t>(count, 4)[1];
    };
    EXPECT_EQ(dispatch(true), 8u);
    EXPECT_EQ(dispatch(false), 16u);
    EXPECT_EQ(dispatch(true), 8u);
    // The third dispatch began again at slot 0, so the first eight slots hold its values. This
    // unsorted copy is kept for the last check of the test.
    const std::vector<uint32_t> unsorted = Contents<uint32_t>(appended, 8);
    std::vector<uint32_t> written = unsorted;
    // Invocations reach the counter in no fixed order, so which value landed in which slot is not
    // predictable; just the set of values is compared.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<uint32_t>{0, 2, 4, 6, 8, 10, 12, 14}));
    {
        // A destination offset past the buffer copies nothing.
        LogCapture log;
        // The buffer holds 16 bytes, and a 4-byte count written at 14 would end at 18.
        device->CopyComputeBufferCount(appended, count, 14);
        EXPECT_TRUE(log.Contains("outside its buffer"));
        EXPECT_EQ(Contents<uint32_t>(count, 4)[3], 0u);
    }
    // A buffer that never had a counter has no count to copy.
    device->CopyComputeBufferCount(count, appended, 0);
    // Had anything been copied, it would have gone to offset 0 and replaced this first element.
    EXPECT_EQ(Contents<uint32_t>(appended, 1)[0], unsorted[0]);
}

TEST_F(GfxDeviceGLESComputeTest, BarriersAreIssuedOnlyForWhatShadersWroteSinceTheLastOfTheirKind)
{
    ComputeProgramHandle fill = Kernel("#version 310 es\nlayout(local_size_x = 4) in;\n"
        "layout(std430, binding = 0) buffer A { uint a[]; };\nvoid main() { a[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x + 1u; }\n");
    ComputeProgramHandle copy = Kernel("#version 310 es\nlayout(local_size_x = 4) in;\n"
        "layout(std430, binding = 0) readonly buffer A { uint a[]; };\nlayout(std430, binding = 1) buffer B { uint b[]; };\n"
        "void main() { b[gl_GlobalInvocationID.x] = a[gl_GlobalInvocationID.x] * 10u; }\n");
    const ComputeBufferID a = Buffer(4, 4), b = Buffer(4, 4), c = Buffer(4, 4);
    ComputeResourceBindings writeA;
    writeA.randomWrites.push_back(Writes(0, a));
    device->BindComputeResources(writeA);
    device->DispatchComputeProgram(&fill, 1, 1, 1);
    // Cleared after the fill has run, so what follows counts just the barriers that the copies
    // cause.
    s_Barriers.clear();

    // Reading what the first kernel wrote needs the storage barrier before the second dispatch.
    auto copyInto = [&](ComputeBufferID to) {
        ComputeResourceBindings bindings;
        // Bound as a plain buffer and not as a random write, so the copy kernel does not make a
        // count as written again.
        bindings.buffers.push_back(ComputeBufferBinding{a, 0});
        bindings.randomWrites.push_back(Writes(1, to));
        device->BindComputeResources(bindings);
        device->DispatchComputeProgram(&copy, 1, 1, 1);
    };
    copyInto(b);
    // Counts calls that carry the bit, so a barrier issued twice for the same write would fail
    // here too.
    EXPECT_EQ(BarriersWith(GL_SHADER_STORAGE_BARRIER_BIT), 1);
    s_Barriers.clear();
    // Nothing wrote a since, and c was never written: no barrier.
    copyInto(c);
    EXPECT_TRUE(s_Barriers.empty());

    // Mapping b for the CPU waits for the kernel's write once.
    EXPECT_EQ(Contents<uint32_t>(b, 4), (std::vector<uint32_t>{10, 20, 30, 40}));
    EXPECT_EQ(BarriersWith(GL_BUFFER_UPDATE_BARRIER_BIT), 1);
    // The second read follows the first with no write in between, so the count on the next line
    // must stay at 1.
    Contents<uint32_t>(b, 4);
    EXPECT_EQ(BarriersWith(GL_BUFFER_UPDATE_BARRIER_BIT), 1);
    // The copy into c ran without a barrier of its own. Correct values here show that the one
    // issued before the copy into b had already made the contents of a visible.
    EXPECT_EQ(Contents<uint32_t>(c, 4), (std::vector<uint32_t>{10, 20, 30, 40}));
}

TEST_F(GfxDeviceGLESComputeTest, AKernelStoresIntoARenderTextureThatReadsBackAndSamples)
{
    TextureID texture = 0;
    RenderSurfaceHandle target = Target(8, 0, &texture);
    ComputeProgramHandle program = Kernel("#version 310 es\nlayout(local_size_x = 1, local_size_y = 1) in;\n"
        "layout(rgba8, binding = 0) writeonly uniform highp image2D _Result;\n"
        "void main() { ivec2 p = ivec2(gl_GlobalInvocationID.xy); imageStore(_Result, p, vec4(float(p.x) / 7.0, float(p.y) / 7.0, 1.0, 1.0)); }\n");
    ComputeResourceBindings bindings;
    ComputeRandomWriteBinding w;
    // Buffers and images share the binding field, and MakeComputeImageBinding gives the value that
    // means image unit 0.
    w.binding = MakeComputeImageBinding(0);
    w.texture = texture;
    bindings.randomWrites.push_back(w);
    device->BindComputeResources(bindings);
    // With a local size of 1, 8 by 8 groups run one invocation per pixel.
    device->DispatchComputeProgram(&program, 8, 8, 1);
    s_Barriers.clear();
    const std::vector<uint8_t> pixels = ReadTarget(target, 8);
    // The kernel stored through an image unit and ReadTarget reads through a framebuffer, so the
    // framebuffer barrier is the one needed, and once is enough.
    EXPECT_EQ(BarriersWith(GL_FRAMEBUFFER_BARRIER_BIT), 1);
    EXPECT_EQ(pixels[0], 0);
    // Pixel (7, 7) starts at byte (7 * 8 + 7) * 4 = 252. Its red and green are 7 / 7 = 1, stored
    // as 255.
    EXPECT_EQ(pixels[(7 * 8 + 7) * 4 + 0], 255);
    EXPECT_EQ(pixels[(7 * 8 + 7) * 4 + 1], 255);
    // Pixel (7, 0) must have no green. Swapped axes would put 255 here.
    EXPECT_EQ(pixels[(0 * 8 + 7) * 4 + 1], 0);
    EXPECT_EQ(pixels[(3 * 8 + 0) * 4 + 2], 255);

    // Sampling it after another store waits for the texture-fetch barrier, issued with the next draw.
    device->BindComputeResources(bindings);
    device->DispatchComputeProgram(&program, 8, 8, 1);
    s_Barriers.clear();
    const GfxTextureParam sample{0, -1, texture};
    device->SetTextures(1, 1, &sample);
    // Setting the texture merely leaves the barrier pending; BeforeDrawCall then issues it and
    // clears the pending bits.
    EXPECT_NE(device->GetPendingBarriers() & GL_TEXTURE_FETCH_BARRIER_BIT, 0u);
    device->BeforeDrawCall();
    EXPECT_EQ(BarriersWith(GL_TEXTURE_FETCH_BARRIER_BIT), 1);
    EXPECT_EQ(device->GetPendingBarriers(), 0u);

    // A texture no render-texture format describes cannot be an image unit.
    const TextureID plain = device->CreateTextureID();
    const uint8_t texel[3] = {1, 2, 3};
    device->UploadTexture2D(plain, 2, texel, 3, 1, 1, kTexFormatRGB24, 1, 0, 0, 0);
    LogCapture log;
    ComputeResourceBindings bad;
    w.texture = plain;
    bad.randomWrites.push_back(w);
    device->BindComputeResources(bad);
    // Nor can a 5-6-5 render texture on OpenGL ES, although desktop GL could bind it.
    TextureID rgb565 = 0;
    // The returned surface is not needed here, since the fixture has it listed for destruction;
    // the test wants the texture id.
    Target(8, 4, &rgb565);
    w.texture = rgb565;
    bad.randomWrites[0] = w;
    device->BindComputeResources(bad);
    // One message for the RGB24 texture and one for the 5-6-5 render texture.
    EXPECT_EQ(log.Count("Bad render texture format for random writes: Not supported as GL image unit format."), 2);
    // Created directly and not through Target, so the fixture does not know of it.
    device->DeleteTexture(plain);
}

TEST_F(GfxDeviceGLESComputeTest, ADrawWritesItsRandomWriteBufferAndTheSlotsAreBounded)
{
    const ComputeBufferID hits = Buffer(64, 4);
    {
        LogCapture log;
        // One index past the upper end and one below zero: both calls must be refused, and neither
        // may leave a target behind.
        device->SetRandomWriteTargetTexture(8, 11);
        device->SetRandomWriteTargetBuffer(-1, hits);
        EXPECT_EQ(log.Count("Random write target index out of bounds"), 2);
        EXPECT_FALSE(device->HasRandomWriteTargets());
    }
    TextureID texture = 0;
    RenderSurfaceHandle target = Target(8, 0, &texture);
    device->SetRenderTargets(MakeRenderTargetSetup(target, nullptr));
    device->SetViewport(RectInt{0, 0, 8, 8});
    const Program* p = UseProgram(std::string("!!GLES31\n") + kFullscreenVertex +
        "#ifdef FRAGMENT\n#version 310 es\nprecision highp float;\n"
        "layout(std430, binding = 1) buffer Hits { uint h[]; };\nout vec4 color;\n"
        "void main() { h[int(gl_FragCoord.y) * 8 + int(gl_FragCoord.x)] = 7u; color = vec4(1.0); }\n#endif\n");
    ASSERT_NE(p, nullptr);
    // The program's buffers are listed by binding.
    ASSERT_GE(p->params->GetBufferParams().size(), 2u);
    EXPECT_EQ(p->params->GetBufferParams()[1].nameID, MakePropertyName("Hits").index);
    // The slot number matches binding = 1 in the fragment program.
    device->SetRandomWriteTargetBuffer(1, hits);
    EXPECT_TRUE(device->HasRandomWriteTargets());
    // Three vertices, one instance and no vertex buffer. The vertex program makes the corners (-1,
    // -1), (3, -1) and (-1, 3), a triangle that covers the whole viewport.
    device->DrawNullGeometry(0, 3, 1);
    s_Barriers.clear();
    const std::vector<uint32_t> written = Contents<uint32_t>(hits, 64);
    EXPECT_EQ(BarriersWith(GL_BUFFER_UPDATE_BARRIER_BIT), 1);
    // One 7 for each of the 8 * 8 pixels, so every fragment wrote its own element.
    EXPECT_EQ(std::count(written.begin(), written.end(), 7u), 64);
    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasRandomWriteTargets());
}

TEST_F(GfxDeviceGLESComputeTest, AnIndirectDrawTakesTheArgumentsAKernelWrote)
{
    TextureID texture = 0;
    RenderSurfaceHandle target = Target(8, 0, &texture);
    ComputeProgramHandle program = Kernel("#version 310 es\nlayout(local_size_x = 1) in;\n"
        "layout(std430, binding = 0) buffer Args { uint args[]; };\n"
        "void main() { args[4] = 3u; args[5] = 1u; args[6] = 0u; args[7] = 0u; }\n");
    // Bit 8 marks a buffer of indirect arguments; these sit 16 bytes in.
    const ComputeBufferID args = Buffer(8, 4, 0x100);
    ComputeResourceBindings bindings;
    bindings.randomWrites.push_back(Writes(0, args));
    device->BindComputeResources(bindings);
    // The kernel fills elements 4 to 7, which begin at byte 16: three vertices, one instance,
    // first vertex 0 and a final zero, in the order GL reads for an indirect array draw.
    device->DispatchComputeProgram(&program, 1, 1, 1);

    device->SetRenderTargets(MakeRenderTargetSetup(target, nullptr));
    device->SetViewport(RectInt{0, 0, 8, 8});
    const float black[4] = {0, 0, 0, 1};
    // Black beforehand, so green in the middle can come only from the draw.
    device->Clear(kClearColor, black, 1.0f, 0);
    ASSERT_NE(UseProgram(std::string("!!GLES31\n") + kFullscreenVertex +
        "#ifdef FRAGMENT\n#version 310 es\nprecision mediump float;\nout vec4 color;\nvoid main() { color = vec4(0.0, 1.0, 0.0, 1.0); }\n#endif\n"), nullptr);
    s_Barriers.clear();
    device->DrawNullGeometryIndirect(0, args, 16);
    // GL itself fetches the draw arguments from the buffer, and the command barrier is what makes
    // a kernel's writes visible to that fetch.
    EXPECT_EQ(BarriersWith(GL_COMMAND_BARRIER_BIT), 1);
    const std::vector<uint8_t> pixels = ReadTarget(target, 8);
    EXPECT_EQ(pixels[(4 * 8 + 4) * 4 + 1], 255);
    EXPECT_EQ(pixels[(4 * 8 + 4) * 4 + 0], 0);
    // Arguments that do not fit in the buffer draw nothing.
    device->Clear(kClearColor, black, 1.0f, 0);
    // The arguments take 16 bytes, and 20 + 16 = 36 is past the 32-byte buffer. The target is
    // still bound from ReadTarget, so a draw would have turned the cleared pixel green.
    device->DrawNullGeometryIndirect(0, args, 20);
    EXPECT_EQ(ReadTarget(target, 8)[(4 * 8 + 4) * 4 + 1], 0);
}

TEST_F(GfxDeviceGLESComputeTest, AfterAContextLossComputeBuffersStartAgainZeroedAndUsable)
{
    ComputeProgramHandle program = Kernel("#version 310 es\nlayout(local_size_x = 4) in;\n"
        "layout(std430, binding = 0) buffer Values { uint v[]; };\nvoid main() { v[gl_GlobalInvocationID.x] += 5u; }\n");
    const ComputeBufferID id = Buffer(4, 4);
    const uint32_t input[4] = {1, 2, 3, 4};
    device->SetComputeBufferData(id, input, sizeof(input));
    // Stands for the context loss. The buffer id and the kernel handle made before it are used
    // unchanged afterwards.
    device->ReloadResources();
    EXPECT_EQ(Contents<uint32_t>(id, 4), (std::vector<uint32_t>{0, 0, 0, 0}));
    ComputeResourceBindings bindings;
    bindings.randomWrites.push_back(Writes(0, id));
    device->BindComputeResources(bindings);
    device->DispatchComputeProgram(&program, 1, 1, 1);
    // 0 + 5 in each element. Had the old input come back, the result would be 6, 7, 8, 9.
    EXPECT_EQ(Contents<uint32_t>(id, 4), (std::vector<uint32_t>{5, 5, 5, 5}));
}
