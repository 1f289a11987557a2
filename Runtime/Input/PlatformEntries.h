// The engine's plain entries into the platform that the script API and the input code call: opening
// a URL in the system, the game controllers' axis and key forwards, the on-screen keyboard's
// deferred show, the device information, the string conversions between the two sides, and the
// launch storyboard's name.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Platform/Host/HostNotificationCenter.h"
#include "Runtime/Input/OnScreenKeyboard.h"

// The engine side of "OrvixEngine.Application::OpenURL": the host's opener gets the URL; a URL it
// does not take is refused with a logged error, and nothing is opened. The result is not reported.
void OpenURLInSystem(const char* url);

// The input manager's axis [joystick][axis] when both indices are inside its table; else nothing.
void SetJoystickAxisFromPlatform(int32_t joystick, int32_t axis, float value);
// InputManager::SetKeyState, for game-controller buttons; nothing before the input manager exists.
void SetKeyStateFromPlatform(int32_t key, bool pressed);

// The on-screen keyboard's deferred show (ProcessPendingKeyboardShow) lives with the keyboard
// record in OnScreenKeyboard.h.

// The device as the script API and the hardware report ask about it. Who answers is chosen at run
// time: nobody at first (a tool, an in-process player: 0 and ""), the machine once the player
// program says so (Runtime/Input/PlatformDevice.h), or fixed answers a test gives.
struct PlatformDeviceAnswers
{
    int32_t processorCount = 0;
    std::string deviceModel;
    std::string systemName;
    std::string systemVersion;
    std::string deviceUniqueIdentifier;
    std::string documentsDirectory;
};

namespace PlatformDevice
{
    void AnswerFromSystem();
    void AnswerWith(const PlatformDeviceAnswers& answers);
    void AnswerNothing();

    int32_t GetProcessorCount();
    std::string GetDeviceModel();
    std::string GetSystemName();
    std::string GetSystemVersion();
    std::string GetDeviceUniqueIdentifier();
    std::string GetDocumentsDirectory();
}

// A host text as an engine string (null gives "").
std::string StringFromPlatform(const char* text);
// An engine string map as the host's dictionary (web-request headers).
HostDictionary DictionaryFromStringMap(const std::map<std::string, std::string>& map);

// The launch storyboard the host settings name ("" without one).
std::string LaunchStoryboardName();
