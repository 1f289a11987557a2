// The download cache on a temporary caches folder: entry and temporary folder names, the index with
// expiry and versions, eviction, locks held by another process, information files and the index
// thread beside two registering threads.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Streams/CacheFolder.h"
#include "Runtime/Streams/CacheLock.h"
#include "Runtime/Streams/DownloadCache.h"
#include "tests/Runtime/Streams/StreamsTestSupport.h"

namespace
{
    // Seconds, so it can be added to or taken from std::time values.
    const int64_t kDay = 24 * 60 * 60;

    // ASSERT_TRUE needs a void function and returns from this helper alone; the calling test runs
    // on after a failure.
    void MakeFolder(const std::string& path)
    {
        ASSERT_TRUE(GetFileSystem()->CreateDirectories(path.c_str())) << path;
    }

    // Lays an entry out directly on disk, without telling the cache, so it counts once an index
    // run finds it. A null time leaves out the information file, and the index then lists the
    // entry with time 0.
    void WriteEntry(const std::string& path, size_t bytes, const int64_t* time)
    {
        MakeFolder(path);
        WriteBytes(path + "/data", std::string(bytes, 'x'));
        // The lines are -1, the last use time, the number of names and then the names, here the
        // single file data.
        if (time != nullptr)
            WriteBytes(path + "/__info", "-1\n" + std::to_string(*time) + "\n1\ndata\n");
    }

    // A child process that holds an exclusive advisory lock on a file until it is let go.
    class LockHolder
    {
    public:
        // Returns once the child has reported whether it got the lock. The ready pipe carries that
        // one byte back; the release pipe carries no data, and its closing is the signal for the
        // child to exit. If a pipe or the fork fails, IsLocked stays false.
        explicit LockHolder(const std::string& path)
        {
            int ready[2];
            int release[2];
            if (::pipe(ready) != 0 || ::pipe(release) != 0)
                return;
            m_Child = ::fork();
            if (m_Child == 0)
            {
                ::close(ready[0]);
                ::close(release[1]);
                // Opened without O_CREAT, so the lock file has to exist before the holder is
                // built.
                const int descriptor = ::open(path.c_str(), O_RDONLY);
                // LOCK_EX without LOCK_NB waits for the lock, so the byte sent is 0 just for a
                // failed open or a failed flock.
                const char result = descriptor >= 0 && ::flock(descriptor, LOCK_EX) == 0 ? 1 : 0;
                // _exit skips the exit handlers and stdio buffers the child copied from the test
                // process.
                if (::write(ready[1], &result, 1) != 1)
                    ::_exit(1);
                char ignored;
                // Blocks until the last write end of the release pipe is closed and read returns
                // 0. The exit then closes the descriptor, which drops the lock.
                while (::read(release[0], &ignored, 1) > 0)
                {
                }
                ::_exit(0);
            }
            ::close(ready[1]);
            ::close(release[0]);
            m_Release = release[1];
            char result = 0;
            // The parent closed its own write end first, so a child that dies early gives end of
            // file here, not an endless wait.
            m_Locked = ::read(ready[0], &result, 1) == 1 && result == 1;
            ::close(ready[0]);
        }

        // The pipe must be closed before waitpid, because the child exits on that close; the other
        // order would wait forever.
        ~LockHolder()
        {
            if (m_Release >= 0)
                ::close(m_Release);
            if (m_Child > 0)
                ::waitpid(m_Child, nullptr, 0);
        }

        bool IsLocked() const { return m_Locked; }

    private:
        // Stays -1 or lower than 1 when no child was started, and the destructor then skips
        // waitpid.
        pid_t m_Child = -1;
        int m_Release = -1;
        bool m_Locked = false;
    };
}

class DownloadCacheTest : public StreamsTest
{
protected:
    std::string Shared(const std::string& name) const { return CacheRoot() + "/Shared/" + name; }

    // Waits for the index so that checks on expired, swept or listed folders don't race with its
    // thread. Entries the index should find have to be on disk before this call.
    CacheFolder& OpenCache()
    {
        CacheFolder* folder = DownloadCache::Instance().GetActiveFolder();
        folder->WaitForIndex();
        return *folder;
    }
};

TEST_F(DownloadCacheTest, EntryNamesHashTheWholeAddressWithoutItsQuery)
{
    CacheFolder& folder = OpenCache();
    Hash128 zero;
    Hash128 counting;
    // Byte i holds the value i, so a swapped byte order shows up in the names and in the word
    // comparison below.
    for (int i = 0; i < 16; ++i)
        counting.SetByte(i, uint8_t(i));
    // The same address under two content hashes gives two different names, so versions of one file
    // can lie side by side.
    EXPECT_EQ("9b1c6e8443c5f94cd0630d90f261ab3cc30614b9", MakeCacheEntryName(folder, "http://127.0.0.1/b/bundle.orvixweb?v=2", zero));
    EXPECT_EQ("9f9dd4196129144ff6a91f156747102b11a76abd", MakeCacheEntryName(folder, "http://127.0.0.1/b/bundle.orvixweb?v=2", counting));
    EXPECT_EQ(MakeCacheEntryName(folder, "http://127.0.0.1/b/bundle.orvixweb", zero),
        MakeCacheEntryName(folder, "http://127.0.0.1/b/bundle.orvixweb?v=3", zero));
    // Two addresses that end in the same file name must not share an entry.
    EXPECT_NE(MakeCacheEntryName(folder, "http://127.0.0.1/a/bundle.orvixweb", zero),
        MakeCacheEntryName(folder, "http://127.0.0.1/b/bundle.orvixweb", zero));
    // Each word supplies its lowest byte first: 0x03020100 becomes the bytes 0, 1, 2, 3.
    EXPECT_TRUE(counting == CacheHashFromWords(0x03020100u, 0x07060504u, 0x0b0a0908u, 0x0f0e0d0cu));
}

TEST_F(DownloadCacheTest, TemporaryFoldersAreNamedByIdentifierWordsLeastSignificantDigitFirst)
{
    uint8_t identifier[16];
    for (int i = 0; i < 16; ++i)
        identifier[i] = uint8_t(i);
    // The bytes 00 01 02 03 form the word 0x03020100, and its digits from the least significant up
    // read 00102030. In effect each byte has its two digits swapped.
    EXPECT_EQ("00102030405060708090a0b0c0d0e0f0", MakeTempCacheFolderName(identifier));

    const std::string first = MakeTempCacheFolder();
    const std::string second = MakeTempCacheFolder();
    // The folder name is the last 32 characters, so cutting them off leaves the parent path.
    EXPECT_EQ(CacheRoot() + "/Temp/", first.substr(0, first.size() - 32));
    EXPECT_TRUE(GetFileSystem()->IsDirectory(first.c_str()));
    EXPECT_NE(first, second);
}

TEST_F(DownloadCacheTest, TheIndexExpiresOldEntriesAndOrdersTheRestByLastUse)
{
    const int64_t now = int64_t(std::time(nullptr));
    // 151 days is past the expiry, while the 2 and 10 days of the next two entries are well within
    // it.
    const int64_t old = now - 151 * kDay;
    const int64_t recent = now - 2 * kDay;
    const int64_t older = now - 10 * kDay;
    WriteEntry(Shared("expired"), 100, &old);
    WriteEntry(Shared("recent"), 200, &recent);
    WriteEntry(Shared("older@7"), 300, &older);
    // Its time reads as 0, yet it is kept: a missing time sorts as oldest but doesn't count as
    // expired.
    WriteEntry(Shared("noinfo"), 400, nullptr);
    // An old copy a replacing download stepped aside (left by a process that stopped half-way) is
    // no entry of its own.
    WriteEntry(Shared("recent.bak"), 500, &recent);

    CacheFolder& folder = OpenCache();
    EXPECT_TRUE(folder.IsIndexComplete());
    EXPECT_FALSE(PathExists(Shared("expired")));
    const std::vector<CacheEntry> entries = folder.GetEntries();
    // Five folders were written; expired is deleted and recent.bak is skipped, which leaves three,
    // sorted by rising time.
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(Shared("noinfo"), entries[0].path);
    EXPECT_EQ(0, entries[0].time);
    EXPECT_EQ(Shared("older@7"), entries[1].path);
    EXPECT_EQ(7, entries[1].version);
    EXPECT_EQ(Shared("recent"), entries[2].path);
    EXPECT_EQ(0, entries[2].version);
    // The sizes include the information files.
    const uint64_t infoBytes = 2 * (GetFileSystem()->GetFileSize((Shared("recent") + "/__info").c_str()));
    // Two of the three entries have an information file, and both files are equally long because
    // their times have the same number of digits. The 100 bytes of expired and the 500 of
    // recent.bak are not counted.
    EXPECT_EQ(200u + 300u + 400u + infoBytes, folder.GetUsedBytes());
    // The folder's own information file: the expiry, 1, the oldest time.
    std::string info;
    ASSERT_TRUE(GetFileSystem()->ReadTextFile(info, Shared("__info").c_str()));
    // The last line is 0 because noinfo is the oldest entry left.
    EXPECT_EQ(std::to_string(folder.GetExpiryTime()) + "\n1\n0\n", info);

    // Touching changes the order as well as the time: noinfo moves from the front of the list to
    // its end.
    folder.TouchEntry(Shared("noinfo"), now);
    EXPECT_EQ(Shared("noinfo"), folder.GetEntries().back().path);
}

TEST_F(DownloadCacheTest, EvictionTakesTheLeastRecentlyUsedAndFailsAboveTheMaximum)
{
    const int64_t now = int64_t(std::time(nullptr));
    const int64_t times[] = { now - 3 * kDay, now - 2 * kDay, now - kDay };
    WriteEntry(Shared("a"), 1000, &times[0]);
    WriteEntry(Shared("b"), 1000, &times[1]);
    WriteEntry(Shared("c"), 1000, &times[2]);
    WriteEntry(Shared("noinfo"), 1000, nullptr);
    CacheFolder& folder = OpenCache();
    const uint64_t used = folder.GetUsedBytes();
    // Leaves 500 bytes free, so a request for 2500 has to evict at least 2000.
    folder.SetMaximumBytes(used + 500);

    // Two entries have to go to fit 2500 bytes: the one without a time, then the oldest.
    EXPECT_TRUE(folder.EnsureSpace(2500));
    EXPECT_FALSE(PathExists(Shared("noinfo")));
    EXPECT_FALSE(PathExists(Shared("a")));
    EXPECT_TRUE(PathExists(Shared("b")));

    // An entry in use stays; asking for more than the maximum empties the rest and fails.
    folder.AddInUse(Shared("c"));
    // The request is 500 bytes above the maximum and can't be met, but eviction still runs and
    // takes b before the call fails.
    EXPECT_FALSE(folder.EnsureSpace(used + 1000));
    EXPECT_FALSE(PathExists(Shared("b")));
    EXPECT_TRUE(PathExists(Shared("c")));
    ASSERT_EQ(1u, folder.GetEntries().size());
    // Ends the in-use mark set by AddInUse, so the same request now evicts c too and the used size
    // drops to 0.
    folder.ReleaseLock(Shared("c"));
    EXPECT_FALSE(folder.EnsureSpace(used + 1000));
    EXPECT_FALSE(PathExists(Shared("c")));
    EXPECT_EQ(0u, folder.GetUsedBytes());
}

TEST_F(DownloadCacheTest, FoldersLockedByAnotherProcessSurviveExpiryEvictionAndTheSweep)
{
    // Both entries are past the expiry, so the lock is the one thing that sets held apart from
    // free.
    const int64_t old = int64_t(std::time(nullptr)) - 200 * kDay;
    WriteEntry(Shared("held"), 100, &old);
    WriteEntry(Shared("free"), 100, &old);
    WriteBytes(Shared("held") + "/__lock", "");
    const std::string liveTemp = CacheRoot() + "/Temp/0123456789abcdef0123456789abcdef";
    const std::string staleTemp = CacheRoot() + "/Temp/fedcba9876543210fedcba9876543210";
    const std::string unlockedTemp = CacheRoot() + "/Temp/00000000000000000000000000000000";
    MakeFolder(liveTemp);
    MakeFolder(staleTemp);
    MakeFolder(unlockedTemp);
    WriteBytes(liveTemp + "/__lock", "");
    WriteBytes(liveTemp + "/part", "1234");
    WriteBytes(staleTemp + "/part", "1234");
    // A lock file that nobody holds protects nothing.
    WriteBytes(unlockedTemp + "/__lock", "");

    // The holders must be running before OpenCache, since expiry and the sweep of Temp happen
    // there. The second child also inherits the write end of the first one's release pipe, so the
    // second holder has to be destroyed first. Locals are destroyed in reverse order, which gives
    // exactly that.
    LockHolder entryLock(Shared("held") + "/__lock");
    LockHolder tempLock(liveTemp + "/__lock");
    ASSERT_TRUE(entryLock.IsLocked());
    ASSERT_TRUE(tempLock.IsLocked());

    CacheFolder& folder = OpenCache();
    EXPECT_TRUE(PathExists(liveTemp + "/part"));
    EXPECT_FALSE(PathExists(staleTemp));
    EXPECT_FALSE(PathExists(unlockedTemp));
    EXPECT_TRUE(PathExists(Shared("held") + "/data"));
    EXPECT_FALSE(PathExists(Shared("free")));
    // The locked entry is kept in the index as well as on disk, although its time has expired.
    ASSERT_EQ(1u, folder.GetEntries().size());

    // A request of 100 against a maximum of 10 makes eviction try what is left, and the lock still
    // keeps held in place.
    folder.SetMaximumBytes(10);
    EXPECT_FALSE(folder.EnsureSpace(100));
    EXPECT_TRUE(PathExists(Shared("held") + "/data"));
}

TEST_F(DownloadCacheTest, ACacheLockHoldsItsEntryWhileAlive)
{
    CacheFolder& folder = OpenCache();
    const std::string entry = Shared("entry");
    WriteEntry(entry, 100, nullptr);
    // The index had finished before this entry was written, so it has to be registered by hand.
    folder.AddEntry(entry, 100);
    {
        CacheLock lock(entry, { "data" });
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_TRUE(GetFileSystem()->IsLocked(entry.c_str()));
        // A request for the whole maximum fits just when the cache is empty, so it fails as long
        // as the lock keeps this entry.
        EXPECT_FALSE(folder.EnsureSpace(folder.GetMaximumBytes()));
        EXPECT_TRUE(PathExists(entry + "/data"));
    }
    // The end of the scope releases the lock and also removes its file.
    EXPECT_FALSE(PathExists(entry + "/__lock"));
    EXPECT_FALSE(GetFileSystem()->IsLocked(entry.c_str()));
}

TEST_F(DownloadCacheTest, InformationFilesRoundTripAndNameCountsAreChecked)
{
    const std::string folder = m_Temp.Child("entry");
    MakeFolder(folder);
    const uint64_t written = WriteEntryInfo(folder, { "CAB-1", "sub/level0" }, 1234);
    // The return value is the size of the written text: 3 + 5 + 2 + 6 + 11 = 27 bytes.
    EXPECT_EQ(std::string("-1\n1234\n2\nCAB-1\nsub/level0\n").size(), written);
    int64_t time = 0;
    std::vector<std::string> names;
    EXPECT_TRUE(DownloadCache::ReadInfoFile(folder, &time, &names));
    EXPECT_EQ(1234, time);
    EXPECT_EQ((std::vector<std::string>{ "CAB-1", "sub/level0" }), names);

    // Each text is read twice, with and without a list for the names, because the name count is
    // checked against the lines just when names are asked for.
    struct Case
    {
        const char* text;
        bool validWithNames;
        bool validWithoutNames;
    };
    // A count that is negative or larger than the lines present fails with names and passes
    // without. A first line other than -1, a missing count line or an empty file fails both ways.
    const Case cases[] = {
        { "-1\n55\n0\n", true, true },
        { "-1\n55\n4000000000\nonly\n", false, true },
        { "-1\n55\n-3\n", false, true },
        { "-1\n55\n2\none\n", false, true },
        { "1\n55\n0\n", false, false },
        { "-1\n55\n", false, false },
        { "", false, false },
    };
    for (const Case& test : cases)
    {
        WriteBytes(folder + "/__info", test.text);
        EXPECT_EQ(test.validWithNames, DownloadCache::ReadInfoFile(folder, &time, &names)) << test.text;
        EXPECT_EQ(test.validWithoutNames, DownloadCache::ReadInfoFile(folder, &time, nullptr)) << test.text;
    }
    EXPECT_EQ(7, CacheFolder::ParseEntryVersion("/x/name@7"));
    // The version is taken from the last part of the path, so an @ in a parent folder gives 0.
    EXPECT_EQ(0, CacheFolder::ParseEntryVersion("/x@3/name"));
}

TEST_F(DownloadCacheTest, TheIndexThreadRunsBesideTwoRegisteringThreads)
{
    const int64_t now = int64_t(std::time(nullptr));
    for (int i = 0; i < 200; ++i)
    {
        const int64_t time = now - i;
        WriteEntry(Shared("entry" + std::to_string(i)), 10, &time);
    }
    // OpenCache is not used here because it waits for the index; this way the index may still be
    // running while the threads register.
    CacheFolder* folder = DownloadCache::Instance().GetActiveFolder();
    // Written by both threads and checked on the main thread after the joins.
    std::atomic<bool> failed{false};
    auto registerEntries = [&](int thread) {
        for (int i = 0; i < 100; ++i)
        {
            // The thread number keeps the paths of the two threads apart. These folders don't
            // exist on disk, so the entries live in the index alone.
            const std::string path = Shared("added" + std::to_string(thread) + "-" + std::to_string(i));
            folder->AddEntry(path, 10);
            folder->TouchEntry(path, now + i);
            if (!folder->EnsureSpace(10))
                failed = true;
        }
    };
    std::thread first(registerEntries, 0);
    std::thread second(registerEntries, 1);
    first.join();
    second.join();
    // Without this wait the count could be taken before the index has added the entries from disk.
    folder->WaitForIndex();
    EXPECT_FALSE(failed);
    // 200 entries from disk plus 100 from each thread: none lost, listed twice or evicted by the
    // EnsureSpace calls.
    EXPECT_EQ(400u, folder->GetEntries().size());
}
