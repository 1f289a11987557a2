// The built-in shaders and the default lit shader on the Metal device: their Metal programs compile
// without a word, and a material on them draws with both functions, the vertex inputs their channel
// bindings name, the engine's matrices and values in the constant blocks and the albedo texture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Classes/HeadlessMetalDisplay.h"
#include "Platform/Metal/MetalCommands.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/BuiltinShaderValues.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"
#include "tests/Support/LogCapture.h"

using Orvix::Material;

namespace
{
    // Eight packed floats, 32 bytes. DrawQuad states the member offsets 0, 12 and 24 by hand, so a
    // change here must be repeated there.
    struct LitVertex
    {
        float x, y, z;
        float nx, ny, nz;
        float u, v;
    };

    // Copies the bytes because a constant block gives no alignment guarantee for a float. An
    // offset outside the block yields 0, which would satisfy a check that expects 0, so the tests
    // assert the block size first.
    float FloatAt(const mtl::ConstantSnapshot& bytes, size_t offset)
    {
        float value = 0.0f;
        if (offset + 4 <= bytes.size())
            std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    }

    // The headless shell's Metal display with the device started through the device start-up;
    // every test fails when the Metal layer counted a validation error.
    class BuiltinShadersMetalTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Reset before the display is created, so errors raised during creation and start-up
            // count against the test too.
            mtl::ResetValidationErrorCount();
            CreateHeadlessMetal(64, 64);
            // The factory has to be in place before InitializeGfxDevice asks for a Metal device;
            // it is also what makes the downcast below valid.
            SetMetalDeviceFactory(&CreateGfxDeviceMetalFactory);
            // Keeps the start-up messages out of the test's output. The capture ends before the
            // assertion so that a failure is still printed.
            testing::internal::CaptureStdout();
            device = static_cast<GfxDeviceMetal*>(InitializeGfxDevice(kRenderingAPIMetal, false));
            testing::internal::GetCapturedStdout();
            ASSERT_NE(device, nullptr);
            EnsureShaderClassRegistered();
            InitializePropertyNames();
            InitBuiltinShaderParamNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
        }
        void TearDown() override
        {
            // The materials are collected first and destroyed afterwards, so the search does not
            // run over objects that are disappearing. They go before the shaders they were created
            // on.
            std::vector<Object*> materials;
            Object::FindObjectsOfType(Material::kClassID, materials, false);
            for (Object* material : materials)
                DestroySingleObject(material);
            DestroyLoadedShaders();
            CleanupShaderRuntime();
            // Null when the test never drew, and also when SetUp stopped at its assertion, since
            // TearDown still runs then and device would be null. The buffers are deleted through
            // the device, so this has to precede DestroyGfxDevice.
            if (vb != nullptr)
                device->DeleteVertexBuffer(vb);
            if (ib != nullptr)
                device->DeleteIndexBuffer(ib);
            PassForge::CleanupRuntime();
            PassForge::CleanupShaderRuntimeStep();
            DestroyGfxDevice();
            SetMetalDeviceFactory(nullptr);
            DestroyHeadlessMetal();
            // Checked last so that validation errors caused by the teardown itself are included.
            EXPECT_EQ(mtl::GetValidationErrorCount(), 0) << mtl::GetLastValidationError();
        }

        // The display's frame encloses the device's: it is opened first here and closed last in
        // EndFrame.
        void StartFrame()
        {
            StartHeadlessMetalFrame();
            device->BeginFrame();
        }
        void EndFrame()
        {
            device->EndFrame();
            device->PresentBackBuffer();
            EndHeadlessMetalFrame();
        }
        // Looked up on each call instead of being kept, so the tests see the encoder currently in
        // the Metal state.
        mtl::RenderCommandEncoder* Encoder() { return GetMetalState().encoder; }

        // A shader from the text that must parse and compile on Metal without any console line.
        Shader* QuietShader(const char* text)
        {
            Shader* shader = MakeShader();
            // Starts after MakeShader, so only the output of SetScript is judged. Google Test
            // allows one stdout capture at a time, so QuietShader must not be called inside
            // another.
            testing::internal::CaptureStdout();
            const bool supported = shader->SetScript(text);
            const std::string console = testing::internal::GetCapturedStdout();
            // These are EXPECTs, so the shader is returned even when a check fails and the test
            // goes on to report what the draw does.
            EXPECT_TRUE(supported) << shader->GetParsedName();
            EXPECT_EQ(console, "") << shader->GetParsedName();
            return shader;
        }

        // A quad facing +z with normals and texture coordinates, in one stream; clockwise, the
        // engine's front face.
        void DrawQuad(const VertexChannelBindings& channels)
        {
            const LitVertex vertices[4] = {{-1, -1, 0, 0, 0, 1, 0, 0}, {1, -1, 0, 0, 0, 1, 1, 0}, {1, 1, 0, 0, 0, 1, 1, 1}, {-1, 1, 0, 0, 0, 1, 0, 1}};
            // Seen from +z, the first triangle runs (-1,-1), (1,1), (1,-1) and the second (-1,-1),
            // (-1,1), (1,1), both clockwise.
            const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
            // Created on the first draw and reused by later ones in the same test; the vertex
            // buffer pointer stands for both buffers.
            if (vb == nullptr)
            {
                vb = device->CreateVertexBuffer();
                device->UpdateVertexBuffer(vb, 0, 0, sizeof(vertices), vertices, 0);
                ib = device->CreateIndexBuffer();
                device->UpdateIndexBuffer(ib, 0, 0, sizeof(indices), indices, 0);
            }
            // Zeroed so that the channels not set below, colour among them, count as absent from
            // the mesh. The entries hold stream, byte offset, format and component count.
            VertexChannelsLayout layout = {};
            layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
            layout.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
            layout.channels[kShaderChannelTexCoord0] = {0, 24, kChannelFormatFloat, 2};
            const VertexStreamSource stream{vb, sizeof(LitVertex)};
            DrawBuffersRange range;
            range.indexCount = 6;
            range.vertexCount = 4;
            // The declaration describes what the mesh contains and the bindings say what the
            // shader wants; the two meet here, and either may name a channel the other lacks.
            device->DrawBuffers(ib, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), channels);
        }

        // Needs at least one draw recorded on the current encoder. The reference is to the newest
        // record, so take it again after another draw.
        const mtl::DrawRecord& LastDraw() { return Encoder()->GetDraws().back(); }

        GfxDeviceMetal* device = nullptr;
        VertexBuffer* vb = nullptr;
        IndexBuffer* ib = nullptr;
    };

    Matrix4x4f Scale(float x, float y, float z)
    {
        Matrix4x4f m;
        m.SetIdentity();
        m.Get(0, 0) = x;
        m.Get(1, 1) = y;
        m.Get(2, 2) = z;
        return m;
    }

    // Computes a times b, so with column vectors b is applied first: Multiply(projection, world)
    // scales the quad before projecting it.
    Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        Matrix4x4f m;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    sum += a.Get(row, k) * b.Get(k, column);
                m.Get(row, column) = sum;
            }
        return m;
    }

    TEST_F(BuiltinShadersMetalTest, ErrorAndClearShadersDrawWithTheirMetalFunctionsAndTheMatrix)
    {
        Shader* error = QuietShader(FindBuiltinShaderText(Shader::kErrorShaderName));
        Shader* clear = QuietShader(FindBuiltinShaderText("Internal-Clear.shader"));
        // The loop below draws only pass 0, so the count is what covers the presence of the other
        // seven passes.
        ASSERT_EQ(clear->GetRuntimeShader()->GetSubShader(0).GetPassCount(), 8);

        StartFrame();
        // The x and y factors differ from each other and from 1, so swapped axes or a world matrix
        // left at identity would show in the constants.
        const Matrix4x4f world = Scale(0.5f, 0.25f, 1.0f);
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity.GetPtr());
        device->SetWorldMatrix(world.GetPtr());
        Matrix4x4f projection;
        // Read back from the device because it may hold a form adjusted to its own clip space, not
        // the identity passed in. The 64 bytes are sixteen floats.
        std::memcpy(projection.GetPtr(), device->GetDeviceProjectionMatrix(), 64);
        // The view is the identity, so it can be left out of the product.
        const Matrix4x4f mvp = Multiply(projection, world);
        for (Shader* shader : {error, clear})
        {
            Material* material = Material::CreateMaterial(shader, 0);
            const VertexChannelBindings* channels = material->SetPass(0, GetDefaultPassContext(), 0);
            // Asserted because DrawQuad dereferences the bindings.
            ASSERT_NE(channels, nullptr) << shader->GetParsedName();
            DrawQuad(*channels);
            const mtl::DrawRecord& draw = LastDraw();
            ASSERT_NE(draw.state.pipeline, nullptr);
            EXPECT_NE(draw.state.pipeline->vertexFunction, nullptr) << shader->GetParsedName();
            EXPECT_NE(draw.state.pipeline->fragmentFunction, nullptr) << shader->GetParsedName();
            // The position is attribute 0 from stream 0 (buffer 1); the clear shader's colour is
            // attribute 1, which this mesh lacks: the default attribute buffer serves it.
            EXPECT_TRUE(draw.state.pipeline->attributes[0].present);
            EXPECT_EQ(draw.state.pipeline->attributes[0].bufferIndex, 1u);
            // True for the clear shader and false for the error shader, so an unexpected extra
            // attribute fails as surely as a missing one.
            EXPECT_EQ(draw.state.pipeline->attributes[1].present, shader == clear) << shader->GetParsedName();
            if (shader == clear)
            {
                EXPECT_EQ(draw.state.pipeline->attributes[1].bufferIndex, 5u);
            }
            // Sixteen floats must be there: in a shorter block FloatAt would return 0 and match
            // the zero elements of the matrix.
            ASSERT_GE(draw.vertexConstants.size(), 64u);
            // Device projection x view x world, column-major.
            for (int i = 0; i < 16; ++i)
                EXPECT_FLOAT_EQ(FloatAt(draw.vertexConstants, size_t(4 * i)), mvp[i]) << shader->GetParsedName() << " element " << i;
        }
        EndFrame();
    }

    TEST_F(BuiltinShadersMetalTest, TheStandardShaderGetsItsValuesColourAndAlbedoTexture)
    {
        // Selects linear colour for this test, which is what makes the material's green change on
        // its way to the fragment block. The query is global, so it is set back to null at the
        // end.
        SetActiveColorSpaceQuery([] { return 1; });
        const TextureID albedo = device->CreateTextureID();
        const uint8_t texel[4] = {255, 128, 64, 255};
        device->UploadTexture2D(albedo, 2, texel, 4, 1, 1, kTexFormatRGBA32, 1, 0, 0, 0);
        BuiltinShaderParamValues& builtins = GetActiveBuiltinParamValues();
        // The material below gets a tiling for _MainTex but no texture, so the built-in white slot
        // is pointed at the albedo for the draw to find.
        PassForge::TexEnv& white = builtins.textures[FindBuiltinTextureParam("white")];
        white.SetTexture(albedo, 2, nullptr, -1);
        // A unit vector (0.36 + 0.64 = 1) whose y and z differ, so the two components cannot be
        // confused in the block.
        builtins.SetVector(FindBuiltinVectorParam("_WorldSpaceLightPos0"), Vector4f(0.0f, 0.6f, 0.8f, 0.0f));
        builtins.SetVector(FindBuiltinVectorParam("_LightColor0"), Vector4f(0.5f, 0.25f, 0.125f, 1.0f));

        Shader* standard = QuietShader(GetStandardShaderText());
        EXPECT_EQ(standard->GetParsedName(), kStandardShaderName);
        Material* material = Material::CreateMaterial(standard, 0);
        // Red stays 1 under the conversion to linear while green does not, so the two checks
        // together show that the curve was applied and not a plain scale.
        material->SetColor(MakePropertyName("_Color"), ColorRGBAf(1.0f, 0.5f, 1.0f, 1.0f));
        material->SetTextureScale(MakePropertyName("_MainTex"), 2.0f, 3.0f);
        StartFrame();
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity.GetPtr());
        device->SetWorldMatrix(identity.GetPtr());
        const VertexChannelBindings* channels = material->SetPass(0, GetDefaultPassContext(), 0);
        ASSERT_NE(channels, nullptr);
        DrawQuad(*channels);
        const mtl::DrawRecord& draw = LastDraw();
        ASSERT_NE(draw.state.pipeline, nullptr);
        EXPECT_NE(draw.state.pipeline->vertexFunction, nullptr);
        EXPECT_NE(draw.state.pipeline->fragmentFunction, nullptr);
        // Position, normal and texture coordinate at their offsets in the one stream.
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_TRUE(draw.state.pipeline->attributes[a].present) << a;
            EXPECT_EQ(draw.state.pipeline->attributes[a].bufferIndex, 1u) << a;
            // Position and normal take 12 bytes each, so 12 * a gives 0, 12 and 24, the offsets
            // DrawQuad declared.
            EXPECT_EQ(draw.state.pipeline->attributes[a].offset, uint32_t(12 * a)) << a;
        }
        // Vertex block: the MVP, the object-to-world matrix, then the light, ambient and tiling.
        ASSERT_GE(draw.vertexConstants.size(), 192u);
        // Two matrices of 64 bytes put the light direction at 128; its colour follows at 144,
        // ambient at 160 and tiling at 176, ending at 192. The direction's x is 0, the value
        // FloatAt also returns for missing data, so y and z are checked instead.
        EXPECT_FLOAT_EQ(FloatAt(draw.vertexConstants, 128 + 4), 0.6f);
        EXPECT_FLOAT_EQ(FloatAt(draw.vertexConstants, 128 + 8), 0.8f);
        // The light colour was set as a plain vector, so its green arrives as 0.25 without the
        // conversion applied to the material colour.
        EXPECT_FLOAT_EQ(FloatAt(draw.vertexConstants, 144 + 4), 0.25f);
        EXPECT_FLOAT_EQ(FloatAt(draw.vertexConstants, 176), 2.0f);
        EXPECT_FLOAT_EQ(FloatAt(draw.vertexConstants, 176 + 4), 3.0f);
        // Fragment block: the colour, its green converted to linear (0.5 -> 0.214).
        ASSERT_GE(draw.fragmentConstants.size(), 16u);
        EXPECT_FLOAT_EQ(FloatAt(draw.fragmentConstants, 0), 1.0f);
        // Compared with a tolerance because 0.214 is a rounded result of the sRGB curve.
        EXPECT_NEAR(FloatAt(draw.fragmentConstants, 4), 0.214f, 0.001f);
        EXPECT_NE(draw.state.fragmentTextures[0], nullptr) << "the albedo texture at unit 0";
        EXPECT_NE(draw.state.fragmentSamplers[0], nullptr);
        EndFrame();

        // The built-in values are shared state, so the slot is emptied before the texture is
        // deleted and does not keep the id of a texture that is gone.
        white.SetTexture(0, 2, nullptr, -1);
        for (const char* name : {"_WorldSpaceLightPos0", "_LightColor0"})
            builtins.SetVector(FindBuiltinVectorParam(name), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        // Comes after EndFrame, once the frame that drew with the texture is finished.
        device->DeleteTexture(albedo);
        SetActiveColorSpaceQuery(nullptr);
    }
}
