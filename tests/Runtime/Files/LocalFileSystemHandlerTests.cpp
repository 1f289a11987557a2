// Tests of the folder queries shared by the local handlers: configuration, data and "Managed".
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <sys/stat.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemPosix.h"
#include "tests/Runtime/Files/FilesTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The hook is a plain function with no argument for a context, so the captured text has to
    // live at file scope. It only grows until someone clears it: the constructor does so for each
    // test, and the tests do it again before each step whose output they compare.
    std::string s_Console;

    // Appends instead of replacing, so a message printed twice is found twice. A single message
    // longer than 4095 characters is cut, since vsnprintf keeps the last byte of the buffer for
    // the terminator.
    int CaptureHandlerConsole(LogType, const char* format, va_list args)
    {
        char buffer[4096];
        vsnprintf(buffer, sizeof(buffer), format, args);
        s_Console += buffer;
        return 0;
    }

    class LocalFileSystemHandlerTests : public FileSystemTest
    {
    protected:
        // The base fixture is constructed first and destroyed last, so what it prints while
        // setting up or tearing down does not reach s_Console.
        LocalFileSystemHandlerTests() { s_Console.clear(); SetConsolePrintHook(CaptureHandlerConsole); }
        ~LocalFileSystemHandlerTests() override { SetConsolePrintHook(nullptr); }
    };

    // The search moves on by one character after a match, so overlapping matches count too: "aa"
    // is found twice in "aaa".
    size_t CountOf(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    // Gives 0 for a missing path and for anything that is not a folder, so one comparison with a
    // mode checks existence, kind and permissions together. A folder with no permission bits at
    // all would look the same as a missing one.
    mode_t Permissions(const std::string& path)
    {
        struct stat info;
        if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return 0;
        return info.st_mode & 0777;
    }
}

TEST_F(LocalFileSystemHandlerTests, ConfigFolderComesFromTheBaseDirectoryAndIsCreatedPrivate)
{
    struct Case
    {
        const char* name;
        std::string configHome;
        // False hands ScopedEnvironment nullptr in place of a string, which keeps an absent
        // variable apart from an empty one.
        bool set;
        // Selects the expected path: the third case sets a value that must not be used, so its
        // folder is "home-2/.config/orvix3d" under the temporary folder.
        bool usesConfigHome;
    };
    const Case cases[] = {
        { "config home", m_Temp.Child("config"), true, true },
        { "home only", "", false, false },
        // The base-directory convention ignores relative values.
        { "relative config home", "relative/dir", true, false },
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A home of its own per case (missing, like its ".config"), so each one starts without the folder.
        const std::string home = m_Temp.Child("home-" + std::to_string(index++));
        ScopedEnvironment homeVariable("HOME", home.c_str());
        ScopedEnvironment configVariable("XDG_CONFIG_HOME", c.set ? c.configHome.c_str() : nullptr);
        const std::string expected = c.usesConfigHome ? c.configHome + "/orvix3d" : home + "/.config/orvix3d";

        s_Console.clear();
        // Built after both variables are in place and anew for each case, so nothing an earlier
        // handler looked up can answer here.
        LocalFileSystemPosix handler;
        EXPECT_EQ(handler.GetUserConfigFolder(), expected);
        // The whole mode is compared, so a folder open to group or others fails as surely as a
        // missing one.
        EXPECT_EQ(Permissions(expected), mode_t(0700));
        EXPECT_EQ(s_Console, "Creating user config folder: " + expected + "\n");
        s_Console.clear();
        // The application data folder is the same folder as the configuration one, so this second
        // query finds it already made.
        EXPECT_EQ(handler.GetUserAppDataFolder(), expected);
        EXPECT_EQ(s_Console, "") << "an existing folder is not announced again";
    }
}

TEST_F(LocalFileSystemHandlerTests, AConfigFolderThatCannotBeMadeIsReportedOnceWithTheRealError)
{
    struct Case
    {
        const char* name;
        // Made in the case's own base folder before the query.
        const char* blockingFile;
        // The configuration base, relative to the case's base folder.
        const char* configHome;
        // The system's wording for EEXIST and ENOTDIR, which the log message must end with.
        const char* reason;
        bool announced;
    };
    const Case cases[] = {
        // Nothing is created over an existing file, so nothing is announced.
        { "a file named like the folder", "orvix3d", "", "File exists", false },
        { "a file in place of the base folder", "config", "config", "Not a directory", true },
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string base = m_Temp.Child("base-" + std::to_string(index++));
        ASSERT_EQ(0, ::mkdir(base.c_str(), 0700));
        WriteBytes(base + "/" + c.blockingFile, "not a folder");
        // An empty entry makes the base folder itself the configuration base, so the file sits
        // exactly where "orvix3d" should go. In the second case the file is "config" and the
        // wanted folder would lie below it, which fails one level higher.
        const std::string configHome = c.configHome[0] == '\0' ? base : base + "/" + c.configHome;
        ScopedEnvironment configVariable("XDG_CONFIG_HOME", configHome.c_str());
        const std::string folder = configHome + "/orvix3d";

        s_Console.clear();
        LogCapture log;
        LocalFileSystemPosix handler;
        // Several subsystems ask for the folder at start-up; the problem is told once, at the first.
        for (int query = 0; query < 3; ++query)
            EXPECT_EQ(handler.GetUserConfigFolder(), folder);
        EXPECT_EQ(CountOf(s_Console, "Creating user config folder: " + folder + "\n"), c.announced ? 1u : 0u) << s_Console;
        // This has to stop the test on a mismatch, because the next checks index the first
        // message.
        ASSERT_EQ(1u, log.Messages().size());
        EXPECT_EQ(kLogTypeError, log.Types()[0]);
        EXPECT_EQ("Could not create the user config folder '" + folder + "': " + c.reason, log.Messages()[0]);
        EXPECT_EQ("not a folder", ReadBytes(base + "/" + c.blockingFile)) << "the file in the way is left alone";

        // Once the way is clear the next query makes the folder, without a word more.
        ASSERT_EQ(0, ::unlink((base + "/" + c.blockingFile).c_str()));
        // Both captures are emptied so that only the fourth query is judged.
        s_Console.clear();
        log.Clear();
        // The same handler is asked again, so a remembered failure must not keep it from trying.
        // In the second case "config" went with the unlink, and two levels have to be made.
        EXPECT_EQ(handler.GetUserConfigFolder(), folder);
        EXPECT_EQ(Permissions(folder), mode_t(0700));
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(s_Console, "");
    }
}

TEST_F(LocalFileSystemHandlerTests, WithoutAHomeThereIsNoConfigOrCachesFolder)
{
    ScopedEnvironment home("HOME", nullptr);
    ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    LocalFileSystemPosix handler;
    EXPECT_EQ(handler.GetUserConfigFolder(), "");
    EXPECT_EQ(handler.GetCachesFolder(), "");
    // With no place for the folder, nothing may be announced either.
    EXPECT_EQ(s_Console, "");
}

TEST_F(LocalFileSystemHandlerTests, PosixFoldersHangOffTheApplicationPathAndConfigFolder)
{
    LocalFileSystemPosix handler;
    // The path is set through a static function after the handler was built, and the handler still
    // sees it. The folders follow from its text: the last component is dropped, then "Data" and
    // "Managed" are added.
    ASSERT_TRUE(LocalFileSystemPosix::SetApplicationPath("/opt/game/bin/player"));
    EXPECT_EQ(handler.GetApplicationPath(), "/opt/game/bin/player");
    EXPECT_EQ(handler.GetApplicationFolder(), "/opt/game/bin");
    EXPECT_EQ(handler.GetDataFolder(), "/opt/game/bin/Data");
    EXPECT_EQ(handler.GetManagedFolder(), "/opt/game/bin/Data/Managed");
    EXPECT_EQ(handler.GetLastErrorText(), "");

    // One slash plus kFilePathCapacity letters is one character over the capacity, even before a
    // terminator is counted. A refused path leaves the former one in force.
    const std::string tooLong = "/" + std::string(kFilePathCapacity, 'a');
    EXPECT_FALSE(LocalFileSystemPosix::SetApplicationPath(tooLong.c_str()));
    EXPECT_EQ(handler.GetApplicationPath(), "/opt/game/bin/player");
    // The application path is shared by all handlers, so it is cleared before it can reach a later
    // test.
    LocalFileSystemPosix::SetApplicationPath("");

    const std::string caches = handler.GetCachesFolder();
    EXPECT_EQ(caches, m_Temp.Child("config/orvix3d/Caches"));
    // Only existence is checked here, not the exact mode.
    EXPECT_NE(Permissions(caches), mode_t(0));
}
