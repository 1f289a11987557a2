// A Texture2D uploaded through the OpenGL ES device on Mesa reads back byte-equal, from the level the
// quality limit starts at.
#include <gtest/gtest.h>

#include <GLES3/gl32.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"

namespace
{
    // Sends a Texture2D through a real OpenGL ES device and compares what the GPU holds with the
    // bytes on the CPU. SetUp needs its order: the context first, then the classes, the texture ID
    // map and the device that is created on top of them. The test keeps its object in the shared
    // texture field, so TearDown can still destroy it, ahead of the device, when a failed
    // assertion ends the body early.
    class Texture2DGLESTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
            ClassRegistry& registry = ClassRegistry::Get();
            // The registry outlives the fixture, so the classes are registered and the tables
            // built only when Texture2D is not yet known.
            if (registry.GetClassInfo(Texture2D::kClassID) == nullptr)
            {
                RegisterTextureClass(registry);
                RegisterTexture2DClass(registry);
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
            if (texture != nullptr)
                DestroySingleObject(texture);
            // The limit is global and the last pass of the test leaves it at 1.
            SetMasterTextureLimit(0, false);
            DestroyGfxDevice();
        }

        std::vector<uint8_t> ReadBack(intptr_t name, int width, int height)
        {
            GLESEntryPoints& api = device->GetAPI();
            GLuint framebuffer = 0;
            reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(api.GetFunction(kGLES_glGenFramebuffers))(1, &framebuffer);
            api.BindFramebuffer(kGLESFramebufferRead, framebuffer);
            reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(api.GetFunction(kGLES_glFramebufferTexture2D))(
                GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(name), 0);
            // Zero-filled up front, so an incomplete framebuffer yields a buffer of the right size
            // that fails the comparison.
            std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
            if (api.CheckFramebufferStatus(framebuffer))
                reinterpret_cast<PFNGLREADPIXELSPROC>(api.GetFunction(kGLES_glReadPixels))(0, 0, width, height, GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels.data());
            int32_t deleted = int32_t(framebuffer);
            api.DeleteFramebuffer(deleted);
            return pixels;
        }

        GfxDeviceGLES* device = nullptr;
        Texture2D* texture = nullptr;
    };

    TEST_F(Texture2DGLESTest, TheUploadedLevelReadsBackByteEqual)
    {
        for (int32_t limit : { 0, 1 })
        {
            SCOPED_TRACE(limit);
            SetMasterTextureLimit(limit, false);
            texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
            ASSERT_TRUE(texture->InitTexture(32, 16, kTexFormatRGBA32, kTextureInitMipmapped, 1, -1, 0));
            SharedTextureData& data = *texture->GetTexData();
            // 37 is odd, so any 256 bytes in a row are all different modulo 256, and neighbouring
            // 128-byte rows differ in each byte. A shifted or swapped row would show.
            for (size_t i = 0; i < size_t(data.GetImageSize()); ++i)
                data.GetData()[i] = static_cast<uint8_t>(i * 37 + 11);
            texture->UpdateImageDataDontTouchMipmap();
            const intptr_t name = device->GetNativeTexturePointer(texture->GetTextureID());
            ASSERT_NE(name, 0);
            // With limit 1 the GL texture's own level 0 is CPU level 1, 16 x 8 or 512 bytes, so
            // ReadBack attaches level 0 in both passes.
            const int32_t width = 32 >> limit, height = 16 >> limit;
            const std::vector<uint8_t> pixels = ReadBack(name, width, height);
            const uint8_t* level = data.GetLevelData(0, limit);
            EXPECT_EQ(std::memcmp(pixels.data(), level, pixels.size()), 0);
            DestroySingleObject(texture);
            texture = nullptr;
        }
    }
}
