// The sound layer and clips: channel parameter buffers, opening sounds from streamed resources,
// playback on the stepped null output to the end, non-blocking loads with waiting channels,
// disposal, siblings, the 4 GiB and main-thread refusals; clips' open modes, stored form, load and
// unload on request and delayed channels.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Sound/SoundManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Files/FileSystem.h"
#include "tests/Runtime/Audio/AudioTestSupport.h"
#include "tests/Runtime/Audio/AudioWorld.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

namespace
{
    // 4800 frames at 48000 per second last 100 ms, the length the blocking clip test expects;
    // changing either constant changes that figure.
    constexpr int kRate = 48000;
    constexpr int kFrames = 4800;
    // Not zero, so a loader that ignored the resource's offset would meet filler bytes where the
    // "RIFF" tag should be.
    constexpr uint64_t kPrefix = 100;

    // The peak is 0.5, so a channel at volume 0.5 puts out at most 0.25 and nothing clips.
    float SineAt(int frame) { return 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * frame / kRate); }

    // Least significant byte first, as WAV wants, whatever the byte order of the host: 0x12345678
    // is written as 78 56 34 12.
    void Put32(std::vector<uint8_t>& out, uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); }
    void Put16(std::vector<uint8_t>& out, uint16_t v) { out.push_back(static_cast<uint8_t>(v)); out.push_back(static_cast<uint8_t>(v >> 8)); }

    // A stereo 16-bit WAV of the sine, after kPrefix bytes of other data; the resource names the WAV.
    StreamedResource WriteSineResource(const std::string& path)
    {
        std::vector<uint8_t> wav;
        // Two channels of two bytes make four bytes a frame, so 4800 frames take 19200 bytes.
        const uint32_t dataBytes = kFrames * 4;
        for (const char* tag : { "RIFF" }) wav.insert(wav.end(), tag, tag + 4);
        // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk
        // and 8 of the data chunk's header make 36, plus the samples, 19236 in all.
        Put32(wav, 36 + dataBytes);
        for (const char* tag : { "WAVE", "fmt " }) wav.insert(wav.end(), tag, tag + 4);
        // The format chunk holds 16 bytes: PCM (1), 2 channels, the rate, 192000 bytes a second, 4
        // bytes a frame, 16 bits a sample. The byte rate and frame size must agree with dataBytes
        // above.
        Put32(wav, 16); Put16(wav, 1); Put16(wav, 2); Put32(wav, kRate); Put32(wav, kRate * 4); Put16(wav, 4); Put16(wav, 16);
        wav.insert(wav.end(), { 'd', 'a', 't', 'a' });
        Put32(wav, dataBytes);
        for (int i = 0; i < kFrames; ++i)
        {
            // Rounds to the nearest step instead of cutting toward zero, which keeps the error
            // within half a step. The largest magnitude is about 16384, well inside int16_t. The
            // same value goes to left and right.
            const int16_t s = static_cast<int16_t>(std::lround(SineAt(i) * 32767.0f));
            Put16(wav, static_cast<uint16_t>(s));
            Put16(wav, static_cast<uint16_t>(s));
        }
        FILE* file = std::fopen(path.c_str(), "wb");
        std::vector<uint8_t> prefix(kPrefix, 0xAB);
        std::fwrite(prefix.data(), 1, prefix.size(), file);
        std::fwrite(wav.data(), 1, wav.size(), file);
        std::fclose(file);
        StreamedResource resource;
        resource.m_Source = path;
        resource.m_Offset = kPrefix;
        // The size of the WAV alone, 44 header bytes and 19200 of samples, without the prefix.
        resource.m_Size = wav.size();
        return resource;
    }

    // Ties the file system to a scope, so that it is destroyed even when a failed ASSERT leaves
    // the test early.
    struct FileSystemHold
    {
        FileSystemHold() { CreateFileSystem(); }
        ~FileSystemHold() { DestroyFileSystem(); }
    };

    struct SoundFixture
    {
        SoundFixture()
        {
            // The manager is woken before the system and the sound manager are fetched. Both
            // pointers are borrowed: the fixture never deletes them.
            scope.manager.AwakeFromLoad(kDefaultAwakeFromLoad);
            system = scope.manager.GetFMODSystem();
            sounds = GetSoundManager();
            resource = WriteSineResource(folder.Child("sine.resource"));
        }
        // One frame of the engine: the sound manager's passes, then the kit's update (end notices).
        void Frame()
        {
            // The sound manager goes first, so what an end notice in system->update() changes is
            // picked up by the sound manager only in the next frame.
            sounds->Update();
            system->update();
        }
        // Runs frames until `done` holds, for up to ten seconds: the kit loads non-blocking sounds on
        // a thread of its own, which a loaded machine may leave waiting for many frames.
        template <typename Done>
        void FramesUntil(Done done)
        {
            // Giving up at the deadline is silent. A caller has to check its condition again
            // afterwards, as the tests below do, or a timeout would pass unseen.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!done() && std::chrono::steady_clock::now() < deadline)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                Frame();
            }
        }
        // Members are built in this order and destroyed in reverse: the file system exists before
        // the audio manager's scope begins and is still there when that scope ends.
        FileSystemHold files;
        AudioManagerScope scope;
        TempFolder folder;
        AudioKit::System* system = nullptr;
        SoundManager* sounds = nullptr;
        StreamedResource resource;
    };

    // Stands in for an audio source and counts end notices, so a test can tell one notice from
    // none or two.
    struct RecordingOwner : SoundChannelOwner
    {
        int ended = 0;
        void OnChannelEnded(const SoundChannel&) override { ++ended; }
    };
}

TEST(SoundLayer, UserDataTagsAreTheCrcOfTheTypeTexts)
{
    // The tags are computed from these texts, so changing a single character changes a tag. The
    // lengths are checked apart from the tags, to show at once when it is the text that moved.
    EXPECT_EQ(std::strlen(kSoundChannelUserDataText), 87u);
    EXPECT_EQ(std::strlen(kSoundInstanceUserDataText), 88u);
    EXPECT_EQ(SoundChannelUserDataTag(), 0xb063b0dau);
    EXPECT_EQ(SoundInstanceUserDataTag(), 0x56b3ecb8u);
}

TEST(SoundLayer, ABlockingClipPlaysToTheEndAtTheChannelVolumeAndItsHandlesEmpty)
{
    LogCapture log;
    SoundFixture f;
    ASSERT_NE(f.sounds, nullptr);
    // Without MODE_NONBLOCKING the load is over when GetHandle returns, so the state can be
    // checked at once with no frame run.
    SoundHandle handle = f.sounds->GetHandle(f.resource, -1, AudioKit::MODE_CREATESAMPLE | AudioKit::MODE_2D, 0, 0, false);
    ASSERT_EQ(handle.GetLoadState(), SoundHandle::kLoadStateLoaded) << (log.Messages().empty() ? "" : log.Messages()[0]);
    EXPECT_EQ(handle.GetLengthMS(), 100.0f);

    RecordingOwner owner;
    // Created paused, so that volume and owner are in place before the first sample is mixed.
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_TRUE(channel.IsValid());
    channel->m_AudioSource = &owner;
    // Writing the field changes nothing in the kit by itself; UpdateVolume carries it to the kit
    // channel. Pausing works the same way through m_Paused and UpdatePauseState.
    channel->m_Volume = 0.5f;
    channel->UpdateVolume();
    std::vector<float> capture;
    // Mixed while the channel is still paused, and taken out of the capture, so that the next
    // capture begins with frame 0 of the sine.
    f.system->mixFrames(1024);
    f.system->takeOutputCapture(capture);
    channel->m_Paused = false;
    channel->UpdatePauseState();
    bool playing = false;
    EXPECT_EQ(channel->isPlaying(&playing), AudioKit::OK);
    EXPECT_TRUE(playing);

    // 4800 frames of sound and 1024 more, so the voice ends inside this mix and leaves a tail to
    // check for silence.
    f.system->mixFrames(kFrames + 1024);
    f.system->takeOutputCapture(capture);
    // At least 9800 floats are needed: two for each of the 4800 frames, and 100 frames of tail.
    ASSERT_GE(capture.size(), static_cast<size_t>(2 * (kFrames + 100)));
    double worst = 0;
    // The capture interleaves left and right, so frame i of channel c is at 2 * i + c; frame 10 is
    // at 20 and 21.
    for (int i = 0; i < kFrames; ++i)
        for (int c = 0; c < 2; ++c)
            worst = std::max(worst, static_cast<double>(std::fabs(capture[2 * i + c] - 0.5f * SineAt(i))));
    // Rounding to 16 bits costs at most half of 1/32767, and the volume halves that to about
    // 0.0000076. The bound leaves room above this for float arithmetic, yet a volume off by one
    // percent would break it.
    EXPECT_LT(worst, 1e-4);
    // Compared exactly: past the end the output has to be true zero, not merely quiet.
    for (size_t i = 2 * kFrames; i < capture.size(); ++i)
        ASSERT_EQ(capture[i], 0.0f) << "after the end, sample " << i;

    // Between the voice's end and its end notice, pausing the channel finds no voice: nothing to do
    // and nothing to report.
    channel->m_Paused = true;
    channel->UpdatePauseState();
    channel->m_Paused = false;
    channel->UpdatePauseState();
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];

    // The end notice comes with the kit's update on the main thread: the owner is told once, every
    // channel handle empties, and with the clip's handle gone the instance goes in the next pass.
    SoundChannel copy = channel;
    f.Frame();
    EXPECT_EQ(owner.ended, 1);
    EXPECT_FALSE(channel.IsValid());
    EXPECT_FALSE(copy.IsValid());
    EXPECT_TRUE(f.sounds->m_Channels.Empty());
    // A raw pointer that adds no reference, so it is used only while the handle still holds the
    // instance.
    SoundHandle::Instance* instance = handle.Get();
    // The test holds a single handle, yet two references remain once the channel has gone; a
    // change in who holds references shows up here.
    EXPECT_EQ(instance->GetRefCount(), 2);
    handle.Release();
    // Releasing the handle only queues the instance. It leaves the loaded list with the manager's
    // pass in the next frame.
    EXPECT_EQ(f.sounds->m_DisposedSounds.Count(), 1u);
    f.Frame();
    EXPECT_TRUE(f.sounds->m_DisposedSounds.Empty());
    EXPECT_TRUE(f.sounds->m_LoadedSounds.Empty());
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
}

// The mixer frees a voice's kit channel when the voice ends; its end notice comes only with the
// kit's next update. Meanwhile the channel takes every call without a failure, and a voice played
// in between on the freed kit channel is not touched by it.
TEST(SoundLayer, AChannelWhoseVoiceEndedBeforeItsNoticeTakesCallsQuietlyAndLeavesTheFreedKitChannelAlone)
{
    LogCapture log;
    SoundFixture f;
    ASSERT_NE(f.sounds, nullptr);
    SoundHandle handle = f.sounds->GetHandle(f.resource, -1, AudioKit::MODE_CREATESAMPLE | AudioKit::MODE_3D, 0, 0, false);
    ASSERT_EQ(handle.GetLoadState(), SoundHandle::kLoadStateLoaded);

    // Started, then played to its end on the mixer with no kit update after it.
    RecordingOwner owner;
    // Remembers the kit channel of the last voice played out, so that the second half can show
    // that a new voice got the same one.
    AudioKit::Channel* freed = nullptr;
    const auto playToTheEnd = [&]() {
        SoundChannel channel = handle.CreateChannel(true);
        EXPECT_TRUE(channel.IsValid());
        // An ASSERT cannot stand here: on failure it returns void, while this lambda returns a
        // channel. The invalid channel goes back instead, and the caller asserts on it.
        if (!channel.IsValid())
            return channel;
        channel->m_AudioSource = &owner;
        channel->m_Paused = false;
        channel->UpdatePauseState();
        freed = channel->GetFMODChannel();
        // Only the mixer runs here. A call to Frame would deliver the end notice and close the
        // very gap this test is about.
        f.system->mixFrames(kFrames + 1024);
        // Starts as true, so a call that returned OK without writing its result would be caught.
        bool playing = true;
        EXPECT_EQ(channel->isPlaying(&playing), AudioKit::OK);
        EXPECT_FALSE(playing);
        return channel;
    };
    // What a source's frame, a script's fade or a stop does to a channel.
    const auto touch = [](SoundChannelInstance& c) {
        c.m_Volume = 0.0f;
        c.UpdateVolume();
        c.m_Pitch = 2.0f;
        c.UpdatePitch();
        const AudioKit::VECTOR at{ 1.0f, 2.0f, 3.0f };
        EXPECT_EQ(c.set3DAttributes(&at, &at), AudioKit::OK);
        EXPECT_EQ(c.set3DPanLevel(1.0f), AudioKit::OK);
        EXPECT_EQ(c.set3DSpread(90.0f), AudioKit::OK);
        EXPECT_EQ(c.setPan(-1.0f), AudioKit::OK);
        EXPECT_EQ(c.setMute(true), AudioKit::OK);
        EXPECT_EQ(c.SetLoop(true), AudioKit::OK);
        // Read, changed in one field and written back, as a caller does who wants to leave the
        // other reverb values alone.
        AudioKit::REVERB_CHANNELPROPERTIES reverb{};
        EXPECT_EQ(c.getReverbProperties(&reverb), AudioKit::OK);
        reverb.room = -10000;
        EXPECT_EQ(c.setReverbProperties(&reverb), AudioKit::OK);
        c.m_Paused = true;
        c.UpdatePauseState();
        c.Stop();
    };

    SoundChannel ended = playToTheEnd();
    ASSERT_TRUE(ended.IsValid());
    touch(*ended.Get());
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
    // The Stop inside touch has not told the owner. Only the frame below does, and the count then
    // goes to 1, not 2, although the voice both ended and was stopped.
    EXPECT_EQ(owner.ended, 0);
    f.Frame();
    EXPECT_EQ(owner.ended, 1);
    EXPECT_FALSE(ended.IsValid());

    // A channel started before the notice takes the freed kit channel: the ended channel's calls
    // leave its voice playing at its own volume, pitch and mute, and do not stop it.
    ended = playToTheEnd();
    ASSERT_TRUE(ended.IsValid());
    ASSERT_NE(freed, nullptr);
    SoundChannel next = handle.CreateChannel(true);
    ASSERT_TRUE(next.IsValid());
    // Chosen to differ from what touch sets: 0.5 against 0 for volume, the normal pitch against 2,
    // playing against paused. A call that leaked through would change a value read below.
    next->m_Volume = 0.5f;
    next->UpdateVolume();
    next->m_Paused = false;
    next->UpdatePauseState();
    AudioKit::Channel* taken = next->GetFMODChannel();
    ASSERT_NE(taken, nullptr);
    // The premise of the whole second half. If the kit gave out some other channel, the checks
    // that follow would pass without showing anything.
    ASSERT_EQ(taken, freed);
    touch(*ended.Get());
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
    // The results start at values opposite to those expected, so a getter that wrote nothing
    // cannot pass.
    float volume = 0.0f, frequency = 0.0f;
    bool mute = true, paused = true, playing = false;
    EXPECT_EQ(taken->getVolume(&volume), AudioKit::OK);
    EXPECT_EQ(taken->getFrequency(&frequency), AudioKit::OK);
    EXPECT_EQ(taken->getMute(&mute), AudioKit::OK);
    EXPECT_EQ(taken->getPaused(&paused), AudioKit::OK);
    EXPECT_EQ(taken->isPlaying(&playing), AudioKit::OK);
    EXPECT_EQ(volume, 0.5f);
    // With a leaked pitch of 2 this would read 96000.
    EXPECT_EQ(frequency, static_cast<float>(kRate));
    EXPECT_FALSE(mute);
    EXPECT_FALSE(paused);
    EXPECT_TRUE(playing);

    // The notice then ends the ended channel alone.
    f.Frame();
    // The new channel was given no owner, so the second notice can only come from the ended one.
    EXPECT_EQ(owner.ended, 2);
    EXPECT_FALSE(ended.IsValid());
    ASSERT_TRUE(next.IsValid());
    EXPECT_EQ(next->GetFMODChannel(), taken);
    EXPECT_EQ(next->isPlaying(&playing), AudioKit::OK);
    EXPECT_TRUE(playing);
    next->Stop();
    f.Frame();
    EXPECT_FALSE(next.IsValid());
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
}

TEST(SoundLayer, ParametersGivenBeforeTheKitChannelReachItOnAttachWithTheClampsOfTheDirectPath)
{
    SoundFixture f;
    SoundHandle handle = f.sounds->GetHandle(f.resource, -1, AudioKit::MODE_CREATESAMPLE | AudioKit::MODE_3D, 0, 0, false);
    // Created directly, not through the handle, the channel has no kit channel yet. Its setters
    // can then only fill the buffer, and isPlaying answers OK with false.
    SoundChannel channel = SoundChannel::Create(handle, true);
    SoundChannelInstance& c = *channel.Get();
    bool playing = true;
    EXPECT_EQ(c.isPlaying(&playing), AudioKit::OK);
    EXPECT_FALSE(playing);
    // Set twice on purpose: the buffer keeps the last value, so -0.5 is what arrives.
    c.setPan(0.25f);
    c.setPan(-0.5f);
    c.setMute(true);
    c.setPriority(7);
    c.setDelay(AudioKit::DELAYTYPE_DSPCLOCK_START, 0, 4096);
    // Each of these three is out of range: 1.5 is cut to 1, 400 degrees to 360, and a maximum of 1
    // below the minimum of 3 is raised to 3.
    c.set3DPanLevel(1.5f);
    c.set3DSpread(400.0f);
    c.set3DMinMaxDistance(3.0f, 1.0f);
    const AudioKit::VECTOR velocity{ 1, 2, 3 };
    // Without a position the velocity has to wait in the buffer, as the checks after the attach
    // show.
    c.set3DAttributes(nullptr, &velocity);
    EXPECT_TRUE(c.GetBuffer().anyPending);
    EXPECT_EQ(c.GetBuffer().panlevel, 1.0f);
    EXPECT_EQ(c.GetBuffer().spread, 360.0f);

    AudioKit::Channel* kit = nullptr;
    // The test plays the sound itself, paused, to get a kit channel to hand over; this is the
    // moment a finished load would otherwise bring.
    ASSERT_EQ(f.system->playSound(AudioKit::CHANNEL_FREE, handle->m_Sound, true, &kit), AudioKit::OK);
    // Attaching writes the pending values to the kit channel and clears anyPending.
    c.SetFMODChannel(kit);
    EXPECT_FALSE(c.GetBuffer().anyPending);
    float pan = 0;
    bool mute = false;
    int priority = 0;
    // The high word starts at 1, so the 0 read back shows that the whole 64-bit delay was written.
    unsigned int hi = 1, lo = 0;
    float minimum = 0, maximum = 0;
    AudioKit::VECTOR position{}, kitVelocity{};
    kit->getPan(&pan);
    kit->getMute(&mute);
    kit->getPriority(&priority);
    kit->getDelay(AudioKit::DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    kit->get3DMinMaxDistance(&minimum, &maximum);
    kit->get3DAttributes(&position, &kitVelocity);
    EXPECT_EQ(pan, -0.5f);
    EXPECT_TRUE(mute);
    EXPECT_EQ(priority, 7);
    EXPECT_EQ(hi, 0u);
    EXPECT_EQ(lo, 4096u);
    EXPECT_EQ(minimum, 3.0f);
    EXPECT_EQ(maximum, 3.0f);
    // A velocity without a position is not applied on its own.
    EXPECT_EQ(kitVelocity.x, 0.0f);
    // The velocity's own flag stays up although anyPending is already down, so the two must not be
    // taken for one another.
    EXPECT_TRUE(c.GetBuffer().velocityPending);

    // The direct path clamps the same way; stored values are clamped too.
    c.set3DMinMaxDistance(5.0f, 2.0f);
    kit->get3DMinMaxDistance(&minimum, &maximum);
    EXPECT_EQ(minimum, 5.0f);
    EXPECT_EQ(maximum, 5.0f);
    c.set3DPanLevel(-3.0f);
    EXPECT_EQ(c.GetBuffer().panlevel, 0.0f);
    SoundChannel unattached = SoundChannel::Create(handle, true);
    // The minimum is first raised to 0, and the maximum may not be below it, so -2 and -5 become 0
    // and 0.
    unattached->set3DMinMaxDistance(-2.0f, -5.0f);
    EXPECT_EQ(unattached->GetBuffer().minDist, 0.0f);
    EXPECT_EQ(unattached->GetBuffer().maxDist, 0.0f);
    // The channel is attached by now, so the delay reads back at once, without a frame in between.
    c.setDelay(AudioKit::DELAYTYPE_DSPCLOCK_START, 0, 8192);
    EXPECT_EQ(c.getDelay(AudioKit::DELAYTYPE_DSPCLOCK_START, &hi, &lo), AudioKit::OK);
    EXPECT_EQ(lo, 8192u);
    // A delay type outside the enumeration is turned down with an error and not stored.
    EXPECT_EQ(c.setDelay(static_cast<AudioKit::DELAYTYPE>(7), 0, 0), AudioKit::ERR_INVALID_PARAM);

    // The end callback leaves alone a notice of another type or with a record that is not a channel's.
    SoundUserData foreign{ SoundInstanceUserDataTag(), &c, kSoundInstanceUserDataText };
    // Right record or not, type 5 is no end notice; the null user data shows that it is not
    // followed either.
    SoundChannelInstance::FMODChannelCallback(nullptr, static_cast<AudioKit::CHANNEL_CALLBACKTYPE>(5), nullptr, nullptr);
    SoundChannelInstance::FMODChannelCallback(nullptr, AudioKit::CHANNEL_CALLBACKTYPE_END, &foreign, nullptr);
    EXPECT_TRUE(channel.IsValid());
    c.Stop();
    f.Frame();
    EXPECT_FALSE(channel.IsValid());
}

TEST(SoundLayer, ANonBlockingSoundStartsItsWaitingChannelOnceLoadedWithEverythingSetMeanwhile)
{
    LogCapture log;
    SoundFixture f;
    SoundHandle handle = f.sounds->GetHandle(f.resource, -1, AudioKit::MODE_CREATESAMPLE | AudioKit::MODE_2D | AudioKit::MODE_NONBLOCKING, 0, 0, false);
    ASSERT_TRUE(handle.IsValid());
    // The instance stays in the loading list until an update of the sound manager finds it loaded,
    // so this holds however fast the loading thread is.
    EXPECT_EQ(f.sounds->m_LoadingSounds.Count(), 1u);
    SoundChannel channel = handle.CreateChannel(true);
    // Two channels wait for the same sound; the one stopped meanwhile must not start when the load
    // completes.
    SoundChannel stopped = handle.CreateChannel(true);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_EQ(channel->GetFMODChannel(), nullptr);
    channel->setPan(1.0f);
    // Volume and pause are only written to the fields, with no Update call. Both have to be picked
    // up when the kit channel is attached, while the pan goes through the parameter buffer.
    channel->m_Volume = 0.25f;
    channel->m_Paused = false;
    stopped->Stop();
    f.FramesUntil([&] { return channel->GetFMODChannel() != nullptr; });
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    // Checked after the other channel has started, so the load is known to be over and this one
    // was passed over, not merely still waiting.
    EXPECT_EQ(stopped->GetFMODChannel(), nullptr);
    EXPECT_EQ(f.sounds->m_LoadedSounds.Count(), 1u);
    float pan = 0, volume = 0;
    bool paused = true;
    channel->GetFMODChannel()->getPan(&pan);
    channel->GetFMODChannel()->getVolume(&volume);
    channel->GetFMODChannel()->getPaused(&paused);
    EXPECT_EQ(pan, 1.0f);
    EXPECT_EQ(volume, 0.25f);
    EXPECT_FALSE(paused);
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
}

TEST(SoundLayer, DisposalWhileLoadingStoppedOnlyChannelsAndDroppedHandles)
{
    SoundFixture f;
    const uint32_t mode = AudioKit::MODE_CREATESAMPLE | AudioKit::MODE_2D | AudioKit::MODE_NONBLOCKING;
    {
        // An instance whose only pending channel was stopped goes in the update that finds it loaded.
        SoundHandle handle = f.sounds->GetHandle(f.resource, -1, mode, 0, 0, false);
        SoundChannel channel = handle.CreateChannel(false);
        channel->Stop();
        // Dropping the last handle while loading does not dispose it.
        handle.Release();
        EXPECT_TRUE(f.sounds->m_DisposedSounds.Empty());
        // The handle is gone by now, so the manager's lists are the only way to see that the load
        // has ended.
        f.FramesUntil([&] { return f.sounds->m_LoadingSounds.Empty(); });
        EXPECT_TRUE(f.sounds->m_LoadingSounds.Empty());
        // One more frame, for what the update that found the sound loaded has left to do.
        f.Frame();
        EXPECT_FALSE(channel.IsValid());
        EXPECT_TRUE(f.sounds->m_LoadedSounds.Empty());
        EXPECT_TRUE(f.sounds->m_DisposedSounds.Empty());
    }
    {
        // Disposed while loading: it stays queued until its load ends, then goes.
        SoundHandle handle = f.sounds->GetHandle(f.resource, -1, mode, 0, 0, false);
        // Fetched before Dispose, which empties the handle; the pointer is not used after that
        // call.
        SoundHandle::Instance* instance = handle.Get();
        instance->Dispose();
        EXPECT_FALSE(handle.IsValid());
        // Waits for the queue and not for the load, since the instance may leave it only when the
        // loading thread is done with the sound.
        f.FramesUntil([&] { return f.sounds->m_DisposedSounds.Empty(); });
        EXPECT_TRUE(f.sounds->m_DisposedSounds.Empty());
    }
    {
        // A sound that fails to load drops its waiting channel with the error.
        LogCapture log;
        const std::string junkPath = f.folder.Child("junk.resource");
        FILE* junk = std::fopen(junkPath.c_str(), "wb");
        std::fputs("this is not a sound file, only text", junk);
        std::fclose(junk);
        StreamedResource resource;
        resource.m_Source = junkPath;
        // The load fails on the kit's thread, so the handle comes back first and the error
        // surfaces in a later frame. The channel and the handle both empty then.
        SoundHandle handle = f.sounds->GetHandle(resource, -1, mode, 0, 0, false);
        SoundChannel channel = handle.CreateChannel(false);
        f.FramesUntil([&] { return !channel.IsValid(); });
        EXPECT_FALSE(channel.IsValid());
        EXPECT_FALSE(handle.IsValid());
        EXPECT_TRUE(log.Contains("Sound could not be played. FMOD Error: the sound failed to load"));
    }
}

TEST(SoundLayer, SharingSiblingsDynamicUnloadAndRefusedResources)
{
    LogCapture log;
    SoundFixture f;
    const uint32_t mode = AudioKit::MODE_CREATESAMPLE | AudioKit::MODE_2D;
    // Neither call asks for sharing, so the same resource is opened twice and gives two instances.
    SoundHandle plainA = f.sounds->GetHandle(f.resource, -1, mode, 0, 0, false);
    SoundHandle plainB = f.sounds->GetHandle(f.resource, -1, mode, 0, 0, false);
    EXPECT_FALSE(plainA == plainB);
    SoundHandle shared = f.sounds->GetHandle(f.resource, -1, mode, kSoundFlagShareable, 0, false);
    // A request need not carry the shareable flag itself to be given the shared instance. With
    // true as the last argument, as in the next line, it gets an instance of its own instead.
    EXPECT_TRUE(f.sounds->GetHandle(f.resource, -1, mode, 0, 0, false) == shared);
    EXPECT_FALSE(f.sounds->GetHandle(f.resource, -1, mode, 0, 0, true) == shared);

    // One channel at a time: each further channel opens a sibling, and the handle moves to it.
    SoundHandle clip = f.sounds->GetHandle(f.resource, -1, mode, kSoundFlagInstancePerChannel, 0, true);
    // Keeps hold of the first instance, since the clip's handle moves on as channels are created.
    SoundHandle first = clip;
    // Channel a takes the first instance, b opens a second and c a third, where the clip's handle
    // ends up.
    SoundChannel a = clip.CreateChannel(true);
    SoundChannel b = clip.CreateChannel(true);
    SoundChannel c = clip.CreateChannel(true);
    ASSERT_TRUE(a.IsValid() && b.IsValid() && c.IsValid());
    EXPECT_FALSE(clip == first);
    EXPECT_TRUE(a->GetSoundHandle() == first);
    EXPECT_FALSE(b->GetSoundHandle() == first);
    EXPECT_TRUE(c->GetSoundHandle() == clip);
    SoundHandle second = b->GetSoundHandle();
    // Called on the third sibling, it takes down all three, and every handle to them empties at
    // once. The channels are checked only after a frame.
    f.sounds->DynamicUnload(clip.Get());
    EXPECT_FALSE(clip.IsValid());
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(second.IsValid());
    f.Frame();
    EXPECT_FALSE(a.IsValid() || b.IsValid() || c.IsValid());
    // Asking an empty handle for a channel yields an invalid channel, not a crash.
    EXPECT_EQ(clip.CreateChannel(false).IsValid(), false);

    StreamedResource far = f.resource;
    // 2 to the power of 32, the first offset that no longer fits in 32 bits; cut to 32 bits it
    // would become 0 and quietly read the wrong place.
    far.m_Offset = 0x100000000ull;
    EXPECT_FALSE(f.sounds->GetHandle(far, -1, mode, 0, 0, false).IsValid());
    StreamedResource missing = f.resource;
    missing.m_Source = f.folder.Child("missing.resource");
    EXPECT_FALSE(f.sounds->GetHandle(missing, -1, mode, 0, 0, false).IsValid());
    EXPECT_TRUE(log.Contains("Error: Cannot create FMOD::Sound instance for resource " + far.m_Source + ", (the sound data lies past 4 GiB in its file)"));
    // Compared only up to the opening bracket, since the reason that follows is left unchecked.
    EXPECT_TRUE(log.Contains("Error: Cannot create FMOD::Sound instance for resource " + missing.m_Source + ", ("));
}

#ifdef NDEBUG
// Compiled only where NDEBUG is defined, so a build without it does not run this test.
TEST(SoundLayer, CallsFromAnotherThreadAreRefusedWithTheMainThreadLine)
{
    LogCapture log;
    SoundFixture f;
    SoundHandle handle = f.sounds->GetHandle(f.resource, -1, AudioKit::MODE_CREATESAMPLE, 0, 0, false);
    SoundChannel channel = handle.CreateChannel(true);
    SoundChannelInstance* seen = channel.Get();
    AudioKit::RESULT result = AudioKit::OK;
    // The thread only stores what it saw; the checks wait until after the join, which also makes
    // reading both variables here free of a race.
    std::thread([&] {
        seen = channel.Get();
        result = handle.Get() == nullptr ? AudioKit::ERR_INVALID_HANDLE : AudioKit::OK;
    }).join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(result, AudioKit::ERR_INVALID_HANDLE);
    EXPECT_TRUE(log.Contains("Function SoundChannelInstance* SoundChannel::operator->() const may only be called from main thread!"));
    // The refusal belongs to the call and not to the channel, which still works from the main
    // thread.
    EXPECT_TRUE(channel.IsValid());
}
#endif

namespace
{
    // The caller owns the clip and has to pass it to DestroySingleObject.
    AudioClip* MakeClip()
    {
        // The suite's one registration of the audio classes: registering the clips alone here let a
        // later source test register them a second time.
        EnsureAudioComponentEnvironment();
        return static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateNormal));
    }
}

TEST(AudioClips, OpenModeHandleFlagsAndEffectiveLoadType)
{
    LogCapture log;
    constexpr uint32_t software = 0x52, hardware = 0x32, accurate = 0x4000;
    const uint32_t sample = AudioKit::MODE_CREATESAMPLE, compressed = AudioKit::MODE_CREATECOMPRESSEDSAMPLE, stream = AudioKit::MODE_CREATESTREAM;
    struct Case
    {
        int32_t channels, loadType, compression;
        float length;
        bool tracker, background;
        uint32_t mode, flags;
        int32_t effective;
    };
    // Each row gives the clip's settings, then the expected mode, flags and load type. Rows one
    // and two differ only in length: at 0.3 s load type 2 becomes a compressed sample (1), at 0.6
    // s it stays a stream (2). Rows three and four differ only in compression, and with six
    // channels format 3 turns load type 1 into a stream. The last row's load type, 5, is unknown
    // and gives -1 with no creation mode.
    const Case cases[] = {
        { 1, 2, 0, 0.3f, false, false, software | compressed, 0, 1 },
        { 1, 2, 0, 0.6f, false, false, software | stream, 2, 2 },
        { 6, 1, 3, 1.0f, false, false, software | stream, 2, 2 },
        { 6, 1, 0, 1.0f, false, false, software | compressed, 0, 1 },
        { 2, 0, 4, 1.0f, false, true, hardware | sample | AudioKit::MODE_NONBLOCKING, 0, 0 },
        { 2, 0, 5, 1.0f, false, false, hardware | sample, 0, 0 },
        { 2, 0, 8, 1.0f, false, false, hardware | sample, 0, 0 },
        { 2, 0, 7, 1.0f, false, false, software | sample, 0, 0 },
        { 2, 1, 9, 1.0f, true, true, software | accurate | compressed, 2, 1 },
        { 2, 5, 0, 1.0f, false, false, software, 0, -1 },
    };
    AudioClip* clip = MakeClip();
    // One clip serves all rows, so each pass has to set every field the result depends on.
    for (const Case& c : cases)
    {
        clip->m_Channels = c.channels;
        clip->m_LoadType = c.loadType;
        clip->m_CompressionFormat = c.compression;
        clip->m_Length = c.length;
        clip->m_IsTrackerFormat = c.tracker;
        clip->m_LoadInBackground = c.background;
        const SampleClip::OpenParameters open = clip->GetOpenParameters(true);
        EXPECT_EQ(open.mode, c.mode) << c.channels << " " << c.loadType << " " << c.compression;
        EXPECT_EQ(open.flags, c.flags) << c.channels << " " << c.loadType;
        EXPECT_EQ(open.loadType, c.effective) << c.channels << " " << c.loadType;
    }
    // Only one row is both a tracker file and loaded in the background. It logs the single
    // message, and its expected mode lacks MODE_NONBLOCKING.
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains("At present background loading of tracked music files is not supported and will therefore block the system."));
    DestroySingleObject(clip);

    // Letter case does not matter, and an unknown or empty extension gives 0.
    const std::pair<const char*, int32_t> extensions[] = { { "mp3", 13 }, { "MP2", 13 }, { "mP3", 13 }, { "ogg", 14 }, { "wav", 20 }, { "it", 10 }, { "XM", 21 }, { "s3m", 17 }, { "mod", 12 }, { "aiff", 0 }, { "", 0 } };
    for (const auto& [extension, type] : extensions)
        EXPECT_EQ(AudioClip::GetTypeFromExtension(extension), type) << extension;
}

TEST(AudioClips, AStoredClipLoadsOnAwakePlaysWithAStartDelayAndLoadsOnRequest)
{
    LogCapture log;
    SoundFixture f;
    AudioClip* written = MakeClip();
    written->SetName("sine");
    written->m_Channels = 2;
    written->m_Frequency = kRate;
    written->m_BitsPerSample = 16;
    written->m_Length = 0.1f;
    written->m_LoadType = 0;
    written->m_SubsoundIndex = 0;
    written->m_Resource = f.resource;
    written->m_CompressionFormat = 0;
    AudioClip* clip = MakeClip();
    const std::vector<uint8_t> bytes = WriteObjectBytes(*written);
    // Ending exactly at the last byte shows that reader and writer agree on the layout; a field
    // missing on one side would leave bytes over or run past the end.
    EXPECT_EQ(ReadObjectBytes<BinaryReadTransfer>(*clip, bytes).endPosition, bytes.size());
    // Destroyed before the checks, so the clip read back cannot lean on the original.
    DestroySingleObject(written);
    EXPECT_STREQ(clip->GetName(), "sine");
    EXPECT_EQ(clip->m_Resource, f.resource);
    EXPECT_EQ(clip->m_Frequency, kRate);
    EXPECT_EQ(clip->GetLength(), 0.1f);

    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateNone);
    // Waking in this mode leaves the sound unloaded; only the default mode below opens it.
    clip->AwakeFromLoad(static_cast<AwakeFromLoadMode>(0x20));
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateNone);
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateLoaded);
    // The 64-bit delay is split into two words for the kit: 1 shifted by 32 gives a high word of
    // 1, and 4096 is the low word. The cast matters, since shifting a 32-bit 1 by 32 is undefined.
    SoundChannel channel = clip->CreateChannel(true, (uint64_t(1) << 32) | 4096);
    ASSERT_TRUE(channel.IsValid());
    unsigned int hi = 0, lo = 0;
    channel->GetFMODChannel()->getDelay(AudioKit::DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(hi, 1u);
    EXPECT_EQ(lo, 4096u);

    // A preloaded clip is neither loaded nor unloaded on request.
    EXPECT_FALSE(clip->LoadAudioData());
    EXPECT_FALSE(clip->UnloadAudioData());
    EXPECT_TRUE(log.Contains("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData()."));
    channel->Stop();
    f.Frame();

    // Turns the clip into one loaded on request: its sound is dropped and the preload flag
    // cleared, after which ReloadSound opens nothing.
    clip->m_Sound.Release();
    clip->m_PreloadAudioData = false;
    clip->ReloadSound();
    EXPECT_FALSE(clip->m_Sound.IsValid());
    // Emptied so that the check further down covers just the steps from here on.
    log.Clear();
    // With nothing loaded there is nothing to unload: the answer is false, without the message a
    // preloaded clip gets.
    EXPECT_FALSE(clip->UnloadAudioData());
    EXPECT_TRUE(clip->LoadAudioData());
    // A second request while loaded returns false, and the clip is still listed once among the
    // modified ones.
    EXPECT_FALSE(clip->LoadAudioData());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateLoaded);
    EXPECT_EQ(f.sounds->m_ModifiedClips.Count(), 1u);
    // A second handle, to show that unloading takes the instance away from every holder and does
    // not just drop the clip's own reference.
    SoundHandle held = clip->m_Sound;
    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_FALSE(held.IsValid());
    EXPECT_TRUE(f.sounds->m_ModifiedClips.Empty());
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
    f.Frame();
    EXPECT_TRUE(f.sounds->m_LoadedSounds.Empty());
    // Destroyed while the fixture, and with it the sound manager, is still alive.
    DestroySingleObject(clip);
}
