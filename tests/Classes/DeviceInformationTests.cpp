// The shell's device information: the generation, density and target-resolution tables, the
// language from LANG, the backup mark, the fallback fonts and the ad service that shows none.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "Classes/DeviceInformation.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "tests/Support/TempFolder.h"

namespace
{
    // Sets environment variables for the scope, and the cached answers forgotten on both ends.
    class SavedEnvironment
    {
    public:
        // Each call pushes a record of its own, even for a name already set in this scope. A null
        // value unsets the variable. The cache is dropped last, so the next question to the shell
        // reads the new environment.
        void Set(const char* name, const char* value)
        {
            const char* old = std::getenv(name);
            // The old value is copied into a string before the variable changes, because the
            // pointer from getenv may not survive setenv or unsetenv.
            m_Saved.push_back({ name, old != nullptr, old != nullptr ? old : "" });
            if (value != nullptr)
                setenv(name, value, 1);
            else
                unsetenv(name);
            ResetDeviceInformationCache();
        }
        ~SavedEnvironment()
        {
            // Newest record first. After LANG goes from its original to "pt_BR.UTF-8" and then to
            // "C", the records hold the original and "pt_BR.UTF-8"; undoing them oldest first
            // would leave "pt_BR.UTF-8" behind for later tests.
            for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it)
            {
                if (it->had)
                    setenv(it->name.c_str(), it->value.c_str(), 1);
                else
                    unsetenv(it->name.c_str());
            }
            // Runs after the restoring, otherwise an answer cached from the scope's values could
            // reach the next test.
            ResetDeviceInformationCache();
        }

    private:
        struct Saved
        {
            std::string name;
            // Tells a variable that was unset from one that was set to an empty string; both are
            // stored with an empty value.
            bool had;
            std::string value;
        };
        std::vector<Saved> m_Saved;
    };

    TEST(DeviceInformation, GenerationAndDensityFromTheModel)
    {
        struct Case
        {
            const char* model;
            int32_t generation;
            float dpi;
        };
        // Different models may share a generation and then share its density: "iPad5,1" and
        // "iPad6,11" both give 10002 and 264. An unknown or empty model gives generation 0, whose
        // density is -1.
        const Case cases[] = {
            { "iPhone2,1", 3, 163.0f }, { "iPhone3,1", 8, 326.0f }, { "iPhone5,2", 13, 326.0f }, { "iPhone5,3", 17, 326.0f },
            { "iPhone7,1", 22, 401.0f }, { "iPhone7,2", 21, 326.0f }, { "iPhone8,2", 26, 401.0f }, { "iPod4,1", 9, 326.0f },
            { "iPad2,4", 10, 132.0f }, { "iPad2,5", 15, 163.0f }, { "iPad4,4", 20, 326.0f }, { "iPad4,7", 23, 326.0f },
            { "iPad5,1", 10002, 264.0f }, { "iPad5,3", 24, 264.0f }, { "iPad6,3", 28, 326.0f }, { "iPad6,8", 27, 264.0f },
            { "iPad6,11", 10002, 264.0f }, { "iPhone9,1", 10001, 326.0f }, { "iPod7,1", 10003, 326.0f }, { "x86_64", 0, -1.0f },
            { "", 0, -1.0f },
        };
        for (const Case& c : cases)
        {
            EXPECT_EQ(DeviceGenerationFromModel(c.model), c.generation) << c.model;
            // Takes the generation from the table and not from the call above, so a wrong model
            // lookup doesn't also show up as a wrong density.
            EXPECT_EQ(ScreenDPIForGeneration(c.generation), c.dpi) << c.model;
        }
        EXPECT_EQ(DeviceGenerationFromModel(nullptr), 0);
        // This machine's model is its architecture: no generation, no density, asked again each time.
        EXPECT_EQ(GetDeviceGeneration(), DeviceGenerationFromModel(GetDeviceModel()));
    }

    TEST(DeviceInformation, TargetResolutionByTheSettingAndTheGeneration)
    {
        struct Case
        {
            int32_t setting;
            int32_t generation;
            int32_t width;
            int32_t height;
        };
        // All cases start from a 320 x 480 screen. Setting 4 on generation 8 gives 0.8 of it, 256
        // x 384. Setting 3 gives 0.6 on generation 8 but 0.75 on generation 0. Settings 5 and 6
        // give one and two times the size, and 7 gives 768 x 1024, which is no even multiple. A
        // result of 0 x 0 comes from settings outside 3 to 7, and from setting 4 on generation 17.
        const Case cases[] = {
            { 4, 8, 256, 384 }, { 4, 17, 0, 0 }, { 3, 8, 192, 288 }, { 3, 0, 240, 360 }, { 5, 0, 320, 480 },
            { 6, 0, 640, 960 }, { 7, 8, 768, 1024 }, { 0, 8, 0, 0 }, { 8, 8, 0, 0 }, { -1, 8, 0, 0 },
        };
        for (const Case& c : cases)
        {
            // Starts at -1 so that an output left unwritten can't pass for the expected 0.
            int32_t width = -1;
            int32_t height = -1;
            TargetResolutionFor(c.setting, c.generation, 320.0f, 480.0f, &width, &height);
            EXPECT_EQ(width, c.width) << c.setting << " " << c.generation;
            EXPECT_EQ(height, c.height) << c.setting << " " << c.generation;
        }
    }

    TEST(DeviceInformation, PreferredLanguageFromLang)
    {
        struct Case
        {
            const char* lang;
            const char* language;
        };
        // The underscore turns into a hyphen, and what follows a dot or an at sign is dropped. "C"
        // and "POSIX" name no language, with or without an encoding. "en;rm" gives an empty result
        // as a whole; it is not cut down to "en".
        const Case cases[] = {
            { "pt_BR.UTF-8", "pt-BR" }, { "en_US", "en-US" }, { "de", "de" }, { "sr_RS@latin", "sr-RS" }, { "C", "" },
            { "C.UTF-8", "" }, { "POSIX", "" }, { "", "" }, { "en;rm", "" },
        };
        char buffer[32];
        for (const Case& c : cases)
            EXPECT_STREQ(LanguageFromLocale(c.lang, buffer, int32_t(sizeof(buffer))), c.language) << c.lang;
        EXPECT_STREQ(LanguageFromLocale(nullptr, buffer, int32_t(sizeof(buffer))), "");

        SavedEnvironment environment;
        environment.Set("LANG", "pt_BR.UTF-8");
        ASSERT_NE(GetPreferredLanguage(), nullptr);
        EXPECT_STREQ(GetPreferredLanguage(), "pt-BR");
        // The same "C" that gives an empty string from LanguageFromLocale gives null here. The
        // change is seen within one process only because Set drops the cached "pt-BR".
        environment.Set("LANG", "C");
        EXPECT_EQ(GetPreferredLanguage(), nullptr);
    }

    TEST(DeviceInformation, TheBackupMarkIsTheLocalFileSystemsAttribute)
    {
        TempFolder folder;
        const std::string file = folder.Child("save.dat");
        std::ofstream(file) << "x";
        const char* attribute = LocalFileSystemiPhone::GetBackupExclusionAttribute();
        // The probe uses an attribute name of its own. Only ENOTSUP skips the test; after another
        // error the expectations below still run and report it.
        if (setxattr(file.c_str(), "user.orvix.probe", "1", 1, 0) != 0 && errno == ENOTSUP)
            GTEST_SKIP() << "the file system holds no user attributes";
        // Has to come before the mark is first set: removing answers false when there is nothing
        // to remove and true once there is.
        EXPECT_FALSE(SetExcludedFromBackup(file.c_str(), false)) << "no mark to remove";
        EXPECT_TRUE(SetExcludedFromBackup(file.c_str(), true));
        // With a null buffer and size 0, getxattr copies nothing and returns the value's length,
        // so a positive result means the mark is there with a value. After the removal the same
        // call returns -1.
        EXPECT_GT(getxattr(file.c_str(), attribute, nullptr, 0), 0);
        EXPECT_TRUE(SetExcludedFromBackup(file.c_str(), false));
        EXPECT_LT(getxattr(file.c_str(), attribute, nullptr, 0), 0);
        EXPECT_FALSE(SetExcludedFromBackup(folder.Child("absent").c_str(), true));
        EXPECT_FALSE(SetExcludedFromBackup(nullptr, true));
    }

    TEST(DeviceInformation, FontsAndAdsAreThisPlatformsOwn)
    {
        const char* const* fonts = GetFallbackFontNames();
        size_t count = 0;
        // The list carries no length and ends with a null pointer, so nine names put the last one
        // at index 8.
        while (fonts[count] != nullptr)
            ++count;
        EXPECT_EQ(count, 9u);
        EXPECT_STREQ(fonts[0], "Hiragino Kaku Gothic ProN");
        EXPECT_STREQ(fonts[8], ".LastResort");
        // No ads on this platform.
        OrvixAdsInternal_Init("game", true);
        // Both refusals are asked for after the initialisation, so they hold for a service that
        // has been given its game.
        EXPECT_FALSE(OrvixAdsInternal_CanShowAds("zone"));
        EXPECT_FALSE(OrvixAdsInternal_Show("zone", "", ""));
    }
}
