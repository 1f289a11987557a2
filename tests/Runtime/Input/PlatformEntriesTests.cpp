// The MD5 digest on RFC 1321's test suite and across block boundaries, the URL entry's refusals,
// the keyboard's deferred show, the device forwards, conversions and the storyboard name.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Platform/Host/HostSettings.h"
#include "Platform/Host/HostURLOpener.h"
#include "Runtime/Platform/iOS/MD5.h"
#include "Runtime/Input/PlatformEntries.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Turns the 16 raw bytes into 32 lowercase digits so that a mismatch prints readably. Each
    // byte takes exactly two characters, a leading zero included: 0x0c becomes "0c", not "c".
    std::string Hex(const uint8_t digest[16])
    {
        std::string text;
        // Room for two digits and the terminating null that snprintf writes.
        char byte[3];
        for (int i = 0; i < 16; ++i)
        {
            std::snprintf(byte, sizeof(byte), "%02x", digest[i]);
            text += byte;
        }
        return text;
    }

    TEST(MD5, TheRFCTestSuite)
    {
        struct Case
        {
            std::string input;
            const char* digest;
        };
        const Case cases[] = {
            { "", "d41d8cd98f00b204e9800998ecf8427e" },
            { "a", "0cc175b9c0f1b6a831c399e269772661" },
            { "abc", "900150983cd24fb0d6963f7d28e17f72" },
            { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
            { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
            { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f" },
            { "12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a" },
            // Lengths at the padding's edges: 55 bytes fit one block, 56 need a second.
            { std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65" },
            { std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218" },
            { std::string(64, 'a'), "014842d480b571495a4a0363793f7367" },
        };
        for (const Case& c : cases)
        {
            uint8_t digest[16] = {};
            ASSERT_TRUE(ComputeMD5(c.input.data(), c.input.size(), digest));
            // The left side is a std::string, so this compares the text and not two pointers.
            EXPECT_EQ(Hex(digest), c.digest) << c.input.size() << " bytes";
            // Fed in pieces that straddle the blocks, the digest is the same.
            MD5 pieces;
            // Blocks are 64 bytes and 64 is no multiple of 7, so the tenth piece covers bytes 63
            // to 69 and crosses the first block's end. The last piece is cut to what remains. For
            // the empty input the loop never runs, and Finish alone must give the digest of
            // nothing.
            for (size_t at = 0; at < c.input.size(); at += 7)
                pieces.Update(c.input.data() + at, std::min<size_t>(7, c.input.size() - at));
            uint8_t again[16] = {};
            pieces.Finish(again);
            EXPECT_EQ(Hex(again), c.digest);
        }
        uint8_t digest[16];
        // A null input is refused only when a length claims there are bytes behind it; with length
        // 0 it is a valid empty message. A null output is refused whatever the input.
        EXPECT_FALSE(ComputeMD5(nullptr, 4, digest));
        EXPECT_FALSE(ComputeMD5("x", 1, nullptr));
        EXPECT_TRUE(ComputeMD5(nullptr, 0, digest));
    }

    TEST(PlatformEntries, OpenURLHandsOnlyOpenableURLsToTheHost)
    {
        // The recorded URLs outlive a single test, so they are cleared before the calls and again
        // at the end.
        ClearRecordedURLs();
        LogCapture log;
        OpenURLInSystem("https://example.org/?a=1");
        OpenURLInSystem("file:///etc/shadow");
        OpenURLInSystem("-o ProxyCommand=x");
        OpenURLInSystem(nullptr);
        EXPECT_EQ(GetRecordedURLs(), std::vector<std::string>{ "https://example.org/?a=1" });
        // One message for each refused call: the file URL, the text that looks like a command
        // option, and the null pointer. The accepted URL logs nothing.
        EXPECT_EQ(log.Messages().size(), 3u);
        EXPECT_TRUE(log.Contains("Application.OpenURL refused a URL"));
        EXPECT_FALSE(log.Contains("shadow")) << "the refused text is not echoed";
        ClearRecordedURLs();
    }

    // Kept at namespace scope so that the show callback can count without capturing anything.
    int s_Shown = 0;

    TEST(PlatformEntries, APendingKeyboardIsShownOnceAtTheNextRepaint)
    {
        s_Shown = 0;
        SetOnScreenKeyboardShowFunction([]() { ++s_Shown; });
        // Nothing has been raised yet, so processing must not call the show function.
        ProcessPendingKeyboardShow();
        EXPECT_EQ(s_Shown, 0);
        // Two raises before a repaint collapse into one pending flag. The first processing call
        // shows the keyboard and clears the flag, and the second finds nothing to do, which leaves
        // the count at 1.
        RaisePendingKeyboardShow();
        RaisePendingKeyboardShow();
        EXPECT_TRUE(IsKeyboardShowPending());
        ProcessPendingKeyboardShow();
        ProcessPendingKeyboardShow();
        EXPECT_EQ(s_Shown, 1);
        EXPECT_FALSE(IsKeyboardShowPending());
        // Without a keyboard the flag is still consumed.
        SetOnScreenKeyboardShowFunction(nullptr);
        RaisePendingKeyboardShow();
        ProcessPendingKeyboardShow();
        EXPECT_FALSE(IsKeyboardShowPending());
    }

    TEST(PlatformEntries, DeviceForwardsConversionsAndTheStoryboard)
    {
        // With no answers installed the forwards fall back to 0 and empty strings. The answers are
        // shared state, so this holds only while earlier tests withdraw theirs.
        EXPECT_EQ(PlatformDevice::GetProcessorCount(), 0);
        EXPECT_EQ(PlatformDevice::GetDeviceModel(), "");
        PlatformDeviceAnswers answers;
        answers.processorCount = 6;
        answers.deviceModel = "x86_64";
        PlatformDevice::AnswerWith(answers);
        EXPECT_EQ(PlatformDevice::GetProcessorCount(), 6);
        EXPECT_EQ(PlatformDevice::GetDeviceModel(), "x86_64");
        // A field left unset in the installed answers reads as empty; the other two being set does
        // not change that.
        EXPECT_EQ(PlatformDevice::GetSystemName(), "");
        PlatformDevice::AnswerNothing();
        EXPECT_EQ(PlatformDevice::GetProcessorCount(), 0);

        EXPECT_EQ(StringFromPlatform(nullptr), "");
        // The two bytes C3 A9 are one UTF-8 character and must come through unchanged.
        EXPECT_EQ(StringFromPlatform("h\xC3\xA9"), "h\xC3\xA9");
        // A key with an empty value stays in the dictionary and is not dropped.
        const HostDictionary headers = DictionaryFromStringMap({ { "Content-Type", "text/plain" }, { "X-A", "" } });
        EXPECT_EQ(headers, (HostDictionary{ { "Content-Type", "text/plain" }, { "X-A", "" } }));

        EXPECT_EQ(LaunchStoryboardName(), "");
        HostSettings settings;
        settings.launchStoryboardName = "LaunchScreen";
        SetCurrentHostSettings(settings);
        EXPECT_EQ(LaunchStoryboardName(), "LaunchScreen");
        // The settings are shared by the whole process, so the defaults go back in before the test
        // ends.
        SetCurrentHostSettings(HostSettings());
    }
}
