// Clips fed by a web download: the four file callbacks over the request's bytes (an expected size
// that cannot be known yet answers "not ready"), the set-up's audio types and refusals, a finished
// download of the writer's WAV sine heard through a source on the null output with its length from
// the sound, and the pitch range of a streamed download.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioDownloadFiles.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Files/WWW.h"
#include "tests/Runtime/Audio/AudioWorld.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // A request whose bytes, progress and completion the test sets.
    class FakeDownload : public WWW
    {
    public:
        // The new request comes with one reference, which belongs to the caller. The counts
        // checked below rest on this: 2 while a cursor or a clip also holds the request, 1 again
        // once it lets go.
        static FakeDownload* Create(const std::string& url) { return ORVIX_NEW(FakeDownload, kMemAudio)(url); }

        // An empty string answers null, not the address of its terminator, so a request without
        // bytes has no data pointer at all.
        const uint8_t* GetData() override { return bytes.empty() ? nullptr : reinterpret_cast<const uint8_t*>(bytes.data()); }
        size_t GetSize() override { return bytes.size(); }
        float GetProgress() override { return progress; }
        bool IsDone() override { return progress == 1.0f; }
        std::string GetUrl() override { return url; }

        std::string url;
        std::string bytes;
        // Share of the whole download, from 0 to 1. The size reported on opening is worked out
        // from it, and exactly 1 means done.
        float progress = 0.0f;

    private:
        explicit FakeDownload(const std::string& u) : WWW(kMemAudio), url(u) {}
    };

    // Gives the creation reference back at the end of the scope, also when a failed ASSERT leaves
    // the test early.
    struct DownloadHold
    {
        explicit DownloadHold(const std::string& url) : request(FakeDownload::Create(url)) {}
        ~DownloadHold() { request->Release(); }
        FakeDownload* request;
    };
}

TEST(AudioDownloadClip, FileCallbacksReadTheDownloadedBytesAndWaitForAKnownSize)
{
    DownloadHold hold("http://example.invalid/a.wav");
    FakeDownload& request = *hold.request;
    // The name carries the request's address, not text. The callback turns the pointer back into
    // the request, which is why the handle below equals &request.
    const char* name = reinterpret_cast<const char*>(&request);
    unsigned int size = 0;
    void* handle = nullptr;
    void* cursor = nullptr;
    EXPECT_EQ(DownloadFileOpen(nullptr, 0, &size, &handle, &cursor), AudioKit::ERR_INVALID_PARAM);
    // Nothing yet, then bytes whose share of the whole is not known yet: the size would divide by 0.
    EXPECT_EQ(DownloadFileOpen(name, 0, &size, &handle, &cursor), AudioKit::ERR_NOTREADY);
    request.bytes = std::string(100, 'x');
    // Byte i holds the value i, so the first byte of a read shows where the read began.
    for (int i = 0; i < 100; ++i)
        request.bytes[static_cast<size_t>(i)] = static_cast<char>(i);
    EXPECT_EQ(DownloadFileOpen(name, 0, &size, &handle, &cursor), AudioKit::ERR_NOTREADY);
    // NaN compares unequal to 0, so a plain check for zero would let it through to the division.
    request.progress = std::nanf("");
    EXPECT_EQ(DownloadFileOpen(name, 0, &size, &handle, &cursor), AudioKit::ERR_NOTREADY);

    request.progress = 0.25f;
    ASSERT_EQ(DownloadFileOpen(name, 0, &size, &handle, &cursor), AudioKit::OK);
    // 100 bytes at a quarter of the download make 100 / 0.25 = 400 expected bytes.
    EXPECT_EQ(size, 400u);
    EXPECT_EQ(handle, &request);
    EXPECT_EQ(request.GetRefCount(), 2) << "the cursor holds the request";

    struct ReadCase { unsigned int seekTo; unsigned int ask; AudioKit::RESULT seek; AudioKit::RESULT read; unsigned int got; uint8_t first; };
    // The end is that of the 100 bytes present, not of the 400 expected. From 60, a read of 60
    // gets the 40 left and reports the end. A seek to 150 is refused, one to 100 is not, though
    // nothing is left to read there. Five bytes from 95 stop exactly at the end and still count as
    // a full read.
    const ReadCase cases[] = {
        { 0, 60, AudioKit::OK, AudioKit::OK, 60, 0 },
        { 60, 60, AudioKit::OK, AudioKit::ERR_FILE_EOF, 40, 60 },
        { 150, 10, AudioKit::ERR_FILE_SEEK, AudioKit::OK, 0, 0 },
        { 100, 10, AudioKit::OK, AudioKit::ERR_FILE_EOF, 0, 0 },
        { 95, 5, AudioKit::OK, AudioKit::OK, 5, 95 },
    };
    for (const ReadCase& c : cases)
    {
        SCOPED_TRACE(c.seekTo);
        EXPECT_EQ(DownloadFileSeek(handle, c.seekTo, cursor), c.seek);
        if (c.seek != AudioKit::OK)
            continue;
        uint8_t buffer[64] = {};
        // A value that no row expects, so the callback has to write the count itself, even when it
        // is 0.
        unsigned int read = 12345;
        EXPECT_EQ(DownloadFileRead(handle, buffer, c.ask, &read, cursor), c.read);
        EXPECT_EQ(read, c.got);
        if (c.got > 0)
        {
            EXPECT_EQ(buffer[0], c.first);
        }
    }
    EXPECT_EQ(DownloadFileRead(nullptr, nullptr, 1, nullptr, cursor), AudioKit::ERR_INVALID_PARAM);
    EXPECT_EQ(DownloadFileSeek(handle, 0, nullptr), AudioKit::ERR_INVALID_PARAM);
    EXPECT_EQ(DownloadFileClose(handle, cursor), AudioKit::OK);
    EXPECT_EQ(request.GetRefCount(), 1);
}

TEST(AudioDownloadClip, TheSetUpTakesTheTypeFromTheURLAndRefusesWhatCannotPlay)
{
    // A null error marks a row that must give a clip; otherwise the text is the one message
    // expected. A type of 0 leaves the choice to the URL.
    struct SetUpCase { const char* url; bool streamed; int32_t type; int32_t expectedType; const char* error; };
    // Upper case in the extension does not matter, and a given type stands where the extension
    // says nothing: .bin with 13 stays 13. The same .xm is refused when streamed and taken as 21
    // when not.
    const SetUpCase cases[] = {
        { "http://example.invalid/sound.WAV", false, 0, 20, nullptr },
        { "http://example.invalid/sound.bin", false, 13, 13, nullptr },
        { "http://example.invalid/song.xm", true, 0, 0, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play." },
        { "http://example.invalid/song.xm", false, 0, 21, nullptr },
        { "http://example.invalid/sound.ogg", false, 0, 0, "Streaming of 'ogg' on this platform is not supported" },
        { "http://example.invalid/sound", false, 0, 0, "Unable to determine the audio type from the URL (http://example.invalid/sound) . Please specify the type." },
    };
    AudioWorld world;
    AudioModule module;
    for (const SetUpCase& c : cases)
    {
        SCOPED_TRACE(c.url);
        LogCapture log;
        DownloadHold hold(c.url);
        AudioClip* clip = module.CreateAudioClipFromStream(hold.request, false, c.streamed, c.type);
        if (c.error != nullptr)
        {
            EXPECT_EQ(clip, nullptr);
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_EQ(log.Messages()[0], c.error);
            // A refused set-up must leave no reference behind, or the request would outlive its
            // owner.
            EXPECT_EQ(hold.request->GetRefCount(), 1);
            continue;
        }
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->IsDownloadClip());
        EXPECT_EQ(clip->GetDownloadAudioType(), c.expectedType);
        EXPECT_EQ(hold.request->GetRefCount(), 2);
        // Nothing downloaded: no sound yet, and nothing logged.
        EXPECT_FALSE(clip->CreateSound().IsValid());
        EXPECT_TRUE(log.Messages().empty());
        DestroySingleObject(clip);
        EXPECT_EQ(hold.request->GetRefCount(), 1) << "the clip let the request go";
    }
}

TEST(AudioDownloadClip, AFinishedDownloadOfTheWriterSinePlaysThroughASource)
{
    AudioWorld world;
    LogCapture log;
    SineClipSettings sine;
    // At the output's own rate one clip sample lands on one output frame, so the two can be
    // compared one to one.
    sine.sampleRate = world.SampleRate();
    sine.seconds = 0.05f;
    DownloadHold hold("http://example.invalid/sine.wav");
    ASSERT_TRUE(EncodeSineClip(sine, false, hold.request->bytes));
    // The bytes are already complete here; it is the progress alone that holds the sound back.
    hold.request->progress = 0.5f;
    AudioModule module;
    AudioClip* clip = module.CreateAudioClipFromStream(hold.request, false, false, 0);
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->CreateSound().IsValid()) << "half way: the sound waits for the whole download";
    EXPECT_EQ(clip->GetLength(), 0.0f);
    hold.request->progress = 1.0f;

    AudioSource& source = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), clip);
    const Keyframe key(0.0f, 0.0f);
    // One key of value 0 makes the curve 0 at every distance. Assign takes a begin and an end
    // pointer, so &key + 1 closes a range of one.
    source.GetPanLevelCurve().Assign(&key, &key + 1);
    source.Play(0.0);
    EXPECT_TRUE(source.IsPlaying());
    for (int frame = 0; frame < 6; ++frame)
        world.Frame();
    const std::vector<float> capture = world.TakeCapture();
    int64_t onset = -1;
    for (size_t i = 0; i + 1 < capture.size() && onset < 0; i += 2)
        if (std::fabs(capture[i]) > 1e-6f)
            onset = static_cast<int64_t>(i / 2);
    // A sine starts at 0, so the first sample above the threshold is its second and the clip began
    // at onset - 1. Asking for at least 1 keeps that index from going negative and also catches a
    // silent capture, where onset stays -1.
    ASSERT_GE(onset, 1);
    const int64_t frames = static_cast<int64_t>(std::lround(sine.seconds * sine.sampleRate));
    ASSERT_LE(static_cast<size_t>(2 * (onset - 1 + frames)), capture.size());
    double worst = 0.0;
    // Left samples sit at even indices of the interleaved capture. They are expected at sqrt(0.5),
    // about 0.7071 of the clip's level, the share an equal-power pan gives one side at the centre.
    for (int64_t i = 0; i < frames; ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(capture[static_cast<size_t>(2 * (onset - 1 + i))]) - std::sqrt(0.5) * SineClipSample(sine, i)));
    EXPECT_LT(worst, 1e-4);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_NEAR(clip->GetLength(), sine.seconds, 0.001f) << "the length comes from the sound";
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
    // The source belongs to the world and lives on, so it has to drop the clip before the clip is
    // destroyed.
    source.SetAudioClip(nullptr);
    DestroySingleObject(clip);
    EXPECT_EQ(hold.request->GetRefCount(), 1);
}

TEST(AudioDownloadClip, AStreamedDownloadKeepsTheSourcesPitchBetweenZeroAndThree)
{
    AudioWorld world;
    AudioModule module;
    struct PitchCase { bool streamed; float pitch; float kept; };
    // Streamed clips pull -1 up to 0 and 5 down to 3; the others keep both values as set.
    const PitchCase cases[] = { { true, -1.0f, 0.0f }, { true, 5.0f, 3.0f }, { true, 1.5f, 1.5f }, { false, -1.0f, -1.0f }, { false, 5.0f, 5.0f } };
    for (const PitchCase& c : cases)
    {
        SCOPED_TRACE(c.pitch);
        DownloadHold hold("http://example.invalid/sine.wav");
        AudioClip* clip = module.CreateAudioClipFromStream(hold.request, false, c.streamed, 0);
        ASSERT_NE(clip, nullptr);
        AudioSource& source = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), clip);
        // The clip is assigned first because the allowed range depends on it. No bytes were
        // downloaded, so the range comes from how the clip was set up and not from a sound.
        source.SetPitch(c.pitch);
        EXPECT_FLOAT_EQ(source.GetPitch(), c.kept);
        source.SetAudioClip(nullptr);
        DestroySingleObject(clip);
    }
}
