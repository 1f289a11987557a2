// Cube maps and volume textures: creation checks, uploads on the recording device, the refused cube
// upload, and the volume's stored form with its checks.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/Textures/TextureTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Drives cube maps and volume textures through creation, upload, mip rebuilding and streaming.
    // Refused calls are checked twice, by the logged message and by what they leave behind: no
    // device call, or the earlier volume intact. Uploads are read back as text lines from the
    // recording device, so their sizes and level counts are compared as numbers in a string. The
    // stream tests write one object and read the bytes into a fresh one, sometimes after altering
    // them, which shows what the reader accepts.
    class CubemapTest : public TextureDeviceTest
    {
    };

    TEST_F(CubemapTest, InitTextureNeedsSquarePowerOfTwoFaces)
    {
        // Each case breaks one rule only: 64 x 32 has power of two sides but is not square, and 48
        // x 48 is square but not a power of two.
        const struct
        {
            int32_t width, height;
            const char* message;
        } refused[] = {
            { 64, 32, "Cubemap faces must be square" },
            { 48, 48, "Texture has non-power of two size" },
        };
        Cubemap* cube = Make<Cubemap>();
        for (const auto& c : refused)
        {
            LogCapture log;
            EXPECT_FALSE(cube->InitTexture(c.width, c.height, kTexFormatRGBA32, 0, 1, -1, 0));
            EXPECT_TRUE(log.Contains(c.message));
        }
        ASSERT_TRUE(cube->InitTexture(64, 64, kTexFormatRGBA32, kTextureInitMipmapped, 1, -1, 0));
        // The call asks for 1 image, yet a cube map holds six. The seven levels run 64, 32, 16, 8,
        // 4, 2, 1.
        EXPECT_EQ(cube->GetImageCount(), 6);
        EXPECT_EQ(cube->CountMipmaps(), 7);
        // The image size covers one face with its whole mip chain, so the full buffer is six times
        // this.
        EXPECT_EQ(cube->GetTexData()->GetImageSize(), GetMipChainSize(64, 64, kTexFormatRGBA32));
        EXPECT_EQ(cube->GetDimension(), kTexDimCube);
    }

    TEST_F(CubemapTest, UploadSendsSixFacesAndAlwaysClamps)
    {
        Cubemap* cube = Make<Cubemap>();
        ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatRGBA32, kTextureInitMipmapped, 6, -1, 0));
        ASSERT_EQ(cube->GetSettings().m_WrapMode, kTexWrapRepeat);
        // A limit of 2 is set so that any level skipping would show up in the recorded size and
        // level count.
        SetMasterTextureLimit(2, false);
        cube->UpdateImageDataDontTouchMipmap();
        cube->UpdateImageDataDontTouchMipmap();
        const std::vector<std::string> uploads = Device().CallsNamed("UploadTextureCube");
        ASSERT_EQ(uploads.size(), 2u);
        // For 16 x 16 this is 256 + 64 + 16 + 4 + 1 = 341 texels, or 1364 bytes a face and 8184
        // for the six.
        const int64_t face = GetMipChainSize(16, 16, kTexFormatRGBA32);
        // No quality skipping: the full 16 x 16 chain, full upload first and then not.
        EXPECT_EQ(uploads[0], "UploadTextureCube " + std::to_string(cube->GetTextureID()) + ", " + std::to_string(face * 6) + ", "
                + std::to_string(face) + ", 16, 4, 5, 3, 0");
        // Only the end of the second line is compared: the level count is still 5, and the value
        // after it has gone from 3 to 1.
        EXPECT_NE(uploads[1].find(", 5, 1, 0"), std::string::npos);
        // The upload writes the clamp mode into the texture's own settings, replacing the repeat
        // mode asserted above.
        EXPECT_EQ(cube->GetSettings().m_WrapMode, kTexWrapClamp);
        EXPECT_TRUE(Device().uploads2D.empty());
    }

    TEST_F(CubemapTest, UploadOfAnythingButSixSquareFacesIsRefused)
    {
        // A cube map read from a file that holds one image would be over-read by a cube upload.
        Texture2D* flat = Make<Texture2D>();
        ASSERT_TRUE(flat->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, -1, 0));
        // Writing a plain Texture2D and reading it as a cube map gives a cube object with a single
        // image, a state that InitTexture() does not produce.
        const std::vector<uint8_t> bytes = WriteObjectStream(*flat, false);
        Cubemap* cube = Make<Cubemap>();
        std::vector<uint8_t> withSources = bytes;
        const uint8_t sixNullReferences[4] = { 0, 0, 0, 0 };
        withSources.insert(withSources.end(), sixNullReferences, sixNullReferences + 4);
        ReadObjectStream(*cube, withSources, kStreamNative);
        // Confirms that the reader kept the single image. Otherwise the refusal below would not be
        // tested at all.
        ASSERT_EQ(cube->GetImageCount(), 1);
        LogCapture log;
        cube->UploadTexture(false);
        EXPECT_TRUE(log.Contains("GetGLWidth() != GetGLHeight() || GetImageCount() != 6"));
        EXPECT_TRUE(Device().CallsNamed("UploadTextureCube").empty());
    }

    TEST_F(CubemapTest, RebuildMipMapNeedsSixUncompressedFaces)
    {
        Cubemap* cube = Make<Cubemap>();
        ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatDXT1, kTextureInitMipmapped, 6, -1, 0));
        LogCapture log;
        cube->RebuildMipMap();
        EXPECT_TRUE(log.Contains("Rebuilding mipmaps of compressed textures is not supported"));
        ASSERT_TRUE(cube->InitTexture(2, 2, kTexFormatAlpha8, kTextureInitMipmapped, 6, -1, 0));
        // The reference is taken after the second InitTexture(), because that call sets up new
        // image data in place of the DXT1 data.
        SharedTextureData& data = *cube->GetTexData();
        for (int32_t face = 0; face < 6; ++face)
        {
            uint8_t* level0 = data.GetLevelData(face, 0);
            // The four texels of a 2 x 2 face share one value, so their average in level 1 is that
            // value whatever the rounding. The values 0 to 200 fit a byte and differ per face, so
            // a mix-up between faces would show.
            level0[0] = level0[1] = level0[2] = level0[3] = static_cast<uint8_t>(face * 40);
        }
        cube->RebuildMipMap();
        for (int32_t face = 0; face < 6; ++face)
            EXPECT_EQ(data.GetLevelData(face, 1)[0], face * 40);
    }

    TEST_F(CubemapTest, StoredFormKeepsTheSourceReferences)
    {
        Cubemap* cube = Make<Cubemap>();
        ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0));
        std::memset(cube->GetTexData()->GetData(), 0x5A, size_t(cube->GetTexData()->GetImageSize()) * 6);
        Cubemap* read = Make<Cubemap>();
        ReadObjectStream(*read, WriteObjectStream(*cube, false), kStreamConverting);
        ASSERT_NE(read->GetTexData(), nullptr);
        EXPECT_EQ(read->GetImageCount(), 6);
        // A 4 x 4 RGBA32 face takes 64 bytes, so index 383 is the last byte of the sixth face. A
        // reader that stopped early would miss it.
        EXPECT_EQ(read->GetTexData()->GetData()[6 * 64 - 1], 0x5A);
    }

    class Texture3DTest : public TextureDeviceTest
    {
    };

    TEST_F(Texture3DTest, InitTextureChecksAndSizes)
    {
        Texture3D* volume = Make<Texture3D>();
        ASSERT_TRUE(volume->InitTexture(16, 16, 16, kTexFormatRGBA32, true));
        EXPECT_EQ(volume->CountMipmaps(), 5);
        // The levels hold 4096 + 512 + 64 + 8 + 1 = 4681 voxels, times 4 bytes.
        EXPECT_EQ(volume->GetDataSize(), 18724u);
        // The buffer extends past GetDataSize(), and the fourth byte beyond the data must hold the
        // fill value 0xCD.
        EXPECT_EQ(volume->GetVoxelData()[18724 + 3], 0xCD);

        // The two 2048 cases show the order of the checks: 2048 is within range, and the float
        // format is refused before the size is judged. With ARGB32 the volume needs 2^35 bytes,
        // which would wrap to 0 in 32 bits, so the size has to be computed in a wider type.
        const struct
        {
            int32_t w, h, d, format;
            const char* message;
        } refused[] = {
            { 12, 16, 16, kTexFormatRGBA32, "Texture3D has non-power of two size" },
            { 16, 16, 16, kTexFormatDXT1, "Invalid texture format for Texture3D" },
            { 4096, 1, 1, kTexFormatAlpha8, "Texture3D has out of range width / height / depth" },
            { 2048, 2048, 2048, kTexFormatRGBAFloat, "Invalid texture format for Texture3D" },
            { 2048, 2048, 2048, kTexFormatARGB32, "Texture3D is too large" },
        };
        for (const auto& c : refused)
        {
            SCOPED_TRACE(c.message);
            LogCapture log;
            EXPECT_FALSE(volume->InitTexture(c.w, c.h, c.d, c.format, false));
            EXPECT_TRUE(log.Contains(c.message));
            // The volume made before is kept whole.
            EXPECT_EQ(volume->GetDataWidth(), 16);
            EXPECT_EQ(volume->GetDepth(), 16);
            EXPECT_EQ(volume->GetDataSize(), 18724u);
        }
    }

    TEST_F(Texture3DTest, UploadNeedsDeviceSupport)
    {
        Texture3D* volume = Make<Texture3D>();
        ASSERT_TRUE(volume->InitTexture(4, 4, 2, kTexFormatAlpha8, false));
        // The cap is consulted at upload time, so the volume made before keeps its voxels and can
        // be uploaded once support is back.
        Caps().has3DTextures = false;
        EXPECT_FALSE(volume->UploadTexture(false));
        EXPECT_FALSE(volume->IsUploaded());
        Caps().has3DTextures = true;
        volume->Apply(false);
        EXPECT_TRUE(volume->IsUploaded());
        EXPECT_EQ(Device().CallsNamed("UploadTexture3D").back(),
            "UploadTexture3D " + std::to_string(volume->GetTextureID()) + ", 32, 4, 4, 2, 1, 1, 2");
        volume->UnloadFromGfxDevice(false);
        EXPECT_FALSE(volume->IsUploaded());
    }

    TEST_F(Texture3DTest, StoredFormRoundTripsAndRefusesSizesThatDoNotAgree)
    {
        Texture3D* volume = Make<Texture3D>();
        // The levels are 4 x 2 x 2, 2 x 1 x 1 and 1 x 1 x 1, with each side stopping at 1. That
        // makes 19 voxels, or 76 bytes.
        ASSERT_TRUE(volume->InitTexture(4, 2, 2, kTexFormatRGBA32, true));
        for (uint32_t i = 0; i < volume->GetDataSize(); ++i)
            volume->GetVoxelData()[i] = static_cast<uint8_t>(i);
        volume->SetName("Fog");
        const std::vector<uint8_t> good = WriteObjectStream(*volume, false);
        for (StreamKind kind : { kStreamNative, kStreamSwapped, kStreamConverting })
        {
            Texture3D* read = Make<Texture3D>();
            // Only the swapped kind needs bytes written in the other order; the native and
            // converting readers share the same stream.
            ReadObjectStream(*read, kind == kStreamSwapped ? WriteObjectStream(*volume, true) : good, kind);
            ASSERT_EQ(read->GetDataSize(), volume->GetDataSize());
            EXPECT_EQ(read->CountMipmaps(), 3);
            EXPECT_EQ(std::memcmp(read->GetVoxelData(), volume->GetVoxelData(), volume->GetDataSize()), 0);
        }
        // "m_Name" takes 8 bytes; then width, height, depth, format, mip count, data size.
        const struct
        {
            size_t offset;
            // The offsets pick width, depth, format, mip count and data size. In the good stream
            // the last two are 3 and 76, so 9 and 100 contradict the dimensions.
            int32_t value;
        } fields[] = { { 8, 3 }, { 16, 4096 }, { 20, 10 }, { 24, 9 }, { 28, 100 } };
        for (const auto& f : fields)
        {
            SCOPED_TRACE(f.offset);
            std::vector<uint8_t> bytes = good;
            // Patches one field in host byte order, which is why the stream is read as native. The
            // other fields stay valid, so a refusal comes from this one.
            std::memcpy(bytes.data() + f.offset, &f.value, 4);
            Texture3D* read = Make<Texture3D>();
            LogCapture log;
            ReadObjectStream(*read, bytes, kStreamNative);
            EXPECT_EQ(read->GetVoxelData(), nullptr);
            EXPECT_TRUE(log.Contains("Texture3D 'Fog' is loaded without voxels"));
        }
    }
}
