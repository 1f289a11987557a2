// The device's facts and the application's folders on this machine (the folders under the XDG homes,
// the vendor identifier kept across runs, uname and the processors), and who answers the engine's
// questions about the device: nobody, the machine, or fixed answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Runtime/Input/PlatformDevice.h"
#include "Runtime/Input/PlatformEntries.h"
#include "tests/Support/TempFolder.h"

namespace
{
    // Sets environment variables for the scope, and the kept answers forgotten on both ends.
    class SavedEnvironment
    {
    public:
        void Set(const char* name, const char* value)
        {
            const char* old = std::getenv(name);
            m_Saved.push_back({ name, old != nullptr, old != nullptr ? old : "" });
            if (value != nullptr)
                setenv(name, value, 1);
            else
                unsetenv(name);
            ResetDeviceFactsCache();
        }
        ~SavedEnvironment()
        {
            for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it)
            {
                if (it->had)
                    setenv(it->name.c_str(), it->value.c_str(), 1);
                else
                    unsetenv(it->name.c_str());
            }
            ResetDeviceFactsCache();
        }

    private:
        struct Saved
        {
            std::string name;
            bool had;
            std::string value;
        };
        std::vector<Saved> m_Saved;
    };

    TEST(PlatformDevice, FoldersLiveUnderTheXDGHomesAndTheVendorIdentifierIsKept)
    {
        TempFolder home;
        SavedEnvironment environment;
        environment.Set("HOME", home.Path().c_str());
        environment.Set("XDG_DATA_HOME", nullptr);
        environment.Set("XDG_CACHE_HOME", (home.Path() + "/cache").c_str());
        ASSERT_NE(GetDocumentsDirectory(), nullptr);
        EXPECT_EQ(std::string(GetDocumentsDirectory()), home.Path() + "/.local/share/orvix3d/Documents");
        EXPECT_EQ(std::string(GetLibraryDirectory()), home.Path() + "/.local/share/orvix3d/Library");
        EXPECT_EQ(std::string(GetCachesDirectory()), home.Path() + "/cache/orvix3d");
        struct stat info;
        ASSERT_EQ(stat(GetDocumentsDirectory(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // Kept: the same pointer every time.
        EXPECT_EQ(GetDocumentsDirectory(), GetDocumentsDirectory());

        const std::string vendor = GetVendorIdentifier();
        ASSERT_EQ(vendor.size(), 36u);
        EXPECT_EQ(vendor[14], '4') << "a version-4 UUID";
        EXPECT_TRUE(std::strchr("89AB", vendor[19]) != nullptr) << "the RFC 4122 variant";
        EXPECT_EQ(std::string(GetDeviceUniqueIdentifier()), vendor);
        // A new process reads the one the first made; a damaged file is replaced.
        ResetDeviceFactsCache();
        EXPECT_EQ(std::string(GetVendorIdentifier()), vendor);
        std::ofstream(home.Path() + "/.local/share/orvix3d/Library/VendorIdentifier") << "not a uuid";
        ResetDeviceFactsCache();
        const std::string replaced = GetVendorIdentifier();
        EXPECT_NE(replaced, vendor);
        EXPECT_EQ(replaced.size(), 36u);

        // Without any home there is no folder, and the next call asks again.
        environment.Set("HOME", nullptr);
        environment.Set("XDG_CACHE_HOME", "relative/ignored");
        EXPECT_EQ(GetCachesDirectory(), nullptr);
        environment.Set("XDG_CACHE_HOME", (home.Path() + "/cache").c_str());
        EXPECT_NE(GetCachesDirectory(), nullptr);
    }

    TEST(PlatformDevice, SystemAnswersComeFromTheMachine)
    {
        ASSERT_NE(GetSystemName(), nullptr);
        EXPECT_STREQ(GetSystemName(), "Linux");
        EXPECT_NE(GetSystemVersion(), nullptr);
        EXPECT_NE(GetDeviceModel(), nullptr);
        EXPECT_GE(GetProcessorCount(), 1);
    }

    // Nobody answers until told; the machine answers with its facts (its folders made under the home
    // of the moment); fixed answers are answered as given, an empty one as "".
    TEST(PlatformDevice, TheEngineIsAnsweredByNobodyTheMachineOrFixedAnswers)
    {
        TempFolder home;
        SavedEnvironment environment;
        environment.Set("HOME", home.Path().c_str());
        environment.Set("XDG_DATA_HOME", nullptr);

        PlatformDeviceAnswers fixed;
        fixed.processorCount = 6;
        fixed.deviceModel = "Phone 6s";
        fixed.systemName = "RinkOS";
        fixed.deviceUniqueIdentifier = "5A1E-D00D";
        fixed.documentsDirectory = "/rink/Documents";

        PlatformDeviceAnswers machine;
        machine.processorCount = GetProcessorCount();
        machine.deviceModel = GetDeviceModel();
        machine.systemName = GetSystemName();
        machine.systemVersion = GetSystemVersion();
        // Asked of the engine first, so the folder and the identifier are made by its question.
        ResetDeviceFactsCache();

        struct Case
        {
            const char* who;
            void (*answer)(const PlatformDeviceAnswers& fixed);
        };
        const Case cases[] = {
            { "nobody", [](const PlatformDeviceAnswers&) { PlatformDevice::AnswerNothing(); } },
            { "the machine", [](const PlatformDeviceAnswers&) { PlatformDevice::AnswerFromSystem(); } },
            { "fixed answers", [](const PlatformDeviceAnswers& given) { PlatformDevice::AnswerWith(given); } },
            { "nobody again", [](const PlatformDeviceAnswers&) { PlatformDevice::AnswerNothing(); } },
        };
        for (const Case& c : cases)
        {
            c.answer(fixed);
            const std::string who = c.who;
            const bool isMachine = who == "the machine";
            const bool isFixed = who == "fixed answers";
            PlatformDeviceAnswers expected = isFixed ? fixed : isMachine ? machine : PlatformDeviceAnswers();
            if (isMachine)
                expected.documentsDirectory = home.Path() + "/.local/share/orvix3d/Documents";
            EXPECT_EQ(PlatformDevice::GetProcessorCount(), expected.processorCount) << who;
            EXPECT_EQ(PlatformDevice::GetDeviceModel(), expected.deviceModel) << who;
            EXPECT_EQ(PlatformDevice::GetSystemName(), expected.systemName) << who;
            EXPECT_EQ(PlatformDevice::GetSystemVersion(), expected.systemVersion) << who;
            EXPECT_EQ(PlatformDevice::GetDocumentsDirectory(), expected.documentsDirectory) << who;
            const std::string identifier = PlatformDevice::GetDeviceUniqueIdentifier();
            if (isMachine)
            {
                EXPECT_EQ(identifier.size(), 36u) << who;
                EXPECT_EQ(identifier, GetVendorIdentifier()) << who;
            }
            else
                EXPECT_EQ(identifier, expected.deviceUniqueIdentifier) << who;
        }
        // The machine's answer made the identifier in the home of the moment.
        struct stat info;
        EXPECT_EQ(stat((home.Path() + "/.local/share/orvix3d/Library/VendorIdentifier").c_str(), &info), 0);
    }
}
