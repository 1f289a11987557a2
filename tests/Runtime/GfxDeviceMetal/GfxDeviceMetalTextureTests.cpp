// The Metal device's textures: the format tables, uploads with their mip levels, re-uploads and
// sub-uploads, refused data, depth and stencil surfaces, back-buffer surfaces and the entry pool.
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/GfxDeviceMetal/MetalDeviceFixture.h"
#include "tests/Support/LogCapture.h"

using namespace metaltest;

namespace
{
    // The ids handed out here are gathered so that teardown can delete them while the device still
    // exists. A test may upload to an id, register it by hand, unregister it again or leave it
    // unused; the teardown treats them all alike.
    struct MetalTextureTest : GfxDeviceMetalTest
    {
        void TearDown() override
        {
            // If the base set-up failed there is no device, but then no test body ran and the list
            // is empty, so the null pointer is not used.
            for (TextureID id : ids)
                device->DeleteTexture(id);
            // Last, because the base teardown destroys the device that the loop above calls.
            GfxDeviceMetalTest::TearDown();
        }
        // Returns a copy of the id, so it stays good when later calls make the vector grow.
        TextureID NewID()
        {
            ids.push_back(device->CreateTextureID());
            return ids.back();
        }
        std::vector<TextureID> ids;
    };
}

// A plain TEST without the fixture: the three lookups are called with no device started.
TEST(MetalFormatTables, EngineFormatsMapToMetalPixelFormats)
{
    // `metal` is the expected pixel format number, with 0 for none, and `upload` is the format the
    // data must have when it reaches the texture. The two differ in kind: RGB24 data is expected
    // to go up as RGBA32, into format 70 or, with sRGB, 71.
    struct Case
    {
        int32_t format;
        bool sRGB;
        uint32_t metal;
        int32_t upload;
    };
    const Case cases[] = {
        {kTexFormatAlpha8, false, 1, kTexFormatAlpha8},
        {kTexFormatARGB4444, false, 42, kTexFormatRGBA4444},
        {kTexFormatRGB24, false, 70, kTexFormatRGBA32},
        {kTexFormatRGB24, true, 71, kTexFormatRGBA32},
        {kTexFormatBGR24, true, 71, kTexFormatRGBA32},
        {kTexFormatBGRA32, true, 81, kTexFormatBGRA32},
        {kTexFormatARGBFloat, false, 125, kTexFormatARGBFloat},
        {kTexFormatR16, false, 20, kTexFormatR16},
        {kTexFormatRGHalf, true, 65, kTexFormatRGHalf},
        {kTexFormatPVRTC_RGBA4, true, 167, kTexFormatPVRTC_RGBA4},
        {kTexFormatEAC_RG11_Signed, false, 176, kTexFormatEAC_RG11_Signed},
        {kTexFormatETC2_RGB, true, 181, kTexFormatETC2_RGB},
        // No Metal pixel format holds these.
        {kTexFormatDXT5, false, 0, kTexFormatDXT5},
        {kTexFormatETC1_RGB, false, 0, kTexFormatETC1_RGB},
        {kTexFormatASTC_RGB_4x4, false, 0, kTexFormatASTC_RGB_4x4},
        {kTexFormatGR16, false, 0, kTexFormatGR16},
    };
    for (const Case& c : cases)
    {
        // Starts at -1 so that a lookup which leaves its output unwritten shows up as a mismatch.
        int32_t upload = -1;
        EXPECT_EQ(GetMetalTextureFormat(c.format, c.sRGB, &upload), c.metal) << "format " << c.format;
        // Checked for the rows without a Metal format too: there the upload format must come back
        // equal to the input format.
        EXPECT_EQ(upload, c.upload) << "format " << c.format;
    }
    struct RenderCase
    {
        int32_t format;
        uint32_t linear, sRGB;
    };
    // Equal numbers in both columns mean that the sRGB flag changes nothing, as for format 2,
    // which gives 115 either way. The row for -1 checks that a value below the first format gives
    // 0 as well.
    const RenderCase renderCases[] = {{0, 80, 81}, {1, 0, 0}, {2, 115, 115}, {7, 70, 71}, {16, 10, 11}, {19, 53, 53}, {20, 80, 81}, {21, 0, 0}, {22, 0, 0}, {-1, 0, 0}};
    for (const RenderCase& c : renderCases)
    {
        EXPECT_EQ(GetMetalRenderTextureFormat(c.format, false), c.linear) << "render format " << c.format;
        EXPECT_EQ(GetMetalRenderTextureFormat(c.format, true), c.sRGB) << "render format " << c.format;
    }
    // The linear and sRGB formats 70 and 71 read back as the same engine format. A result of -1
    // means that there is no readback format.
    const std::pair<uint32_t, int32_t> readback[] = {{70, kTexFormatRGBA32}, {71, kTexFormatRGBA32}, {80, kTexFormatBGRA32}, {115, kTexFormatRGBAHalf},
        {125, kTexFormatRGBAFloat}, {25, kTexFormatRHalf}, {90, -1}, {252, -1}};
    for (const auto& c : readback)
        EXPECT_EQ(GetReadbackFormatMetal(c.first), c.second) << "Metal format " << c.first;
}

TEST_F(MetalTextureTest, LevelsBelowTheFormatsSmallestBlockAreNotUploaded)
{
    struct Case
    {
        int32_t format;
        int32_t dimension;
        int32_t mipCount;
        uint32_t levels;
    };
    // From an edge of 256, nine levels run down to 1 x 1. Six levels end at 256 >> 5 = 8, five at
    // 16 and seven at 4, so each count gives the smallest level that is kept. The last row asks
    // for one level and must not gain more.
    const Case cases[] = {
        {kTexFormatPVRTC_RGBA4, 2, 9, 6},
        // A PVRTC 4 bpp cube keeps levels of 16 x 16 and up: one level fewer.
        {kTexFormatPVRTC_RGBA4, 4, 9, 5},
        {kTexFormatPVRTC_RGB2, 2, 9, 5},
        {kTexFormatETC2_RGBA, 2, 9, 7},
        {kTexFormatRGBA32, 2, 9, 9},
        {kTexFormatRGBA32, 2, 1, 1},
    };
    for (const Case& c : cases)
    {
        // Counts the bytes of all the requested levels, also of those the device will drop,
        // because the caller hands over the complete chain. For a cube this sum is also the
        // distance from one face to the next.
        int64_t faceBytes = 0;
        for (int32_t l = 0; l < c.mipCount; ++l)
            faceBytes += GetMipLevelSize(std::max(256 >> l, 1), std::max(256 >> l, 1), c.format);
        const int32_t faces = c.dimension == 4 ? 6 : 1;
        std::vector<uint8_t> data(size_t(faceBytes * faces), 0x42);
        // A fresh id per case, so that no texture of an earlier case can be kept and reused.
        const TextureID id = NewID();
        if (c.dimension == 4)
            device->UploadTextureCube(id, data.data(), int32_t(data.size()), int32_t(faceBytes), 256, c.format, c.mipCount, 0, 0);
        else
            device->UploadTexture2D(id, 2, data.data(), int32_t(data.size()), 256, 256, c.format, c.mipCount, 0, 0, 0);
        mtl::Texture* texture = GetTextureObjectMetal(id);
        ASSERT_NE(texture, nullptr) << "format " << c.format;
        EXPECT_EQ(texture->GetMipmapLevelCount(), c.levels) << "format " << c.format << " dimension " << c.dimension;
        EXPECT_EQ(texture->GetSliceCount(), uint32_t(faces));
        // The last uploaded level of the last face holds the data.
        EXPECT_EQ(texture->LevelData(c.levels - 1, uint32_t(faces - 1))[0], 0x42);
    }
}

TEST_F(MetalTextureTest, ReuploadsKeepOrRemakeTheTextureAndSubUploadsHonourFormatAndLevel)
{
    const TextureID id = NewID();
    // Two RGBA32 levels: 4 x 4 pixels take 64 bytes and 2 x 2 take 16, 80 in all.
    std::vector<uint8_t> level0And1(4 * 4 * 4 + 2 * 2 * 4, 7);
    device->UploadTexture2D(id, 2, level0And1.data(), int32_t(level0And1.size()), 4, 4, kTexFormatRGBA32, 2, 0, 0, 0);
    mtl::Texture* first = GetTextureObjectMetal(id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetMipmapLevelCount(), 2u);
    // The same description writes into the same texture.
    std::fill(level0And1.begin(), level0And1.end(), 9);
    device->UploadTexture2D(id, 2, level0And1.data(), int32_t(level0And1.size()), 4, 4, kTexFormatRGBA32, 2, 0, 0, 0);
    // Compares the objects themselves, not their contents. The check of level 1 below then shows
    // that the new bytes reached the kept texture beyond its first level.
    EXPECT_EQ(GetTextureObjectMetal(id), first);
    EXPECT_EQ(first->LevelData(1, 0)[0], 9);

    // Another size, format or level count makes a new texture instead of writing past the old one.
    struct Case
    {
        int32_t width, height, format, mips, colorSpace;
        uint32_t metal;
    };
    // The rows build on each other, since all go to the same id. The first changes the size and
    // drops from two levels to one, the second changes only the colour space side of the pixel
    // format (70 to 71), the third the format, and the fourth just the level count.
    const Case cases[] = {
        {8, 8, kTexFormatRGBA32, 1, 0, 70},
        {8, 8, kTexFormatRGB24, 1, 1, 71},
        {8, 8, kTexFormatRGBAHalf, 1, 0, 115},
        {8, 8, kTexFormatRGBAHalf, 4, 0, 115},
    };
    mtl::Texture* previous = first;
    for (const Case& c : cases)
    {
        // Counted in the source format, not the texture's: an RGB24 upload supplies RGB24 bytes
        // even though the texture is RGBA.
        int64_t bytes = 0;
        for (int32_t l = 0; l < c.mips; ++l)
            bytes += GetMipLevelSize(std::max(c.width >> l, 1), std::max(c.height >> l, 1), c.format);
        std::vector<uint8_t> data(size_t(bytes), 3);
        // The extra reference keeps the old texture alive during the upload. Without it the new
        // texture could be allocated at the freed address, and the comparison of pointers below
        // would fail for no reason.
        mtl::Texture* kept = mtl::Retain(previous);
        device->UploadTexture2D(id, 2, data.data(), int32_t(data.size()), c.width, c.height, c.format, c.mips, 0, 0, c.colorSpace);
        mtl::Texture* now = GetTextureObjectMetal(id);
        ASSERT_NE(now, nullptr);
        EXPECT_NE(now, kept) << "format " << c.format << " mips " << c.mips;
        EXPECT_EQ(now->GetWidth(), uint32_t(c.width));
        EXPECT_EQ(now->GetPixelFormat(), c.metal);
        EXPECT_EQ(now->GetMipmapLevelCount(), uint32_t(c.mips));
        mtl::Release(kept);
        // Carries no reference of its own; the next round takes one before the upload replaces the
        // texture.
        previous = now;
    }

    // A sub-upload goes into the level it names; RGB24 data is converted to the texture's RGBA.
    const TextureID rgba = NewID();
    // Three zeroed levels of 64, 16 and 4 bytes.
    std::vector<uint8_t> blank(4 * 4 * 4 + 2 * 2 * 4 + 4, 0);
    device->UploadTexture2D(rgba, 2, blank.data(), int32_t(blank.size()), 4, 4, kTexFormatRGBA32, 3, 0, 0, 0);
    const uint8_t rgb[2 * 3] = {10, 20, 30, 40, 50, 60};
    // Goes to level 1 at x 0, y 1 and is 2 pixels wide and 1 high, which is the bottom row of that
    // 2 x 2 level.
    device->UploadTextureSubData2D(rgba, rgb, sizeof rgb, 1, 0, 1, 2, 1, kTexFormatRGB24, 0);
    uint8_t pixels[8] = {};
    // The region gives the origin first and then the size; the 8 is the bytes per row, two RGBA
    // pixels.
    GetTextureObjectMetal(rgba)->GetBytes(pixels, 8, mtl::MakeRegion(0, 1, 0, 2, 1, 1), 1);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 8), (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
    // The same place in level 0 must still be blank. The buffer holds 10 from the read before, so
    // a 0 has to come from this read.
    GetTextureObjectMetal(rgba)->GetBytes(pixels, 8, mtl::MakeRegion(0, 1, 0, 2, 1, 1), 0);
    EXPECT_EQ(pixels[0], 0);
}

TEST_F(MetalTextureTest, BadUploadsAreRefusedAndLogged)
{
    const TextureID id = NewID();
    const uint8_t small[16] = {};
    // A valid 2 x 2 texture comes first, so that each refused upload has something it could damage
    // or replace.
    device->UploadTexture2D(id, 2, small, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0, 0);
    mtl::Texture* texture = GetTextureObjectMetal(id);
    ASSERT_NE(texture, nullptr);
    // `logged` is a part of the expected message, chosen to show the numbers that caused the
    // refusal.
    struct Case
    {
        const char* what;
        std::function<void()> upload;
        const char* logged;
    };
    // The lambdas hold references to `id` and `small` and run in the loop below, while both still
    // exist. In the cube case an Alpha8 face of edge 2 needs 4 bytes but the stride is 2. The 16
    // bytes would still reach the end of the last face, at 5 * 2 + 4 = 14, so the stride has to be
    // checked by itself.
    const Case cases[] = {
        {"short data", [&]() { device->UploadTexture2D(id, 2, small, 16, 4, 4, kTexFormatRGBA32, 1, 0, 0, 0); }, "16 bytes given, 64 needed"},
        {"no data", [&]() { device->UploadTexture2D(id, 2, nullptr, 0, 2, 2, kTexFormatRGBA32, 1, 0, 0, 0); }, "0 bytes given, 16 needed"},
        {"a negative size", [&]() { device->UploadTexture2D(id, 2, small, 16, -2, 2, kTexFormatRGBA32, 1, 0, 0, 0); }, "-2x2x1 with 1 mip levels"},
        {"too many levels", [&]() { device->UploadTexture2D(id, 2, small, 16, 2, 2, kTexFormatRGBA32, 5, 0, 0, 0); }, "2x2x1 with 5 mip levels"},
        {"an edge past the largest texture", [&]() { device->UploadTexture2D(id, 2, small, 16, 1 << 20, 1, kTexFormatAlpha8, 1, 0, 0, 0); }, "1048576x1x1"},
        {"a cube face stride shorter than a face", [&]() { device->UploadTextureCube(id, small, 16, 2, 2, kTexFormatAlpha8, 1, 0, 0); }, "upload refused"},
        {"a short sub-upload", [&]() { device->UploadTextureSubData2D(id, small, 4, 0, 0, 0, 2, 2, kTexFormatRGBA32, 0); }, "sub-upload into texture"},
        {"a sub-upload into a missing level", [&]() { device->UploadTextureSubData2D(id, small, 16, 1, 0, 0, 1, 1, kTexFormatRGBA32, 0); }, "at level 1"},
        {"a sub-upload of compressed data into RGBA", [&]() { device->UploadTextureSubData2D(id, small, 16, 0, 0, 0, 4, 4, kTexFormatETC2_RGBA, 0); }, "cannot be converted"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so that a message from an earlier case cannot satisfy a
        // later one.
        LogCapture log;
        c.upload();
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
        // A refusal must leave the id on the very same texture object, not on a new or empty one.
        EXPECT_EQ(GetTextureObjectMetal(id), texture) << c.what;
    }
    EXPECT_EQ(texture->GetWidth(), 2u);
}

TEST_F(MetalTextureTest, DepthSurfacesHaveAStencilTextureOnlyForDepthFormat2)
{
    struct Case
    {
        int32_t depthFormat;
        uint32_t depth, stencil;
    };
    // A 0 stands for no texture: depth format 0 has neither, format 1 has depth alone and format 2
    // has both.
    const Case cases[] = {{0, 0, 0}, {1, 252, 0}, {2, 252, 253}};
    for (const Case& c : cases)
    {
        RenderSurfaceHandle s = Depth(16, 16, c.depthFormat);
        EXPECT_FALSE(s->isColor);
        // Going through mtl::Send with the member function lets the same comparison serve the rows
        // where no texture is expected.
        EXPECT_EQ(mtl::Send(TextureOf(s), &mtl::Texture::GetPixelFormat), c.depth) << "depth format " << c.depthFormat;
        EXPECT_EQ(mtl::Send(ExtraOf(s), &mtl::Texture::GetPixelFormat), c.stencil) << "depth format " << c.depthFormat;
    }
    // A record-only surface makes no texture.
    RenderSurfaceHandle record = device->CreateRenderColorSurface(NewID(), 16, 16, 1, 1, 2, 0, kMetalSurfaceRecordOnly);
    // Added by hand because the surface was not made through Color(), which would have listed it
    // for the teardown.
    surfaces.push_back(record);
    EXPECT_EQ(TextureOf(record), nullptr);
    EXPECT_EQ(record->createFlags, uint32_t(kMetalSurfaceRecordOnly));
}

TEST_F(MetalTextureTest, BackBufferSurfacesOutliveDestroyRenderSurface)
{
    RenderSurfaceHandle back = device->GetBackBufferColorSurface();
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isBackBuffer);
    // The call gets a copy, so that `back` keeps the original value for comparison if the call
    // clears its argument.
    RenderSurfaceHandle handle = back;
    device->DestroyRenderSurface(handle);
    EXPECT_EQ(handle, back);
    EXPECT_EQ(device->GetBackBufferColorSurface(), back);
    // A null handle must be accepted and left null.
    RenderSurfaceHandle none = nullptr;
    device->DestroyRenderSurface(none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(MetalTextureTest, ThePoolHandsOutWholeBlocksAndReusesAFreedEntryFirst)
{
    // Id 0 must have no texture.
    mtl::Texture* texture = GetTextureObjectMetal(0);
    EXPECT_EQ(texture, nullptr);
    const TextureID seed = NewID();
    const uint8_t pixel[4] = {};
    device->UploadTexture2D(seed, 2, pixel, 4, 1, 1, kTexFormatRGBA32, 1, 0, 0, 0);
    // One texture serves all the registrations below, so its reference count tells how many
    // entries hold it.
    mtl::Texture* shared = GetTextureObjectMetal(seed);
    // Both counts are read after the upload, when the seed's own entry has already been taken from
    // the pool.
    const size_t blocks = GetTextureEntryPoolBlockCount();
    const size_t freeEntries = GetTextureEntryPoolFreeCount();
    // Every entry free now, then 255 more: exactly one more block.
    std::vector<TextureID> registered;
    // With 250 entries free, for example, this registers 505. The first 250 use up the pool and
    // the other 255 must exactly fill one new block: a larger block would leave free entries, and
    // a smaller one would call for a second block.
    for (size_t i = 0; i < freeEntries + 255; ++i)
    {
        registered.push_back(NewID());
        RegisterTextureMetal(registered.back(), shared);
    }
    EXPECT_EQ(GetTextureEntryPoolBlockCount(), blocks + 1);
    EXPECT_EQ(GetTextureEntryPoolFreeCount(), 0u);
    // The seed's entry holds one reference, each registration one more.
    EXPECT_EQ(shared->GetRetainCount(), int32_t(1 + registered.size()));

    // Remembers the entry's address before it is freed. The index lies in the middle of the
    // registrations, so the entry is not simply the last one handed out.
    TextureEntryMetal* freed = FindTextureEntryMetal(registered[freeEntries / 2]);
    UnregisterTextureMetal(registered[freeEntries / 2]);
    EXPECT_EQ(FindTextureEntryMetal(registered[freeEntries / 2]), nullptr);
    const TextureID next = NewID();
    RegisterTextureMetal(next, shared);
    // The pool was empty before the release, so the freed entry is the one candidate. Getting the
    // same address back, with the block count unchanged, shows that a free entry is used before a
    // block is added.
    EXPECT_EQ(FindTextureEntryMetal(next), freed);
    EXPECT_EQ(GetTextureObjectMetal(next), shared);
    EXPECT_EQ(GetTextureEntryPoolBlockCount(), blocks + 1);
}
