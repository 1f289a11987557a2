// The audio kit beside plain peers in one run: 64 resampled, 3D-panned voices through one effect
// mixed for a second on the null output beside a loop that mixes 64 buffers with gains, a second
// of one voice among a pool of 33 sources' groups beside a loop that pans one buffer, and
// 10 seconds of Ogg Vorbis and of WAV decoded through the kit beside sf_readf_float on the same bytes.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"

namespace
{
    using namespace AudioKit;
    constexpr int kRate = 48000;
    constexpr int kVoices = 64;

    // Output type, step rate and voice count are set between System_Create and init, so the system
    // starts up already configured. The caller owns the result: the mixing benchmarks hand it to
    // MixSeconds, which releases it, and DecodeThroughKit releases it itself.
    System* MakeSystem()
    {
        System* system = nullptr;
        System_Create(&system);
        system->setOutput(OUTPUTTYPE_NOSOUND);
        system->setOutputStepRate(1000);
        // Matches the 64 voices that BM_Mix64Voices_Orvix starts, so they can all be mixed at once
        // instead of competing for mixing slots.
        system->setSoftwareChannels(kVoices);
        system->init(128, 0, nullptr);
        return system;
    }

    // Mono float samples from memory as a sound that loops.
    Sound* LoopedSound(System* system, const std::vector<float>& samples, int rate, uint32_t extraMode)
    {
        // Raw samples carry no header, so length, channel count, rate and format have to be given
        // here. The length is in bytes: one second of Noise at 48 kHz is 48000 * 4 = 192000.
        CREATESOUNDEXINFO info{};
        info.length = static_cast<unsigned int>(samples.size() * sizeof(float));
        info.numchannels = 1;
        info.defaultfrequency = rate;
        info.format = SOUND_FORMAT_PCMFLOAT;
        Sound* sound = nullptr;
        // The sound is made from the caller's memory. Both callers keep the vector in a local that
        // outlives MixSeconds, and so outlives the system as well.
        system->createSound(reinterpret_cast<const char*>(samples.data()), MODE_OPENMEMORY | MODE_OPENRAW | MODE_LOOP_NORMAL | extraMode, &info, &sound);
        return sound;
    }

    // A second mixed per iteration, then the system released.
    void MixSeconds(System* system, benchmark::State& state)
    {
        std::vector<float> discard;
        for (auto _ : state)
        {
            system->mixFrames(kRate);
            // Taking the captured output is bookkeeping, so the clock is stopped for it. The
            // samples are never read, and one vector serves all iterations.
            state.PauseTiming();
            system->takeOutputCapture(discard);
            state.ResumeTiming();
        }
        // The rate is iterations per second of running time, and kInvert turns it over, so the
        // counter shows seconds spent per second of audio. 100 iterations in 2 s give 50, inverted
        // 0.02; smaller is faster.
        state.counters["x_realtime"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        // The caller's system, and the sounds, channels and groups made from it, must not be used
        // after this call.
        system->release();
    }

    // A fixed seed makes the samples identical in each call and each run, so the kit and the plain
    // loops work on the same signal.
    std::vector<float> Noise(size_t frames)
    {
        std::vector<float> samples(frames);
        uint32_t state = 12345;
        for (float& s : samples)
        {
            // Unsigned arithmetic wraps modulo 2^32, which this generator relies on.
            state = state * 1664525u + 1013904223u;
            // The upper 24 bits fit a float exactly. Divided by 2^24 they give 0 up to just under
            // 1, and the subtraction centres that on zero: a shifted state of 8388608 becomes 0.5
            // - 0.5 = 0.
            s = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        }
        return samples;
    }

    void BM_Mix64Voices_Orvix(benchmark::State& state)
    {
        System* system = MakeSystem();
        const std::vector<float> samples = Noise(kRate);
        Sound* sound = LoopedSound(system, samples, 44100, MODE_3D);
        DSP_DESCRIPTION description{};
        // The buffers are interleaved, so length counts frames and the loop covers length *
        // channels samples: 1024 stereo frames are 2048 multiplications.
        description.read = [](DSP_STATE*, float* in, float* out, unsigned int length, int channels, int) {
            for (unsigned int i = 0; i < length * static_cast<unsigned int>(channels); ++i)
                out[i] = in[i] * 0.9f;
            return OK;
        };
        DSP* effect = nullptr;
        system->createDSP(&description, &effect);
        ChannelGroup* master = nullptr;
        system->getMasterChannelGroup(&master);
        // On the master group the effect handles the finished mix once, instead of once for each
        // voice.
        master->addDSP(effect, nullptr);
        for (int i = 0; i < kVoices; ++i)
        {
            Channel* channel = nullptr;
            // Each voice starts paused so that its pitch and position are in place before it is
            // first mixed.
            system->playSound(CHANNEL_FREE, sound, true, &channel);
            // Each voice gets its own rate, so the resampling ratio differs between voices: i = 0
            // plays at 35280 Hz, i = 20 at 44100 Hz and i = 63 at 63063 Hz.
            channel->setFrequency(44100.0f * (0.8f + 0.01f * static_cast<float>(i)));
            // Places the voices on a horizontal circle of radius 10 around the origin, one radian
            // apart, so their panning differs too.
            const VECTOR position{ std::sin(static_cast<float>(i)) * 10.0f, 0.0f, std::cos(static_cast<float>(i)) * 10.0f };
            channel->set3DAttributes(&position, nullptr);
            channel->setPaused(false);
        }
        MixSeconds(system, state);
    }

    // The plain peer does no resampling, 3D calculation or effect. It shows what the multiplying
    // and adding alone cost for the same number of voices.
    void BM_Mix64Voices_PlainLoop(benchmark::State& state)
    {
        // Each voice has its own copy of the noise, 64 * 48000 * 4 = 12288000 bytes in total, so
        // the loop has to stream them from memory, whereas the kit's voices share one sound.
        std::vector<std::vector<float>> buffers(kVoices, Noise(kRate));
        std::vector<float> gains(kVoices * 2);
        for (int i = 0; i < kVoices; ++i)
        {
            // Gains lie in left, right pairs. The left one rises from 0 to 0.63 over the voices
            // while the right one falls from 0.5 to 0.185, so no two voices share a pair.
            gains[2 * i] = 0.01f * static_cast<float>(i);
            gains[2 * i + 1] = 0.5f - 0.005f * static_cast<float>(i);
        }
        std::vector<float> out(kRate * 2);
        for (auto _ : state)
        {
            // The voices are added onto the buffer, so it has to be cleared first or the previous
            // iteration's mix would stay in it.
            std::fill(out.begin(), out.end(), 0.0f);
            for (int v = 0; v < kVoices; ++v)
            {
                const float* in = buffers[static_cast<size_t>(v)].data();
                const float left = gains[2 * v];
                const float right = gains[2 * v + 1];
                for (int i = 0; i < kRate; ++i)
                {
                    out[2 * i] += in[i] * left;
                    out[2 * i + 1] += in[i] * right;
                }
            }
            benchmark::DoNotOptimize(out.data());
        }
        state.counters["x_realtime"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    // A game's pool of sources, each a dry group inside a wet one, of which one plays a voice.
    constexpr int kPooledSources = 33;

    void BM_MixVoiceAmongIdleSources_Orvix(benchmark::State& state)
    {
        System* system = MakeSystem();
        const std::vector<float> samples = Noise(kRate);
        Sound* sound = LoopedSound(system, samples, kRate, 0);
        ChannelGroup* master = nullptr;
        system->getMasterChannelGroup(&master);
        ChannelGroup* effects = nullptr;
        system->createChannelGroup("effects", &effects);
        master->addGroup(effects);
        ChannelGroup* dry = nullptr;
        for (int i = 0; i < kPooledSources; ++i)
        {
            ChannelGroup* wet = nullptr;
            system->createChannelGroup("wet", &wet);
            system->createChannelGroup("dry", &dry);
            // The nesting is dry in wet, wet in effects, effects in master, so the playing voice
            // passes through four groups on its way out.
            effects->addGroup(wet);
            wet->addGroup(dry);
        }
        Channel* channel = nullptr;
        system->playSound(CHANNEL_FREE, sound, true, &channel);
        // After the loop dry points to the last group made, so the voice plays in the 33rd source
        // and the other 32 pairs stay idle.
        channel->setChannelGroup(dry);
        channel->setPan(0.3f);
        channel->setPaused(false);
        MixSeconds(system, state);
    }

    void BM_MixVoiceAmongIdleSources_PlainLoop(benchmark::State& state)
    {
        const std::vector<float> in = Noise(kRate);
        // Constant-power gains for the pan of 0.3 that the kit's voice uses: the right share is (1
        // + 0.3) / 2 = 0.65 and the left 0.35. Their square roots, about 0.806 and 0.592, have
        // squares that add up to 1.
        const float left = std::sqrt(0.35f);
        const float right = std::sqrt(0.65f);
        std::vector<float> out(kRate * 2);
        for (auto _ : state)
        {
            std::fill(out.begin(), out.end(), 0.0f);
            for (int i = 0; i < kRate; ++i)
            {
                out[2 * i] += in[i] * left;
                out[2 * i + 1] += in[i] * right;
            }
            benchmark::DoNotOptimize(out.data());
        }
        state.counters["x_realtime"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    // An in-memory file for libsndfile. Reads, writes and seeks share the one position, as with an
    // ordinary file handle.
    struct MemoryIO
    {
        std::vector<uint8_t> bytes;
        sf_count_t position = 0;
    };

    // The table holds function pointers without state, so it serves encoding and decoding alike.
    // The MemoryIO arrives through the user pointer and has to live from sf_open_virtual until
    // sf_close.
    SF_VIRTUAL_IO MemoryVirtualIO()
    {
        SF_VIRTUAL_IO io{};
        io.get_filelen = [](void* user) { return static_cast<sf_count_t>(static_cast<MemoryIO*>(user)->bytes.size()); };
        io.seek = [](sf_count_t offset, int whence, void* user) {
            MemoryIO& m = *static_cast<MemoryIO*>(user);
            // Any whence other than SEEK_SET and SEEK_CUR counts from the end: offset -10 in 1000
            // bytes gives 990. The position isn't clamped, so read has to cope with one past the
            // end.
            m.position = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m.position + offset : static_cast<sf_count_t>(m.bytes.size()) + offset;
            return m.position;
        };
        io.read = [](void* buffer, sf_count_t count, void* user) {
            MemoryIO& m = *static_cast<MemoryIO*>(user);
            // Near the end the read is cut short: 32 bytes asked for at position 90 of 100 give
            // 10. At or past the end n is zero or negative, and the return below keeps a negative
            // count from becoming a huge size_t.
            const sf_count_t n = std::min(count, static_cast<sf_count_t>(m.bytes.size()) - m.position);
            if (n <= 0)
                return sf_count_t(0);
            std::memcpy(buffer, m.bytes.data() + m.position, static_cast<size_t>(n));
            m.position += n;
            return n;
        };
        io.write = [](const void* buffer, sf_count_t count, void* user) {
            MemoryIO& m = *static_cast<MemoryIO*>(user);
            // The buffer grows only when a write passes its end. A write after a seek back
            // overwrites in place, which libsndfile needs to update a WAV header once the length
            // is known.
            if (static_cast<size_t>(m.position + count) > m.bytes.size())
                m.bytes.resize(static_cast<size_t>(m.position + count));
            std::memcpy(m.bytes.data() + m.position, buffer, static_cast<size_t>(count));
            m.position += count;
            return count;
        };
        io.tell = [](void* user) { return static_cast<MemoryIO*>(user)->position; };
        return io;
    }

    // Ten seconds of stereo at 48 kHz, encoded by libsndfile.
    const std::vector<uint8_t>& Encoded(int format)
    {
        static std::vector<uint8_t> s_Files[2];
        // Slot 0 holds 16-bit WAV and slot 1 whatever else is asked for, here Ogg Vorbis. A
        // further format would need a slot of its own, or it would get the Vorbis bytes back. The
        // statics keep the returned reference valid for the whole run.
        std::vector<uint8_t>& file = s_Files[format == (SF_FORMAT_WAV | SF_FORMAT_PCM_16) ? 0 : 1];
        if (!file.empty())
            return file;
        SF_VIRTUAL_IO io = MemoryVirtualIO();
        MemoryIO out;
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 2;
        info.format = format;
        SNDFILE* sndfile = sf_open_virtual(&io, SFM_WRITE, &info, &out);
        std::vector<float> samples(static_cast<size_t>(kRate) * 2 * 10);
        // The peaks add up to at most 0.4 + 0.1 = 0.5, well inside full scale, so nothing clips.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.4f * std::sin(static_cast<float>(i) * 0.01f) + 0.1f * std::sin(static_cast<float>(i) * 0.37f);
        // The count is in frames, not samples: 480000 frames take up the 960000 floats.
        sf_writef_float(sndfile, samples.data(), kRate * 10);
        // Closing comes before the copy because libsndfile completes the file at close; bytes
        // taken earlier could lack the end of the stream or the final header.
        sf_close(sndfile);
        file = out.bytes;
        return file;
    }

    void DecodeThroughKit(benchmark::State& state, int format)
    {
        // Fetched before the loop, so the one-time encoding isn't timed.
        const std::vector<uint8_t>& bytes = Encoded(format);
        System* system = MakeSystem();
        CREATESOUNDEXINFO info{};
        info.length = static_cast<unsigned int>(bytes.size());
        for (auto _ : state)
        {
            Sound* sound = nullptr;
            // MODE_CREATESAMPLE asks for the whole sound to be decoded at creation, so one create
            // and release is one full decode.
            system->createSound(reinterpret_cast<const char*>(bytes.data()), MODE_OPENMEMORY | MODE_CREATESAMPLE, &info, &sound);
            benchmark::DoNotOptimize(sound);
            sound->release();
        }
        system->release();
    }

    void DecodeWithLibsndfile(benchmark::State& state, int format)
    {
        const std::vector<uint8_t>& bytes = Encoded(format);
        SF_VIRTUAL_IO io = MemoryVirtualIO();
        std::vector<float> frames(static_cast<size_t>(kRate) * 2 * 10);
        for (auto _ : state)
        {
            // The encoded bytes are copied afresh in each iteration, inside the timing. For the
            // WAV that is 480000 * 2 * 2 = 1920000 bytes plus the header.
            MemoryIO in{ bytes, 0 };
            SF_INFO info{};
            SNDFILE* sndfile = sf_open_virtual(&io, SFM_READ, &info, &in);
            // info.frames comes from the file just opened. The buffer holds 480000 stereo frames,
            // exactly what Encoded writes; a longer file would need a larger one.
            benchmark::DoNotOptimize(sf_readf_float(sndfile, frames.data(), info.frames));
            sf_close(sndfile);
        }
    }

    void BM_Decode10sOggVorbis_Orvix(benchmark::State& state) { DecodeThroughKit(state, SF_FORMAT_OGG | SF_FORMAT_VORBIS); }
    void BM_Decode10sOggVorbis_Libsndfile(benchmark::State& state) { DecodeWithLibsndfile(state, SF_FORMAT_OGG | SF_FORMAT_VORBIS); }
    void BM_Decode10sWav_Orvix(benchmark::State& state) { DecodeThroughKit(state, SF_FORMAT_WAV | SF_FORMAT_PCM_16); }
    void BM_Decode10sWav_Libsndfile(benchmark::State& state) { DecodeWithLibsndfile(state, SF_FORMAT_WAV | SF_FORMAT_PCM_16); }
}

BENCHMARK(BM_Mix64Voices_Orvix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix64Voices_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixVoiceAmongIdleSources_Orvix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixVoiceAmongIdleSources_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode10sOggVorbis_Orvix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode10sOggVorbis_Libsndfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode10sWav_Orvix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode10sWav_Libsndfile)->Unit(benchmark::kMillisecond);
