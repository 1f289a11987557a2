// Tests of the asynchronous read manager: completed and failed reads, arrival order, waits, closing
// files, 64-bit offsets and shut-down with commands still queued.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileSystem.h"
#include "tests/Runtime/Files/FilesTestSupport.h"
#include "tests/Runtime/Files/ScriptedFileHandler.h"
#include "tests/Support/LogCapture.h"

namespace
{
    class AsyncReadManagerTests : public FileSystemTest
    {
    protected:
        // Leaves the kind as it is, so a new command is a read. The command only points to the
        // buffer, which must stay alive until the request has finished.
        void Fill(AsyncReadCommand& command, const std::string& path, uint64_t offset, uint64_t size, void* buffer)
        {
            command.path = path;
            command.offset = offset;
            command.size = size;
            command.buffer = buffer;
        }
    };

    // Takes the place of pthread_create and fails the way the system does when it has no room for
    // another thread. The handle is not written.
    int RefuseCreate(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)
    {
        return EAGAIN;
    }

    // The scheduler's state letter of each thread of this process that carries the read thread's
    // name ('S' while it sleeps in a wait, 'R' while it runs or polls).
    std::map<int, char> ReadThreadStates()
    {
        std::map<int, char> states;
        // Linux keeps at most 15 characters of a thread name and "AsyncReadManager" has 16, so the
        // comparison needs the name in the form the platform stores.
        const std::string name = Thread::PlatformThreadName("AsyncReadManager");
        DIR* tasks = opendir("/proc/self/task");
        if (tasks == nullptr)
            return states;
        while (dirent* entry = readdir(tasks))
        {
            // Skips "." and ".."; the other entries are named after thread ids.
            if (entry->d_name[0] == '.')
                continue;
            const std::string folder = std::string("/proc/self/task/") + entry->d_name;
            std::string comm;
            // A thread can end between the listing and this read. The text then stays empty,
            // matches no name, and the thread is skipped.
            std::getline(std::ifstream(folder + "/comm"), comm);
            if (comm != name)
                continue;
            std::string stat;
            std::getline(std::ifstream(folder + "/stat"), stat);
            // The state follows the name, which is in parentheses and may hold spaces.
            const size_t close = stat.rfind(')');
            // In "123 (name) S 1" the letter stands two characters after the last ")". The bounds
            // check covers a line that came back empty or cut short.
            if (close != std::string::npos && close + 2 < stat.size())
                states[std::atoi(entry->d_name)] = stat[close + 2];
        }
        closedir(tasks);
        return states;
    }
}

TEST_F(AsyncReadManagerTests, ReadsExactlyTheRequestedBytesOrFails)
{
    const std::vector<uint8_t> bytes = PatternBytes(50000);
    const std::string path = m_Temp.Child("data.bin");
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    AsyncReadManager manager;

    struct Case
    {
        uint64_t offset;
        uint64_t size;
        AsyncReadStatus expected;
    };
    // The file has 50000 bytes. 43008 + 6992 ends exactly at its end and completes; 49990 + 20
    // would pass it by 10 and fails as a whole, with no partial success. A read of zero bytes
    // completes.
    const Case cases[] = {
        { 0, 7168, AsyncReadStatus::Completed },
        { 43008, 6992, AsyncReadStatus::Completed },
        { 0, 0, AsyncReadStatus::Completed },
        { 49990, 20, AsyncReadStatus::Failed },
        { 60000, 10, AsyncReadStatus::Failed },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        // The extra byte is a guard that must still be 0xEE after the read. It also gives the
        // zero-byte case a real buffer address.
        std::vector<uint8_t> buffer(c.size + 1, 0xEE);
        AsyncReadCommand command;
        EXPECT_EQ(command.GetStatus(), AsyncReadStatus::Idle);
        Fill(command, path, c.offset, c.size, buffer.data());
        manager.Request(command);
        // The wait ends when the command is finished, whether it completed or failed, so the
        // status has to be checked afterwards.
        manager.WaitForRequest(command);
        ASSERT_EQ(command.GetStatus(), c.expected);
        if (c.expected == AsyncReadStatus::Completed)
        {
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + long(c.size), bytes.begin() + long(c.offset)));
            EXPECT_EQ(buffer[c.size], 0xEE) << "nothing beyond the requested bytes";
        }
        // Waiting again on a finished command returns at once.
        manager.WaitForRequest(command);
    }

    // A command that was never requested has nobody to finish it, so waiting on it must return at
    // once and leave it idle.
    AsyncReadCommand idle;
    manager.WaitForRequest(idle);
    EXPECT_EQ(idle.GetStatus(), AsyncReadStatus::Idle);
}

TEST_F(AsyncReadManagerTests, MissingFilesAreLoggedAndFailEveryTime)
{
    AsyncReadManager manager;
    const std::string missing = m_Temp.Child("missing.bin");
    LogCapture log;
    char buffer[4];
    // Two rounds show that a failed open is not remembered: the second request tries the file
    // again and logs again.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        AsyncReadCommand command;
        Fill(command, missing, 0, 4, buffer);
        manager.Request(command);
        manager.WaitForRequest(command);
        EXPECT_EQ(command.GetStatus(), AsyncReadStatus::Failed);
    }
    int count = 0;
    for (const std::string& message : log.Messages())
        count += message == "Could not open file " + missing + " for read" ? 1 : 0;
    EXPECT_EQ(count, 2);
}

TEST_F(AsyncReadManagerTests, ReadsRunOnTheNamedThreadWhileTheCacheTurnsOver)
{
    ScriptedFileHandler scripted("scr:", "Scripted");
    scripted.content = std::string(64, 'x');
    std::mutex orderLock;
    std::vector<std::string> threadNames;
    // Runs on whichever thread performs the read, so the name it notes is that of the thread
    // serving the commands.
    scripted.onReadAt = [&]() {
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        std::lock_guard<std::mutex> lock(orderLock);
        threadNames.push_back(name);
    };
    GetFileSystem()->Mount(&scripted);
    std::vector<uint64_t> completionOrder;
    {
        // The inner block ends the manager, and with it the files it still holds open, while their
        // handler is still mounted.
        AsyncReadManager manager;
        const int kCount = 40;
        // The manager refers to a command until it is finished, so each one is allocated
        // separately: growing the vector moves the pointers, not the commands.
        std::vector<std::unique_ptr<AsyncReadCommand>> commands;
        char buffers[kCount][2];
        for (int i = 0; i < kCount; ++i)
        {
            // Seven files take turns in a cache of five slots that replaces the least recently
            // used: f5 pushes out f0, f6 pushes out f1, and the next f0 has to be opened again.
            commands.emplace_back(new AsyncReadCommand());
            // Each command reads a different file of the handler, so the cache turns over too.
            Fill(*commands.back(), "scr:/f" + std::to_string(i % 7), uint64_t(i), 1, buffers[i]);
            manager.Request(*commands.back());
        }
        // The last command completing means every earlier one did: they are served in order.
        manager.WaitForRequest(*commands.back());
        for (int i = 0; i < kCount; ++i)
            EXPECT_EQ(commands[size_t(i)]->GetStatus(), AsyncReadStatus::Completed) << i;
    }
    GetFileSystem()->Unmount(&scripted);
    // The manager is gone by now, so the list can be read without the lock. Each one-byte command
    // made one call to the handler.
    ASSERT_EQ(threadNames.size(), 40u);
    for (const std::string& name : threadNames)
        EXPECT_EQ(name, Thread::PlatformThreadName("AsyncReadManager"));
}

TEST_F(AsyncReadManagerTests, ArrivalOrderHoldsAcrossRequests)
{
    ScriptedFileHandler scripted("scr:", "Scripted");
    scripted.content = std::string(64, 'x');
    GetFileSystem()->Mount(&scripted);
    AsyncReadManager manager;
    std::vector<std::unique_ptr<AsyncReadCommand>> commands;
    std::vector<int> order;
    std::mutex orderLock;
    int next = 0;
    scripted.onReadAt = [&]() {
        std::lock_guard<std::mutex> lock(orderLock);
        order.push_back(next++);
    };
    char buffer[64];
    for (int i = 0; i < 30; ++i)
    {
        commands.emplace_back(new AsyncReadCommand());
        // Every command reads one byte of the same file into its own place in the buffer, so the
        // reads do not overwrite each other.
        Fill(*commands.back(), "scr:/one", uint64_t(i), 1, buffer + i);
        manager.Request(*commands.back());
    }
    // Waits for every command, since commands and buffer must stay in place until the read thread
    // is done with them.
    for (auto& command : commands)
        manager.WaitForRequest(*command);
    // Offsets were queued ascending; the handler saw them in that order.
    std::vector<int> expected;
    for (int i = 0; i < 30; ++i)
        expected.push_back(i);
    EXPECT_EQ(order, expected);
    GetFileSystem()->Unmount(&scripted);
}

TEST_F(AsyncReadManagerTests, CloseFileReleasesTheCachedStream)
{
    ScriptedFileHandler scripted("scr:", "Scripted");
    scripted.content = "abcdef";
    GetFileSystem()->Mount(&scripted);
    {
        AsyncReadManager manager;
        char buffer[2];
        AsyncReadCommand command;
        Fill(command, "scr:/file", 0, 2, buffer);
        // One command serves for all three reads; it may be requested again once the wait for it
        // has returned.
        for (int i = 0; i < 3; ++i)
        {
            manager.Request(command);
            manager.WaitForRequest(command);
        }
        EXPECT_EQ(scripted.openCount.load(), 1) << "reads reuse the open file";
        // The next read of this path has to open the file again, which the count of 2 shows.
        // Closing a path that was never opened, as on the next line, changes nothing.
        manager.CloseFile("scr:/file");
        manager.CloseFile("scr:/never-opened");
        manager.Request(command);
        manager.WaitForRequest(command);
        EXPECT_EQ(command.GetStatus(), AsyncReadStatus::Completed);
        EXPECT_EQ(scripted.openCount.load(), 2) << "a closed file is opened again";

        // Closing all files is a command in the same queue as the reads, so it can be waited for
        // like one. It needs no path and no buffer.
        AsyncReadCommand closeAll;
        closeAll.kind = AsyncReadKind::CloseAllFiles;
        manager.Request(closeAll);
        manager.WaitForRequest(closeAll);
        EXPECT_EQ(closeAll.GetStatus(), AsyncReadStatus::Completed);
        manager.Request(command);
        manager.WaitForRequest(command);
        EXPECT_EQ(scripted.openCount.load(), 3);

        // A kind the manager does not know ends as failed. It must still be finished, or the wait
        // for it would never return.
        AsyncReadCommand unknown;
        unknown.kind = AsyncReadKind(9);
        manager.Request(unknown);
        manager.WaitForRequest(unknown);
        EXPECT_EQ(unknown.GetStatus(), AsyncReadStatus::Failed);
    }
    GetFileSystem()->Unmount(&scripted);
}

TEST_F(AsyncReadManagerTests, OffsetsBeyondFourGigabytesAreRead)
{
    const std::string path = m_Temp.Child("sparse.bin");
    // 6 GiB + 3 = 6442450947. Cut to 32 bits this would be 2147483651, where the file holds no
    // written data, so a lost upper half would show in the bytes read.
    const uint64_t farOffset = (uint64_t(6) << 30) + 3;
    {
        File file;
        ASSERT_TRUE(file.Open(path.c_str(), FileOpenMode::Write));
        // Writes only these four bytes; on a file system with sparse files the gap before them
        // takes up next to no space.
        ASSERT_TRUE(file.WriteAt(farOffset, "far!", 4));
    }
    AsyncReadManager manager;
    char buffer[4] = {};
    AsyncReadCommand command;
    Fill(command, path, farOffset, 4, buffer);
    manager.Request(command);
    manager.WaitForRequest(command);
    ASSERT_EQ(command.GetStatus(), AsyncReadStatus::Completed);
    EXPECT_EQ(std::string(buffer, 4), "far!");
}

TEST_F(AsyncReadManagerTests, CommandsStillQueuedAtShutDownFailAndWakeTheirWaiters)
{
    ScriptedFileHandler scripted("scr:", "Scripted");
    scripted.content = "0123456789";
    GetFileSystem()->Mount(&scripted);

    // Held by a plain pointer because another thread deletes it while the commands are still being
    // looked at here.
    AsyncReadManager* manager = new AsyncReadManager();
    std::atomic<bool> entered(false);
    std::atomic<int> calls(0);
    // The first read holds the thread until shut-down has begun, so the later commands are still queued.
    scripted.onReadAt = [&]() {
        // Only the first read is held. A later one would pass straight through and be counted,
        // which the check on calls at the end would notice.
        if (calls++ != 0)
            return;
        entered.store(true);
        while (!manager->IsShuttingDown())
            Thread::Sleep(0.001);
    };

    char buffers[3][2];
    AsyncReadCommand first;
    AsyncReadCommand second;
    AsyncReadCommand third;
    Fill(first, "scr:/a", 0, 2, buffers[0]);
    Fill(second, "scr:/a", 2, 2, buffers[1]);
    Fill(third, "scr:/b", 4, 2, buffers[2]);
    manager->Request(first);
    // The first command has to be in the read thread's hands before the others are requested.
    // Otherwise all three could be taken together and none would be left in the queue at
    // shut-down.
    while (!entered.load())
        Thread::Sleep(0.001);
    manager->Request(second);
    manager->Request(third);

    // The waiter must be blocked before shut-down starts; afterwards the manager is gone.
    std::thread waiter([&]() { manager->WaitForRequest(second); });
    // The flag in the command tells when the other thread has entered its wait. Deleting the
    // manager earlier could let that thread call into an object that is gone.
    while (!second.waiting.load())
        Thread::Sleep(0.001);
    std::thread destroyer([&]() { delete manager; });
    destroyer.join();
    // The join returning shows that the waiter was woken by the shut-down, even though its command
    // was never read.
    waiter.join();
    EXPECT_FALSE(second.waiting.load());

    EXPECT_EQ(first.GetStatus(), AsyncReadStatus::Completed) << "the batch the thread held is finished";
    EXPECT_EQ(second.GetStatus(), AsyncReadStatus::Failed);
    EXPECT_EQ(third.GetStatus(), AsyncReadStatus::Failed);
    // The two failed commands never reached the handler: they were ended in the queue, not tried
    // and refused.
    EXPECT_EQ(calls.load(), 1);
    GetFileSystem()->Unmount(&scripted);
}

TEST_F(AsyncReadManagerTests, WithoutItsThreadRequestsFailAtOnce)
{
    // Has to be in place before the manager is constructed, as that is when its thread is started.
    // The real function is put back right afterwards so that later threads start normally.
    Thread::SetCreateFunctionForTests(RefuseCreate);
    LogCapture log;
    AsyncReadManager manager;
    Thread::SetCreateFunctionForTests(pthread_create);
    char buffer[1];
    AsyncReadCommand command;
    Fill(command, m_Temp.Child("x"), 0, 1, buffer);
    manager.Request(command);
    // With no read thread there is nobody to wake a waiter, so the request itself must finish the
    // command as failed.
    manager.WaitForRequest(command);
    EXPECT_EQ(command.GetStatus(), AsyncReadStatus::Failed);
    EXPECT_TRUE(log.Contains("asynchronous read manager is not running"));
}

TEST_F(AsyncReadManagerTests, ManyThreadsRequestAndWaitAtOnce)
{
    const std::vector<uint8_t> bytes = PatternBytes(1 << 16, 11);
    const std::string path = m_Temp.Child("shared.bin");
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    AsyncReadManager manager;
    std::atomic<int> mismatches(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // The thread number is captured by value, since the loop changes it. Every thread has its
        // own buffer and command; only the manager, the expected bytes and the counter are shared.
        threads.emplace_back([&, t]() {
            std::vector<uint8_t> buffer(512);
            AsyncReadCommand command;
            for (int i = 0; i < 100; ++i)
            {
                // Spreads the reads so that no two of the 400 start at the same place: t = 1, i =
                // 5 gives 105 * 97 = 10185. The largest, 399 * 97 = 38703, is below the modulus
                // 65536 - 512 = 65024, so each 512-byte read fits in the file.
                const uint64_t offset = uint64_t((t * 100 + i) * 97 % (bytes.size() - 512));
                command.path = path;
                command.offset = offset;
                command.size = buffer.size();
                command.buffer = buffer.data();
                manager.Request(command);
                manager.WaitForRequest(command);
                // The status is tested first, so the bytes are compared only after a completed
                // read.
                if (command.GetStatus() != AsyncReadStatus::Completed || !std::equal(buffer.begin(), buffer.end(), bytes.begin() + long(offset)))
                    ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// Requests the read thread takes while it polls signal nothing: after a long run of them it sleeps
// as soon as a poll finds nothing, rather than polling once more for every request it took.
TEST_F(AsyncReadManagerTests, TheReadThreadSleepsSoonAfterALongRunOfRequests)
{
    const std::vector<uint8_t> bytes = PatternBytes(4096, 5);
    const std::string path = m_Temp.Child("run.bin");
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    // Threads that already carry the name are noted before the manager exists. The new one is then
    // the thread whose id is not among them.
    const std::map<int, char> others = ReadThreadStates();
    AsyncReadManager manager;
    int thread = 0;
    // The new thread may not be listed under its name right away, so this looks again about every
    // millisecond, up to 1000 times.
    for (int attempt = 0; attempt < 1000 && thread == 0; ++attempt)
    {
        for (const auto& state : ReadThreadStates())
        {
            if (others.count(state.first) == 0)
                thread = state.first;
        }
        if (thread == 0)
            Thread::Sleep(0.001);
    }
    ASSERT_NE(thread, 0) << "the read thread is not listed";

    uint8_t buffer[1];
    AsyncReadCommand command;
    const int kRequests = 10000;
    // Requests come one at a time, each right after the last has finished, so the next one tends
    // to arrive while the thread is still polling. Offsets wrap at the file's end: request 4100
    // reads byte 4.
    for (int i = 0; i < kRequests; ++i)
    {
        Fill(command, path, uint64_t(i % 4096), 1, buffer);
        manager.Request(command);
        manager.WaitForRequest(command);
        ASSERT_EQ(command.GetStatus(), AsyncReadStatus::Completed) << i;
        ASSERT_EQ(buffer[0], bytes[size_t(i % 4096)]) << i;
    }

    // One poll lasts tens of microseconds: a thread that polled once per request it took would
    // still be busy for far longer than this.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    bool slept = false;
    while (!slept && std::chrono::steady_clock::now() < deadline)
    {
        // If the thread were no longer listed, the lookup would add an entry holding a zero
        // character. That is not 'S', so the loop would run to its deadline and the test would
        // fail.
        slept = ReadThreadStates()[thread] == 'S';
        if (!slept)
            Thread::Sleep(0.0005);
    }
    EXPECT_TRUE(slept) << "the read thread still runs after its last request";

    // And the next request wakes it.
    Fill(command, path, 100, 1, buffer);
    // The thread is asleep now, so this request must signal it; without the signal the wait below
    // would not end.
    manager.Request(command);
    manager.WaitForRequest(command);
    EXPECT_EQ(command.GetStatus(), AsyncReadStatus::Completed);
    EXPECT_EQ(buffer[0], bytes[100]);
}

TEST_F(AsyncReadManagerTests, TheGlobalManagerComesAndGoes)
{
    // Starts from no global manager. The tests above use managers of their own, and the one that
    // creates the global manager destroys it again.
    ASSERT_EQ(GetAsyncReadManager(), nullptr);
    CreateAsyncReadManager();
    ASSERT_NE(GetAsyncReadManager(), nullptr);
    GetAsyncReadManager()->CloseFile("nothing");
    DestroyAsyncReadManager();
    EXPECT_EQ(GetAsyncReadManager(), nullptr);
}

// The read thread keeps files open between commands, each bound to the handler that opened it:
// removing the handler, or the whole file system, must close them first, or the next close (at the
// manager's shut-down at the latest) calls into a handler that is gone.
TEST_F(AsyncReadManagerTests, TheReadThreadsFilesCloseBeforeTheirHandlerOrTheFileSystemGoes)
{
    const struct
    {
        const char* name;
        // Chooses which of the two goes away while the read thread still has the file open.
        bool wholeFileSystem;
    } cases[] = {
        { "the handler is unmounted", false },
        { "the file system is destroyed", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Owned by the test so that it can be destroyed at a chosen point, before the manager. The
        // mount is given only the plain pointer.
        std::unique_ptr<ScriptedFileHandler> scripted(new ScriptedFileHandler("scr:", "Scripted"));
        scripted->content = "abcdef";
        GetFileSystem()->Mount(scripted.get());
        // This is the global manager, not a local one, and in both cases it lives on after the
        // handler is gone.
        CreateAsyncReadManager();
        char buffer[2];
        AsyncReadCommand command;
        Fill(command, "scr:/file", 0, 2, buffer);
        GetAsyncReadManager()->Request(command);
        GetAsyncReadManager()->WaitForRequest(command);
        ASSERT_EQ(command.GetStatus(), AsyncReadStatus::Completed);
        // No close so far, so the single close counted below must come from removing the handler
        // or the file system.
        ASSERT_EQ(scripted->closeCount.load(), 0) << "the file stays open between commands";

        if (c.wholeFileSystem)
            DestroyFileSystem();
        else
            GetFileSystem()->Unmount(scripted.get());
        // By the time either call returns, the cached file has been closed, while the handler it
        // belongs to still exists.
        EXPECT_EQ(scripted->closeCount.load(), 1);
        scripted.reset();
        // Puts a file system back before the manager shuts down and the test ends.
        if (c.wholeFileSystem)
            CreateFileSystem();

        // Its cache holds nothing of the handler that went: its shut-down closes nothing more.
        DestroyAsyncReadManager();
    }
}
