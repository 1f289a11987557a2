// What the start-up tests share: a bundle folder with a "Data" folder written by the data writer,
// a console recorder, and a small component that counts the quit broadcasts it receives.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/Logging/LogAssert.h"

enum class BundleContents
{
    // "Data" with "mainData" holding every stored global manager, the built-in resource file and an
    // empty "Managed" folder.
    kComplete,
    // The same without the player settings in "mainData".
    kWithoutPlayerSettings,
    // "Data" and "Managed" only.
    kWithoutMainData,
};

// Writes "<bundle>/Data" in a forked child, so this process's class registry stays untouched for
// the start-up under test. Must run while no other thread exists. False when the child failed.
bool WriteBundle(const std::string& bundlePath, BundleContents contents);

// A start-up runs once per process, so each scenario runs in a death-test child: the child makes its
// own bundle folder, collects failed checks, and ends through ExitChild, which removes the folder.
std::string MakeChildBundle(BundleContents contents);
void ChildCheck(bool condition, const char* text);
#define CHILD_CHECK(condition) ChildCheck((condition), #condition)
// Prints the failed checks to stderr; status kFailedChecksStatus when some failed, else the given one.
constexpr int kFailedChecksStatus = 3;
[[noreturn]] void ExitChild(int status);
// The start-up's exit: the folder goes, the status stays.
void ExitChildWithStatus(int status);

// Records every console line (and copies it to stderr, which death tests match) while installed.
struct ConsoleLine
{
    LogType type;
    std::string text;
};
void InstallConsoleRecorder();
// The recorded lines of type error, assert or exception, one per line of the answer.
std::string RecordedErrorLines();
bool ConsoleContains(const std::string& text);

// Counts "OnApplicationQuit"; registered in the class registry before start-up builds its tables.
class QuitCounter : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 319;
    static constexpr const char* kClassName = "QuitCounter";
    static constexpr bool kIsAbstract = false;

    explicit QuitCounter(MemLabelId label) : Component(label) {}
    int32_t GetClassIDVirtual() const override { return kClassID; }

    static void RegisterWithEngine();
    static int ReceivedQuitCount();

private:
    static void InitializeClass();
};
