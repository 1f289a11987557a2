// Tests of the device's local handler: application and caches folders, backup exclusion.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "tests/Runtime/Files/FilesTestSupport.h"

namespace
{
    class LocalFileSystemiPhoneTests : public FileSystemTest
    {
    protected:
        // The bundle path is static and would outlast the test, so it is cleared even after a
        // failed assertion has ended the test early.
        ~LocalFileSystemiPhoneTests() override { LocalFileSystemiPhone::SetApplicationBundlePath(""); }
    };

    bool HasBackupExclusion(const std::string& path)
    {
        char value[16];
        // The result is the length of the value, so an attribute with an empty value counts as
        // absent. So does one longer than 16 bytes, for which the call fails.
        return ::getxattr(path.c_str(), LocalFileSystemiPhone::GetBackupExclusionAttribute(), value, sizeof(value)) > 0;
    }
}

TEST_F(LocalFileSystemiPhoneTests, TheBuiltInLocalHandlerIsTheDeviceOne)
{
    // Tests the type of the object that the file system made itself, which the other tests here
    // reach through GetFileSystem.
    EXPECT_NE(dynamic_cast<LocalFileSystemiPhone*>(GetFileSystem()->GetLocalHandler()), nullptr);
}

TEST_F(LocalFileSystemiPhoneTests, ApplicationFolderIsTheOneThatHoldsData)
{
    LocalFileSystemiPhone handler;
    const std::string bundle = m_Temp.Child("bundle");
    // The folder is never created: a path that is named explicitly is taken as it is, without
    // looking for "Data" in it.
    ASSERT_TRUE(LocalFileSystemiPhone::SetApplicationBundlePath(bundle.c_str()));
    EXPECT_EQ(handler.GetApplicationPath(), bundle);
    EXPECT_EQ(handler.GetApplicationFolder(), bundle);
    EXPECT_EQ(handler.GetDataFolder(), bundle + "/Data");
    EXPECT_EQ(handler.GetManagedFolder(), bundle + "/Data/Managed");

    // Without a named folder, the working directory serves when it holds "Data".
    LocalFileSystemiPhone::SetApplicationBundlePath("");
    const std::string working = m_Temp.Child("working");
    ASSERT_EQ(::mkdir(working.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((working + "/Data").c_str(), 0755), 0);
    char previous[PATH_MAX];
    ASSERT_NE(::getcwd(previous, sizeof(previous)), nullptr);
    // The working directory belongs to the whole process. It is put back right after the one
    // query, before anything is compared.
    ASSERT_EQ(::chdir(working.c_str()), 0);
    const std::string found = handler.GetApplicationPath();
    ASSERT_EQ(::chdir(previous), 0);
    char executable[PATH_MAX] = {};
    // readlink adds no terminator. One byte is held back, and the zeroed array ends the text.
    ASSERT_GT(::readlink("/proc/self/exe", executable, sizeof(executable) - 1), 0);
    const std::string executableFolder = std::string(executable).substr(0, std::string(executable).rfind('/'));
    // The folder of the test program comes before the working directory if it holds "Data", so the
    // expected result depends on where the program was built.
    const std::string expected = PathExists(executableFolder + "/Data") ? executableFolder : working;
    EXPECT_EQ(found, expected);
}

TEST_F(LocalFileSystemiPhoneTests, CachesFolderFollowsTheBaseDirectoryConvention)
{
    {
        // The block ends the handler and its settings before the next case begins. Here the
        // location comes from the fixture's environment.
        LocalFileSystemiPhone handler;
        EXPECT_EQ(handler.GetCachesFolder(), m_Temp.Child("cache"));
        EXPECT_TRUE(PathExists(m_Temp.Child("cache"))) << "a missing caches folder is created";
    }
    {
        // Without the variable the folder is ".cache" in the home folder.
        ScopedEnvironment cache("XDG_CACHE_HOME", nullptr);
        LocalFileSystemiPhone handler;
        EXPECT_EQ(handler.GetCachesFolder(), m_Temp.Child("home/.cache"));
    }
    {
        // A relative value is ignored, as if the variable were not set.
        ScopedEnvironment cache("XDG_CACHE_HOME", "not/absolute");
        LocalFileSystemiPhone handler;
        EXPECT_EQ(handler.GetCachesFolder(), m_Temp.Child("home/.cache"));
    }
}

TEST_F(LocalFileSystemiPhoneTests, BackupExclusionFlagsSetAndRemoveTheAttribute)
{
    const std::string path = m_Temp.Child("cached.bin");
    WriteBytes(path, "x");
    // Not every file system stores user attributes, so a probe decides whether the test can tell
    // anything. The probe is removed again before the real checks.
    if (::setxattr(path.c_str(), "user.orvix.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system has no user attributes (errno " << errno << ")";
    ::removexattr(path.c_str(), "user.orvix.probe");

    EXPECT_TRUE(GetFileSystem()->SetFlags(path.c_str(), 2, 2)) << "other bits are accepted";
    EXPECT_FALSE(HasBackupExclusion(path));
    // The first number selects the bits to change and the second gives their values. 0x0B selects
    // bits 0, 1 and 3, while 0x03 turns on bits 0 and 1 and turns off bit 3. The outcome is a set
    // attribute.
    EXPECT_TRUE(GetFileSystem()->SetFlags(path.c_str(), 0x0B, 0x03));
    EXPECT_TRUE(HasBackupExclusion(path));
    // Selecting bit 0 with the value 0 takes the attribute away again.
    EXPECT_TRUE(GetFileSystem()->SetFlags(path.c_str(), 1, 0));
    EXPECT_FALSE(HasBackupExclusion(path));
    EXPECT_TRUE(GetFileSystem()->SetFlags(path.c_str(), 8, 0)) << "removing an absent attribute leaves it absent";
    // A missing file is an error.
    EXPECT_FALSE(GetFileSystem()->SetFlags(m_Temp.Child("missing").c_str(), 1, 1));
}
