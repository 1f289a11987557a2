// Texture2D: device sizes, the upload cases (quality limit, size limit, scaled and padded copies,
// compressed fallbacks), the stored form and its checks, and the loading thread's queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Textures/TextureTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The pixel bytes end the stream, padded to 4; a big-endian machine holds the words of these
    // formats reversed.
    void StoreWordsBigEndian(std::vector<uint8_t>& bytes, size_t pixelBytes, int32_t format)
    {
        // A word size of 1 makes the reversal a no-op, so RGBA32 and DXT1 bytes stay as they are.
        const size_t word = (format == kTexFormatARGBFloat) ? 4 : (format == kTexFormatRGB565 || format == kTexFormatARGB4444) ? 2 : 1;
        // The padding has to be counted when stepping back from the end: 342 pixel bytes occupy
        // 344, so the pixels start 344 bytes before the end.
        const size_t start = bytes.size() - ((pixelBytes + 3) & ~size_t(3));
        // The bound is the pixel bytes without padding, so the padding is left alone.
        for (size_t at = start; at + word <= start + pixelBytes; at += word)
            std::reverse(bytes.begin() + at, bytes.begin() + at + word);
    }

    // Runs Texture2D against a test device that records its calls. Uploads land in uploads2D and
    // their bytes in uploadedBytes, where the same index means the same upload, so both lists are
    // cleared together before a check that counts from 0. Caps() sets what the device claims to
    // support and has to be set before the texture is made or uploaded, since sizes are derived
    // from it.
    class Texture2DTest : public TextureDeviceTest
    {
    protected:
        Texture2D* MakeTexture(int32_t width, int32_t height, int32_t format, bool mipmapped)
        {
            Texture2D* texture = Make<Texture2D>();
            // An EXPECT, because the fatal ASSERT form returns without a value and cannot be used
            // in a function that returns a pointer.
            EXPECT_TRUE(texture->InitTexture(width, height, format, mipmapped ? kTextureInitMipmapped : 0, 1, -1, 0));
            return texture;
        }
    };

    TEST_F(Texture2DTest, UploadSkipsLevelsForTheQualityAndSizeLimits)
    {
        // The chain of 4096 has 13 levels. Level 9 is the 8 x 8 one, which leaves 8, 4, 2 and 1,
        // hence 4 levels. For 4096 x 1024 with a maximum of 2048, level 1 is 2048 x 512 and 12
        // levels remain.
        const struct
        {
            int32_t width, height;
            bool mipmapped;
            int32_t limit, maxSize;
            int32_t uploadWidth, uploadHeight, mipCount, format;
        } cases[] = {
            // Limit 1 uploads from level 1 with one level fewer.
            { 4096, 4096, true, 1, 4096, 2048, 2048, 12, kTexFormatRGBA32 },
            // A large limit stops at the last level whose sides are both at least 8.
            { 4096, 4096, true, 20, 4096, 8, 8, 4, kTexFormatRGBA32 },
            // Level 1 of 16 x 4 would be 2 high: level 0.
            { 16, 4, true, 1, 4096, 16, 4, 5, kTexFormatRGBA32 },
            // A single level is never skipped.
            { 256, 256, false, 3, 4096, 256, 256, 1, kTexFormatRGBA32 },
            // Too large with a single level: the placeholder.
            { 4096, 1024, false, 0, 2048, 1, 1, 1, kTexFormatARGB32 },
            // With a full chain the size limit skips to level 1.
            { 4096, 1024, true, 0, 2048, 2048, 512, 12, kTexFormatRGBA32 },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " limit " << c.limit << " max " << c.maxSize);
            Caps().maxTextureSize = c.maxSize;
            SetMasterTextureLimit(c.limit, false);
            Texture2D* texture = MakeTexture(c.width, c.height, kTexFormatRGBA32, c.mipmapped);
            // Entry 0 must be the upload of this row and not one left by an earlier row.
            Device().uploads2D.clear();
            Device().uploadedBytes.clear();
            texture->UpdateImageDataDontTouchMipmap();
            ASSERT_EQ(Device().uploads2D.size(), 1u);
            const Upload2D& upload = Device().uploads2D[0];
            EXPECT_EQ(upload.width, c.uploadWidth);
            EXPECT_EQ(upload.height, c.uploadHeight);
            EXPECT_EQ(upload.mipCount, c.mipCount);
            EXPECT_EQ(upload.format, c.format);
            EXPECT_EQ(upload.textureID, texture->GetTextureID());
            // The textures are all made as RGBA32, so an expected ARGB32 marks the placeholder
            // row, whose four bytes are compared directly. The other rows compare sizes: 16 x 4
            // with its chain is 64 + 16 + 4 + 2 + 1 = 87 pixels, or 348 bytes.
            if (c.format == kTexFormatARGB32)
                EXPECT_EQ(Device().uploadedBytes[0], (std::vector<uint8_t> { 0xFF, 0x80, 0x80, 0xFF }));
            else
                // The bytes from the first kept level to the end of the chain.
                EXPECT_EQ(int64_t(upload.dataSize), c.mipmapped ? GetMipChainSize(c.uploadWidth, c.uploadHeight, kTexFormatRGBA32)
                                                                : GetMipLevelSize(c.uploadWidth, c.uploadHeight, kTexFormatRGBA32));
            // The limits are not part of the texture, so they are set back for whatever runs next.
            Caps().maxTextureSize = 4096;
            SetMasterTextureLimit(0, false);
        }
    }

    TEST_F(Texture2DTest, UploadFlagsFollowTheTexture)
    {
        // Three uploads in a fixed order: the first, a plain repeat, and a forced one after the
        // texture stopped being readable. Changing the order changes the flags, because they
        // depend on what was uploaded before.
        Texture2D* texture = MakeTexture(8, 8, kTexFormatRGBA32, false);
        texture->UpdateImageDataDontTouchMipmap();
        texture->UpdateImageDataDontTouchMipmap();
        texture->SetIsReadable(false);
        texture->UploadTexture(true);
        ASSERT_EQ(Device().uploads2D.size(), 3u);
        // First upload is full; a repeat is not; forcing is; readable adds 16.
        EXPECT_EQ(Device().uploads2D[0].flags, 1u | 2u | 16u);
        // Bit 2 is gone because the texture was already uploaded; bit 16 stays while it is still
        // readable.
        EXPECT_EQ(Device().uploads2D[1].flags, 1u | 16u);
        // Forcing brings bit 2 back, and SetIsReadable(false) has removed bit 16.
        EXPECT_EQ(Device().uploads2D[2].flags, 1u | 2u);
        // A texture that is not readable drops its CPU copy after the upload.
        EXPECT_EQ(texture->GetTexData(), nullptr);
        // Losing the CPU copy does not undo the uploaded state.
        EXPECT_TRUE(texture->IsUploaded());
    }

    TEST_F(Texture2DTest, WithoutNPOTSupportANPOTImageGetsScaledAndPaddedCopies)
    {
        // With 0 the device takes no NPOT sizes, so 100 becomes the next power of two, 128, on
        // both sides.
        Caps().npot = 0;
        Texture2D* texture = MakeTexture(100, 100, kTexFormatRGBA32, false);
        EXPECT_EQ(texture->GetGLWidth(), 128);
        EXPECT_EQ(texture->GetGLHeight(), 128);
        SharedTextureData& data = *texture->GetTexData();
        // A red image with a green last column: the padded copy repeats it to the right.
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 100; ++x)
            {
                // The source rows are 100 pixels wide; the padded and scaled copies read below
                // have rows of 128.
                uint8_t* p = data.GetData() + (y * 100 + x) * 4;
                const bool edge = x == 99;
                p[0] = edge ? 0 : 255, p[1] = edge ? 255 : 0, p[2] = 0, p[3] = 255;
            }
        texture->UpdateImageDataDontTouchMipmap();
        // The order matters to the checks below: the scaled copy under the main ID comes first,
        // the padded copy under its own ID second.
        ASSERT_EQ(Device().uploads2D.size(), 2u);
        EXPECT_EQ(Device().uploads2D[0].textureID, texture->GetTextureID());
        EXPECT_EQ(Device().uploads2D[0].width, 128);
        EXPECT_EQ(Device().uploads2D[1].textureID, texture->GetPaddedTextureID());
        EXPECT_EQ(Device().uploads2D[1].width, 128);
        // The padded upload never carries the readable flag.
        EXPECT_EQ(Device().uploads2D[1].flags & 16u, 0u);
        EXPECT_TRUE(texture->IsPaddedUploaded());
        // Code that needs the unscaled image is given the padded copy once there is one.
        EXPECT_EQ(texture->GetUnscaledTextureID(), texture->GetPaddedTextureID());

        const std::vector<uint8_t>& padded = Device().uploadedBytes[1];
        auto pixel = [&](int32_t x, int32_t y) { return padded.data() + (y * 128 + x) * 4; };
        // The four samples are a source pixel, the green last column, the padding to its right
        // that repeats it, and the padding below that repeats the red of row 99.
        EXPECT_EQ(pixel(0, 0)[0], 255);
        EXPECT_EQ(pixel(99, 0)[1], 255);
        EXPECT_EQ(pixel(127, 50)[1], 255);
        EXPECT_EQ(pixel(10, 127)[0], 255);
        // The scaled copy spreads the image over all of 128 x 128: red on the left, green at the right edge.
        const std::vector<uint8_t>& scaled = Device().uploadedBytes[0];
        EXPECT_EQ(scaled[(64 * 128 + 10) * 4 + 0], 255);
        // Column 127 falls near source column 99.6, where filtering may mix in some red, so the
        // check asks for mostly green instead of 255.
        EXPECT_GT(scaled[(64 * 128 + 127) * 4 + 1], 128);
    }

    TEST_F(Texture2DTest, UsageSixUploadsOnlyThePaddedCopy)
    {
        Caps().npot = 0;
        Texture2D* texture = MakeTexture(100, 100, kTexFormatRGBA32, false);
        // The mode has to be set before the upload, since the upload decides then which copies to
        // make.
        texture->SetUsageMode(6);
        texture->UpdateImageDataDontTouchMipmap();
        ASSERT_EQ(Device().uploads2D.size(), 1u);
        // The padded image goes to the main ID here. No second texture is filled, which is why
        // IsPaddedUploaded stays false.
        EXPECT_EQ(Device().uploads2D[0].textureID, texture->GetTextureID());
        EXPECT_EQ(Device().uploads2D[0].width, 128);
        EXPECT_EQ(Device().uploads2D[0].usage, 6);
        EXPECT_FALSE(texture->IsPaddedUploaded());
        // The texel size follows the 128-wide device texture, not the 100-wide image.
        EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 128.0f);
    }

    TEST_F(Texture2DTest, CompressedNPOTUploadsAFittingLevelOrTheErrorImage)
    {
        // With 2, NPOT sizes go up unchanged. 100 is also a multiple of 4, so the DXT1 image is 25
        // x 25 whole blocks.
        Caps().npot = 2;
        Texture2D* direct = MakeTexture(100, 100, kTexFormatDXT1, false);
        direct->UpdateImageDataDontTouchMipmap();
        ASSERT_EQ(Device().uploads2D.size(), 1u);
        EXPECT_EQ(Device().uploads2D[0].width, 100);
        EXPECT_EQ(Device().uploads2D[0].format, kTexFormatDXT1);

        // Without NPOT support a 132 x 128 chain uploads its largest level that is whole blocks of
        // power-of-two sides, never the 0xCD fill of a scaled copy.
        Caps().npot = 0;
        Device().uploads2D.clear();
        Device().uploadedBytes.clear();
        Texture2D* chain = MakeTexture(132, 128, kTexFormatDXT1, true);
        // One value in the whole chain makes a byte from anywhere else, such as the fill of new
        // pixels, stand out in the loop below.
        std::memset(chain->GetTexData()->GetData(), 0x11, chain->GetTexData()->GetDataSize());
        chain->UpdateImageDataDontTouchMipmap();
        ASSERT_GE(Device().uploads2D.size(), 1u);
        const Upload2D& fitting = Device().uploads2D[0];
        // 132 x 128, 66 x 64, 33 x 32, then 16 x 16.
        EXPECT_EQ(fitting.format, kTexFormatDXT1);
        // 132, 66 and 33 are not powers of two, so level 3 is the first that fits. The chain has 8
        // levels, and 8 - 3 leaves the 5 expected here.
        EXPECT_EQ(fitting.width, 16);
        EXPECT_EQ(fitting.height, 16);
        EXPECT_EQ(fitting.mipCount, 5);
        // The reported device width changes with the upload to that of the level that was sent.
        EXPECT_EQ(chain->GetGLWidth(), 16);
        for (uint8_t byte : Device().uploadedBytes[0])
            ASSERT_EQ(byte, 0x11);

        // A single NPOT level has nothing that fits: the error image, logged.
        Device().uploads2D.clear();
        Device().uploadedBytes.clear();
        Texture2D* single = MakeTexture(100, 100, kTexFormatDXT5, false);
        single->SetName("Brick");
        LogCapture log;
        single->UpdateImageDataDontTouchMipmap();
        EXPECT_TRUE(log.Contains("Texture 'Brick'"));
        ASSERT_GE(Device().uploads2D.size(), 1u);
        // The error image is uncompressed, so the format sent no longer matches the texture's own
        // DXT5.
        EXPECT_EQ(Device().uploads2D[0].format, kTexFormatRGB24);
        EXPECT_EQ(Device().uploads2D[0].width, kErrorImageSide);
        // The size is asserted first so that the comparison below cannot run past the recorded
        // bytes.
        ASSERT_EQ(Device().uploadedBytes[0].size(), size_t(kErrorImageBytes));
        EXPECT_EQ(std::memcmp(Device().uploadedBytes[0].data(), GetErrorImagePixels(), kErrorImageBytes), 0);
    }

    TEST_F(Texture2DTest, InitTextureRefusesBadRequests)
    {
        Texture2D* texture = Make<Texture2D>();
        LogCapture log;
        // One above the largest side: 16384 itself gets past this check in the last refused
        // request below.
        EXPECT_FALSE(texture->InitTexture(16385, 4, kTexFormatRGBA32, 0, 1, -1, 0));
        EXPECT_TRUE(log.Contains("Texture has out of range width / height"));
        EXPECT_FALSE(texture->InitTexture(4, 4, 27, 0, 1, -1, 0));
        EXPECT_TRUE(log.Contains("TextureFormat is invalid!"));
        // Emptied so that the silence checked below speaks for the oversized request alone.
        log.Clear();
        // 16384^2 RGBAFloat x 2 images leaves 32 bits: false without a message.
        EXPECT_FALSE(texture->InitTexture(16384, 16384, kTexFormatRGBAFloat, 0, 2, -1, 0));
        EXPECT_TRUE(log.Messages().empty());
        // None of the refused requests leaves pixel data behind.
        EXPECT_EQ(texture->GetTexData(), nullptr);
        // A mip count the size cannot hold falls back to 1.
        ASSERT_TRUE(texture->InitTexture(64, 64, kTexFormatRGBA32, kTextureInitMipmapped, 1, 20, 0));
        // A side of 64 holds 7 levels. Asking for 20 gives 1, not the 7 that clamping would give.
        EXPECT_EQ(texture->CountMipmaps(), 1);
        ASSERT_TRUE(texture->InitTexture(64, 64, kTexFormatRGBA32, kTextureInitMipmapped, 1, -1, 0));
        // With -1 the full chain is made: 64, 32, 16, 8, 4, 2, 1.
        EXPECT_EQ(texture->CountMipmaps(), 7);
        // New pixels are 0xCD unless left uninitialised.
        EXPECT_EQ(texture->GetTexData()->GetData()[5], 0xCD);
    }

    TEST_F(Texture2DTest, RestrictedNPOTClampsAndRoundsSizes)
    {
        // With 1 the device takes NPOT sizes for textures without mipmaps only. The single-level
        // 100 x 60 keeps its size but is forced to clamp, and the mipmapped one is rounded up to
        // 128 x 64.
        Caps().npot = 1;
        Texture2D* texture = MakeTexture(100, 60, kTexFormatRGBA32, false);
        EXPECT_EQ(texture->GetGLWidth(), 100);
        EXPECT_EQ(texture->GetSettings().m_WrapMode, kTexWrapClamp);
        EXPECT_TRUE(texture->IsNonPowerOfTwoSupported());
        Texture2D* mipped = MakeTexture(100, 60, kTexFormatRGBA32, true);
        EXPECT_EQ(mipped->GetGLWidth(), 128);
        EXPECT_EQ(mipped->GetGLHeight(), 64);
        EXPECT_FALSE(mipped->IsNonPowerOfTwoSupported());
        // This rule concerns compressed formats: DXT1 goes from 100 to 128, while RGBA32 keeps an
        // odd 99.
        Caps().npotCompressedNeedsPOT = true;
        EXPECT_EQ(GetGLTextureSize(100, false, kTexFormatDXT1), 128);
        EXPECT_EQ(GetGLTextureSize(99, false, kTexFormatRGBA32), 99);
        Caps().npotCompressedNeedsPOT = false;
    }

    TEST_F(Texture2DTest, ApplyOnACompressedTextureUploadsWithoutRebuildAndStaysOnReload)
    {
        Texture2D* texture = MakeTexture(64, 64, kTexFormatDXT5, true);
        LogCapture log;
        // The first argument asks for rebuilt mipmaps, which a compressed texture skips without a
        // message. The second gives up the CPU copy, as the null data below shows.
        texture->Apply(true, true);
        EXPECT_FALSE(log.Contains("Rebuilding mipmaps"));
        EXPECT_EQ(texture->GetTexData(), nullptr);
        EXPECT_EQ(Device().CallsNamed("UploadTexture2D").size(), 1u);
        // With the CPU copy gone the texture could not be uploaded again, so an ordinary unload
        // keeps the device texture. Passing true deletes it regardless.
        texture->UnloadFromGfxDevice(false);
        EXPECT_TRUE(Device().CallsNamed("DeleteTexture").empty());
        texture->UnloadFromGfxDevice(true);
        EXPECT_EQ(Device().CallsNamed("DeleteTexture").size(), 1u);
    }

    TEST_F(Texture2DTest, RebuildMipMapAveragesFromLevelZero)
    {
        Texture2D* texture = MakeTexture(2, 2, kTexFormatRGBA32, true);
        uint8_t* pixels = texture->GetTexData()->GetData();
        const uint8_t level0[16] = { 0, 0, 0, 0, 100, 100, 100, 100, 200, 200, 200, 200, 100, 100, 100, 100 };
        std::memcpy(pixels, level0, 16);
        texture->UpdateImageData();
        // Level 0 takes 4 pixels of 4 bytes, so byte 16 is the first of level 1. It is (0 + 100 +
        // 200 + 100) / 4 = 100.
        EXPECT_EQ(pixels[16], 100);
        EXPECT_EQ(Device().uploads2D.back().mipCount, 2);

        Texture2D* compressed = MakeTexture(8, 8, kTexFormatDXT1, true);
        LogCapture log;
        // A direct request on a compressed texture is reported, unlike the same wish made through
        // Apply.
        compressed->RebuildMipMap();
        EXPECT_TRUE(log.Contains("Rebuilding mipmaps of compressed textures is not supported"));
    }

    TEST_F(Texture2DTest, StoredFormRoundTripsInEveryByteOrder)
    {
        const int32_t formats[] = { kTexFormatRGBA32, kTexFormatRGB565, kTexFormatARGB4444, kTexFormatARGBFloat, kTexFormatDXT1 };
        // Five formats by three stream kinds. Between them the formats have pixel words of 1, 2
        // and 4 bytes, as StoreWordsBigEndian treats them.
        for (int32_t format : formats)
            for (StreamKind kind : { kStreamNative, kStreamSwapped, kStreamConverting })
            {
                SCOPED_TRACE(testing::Message() << "format " << format << " kind " << kind);
                Texture2D* written = MakeTexture(16, 8, format, true);
                written->SetName("Stored");
                written->SetUsageMode(2);
                written->GetSettings().m_Aniso = 5;
                SharedTextureData& data = *written->GetTexData();
                // A running pattern over the whole image, so a lost level or a wrong offset shows
                // up in the final comparison.
                for (int64_t i = 0; i < data.GetImageSize(); ++i)
                    data.GetData()[i] = static_cast<uint8_t>(i * 7 + 3);
                std::vector<uint8_t> bytes = WriteObjectStream(*written, kind == kStreamSwapped);
                // The swapped writer turns typed fields but not the raw pixel bytes, so those are
                // reversed by hand. Without this the reader would turn words that were never in
                // the other order.
                if (kind == kStreamSwapped)
                    StoreWordsBigEndian(bytes, size_t(data.GetImageSize()), format);
                Texture2D* read = Make<Texture2D>();
                ReadObjectStream(*read, bytes, kind);
                ASSERT_NE(read->GetTexData(), nullptr);
                EXPECT_STREQ(read->GetName(), "Stored");
                EXPECT_EQ(read->GetDataWidth(), 16);
                EXPECT_EQ(read->GetDataHeight(), 8);
                EXPECT_EQ(read->GetTextureFormat(), format);
                // 16 x 8 has levels of 16, 8, 4, 2 and 1 across.
                EXPECT_EQ(read->CountMipmaps(), 5);
                EXPECT_EQ(read->GetUsageMode(), 2);
                EXPECT_EQ(read->GetSettings().m_Aniso, 5);
                EXPECT_EQ(read->GetDimension(), kTexDim2D);
                // Compared with the native source pixels, not with the stream, so the swapped case
                // passes only if the words were turned back.
                EXPECT_EQ(std::memcmp(read->GetTexData()->GetData(), data.GetData(), size_t(data.GetImageSize())), 0);
            }
    }

    TEST_F(Texture2DTest, VersionOneDataTakesItsMipCountFromMMipMap)
    {
        // The version 1 layout: a one-byte "m_MipMap" where version 2 stores the 4-byte mip count.
        Texture2D* written = MakeTexture(256, 128, kTexFormatAlpha8, true);
        written->SetName("Old");
        std::vector<uint8_t> bytes = WriteObjectStream(*written, false);
        TypeTree tree;
        // The tree starts out describing the current layout and is then edited to describe version
        // 1. It must agree with the bytes edited further down, field by field.
        GenerateTypeTree(*written, tree, 0);
        tree.Nodes()[0].m_Version = 1;
        bool renamed = false;
        for (TypeTreeNode& node : tree.Nodes())
            if (std::strcmp(tree.GetString(node.m_NameStrOffset), "m_MipCount") == 0)
            {
                // A node refers to its name and type by offset, so the new strings have to be
                // stored in this tree first.
                node.m_NameStrOffset = tree.StoreString("m_MipMap");
                node.m_TypeStrOffset = tree.StoreString("bool");
                node.m_ByteSize = 1;
                renamed = true;
            }
        // If no node carried the name, the tree would still describe version 2 and the edited
        // bytes would be read against the wrong layout.
        ASSERT_TRUE(renamed);
        // "m_Name" (4 + 3 + 1 padding), four ints, then mip count, two bools and two bytes of padding
        // become the flag, two bools and one byte.
        const size_t mipsAt = 24;
        // Four bytes of mip count give way to one flag at 24. The two bools move to 25 and 26, and
        // removing one of the two padding bytes leaves 27 as padding, so the next field starts at
        // 28, a multiple of 4.
        bytes.erase(bytes.begin() + mipsAt, bytes.begin() + mipsAt + 4);
        bytes.insert(bytes.begin() + mipsAt, uint8_t(1));
        bytes.erase(bytes.begin() + mipsAt + 3);
        for (bool mipMap : { true, false })
        {
            bytes[mipsAt] = mipMap ? 1 : 0;
            Texture2D* read = Make<Texture2D>();
            LogCapture log;
            // The edited tree goes along with the bytes, since the converting reader needs the
            // stored layout to find its fields.
            ReadObjectStream(*read, bytes, kStreamConverting, &tree);
            if (mipMap)
            {
                ASSERT_NE(read->GetTexData(), nullptr) << (log.Messages().empty() ? "" : log.Messages()[0]);
                // Version 1 holds no count, so a set flag means the full chain: 256 down to 1 is 9
                // levels.
                EXPECT_EQ(read->CountMipmaps(), 9);
            }
            else
            {
                // A single level where the stored image holds a whole chain: the level is taken and
                // the rest of the image is kept as stored.
                ASSERT_NE(read->GetTexData(), nullptr);
                EXPECT_EQ(read->CountMipmaps(), 1);
            }
            // The name sits before the edited bytes and has to survive both variants.
            EXPECT_STREQ(read->GetName(), "Old");
        }
    }

    TEST_F(Texture2DTest, StoredSizesThatDoNotAgreeLoadWithoutPixels)
    {
        struct Field
        {
            const char* what;
            size_t offset;
            int32_t value;
        };
        // An 8 x 8 RGBA32 chain has 4 levels, 64 + 16 + 4 + 1 = 85 pixels or 340 bytes. The bad
        // values below are chosen against these numbers.
        Texture2D* written = MakeTexture(8, 8, kTexFormatRGBA32, true);
        written->SetName("Bad");
        const std::vector<uint8_t> good = WriteObjectStream(*written, false);
        // "m_Name" is a 4-byte length, "Bad" and one byte of padding; the sizes follow.
        const size_t widthAt = 8, heightAt = 12, imageSizeAt = 16, formatAt = 20, mipsAt = 24, imagesAt = 32;
        // Each row damages one field. A height of 16385 is one over the largest side, 5 mips are
        // one more than 8 x 8 has, 100 bytes are fewer than the 340 of the chain, and 2 images ask
        // for twice the stored pixels.
        const Field fields[] = {
            { "format", formatAt, 27 },
            { "width", widthAt, 0 },
            { "height", heightAt, 16385 },
            { "mip count", mipsAt, 5 },
            { "mip count", mipsAt, 0 },
            { "image size", imageSizeAt, 100 },
            { "image count", imagesAt, 2 },
        };
        for (const Field& field : fields)
        {
            SCOPED_TRACE(field.what);
            // A fresh copy for each row keeps an earlier damaged field from hiding the one under
            // test.
            std::vector<uint8_t> bytes = good;
            // Copied as native bytes, which matches the native stream kind used to read them; the
            // offset is a plain byte position.
            std::memcpy(bytes.data() + field.offset, &field.value, 4);
            Texture2D* read = Make<Texture2D>();
            LogCapture log;
            ReadObjectStream(*read, bytes, kStreamNative);
            EXPECT_EQ(read->GetTexData(), nullptr);
            EXPECT_TRUE(log.Contains("Texture 'Bad' is loaded without pixels"));
            // The size is cleared along with the pixels, so no width is reported for an image that
            // is not there. The name is still read, and the message uses it.
            EXPECT_EQ(read->GetDataWidth(), 0);
        }
        // The unchanged bytes load.
        Texture2D* read = Make<Texture2D>();
        ReadObjectStream(*read, good, kStreamNative);
        EXPECT_NE(read->GetTexData(), nullptr);
        // A texture without pixels writes and reads back empty, silently.
        Texture2D* empty = Make<Texture2D>();
        // Capturing starts after the good load, so the silence belongs to the empty texture.
        LogCapture log;
        Texture2D* back = Make<Texture2D>();
        ReadObjectStream(*back, WriteObjectStream(*empty, false), kStreamNative);
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(back->GetTexData(), nullptr);
    }

    TEST_F(Texture2DTest, SwappedFilesTurnWordsOfSixteenAndThirtyTwoBitFormats)
    {
        // The same logical pixels stored by a machine of the other byte order read back as the
        // native texture holds them.
        Texture2D* texture = MakeTexture(4, 4, kTexFormatRGB565, false);
        uint16_t* words = reinterpret_cast<uint16_t*>(texture->GetTexData()->GetData());
        // The two bytes of each word differ, from 0x1234 up to 0x1243, so a missing swap cannot go
        // unnoticed.
        for (int i = 0; i < 16; ++i)
            words[i] = static_cast<uint16_t>(0x1234 + i);
        std::vector<uint8_t> bytes = WriteObjectStream(*texture, true);
        // The swapper turns typed fields only; the pixel bytes are what a big-endian machine stores.
        const size_t pixelsAt = bytes.size() - 32;
        for (size_t i = pixelsAt; i + 1 < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
        Texture2D* read = Make<Texture2D>();
        ReadObjectStream(*read, bytes, kStreamSwapped);
        ASSERT_NE(read->GetTexData(), nullptr);
        // Word 3 is 0x1234 + 3. Left unturned it would read 0x3712.
        EXPECT_EQ(reinterpret_cast<uint16_t*>(read->GetTexData()->GetData())[3], 0x1237);
    }

    TEST_F(Texture2DTest, LoadingThreadQueuesAndIntegrationUploadsOnce)
    {
        Texture2D* written = MakeTexture(64, 32, kTexFormatRGBA32, true);
        const std::vector<uint8_t> bytes = WriteObjectStream(*written, false);
        // The count after integration has to start from nothing.
        Device().uploads2D.clear();

        Texture2D* loaded = Make<Texture2D>();
        // Reading and preparing run off the main thread, where the upload may only be queued.
        std::thread loader([&]() {
            ReadObjectStream(*loaded, bytes, kStreamNative);
            loaded->PrepareAfterLoad();
        });
        // The join comes before any check, so the queue and the loaded texture are read without
        // racing the loader.
        loader.join();
        EXPECT_EQ(GetPendingTextureUploadCount(), 1u);
        // The loader thread has made no upload call; the data waits until the queue is processed
        // on the calling thread.
        EXPECT_TRUE(Device().uploads2D.empty());
        ProcessPendingTextureUploads();
        EXPECT_EQ(GetPendingTextureUploadCount(), 0u);
        ASSERT_EQ(Device().uploads2D.size(), 1u);
        const Upload2D& upload = Device().uploads2D[0];
        EXPECT_EQ(upload.textureID, loaded->GetTextureID());
        EXPECT_EQ(upload.width, 64);
        EXPECT_EQ(upload.height, 32);
        EXPECT_EQ(upload.mipCount, 7);
        // The same flags as the first upload of a readable texture in UploadFlagsFollowTheTexture,
        // so the queued path does not lose any.
        EXPECT_EQ(upload.flags, 1u | 2u | 16u);
        EXPECT_EQ(int64_t(upload.dataSize), GetMipChainSize(64, 32, kTexFormatRGBA32));

        // A texture destroyed while queued is skipped.
        Texture2D* doomed = Make<Texture2D>();
        ReadObjectStream(*doomed, bytes, kStreamNative);
        doomed->PrepareAfterLoad();
        // Destroyed between queueing and processing. The count staying at 1 shows that the queue
        // did not upload for the object that is gone.
        DestroySingleObject(doomed);
        ProcessPendingTextureUploads();
        EXPECT_EQ(Device().uploads2D.size(), 1u);
    }

    TEST_F(Texture2DTest, AwakeFromLoadUploadsUnlessTheModeSaysNot)
    {
        Texture2D* texture = MakeTexture(8, 8, kTexFormatRGBA32, false);
        // Mode 0x20 suppresses the upload even though the texture has pixels and has not been
        // uploaded yet.
        texture->AwakeFromLoad(static_cast<AwakeFromLoadMode>(0x20));
        EXPECT_TRUE(Device().uploads2D.empty());
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(Device().uploads2D.size(), 1u);
        // Mode 2 adds no upload either, so the count stays at the one made by the default mode.
        texture->AwakeFromLoad(static_cast<AwakeFromLoadMode>(2));
        EXPECT_EQ(Device().uploads2D.size(), 1u);
        Texture2D* empty = Make<Texture2D>();
        empty->AwakeFromLoad(kDefaultAwakeFromLoad);
        // Without pixels there is nothing to send, so the default mode makes no device upload
        // here.
        EXPECT_EQ(Device().uploads2D.size(), 1u);
    }
}
