// Grab passes on the recording device: each unnamed pass copies the target into a fresh temporary
// texture after giving the last one back, a named texture is copied once per camera rendering and
// bound under its name, and nothing happens without a current camera.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

namespace
{
    // GrabCamera is a bare function pointer and reads its answers from these two globals. SetUp
    // resets both, so one test's settings do not reach the next.
    bool s_HasCamera = true;
    // A camera without pixels: the pool has no texture to give.
    bool s_EmptyViewport = false;
    // The hook fills in two rectangles: the viewport, which gives the grab texture its size, and
    // the copy rectangle, which names the pixels to take. Both are written even when the answer is
    // false.
    bool GrabCamera(GrabPassCamera& camera)
    {
        camera.viewport = Rectf(0.0f, 0.0f, s_EmptyViewport ? 0.0f : 640.0f, 480.0f);
        camera.copyRect = Rectf(10.2f, 20.0f, 99.6f, 50.0f);
        return s_HasCamera;
    }

    // Keeps the rectangles grabbed from the current target.
    class GrabRecordingDevice : public RecordingGfxDevice
    {
    public:
        // Notes the rectangle and then forwards the call, so the base device still sees it.
        void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y, int32_t width,
            int32_t height) override
        {
            grabs.push_back(RectInt { x, y, width, height });
            RecordingGfxDevice::GrabIntoRenderTexture(color, depth, x, y, width, height);
        }
        // Grows for the whole test and is not cleared by ReleaseGrabTextures, so the sizes checked
        // below are running totals.
        std::vector<RectInt> grabs;
    };

    class GrabPassTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureShaderClassRegistered();
            ClassRegistry& registry = ClassRegistry::Get();
            // The class registry outlives a single test, so the classes are registered by the
            // first test that finds them absent. The base texture class goes in before the render
            // texture class, and the tables are built after both.
            if (registry.GetClassInfo(RenderTexture::kClassID) == nullptr)
            {
                RegisterTextureClass(registry);
                RegisterRenderTextureClass(registry);
                registry.BuildClassTables();
            }
            CreateTextureIDMap();
            InitializePropertyNames();
            PassForge::StartShaderRuntimeStep();
            m_Device = ORVIX_NEW(GrabRecordingDevice, kMemGfxDevice)();
            SetGfxDevice(m_Device);
            GraphicsCaps& caps = GetGraphicsCaps();
            caps.hasRenderToTexture = true;
            caps.maxRenderTextureSize = 4096;
            caps.npotRenderTextures = 2;
            // With every format marked as supported, the choice of a format cannot be what stops a
            // grab from getting its texture. ResetGraphicsCaps undoes these settings in TearDown.
            for (bool& supported : caps.supportsRenderTextureFormat)
                supported = true;
            RenderBufferManager::InitializeClass();
            RenderTextureCameraHooks hooks;
            hooks.getGrabPassCamera = &GrabCamera;
            SetRenderTextureCameraHooks(hooks);
            s_HasCamera = true;
            s_EmptyViewport = false;
        }

        // Grab textures go back to the pool first, then the pool is emptied and its class shut
        // down, and only then is the device destroyed. The default-constructed hooks take
        // GrabCamera out of use.
        void TearDown() override
        {
            PassForge::ReleaseGrabTextures();
            GetRenderBufferManager().Cleanup();
            RenderBufferManager::CleanupClass();
            SetRenderTextureCameraHooks(RenderTextureCameraHooks());
            DestroyGfxDevice();
            ResetGraphicsCaps();
            PassForge::CleanupShaderRuntimeStep();
        }

        // Takes a property name's index, or -1 for an unnamed grab. A new pass is made and
        // released on each call, so two calls with one name share nothing through the pass object.
        // The null result is expected: a grab gives back no vertex bindings to draw with.
        void Apply(int32_t name)
        {
            PassForge::Pass* pass = ORVIX_NEW(PassForge::Pass, kMemShader)(PassForge::kPassGrab);
            pass->SetGrabTextureName(name);
            EXPECT_EQ(pass->ApplyPass(0, nullptr, GetDefaultPassContext(), nullptr), nullptr);
            pass->Release();
        }

        // Answers 0 both when the sheet has no texture property of that name and when the property
        // is there with texture ID 0, so a test cannot tell these apart.
        TextureID BoundTexture(const char* name)
        {
            const PassForge::PropertySheet& sheet = GetDefaultPassContext().properties;
            const int32_t offset = sheet.FindPropertyOffset(MakePropertyName(name), PassForge::kPropertyTexture);
            return offset < 0 ? 0 : sheet.GetTextureAt(offset).texEnv->textureID;
        }

        GrabRecordingDevice* m_Device = nullptr;
    };

    TEST_F(GrabPassTest, UnnamedPassesCopyEachTimeAndNamedOnesOncePerCamera)
    {
        Apply(-1);
        Apply(-1);
        EXPECT_EQ(m_Device->CountCalls("CreateRenderColorSurface"), 1u) << "the first texture went back and was taken again";
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 1u);
        EXPECT_EQ(RenderTexture::GetActive(), nullptr) << "a grab binds nothing as the target";
        EXPECT_NE(BoundTexture("_GrabTexture"), 0);
        ASSERT_EQ(m_Device->grabs.size(), 2u);
        // The camera's rectangle rounded to whole pixels: (10.2, 20, 99.6, 50) copies (10, 20, 100, 50).
        EXPECT_EQ(m_Device->grabs[0].x, 10);
        EXPECT_EQ(m_Device->grabs[0].y, 20);
        // Cutting off the fraction would give 99 here, so this width tells rounding from
        // truncation.
        EXPECT_EQ(m_Device->grabs[0].width, 100);
        EXPECT_EQ(m_Device->grabs[0].height, 50);

        const int32_t refraction = MakePropertyName("_Refraction").index;
        Apply(refraction);
        Apply(refraction);
        // Two unnamed grabs and one named: the second Apply of the name added none.
        EXPECT_EQ(m_Device->grabs.size(), 3u) << "a named texture is copied once";
        // The last unnamed texture is still held beside the named one.
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 2u);
        EXPECT_EQ(PassForge::GetGrabTextureCount(), 2);
        const TextureID bound = BoundTexture("_Refraction");
        EXPECT_NE(bound, 0);
        EXPECT_NE(bound, BoundTexture("_GrabTexture"));
        // Turns the bound ID back into its texture object, so that the size, filter and name can
        // be checked.
        RenderTexture* texture = static_cast<RenderTexture*>(TextureIDMapFind(bound));
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), "GrabPass Temp");
        // The size is the viewport's 640x480, not the 100x50 of the copied rectangle.
        EXPECT_EQ(texture->GetWidth(), 640);
        EXPECT_EQ(texture->GetHeight(), 480);
        EXPECT_EQ(texture->GetSettings().m_FilterMode, kTexFilterBilinear);
        // Not top-down: the vertical texel size is made negative.
        EXPECT_LT(texture->GetTexelSizeY(), 0.0f);

        // The next camera copies again.
        PassForge::ReleaseGrabTextures();
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
        EXPECT_EQ(PassForge::GetGrabTextureCount(), 0);
        // The name's entry went with the release, so this pass takes a texture again and the count
        // goes from 0 to 1.
        Apply(refraction);
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 1u);

        // Without a current camera nothing happens.
        PassForge::ReleaseGrabTextures();
        // The textures were released just before, so a count of 0 afterwards shows that the pass
        // took none.
        s_HasCamera = false;
        Apply(-1);
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
    }

    TEST_F(GrabPassTest, ANamedGrabThatGotNoTextureIsCopiedWhenItGetsOne)
    {
        const int32_t refraction = MakePropertyName("_Refraction").index;
        // Makes the viewport 0 wide and 480 high while the camera itself is still there, which is
        // a different case from having no camera.
        s_EmptyViewport = true;
        Apply(refraction);
        EXPECT_EQ(m_Device->grabs.size(), 0u);
        EXPECT_EQ(BoundTexture("_Refraction"), 0);
        // The next pass of the name gets a texture: it is filled before it is bound, never sampled empty.
        s_EmptyViewport = false;
        Apply(refraction);
        // The failed first attempt must not count as this camera's copy. If it did, the total
        // would stay at 0 here.
        EXPECT_EQ(m_Device->grabs.size(), 1u);
        EXPECT_NE(BoundTexture("_Refraction"), 0);
        EXPECT_EQ(PassForge::GetGrabTextureCount(), 1) << "the name keeps one entry";
        Apply(refraction);
        EXPECT_EQ(m_Device->grabs.size(), 1u) << "and is copied once per camera from then on";
    }
}
