// The writer's sine and noise-burst clips played through the sound layer on the stepped null
// output, and the burst's own shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Files/FileSystem.h"
#include "tests/Runtime/Audio/AudioTestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/AudioClipWriter.h"
#include "tools/DataWriter/ToolClassRegistration.h"

// Checks generated clips at two levels: as samples computed directly, and as a resource file that
// clip objects load and play. The parameter chooses between the plain sine and the noise burst, so
// both shapes go through the same playback path. In that path a clip is loaded, given a paused
// channel, mixed a fixed number of frames and compared with SineClipSample frame by frame. The
// file system has to exist before clips are written or loaded, and the clips are destroyed before
// it is.
class AudioClipWriterWaves : public testing::TestWithParam<bool>
{
};

TEST_P(AudioClipWriterWaves, TheWrittenClipsPlayToTheEndAtTheChannelVolumeAndPitch)
{
    LogCapture log;
    RegisterEngineClassesForTools();
    CreateFileSystem();
    {
        // The inner block ends the audio manager and the temporary folder before DestroyFileSystem
        // runs below.
        TempFolder folder;
        AudioManagerScope scope;
        scope.manager.AwakeFromLoad(kDefaultAwakeFromLoad);
        AudioKit::System* system = scope.manager.GetFMODSystem();
        SineClipSettings sine;
        sine.sampleRate = 48000;
        sine.seconds = 0.1f;
        sine.noiseBurst = GetParam();
        SerializedFileWriter writer;
        AudioClip* clips[2] = {};
        const std::string resource = folder.Child("level0.resource");
        ASSERT_TRUE(AddSineClips(writer, sine, resource, resource, clips));
        // The second clip's bytes start right where the first clip's end, so one resource file
        // serves both.
        EXPECT_EQ(clips[1]->m_Resource.m_Offset, clips[0]->m_Resource.m_Size);

        // 48000 frames a second for 0.1 seconds.
        const int frames = 4800;
        struct Case { float volume, pitch; };
        for (const Case c : { Case{ 1.0f, 1.0f }, Case{ 0.5f, 1.0f }, Case{ 0.8f, 2.0f } })
        {
            clips[0]->AwakeFromLoad(kDefaultAwakeFromLoad);
            ASSERT_EQ(clips[0]->GetLoadState(), SoundHandle::kLoadStateLoaded);
            // The channel starts paused so that volume, pitch and looping are in place before the
            // first audible frame.
            SoundChannel channel = clips[0]->CreateChannel(true);
            ASSERT_TRUE(channel.IsValid());
            channel->m_Volume = c.volume;
            channel->m_Pitch = c.pitch;
            // Clips open looping; a source that does not loop turns it off on its channel.
            channel->SetLoop(false);
            // Writing the members alone is not enough here; the Update calls carry them over to
            // the playing sound.
            channel->UpdateVolume();
            channel->UpdatePitch();
            std::vector<float> capture;
            // Mixes while still paused and takes that output away, so that index 0 of the next
            // capture is the clip's first frame.
            system->mixFrames(1024);
            system->takeOutputCapture(capture);
            channel->m_Paused = false;
            channel->UpdatePauseState();
            // The extra 1024 frames run past the end of the clip, which gives the silence check
            // below something to look at.
            system->mixFrames(frames + 1024);
            system->takeOutputCapture(capture);
            // A mono clip at the centre: each side carries the constant-power half.
            const float gain = c.volume * std::sqrt(0.5f);
            // At pitch 2 the 4800 source frames last 2400 output frames, and output frame 100 is
            // compared with source frame 200.
            const int played = static_cast<int>(frames / c.pitch);
            double worst = 0;
            // The capture interleaves two sides, so 2 * i is one side of frame i. The last played
            // frame is left out of the comparison.
            for (int i = 0; i < played - 1; ++i)
                worst = std::max(worst, static_cast<double>(std::fabs(capture[2 * i] - gain * SineClipSample(sine, static_cast<int64_t>(i * c.pitch)))));
            EXPECT_LT(worst, 1e-4) << c.volume << " " << c.pitch;
            for (size_t i = 2 * static_cast<size_t>(played); i < capture.size(); ++i)
                ASSERT_EQ(capture[i], 0.0f) << "after the end at pitch " << c.pitch;
            // The manager's update lets go of a channel whose sound has ended, after which the
            // handle must report itself invalid.
            scope.manager.Update();
            EXPECT_FALSE(channel.IsValid());
        }

        // The Vorbis clip decodes to the same length and near the same sine.
        clips[1]->AwakeFromLoad(kDefaultAwakeFromLoad);
        ASSERT_EQ(clips[1]->GetLoadState(), SoundHandle::kLoadStateLoaded);
        EXPECT_NEAR(clips[1]->m_Sound.GetLengthMS(), 100.0f, 1.0f);
        for (AudioClip* clip : clips)
            DestroySingleObject(clip);
    }
    DestroyFileSystem();
    // The streamed message is evaluated only when the expectation fails, so index 0 is not read
    // from an empty list.
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
}

INSTANTIATE_TEST_SUITE_P(Waves, AudioClipWriterWaves, testing::Values(false, true),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? std::string("NoiseBurst") : std::string("Sine"); });

TEST(AudioClipWriter, ANoiseBurstIsTheSeedsOwnAndFallsAway)
{
    SineClipSettings burst;
    burst.sampleRate = 48000;
    burst.seconds = 0.2f;
    burst.noiseBurst = true;
    SineClipSettings other = burst;
    other.seed = 2;
    const int64_t frames = 9600;
    // The power of the first and the last tenth, and how often consecutive samples change sign
    // (about half the time for white noise, a few times a period for a sine).
    double first = 0.0, last = 0.0;
    // Both counters are compared with shares of the 9600 frames: sign changes must lie between
    // 3200 and 6400, and differing samples must exceed 8640.
    int64_t signChanges = 0, differing = 0;
    float peak = 0.0f;
    for (int64_t i = 0; i < frames; ++i)
    {
        const float v = SineClipSample(burst, i);
        peak = std::max(peak, std::fabs(v));
        EXPECT_EQ(v, SineClipSample(burst, i)) << "the same frame and seed give the same value";
        differing += v != SineClipSample(other, i) ? 1 : 0;
        // The first 960 frames; the last tenth begins at frame 8640.
        if (i < frames / 10)
            first += double(v) * v;
        if (i >= frames - frames / 10)
            last += double(v) * v;
        if (i > 0)
            signChanges += (v < 0.0f) != (SineClipSample(burst, i - 1) < 0.0f) ? 1 : 0;
    }
    EXPECT_LE(peak, burst.amplitude);
    EXPECT_GT(peak, 0.4f * burst.amplitude);
    // A hundredfold drop in power is a tenfold drop in amplitude.
    EXPECT_GT(first, 100.0 * last);
    EXPECT_GT(signChanges, frames / 3);
    EXPECT_LT(signChanges, 2 * frames / 3);
    EXPECT_GT(differing, frames * 9 / 10) << "another seed gives another burst";
    std::string wav;
    EXPECT_TRUE(EncodeSineClip(burst, false, wav));
    // A 44-byte WAV header and two bytes for each mono sample: 44 + 19200 = 19244.
    EXPECT_EQ(wav.size(), 44u + 2u * static_cast<size_t>(frames));
}

// A data folder in memory takes its clips' resource too: both encodings, one after the other.
TEST(AudioClipWriter, TheResourceIsWrittenThroughTheFileSystem)
{
    LogCapture log;
    RegisterEngineClassesForTools();
    CreateFileSystem();
    // The mem:/ paths below need this mount before the clips are written.
    GetFileSystem()->MountMemoryFileSystem();
    {
        SineClipSettings sine;
        sine.sampleRate = 8000;
        sine.seconds = 0.05f;
        SerializedFileWriter writer;
        AudioClip* clips[2] = {};
        ASSERT_TRUE(AddSineClips(writer, sine, "mem:/level0.resource", "level0.resource", clips));
        std::string bytes;
        ASSERT_TRUE(GetFileSystem()->ReadTextFile(bytes, "mem:/level0.resource"));
        // Equal sizes show that nothing lies before, between or after the two encodings.
        EXPECT_EQ(bytes.size(), clips[0]->m_Resource.m_Size + clips[1]->m_Resource.m_Size);
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(bytes.substr(clips[1]->m_Resource.m_Offset, 4), "OggS");
        for (AudioClip* clip : clips)
            DestroySingleObject(clip);
        GetFileSystem()->Delete("mem:/level0.resource");
    }
    DestroyFileSystem();
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
}
