// The audio kit on its null output, stepped by the tests: resampling, gains of pan and 3D
// placement, effect units, the work of idle groups and the silence after a voice, real-voice
// choice, delays, and decoding from memory and files.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitTesting.h"

using namespace AudioKit;

namespace
{
    // Frames in one mixer block. The fixture sets the buffer size to it, so Mix(kBlock) runs one
    // block and yields 512 floats, left and right in turn.
    constexpr unsigned int kBlock = 256;

    // Gives each test its own initialised system on the null output, so voices, groups and the
    // capture start afresh. Tests may play a voice unpaused and still set its volume or group
    // afterwards: nothing is mixed until they ask for frames.
    struct KitFixture : ::testing::Test
    {
        void SetUp() override
        {
            // Output, step rate and block size are set before init. ASSERT stops the set-up at the
            // first failure, and the test body is then not run.
            ASSERT_EQ(System_Create(&system), OK);
            ASSERT_EQ(system->setOutput(OUTPUTTYPE_NOSOUND), OK);
            ASSERT_EQ(system->setOutputStepRate(1000), OK);
            ASSERT_EQ(system->setDSPBufferSize(kBlock, 2), OK);
            ASSERT_EQ(system->init(64, 0, nullptr), OK);
        }
        void TearDown() override { system->release(); }

        // Mono float samples as a raw sound, from memory, with `offset` junk bytes in front.
        Sound* RawSound(const std::vector<float>& samples, uint32_t extraMode = 0, unsigned int offset = 0)
        {
            // The samples are copied into a fixture member, so the memory handed to createSound
            // outlives this call. A second call in the same test rewrites that buffer; the tests
            // here call it once each.
            bytes.assign(offset, 0x5A);
            const uint8_t* data = reinterpret_cast<const uint8_t*>(samples.data());
            bytes.insert(bytes.end(), data, data + samples.size() * sizeof(float));
            CREATESOUNDEXINFO info{};
            // The length counts the whole buffer, junk included: 4096 samples behind 16 junk bytes
            // give 16 + 4096 * 4 = 16400, with the audio starting at fileoffset 16.
            info.length = static_cast<unsigned int>(bytes.size());
            info.fileoffset = offset;
            info.numchannels = 1;
            info.defaultfrequency = 48000;
            info.format = SOUND_FORMAT_PCMFLOAT;
            Sound* sound = nullptr;
            // EXPECT, not ASSERT, because GoogleTest's fatal assertions need a function that
            // returns void. After a failure the caller still gets whatever is in the pointer.
            EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(bytes.data()), MODE_OPENMEMORY | MODE_OPENRAW | extraMode, &info, &sound), OK);
            return sound;
        }

        // Mixes the given frames and returns exactly those. The result is interleaved stereo, so
        // frame n has its left sample at 2 * n and its right one at 2 * n + 1.
        std::vector<float> Mix(unsigned int frames)
        {
            std::vector<float> out;
            // Taking the capture empties it. Without this first take, blocks mixed earlier through
            // mixFrames would stand in front of the wanted ones.
            system->takeOutputCapture(out);
            system->mixFrames(frames);
            system->takeOutputCapture(out);
            return out;
        }

        // An effect unit that halves its input.
        DSP* Halver()
        {
            DSP_DESCRIPTION description{};
            std::strcpy(description.name, "Half");
            // A lambda without captures, since the description holds a plain function pointer. The
            // length is in frames, so the loop covers length * inChannels interleaved floats, 512
            // for a stereo block.
            description.read = [](DSP_STATE*, float* in, float* out, unsigned int length, int inChannels, int) {
                for (unsigned int i = 0; i < length * static_cast<unsigned int>(inChannels); ++i)
                    out[i] = in[i] * 0.5f;
                return OK;
            };
            DSP* half = nullptr;
            EXPECT_EQ(system->createDSP(&description, &half), OK);
            return half;
        }

        System* system = nullptr;
        // Backing store of the sound made by RawSound.
        std::vector<uint8_t> bytes;
    };

    // A 440 Hz sine for a rate of 48000. The phase is computed in double and narrowed at the end,
    // so later samples are as exact as the first.
    std::vector<float> Sine(size_t frames)
    {
        std::vector<float> samples(frames);
        for (size_t i = 0; i < frames; ++i)
            samples[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * static_cast<double>(i) / 48000.0));
        return samples;
    }

    // A 16-bit mono WAV of the samples.
    std::vector<uint8_t> Wav(const std::vector<int16_t>& samples)
    {
        std::vector<uint8_t> out;
        // Both helpers write the low byte first, whatever the byte order of the machine: u32(6036)
        // appends 0x94, 0x17, 0, 0.
        auto u32 = [&out](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); };
        auto u16 = [&out](uint16_t v) { out.push_back(static_cast<uint8_t>(v)); out.push_back(static_cast<uint8_t>(v >> 8)); };
        const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
        out.insert(out.end(), { 'R', 'I', 'F', 'F' });
        // The RIFF size leaves out its own eight bytes: 4 for WAVE, 24 for the format chunk and 8
        // for the data chunk's head make 36. For 3000 samples dataSize is 6000, this field 6036
        // and the whole file 6044 bytes.
        u32(36 + dataSize);
        out.insert(out.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
        u32(16);
        u16(1);
        u16(1);
        u32(48000);
        // Bytes per second, 48000 frames of 2 bytes. It has to agree with the rate above and the
        // frame size below.
        u32(96000);
        u16(2);
        u16(16);
        out.insert(out.end(), { 'd', 'a', 't', 'a' });
        u32(dataSize);
        for (int16_t s : samples)
            u16(static_cast<uint16_t>(s));
        return out;
    }
}

// Compares every output frame with an interpolation worked out here from the source. The 1024
// frames span four blocks, so the read position must carry over from one to the next: the second
// block starts at source frame 384.
TEST_F(KitFixture, ARawSineAtHalfVolumeAndOneAndAHalfTimesTheRateIsResampledLinearly)
{
    const std::vector<float> source = Sine(4096);
    Sound* sound = RawSound(source, MODE_CREATESAMPLE, 16);
    Channel* channel = nullptr;
    // Started paused, so that volume and frequency are in place before the first frame is mixed.
    ASSERT_EQ(system->playSound(CHANNEL_FREE, sound, true, &channel), OK);
    ASSERT_EQ(channel->setVolume(0.5f), OK);
    ASSERT_EQ(channel->setFrequency(72000.0f), OK);
    ASSERT_EQ(channel->setPaused(false), OK);
    const std::vector<float> out = Mix(1024);
    ASSERT_EQ(out.size(), 2048u);
    // A mono voice in the middle goes to both sides with a gain of sqrt(0.5), which keeps the
    // total power the same. With the volume of 0.5 that gives about 0.354.
    const float centre = 0.5f * std::sqrt(0.5f);
    for (size_t i = 0; i < 1024; ++i)
    {
        // 72000 / 48000 = 1.5 source frames per output frame. Output frame 1 reads position 1.5,
        // halfway between source[1] and source[2]. The last frame reads 1534.5, well inside the
        // 4096 samples, so index + 1 stays in range.
        const double position = 1.5 * static_cast<double>(i);
        const size_t index = static_cast<size_t>(position);
        const double frac = position - static_cast<double>(index);
        const double expected = centre * (source[index] + (source[index + 1] - source[index]) * frac);
        ASSERT_NEAR(out[2 * i], expected, 1e-5) << i;
        ASSERT_NEAR(out[2 * i + 1], expected, 1e-5) << i;
    }
    unsigned int position = 0;
    ASSERT_EQ(channel->getPosition(&position, TIMEUNIT_PCM), OK);
    // 1024 * 1.5: the position counts source frames consumed, not output frames.
    EXPECT_EQ(position, 1536u);
}

// Plays a constant 1.0, so each output sample is itself the gain. Pan follows left = sqrt((1 -
// pan) / 2) and right = sqrt((1 + pan) / 2); a 3D voice is scaled by minimum distance / distance
// and never above 1.
TEST_F(KitFixture, PanAnd3DPlacementGiveTheComputedGains)
{
    // The position is used only when threeD is set. Left and right are the gains expected for a
    // source of 1.0.
    struct Case
    {
        const char* name;
        bool threeD;
        float pan;
        VECTOR position;
        float left;
        float right;
    };
    // For a pan of 0.5 the squares are 0.25 and 0.75, which add up to 1. For the 3D rows the
    // listener is left at its defaults, and the expected gains have +z ahead and +x to the right.
    // At 0.5 the source is nearer than the minimum of 1, so the distance gain stays 1 instead of
    // becoming 2.
    const Case cases[] = {
        { "hard left", false, -1.0f, { 0, 0, 0 }, 1.0f, 0.0f },
        { "half right", false, 0.5f, { 0, 0, 0 }, std::sqrt(0.25f), std::sqrt(0.75f) },
        { "4 ahead: 1/4, centred", true, 0.0f, { 0, 0, 4 }, 0.25f * std::sqrt(0.5f), 0.25f * std::sqrt(0.5f) },
        { "3 to the right: 1/3, all right", true, 0.0f, { 3, 0, 0 }, 0.0f, 1.0f / 3.0f },
        { "inside the minimum distance", true, 0.0f, { 0, 0, 0.5f }, std::sqrt(0.5f), std::sqrt(0.5f) },
    };
    Sound* sound = RawSound(std::vector<float>(8192, 1.0f));
    for (const Case& c : cases)
    {
        Channel* channel = nullptr;
        ASSERT_EQ(system->playSound(CHANNEL_FREE, sound, true, &channel), OK);
        if (c.threeD)
        {
            ASSERT_EQ(channel->setMode(MODE_3D), OK);
            ASSERT_EQ(channel->set3DMinMaxDistance(1.0f, 100.0f), OK);
            ASSERT_EQ(channel->set3DAttributes(&c.position, nullptr), OK);
        }
        ASSERT_EQ(channel->setPan(c.pan), OK);
        ASSERT_EQ(channel->setPaused(false), OK);
        const std::vector<float> out = Mix(kBlock);
        // Indices 10 and 11 are the two sides of frame 5. With a constant source any frame of the
        // block would do.
        EXPECT_NEAR(out[10], c.left, 1e-5) << c.name;
        EXPECT_NEAR(out[11], c.right, 1e-5) << c.name;
        // Ends the voice before the next case, whose output would otherwise be the sum of both.
        channel->stop();
    }

    // The engine's rolloff callback replaces the kit's attenuation.
    system->set3DRolloffCallback([](Channel*, float distance) { return distance > 1.0f ? 0.5f : 1.0f; });
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(CHANNEL_FREE, sound, false, &channel), OK);
    channel->setMode(MODE_3D);
    // A loop mode replaces the loop flags only: the voice stays 3D.
    ASSERT_EQ(channel->setMode(MODE_LOOP_OFF), OK);
    uint32_t mode = 0;
    channel->getMode(&mode);
    // The mask keeps the two placement and two loop flags, so the comparison also proves that
    // MODE_2D and MODE_LOOP_NORMAL are clear.
    EXPECT_EQ(mode & (MODE_3D | MODE_2D | MODE_LOOP_OFF | MODE_LOOP_NORMAL), static_cast<uint32_t>(MODE_3D | MODE_LOOP_OFF));
    const VECTOR ahead{ 0, 0, 10 };
    channel->set3DAttributes(&ahead, nullptr);
    const std::vector<float> out = Mix(kBlock);
    // At distance 10 the callback returns 0.5, and straight ahead is centred, so each side gets
    // 0.5 * sqrt(0.5).
    EXPECT_NEAR(out[0], 0.5f * std::sqrt(0.5f), 1e-5);
}

// One voice plays through all the steps while the unit is bypassed, removed, added again and
// released. Six blocks use 1536 of its 8192 samples, so a change in level comes from the group or
// the unit and not from the end of the sound.
TEST_F(KitFixture, AnEffectThatHalvesItsInputHalvesTheOutputUnlessBypassed)
{
    DSP* half = Halver();
    ASSERT_NE(half, nullptr);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), OK);
    ChannelGroup* group = nullptr;
    // The group is not added to the master here, yet its voices are heard below: a new group
    // already leads to the output.
    ASSERT_EQ(system->createChannelGroup("effects", &group), OK);
    ASSERT_EQ(group->addDSP(half, nullptr), OK);
    DSP* head = nullptr;
    DSP* first = nullptr;
    group->getDSPHead(&head);
    head->getInput(0, &first, nullptr);
    // The head is the output end of the group's chain and pulls from its inputs, so a unit just
    // added shows up as its input 0.
    EXPECT_EQ(first, half);

    Sound* sound = RawSound(std::vector<float>(8192, 0.8f));
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(CHANNEL_FREE, sound, false, &channel), OK);
    ASSERT_EQ(channel->setChannelGroup(group), OK);
    const float full = 0.8f * std::sqrt(0.5f);
    EXPECT_NEAR(Mix(kBlock)[0], full * 0.5f, 1e-6);
    ASSERT_EQ(half->setBypass(true), OK);
    EXPECT_NEAR(Mix(kBlock)[0], full, 1e-6);
    ASSERT_EQ(half->setBypass(false), OK);
    group->setVolume(0.5f);
    // The group's volume and the unit multiply: 0.5 * 0.5 = 0.25. The volume stays at 0.5 from
    // here on, so later steps expect 0.5 without the unit and 0.25 with it.
    EXPECT_NEAR(Mix(kBlock)[0], full * 0.25f, 1e-6);
    // Removed, the unit leaves the chain closed and stays alive to be added again.
    ASSERT_EQ(half->remove(), OK);
    EXPECT_NEAR(Mix(kBlock)[0], full * 0.5f, 1e-6);
    // Starts at -1, so a call that wrote nothing could not pass for zero outputs.
    int outputs = -1;
    half->getNumOutputs(&outputs);
    EXPECT_EQ(outputs, 0);
    ASSERT_EQ(group->addDSP(half, nullptr), OK);
    EXPECT_NEAR(Mix(kBlock)[0], full * 0.25f, 1e-6);
    // Released from the chain, the unit leaves the chain closed: the group plays on unhalved.
    ASSERT_EQ(half->release(), OK);
    EXPECT_NEAR(Mix(kBlock)[0], full * 0.5f, 1e-6);

    DSP* lowPass = nullptr;
    EXPECT_EQ(system->createDSPByType(DSP_TYPE_LOWPASS, &lowPass), OK);
    EXPECT_EQ(lowPass->setParameter(0, 1000.0f), OK);
    EXPECT_EQ(lowPass->release(), OK);
    DSP* echo = nullptr;
    EXPECT_EQ(system->createDSPByType(DSP_TYPE_ECHO, &echo), ERR_UNSUPPORTED);
}

// Uses a generator as the source of a voice and follows it through pause, volume, group lookup, an
// inactive head and its release.
TEST_F(KitFixture, AUnitPlayedAsAVoiceIsHeardInItsGroupUntilReleased)
{
    DSP_DESCRIPTION description{};
    std::strcpy(description.name, "Constant");
    // A generator: it ignores its (silent) input and writes 0.25 on the left, -0.5 on the right.
    description.read = [](DSP_STATE*, float* in, float* out, unsigned int length, int inChannels, int) {
        for (unsigned int i = 0; i < length; ++i)
        {
            // The callback runs for every block mixed, so this also checks that a played unit is
            // handed silence rather than leftovers of another buffer.
            EXPECT_EQ(in[i * 2], 0.0f);
            out[i * 2] = 0.25f;
            out[i * 2 + 1] = -0.5f;
        }
        (void)inChannels;
        return OK;
    };
    DSP* unit = nullptr;
    ASSERT_EQ(system->createDSP(&description, &unit), OK);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("voices", &group), OK);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playDSP(CHANNEL_FREE, unit, true, &channel), OK);
    ASSERT_EQ(channel->setChannelGroup(group), OK);
    EXPECT_EQ(Mix(kBlock)[0], 0.0f) << "paused";
    ASSERT_EQ(channel->setPaused(false), OK);
    std::vector<float> out = Mix(kBlock);
    // The unit writes both sides itself and reaches the output at full gain, without the sqrt(0.5)
    // a centred mono sound gets.
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
    ASSERT_EQ(channel->setVolume(0.5f), OK);
    out = Mix(kBlock);
    // The last float of the block, the right side of frame 255: the volume must hold to the end of
    // the block.
    EXPECT_FLOAT_EQ(out[2 * kBlock - 1], -0.25f);

    int count = 0;
    ASSERT_EQ(group->getNumChannels(&count), OK);
    EXPECT_EQ(count, 1);
    Channel* found = nullptr;
    ASSERT_EQ(group->getChannel(0, &found), OK);
    EXPECT_EQ(found, channel);
    EXPECT_EQ(group->getChannel(1, &found), ERR_INVALID_PARAM);
    // The pointer still held the channel from the lookup before, so this shows that a refused
    // index clears it.
    EXPECT_EQ(found, nullptr);

    // An inactive group head is silent; active again, the voice is heard where it was.
    DSP* head = nullptr;
    ASSERT_EQ(group->getDSPHead(&head), OK);
    ASSERT_EQ(head->setActive(false), OK);
    EXPECT_EQ(Mix(kBlock)[1], 0.0f);
    ASSERT_EQ(head->setActive(true), OK);
    EXPECT_FLOAT_EQ(Mix(kBlock)[1], -0.25f);

    // A unit inside a chain cannot also be played, and releasing a played unit ends its voice.
    DSP* chained = nullptr;
    ASSERT_EQ(system->createDSP(&description, &chained), OK);
    // No block is mixed while this unit is in the chain. Its callback expects silent input, which
    // it would not get behind a playing voice.
    ASSERT_EQ(group->addDSP(chained, nullptr), OK);
    Channel* refused = nullptr;
    EXPECT_EQ(system->playDSP(CHANNEL_FREE, chained, false, &refused), ERR_DSP_CONNECTION);
    ASSERT_EQ(chained->release(), OK);
    ASSERT_EQ(unit->release(), OK);
    // Starts as true, so the false checked below must have been written by the call.
    bool playing = true;
    ASSERT_EQ(channel->isPlaying(&playing), OK);
    EXPECT_FALSE(playing);
    EXPECT_EQ(Mix(kBlock)[0], 0.0f);
}

namespace
{
    // A sound source's groups as the engine makes them: the dry group, where its voices play, inside
    // the wet one, inside the parent.
    ChannelGroup* SourceGroups(System* system, ChannelGroup* parent)
    {
        // Only the dry group is returned. A voice placed there passes dry, wet and parent in that
        // order, which adds one level to the chain on each step.
        ChannelGroup* wet = nullptr;
        ChannelGroup* dry = nullptr;
        EXPECT_EQ(system->createChannelGroup("wet", &wet), OK);
        EXPECT_EQ(system->createChannelGroup("dry", &dry), OK);
        EXPECT_EQ(parent->addGroup(wet), OK);
        EXPECT_EQ(wet->addGroup(dry), OK);
        return dry;
    }
}

// Counts the inputs the mixer sums for one block, first with one voice, then with 64 more empty
// groups, then with no voice at all. The output is compared as well, so work cannot be saved by
// dropping sound.
TEST_F(KitFixture, IdleChannelGroupsAddNoWorkToABlock)
{
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), OK);
    ChannelGroup* effects = nullptr;
    ASSERT_EQ(system->createChannelGroup("effects", &effects), OK);
    ASSERT_EQ(master->addGroup(effects), OK);
    Sound* sound = RawSound(std::vector<float>(64 * kBlock, 0.5f));
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(CHANNEL_FREE, sound, false, &channel), OK);
    ASSERT_EQ(channel->setChannelGroup(SourceGroups(system, effects)), OK);

    const auto summedInOneBlock = [this]() {
        // The counter is reset just before the block and read just after, so the set-up of groups
        // and voices is not counted.
        Testing::ResetSummedInputCount();
        const std::vector<float> out = Mix(kBlock);
        EXPECT_EQ(out.size(), 2 * kBlock);
        // An empty capture gives -1, which matches neither expected value, and avoids reading
        // out[0] of an empty vector.
        return std::make_pair(Testing::GetSummedInputCount(), out.empty() ? -1.0f : out[0]);
    };
    const float heard = 0.5f * std::sqrt(0.5f);
    // One input summed per unit on the voice's way out: the dry head, the wet mix and head, the
    // effects' mix and head, the master's mix and head, and the sound card.
    EXPECT_EQ(summedInOneBlock(), std::make_pair(uint64_t{ 8 }, heard));
    // A pool of sources that play nothing, as a game keeps for its one-shots, costs no block.
    for (int i = 0; i < 32; ++i)
        SourceGroups(system, effects);
    EXPECT_EQ(summedInOneBlock(), std::make_pair(uint64_t{ 8 }, heard));
    ASSERT_EQ(channel->stop(), OK);
    // With no voice left not even the master sums anything, yet the block is still delivered: 512
    // floats of zero.
    EXPECT_EQ(summedInOneBlock(), std::make_pair(uint64_t{ 0 }, 0.0f));
}

TEST_F(KitFixture, ABlockAfterAVoiceEndsHoldsNothingOfIt)
{
    // Through a group with a volume, inside one with an effect that halves: a voice that ends in
    // the middle of the second block.
    DSP* half = Halver();
    ASSERT_NE(half, nullptr);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), OK);
    ChannelGroup* outer = nullptr;
    ASSERT_EQ(system->createChannelGroup("outer", &outer), OK);
    ASSERT_EQ(master->addGroup(outer), OK);
    ASSERT_EQ(outer->addDSP(half, nullptr), OK);
    ChannelGroup* inner = SourceGroups(system, outer);
    ASSERT_EQ(inner->setVolume(0.5f), OK);
    // 256 + 128 = 384 frames. The voice fills the first block and half of the second, which leaves
    // a partly filled block and then a wholly silent one to check.
    Sound* sound = RawSound(std::vector<float>(kBlock + kBlock / 2, 0.8f));

    // Each call starts a new channel on the same sound and mixes three blocks, 768 frames, so the
    // voice runs out within the call and the next one starts from silence.
    const auto play = [&]() {
        Channel* channel = nullptr;
        EXPECT_EQ(system->playSound(CHANNEL_FREE, sound, false, &channel), OK);
        EXPECT_TRUE(channel != nullptr && channel->setChannelGroup(inner) == OK);
        return Mix(3 * kBlock);
    };
    const std::vector<float> first = play();
    ASSERT_EQ(first.size(), 6 * kBlock);
    // The factors are the sample, the centre pan, the inner group's volume and the halving unit of
    // the outer group: about 0.141.
    const float heard = 0.8f * std::sqrt(0.5f) * 0.5f * 0.5f;
    for (size_t frame = 0; frame < 3 * kBlock; ++frame)
    {
        // Frames 0 to 383 carry the voice, and frames 384 to 767 must be zero. A buffer reused
        // from an earlier block without being cleared or skipped would show up there.
        const float expected = frame < kBlock + kBlock / 2 ? heard : 0.0f;
        ASSERT_FLOAT_EQ(first[2 * frame], expected) << frame;
        ASSERT_FLOAT_EQ(first[2 * frame + 1], expected) << frame;
    }
    // Played again after the silence, the voice is heard exactly as the first time.
    EXPECT_EQ(play(), first);
}

TEST_F(KitFixture, AFullCaptureKeepsTheNewestBlocksInOrder)
{
    // A generator that writes the number of the block it mixes, so the capture shows which blocks it kept.
    static unsigned int blocksMixed;
    // The counter is static because the callback cannot capture a local. Being static it also
    // survives a repeated run of the test, hence the reset.
    blocksMixed = 0;
    DSP_DESCRIPTION description{};
    std::strcpy(description.name, "Counter");
    description.read = [](DSP_STATE*, float*, float* out, unsigned int length, int, int) {
        for (unsigned int i = 0; i < length; ++i)
        {
            out[i * 2] = static_cast<float>(blocksMixed);
            // The right side is the negated number, so a capture shifted by one float would show
            // at once. Floats hold these whole numbers exactly, which allows exact comparison.
            out[i * 2 + 1] = -static_cast<float>(blocksMixed);
        }
        ++blocksMixed;
        return OK;
    };
    DSP* unit = nullptr;
    ASSERT_EQ(system->createDSP(&description, &unit), OK);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playDSP(CHANNEL_FREE, unit, false, &channel), OK);
    std::vector<float> out;
    system->takeOutputCapture(out);
    // Set back after the capture is emptied, so the first block captured below is number 0.
    blocksMixed = 0;

    // The capture holds 2^22 floats: 8192 stereo blocks of 256 frames; three more push out the first three.
    const size_t blockFloats = 2 * kBlock;
    // 4194304 / 512 = 8192 blocks.
    const size_t keptBlocks = (size_t(1) << 22) / blockFloats;
    // 5000 + 3195 = 8195 blocks. The first call fits; the second fills the capture and goes three
    // blocks beyond it.
    for (unsigned int part : { 5000u, 3195u })
        ASSERT_EQ(system->mixFrames(part * kBlock), OK);
    ASSERT_EQ(system->takeOutputCapture(out), OK);
    ASSERT_EQ(out.size(), keptBlocks * blockFloats);
    for (size_t block = 0; block < keptBlocks; ++block)
    {
        // Blocks 0 to 2 are gone, so slot 0 holds block 3 and slot 8191 holds block 8194.
        const float expected = static_cast<float>(block + 3);
        ASSERT_EQ(out[block * blockFloats], expected) << block;
        ASSERT_EQ(out[block * blockFloats + blockFloats - 1], -expected) << block;
    }
    // Taken, the capture starts again from the next block.
    out = Mix(2 * kBlock);
    ASSERT_EQ(out.size(), 2 * blockFloats);
    EXPECT_EQ(out[0], 8195.0f);
    EXPECT_EQ(out[blockFloats], 8196.0f);
    ASSERT_EQ(unit->release(), OK);
}

// With a single real voice to give away, the mixer must choose between two; the same system then
// checks a delayed start and reverse play.
TEST_F(KitFixture, RealVoicesGoByPriorityThenAudibilityAndDelaysStartToTheSample)
{
    // The number of real voices is chosen before init, so the system set up by the fixture is
    // closed and initialised again.
    system->close();
    ASSERT_EQ(system->setSoftwareChannels(1), OK);
    ASSERT_EQ(system->init(8, 0, nullptr), OK);
    Sound* sound = RawSound(std::vector<float>(8192, 1.0f));
    Channel* important = nullptr;
    Channel* other = nullptr;
    ASSERT_EQ(system->playSound(CHANNEL_FREE, sound, true, &other), OK);
    ASSERT_EQ(system->playSound(CHANNEL_FREE, sound, true, &important), OK);
    // The lower number wins: 10 beats 200. The winner is the quieter voice and was started second,
    // so neither loudness nor order of play could explain the result.
    other->setPriority(200);
    other->setVolume(1.0f);
    important->setPriority(10);
    important->setVolume(0.25f);
    other->setPaused(false);
    important->setPaused(false);
    // Only the important voice is in the output, about 0.177. Both together would give about
    // 0.884.
    EXPECT_NEAR(Mix(kBlock)[0], 0.25f * std::sqrt(0.5f), 1e-6);
    bool isVirtual = false;
    other->isVirtual(&isVirtual);
    EXPECT_TRUE(isVirtual);
    // The virtual voice keeps time.
    unsigned int position = 0;
    other->getPosition(&position, TIMEUNIT_PCM);
    EXPECT_EQ(position, kBlock);
    // Both voices are stopped so that the delayed one can have the only real voice.
    important->stop();
    other->stop();

    Channel* delayed = nullptr;
    ASSERT_EQ(system->playSound(CHANNEL_FREE, sound, true, &delayed), OK);
    unsigned int hi = 0;
    unsigned int lo = 0;
    // The clock is read with no mixing in between, so a start 100 ticks later falls on frame 100
    // of the next block.
    system->getDSPClock(&hi, &lo);
    ASSERT_EQ(delayed->setDelay(DELAYTYPE_DSPCLOCK_START, hi, lo + 100), OK);
    delayed->setPaused(false);
    const std::vector<float> out = Mix(kBlock);
    // Frame 99 is the last silent one; frame 100 already carries the first sample, about 0.707.
    EXPECT_EQ(out[2 * 99], 0.0f);
    EXPECT_GT(out[2 * 100], 0.5f);

    // Backwards play runs the position down.
    delayed->setPosition(1000, TIMEUNIT_PCM);
    delayed->setFrequency(-48000.0f);
    Mix(kBlock);
    delayed->getPosition(&position, TIMEUNIT_PCM);
    // A negative frequency steps backwards, here one source frame per output frame: 1000 - 256 =
    // 744.
    EXPECT_EQ(position, 1000u - kBlock);
}

// Plays one file through four ways of loading and requires identical output from all, after
// checking the first against the PCM data.
TEST_F(KitFixture, AWavAtAnOffsetInAFileDecodesTheSameAsSampleCompressedSampleAndStream)
{
    std::vector<int16_t> pcm(3000);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>((static_cast<int>(i) * 37) % 20000 - 10000);
    const std::vector<uint8_t> wav = Wav(pcm);
    const std::string path = ::testing::TempDir() + "audiokit-offset.bin";
    {
        // The inner scope ends with fclose, which writes out the buffered bytes before createSound
        // opens the same path.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const std::vector<uint8_t> junk(100, 0xEE);
        std::fwrite(junk.data(), 1, junk.size(), file);
        std::fwrite(wav.data(), 1, wav.size(), file);
        // Junk after the WAV as well as before it, so a reader that ignores the given length has
        // other bytes to run into.
        std::fwrite(junk.data(), 1, junk.size(), file);
        std::fclose(file);
    }
    CREATESOUNDEXINFO info{};
    info.fileoffset = 100;
    // For a file the length is that of the WAV alone, without the 100 bytes before it. The memory
    // sounds of RawSound count their offset in.
    info.length = static_cast<unsigned int>(wav.size());

    std::vector<std::vector<float>> outputs;
    const uint32_t modes[] = { MODE_CREATESAMPLE, MODE_CREATECOMPRESSEDSAMPLE, MODE_CREATESTREAM, MODE_CREATESAMPLE | MODE_NONBLOCKING };
    for (uint32_t mode : modes)
    {
        Sound* sound = nullptr;
        ASSERT_EQ(system->createSound(path.c_str(), mode, &info, &sound), OK) << mode;
        OPENSTATE state = OPENSTATE_LOADING;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Only a non-blocking sound needs to wait here; one that is ready leaves the loop at the
        // first query. The deadline turns a load that never ends into a failed assertion instead
        // of a hung test.
        while (sound->getOpenState(&state, nullptr, nullptr) == OK && state == OPENSTATE_LOADING && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(state, OPENSTATE_READY);
        unsigned int length = 0;
        ASSERT_EQ(sound->getLength(&length, TIMEUNIT_PCM), OK);
        EXPECT_EQ(length, pcm.size());
        SOUND_TYPE type = SOUND_TYPE_UNKNOWN;
        sound->getFormat(&type, nullptr, nullptr, nullptr);
        EXPECT_EQ(type, SOUND_TYPE_WAV);
        Channel* channel = nullptr;
        ASSERT_EQ(system->playSound(CHANNEL_FREE, sound, false, &channel), OK);
        // 4096 frames are more than the 3000 of the sound, so the voice has ended before the sound
        // is released and leaves nothing for the next mode's mix.
        outputs.push_back(Mix(4096));
        EXPECT_EQ(sound->release(), OK);
    }
    // pcm[7] is 7 * 37 - 10000 = -9741, divided by 32768 and centred: about -0.210.
    EXPECT_NEAR(outputs[0][2 * 7], std::sqrt(0.5f) * pcm[7] / 32768.0f, 1e-6);
    for (size_t i = 1; i < outputs.size(); ++i)
        EXPECT_EQ(outputs[i], outputs[0]) << i;
    // The sound ended inside the mix: frames past its end are silent.
    EXPECT_EQ(outputs[0][2 * 3500], 0.0f);
    std::remove(path.c_str());
}

namespace
{
    // A file in memory for libsndfile's virtual I/O. The callbacks below share it through their
    // user pointer, and it must outlive the SNDFILE opened on it.
    struct EncodedFile
    {
        std::vector<uint8_t> bytes;
        sf_count_t position = 0;
    };
    sf_count_t EncodedLength(void* user) { return static_cast<sf_count_t>(static_cast<EncodedFile*>(user)->bytes.size()); }
    sf_count_t EncodedSeek(sf_count_t offset, int whence, void* user)
    {
        EncodedFile& file = *static_cast<EncodedFile*>(user);
        // SEEK_SET adds nothing to the offset. The position is not clamped: reading past the end
        // yields 0 bytes, and writing there extends the file.
        file.position = offset + (whence == SEEK_CUR ? file.position : whence == SEEK_END ? EncodedLength(user) : 0);
        return file.position;
    }
    sf_count_t EncodedRead(void* buffer, sf_count_t count, void* user)
    {
        EncodedFile& file = *static_cast<EncodedFile*>(user);
        // Near the end the read comes back short: with 100 bytes, position 90 and a request for
        // 20, it returns 10.
        const sf_count_t left = std::max<sf_count_t>(0, EncodedLength(user) - file.position);
        const sf_count_t read = std::min(count, left);
        std::memcpy(buffer, file.bytes.data() + file.position, static_cast<size_t>(read));
        file.position += read;
        return read;
    }
    sf_count_t EncodedWrite(const void* buffer, sf_count_t count, void* user)
    {
        EncodedFile& file = *static_cast<EncodedFile*>(user);
        // Grows the file only when the write passes its end; otherwise bytes are overwritten in
        // place. With 100 bytes, position 90 and 20 to write, the size becomes 110.
        if (static_cast<size_t>(file.position + count) > file.bytes.size())
            file.bytes.resize(static_cast<size_t>(file.position + count));
        std::memcpy(file.bytes.data() + file.position, buffer, static_cast<size_t>(count));
        file.position += count;
        return count;
    }
    sf_count_t EncodedTell(void* user) { return static_cast<EncodedFile*>(user)->position; }

    // A second of a mono sine as Ogg Vorbis.
    std::vector<uint8_t> OggVorbisSine()
    {
        // The order is fixed by SF_VIRTUAL_IO: length, seek, read, write, tell.
        SF_VIRTUAL_IO io{ &EncodedLength, &EncodedSeek, &EncodedRead, &EncodedWrite, &EncodedTell };
        EncodedFile file;
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 1;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
        // Without a Vorbis encoder the result is empty, which the size check in the calling test
        // reports as a failure.
        if (out == nullptr)
            return {};
        std::vector<float> samples(22050);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
        sf_writef_float(out, samples.data(), static_cast<sf_count_t>(samples.size()));
        // Closing writes the last pages, so the bytes are complete only after this.
        sf_close(out);
        return file.bytes;
    }
}

// libsndfile leaks what libvorbis read of a stream whose headers it gives up on; the kit reads the
// headers first and refuses such a stream (under LeakSanitizer, nothing of the refused opens is
// left), and still decodes the whole file.
TEST_F(KitFixture, AnOggVorbisStreamWhoseHeadersDoNotReadIsRefusedAndAWholeOneDecodes)
{
    const std::vector<uint8_t> whole = OggVorbisSine();
    // Also makes sure that the cuts below, at most 1500 bytes in, fall inside the stream.
    ASSERT_GT(whole.size(), 4000u);
    {
        CREATESOUNDEXINFO info{};
        info.length = static_cast<unsigned int>(whole.size());
        Sound* sound = nullptr;
        ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(whole.data()), MODE_OPENMEMORY | MODE_CREATESAMPLE, &info, &sound), OK);
        unsigned int frames = 0;
        ASSERT_EQ(sound->getLength(&frames, TIMEUNIT_PCM), OK);
        EXPECT_EQ(frames, 22050u);
        sound->release();
    }
    // The second page begins after the first (the identification header alone, 58 bytes), and the
    // setup header ends a few kilobytes in.
    struct Damage
    {
        const char* name;
        size_t keep;
        size_t flip; // a byte changed, 0 for none
    };
    // Byte 70 is twelve bytes into the second page, so that page no longer matches its checksum.
    // Byte 5 of an Ogg page holds its flags, where 0x02 marks the start of a stream.
    const Damage damages[] = {
        { "cut after the first page", 58, 0 },
        { "cut inside the comment header", 100, 0 },
        { "cut inside the setup header", 1500, 0 },
        { "the comment page damaged", whole.size(), 70 },
        { "the first packet's stream start cleared", whole.size(), 5 },
    };
    for (const Damage& damage : damages)
    {
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(damage.keep));
        if (damage.flip != 0)
            bytes[damage.flip] ^= 0x02;
        CREATESOUNDEXINFO info{};
        info.length = static_cast<unsigned int>(bytes.size());
        Sound* sound = nullptr;
        EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(bytes.data()), MODE_OPENMEMORY | MODE_CREATESAMPLE, &info, &sound), ERR_FORMAT) << damage.name;
        EXPECT_EQ(sound, nullptr) << damage.name;
    }
}

// Each row is refused with a definite code and must leave the sound pointer null, so a caller
// cannot go on with half a sound.
TEST_F(KitFixture, BadSoundsAreRefusedWithTheirCodes)
{
    const std::vector<uint8_t> garbage(512, 0x33);
    struct Case
    {
        const char* name;
        uint32_t mode;
        SOUND_TYPE hint;
        unsigned int length;
        unsigned int offset;
        RESULT expected;
    };
    // The codes separate two causes: ERR_FORMAT for data or a type the kit does not decode,
    // ERR_INVALID_PARAM for a description that makes no sense, such as offset 600 in 512 bytes.
    // The raw row leaves channels, rate and sample format at zero.
    const Case cases[] = {
        { "bank hint", MODE_OPENMEMORY, SOUND_TYPE_SOUNDBANK, 512, 0, ERR_FORMAT },
        { "tracker module", MODE_OPENMEMORY, SOUND_TYPE_XM, 512, 0, ERR_FORMAT },
        { "not audio", MODE_OPENMEMORY, SOUND_TYPE_UNKNOWN, 512, 0, ERR_FORMAT },
        { "memory without length", MODE_OPENMEMORY, SOUND_TYPE_UNKNOWN, 0, 0, ERR_INVALID_PARAM },
        { "offset past the end", MODE_OPENMEMORY, SOUND_TYPE_UNKNOWN, 512, 600, ERR_INVALID_PARAM },
        { "raw without a format", MODE_OPENMEMORY | MODE_OPENRAW, SOUND_TYPE_UNKNOWN, 512, 0, ERR_INVALID_PARAM },
    };
    for (const Case& c : cases)
    {
        CREATESOUNDEXINFO info{};
        info.length = c.length;
        info.fileoffset = c.offset;
        info.suggestedsoundtype = c.hint;
        Sound* sound = nullptr;
        EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(garbage.data()), c.mode, &info, &sound), c.expected) << c.name;
        EXPECT_EQ(sound, nullptr) << c.name;
    }
    Sound* missing = nullptr;
    EXPECT_EQ(system->createSound("/no/such/file.wav", MODE_DEFAULT, nullptr, &missing), ERR_FILE_NOTFOUND);
    EXPECT_STREQ(DescribeResult(ERR_FILE_NOTFOUND), "No file of that name was found.");
    // A number without a text of its own still gives a readable string.
    EXPECT_STREQ(DescribeResult(96), "Unknown error.");
}

// Works without the fixture, as it needs a system that is not initialised yet.
TEST(AudioKitSetUp, VoiceCountsAndFormatsAreCheckedAndArmedFailuresAnswerInstead)
{
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), OK);
    EXPECT_EQ(system->setSoftwareChannels(256), ERR_TOO_MANY_VOICES);
    EXPECT_EQ(system->setSoftwareFormat(0, SOUND_FORMAT_PCMFLOAT, 0, 8, DSP_RESAMPLER_LINEAR), ERR_INVALID_PARAM);
    EXPECT_EQ(system->init(4096, 0, nullptr), ERR_TOO_MANY_VOICES);
    system->setOutput(OUTPUTTYPE_NOSOUND);
    system->setOutputStepRate(1000);
    // The armed failure answers one call and is then used up. The next init returns OK rather than
    // ERR_ALREADY_INITIALIZED, so the failed one left the system uninitialised.
    Testing::FailCall("System::init", ERR_OUTPUT_START);
    EXPECT_EQ(system->init(16, 0, nullptr), ERR_OUTPUT_START);
    EXPECT_EQ(system->init(16, 0, nullptr), OK);
    EXPECT_EQ(system->setSpeakerMode(SPEAKERMODE_QUAD), ERR_ALREADY_INITIALIZED);
    system->release();
}

// The null output's own mixer thread reads gains, mixes and switches for every block while one
// caller sets them and another reads them back: run under ThreadSanitizer, any unlocked side shows.
TEST(AudioKitThreads, SettingsWrittenOnOneThreadReadBackOnAnotherWhileTheMixerRuns)
{
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), OK);
    ASSERT_EQ(system->setOutput(OUTPUTTYPE_NOSOUND), OK);
    ASSERT_EQ(system->setDSPBufferSize(kBlock, 2), OK);
    ASSERT_EQ(system->init(8, 0, nullptr), OK);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("threads", &group), OK);
    DSP* lowPass = nullptr;
    ASSERT_EQ(system->createDSPByType(DSP_TYPE_LOWPASS, &lowPass), OK);
    DSPConnection* connection = nullptr;
    ASSERT_EQ(group->addDSP(lowPass, &connection), OK);
    ASSERT_NE(connection, nullptr);

    constexpr int kRounds = 2000;
    // Odd and even rounds write opposite settings, so a change is always under way while the mixer
    // and the reader look at them.
    std::thread writer([&] {
        for (int i = 0; i < kRounds; ++i)
        {
            const bool odd = (i & 1) != 0;
            group->setVolume(odd ? 0.25f : 0.75f);
            group->setPitch(odd ? 0.5f : 2.0f);
            group->setMute(odd);
            group->setPaused(odd);
            lowPass->setBypass(odd);
            lowPass->setActive(!odd);
            connection->setMix(odd ? 0.5f : 1.0f);
        }
    });
    for (int i = 0; i < kRounds; ++i)
    {
        // Zero is in none of the accepted sets below, so a getter that reports OK without writing
        // its result fails the test.
        float volume = 0.0f, pitch = 0.0f, mix = 0.0f;
        bool mute = false, paused = false, bypass = false, active = false;
        ASSERT_EQ(group->getVolume(&volume), OK);
        ASSERT_EQ(group->getPitch(&pitch), OK);
        ASSERT_EQ(group->getMute(&mute), OK);
        ASSERT_EQ(group->getPaused(&paused), OK);
        ASSERT_EQ(lowPass->getBypass(&bypass), OK);
        ASSERT_EQ(lowPass->getActive(&active), OK);
        ASSERT_EQ(connection->getMix(&mix), OK);
        // 1.0 is the value before the writer's first round. The numbers are exact in binary, so
        // plain equality holds for a value read whole.
        ASSERT_TRUE(volume == 1.0f || volume == 0.25f || volume == 0.75f) << volume;
        ASSERT_TRUE(pitch == 1.0f || pitch == 0.5f || pitch == 2.0f) << pitch;
        ASSERT_TRUE(mix == 0.5f || mix == 1.0f) << mix;
    }
    // Joining comes before the release, since the writer uses the group, the unit and the
    // connection. It also makes the last values written visible here.
    writer.join();
    float volume = 0.0f, mix = 0.0f;
    bool bypass = false;
    EXPECT_EQ(group->getVolume(&volume), OK);
    EXPECT_EQ(connection->getMix(&mix), OK);
    EXPECT_EQ(lowPass->getBypass(&bypass), OK);
    // The last round is 1999, an odd one: volume 0.25, mix 0.5 and bypass on.
    EXPECT_EQ(volume, 0.25f);
    EXPECT_EQ(mix, 0.5f);
    EXPECT_TRUE(bypass);
    system->release();
}
