// The hardware report's escaping, version shortening and body, and the configuration it refuses.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Player/Settings/HardwareStatsReport.h"
#include "tests/Support/LogCapture.h"

TEST(HardwareStatsReportTests, FormValuesEscapeBlanksReservedAndOutsideBytes)
{
    struct Case
    {
        std::string in;
        const char* out;
    };
    const Case cases[] = {
        { "a b", "a+b" },
        { "Renderer/X", "Renderer%2fX" },
        { "!\"#%&'+/:;<=>?@\\", "%21%22%23%25%26%27%2b%2f%3a%3b%3c%3d%3e%3f%40%5c" },
        { "$(),-.*[]^_`{|}~", "$(),-.*[]^_`{|}~" },
        { std::string("\x1f\x7f\xc3\xa9", 4), "%1f%7f%c3%a9" },
        { std::string("a\0b", 3), "a%00b" },
        { "", "" },
    };
    for (const Case& c : cases)
    {
        const std::string escaped = UrlEscapeFormValue(c.in);
        EXPECT_EQ(escaped, c.out) << c.in;
        // No reserved byte survives unescaped.
        EXPECT_EQ(escaped.find_first_of("!\"#&'/:;<=>?@\\ "), std::string::npos) << c.in;
    }
}

TEST(HardwareStatsReportTests, VersionLosesTheDriverTextFromOffsetTwoOn)
{
    struct Case
    {
        const char* version;
        const char* driver;
        const char* shortened;
    };
    const Case cases[] = {
        { "OpenGL ES 3.0 V@1.2", "V@1.2", "OpenGL ES 3.0" },
        { "OpenGL ES 3.0 V@1.2 extra", "V@1.2", "OpenGL ES 3.0 extra" },
        { "1.2 OpenGL", "1.2", "1.2 OpenGL" },
        { "x 1.2", "1.2", "x" },
        { "OpenGL ES 2.0", "", "OpenGL ES 2.0" },
        { "OpenGL ES 2.0", "Mesa", "OpenGL ES 2.0" },
        { "a Mesa b Mesa", "Mesa", "a b Mesa" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenGraphicsVersion(c.version, c.driver), c.shortened) << c.version;
}

TEST(HardwareStatsReportTests, BodyHasTheFieldsInOrderWithTheirHash)
{
    HardwareStatsValues values;
    values.os = "iOS 9.1";
    values.cpu = "arm64";
    values.gfxName = "Renderer/X";
    values.gfxVendor = "Vendor";
    values.gfxVersion = "OpenGL ES 3.0 V@1.2";
    values.gfxDriver = "V@1.2";
    values.cpuCount = 2;
    values.ramMB = 1024;
    values.vramMB = 256;
    values.screenWidth = 640;
    values.screenHeight = 1136;
    values.appId = "com.rink hockey";
    values.uuid = "uuid-1";
    values.model = "iPhone7,2";
    values.build = "1.0";
    values.projectId = "proj";
    const std::string salt = "0123456789012345678901234567";
    // MD5 of salt, uuid, os, cpu, renderer, vendor and the shortened version, concatenated.
    const std::string expected = "os=iOS+9.1&cpu=arm64&gfxname=Renderer%2fX&gfxvendor=Vendor&gfxversion=OpenGL+ES+3.0&gfxdriver=V%401.2"
                                 "&cpucount=2&ram=1024&vram=256&screen=640+x+1136&platform=8&flags=1073741824"
                                 "&hash=db473575e689d250993748543da3546d&appId=com.rink+hockey&uuid=uuid-1&model=iPhone7,2&orvix=7.2.3p3"
                                 "&build=1.0&projectId=proj";
    EXPECT_EQ(BuildHardwareStatsBody(values, salt), expected);
    values.projectId.clear();
    const std::string withoutProject = BuildHardwareStatsBody(values, salt);
    EXPECT_EQ(withoutProject.substr(withoutProject.size() - 10), "&build=1.0");
}

TEST(HardwareStatsReportTests, ConfigurationOutsideItsFormTurnsTheReportOff)
{
    const char* origins[] = { "ftp://host", "https://", "https://host/path", "https://user@host", "https://host:99999x", "https://host?x", "host" };
    for (const char* origin : origins)
    {
        LogCapture log;
        SetHardwareStatsConfiguration({ origin, "0123456789012345678901234567" });
        EXPECT_EQ(log.Messages().size(), 1u) << origin;
    }
    LogCapture log;
    SetHardwareStatsConfiguration({ "https://stats.example:8443", "short" });
    EXPECT_TRUE(log.Contains("28 characters"));
    log.Clear();
    SetHardwareStatsConfiguration({ "https://stats.example:8443", "0123456789012345678901234567" });
    SetHardwareStatsConfiguration({ "", "" });
    EXPECT_TRUE(log.Messages().empty());
}
