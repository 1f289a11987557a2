// Tests of opening kit libraries on first use: a table filled from a real library, the logged
// failures of a missing library or function, and each kit's safe answer when its library is missing
// (each in a child process, since a kit opens its library once per process).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/FontKit/FontKit.h"
#include "Platform/Host/EGL/HostEAGL.h"
#include "Platform/Host/EGL/HostEGL.h"
#include "Platform/Host/HostHTTP.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostURLTransfer.h"
#include "Platform/Host/SDL/SDLHost.h"
#include "Platform/KitLoader/KitLibrary.h"
#include "Platform/Tessellator/Tessellator.h"
#include "tests/Support/ChildProcess.h"

namespace
{
    // Messages collected by CaptureLog. The log hook is a plain function pointer that carries no
    // state of its own, so the list sits at file scope and has to be emptied before each use.
    std::vector<std::string> s_Logged;

    void CaptureLog(const char* message)
    {
        s_Logged.push_back(message);
    }

    struct KitLibraryTest : ::testing::Test
    {
        // Clears before installing the hook, so the counts and the s_Logged[0] lookups in a test
        // see its own messages and none left by an earlier test.
        void SetUp() override
        {
            s_Logged.clear();
            SetKitLibraryLog(&CaptureLog);
        }
        // The log hook and the file override outlast a fixture object. Both are put back here,
        // otherwise the override set for "Math" in one test could reach another test that opens a
        // kit of the same name.
        void TearDown() override
        {
            SetKitLibraryLog(nullptr);
            SetKitLibraryFileOverride(nullptr, nullptr);
        }
    };

// One list feeds both the table's members and the array of names, which keeps them in the same
// order. A function added here lands in both; adding it to one by hand would pair a name with the
// wrong slot.
#define MATH_FUNCTIONS(X) X(cos) X(sqrt)
    struct MathTable
    {
        MATH_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER)
    };
    const char* const kMathNames[] = { MATH_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
#undef MATH_FUNCTIONS

    bool Contains(const std::string& text, const char* part)
    {
        return text.find(part) != std::string::npos;
    }
}

TEST_F(KitLibraryTest, ATableIsFilledFromTheFirstFileNameThatOpens)
{
    // The first name is meant to fail and the second is the C maths library, so the open succeeds
    // only by going on to the next name.
    const char* const files[] = { "libno-such-kit-library.so.7", "libm.so.6" };
    MathTable table;
    ASSERT_TRUE(OpenKitLibrary(table, "Math", files, kMathNames));
    // The two arguments tell the functions apart: with the slots swapped, sqrt(0.0) would give 0
    // and cos(16.0) about -0.96, not 1 and 4.
    EXPECT_DOUBLE_EQ(table.cos(0.0), 1.0);
    EXPECT_DOUBLE_EQ(table.sqrt(16.0), 4.0);
    EXPECT_TRUE(s_Logged.empty()) << "a later name that opens is no failure";
}

TEST_F(KitLibraryTest, AMissingLibraryOrFunctionIsLoggedAndLeavesEveryFunctionNull)
{
    // Each case breaks one stage of the opening: the first has no file to load, the second loads a
    // real library and then fails on a lookup.
    struct Case
    {
        const char* name;
        const char* file;
        const char* function;
        // What the logged message names besides the kit.
        const char* mentions;
    };
    const Case cases[] = {
        { "missing library", "libno-such-kit-library.so.7", "cos", "libno-such-kit-library.so.7" },
        { "missing function", "libm.so.6", "no_such_kit_function", "no_such_kit_function" },
    };
    for (const Case& c : cases)
    {
        s_Logged.clear();
        const char* const files[] = { c.file };
        // "sqrt" comes first on purpose. In the second case it exists in libm, so its slot can be
        // filled before the next lookup fails, and the check on slots[0] then shows that the
        // partial result was withdrawn.
        const char* const functions[] = { "sqrt", c.function };
        // The slots start at a harmless non-null address. Starting from null, the checks below
        // would pass even if the failed open never touched them.
        void* slots[2] = { &s_Logged, &s_Logged };
        const KitLibraryTable table = { "Test kit", files, 1, functions, slots, 2, false };
        EXPECT_FALSE(OpenKitLibrary(table)) << c.name;
        EXPECT_EQ(slots[0], nullptr) << c.name << ": a function found before the failure is not kept";
        EXPECT_EQ(slots[1], nullptr) << c.name;
        // Exactly one message per failed open; the ASSERT also guards the s_Logged[0] reads that
        // follow.
        ASSERT_EQ(s_Logged.size(), 1u) << c.name;
        EXPECT_TRUE(Contains(s_Logged[0], "Test kit")) << s_Logged[0];
        EXPECT_TRUE(Contains(s_Logged[0], c.mentions)) << s_Logged[0];
    }
}

TEST_F(KitLibraryTest, AnOverrideReplacesTheFileNamesOfItsKitOnly)
{
    SetKitLibraryFileOverride("Math", "libno-such-kit-library.so.7");
    const char* const files[] = { "libm.so.6" };
    MathTable table;
    // The caller's list names a library that exists, so this failure shows that the override takes
    // the place of the list and is not just tried ahead of it.
    EXPECT_FALSE(OpenKitLibrary(table, "Math", files, kMathNames));
    EXPECT_EQ(table.cos, nullptr);
    ASSERT_EQ(s_Logged.size(), 1u);
    EXPECT_TRUE(Contains(s_Logged[0], "libno-such-kit-library.so.7")) << s_Logged[0];
    // Same files, same names and the override still set: the kit's name alone differs, and the
    // table that was just left null is filled.
    EXPECT_TRUE(OpenKitLibrary(table, "Other math", files, kMathNames));
    EXPECT_DOUBLE_EQ(table.cos(0.0), 1.0);
}

namespace
{
    // Keeps what a failed transfer must show: the failure text, the finish, and a response count
    // that has to stay at 0. The other callbacks are ignored.
    class RecordingClient : public HostURLTransferClient
    {
    public:
        void OnTransferResponse(const HostHTTPResponseHead&, bool) override { ++responses; }
        void OnTransferChallenge(const HostURLTransferChallenge&) override {}
        void OnTransferData(const uint8_t*, size_t) override {}
        void OnTransferSendProgress(int64_t, int64_t) override {}
        void OnTransferFailure(const std::string& message) override { failure = message; }
        void OnTransferFinished() override { finished = true; }

        int responses = 0;
        std::string failure;
        bool finished = false;
    };

    struct MissingLibraryCase
    {
        // Serves twice: as the key of the file override and as the text looked for in the logged
        // message. It must match the name the kit opens its library under, or the override misses
        // it.
        const char* kit;
        // Runs in a child whose kit library is missing; true when the kit answered safely.
        bool (*answersSafely)(ChildChecks& checks);
    };

    // Calls several entry points after the failed open, which also exercises the single-log check
    // made by the caller.
    bool SDLHostAnswers(ChildChecks& checks)
    {
        SDLHost host;
        std::string error;
        checks.Expect(!host.Open("kit test", 64, 64, error), "no window opens");
        checks.Expect(!error.empty(), "the open names why it failed");
        checks.Expect(!host.PushQuit(), "no event is pushed");
        checks.Expect(!host.OpenURL("http://127.0.0.1/"), "no URL is opened");
        return true;
    }

    bool HTTPAnswers(ChildChecks& checks)
    {
        HostHTTPRequest request;
        request.url = "http://127.0.0.1:9/";
        request.method = "GET";
        HostHTTPResponse response;
        std::string data, error;
        checks.Expect(!SendSynchronousHTTPRequest(request, response, data, error), "the request fails");
        // A refused connection would fail the request as well, so the error has to name libcurl to
        // show that the missing library was the cause.
        checks.Expect(Contains(error, "libcurl"), "the error names libcurl: " + error);

        HostRunLoop loop;
        RecordingClient client;
        HostURLTransferRequest transferRequest;
        transferRequest.url = "http://127.0.0.1:9/";
        HostURLTransfer* transfer = HostStartURLTransfer(transferRequest, client, loop);
        // The client is checked after the queued tasks have run, since the transfer reports its
        // outcome through the loop. The loop and the client are declared before the transfer
        // starts and outlive it.
        loop.RunQueuedTasks();
        checks.Expect(Contains(client.failure, "libcurl") && client.finished && client.responses == 0,
            "the transfer fails and finishes without a response: " + client.failure);
        HostCancelURLTransfer(transfer);
        return true;
    }

    bool EGLAnswers(ChildChecks& checks)
    {
        checks.Expect(!HostEGL::OpenDisplay(), "no display opens");
        checks.Expect(HostEGL::GetCurrentContext() == nullptr, "nothing is current");
        checks.Expect(HostEGL::GetProcAddress("glClear") == nullptr, "no function is found");
        checks.Expect(HostEAGLContext::Create(2, nullptr) == nullptr, "no context is made");
        return true;
    }

    bool AudioDecodingAnswers(ChildChecks& checks)
    {
        AudioKit::System* system = nullptr;
        checks.Expect(AudioKit::System_Create(&system) == AudioKit::OK, "the system is made");
        // The calls below go through this pointer. Returning false turns a null system into a
        // failed "the kit answered" check instead of a crash in the child.
        if (system == nullptr)
            return false;
        // The null output keeps the audio device out of this case, so init can succeed and the
        // missing decoder shows up later, in createSound.
        system->setOutput(AudioKit::OUTPUTTYPE_NOSOUND);
        checks.Expect(system->init(8, 0, nullptr) == AudioKit::OK, "the null output starts");
        const std::vector<unsigned char> bytes(512, 0);
        AudioKit::CREATESOUNDEXINFO info{};
        // The sound is given as a bare memory pointer, so its size of 512 bytes has to travel in
        // info.length.
        info.length = static_cast<unsigned int>(bytes.size());
        AudioKit::Sound* sound = nullptr;
        checks.Expect(system->createSound(reinterpret_cast<const char*>(bytes.data()), AudioKit::MODE_OPENMEMORY, &info, &sound) == AudioKit::ERR_PLUGIN_MISSING,
            "a sound cannot be decoded");
        checks.Expect(sound == nullptr, "no sound is made");
        system->release();
        return true;
    }

    bool AudioOutputAnswers(ChildChecks& checks)
    {
        AudioKit::System* system = nullptr;
        checks.Expect(AudioKit::System_Create(&system) == AudioKit::OK, "the system is made");
        if (system == nullptr)
            return false;
        system->setOutput(AudioKit::OUTPUTTYPE_SDL);
        // Here the failure belongs to init, not to System_Create: the system object exists without
        // the library and is still released after the failed start.
        checks.Expect(system->init(8, 0, nullptr) == AudioKit::ERR_OUTPUT_START, "the SDL output does not start");
        system->release();
        return true;
    }

    // Lookups of one descriptor answer null, while the lists come back empty, so a caller can loop
    // over them without a special case.
    bool FontServiceAnswers(ChildChecks& checks)
    {
        checks.Expect(FontKit::CreateDescriptorWithName("DejaVuSans") == nullptr, "no descriptor by name");
        checks.Expect(FontKit::CreateDescriptorWithAttributes("DejaVu Sans", 0) == nullptr, "no descriptor by family");
        checks.Expect(FontKit::FamilyNames().empty(), "no family");
        checks.Expect(FontKit::FontNamesForFamily("DejaVu Sans").empty(), "no font");
        checks.Expect(!FontKit::UseConfigurationFile("/etc/fonts/fonts.conf"), "no configuration");
        return true;
    }

    bool TessellatorAnswers(ChildChecks& checks)
    {
        checks.Expect(orvix::tess::NewTessellator() == nullptr, "no tessellator is made");
        return true;
    }
}

TEST_F(KitLibraryTest, EveryKitLogsAndAnswersAFailureWhenItsLibraryIsMissing)
{
    const MissingLibraryCase cases[] = {
        { "SDL host", &SDLHostAnswers },
        { "HTTP transfers", &HTTPAnswers },
        { "EGL", &EGLAnswers },
        { "Audio decoding", &AudioDecodingAnswers },
        { "SDL audio output", &AudioOutputAnswers },
        { "Font service", &FontServiceAnswers },
        { "Tessellator", &TessellatorAnswers },
    };
    for (const MissingLibraryCase& c : cases)
    {
        const bool passed = RunInChildProcess([&c]() -> bool {
            s_Logged.clear();
            SetKitLibraryLog(&CaptureLog);
            // The log hook and the override must be in place before answersSafely makes the first
            // kit call, because that call settles whether the library is there for the rest of the
            // process.
            SetKitLibraryFileOverride(c.kit, "libno-such-kit-library.so.7");
            ChildChecks checks;
            checks.Expect(c.answersSafely(checks), "the kit answered");
            // HTTPAnswers, for example, goes through both the synchronous request and the
            // transfer, and still has to leave one message, not two.
            checks.Expect(s_Logged.size() == 1, "one logged failure, however often the kit is called");
            // The emptiness test comes before s_Logged[0] in the condition and again in the
            // message, because the message argument is built even when the check passes.
            checks.Expect(!s_Logged.empty() && Contains(s_Logged[0], c.kit) && Contains(s_Logged[0], "could not open"),
                "the failure names the kit: " + (s_Logged.empty() ? std::string() : s_Logged[0]));
            checks.Finish(std::string());
        });
        EXPECT_TRUE(passed) << c.kit;
    }
}
