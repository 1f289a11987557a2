// The platform entries of the script API and the input code.
#include "Runtime/Input/PlatformEntries.h"

#include "Platform/Host/HostSettings.h"
#include "Platform/Host/HostURLOpener.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Input/InputManager.h"

namespace
{
    DeviceInformationFunctions s_DeviceInformation;

    std::string TextOf(const char* (*function)())
    {
        if (function == nullptr)
            return std::string();
        const char* text = function();
        return text != nullptr ? std::string(text) : std::string();
    }
}

void OpenURLInSystem(const char* url)
{
    // The text is not echoed: a URL may carry tokens.
    const HostOpenURLResult result = HostOpenURL(url);
    if (result == HostOpenURLResult::Refused)
        ErrorString("Application.OpenURL refused a URL: only http, https and mailto URLs without spaces or control characters are opened.");
}

void SetJoystickAxisFromPlatform(int32_t joystick, int32_t axis, float value)
{
    if (joystick < 0 || joystick >= InputManager::kJoystickRowCount || axis < 0 || axis >= InputManager::kJoystickAxisCount)
        return;
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickAxis(joystick, axis, value);
}

void SetKeyStateFromPlatform(int32_t key, bool pressed)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(key, pressed);
}

void SetDeviceInformationFunctions(const DeviceInformationFunctions& functions)
{
    s_DeviceInformation = functions;
}

int32_t PlatformDevice::GetProcessorCount()
{
    return s_DeviceInformation.processorCount != nullptr ? s_DeviceInformation.processorCount() : 0;
}

std::string PlatformDevice::GetDeviceModel()
{
    return TextOf(s_DeviceInformation.deviceModel);
}

std::string PlatformDevice::GetSystemName()
{
    return TextOf(s_DeviceInformation.systemName);
}

std::string PlatformDevice::GetSystemVersion()
{
    return TextOf(s_DeviceInformation.systemVersion);
}

std::string PlatformDevice::GetDeviceUniqueIdentifier()
{
    return TextOf(s_DeviceInformation.deviceUniqueIdentifier);
}

std::string PlatformDevice::GetDocumentsDirectory()
{
    return TextOf(s_DeviceInformation.documentsDirectory);
}

std::string StringFromPlatform(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

HostDictionary DictionaryFromStringMap(const std::map<std::string, std::string>& map)
{
    return HostDictionary(map.begin(), map.end());
}

std::string LaunchStoryboardName()
{
    return GetCurrentHostSettings().launchStoryboardName;
}
