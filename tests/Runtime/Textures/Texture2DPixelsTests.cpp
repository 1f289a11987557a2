// Texture2D pixel access: the readability messages, frame and level checks, whole-level reads and
// writes with PVRTC decoded at its block minimum, and ReadPixels clipped to the texture and the
// current target.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Textures/TextureTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Checks pixel reads and writes on CPU images, and ReadPixels through a test device that
    // records the rectangles it is asked for. The tests make a texture, call one accessor and then
    // look at the returned flag, the captured log or the recorded readbacks. Messages that are
    // said once are remembered outside the texture, so TearDown forgets them before the base
    // fixture shuts down.
    class Texture2DPixelsTest : public TextureDeviceTest
    {
    protected:
        void TearDown() override
        {
            ClearLogMessagesOnce();
            TextureDeviceTest::TearDown();
        }

        Texture2D* MakeTexture(int32_t width, int32_t height, int32_t format, bool mipmapped = false)
        {
            Texture2D* texture = Make<Texture2D>();
            texture->SetName("Pixels");
            EXPECT_TRUE(texture->InitTexture(width, height, format, mipmapped ? kTextureInitMipmapped : 0, 1, -1, 0));
            return texture;
        }

        // Counts messages that contain the text; finding it twice in one message still adds 1.
        size_t CountMessages(const LogCapture& log, const std::string& text)
        {
            size_t count = 0;
            for (const std::string& message : log.Messages())
                count += message.find(text) != std::string::npos;
            return count;
        }
    };

    TEST_F(Texture2DPixelsTest, WithoutACPUImageEveryAccessIsRefusedWithOneMessage)
    {
        Texture2D* unreadable = Make<Texture2D>();
        unreadable->SetName("Sky");
        unreadable->SetIsReadable(false);
        Texture2D* empty = Make<Texture2D>();
        empty->SetName("Empty");
        LogCapture log;
        const ColorRGBAf red(1, 0, 0, 1);
        // Three rounds refuse six calls on 'Sky' and three checks on 'Empty', yet the log must
        // hold one message for each texture.
        for (int i = 0; i < 3; ++i)
        {
            unreadable->SetPixel(0, 1, 1, red);
            const ColorRGBAf sample = unreadable->GetPixelBilinear(0, 0.5f, 0.5f);
            // A refused sample comes back with full red and green rather than zeros.
            EXPECT_EQ(sample.r, 1.0f);
            EXPECT_EQ(sample.g, 1.0f);
            EXPECT_FALSE(empty->CheckReadable());
        }
        EXPECT_EQ(CountMessages(log, "Texture 'Sky' is not readable, the texture memory can not be accessed from scripts. Mark the texture readable "
                                     "when the data is built."),
            1u);
        EXPECT_EQ(CountMessages(log, "Texture 'Empty' has no data"), 1u);
        ColorRGBA32 block[4];
        // The arguments are x, y, width, height, level, output and image, so this block is 0 wide
        // and 5 high. It succeeds before readability matters, while the 2 x 2 block below is
        // refused.
        EXPECT_TRUE(unreadable->GetPixelBlock32(0, 0, 0, 5, 0, block, 0)) << "an empty block needs no pixels";
        EXPECT_FALSE(unreadable->GetPixelBlock32(0, 0, 2, 2, 0, block, 0));
        EXPECT_FALSE(unreadable->GetPixels32(0, block, 4));
    }

    TEST_F(Texture2DPixelsTest, FrameAndLevelChecksComeBeforeThePixels)
    {
        Texture2D* texture = MakeTexture(8, 8, kTexFormatRGBA32, true);
        const ColorRGBAf colors[4] = {};
        struct Case
        {
            const char* message;
            void (*call)(Texture2D&, const ColorRGBAf*);
        };
        // The 8 x 8 chain has levels 0 to 3 and a single image, so level 4 is the first bad level
        // and image 1 the first bad image. The lambdas capture nothing, which lets them convert to
        // plain function pointers.
        const Case cases[] = {
            { "SetPixel called on an undefined image (valid values are 0 - 0", [](Texture2D& t, const ColorRGBAf* c) { t.SetPixel(1, 0, 0, c[0]); } },
            { "SetPixels called on an undefined image (valid values are 0 - 0",
                [](Texture2D& t, const ColorRGBAf* c) { t.SetPixels(0, 0, 2, 2, c, 4, 0, 2); } },
            { "Invalid mip level", [](Texture2D& t, const ColorRGBAf* c) { t.SetPixels(0, 0, 2, 2, c, 4, 4, 0); } },
            { "GetPixelBilinear called on an undefined image (valid values are 0 - 0",
                [](Texture2D& t, const ColorRGBAf*) { t.GetPixelBilinear(-1, 0, 0); } },
            { "GetPixels called on an undefined image (valid values are 0 - 0",
                [](Texture2D& t, const ColorRGBAf*) {
                    ColorRGBA32 out[4];
                    EXPECT_FALSE(t.GetPixelBlock32(0, 0, 2, 2, 0, out, 3));
                } },
            { "Invalid mip level", [](Texture2D& t, const ColorRGBAf*) {
                 // 64 entries would hold the whole of level 0, so the refusal comes from level 9
                 // and not from a short buffer.
                 ColorRGBA32 out[64];
                 EXPECT_FALSE(t.GetPixels32(9, out, 64));
             } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.message);
            LogCapture log;
            c.call(*texture, colors);
            EXPECT_TRUE(log.Contains(c.message));
        }
    }

    TEST_F(Texture2DPixelsTest, WholeLevelsReadAndWriteAsRGBA32)
    {
        Texture2D* texture = MakeTexture(4, 2, kTexFormatARGB32, true);
        std::vector<ColorRGBA32> colors(8);
        // Red, green and blue differ from pixel to pixel and from one another. A channel mixed up
        // between the ARGB32 storage and the RGBA32 view would be noticed.
        for (size_t i = 0; i < colors.size(); ++i)
            colors[i] = ColorRGBA32(uint8_t(i * 30), uint8_t(255 - i), uint8_t(i), uint8_t(200));
        texture->SetPixels32(0, colors.data(), 8);
        std::vector<ColorRGBA32> read(8);
        ASSERT_TRUE(texture->GetPixels32(0, read.data(), 8));
        for (size_t i = 0; i < colors.size(); ++i)
        {
            EXPECT_EQ(read[i].r, colors[i].r) << i;
            EXPECT_EQ(read[i].g, colors[i].g) << i;
            EXPECT_EQ(read[i].a, colors[i].a) << i;
        }
        // One short: nothing written, nothing said.
        std::vector<ColorRGBA32> other(8, ColorRGBA32(1, 2, 3, 4));
        LogCapture log;
        // A level of 4 x 2 needs 8 colors. A short write is dropped in silence, whereas the short
        // read further down is refused with a message.
        texture->SetPixels32(0, other.data(), 7);
        EXPECT_TRUE(log.Messages().empty());
        ASSERT_TRUE(texture->GetPixels32(0, read.data(), 8));
        EXPECT_EQ(read[0].r, colors[0].r);
        EXPECT_FALSE(texture->GetPixels32(0, read.data(), 7));
        EXPECT_TRUE(log.Contains("GetPixels32 failed: insufficent pixel buffer size (7), must be at least 4 x 2"));
        // Level 1 is 2 x 1.
        EXPECT_TRUE(texture->GetPixels32(1, read.data(), 2));
    }

    TEST_F(Texture2DPixelsTest, CompressedLevelsDecodePVRTCAtTheBlockMinimumAndNothingElse)
    {
        Texture2D* pvrtc = MakeTexture(256, 256, kTexFormatPVRTC_RGB4, true);
        std::vector<ColorRGBA32> out(65536);
        LogCapture log;
        // 256 x 256 is 65536 pixels, so this buffer is short by exactly one.
        EXPECT_FALSE(pvrtc->GetPixels32(0, out.data(), 65535));
        EXPECT_TRUE(log.Contains("must be at least 256 x 256"));
        EXPECT_TRUE(pvrtc->GetPixels32(0, out.data(), 65536));
        // Level 6 is 4 x 4 but decodes as the 8 x 8 minimum.
        EXPECT_FALSE(pvrtc->GetPixels32(6, out.data(), 63));
        // 8 x 8 needs 64 entries although the level itself has 16 pixels; 63 was refused just
        // above.
        EXPECT_TRUE(pvrtc->GetPixels32(6, out.data(), 64));

        Texture2D* dxt = MakeTexture(16, 16, kTexFormatDXT1);
        std::vector<ColorRGBA32> untouched(256, ColorRGBA32(9, 9, 9, 9));
        // The buffer is large enough for 16 x 16, so the format alone causes the refusal, and the
        // first and last entries show that the output was left as it was.
        EXPECT_FALSE(dxt->GetPixels32(0, untouched.data(), 256));
        EXPECT_EQ(untouched[0].r, 9);
        EXPECT_EQ(untouched[255].a, 9);
    }

    TEST_F(Texture2DPixelsTest, ReadPixelsClipsToTheTextureAndTheCurrentTarget)
    {
        // The capabilities are set before the target awakes, because the render texture is created
        // against what the device says it supports.
        GraphicsCaps& caps = Caps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextures = 2;
        caps.supportsRenderTextureFormat[0] = true;
        RenderTexture* target = Make<RenderTexture>();
        target->SetWidth(64);
        target->SetHeight(64);
        target->AwakeFromLoad(kDefaultAwakeFromLoad);
        // ReadPixels takes its source from the active target, so without this the cases would not
        // be clipped to 64 x 64.
        ASSERT_TRUE(RenderTexture::SetActive(target, 0, -1, 0));

        Texture2D* texture = MakeTexture(128, 128, kTexFormatARGB32);
        struct Case
        {
            int32_t x, y, width, height, destX, destY;
            RectInt read;
        };
        // Row one spans x -10 to 90 and is cut to 0 to 64. Row two ends at -10 + 50 = 40. Row
        // three keeps 64 - 40 = 24 by 64 - 8 = 56. Row four is limited by the 128 x 128 texture
        // instead: 128 - 100 = 28 by 128 - 120 = 8.
        const Case cases[] = {
            { -10, 0, 100, 10, 0, 0, { 0, 0, 64, 10 } },
            { -10, 0, 50, 10, 0, 0, { 0, 0, 40, 10 } },
            { 40, 8, 100, 100, 0, 0, { 40, 8, 24, 56 } },
            { 0, 0, 64, 64, 100, 120, { 0, 0, 28, 8 } },
        };
        for (const Case& c : cases)
        {
            // Emptied on each pass so that entry 0 belongs to the current case.
            Device().readbacks.clear();
            texture->ReadPixels(0, c.x, c.y, c.width, c.height, c.destX, c.destY, false, false);
            ASSERT_EQ(Device().readbacks.size(), 1u) << c.x;
            EXPECT_EQ(Device().readbacks[0].x, c.read.x);
            EXPECT_EQ(Device().readbacks[0].y, c.read.y);
            EXPECT_EQ(Device().readbacks[0].width, c.read.width);
            EXPECT_EQ(Device().readbacks[0].height, c.read.height);
        }
        // Rectangles that clip to nothing read nothing.
        Device().readbacks.clear();
        // The first rectangle ends at x -100, left of the target; the second starts at 70, right
        // of its 64 columns.
        texture->ReadPixels(0, -200, 0, 100, 10, 0, 0, false, false);
        texture->ReadPixels(0, 70, 0, 10, 10, 0, 0, false, false);
        EXPECT_TRUE(Device().readbacks.empty());

        LogCapture log;
        // Column 128 is one past the last column of the texture. The calls from here to the RGBA32
        // one each break a different rule, and one log serves them all because their messages
        // differ.
        texture->ReadPixels(0, 0, 0, 4, 4, 128, 0, false, false);
        EXPECT_TRUE(log.Contains("Trying to read pixels out of bounds"));
        texture->ReadPixels(0, 0, 0, -4, 4, 0, 0, false, false);
        EXPECT_TRUE(log.Contains("Negative read pixels rectangle width|height"));
        texture->ReadPixels(1, 0, 0, 4, 4, 0, 0, false, false);
        EXPECT_TRUE(log.Contains("ReadPixels called on undefined image 1 (valid values are 0 - 0"));
        Texture2D* rgba = MakeTexture(8, 8, kTexFormatRGBA32);
        rgba->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
        EXPECT_TRUE(log.Contains("Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf"));
        // The list was last cleared before the two rectangles that clip to nothing, so this covers
        // the refused calls as well.
        EXPECT_TRUE(Device().readbacks.empty());

        // From the back buffer outside a frame: said, and read all the same.
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        // Dropping the earlier messages ties the next check to the back buffer read.
        log.Clear();
        texture->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
        EXPECT_TRUE(log.Contains("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame."));
        EXPECT_EQ(Device().readbacks.size(), 1u);
        ColorRGBA32 pixel[1];
        ASSERT_TRUE(texture->GetPixelBlock32(0, 0, 1, 1, 0, pixel, 0));
        // The device fills its readbacks with this byte, so finding it in the texture shows that
        // the result was stored in the CPU image.
        EXPECT_EQ(pixel[0].r, Device().readbackByte);
    }
}
