// The launch picture: its name from idiom, screen, scale, system and orientation, the flags from
// the supported orientations, the PNG file from the bundle folder, and the spinner's key.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "Classes/UI/SplashScreen.h"
#include "Platform/Host/HostSettings.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Support/LogCapture.h"
#include "tools/DefaultData/LaunchPicture.h"

namespace
{
    SplashScreenInfo Phone(float width, float height, float scale, const char* system)
    {
        SplashScreenInfo info;
        info.width = width;
        info.height = height;
        info.scale = scale;
        info.systemAtLeast70 = std::string(system) >= "7.0";
        info.systemAtLeast80 = std::string(system) >= "8.0";
        return info;
    }

    SplashScreenInfo Pad(float scale, const char* system)
    {
        SplashScreenInfo info = Phone(768, 1024, scale, system);
        info.idiom = kHostIdiomPad;
        return info;
    }

    HostSettings Supporting(const char* orientations)
    {
        HostSettings settings;
        settings.values["UISupportedInterfaceOrientations"] = orientations;
        return settings;
    }

    const char* const kAllFour =
        "UIInterfaceOrientationPortrait, UIInterfaceOrientationPortraitUpsideDown, UIInterfaceOrientationLandscapeRight, UIInterfaceOrientationLandscapeLeft";

    void AppendBytes(void* userData, const uint8_t* bytes, size_t length)
    {
        static_cast<std::vector<uint8_t>*>(userData)->insert(static_cast<std::vector<uint8_t>*>(userData)->end(), bytes, bytes + length);
    }

    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = testing::TempDir() + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr)
        {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path;
    }
}

TEST(SplashScreenNames, PicturesAreNamedFromTheScreenSystemAndOrientation)
{
    struct Case
    {
        SplashScreenInfo info;
        const char* orientations;
        int32_t orientation;
        const char* catalogName;
        const char* fileName;
    };
    const Case cases[] = {
        // A zoomed larger phone: 667 points at scale 3 takes the @2x picture of system 8.
        {Phone(375, 667, 3, "8.0"), "UIInterfaceOrientationPortrait", 1, "LaunchImage~667h", "LaunchImage-800-667h@2x"},
        {Phone(320, 568, 2, "7.0"), "UIInterfaceOrientationPortrait", 1, "LaunchImage~568h", "LaunchImage-700-568h@2x"},
        {Pad(2, "9.0"), kAllFour, 3, "LaunchImage~iPad", "LaunchImage-700-Landscape@2x~ipad"},
        {Pad(2, "9.0"), kAllFour, 2, "LaunchImage~iPad", "LaunchImage-700-Portrait@2x~ipad"},
        // A pad that supports only landscape shows it even when held upright.
        {Pad(1, "6.1"), "UIInterfaceOrientationLandscapeLeft", 1, "LaunchImage~iPad", "LaunchImage-Landscape~ipad"},
        // The 736-point phone turns its picture and takes @3x.
        {Phone(414, 736, 3, "8.0"), kAllFour, 4, "LaunchImage~736h", "LaunchImage-800-Landscape-736h@3x"},
        {Phone(736, 414, 3, "8.0"), "UIInterfaceOrientationPortrait", 3, "LaunchImage~736h", "LaunchImage-800-Portrait-736h@3x"},
        {Phone(320, 480, 1, "6.0"), kAllFour, 3, "LaunchImage", "LaunchImage"},
        {Phone(320, 480, 2, "7.1"), "", 1, "LaunchImage", "LaunchImage-700@2x"},
        // Scales above 3 count as 3.
        {Phone(320, 480, 4, "7.1"), "", 1, "LaunchImage", "LaunchImage-700@3x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fileName);
        const SplashFlags flags = ComputeSplashFlags(Supporting(c.orientations), c.info);
        EXPECT_EQ(LaunchImageCatalogName(c.info), c.catalogName);
        EXPECT_EQ(LaunchImageFileName(c.info, flags, c.orientation), c.fileName);
    }
}

TEST(SplashScreenNames, FlagsFollowTheSupportedOrientationsAndTheLaunchScreen)
{
    // A fixed phone splash that supports portrait drops the landscapes.
    SplashFlags flags = ComputeSplashFlags(Supporting(kAllFour), Phone(375, 667, 2, "9.0"));
    EXPECT_FALSE(flags.orientable);
    EXPECT_TRUE(flags.supportsPortrait);
    EXPECT_TRUE(flags.supportsPortraitUpsideDown);
    EXPECT_FALSE(flags.supportsLandscapeRight);
    EXPECT_FALSE(flags.supportsLandscapeLeft);
    EXPECT_FALSE(flags.usesNib);

    // The storyboard of the idiom's name from system 8.0 on; landscape only keeps landscape right.
    SplashScreenInfo phone = Phone(375, 667, 2, "8.0");
    phone.launchStoryboardName = "LaunchScreen-iPhone";
    flags = ComputeSplashFlags(Supporting("UIInterfaceOrientationLandscapeRight UIInterfaceOrientationLandscapeLeft"), phone);
    EXPECT_TRUE(flags.usesNib);
    EXPECT_TRUE(flags.landscapeOnly);
    EXPECT_TRUE(flags.supportsLandscapeRight);
    EXPECT_FALSE(flags.supportsLandscapeLeft);

    // Another name, the pad's name on a phone, or an older system: no storyboard.
    phone.launchStoryboardName = "LaunchScreen-iPad";
    EXPECT_FALSE(ComputeSplashFlags(Supporting(kAllFour), phone).usesNib);
    phone.launchStoryboardName = "LaunchScreen-iPhone";
    phone.systemAtLeast80 = false;
    EXPECT_FALSE(ComputeSplashFlags(Supporting(kAllFour), phone).usesNib);

    // Pads keep every orientation they support.
    flags = ComputeSplashFlags(Supporting(kAllFour), Pad(2, "9.0"));
    EXPECT_TRUE(flags.orientable);
    EXPECT_TRUE(flags.supportsLandscapeLeft && flags.supportsLandscapeRight && flags.supportsPortrait);
}

TEST(SplashScreenImages, ThePictureIsDecodedFromTheBundleFile)
{
    // Two rows: red on top, blue below (the writer takes the image's bottom row first).
    const uint8_t pixels[] = {0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WritePNG(pixels, 2, 2, 8, kTexFormatRGBA32, &bytes, &AppendBytes));
    const std::string path = WriteFile("LaunchImage-splash-test.png", bytes);

    SplashImage image;
    ASSERT_TRUE(LoadSplashImage(path, image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    ASSERT_EQ(image.rgba.size(), 16u);
    EXPECT_EQ(image.rgba[0], 255);
    EXPECT_EQ(image.rgba[2], 0);
    EXPECT_EQ(image.rgba[8], 0);
    EXPECT_EQ(image.rgba[10], 255);

    // No file: no picture and no message; a broken file is reported.
    LogCapture log;
    EXPECT_FALSE(LoadSplashImage(testing::TempDir() + "no-such-launch-image.png", image));
    EXPECT_TRUE(log.Messages().empty());
    bytes.resize(bytes.size() / 2);
    const std::string broken = WriteFile("LaunchImage-broken.png", bytes);
    EXPECT_FALSE(LoadSplashImage(broken, image));
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.rgba.empty());
    EXPECT_TRUE(log.Contains("LaunchImage-broken.png")) << (log.Messages().empty() ? "" : log.Messages()[0]);
    unlink(path.c_str());
    unlink(broken.c_str());
}

TEST(SplashScreenImages, TheSplashShowsThePictureNamedForTheScreenAndTheSpinnerOnlyWithTheKey)
{
    const uint8_t pixel[] = {10, 20, 30, 255};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WritePNG(pixel, 1, 1, 4, kTexFormatRGBA32, &bytes, &AppendBytes));
    const std::string path = WriteFile("LaunchImage-800-667h@2x.png", bytes);

    ResetHostViewKit();
    // A second launch's splash replaces a splash still up (a launch that never started).
    PresentSplashScreen(Phone(320, 480, 1, "8.0"), testing::TempDir());
    StartActivityIndicator(SplashScreen::Instance(), 1);
    PresentSplashScreen(Phone(375, 667, 3, "8.0"), testing::TempDir());
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    ASSERT_NE(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(GetHostRootViewController(), SplashScreenController::Instance());
    EXPECT_EQ(SplashScreen::Instance()->ImageName(), "LaunchImage-800-667h@2x");
    ASSERT_NE(SplashScreen::Instance()->Image(), nullptr);
    EXPECT_EQ(SplashScreen::Instance()->Image()->rgba[1], 20);

    HostSettings settings;
    EXPECT_EQ(ActivityIndicatorStyleFromSettings(settings), -1);
    StartActivityIndicator(SplashScreen::Instance(), ActivityIndicatorStyleFromSettings(settings));
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    settings.values["Orvix_LoadingActivityIndicatorStyle"] = "0";
    StartActivityIndicator(SplashScreen::Instance(), ActivityIndicatorStyleFromSettings(settings));
    ASSERT_NE(ActivityIndicator::Instance(), nullptr);
    EXPECT_EQ(ActivityIndicator::Instance()->Style(), 0);
    EXPECT_FLOAT_EQ(ActivityIndicator::Instance()->CenterX(), 187.5f);
    EXPECT_FLOAT_EQ(ActivityIndicator::Instance()->CenterY(), 333.5f);

    StopActivityIndicator();
    DismissSplashScreen();
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(GetHostRootViewController(), nullptr);
    ResetHostViewKit();
    unlink(path.c_str());
}

// The default data's launch picture carries the name the splash assembles for the host's default
// screen: a 640 x 360 phone at scale 1 on the host's system version, with its supported orientations.
TEST(SplashScreenNames, TheDefaultDataPictureIsNamedForTheDefaultScreen)
{
    HostSettings settings;
    SplashScreenInfo screen = Phone(640, 360, 1, HostSettings::kDefaultSystemVersion);
    const SplashFlags flags = ComputeSplashFlags(settings, screen);
    EXPECT_EQ(LaunchImageFileName(screen, flags, 3), kDefaultLaunchPictureName);
    EXPECT_EQ(LaunchImageFileName(screen, flags, 1), kDefaultLaunchPictureName);
}
