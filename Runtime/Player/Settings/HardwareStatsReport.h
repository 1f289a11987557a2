// The once-per-installation hardware report: a form POST describing the device and its graphics to
// the game's statistics service. Nothing is sent unless the game configured the service (its origin
// and a 28-character salt for the hash); the player preference "StatsDone" makes it a single try.
#pragma once

#include <string>

class BuildSettings;
class PlayerSettings;
class WWW;

struct HardwareStatsConfiguration
{
    static constexpr size_t kSaltLength = 28;

    // "https://host[:port]" (or http, for a service on the local network); the path is fixed.
    std::string origin;
    std::string salt;
};

// An origin that is not "http(s)://host[:port]" or a salt that is not 28 characters turns the
// report off with a logged error.
void SetHardwareStatsConfiguration(const HardwareStatsConfiguration& configuration);

// The report as HardwareStatsStep's sender: starts the POST when every condition holds, keeping the
// request until ReleaseHardwareStatsRequest.
void SendHardwareStats(const PlayerSettings& playerSettings, const BuildSettings* buildSettings);
// Drops the player's reference to a started report; the player's clean-up calls it.
void ReleaseHardwareStatsRequest();
// The started report, or null.
WWW* GetHardwareStatsRequest();

// Blank to "+", bytes outside 0x20-0x7E and the reserved bytes to "%" and two lowercase digits.
std::string UrlEscapeFormValue(const std::string& value);
// The form body with the fields in their order (the hash from salt and the unescaped values).
struct HardwareStatsValues
{
    std::string os;
    std::string cpu;
    std::string gfxName;
    std::string gfxVendor;
    std::string gfxVersion;
    std::string gfxDriver;
    int cpuCount = 0;
    int ramMB = 0;
    int vramMB = 0;
    unsigned screenWidth = 0;
    unsigned screenHeight = 0;
    unsigned flags = 0;
    std::string appId;
    std::string uuid;
    std::string model;
    std::string build;
    std::string projectId;
};
std::string BuildHardwareStatsBody(const HardwareStatsValues& values, const std::string& salt);
// The version text without the driver text and the character before it, when the driver text
// occurs at offset 2 or later.
std::string ShortenGraphicsVersion(const std::string& version, const std::string& driver);
