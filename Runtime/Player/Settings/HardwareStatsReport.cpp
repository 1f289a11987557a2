// The hardware report's preconditions, values, body and request.
#include "Runtime/Player/Settings/HardwareStatsReport.h"

#include <cstdio>

#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Runtime/Platform/iOS/MD5.h"
#include "Runtime/Input/PlatformEntries.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "Runtime/Serialize/SerializedFileFormat.h"

namespace
{
    HardwareStatsConfiguration s_Configuration;
    WWW* s_Request = nullptr;

    const char* const kDoneKey = "StatsDone";
    const int kPlatform = 8;
    // Always set: the report comes from this player.
    const unsigned kPlayerFlag = 1u << 30;

    bool IsHostChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    }

    // "http(s)://" host [":" port], nothing else: the configuration never chooses the path.
    bool IsOrigin(const std::string& origin)
    {
        size_t start = 0;
        if (origin.compare(0, 8, "https://") == 0)
            start = 8;
        else if (origin.compare(0, 7, "http://") == 0)
            start = 7;
        else
            return false;
        size_t i = start;
        while (i < origin.size() && IsHostChar(origin[i]))
            ++i;
        if (i == start)
            return false;
        if (i == origin.size())
            return true;
        if (origin[i] != ':' || i + 1 == origin.size() || origin.size() - i - 1 > 5)
            return false;
        for (++i; i < origin.size(); ++i)
        {
            if (origin[i] < '0' || origin[i] > '9')
                return false;
        }
        return true;
    }

    std::string Text(const char* text)
    {
        return text != nullptr ? text : "";
    }
}

void SetHardwareStatsConfiguration(const HardwareStatsConfiguration& configuration)
{
    s_Configuration = HardwareStatsConfiguration();
    if (configuration.origin.empty())
        return;
    if (!IsOrigin(configuration.origin))
    {
        ErrorString("The hardware statistics service must be named as http(s)://host[:port]; no report is sent.");
        return;
    }
    if (configuration.salt.size() != HardwareStatsConfiguration::kSaltLength)
    {
        ErrorString("The hardware statistics salt must be 28 characters; no report is sent.");
        return;
    }
    s_Configuration = configuration;
}

std::string UrlEscapeFormValue(const std::string& value)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(value.size());
    for (char c : value)
    {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b == 0x20)
        {
            out.push_back('+');
            continue;
        }
        const bool reserved = b == 0x21 || b == 0x22 || b == 0x23 || b == 0x25 || b == 0x26 || b == 0x27 || b == 0x2B || b == 0x2F || b == 0x3A ||
            b == 0x3B || b == 0x3C || b == 0x3D || b == 0x3E || b == 0x3F || b == 0x40 || b == 0x5C;
        if (b < 0x20 || b > 0x7E || reserved)
        {
            out.push_back('%');
            out.push_back(kDigits[b >> 4]);
            out.push_back(kDigits[b & 15]);
        }
        else
            out.push_back(c);
    }
    return out;
}

std::string ShortenGraphicsVersion(const std::string& version, const std::string& driver)
{
    if (driver.empty())
        return version;
    const size_t at = version.find(driver);
    if (at == std::string::npos || at < 2)
        return version;
    return version.substr(0, at - 1) + version.substr(at + driver.size());
}

std::string BuildHardwareStatsBody(const HardwareStatsValues& values, const std::string& salt)
{
    const std::string version = ShortenGraphicsVersion(values.gfxVersion, values.gfxDriver);
    const std::string hashInput = salt + values.uuid + values.os + values.cpu + values.gfxName + values.gfxVendor + version;
    uint8_t digest[16];
    ComputeMD5(hashInput.data(), hashInput.size(), digest);
    char hash[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(hash + 2 * i, 3, "%02x", digest[i]);
    char screen[32];
    std::snprintf(screen, sizeof(screen), "%u x %u", values.screenWidth, values.screenHeight);

    std::string body;
    body += "os=" + UrlEscapeFormValue(values.os);
    body += "&cpu=" + UrlEscapeFormValue(values.cpu);
    body += "&gfxname=" + UrlEscapeFormValue(values.gfxName);
    body += "&gfxvendor=" + UrlEscapeFormValue(values.gfxVendor);
    body += "&gfxversion=" + UrlEscapeFormValue(version);
    body += "&gfxdriver=" + UrlEscapeFormValue(values.gfxDriver);
    body += "&cpucount=" + std::to_string(values.cpuCount);
    body += "&ram=" + std::to_string(values.ramMB);
    body += "&vram=" + std::to_string(values.vramMB);
    body += "&screen=" + UrlEscapeFormValue(screen);
    body += "&platform=" + std::to_string(kPlatform);
    body += "&flags=" + std::to_string(values.flags | kPlayerFlag);
    body += "&hash=" + std::string(hash);
    body += "&appId=" + UrlEscapeFormValue(values.appId);
    body += "&uuid=" + values.uuid;
    body += "&model=" + values.model;
    body += "&orvix=" + std::string(SerializedFileFormat::kEngineVersion);
    body += "&build=" + values.build;
    if (!values.projectId.empty())
        body += "&projectId=" + values.projectId;
    return body;
}

void SendHardwareStats(const PlayerSettings& playerSettings, const BuildSettings* buildSettings)
{
    if (s_Configuration.origin.empty())
        return;
    if (!IsInteractiveSession() || !playerSettings.GetSubmitAnalytics() || PlayerPrefs::GetInt(kDoneKey, 0) != 0)
        return;
    // Marked before anything goes out: one attempt per installation, whatever its outcome.
    PlayerPrefs::SetInt(kDoneKey, 1);

    HardwareStatsValues values;
    values.os = PlatformDevice::GetSystemName() + " " + PlatformDevice::GetSystemVersion();
    values.cpu = GetProcessorTypeString();
    if (values.cpu.empty())
        values.cpu = "UNKNOWN";
    if (IsGfxDeviceCreated())
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        values.gfxName = Text(caps.rendererString.c_str());
        values.gfxVendor = Text(caps.vendorString.c_str());
        values.gfxVersion = Text(caps.versionString.c_str());
        values.gfxDriver = Text(caps.driverVersionString.c_str());
        values.vramMB = int(caps.videoMemoryMB);
    }
    values.cpuCount = PlatformDevice::GetProcessorCount();
    values.ramMB = GetPhysicalMemoryMB();
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        values.screenWidth = unsigned(screen->GetWidth());
        values.screenHeight = unsigned(screen->GetHeight());
    }
    values.appId = Text(playerSettings.bundleIdentifier.c_str());
    values.uuid = PlatformDevice::GetDeviceUniqueIdentifier();
    values.model = PlatformDevice::GetDeviceModel();
    if (buildSettings != nullptr)
        values.build = Text(buildSettings->m_Version.c_str());
    values.projectId = Text(playerSettings.cloudProjectId.c_str());

    const std::string body = BuildHardwareStatsBody(values, s_Configuration.salt);
    WWWHeaderMap headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    const std::string url = s_Configuration.origin + "/HWStats.cgi";
    ReleaseHardwareStatsRequest();
    s_Request = iPhoneWWW::Create(url.c_str(), body.data(), int32_t(body.size()), headers);
}

void ReleaseHardwareStatsRequest()
{
    if (s_Request == nullptr)
        return;
    s_Request->Release();
    s_Request = nullptr;
}

WWW* GetHardwareStatsRequest()
{
    return s_Request;
}
