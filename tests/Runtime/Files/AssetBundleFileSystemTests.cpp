// Tests of the archive redirects: keys and their hash, binding registered and unregistered names,
// re-registration, refused registrations and targets, mounting, and threads that open redirected
// files while more names are registered.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "tests/Runtime/Files/FilesTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The redirects come from one shared instance, so each test that registers through it uses
    // folder names of its own, such as "CAB-bind" or "CAB-again", and does not depend on the order
    // of the tests.
    class AssetBundleFileSystemTests : public FileSystemTest
    {
    protected:
        FileSystem& Files() { return *GetFileSystem(); }
        AssetBundleFileSystem& Redirects() { return AssetBundleFileSystem::Get(); }

        // Mounts the memory file system on each call, so a test need not do it first. A failed
        // ASSERT leaves only this helper; the calling test goes on and fails at its own checks.
        void WriteMemoryFile(const std::string& path, const std::string& text)
        {
            Files().MountMemoryFileSystem();
            ASSERT_TRUE(Files().WriteFile(text.data(), text.size(), path.c_str())) << path;
        }

        // Gives back a marker text in place of the content when a step fails, so a failed
        // comparison shows whether the open or the read went wrong.
        static std::string ReadAll(const char* path)
        {
            FileAccessor accessor;
            if (!accessor.Open(path, FileOpenMode::Read, 0))
                return "<not opened>";
            std::string text(size_t(accessor.Size()), '\0');
            uint64_t got = 0;
            // An empty file skips the read and returns "". Otherwise the read must succeed and
            // also deliver the full size, as a successful but shorter read counts as a failure.
            if (!text.empty() && (!accessor.Read(text.size(), &text[0], &got) || got != text.size()))
                return "<short read>";
            return text;
        }
    };
}

TEST_F(AssetBundleFileSystemTests, KeysHashAndPathAnswers)
{
    // The engine's string hash: 5381, then (h * 33) xor byte with 32-bit wrap-around.
    EXPECT_EQ(HashArchiveKey("", 0), 5381u);
    // Worked through: 5381 * 33 = 177573, whose low byte is 0xA5; xor with 'a' (0x61) makes that
    // 0xC4, giving 177604.
    EXPECT_EQ(HashArchiveKey("a", 1), 177604u);
    // The length is passed in and leaves out the terminator: 4 characters of "CAB-" and 16 digits
    // make 20. That is enough to run past 32 bits many times, so this value also covers the
    // wrap-around.
    EXPECT_EQ(HashArchiveKey("CAB-0123456789abcdef", 20), 1211108206u);

    const struct
    {
        const char* path;
        const char* key;
    } keys[] = {
        { "archive:/CAB-1/tex.resS", "CAB-1/tex.resS" },
        { "archive:////CAB-1/tex.resS", "CAB-1/tex.resS" },
        { "CAB-1/tex.resS", "CAB-1/tex.resS" },
        { "/CAB-1/tex.resS", "CAB-1/tex.resS" },
        // As entries see it: backslashes are separators.
        { "archive:\\\\CAB-1\\tex.resS", "CAB-1/tex.resS" },
        // Only a prefix at the start is removed; the text is kept as it is, case included.
        { "x/archive:/Y", "x/archive:/Y" },
        { "archive:/", "" },
    };
    for (const auto& c : keys)
        EXPECT_EQ(Redirects().MakeKey(c.path), c.key) << c.path;

    EXPECT_STREQ(Redirects().GetName(), "ArchiveRedirect");
    EXPECT_EQ(Redirects().GetPrefix(), "archive:/");
    EXPECT_TRUE(Redirects().HandlesPath("archive:/a"));
    // The prefix counts only at the very start; deeper in the path it is ordinary text.
    EXPECT_FALSE(Redirects().HandlesPath("mem:/archive:/a"));
    EXPECT_TRUE(Redirects().IsAbsolutePath("archive:/a"));
    EXPECT_FALSE(Redirects().IsAbsolutePath("a"));
    // A path that already has the prefix is returned as it is. A bare name gets the prefix, and a
    // leading slash is not doubled.
    EXPECT_EQ(Redirects().ToAbsolutePath("archive:/a/b"), "archive:/a/b");
    EXPECT_EQ(Redirects().ToAbsolutePath("a/b"), "archive:/a/b");
    EXPECT_EQ(Redirects().ToAbsolutePath("/a/b"), "archive:/a/b");
}

TEST_F(AssetBundleFileSystemTests, RegisteredNameTakesTheTargetsPathAndHandler)
{
    WriteMemoryFile("mem:/cache/bind/tex.resS", "memory bytes");
    const std::string local = m_Temp.Child("sound.resource");
    WriteBytes(local, "local bytes");
    // One name is registered with the prefix and the other without it; both are later opened with
    // the prefix, so the two spellings must give the same key.
    ASSERT_TRUE(Redirects().AddRedirect("archive:/CAB-bind/tex.resS", "mem:/cache/bind/tex.resS"));
    ASSERT_TRUE(Redirects().AddRedirect("CAB-bind/sound.resource", local.c_str()));
    // Nothing in this test mounts the redirects: the registrations above did it.
    EXPECT_TRUE(Files().IsMounted(&Redirects()));

    FileSystemHandler* memory = Files().GetMemoryFileSystem();
    FileSystemHandler* localHandler = Files().GetLocalHandler();
    const struct
    {
        // Each target is reached by two spellings that differ only in the slashes after the
        // prefix.
        const char* path;
        const char* target;
        FileSystemHandler* handler;
        const char* content;
    } cases[] = {
        { "archive:/CAB-bind/tex.resS", "mem:/cache/bind/tex.resS", memory, "memory bytes" },
        { "archive:///CAB-bind/tex.resS", "mem:/cache/bind/tex.resS", memory, "memory bytes" },
        { "archive:/CAB-bind/sound.resource", local.c_str(), localHandler, "local bytes" },
        { "archive://CAB-bind/sound.resource", local.c_str(), localHandler, "local bytes" },
    };
    for (const auto& c : cases)
    {
        // Building the entry is where the redirect happens: path and both handler fields are the
        // target's, so later calls on the entry go straight to the target's handler.
        FileEntry entry(c.path);
        EXPECT_STREQ(entry.path, c.target) << c.path;
        EXPECT_EQ(entry.handler, c.handler) << c.path;
        EXPECT_EQ(entry.accessorHandler, c.handler) << c.path;
        EXPECT_TRUE(Files().Exists(c.path)) << c.path;
        EXPECT_EQ(ReadAll(c.path), c.content) << c.path;
        // A copy of the entry stays with the target's handler.
        FileEntry copy(entry);
        EXPECT_STREQ(copy.path, c.target) << c.path;
        EXPECT_EQ(copy.handler, c.handler) << c.path;
    }
}

TEST_F(AssetBundleFileSystemTests, SecondRegistrationReplacesTheTarget)
{
    WriteMemoryFile("mem:/cache/again/first", "first");
    WriteMemoryFile("mem:/cache/again/second", "second");
    ASSERT_TRUE(Redirects().AddRedirect("archive:/CAB-again/data", "mem:/cache/again/first"));
    EXPECT_EQ(ReadAll("archive:/CAB-again/data"), "first");
    // Spelled with two slashes, but the key is "CAB-again/data" both times, so this replaces the
    // first target and adds no second name.
    ASSERT_TRUE(Redirects().AddRedirect("archive://CAB-again/data", "mem:/cache/again/second"));
    std::string target;
    ASSERT_TRUE(Redirects().FindRedirect("archive:/CAB-again/data", target));
    EXPECT_EQ(target, "mem:/cache/again/second");
    EXPECT_EQ(ReadAll("archive:/CAB-again/data"), "second");
}

TEST_F(AssetBundleFileSystemTests, UnregisteredNameBindsToTheLocalHandlerAndDoesNotExist)
{
    WriteMemoryFile("mem:/cache/case/File", "bytes");
    ASSERT_TRUE(Redirects().AddRedirect("archive:/CAB-case/File", "mem:/cache/case/File"));
    // Three kinds of miss: a name never registered, a registered name in other case, and a path
    // below a registered name. Keys match whole and with case, so a registered name does not act
    // as a folder.
    const char* const unregistered[] = { "archive:/CAB-case/never-registered", "archive:/cab-case/file", "archive:/CAB-case/File/child" };
    for (const char* path : unregistered)
    {
        FileEntry entry(path);
        EXPECT_EQ(entry.handler, Files().GetLocalHandler()) << path;
        // On a miss the path stays complete, prefix included. The local handler then looks for a
        // file of that literal name and finds none.
        EXPECT_STREQ(entry.path, path);
        EXPECT_FALSE(Files().Exists(path)) << path;
        FileAccessor accessor;
        EXPECT_FALSE(accessor.Open(path, FileOpenMode::Read, 0)) << path;
    }
}

TEST_F(AssetBundleFileSystemTests, RefusedRegistrationsAndAnOverlongTargetAreLoggedNotCut)
{
    {
        // This capture lives in its own block so that its four messages, one per refusal, stay
        // apart from the capture opened further down.
        LogCapture log;
        // Nothing is left of this name once the prefix is removed, and an empty key is refused.
        EXPECT_FALSE(Redirects().AddRedirect("archive:/", "mem:/a"));
        EXPECT_FALSE(Redirects().AddRedirect("archive://<>", "mem:/a"));
        // A target that is itself an archive path is refused, so a redirect never leads to another
        // redirect and no chain or loop can form.
        EXPECT_FALSE(Redirects().AddRedirect("archive:/CAB-loop/a", "archive:/CAB-loop/b"));
        // Routed after its backslashes become "/", this is an archive path too.
        EXPECT_FALSE(Redirects().AddRedirect("archive:/CAB-loop/c", "archive:\\\\CAB-loop\\d"));
        EXPECT_EQ(log.Messages().size(), 4u);
        EXPECT_TRUE(log.Contains("'archive:/CAB-loop/a' to the archive path 'archive:/CAB-loop/b'"));
    }
    std::string target;
    // A refused registration leaves nothing behind in the table.
    EXPECT_FALSE(Redirects().FindRedirect("archive:/CAB-loop/a", target));
    EXPECT_FALSE(Redirects().FindRedirect("archive:/", target));

    // One slash and kFileMaxPathLength letters, one character more than an entry holds. The
    // registration accepts it; the length is checked when an entry is built.
    const std::string overlong = "/" + std::string(kFileMaxPathLength, 'x');
    ASSERT_TRUE(Redirects().AddRedirect("archive:/CAB-long/data", overlong.c_str()));
    LogCapture log;
    FileEntry entry("archive:/CAB-long/data");
    EXPECT_TRUE(log.Contains("File path is longer than 1039 characters"));
    // The entry ends up with no handler and an empty path. A path cut to fit could name some other
    // file, so none is kept.
    EXPECT_EQ(entry.handler, nullptr);
    EXPECT_EQ(entry.accessorHandler, nullptr);
    EXPECT_STREQ(entry.path, "");
    EXPECT_FALSE(Files().Exists("archive:/CAB-long/data"));
    char byte = 0;
    // Calls made through such an entry must cope with its null handler and report failure.
    EXPECT_FALSE(Files().ReadFromFile("archive:/CAB-long/data", &byte, 0, 1));

    // Exactly the longest path an entry holds still binds.
    const std::string longest(kFileMaxPathLength, 'y');
    ASSERT_TRUE(Redirects().AddRedirect("archive:/CAB-long/fits", longest.c_str()));
    FileEntry fits("archive:/CAB-long/fits");
    EXPECT_EQ(fits.handler, Files().GetLocalHandler());
    EXPECT_EQ(std::string(fits.path), longest);
}

TEST_F(AssetBundleFileSystemTests, MountsOnTheFirstRegistrationAndLeavesWhenDestroyed)
{
    // Declared outside the block so that the entry outlives the handler that redirected it.
    FileEntry* stillOpen = nullptr;
    {
        // An instance of its own with another prefix, so its end can be tested without touching
        // the shared redirects.
        AssetBundleFileSystem bundles("bundle:/");
        EXPECT_FALSE(Files().IsMounted(&bundles));
        // Until the first registration the prefix is unknown to the file system, and the path
        // falls to the local handler.
        EXPECT_EQ(Files().FindHandler("bundle:/x"), Files().GetLocalHandler());
        ASSERT_TRUE(bundles.AddRedirect("bundle:/x", m_Temp.Child("x").c_str()));
        EXPECT_TRUE(Files().IsMounted(&bundles));
        ASSERT_TRUE(bundles.AddRedirect("bundle:/y", m_Temp.Child("y").c_str()));
        EXPECT_EQ(Files().FindHandler("bundle:/y"), &bundles);
        stillOpen = new FileEntry("bundle:/y");
    }
    // The handler took itself off the mounted list when the block ended; otherwise this lookup
    // would return a pointer to a destroyed object.
    EXPECT_EQ(Files().FindHandler("bundle:/y"), Files().GetLocalHandler());
    // An entry bound before the handler went belongs to the target's handler, not to it.
    EXPECT_EQ(stillOpen->handler, Files().GetLocalHandler());
    EXPECT_EQ(std::string(stillOpen->path), m_Temp.Child("y"));
    delete stillOpen;
}

// Threads build entries and read through redirects they have just registered while another thread
// keeps registering, so the table grows under the readers. Run under ThreadSanitizer in CI.
TEST_F(AssetBundleFileSystemTests, ThreadsOpenRedirectedFilesWhileNamesAreRegistered)
{
    const int kReaders = 4;
    const int kFilesPerReader = 40;
    // All 160 files are written before a thread starts, so the threads change only the redirect
    // table. File "2_7" holds "r2f7", which makes a read through the wrong redirect visible.
    for (int reader = 0; reader < kReaders; ++reader)
    {
        for (int i = 0; i < kFilesPerReader; ++i)
            WriteMemoryFile("mem:/cache/threads/" + std::to_string(reader) + "_" + std::to_string(i), "r" + std::to_string(reader) + "f" + std::to_string(i));
    }

    std::atomic<bool> stop(false);
    std::atomic<int> registered(0);
    std::thread registrar([&] {
        // Goes on until told to stop, but for no fewer than 500 names. However quickly the readers
        // finish, name 499 exists for the last check.
        for (int i = 0; !stop.load() || i < 500; ++i)
        {
            const std::string name = "archive:/CAB-threads-extra/" + std::to_string(i);
            if (Redirects().AddRedirect(name.c_str(), "mem:/cache/threads/0_0"))
                registered.fetch_add(1);
        }
    });

    std::atomic<int> failures(0);
    std::vector<std::thread> readers;
    for (int reader = 0; reader < kReaders; ++reader)
    {
        // The reader's number is captured by value because the loop changes it while the threads
        // run. The rest is captured by reference and outlives them, since they are joined below.
        readers.emplace_back([&, reader] {
            for (int i = 0; i < kFilesPerReader; ++i)
            {
                const std::string suffix = std::to_string(reader) + "_" + std::to_string(i);
                const std::string name = "archive:/CAB-threads/" + suffix;
                // Each name is read right after the same thread registered it, so a registration
                // has to be visible as soon as AddRedirect returns.
                if (!Redirects().AddRedirect(name.c_str(), ("mem:/cache/threads/" + suffix).c_str()))
                    failures.fetch_add(1);
                if (ReadAll(name.c_str()) != "r" + std::to_string(reader) + "f" + std::to_string(i))
                    failures.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : readers)
        thread.join();
    // Set only after the readers are done, so the table keeps growing for as long as they read.
    stop.store(true);
    registrar.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_GE(registered.load(), 500);
    EXPECT_EQ(ReadAll("archive:/CAB-threads-extra/499"), "r0f0");
}
