// The bundle writer, the console recorder and the quit-counting component of the start-up tests.
#include "tests/Runtime/Player/Startup/StartupTestSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"

namespace
{
    // Worker threads print while the engine starts, so the recorder is shared.
    std::mutex s_ConsoleMutex;
    // Guarded by s_ConsoleMutex: the hook appends from whichever thread prints, and the functions
    // that read or clear the list take the same lock.
    std::vector<ConsoleLine> s_ConsoleLines;
    int s_QuitCount = 0;
    // Stays empty until MakeChildBundle sets it; ExitChild reads it to know which folder to
    // remove.
    std::string s_ChildBundle;
    std::string s_FailedChecks;

    int RecordConsole(LogType type, const char* format, va_list args)
    {
        va_list copy;
        // vsnprintf uses up the list it is given, so it works on a copy and the caller's args stay
        // usable.
        va_copy(copy, args);
        // Longer text is cut to 4095 characters plus the terminator, in the record and on stderr
        // alike.
        char buffer[4096];
        vsnprintf(buffer, sizeof(buffer), format, copy);
        va_end(copy);
        {
            // The lock covers only the append, so no thread waits for another's write to stderr.
            std::lock_guard<std::mutex> lock(s_ConsoleMutex);
            s_ConsoleLines.push_back(ConsoleLine{ type, buffer });
        }
        fputs(buffer, stderr);
        fflush(stderr);
        // 0: standard output gets nothing; the text went to stderr.
        return 0;
    }

    bool WriteDataFolder(const std::string& dataFolder, BundleContents contents)
    {
        FileSystem& fileSystem = *GetFileSystem();
        if (!fileSystem.CreateDirectories(AppendPathName(dataFolder, "Managed").c_str()))
            return false;
        if (contents == BundleContents::kWithoutMainData)
            return true;
        std::vector<int32_t> classIDs = GetStoredGlobalManagerClasses();
        // Dropping the ID from the list leaves only the player settings out of "mainData"; the
        // levels and built-in resources are still written.
        if (contents == BundleContents::kWithoutPlayerSettings)
            std::erase(classIDs, PlayerSettings::kClassID);
        // The first writer that fails stops the ones after it.
        return WriteDefaultMainData(dataFolder, classIDs) && WriteDefaultLevels(dataFolder) && WriteBuiltinResourcesFile(dataFolder);
    }

    // Ignores which component got the message, so the count is a sum: one broadcast reaching two
    // components adds 2.
    void HandleQuit(Component*, int32_t, MessageData&)
    {
        ++s_QuitCount;
    }
}

bool WriteBundle(const std::string& bundlePath, BundleContents contents)
{
    return RunInChildProcess([&bundlePath, contents] {
        // Has to come first, as WriteDataFolder dereferences GetFileSystem().
        CreateFileSystem();
        RegisterEngineClassesForTools();
        return WriteDataFolder(AppendPathName(bundlePath, "Data"), contents);
    });
}

std::string MakeChildBundle(BundleContents contents)
{
    // Stored before the bundle is written, so that ExitChild also removes a half-written folder.
    s_ChildBundle = MakeTempFolder("orvix-startup");
    if (s_ChildBundle.empty())
    {
        ChildCheck(false, "mkdtemp");
        ExitChild(1);
    }
    if (!WriteBundle(s_ChildBundle, contents))
    {
        ChildCheck(false, "WriteBundle");
        ExitChild(1);
    }
    return s_ChildBundle;
}

// A failed check is only noted and the child runs on, so one run can report several.
void ChildCheck(bool condition, const char* text)
{
    if (!condition)
        s_FailedChecks += std::string("  ") + text + "\n";
}

void ExitChild(int status)
{
    RemoveFolderTree(s_ChildBundle);
    if (!s_FailedChecks.empty())
    {
        fprintf(stderr, "Failed checks:\n%s", s_FailedChecks.c_str());
        // Overrides even success: ExitChild(0) after one failed check ends with status 3.
        status = kFailedChecksStatus;
    }
    fflush(stderr);
    exit(status);
}

void ExitChildWithStatus(int status)
{
    ExitChild(status);
}

void InstallConsoleRecorder()
{
    {
        // Cleared before the hook goes in, so no line recorded through it is lost.
        std::lock_guard<std::mutex> lock(s_ConsoleMutex);
        s_ConsoleLines.clear();
    }
    SetConsolePrintHook(&RecordConsole);
}

// Joins the texts as recorded, adding no separator; empty when there was no such line.
std::string RecordedErrorLines()
{
    std::lock_guard<std::mutex> lock(s_ConsoleMutex);
    std::string text;
    for (const ConsoleLine& line : s_ConsoleLines)
    {
        if (line.type == kLogTypeError || line.type == kLogTypeAssert || line.type == kLogTypeException)
            text += line.text;
    }
    return text;
}

// Searches each recorded print on its own, so text split over two prints is not found.
bool ConsoleContains(const std::string& text)
{
    std::lock_guard<std::mutex> lock(s_ConsoleMutex);
    for (const ConsoleLine& line : s_ConsoleLines)
    {
        if (line.text.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// The quit handler is not attached here but in InitializeClass, which is handed over as a
// callback.
void QuitCounter::RegisterWithEngine()
{
    ClassRegistry::Get().RegisterClassCallback(kClassID, &RegisterObjectClass<QuitCounter>, &QuitCounter::InitializeClass, nullptr, nullptr);
}

int QuitCounter::ReceivedQuitCount()
{
    return s_QuitCount;
}

void QuitCounter::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kApplicationQuit, &HandleQuit, kApplicationQuit.parameterClassID);
}
