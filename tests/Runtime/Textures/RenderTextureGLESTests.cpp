// A render texture on the OpenGL ES device on Mesa: a colour cleared into it is read by ReadPixels
// into a Texture2D, and GetPixels32 returns that colour; a partial clear leaves the rest alone.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"

namespace
{
    // Renders on a real OpenGL ES device and checks the pixels that come back, where the recording
    // device could only check the calls. SetUp needs a current context first, then registered
    // classes, then the device; TearDown destroys the objects before the device. The test binds a
    // render texture, clears it through the device, and copies it with ReadPixels into a Texture2D
    // whose pixels are compared.
    class RenderTextureGLESTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A fatal failure in SetUp makes gtest skip the test body.
            ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
            ClassRegistry& registry = ClassRegistry::Get();
            // The registry outlives a single test, so the classes are registered only once, with
            // RenderTexture standing for all three. The tables are built after the last
            // registration.
            if (registry.GetClassInfo(RenderTexture::kClassID) == nullptr)
            {
                RegisterTextureClass(registry);
                RegisterTexture2DClass(registry);
                RegisterRenderTextureClass(registry);
                registry.BuildClassTables();
            }
            CreateTextureIDMap();
            RegisterGfxDeviceGLES();
            ConsoleCapture quiet;
            device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(3, false));
            ASSERT_NE(device, nullptr);
            InstallGLErrorCallback(device->GetAPI());
        }

        void TearDown() override
        {
            for (Object* object : objects)
                DestroySingleObject(object);
            DestroyGfxDevice();
        }

        // Produces the object by class ID, so T must be registered. The fixture keeps the pointer
        // and destroys it in TearDown; a test must not destroy it as well.
        template<class T>
        T* Make()
        {
            T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemTexture, kCreateNormal));
            objects.push_back(object);
            return object;
        }

        GfxDeviceGLES* device = nullptr;
        std::vector<Object*> objects;
    };

    TEST_F(RenderTextureGLESTest, AClearedColourIsReadBackIntoATexture2D)
    {
        RenderTexture* target = Make<RenderTexture>();
        target->SetWidth(32);
        target->SetHeight(16);
        target->AwakeFromLoad(kDefaultAwakeFromLoad);
        ASSERT_TRUE(RenderTexture::SetActive(target, 0, -1, 0));
        ASSERT_TRUE(target->IsCreated());

        // Half of 255 is 127.5, which may round either way, and a quarter is 63.75; hence the
        // tolerance of 1 on green and blue below.
        const float color[4] = { 1.0f, 0.5f, 0.25f, 1.0f };
        GetGfxDevice().Clear(kClearColor | kClearDepth, color, 1.0f, 0);

        Texture2D* texture = Make<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(32, 16, kTexFormatARGB32, 0, 1, -1, 0));
        texture->ReadPixels(0, 0, 0, 32, 16, 0, 0, false, false);
        std::vector<ColorRGBA32> pixels(32 * 16);
        ASSERT_TRUE(texture->GetPixels32(0, pixels.data(), int32_t(pixels.size())));
        for (size_t i : { size_t(0), size_t(17), pixels.size() - 1 })
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(pixels[i].r, 255);
            EXPECT_NEAR(pixels[i].g, 128, 1);
            EXPECT_NEAR(pixels[i].b, 64, 1);
            EXPECT_EQ(pixels[i].a, 255);
        }

        // A rectangle read into the texture's corner lands there and nowhere else.
        const float green[4] = { 0.0f, 1.0f, 0.0f, 1.0f };
        GetGfxDevice().Clear(kClearColor, green, 1.0f, 0);
        // The request starts 4 pixels left of the target, so columns -4 to -1 are cut and 4 of the
        // 8 remain. They land at x 24 to 27 from row 12, without shifting right. Pixel 28 of that
        // row and pixel 0 still hold the red of the first read.
        texture->ReadPixels(0, -4, 0, 8, 4, 24, 12, false, false);
        ASSERT_TRUE(texture->GetPixels32(0, pixels.data(), int32_t(pixels.size())));
        EXPECT_EQ(pixels[12 * 32 + 24].g, 255);
        EXPECT_EQ(pixels[12 * 32 + 24].r, 0);
        EXPECT_EQ(pixels[12 * 32 + 28].r, 255) << "the clipped rectangle is 4 wide";
        EXPECT_EQ(pixels[0].r, 255);
    }
}
