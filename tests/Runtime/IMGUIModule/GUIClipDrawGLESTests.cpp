// A GUI texture drawn through the clip material on the OpenGL ES 3 device on Mesa's surfaceless
// display, inside a clip region loaded by the clip stack on repaint: the mask cuts the quad at the
// region's edges, and a region of no width draws nothing. The draws go through the repaint's draw
// list and its drawing on the device, as in a frame.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/IMGUIModule/GUIClipMaterial.h"
#include "Runtime/IMGUIModule/GUIClipStack.h"
#include "Runtime/IMGUIModule/GUIDrawList.h"
#include "Runtime/IMGUIModule/GUIEventTypes.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Rendering/GUIRepaintRendering.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

using Orvix::Material;

namespace GUIClipDrawGLESTests
{
    // Renders GUI quads into a 64 x 64 colour surface and checks the pixels that come back. The
    // fixture builds a device, the clip shader, a screen of the same size and a blue-cleared
    // surface for each test. A test makes small textures, pushes a group on a clip stack under a
    // repaint event while a draw list is recording, lists its quads and then draws the list on the
    // device. The readback is flipped so that its rows follow GUI coordinates, which lets the
    // checks use the same numbers as the rectangles.
    constexpr int32_t kSize = 64;
    // Blue on purpose: the test textures are red, green, white or yellow, so a pixel that was
    // drawn cannot be mistaken for one left alone.
    const uint8_t kBackground[4] = { 0, 0, 255, 255 };

    Shader* s_ClipShader = nullptr;
    // Answers for the clip shader alone, by name, and ignores the id; other names get null, as
    // does the clip shader's own name while s_ClipShader is unset.
    Object* ClipShaderLookup(int32_t, const char* name)
    {
        return std::strcmp(name, "Internal-GUITextureClip.shader") == 0 ? s_ClipShader : nullptr;
    }

    class GUIClipDrawGLESTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
            EnsureShaderClassRegistered();
            ClassRegistry& registry = ClassRegistry::Get();
            // The registry outlives a single test, so the classes are registered only when absent.
            // Texture comes before Texture2D, its base before the derived class, and the tables
            // are rebuilt once both are in.
            if (registry.GetClassInfo(Texture2D::kClassID) == nullptr)
            {
                if (registry.GetClassInfo(Texture::kClassID) == nullptr)
                    RegisterTextureClass(registry);
                RegisterTexture2DClass(registry);
                registry.BuildClassTables();
            }
            InitializePropertyNames();
            InitBuiltinShaderParamNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            CreateTextureIDMap();
            RegisterGfxDeviceGLES();
            {
                ConsoleCapture capture;
                device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(3, false));
            }
            // Stopping here leaves device null, which TearDown checks for before it touches the
            // surface.
            ASSERT_NE(device, nullptr);
            InstallGLErrorCallback(device->GetAPI());
            s_ClipShader = MakeShader();
            s_ClipShader->SetName("Internal-GUITextureClip.shader");
            ASSERT_TRUE(s_ClipShader->SetScript(FindBuiltinShaderText("Internal-GUITextureClip.shader")));
            SetBuiltinShaderLookup(&ClipShaderLookup);
            // The current screen manager is put aside and replaced by one of 64 x 64. At one pixel
            // per point, a GUI coordinate is then also a pixel coordinate on the surface.
            savedScreen = GetScreenManagerPtr();
            SetScreenManager(nullptr);
            CreateScreenManager();
            SetScreenSize(kSize, kSize);
            color = device->CreateRenderColorSurface(device->CreateTextureID(), kSize, kSize, 1, 1, 2, 0, 0);
            // There is no depth surface, hence the clear below covers colour only.
            device->SetRenderTargets(MakeRenderTargetSetup(color, nullptr));
            device->SetViewport(RectInt{ 0, 0, kSize, kSize });
            // Bytes become the floats Clear takes: 0, 0, 255 gives 0, 0, 1.
            const float clear[4] = { kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1.0f };
            device->Clear(kClearColor, clear, 1.0f, 0);
        }

        void TearDown() override
        {
            // The fixture's own screen manager is released before the saved one is put back; the
            // other way round, the release would hit the saved one.
            ReleaseScreenManager();
            SetScreenManager(savedScreen);
            SetBuiltinShaderLookup(nullptr);
            s_ClipShader = nullptr;
            // Materials go before textures, so no material is left holding a texture that has been
            // destroyed. The shaders follow after the loop, once their materials are gone, and all
            // of it happens before the device is destroyed.
            for (int32_t classID : { Material::kClassID, Texture2D::kClassID })
            {
                std::vector<Object*> objects;
                Object::FindObjectsOfType(classID, objects, false);
                for (Object* object : objects)
                    DestroySingleObject(object);
            }
            DestroyLoadedShaders();
            CleanupShaderRuntime();
            if (device != nullptr)
            {
                // The surface is unbound before it is destroyed, as it has been the render target
                // since SetUp.
                device->SetRenderTargets(MakeRenderTargetSetup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
                device->DestroyRenderSurface(color);
            }
            DestroyGfxDevice();
            PassForge::CleanupRuntime();
            PassForge::CleanupShaderRuntimeStep();
            // Created before the device in SetUp, so it is destroyed after it.
            DestroyTextureIDMap();
        }

        // 8x8, red in its left half and green in its right half, point-filtered.
        Texture2D* MakeHalvesTexture() { return MakeTexture({ 255, 0, 0 }, { 0, 255, 0 }); }

        // 8x8, the left colour in its left half and the right one in its right half, point-filtered.
        Texture2D* MakeTexture(const std::array<uint8_t, 3>& left, const std::array<uint8_t, 3>& right)
        {
            auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
            texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            EXPECT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, -1, 0));
            uint8_t* pixels = texture->GetTexData()->GetData();
            for (int32_t y = 0; y < 8; ++y)
                for (int32_t x = 0; x < 8; ++x)
                {
                    // Four bytes a pixel in rows of eight: x 5, y 2 starts at (2 * 8 + 5) * 4 = 84
                    // and takes the right colour, since 5 is not below 4.
                    uint8_t* p = pixels + (y * 8 + x) * 4;
                    const std::array<uint8_t, 3>& c = x < 4 ? left : right;
                    p[0] = c[0];
                    p[1] = c[1];
                    p[2] = c[2];
                    p[3] = 255;
                }
            // Nearest filtering keeps the border between the halves hard. Over a 48-pixel quad
            // each texel is 6 pixels wide, so a quad starting at x 8 changes colour exactly at 8 +
            // 4 * 6 = 32; blending there would break the per-pixel checks.
            texture->SetFilterMode(kTexFilterNearest);
            texture->SetWrapMode(kTexWrapClamp);
            // The bytes above were written straight into the texture's memory, so this has to
            // follow them for the device to see them.
            texture->UpdateImageDataDontTouchMipmap();
            return texture;
        }

        // Draws the texture over the GUI rect (8, 8, 48, 48) inside a group at the given rect; the
        // clip texture matrix the device held for the draw.
        Matrix4x4f DrawInGroup(const Rectf& group, Texture2D& texture)
        {
            InputEvent event;
            event.type = kGUIEventRepaint;
            // The stack is given a pointer to this value, so it is declared first and outlives the
            // stack.
            float pixelsPerPoint = 1.0f;
            GUIClipStack stack(&pixelsPerPoint);
            GUIDrawList draws;
            // Recording starts before the stack begins and pushes, so that the region the push
            // loads lands in the list ahead of the quad.
            GUIDrawRecording recording(draws);
            stack.Begin(event);
            // For a group at (16, 0) the quad below is listed at (-8, 8), and the group's origin
            // brings it back to (8, 8).
            stack.Push(event, group, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
            Material* material = GetGUIClipMaterial();
            EXPECT_NE(material, nullptr);
            Matrix4x4f loaded;
            loaded.SetIdentity();
            if (material == nullptr)
                return loaded;
            Matrix4x4f identity;
            identity.SetIdentity();
            // Keeps a world matrix left by earlier work from shifting the quad.
            device->SetWorldMatrix(identity.GetPtr());
            // Local to the group: the quad's absolute rect stays (8, 8, 48, 48).
            draws.AddTexture(Rectf(8.0f - group.x, 8.0f - group.y, 48.0f, 48.0f), texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 0, 0,
                ColorRGBA32(255, 255, 255, 255), *material);
            DrawGUIRepaint(*device, draws);
            // Read only now because listing the quad draws nothing; the matrix reaches the device
            // when the list is drawn.
            loaded = device->GetBuiltinParamValues().GetMatrix(GetGUIClipTextureMatrixSlot());
            stack.Pop(event);
            stack.End(event);
            return loaded;
        }

        // RGBA rows, the top row (GUI y 0) first.
        std::vector<uint8_t> Read()
        {
            std::vector<uint8_t> bottomUp(size_t(kSize) * kSize * 4, 0);
            ImageView image(kSize, kSize, kSize * 4, kTexFormatRGBA32, bottomUp.data());
            EXPECT_TRUE(device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
            std::vector<uint8_t> rows(bottomUp.size());
            // OpenGL ES returns the bottom row first, so row 0 is copied from row 63 and row 63
            // from row 0.
            for (int32_t row = 0; row < kSize; ++row)
                std::memcpy(&rows[size_t(row) * kSize * 4], &bottomUp[size_t(kSize - 1 - row) * kSize * 4], size_t(kSize) * 4);
            return rows;
        }

        // Not owned through this pointer: DestroyGfxDevice releases the device, and the pointer
        // only gives typed access to it.
        GfxDeviceGLES* device = nullptr;
        RenderSurfaceHandle color = nullptr;
        ScreenManager* savedScreen = nullptr;
    };

    // Compares red, green and blue and ignores alpha. A difference of 2 per channel passes, so 253
    // matches 255 and 252 does not.
    bool Near(const uint8_t* pixel, const uint8_t* expected)
    {
        for (int32_t c = 0; c < 3; ++c)
            if (std::abs(int(pixel[c]) - int(expected[c])) > 2)
                return false;
        return true;
    }

    TEST_F(GUIClipDrawGLESTest, AClipRegionThatCutsTheQuadShowsTheTextureOnlyInsideIt)
    {
        Texture2D* texture = MakeHalvesTexture();
        // The quad covers 8..56 each way, the region 16..48 across and 0..40 down.
        DrawInGroup(Rectf(16.0f, 0.0f, 32.0f, 40.0f), *texture);
        const std::vector<uint8_t> pixels = Read();
        const uint8_t red[3] = { 255, 0, 0 };
        const uint8_t green[3] = { 0, 255, 0 };
        int32_t wrong = 0;
        std::string first;
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
            {
                // The ranges are half-open, so x 16 is the first column inside the region and x 48
                // the first one outside. Quad and region overlap in 16..48 by 8..40: columns 16 to
                // 31 must be red and 32 to 47 green. Pixel (20, 44) is in the quad but below the
                // region, so it must stay blue.
                const bool inQuad = x >= 8 && x < 56 && y >= 8 && y < 56;
                const bool inRegion = x >= 16 && x < 48 && y < 40;
                const uint8_t* expected = !(inQuad && inRegion) ? kBackground : (x < 32 ? red : green);
                const uint8_t* pixel = &pixels[(size_t(y) * kSize + x) * 4];
                // The increment runs only for a mismatch, so the scan counts all wrong pixels
                // while keeping the text of the first.
                if (!Near(pixel, expected) && wrong++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(pixel[0]) + " " + std::to_string(pixel[1]) + " " +
                        std::to_string(pixel[2]);
            }
        EXPECT_EQ(wrong, 0) << "first wrong pixel " << first;
    }

    TEST_F(GUIClipDrawGLESTest, ARegionOfNoWidthDrawsNothingAndLoadsAFiniteMatrix)
    {
        Texture2D* texture = MakeHalvesTexture();
        // The group's x of 24 lies inside the quad's 8..56 and its height is not zero, so only the
        // missing width can keep the quad from showing. A zero width is also where a scale made by
        // dividing by it would turn infinite.
        const Matrix4x4f loaded = DrawInGroup(Rectf(24.0f, 16.0f, 0.0f, 32.0f), *texture);
        const std::vector<uint8_t> pixels = Read();
        int32_t drawn = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            drawn += Near(&pixels[i], kBackground) ? 0 : 1;
        EXPECT_EQ(drawn, 0);
        // isfinite turns down NaN as well as both infinities.
        for (int32_t i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isfinite(loaded.GetPtr()[i])) << "element " << i;
    }

    // The list is drawn after the pass, through one shared clip material: each quad still shows the
    // texture it was listed with, and a texture destroyed between the listing and the draw draws
    // nothing while the draws after it still do.
    TEST_F(GUIClipDrawGLESTest, ListedQuadsKeepTheirOwnTexturesAndAGoneTextureDrawsNothing)
    {
        Texture2D* halves = MakeHalvesTexture();
        Texture2D* white = MakeTexture({ 255, 255, 255 }, { 255, 255, 255 });
        Texture2D* gone = MakeTexture({ 255, 255, 0 }, { 255, 255, 0 });
        InputEvent event;
        event.type = kGUIEventRepaint;
        float pixelsPerPoint = 1.0f;
        GUIClipStack stack(&pixelsPerPoint);
        GUIDrawList draws;
        {
            GUIDrawRecording recording(draws);
            stack.Begin(event);
            // The group covers the whole surface, so clipping removes nothing here and a missing
            // quad has to come from its texture.
            stack.Push(event, Rectf(0.0f, 0.0f, 64.0f, 64.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
            stack.Pop(event);
            stack.End(event);
        }
        Material* material = GetGUIClipMaterial();
        ASSERT_NE(material, nullptr);
        const Rectf full(0.0f, 0.0f, 1.0f, 1.0f);
        const ColorRGBA32 opaque(255, 255, 255, 255);
        draws.AddTexture(Rectf(0.0f, 0.0f, 32.0f, 32.0f), *halves, full, 0, 0, 0, 0, opaque, *material);
        // Listed between the other two, so the white quad shows whether drawing carries on after
        // the missing texture.
        draws.AddTexture(Rectf(0.0f, 32.0f, 32.0f, 32.0f), *gone, full, 0, 0, 0, 0, opaque, *material);
        draws.AddTexture(Rectf(32.0f, 0.0f, 32.0f, 32.0f), *white, full, 0, 0, 0, 0, opaque, *material);
        // Must stay after the listing and before the draw: the list then holds an entry whose
        // texture no longer exists.
        DestroySingleObject(gone);
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetWorldMatrix(identity.GetPtr());
        DrawGUIRepaint(*device, draws);

        const std::vector<uint8_t> pixels = Read();
        struct Probe
        {
            int32_t x, y;
            uint8_t expected[3];
        };
        // Each point is well away from an edge. The first quad changes colour at x 16, so 8 and 24
        // are the middles of its halves. (16, 48) is the centre of the destroyed texture's quad,
        // where yellow would mean it was drawn, and (48, 48) lies in the quarter that no quad
        // covers.
        const Probe probes[] = {
            { 8, 16, { 255, 0, 0 } },
            { 24, 16, { 0, 255, 0 } },
            { 48, 16, { 255, 255, 255 } },
            { 16, 48, { kBackground[0], kBackground[1], kBackground[2] } },
            { 48, 48, { kBackground[0], kBackground[1], kBackground[2] } },
        };
        for (const Probe& probe : probes)
        {
            // Probe coordinates count y from the top, as Read orders its rows: (8, 16) is at byte
            // (16 * 64 + 8) * 4 = 4128.
            const uint8_t* pixel = &pixels[(size_t(probe.y) * kSize + size_t(probe.x)) * 4];
            EXPECT_TRUE(Near(pixel, probe.expected))
                << probe.x << "," << probe.y << ": " << int(pixel[0]) << " " << int(pixel[1]) << " " << int(pixel[2]);
        }
    }
}
