// The host's screen capture: the stored file (top row first, no alpha, only ever complete), the
// request through the bridge's two entries with a device that reads back, and the outcomes that must
// fail the run (no read-back, an unwritable path, a request never performed).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "Runtime/Platform/iOS/ScreenCapture.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

namespace
{
    struct DecodedPng
    {
        int width = 0;
        int height = 0;
        int colorType = -1;
        // RGBA32, the file's first row first.
        std::vector<uint8_t> rgba;
    };

    bool ReadPng(const std::string& path, DecodedPng& out)
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return false;
        std::vector<uint8_t> bytes;
        uint8_t buffer[4096];
        for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + read);
        std::fclose(file);
        if (bytes.size() < 26)
            return false;
        out.colorType = bytes[25];
        PngDecoder decoder;
        decoder.SetMemorySource(bytes.data(), bytes.size());
        if (decoder.HasError())
            return false;
        out.width = decoder.GetWidth();
        out.height = decoder.GetHeight();
        out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
        decoder.Decode(out.rgba.data(), out.width * 4, false, kTexFormatRGBA32);
        return !decoder.HasError();
    }

    bool Exists(const std::string& path)
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file != nullptr)
            std::fclose(file);
        return file != nullptr;
    }

    // A 3 x 2 image whose rows differ, as the device reads it: bottom row first, alpha 5.
    const uint8_t kPixels[] = {
        10, 20, 30, 5, 11, 21, 31, 5, 12, 22, 32, 5,
        200, 100, 50, 5, 201, 101, 51, 5, 202, 102, 52, 5,
    };

    TEST(ScreenCaptureStore, WritesAnOpaqueRgbFileWhoseFirstRowIsTheTopAndLeavesNoTemporaryFile)
    {
        TempFolder folder;
        const std::string path = folder.Child("shot.png");
        // An older file at the name is replaced whole.
        FILE* old = std::fopen(path.c_str(), "wb");
        ASSERT_NE(old, nullptr);
        std::fputs("old", old);
        std::fclose(old);

        ASSERT_TRUE(StoreScreenCaptureImage(kPixels, 3, 2, path.c_str()));
        EXPECT_EQ(folder.ListNames(), "shot.png");
        DecodedPng png;
        ASSERT_TRUE(ReadPng(path, png));
        EXPECT_EQ(png.colorType, 2) << "RGB, no alpha channel";
        ASSERT_EQ(png.width, 3);
        ASSERT_EQ(png.height, 2);
        // The file's first row is the image's top: the second row the device read.
        for (int row = 0; row < 2; ++row)
            for (int x = 0; x < 3; ++x)
                for (int channel = 0; channel < 4; ++channel)
                {
                    const int deviceRow = 1 - row;
                    const uint8_t expected = channel == 3 ? 255 : kPixels[(deviceRow * 3 + x) * 4 + channel];
                    EXPECT_EQ(png.rgba[(row * 3 + x) * 4 + channel], expected) << "row " << row << " x " << x << " channel " << channel;
                }
    }

    TEST(ScreenCaptureStore, RefusesWhatItCannotWriteAndLeavesNothingBehind)
    {
        TempFolder folder;
        const std::string missingFolder = folder.Child("missing/shot.png");
        EXPECT_FALSE(StoreScreenCaptureImage(kPixels, 3, 2, missingFolder.c_str()));
        // A folder in the way of the rename: the temporary file is written, then removed again.
        const std::string blocked = folder.Child("blocked.png");
        ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
        FILE* inside = std::fopen((blocked + "/inside").c_str(), "w");
        ASSERT_NE(inside, nullptr);
        std::fclose(inside);
        EXPECT_FALSE(StoreScreenCaptureImage(kPixels, 3, 2, blocked.c_str()));
        EXPECT_EQ(folder.ListNames(), "blocked.png");
        EXPECT_FALSE(StoreScreenCaptureImage(nullptr, 3, 2, folder.Child("a.png").c_str()));
        EXPECT_FALSE(StoreScreenCaptureImage(kPixels, 0, 2, folder.Child("a.png").c_str()));
        EXPECT_FALSE(StoreScreenCaptureImage(kPixels, 3, 2, ""));
        EXPECT_EQ(folder.ListNames(), "blocked.png");
    }

    // A null device with a 3 x 2 target that reads back kPixels (or refuses to).
    class ReadBackDevice : public NullGfxDevice
    {
    public:
        ReadBackDevice()
        {
            m_Target = {};
            m_Target.width = 3;
            m_Target.height = 2;
        }
        RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) const override
        {
            return index == 0 ? const_cast<RenderSurfaceBase*>(&m_Target) : nullptr;
        }
        bool CaptureScreenshot(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32) override
        {
            ++reads;
            if (refuse || left != 0 || bottom != 0 || width != 3 || height != 2)
                return false;
            std::copy(std::begin(kPixels), std::end(kPixels), rgba32);
            return true;
        }
        bool refuse = false;
        int reads = 0;

    private:
        RenderSurfaceBase m_Target;
    };

    class ScreenCaptureTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ResetScreenCaptureForTests();
            device = ORVIX_NEW(ReadBackDevice, kMemGfxDevice)();
            SetGfxDevice(device);
        }
        void TearDown() override
        {
            ResetScreenCaptureForTests();
            DestroyGfxDevice();
        }
        ReadBackDevice* device = nullptr;
        TempFolder folder;
        LogCapture log;
    };

    TEST_F(ScreenCaptureTest, ARequestIsPendingUntilTheCaptureAndTheStoreIsWaitedFor)
    {
        EXPECT_FALSE(IsScreenCapturePending());
        CaptureScreen();
        EXPECT_EQ(device->reads, 0) << "nothing is read without a request";
        EXPECT_TRUE(FinishScreenCaptures()) << "no request, nothing to fail";

        const std::string path = folder.Child("frame.png");
        RequestScreenCapture(path.c_str());
        EXPECT_TRUE(IsScreenCapturePending());
        CaptureScreen();
        EXPECT_FALSE(IsScreenCapturePending()) << "one request, one capture";
        CaptureScreen();
        EXPECT_EQ(device->reads, 1);
        EXPECT_TRUE(FinishScreenCaptures());
        DecodedPng png;
        ASSERT_TRUE(ReadPng(path, png)) << "the store was waited for";
        EXPECT_EQ(png.width, 3);
        EXPECT_EQ(png.rgba[0], 200) << "top row first";
        EXPECT_TRUE(log.Messages().empty());
    }

    TEST_F(ScreenCaptureTest, EachWayOfLosingTheCaptureIsLoggedAndFailsTheRun)
    {
        struct Case
        {
            const char* label;
            const char* file;
            bool refuse;
            bool capture;
            const char* message;
        };
        const Case cases[] = {
            { "read-back refused", "a.png", true, true, "Failed to capture screen shot" },
            { "unwritable path", "missing/b.png", false, true, "Failed to store screen shot" },
            { "never captured", "c.png", false, false, "Failed to capture screen shot" },
        };
        for (const Case& c : cases)
        {
            ResetScreenCaptureForTests();
            log.Clear();
            device->refuse = c.refuse;
            const std::string path = folder.Child(c.file);
            RequestScreenCapture(path.c_str());
            if (c.capture)
                CaptureScreen();
            EXPECT_FALSE(FinishScreenCaptures()) << c.label;
            EXPECT_FALSE(FinishScreenCaptures()) << c.label << ": the outcome stays";
            EXPECT_TRUE(log.Contains(c.message)) << c.label;
            EXPECT_EQ(log.Messages().size(), 1u) << c.label;
            EXPECT_FALSE(Exists(path)) << c.label;
        }
        EXPECT_EQ(folder.ListNames(), "");
    }
}
