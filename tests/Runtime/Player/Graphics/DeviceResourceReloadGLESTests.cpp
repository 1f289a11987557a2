// The OpenGL ES device's lost-context reload reaching the engine's rebuild: before the graphics
// start-up turned the reload on the device rebuilds only its own objects; after, its render textures
// let go of their surfaces in the middle of the device's recovery and are made again, usable, on the
// next binding.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/Player/Graphics/DeviceResourceReload.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"

namespace
{
    class DeviceResourceReloadGLESTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
            // Other suites of the binary register some of the texture classes: each missing one is added.
            ClassRegistry& registry = ClassRegistry::Get();
            bool added = false;
            for (const auto& [classID, registerClass] : { std::pair{ Texture::kClassID, &RegisterTextureClass },
                     std::pair{ Texture2D::kClassID, &RegisterTexture2DClass }, std::pair{ RenderTexture::kClassID, &RegisterRenderTextureClass } })
                if (registry.GetClassInfo(classID) == nullptr)
                {
                    registerClass(registry);
                    added = true;
                }
            if (added)
                registry.BuildClassTables();
            CreateTextureIDMap();
            RegisterGfxDeviceGLES();
            ConsoleCapture quiet;
            device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(3, false));
            ASSERT_NE(device, nullptr);
            InstallGLErrorCallback(device->GetAPI());
        }

        void TearDown() override
        {
            RenderTexture::SetActive(nullptr, 0, -1, 0);
            if (target != nullptr)
                DestroySingleObject(target);
            DestroyGfxDevice();
        }

        // A 16 x 8 render texture, created and bound.
        void MakeBoundTarget()
        {
            target = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
            target->SetWidth(16);
            target->SetHeight(8);
            target->AwakeFromLoad(kDefaultAwakeFromLoad);
            ASSERT_TRUE(RenderTexture::SetActive(target, 0, -1, 0));
            ASSERT_TRUE(target->IsCreated());
        }

        GfxDeviceGLES* device = nullptr;
        RenderTexture* target = nullptr;
    };
}

// One test: the reload stays on once the graphics start-up turned it on, for the whole process.
TEST_F(DeviceResourceReloadGLESTest, AContextReloadReleasesRenderTexturesOnceTheReloadIsOn)
{
    MakeBoundTarget();
    device->ReloadResources();
    EXPECT_TRUE(target->IsCreated()) << "before the graphics start-up the engine rebuilds nothing";

    EnableDeviceResourceReload();
    device->ReloadResources();
    EXPECT_FALSE(target->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr) << "the back buffer is bound while the surfaces go";

    // Made again on the next binding, on the device's rebuilt state: a clear reads back.
    ASSERT_TRUE(RenderTexture::SetActive(target, 0, -1, 0));
    EXPECT_TRUE(target->IsCreated());
    const float color[4] = { 0.0f, 1.0f, 0.0f, 1.0f };
    device->Clear(kClearColor | kClearDepth, color, 1.0f, 0);
    Texture2D* readBack = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
    ASSERT_TRUE(readBack->InitTexture(16, 8, kTexFormatARGB32, 0, 1, -1, 0));
    readBack->ReadPixels(0, 0, 0, 16, 8, 0, 0, false, false);
    std::vector<ColorRGBA32> pixels(16 * 8);
    ASSERT_TRUE(readBack->GetPixels32(0, pixels.data(), int32_t(pixels.size())));
    EXPECT_EQ(pixels[0].g, 255);
    EXPECT_EQ(pixels[0].r, 0);
    EXPECT_EQ(pixels.back().g, 255);
    DestroySingleObject(readBack);
}
