// The platform entries of the script API and the input code.
#include "Runtime/Input/PlatformEntries.h"

#include <mutex>

#include "Platform/Host/HostSettings.h"
#include "Platform/Host/HostURLOpener.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformDevice.h"

namespace
{
    // Selects who answers the PlatformDevice getters. Until one of the Answer functions is called
    // it is nobody, and the getters return 0 or an empty string.
    enum class DeviceAnswerer
    {
        kNobody,
        kSystem,
        kFixed,
    };

    // Guards both s_Answerer and s_Fixed, which are changed together so that a getter never sees
    // the fixed mode with older answers.
    std::mutex s_DeviceLock;
    DeviceAnswerer s_Answerer = DeviceAnswerer::kNobody;
    PlatformDeviceAnswers s_Fixed;

    std::string TextOf(const char* text)
    {
        return text != nullptr ? std::string(text) : std::string();
    }

    // The machine's answer or the fixed one; nothing when nobody answers.
    template<typename System, typename Fixed>
    auto Answer(System system, Fixed fixed) -> decltype(fixed(s_Fixed))
    {
        DeviceAnswerer answerer;
        {
            std::lock_guard<std::mutex> lock(s_DeviceLock);
            answerer = s_Answerer;
            // Copied while the lock is held, since AnswerWith may replace s_Fixed from another
            // thread. The mutex is not recursive, so the fixed callable must not call back into
            // PlatformDevice.
            if (answerer == DeviceAnswerer::kFixed)
                return fixed(s_Fixed);
        }
        // The machine's facts are computed outside the lock: the first ones make folders and files.
        if (answerer == DeviceAnswerer::kSystem)
            return system();
        // A value-initialised result: 0 for the processor count, empty for the texts.
        return decltype(fixed(s_Fixed))();
    }
}

void OpenURLInSystem(const char* url)
{
    // The text is not echoed: a URL may carry tokens.
    const HostOpenURLResult result = HostOpenURL(url);
    // Only a refusal is logged; the other results pass without a message.
    if (result == HostOpenURLResult::Refused)
        ErrorString("Application.OpenURL refused a URL: only http, https and mailto URLs without spaces or control characters are opened.");
}

void SetJoystickAxisFromPlatform(int32_t joystick, int32_t axis, float value)
{
    // Indices run from 0 to one below each count. Anything outside is dropped without a message,
    // before the input manager is asked for.
    if (joystick < 0 || joystick >= InputManager::kJoystickRowCount || axis < 0 || axis >= InputManager::kJoystickAxisCount)
        return;
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickAxis(joystick, axis, value);
}

// Without an input manager the key change is lost; it is not queued for later.
void SetKeyStateFromPlatform(int32_t key, bool pressed)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(key, pressed);
}

void PlatformDevice::AnswerFromSystem()
{
    std::lock_guard<std::mutex> lock(s_DeviceLock);
    s_Answerer = DeviceAnswerer::kSystem;
    // Drops the earlier fixed answers, so they cannot come back when the mode changes again.
    s_Fixed = PlatformDeviceAnswers();
}

void PlatformDevice::AnswerWith(const PlatformDeviceAnswers& answers)
{
    std::lock_guard<std::mutex> lock(s_DeviceLock);
    s_Answerer = DeviceAnswerer::kFixed;
    s_Fixed = answers;
}

void PlatformDevice::AnswerNothing()
{
    std::lock_guard<std::mutex> lock(s_DeviceLock);
    s_Answerer = DeviceAnswerer::kNobody;
    s_Fixed = PlatformDeviceAnswers();
}

int32_t PlatformDevice::GetProcessorCount()
{
    // The leading :: is needed: inside the class the plain name finds this member, which would
    // call itself without end.
    return Answer([] { return ::GetProcessorCount(); }, [](const PlatformDeviceAnswers& a) { return a.processorCount; });
}

std::string PlatformDevice::GetDeviceModel()
{
    // The system getter may return null, which TextOf turns into an empty string. A caller
    // therefore cannot tell an unknown model from an empty one.
    return Answer([] { return TextOf(::GetDeviceModel()); }, [](const PlatformDeviceAnswers& a) { return a.deviceModel; });
}

std::string PlatformDevice::GetSystemName()
{
    return Answer([] { return TextOf(::GetSystemName()); }, [](const PlatformDeviceAnswers& a) { return a.systemName; });
}

std::string PlatformDevice::GetSystemVersion()
{
    return Answer([] { return TextOf(::GetSystemVersion()); }, [](const PlatformDeviceAnswers& a) { return a.systemVersion; });
}

std::string PlatformDevice::GetDeviceUniqueIdentifier()
{
    return Answer([] { return TextOf(::GetDeviceUniqueIdentifier()); }, [](const PlatformDeviceAnswers& a) { return a.deviceUniqueIdentifier; });
}

// In system mode the first request may create the folder on disk. An empty result means there is
// none to use.
std::string PlatformDevice::GetDocumentsDirectory()
{
    return Answer([] { return TextOf(::GetDocumentsDirectory()); }, [](const PlatformDeviceAnswers& a) { return a.documentsDirectory; });
}

std::string StringFromPlatform(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

HostDictionary DictionaryFromStringMap(const std::map<std::string, std::string>& map)
{
    // The pairs are handed over in ascending key order, as std::map keeps them sorted.
    return HostDictionary(map.begin(), map.end());
}

std::string LaunchStoryboardName()
{
    return GetCurrentHostSettings().launchStoryboardName;
}
