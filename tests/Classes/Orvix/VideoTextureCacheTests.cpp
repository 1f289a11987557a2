// The video texture cache on the OpenGL ES device (BGRA uploads, and the swizzle where the context
// takes no BGRA), its pool and flush, its refusals, and its Metal recorder textures.
#include <cstdio>
#include <string>

#include "Classes/Orvix/CMVideoSampling.h"
#include "Classes/Orvix/VideoTextureCache.h"
#include "Platform/Metal/MetalDevice.h"
#include "tests/Classes/Orvix/VideoGLESFixture.h"

namespace
{
    // A 4 x 2 picture whose pixel (x, y) is BGRA (x * 40, y * 100, 200, 255).
    HostPixelBufferRef MakePicture(int32_t width = 4, int32_t height = 2)
    {
        std::shared_ptr<HostPixelBuffer> image = HostPixelBuffer::Make(width, height);
        for (int32_t y = 0; y < height; ++y)
        {
            for (int32_t x = 0; x < width; ++x)
            {
                uint8_t* pixel = image->Row(y) + x * 4;
                pixel[0] = uint8_t(x * 40);
                pixel[1] = uint8_t(y * 100);
                pixel[2] = 200;
                pixel[3] = 255;
            }
        }
        return image;
    }

    class VideoTextureCacheTest : public VideoGLESTest
    {
    protected:
        // The texture holds the picture as RGBA: row y of the picture is GL row y (uploads go top row
        // first, and GL reads row 0 first).
        void ExpectHoldsPicture(intptr_t texture)
        {
            const std::vector<uint8_t> pixels = ReadBack(texture, 4, 2);
            for (int y = 0; y < 2; ++y)
            {
                for (int x = 0; x < 4; ++x)
                {
                    const uint8_t* pixel = &pixels[size_t(y * 4 + x) * 4];
                    EXPECT_EQ(pixel[0], 200) << x << "," << y;
                    EXPECT_EQ(pixel[1], y * 100) << x << "," << y;
                    EXPECT_EQ(pixel[2], x * 40) << x << "," << y;
                }
            }
        }
    };
}

TEST_F(VideoTextureCacheTest, PixelBuffersUploadWithOrWithoutTheBGRAExtension)
{
    GLESEntryPoints withoutExtensions;
    GraphicsCaps caps;
    GLESStartOptions options;
    options.noExtensions = true;
    {
        ConsoleCapture quiet;
        ASSERT_TRUE(InitTestGLES(withoutExtensions, caps, 3, options));
    }
    GLESEntryPoints* deviceAPI = &device->GetAPI();
    SetGLESEntryPoints(deviceAPI);
    for (GLESEntryPoints* api : { deviceAPI, &withoutExtensions })
    {
        SCOPED_TRACE(api == deviceAPI ? "the context's extensions" : "no extensions: swizzled on the CPU");
        SetGLESEntryPoints(api);
        VideoTextureCache* cache = MakeVideoTextureCache();
        ASSERT_NE(cache, nullptr);
        VideoCacheTexture* texture = MakeCacheTextureFromImage(cache, MakePicture(), 4, 2);
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(TextureOfCacheTexture(texture), 0);
        ExpectHoldsPicture(TextureOfCacheTexture(texture));
        ReleaseCacheTexture(texture);
        ReleaseVideoTextureCache(cache);
    }
    SetGLESEntryPoints(deviceAPI);
}

TEST_F(VideoTextureCacheTest, AFlushReturnsOnlyReleasedTexturesToThePool)
{
    VideoTextureCache* cache = MakeVideoTextureCache();
    ASSERT_NE(cache, nullptr);
    VideoCacheTexture* first = MakeCacheTextureFromImage(cache, MakePicture(), 4, 2);
    const intptr_t firstName = TextureOfCacheTexture(first);
    ReleaseCacheTexture(first);
    VideoCacheTexture* second = MakeCacheTextureFromImage(cache, MakePicture(), 4, 2);
    EXPECT_NE(TextureOfCacheTexture(second), firstName) << "a released texture waits for the flush";
    EXPECT_EQ(GetVideoTextureCachePoolSize(cache), 2u);
    EXPECT_EQ(GetVideoTextureCacheFreeCount(cache), 0u);

    FlushVideoTextureCache(cache);
    EXPECT_EQ(GetVideoTextureCacheFreeCount(cache), 1u) << "the texture in use stays out of the pool";
    VideoCacheTexture* third = MakeCacheTextureFromImage(cache, MakePicture(), 4, 2);
    EXPECT_EQ(TextureOfCacheTexture(third), firstName);
    ExpectHoldsPicture(TextureOfCacheTexture(third));

    VideoCacheTexture* other = MakeCacheTextureFromImage(cache, MakePicture(8, 2), 8, 2);
    EXPECT_EQ(GetVideoTextureCachePoolSize(cache), 3u) << "another size takes a texture of its own";
    for (VideoCacheTexture* texture : { second, third, other })
        ReleaseCacheTexture(texture);
    ReleaseVideoTextureCache(cache);
    EXPECT_FALSE(glIsTexture(GLuint(firstName))) << "the pool's textures go with the cache";
}

TEST_F(VideoTextureCacheTest, PicturesItCannotTakeAreRefused)
{
    VideoTextureCache* cache = MakeVideoTextureCache();
    ASSERT_NE(cache, nullptr);
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    struct Case
    {
        const char* name;
        HostPixelBufferRef image;
        int32_t width, height;
    };
    const Case cases[] = {
        { "no picture", nullptr, 4, 2 },
        { "a size that is not the picture's", MakePicture(), 8, 2 },
        { "above the texture limit", MakePicture(limit + 1, 1), limit + 1, 1 },
        { "rows shorter than the width", std::make_shared<HostPixelBuffer>(HostPixelBuffer { 4, 2, 8, std::vector<uint8_t>(16) }), 4, 2 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_EQ(MakeCacheTextureFromImage(cache, c.image, c.width, c.height), nullptr);
        EXPECT_NE(TakeStdout().find("Error at CVOpenGLESTextureCacheCreateTextureFromImage: "), std::string::npos);
    }
    ReleaseVideoTextureCache(cache);

    s_API = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(MakeVideoTextureCache(), nullptr);
    EXPECT_NE(TakeStdout().find("Error at CVOpenGLESTextureCacheCreate: "), std::string::npos);
}

TEST_F(VideoTextureCacheTest, MetalTexturesAreBGRARecorderTextures)
{
    s_API = 4;
    VideoTextureCache* cache = MakeVideoTextureCache();
    ASSERT_NE(cache, nullptr);
    const HostPixelBufferRef picture = MakePicture();
    VideoCacheTexture* texture = MakeCacheTextureFromImage(cache, picture, 4, 2);
    ASSERT_NE(texture, nullptr);
    const mtl::Texture* metal = reinterpret_cast<const mtl::Texture*>(TextureOfCacheTexture(texture));
    EXPECT_EQ(metal->GetPixelFormat(), uint32_t(mtl::kPixelFormatBGRA8Unorm));
    std::vector<uint8_t> bytes(picture->bytes.size());
    metal->GetBytes(bytes.data(), 16, mtl::MakeRegion(0, 0, 0, 4, 2, 1), 0);
    EXPECT_EQ(bytes, picture->bytes);
    ReleaseCacheTexture(texture);
    ReleaseVideoTextureCache(cache);
}

TEST_F(VideoTextureCacheTest, SamplingKeepsOneFrameAndItsTexture)
{
    CMVideoSampling sampling;
    InitVideoSampling(&sampling);
    ASSERT_NE(sampling.cvTextureCache, nullptr);
    EXPECT_EQ(LastSampledVideoTexture(&sampling), 0);
    HostSampleBuffer sample;
    sample.image = MakePicture();
    int32_t width = 0, height = 0;
    const intptr_t texture = SampleVideoFrame(&sampling, sample, &width, &height);
    ASSERT_NE(texture, 0);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(LastSampledVideoTexture(&sampling), texture);
    EXPECT_EQ(sampling.cvImageBuffer, sample.image);
    GLint filter = 0, wrap = 0;
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(filter, GL_LINEAR);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);

    // The next frame of the same size lands in the same texture: the last one went back first.
    HostSampleBuffer next;
    next.image = MakePicture();
    EXPECT_EQ(SampleVideoFrame(&sampling, next, &width, &height), texture);
    EXPECT_EQ(GetVideoTextureCachePoolSize(sampling.cvTextureCache), 1u);
    ReleaseVideoSampling(&sampling);
    EXPECT_EQ(sampling.cvTextureCache, nullptr);
    EXPECT_EQ(sampling.cvTextureCacheTexture, nullptr);
    EXPECT_EQ(sampling.cvImageBuffer, nullptr);
}
