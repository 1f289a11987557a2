// Transform-feedback skinning on Mesa's OpenGL ES 3.2 context: 1,000 vertices with 1, 2 and 4
// influences through each of the three bone methods against the CPU skinning kernels, the bone
// count rounding that keeps method and program, and the bone texture's height following the count.
#include <gtest/gtest.h>

#include <GLES3/gl32.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Simd/SkinVertices.h"
#include "Runtime/GfxDeviceGLES/DataBufferGLES.h"
#include "Runtime/GfxDeviceGLES/GLESSkinning.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"

namespace
{
    // Skins the same vertices twice, by transform feedback on an OpenGL ES device and by the CPU
    // kernels, and accepts a difference of at most 1e-5. The fixture starts the device and makes
    // the source and destination vertex buffers; SkinAndCompare builds the influences, runs both
    // sides and returns the largest difference. Where a test needs a certain bone method, it
    // overwrites the global graphics caps before it creates the pose buffer and puts them back at
    // the end. Bones are uploaded to the pose buffer before a skin that uses them.
    const int kVertexCount = 1000;

    // Interleaved and 24 bytes long, with the normal at byte 12. The layout built in SetUp spells
    // out these offsets and has to change with this struct.
    struct SkinVertex
    {
        float position[3];
        float normal[3];
    };

    // Bones that rotate, scale a little and translate, so every component of the matrix matters.
    std::vector<Matrix4x4f> MakeBones(int count, float phase)
    {
        std::vector<Matrix4x4f> bones(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            // The phase turns each bone by a further angle, so poses made with different phases
            // differ and bones left over from an earlier upload would show in the comparison.
            const float a = 0.3f * float(i) + phase;
            // The scale k cycles with i % 5 from 1.0 to 1.2, since 1 + 0.05 * 4 = 1.2.
            const float c = std::cos(a), s = std::sin(a), k = 1.0f + 0.05f * float(i % 5);
            Matrix4x4f& m = bones[size_t(i)];
            m.SetIdentity();
            // The scale sits on the diagonal while the sine terms stay unscaled, so skinned
            // normals generally lose their unit length and have to be normalised before they are
            // compared.
            m.Get(0, 0) = c * k;
            m.Get(0, 1) = -s;
            m.Get(1, 0) = s;
            m.Get(1, 1) = c * k;
            m.Get(2, 2) = k;
            m.Get(0, 3) = 0.1f * float(i);
            m.Get(1, 3) = -0.05f * float(i);
            m.Get(2, 3) = 0.02f * float(i % 7);
        }
        return bones;
    }

    class GLESSkinningTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
            InitBuiltinShaderParamNames();
            RegisterGfxDeviceGLES();
            // Back to default options, whatever an earlier test in the same process had set.
            SetGfxDeviceGLESOptions(GfxDeviceGLESOptions());
            {
                ConsoleCapture capture;
                device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(3, false));
            }
            // A null device stays null through the cast above, so a failed start ends here, before
            // the first call on it.
            ASSERT_NE(device, nullptr);
            InstallGLErrorCallback(device->GetAPI());
            for (int i = 0; i < kVertexCount; ++i)
            {
                SkinVertex v;
                // t runs from 0 to about 13.7, so z spans roughly -6 to 7.7 and positions stay
                // small enough for an absolute tolerance.
                const float t = float(i) * 0.0137f;
                v.position[0] = std::sin(t * 3.0f);
                v.position[1] = std::cos(t * 5.0f);
                v.position[2] = t - 6.0f;
                // The squares add up to 1 + 0.25, so the length is about 1.118 for each vertex and
                // the division below never meets zero.
                const float n[3] = {std::cos(t), std::sin(t), 0.5f};
                const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                for (int k = 0; k < 3; ++k)
                    v.normal[k] = n[k] / length;
                vertices.push_back(v);
            }
            layout = VertexChannelsLayout();
            // Clears the whole layout first, so the position and normal entries below are the only
            // ones that describe data.
            std::memset(&layout, 0, sizeof(layout));
            layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
            layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
            source = device->CreateVertexBuffer();
            device->UpdateVertexBuffer(source, 0, 0, int32_t(vertices.size() * sizeof(SkinVertex)), vertices.data(), 0);
            destination = device->CreateVertexBuffer();
            // No data is passed: the call just makes room for as many vertices as the source
            // holds, which skinning then writes.
            device->UpdateVertexBuffer(destination, 0, 0, int32_t(vertices.size() * sizeof(SkinVertex)), nullptr, 0);
        }

        void TearDown() override
        {
            // GoogleTest runs TearDown even when an assertion in SetUp failed, so the device and
            // the buffers can still be null. The buffers go first because deleting them needs the
            // device.
            if (device != nullptr)
            {
                for (VertexBuffer* b : {source, destination, influenceBuffer})
                    if (b != nullptr)
                        device->DeleteVertexBuffer(b);
            }
            DestroyGfxDevice();
        }

        // Influences in the layouts both sides read: bare indices, or weights then indices.
        std::vector<uint8_t> Influences(int count, int bones)
        {
            std::vector<uint8_t> bytes;
            for (int i = 0; i < kVertexCount; ++i)
            {
                if (count == 1)
                {
                    // A single influence has no weight, so a vertex takes 4 bytes. With 24 bones
                    // vertex 5 follows bone 35 % 24 = 11.
                    const int32_t index = (i * 7) % bones;
                    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&index), reinterpret_cast<const uint8_t*>(&index) + 4);
                    continue;
                }
                float weights[4] = {};
                int32_t indices[4] = {};
                float sum = 0.0f;
                for (int k = 0; k < count; ++k)
                {
                    // Raw weights are 1 to 5, so the sum is never zero. With two influences and 24
                    // bones, vertex 2 gets weights 3 and 1 on bones 6 and 17, which become 0.75
                    // and 0.25.
                    weights[k] = float(1 + (i + k * 3) % 5);
                    indices[k] = (i * 3 + k * 11) % bones;
                    sum += weights[k];
                }
                for (int k = 0; k < count; ++k)
                    weights[k] /= sum;
                if (count == 4 && i % 3 == 0)
                {
                    // A zero weight: the shader skips the bone, the CPU adds nothing for it.
                    weights[0] += weights[3];
                    // Its share has already gone to influence 0, so the four weights still add up
                    // to one.
                    weights[3] = 0.0f;
                }
                const uint8_t* w = reinterpret_cast<const uint8_t*>(weights);
                const uint8_t* x = reinterpret_cast<const uint8_t*>(indices);
                // Packed by the influence count, not by the array size: 16 bytes per vertex for
                // two influences and 32 for four.
                bytes.insert(bytes.end(), w, w + 4 * count);
                bytes.insert(bytes.end(), x, x + 4 * count);
            }
            return bytes;
        }

        // Skins on the GPU and on the CPU; the largest difference of positions and of normals (the
        // CPU normal normalised, as the shader does).
        float SkinAndCompare(GPUSkinPoseBuffer* poses, const std::vector<Matrix4x4f>& bones, int influences)
        {
            const std::vector<uint8_t> data = Influences(influences, int(bones.size()));
            // Made on the first call and refilled later with a new size: 4,000 bytes for one
            // influence, 32,000 for four.
            if (influenceBuffer == nullptr)
                influenceBuffer = device->CreateVertexBuffer();
            device->UpdateVertexBuffer(influenceBuffer, 0, 0, int32_t(data.size()), data.data(), 0);
            const VertexStreamSource stream{source, sizeof(SkinVertex)};
            device->SkinOnGPU(stream, layout, influenceBuffer, poses, destination, kVertexCount, uint32_t(influences) | kGPUSkinLastInFrame);

            std::vector<SkinVertex> gpu(vertices.size());
            DataBufferGLES* buffer = static_cast<VertexBufferGLES*>(destination)->GetDataBuffer();
            const void* mapped = buffer->Map(0, int(gpu.size() * sizeof(SkinVertex)), GL_MAP_READ_BIT);
            EXPECT_NE(mapped, nullptr);
            // EXPECT_NE does not leave the function, and a fatal assertion cannot be used where a
            // float is returned. The huge result makes the caller's tolerance check fail instead.
            if (mapped == nullptr)
                return 1e9f;
            // Copied out before Unmap, after which the mapped pointer must not be used.
            std::memcpy(gpu.data(), mapped, gpu.size() * sizeof(SkinVertex));
            buffer->Unmap();

            std::vector<SkinVertex> cpu(vertices.size());
            EXPECT_TRUE(SkinVertices(influences, true, false, bones.data(), uint32_t(bones.size()), vertices.data(),
                vertices.data() + vertices.size(), data.data(), cpu.data()));
            float worst = 0.0f;
            for (size_t i = 0; i < cpu.size(); ++i)
            {
                const float* n = cpu[i].normal;
                const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                for (int k = 0; k < 3; ++k)
                {
                    worst = std::max(worst, std::fabs(gpu[i].position[k] - cpu[i].position[k]));
                    worst = std::max(worst, std::fabs(gpu[i].normal[k] - n[k] / length));
                }
            }
            return worst;
        }

        GfxDeviceGLES* device = nullptr;
        std::vector<SkinVertex> vertices;
        VertexChannelsLayout layout;
        VertexBuffer* source = nullptr;
        VertexBuffer* destination = nullptr;
        VertexBuffer* influenceBuffer = nullptr;
    };

    // The two middle fields are written into the caps, kind is the method they should lead to, and
    // name labels failures.
    struct MethodCase
    {
        const char* name;
        int vertexUniformComponents;
        bool uniformBufferSkinning;
        TFMethod::Kind kind;
    };
}

TEST_F(GLESSkinningTest, EveryMethodAndInfluenceCountMatchesTheCPUKernels)
{
    // The limits steer the choice: with 1,024 vertex uniform components 24 bones fit in uniforms
    // ((256 - 10) / 3 = 82); with 64 they do not, and the uniform block or the texture serves them.
    const MethodCase cases[] = {
        {"uniforms", 1024, false, TFMethod::kUniform},
        {"uniform block", 64, true, TFMethod::kUniformBuffer},
        {"texture", 64, false, TFMethod::kTexture},
    };
    GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    // A copy, not a second reference, because the loop writes through caps.
    const GraphicsCapsGLES saved = caps;
    const std::vector<Matrix4x4f> bones = MakeBones(24, 0.25f);
    for (const MethodCase& c : cases)
    {
        // 64 components are 16 vectors, which leave (16 - 10) / 3 = 2 bones, far short of 24.
        caps.maxVertexUniformComponents = c.vertexUniformComponents;
        caps.uniformBufferSkinning = c.uniformBufferSkinning;
        GPUSkinPoseBuffer* poses = device->CreateSkinPoseBuffer();
        ASSERT_NE(poses, nullptr);
        device->UpdateSkinPoseBuffer(poses, bones.data(), int32_t(bones.size()));
        TransformFeedbackSkinPoseBuffer* tf = static_cast<TransformFeedbackSkinPoseBuffer*>(poses);
        ASSERT_NE(tf->method, nullptr);
        EXPECT_EQ(tf->method->GetKind(), c.kind) << c.name;
        // One update per skin, as a frame does: the texture method moves to its next texture
        // after every skin.
        for (int influences : {1, 2, 4})
        {
            device->UpdateSkinPoseBuffer(poses, bones.data(), int32_t(bones.size()));
            EXPECT_LE(SkinAndCompare(poses, bones, influences), 1e-5f) << c.name << ", " << influences << " influences";
        }
        device->DeleteSkinPoseBuffer(poses);
    }
    caps = saved;
}

TEST_F(GLESSkinningTest, NineBonesRoundToSixteenAndFourteenKeepMethodAndProgram)
{
    GPUSkinPoseBuffer* poses = device->CreateSkinPoseBuffer();
    ASSERT_NE(poses, nullptr);
    const std::vector<Matrix4x4f> nine = MakeBones(9, 0.0f);
    device->UpdateSkinPoseBuffer(poses, nine.data(), 9);
    EXPECT_EQ(poses->GetBoneCount(), 16);
    TransformFeedbackSkinPoseBuffer* tf = static_cast<TransformFeedbackSkinPoseBuffer*>(poses);
    // Kept as a pointer so that the later check compares the method object itself, not just its
    // kind.
    const TFMethod* method = tf->method;
    EXPECT_LE(SkinAndCompare(poses, nine, 2), 1e-5f);
    GLESTransformFeedbackSkinning* skinning = device->GetSkinning();
    ASSERT_NE(skinning, nullptr);
    // Counted after the first skin, so the program that skin needed is already included and a
    // later increase means another one was built.
    const size_t programs = skinning->GetProgramCount();
    // The key carries the rounded count 16 rather than 9, which is what lets 14 bones find the
    // same program.
    EXPECT_TRUE(skinning->HasProgram(GLESTransformFeedbackSkinning::ProgramKey(3, 2, method->GetKind(), 16)));

    const std::vector<Matrix4x4f> fourteen = MakeBones(14, 1.0f);
    device->UpdateSkinPoseBuffer(poses, fourteen.data(), 14);
    EXPECT_EQ(poses->GetBoneCount(), 16);
    EXPECT_EQ(tf->method, method);
    EXPECT_LE(SkinAndCompare(poses, fourteen, 2), 1e-5f);
    EXPECT_EQ(skinning->GetProgramCount(), programs) << "the same key reuses its program";

    // Another rounded count is another program.
    const std::vector<Matrix4x4f> twenty = MakeBones(20, 2.0f);
    device->UpdateSkinPoseBuffer(poses, twenty.data(), 20);
    EXPECT_EQ(poses->GetBoneCount(), 24);
    EXPECT_LE(SkinAndCompare(poses, twenty, 2), 1e-5f);
    EXPECT_EQ(skinning->GetProgramCount(), programs + 1);
    device->DeleteSkinPoseBuffer(poses);
}

TEST_F(GLESSkinningTest, TheBoneTextureFollowsAShrinkingBoneCount)
{
    GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    const GraphicsCapsGLES saved = caps;
    // The limits of the texture case above: too few uniforms for the bones and no uniform block to
    // fall back on.
    caps.maxVertexUniformComponents = 64;
    caps.uniformBufferSkinning = false;
    GPUSkinPoseBuffer* poses = device->CreateSkinPoseBuffer();
    ASSERT_NE(poses, nullptr);
    // Three skins at 32 bones leave all three round-robin textures 32 rows high.
    const std::vector<Matrix4x4f> many = MakeBones(32, 0.5f);
    for (int i = 0; i < 3; ++i)
    {
        device->UpdateSkinPoseBuffer(poses, many.data(), 32);
        EXPECT_LE(SkinAndCompare(poses, many, 1), 1e-5f);
    }
    // Guards the premise: had another method been chosen, the skins would not exercise the bone
    // textures at all.
    ASSERT_EQ(static_cast<TransformFeedbackSkinPoseBuffer*>(poses)->method->GetKind(), TFMethod::kTexture);
    // At 8 bones the shader addresses 8 rows: a texture still 32 rows high would be read wrongly.
    const std::vector<Matrix4x4f> few = MakeBones(8, 1.5f);
    // The fourth skin comes round to a texture last used with 32 rows, so this upload has to
    // change its height.
    device->UpdateSkinPoseBuffer(poses, few.data(), 8);
    EXPECT_LE(SkinAndCompare(poses, few, 1), 1e-5f);
    device->DeleteSkinPoseBuffer(poses);
    caps = saved;
}
