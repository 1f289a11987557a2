// Fuzz target: arbitrary bytes as a sound the kit opens at an offset, from memory or through file
// callbacks, decoded as a sample, a compressed sample, a stream or raw PCM, then played for a block.
//   byte 0: bits 0-1 the sound mode, bit 2 through file callbacks, bits 3-4 raw sample format;
//   byte 1: the offset of the sound inside the rest; the rest: the bytes.
#include <sndfile.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    using namespace AudioKit;

    // Opens each input as a sound in one AudioKit system that lives as long as the process and has
    // no sound output, then mixes 512 frames of it. The control bytes choose mode, source and
    // offset, and the sound bytes reach createSound either as a memory pointer or through four
    // callbacks that read s_Data and s_Size, which must therefore be set before it. Each run ends
    // by releasing the sound, taking out the captured output and clearing the callbacks. The seed
    // functions build WAV and Ogg Vorbis sounds in memory and put the same control bytes in front.
    struct MemoryFile
    {
        // Borrowed from the fuzz input, so Close frees the handle and not the bytes.
        const uint8_t* data;
        size_t size;
        // Never beyond size: Read advances by what it copied and Seek refuses more, which keeps
        // size - position from wrapping around.
        size_t position;
    };
    // The sound part of the current input, replaced on each run and valid only during it.
    const uint8_t* s_Data = nullptr;
    size_t s_Size = 0;

    // The name is ignored, so any name opens the current input. Each call makes a handle with its
    // own position, owned by the caller until Close.
    RESULT Open(const char*, int, unsigned int* size, void** handle, void**)
    {
        *size = static_cast<unsigned int>(s_Size);
        *handle = new MemoryFile{ s_Data, s_Size, 0 };
        return OK;
    }
    RESULT Close(void* handle, void*)
    {
        delete static_cast<MemoryFile*>(handle);
        return OK;
    }
    RESULT Read(void* handle, void* buffer, unsigned int size, unsigned int* read, void*)
    {
        MemoryFile& file = *static_cast<MemoryFile*>(handle);
        const size_t left = file.size - file.position;
        *read = static_cast<unsigned int>(size < left ? size : left);
        std::memcpy(buffer, file.data + file.position, *read);
        file.position += *read;
        // A short read still delivers its bytes: with 10 left and 16 wanted, 10 are copied and the
        // result is ERR_FILE_EOF. Asking for exactly 10 returns OK.
        return *read < size ? ERR_FILE_EOF : OK;
    }
    RESULT Seek(void* handle, unsigned int position, void*)
    {
        MemoryFile& file = *static_cast<MemoryFile*>(handle);
        // The end itself is a valid position; the next non-empty read from there gives 0 bytes and
        // ERR_FILE_EOF.
        if (position > file.size)
            return ERR_FILE_SEEK;
        file.position = position;
        return OK;
    }

    System* s_System = nullptr;

    // Builds a mono 16-bit PCM WAV with a 44-byte header. For 600 frames the data takes 1200 bytes
    // and the whole file 1244.
    std::vector<uint8_t> Wav(size_t frames)
    {
        std::vector<uint8_t> out;
        const uint32_t dataSize = static_cast<uint32_t>(frames * 2);
        out.insert(out.end(), { 'R', 'I', 'F', 'F' });
        // The RIFF size leaves out its own tag and size field, so the header counts as 44 - 8 =
        // 36.
        AppendU32(out, 36 + dataSize);
        out.insert(out.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
        AppendU32(out, 16);
        // Format tag 1 is PCM; the next 1 is the channel count.
        AppendU16(out, 1);
        AppendU16(out, 1);
        AppendU32(out, 22050);
        // Bytes per second: 22050 frames of 2 bytes each.
        AppendU32(out, 44100);
        AppendU16(out, 2);
        AppendU16(out, 16);
        out.insert(out.end(), { 'd', 'a', 't', 'a' });
        AppendU32(out, dataSize);
        for (size_t i = 0; i < frames; ++i)
            AppendU16(out, static_cast<uint16_t>(static_cast<int16_t>(8000.0 * std::sin(static_cast<double>(i) * 0.1))));
        return out;
    }

    // The in-memory file behind libsndfile's virtual I/O. The position is kept apart from the size
    // so the library can seek and rewrite.
    struct Growing
    {
        std::vector<uint8_t> bytes;
        sf_count_t position = 0;
    };

    // A short Ogg Vorbis file, encoded by libsndfile into memory.
    std::vector<uint8_t> Vorbis()
    {
        SF_VIRTUAL_IO io{};
        io.get_filelen = [](void* user) { return static_cast<sf_count_t>(static_cast<Growing*>(user)->bytes.size()); };
        io.seek = [](sf_count_t offset, int whence, void* user) {
            Growing& g = *static_cast<Growing*>(user);
            g.position = whence == SEEK_SET ? offset : whence == SEEK_CUR ? g.position + offset : static_cast<sf_count_t>(g.bytes.size()) + offset;
            return g.position;
        };
        io.read = [](void* buffer, sf_count_t count, void* user) {
            Growing& g = *static_cast<Growing*>(user);
            const sf_count_t left = static_cast<sf_count_t>(g.bytes.size()) - g.position;
            const sf_count_t n = count < left ? count : left;
            // A position at or past the end gives a count of zero or less, which must not reach
            // memcpy as a huge size_t.
            if (n <= 0)
                return sf_count_t(0);
            std::memcpy(buffer, g.bytes.data() + g.position, static_cast<size_t>(n));
            g.position += n;
            return n;
        };
        io.write = [](const void* buffer, sf_count_t count, void* user) {
            Growing& g = *static_cast<Growing*>(user);
            // Grows only when the write passes the end, so overwriting earlier bytes keeps what
            // follows: 4 bytes at position 10 of a 12-byte file make it 14.
            if (static_cast<size_t>(g.position + count) > g.bytes.size())
                g.bytes.resize(static_cast<size_t>(g.position + count));
            std::memcpy(g.bytes.data() + g.position, buffer, static_cast<size_t>(count));
            g.position += count;
            return count;
        };
        io.tell = [](void* user) { return static_cast<Growing*>(user)->position; };
        Growing out;
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 1;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &out);
        // Without an encoder the sound is empty, and its seed holds just the control bytes and the
        // filler.
        if (file == nullptr)
            return {};
        std::vector<float> samples(4000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<float>(0.3 * std::sin(static_cast<double>(i) * 0.05));
        sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        // Closing writes out what the encoder still holds, so the bytes are complete only after
        // it.
        sf_close(file);
        return out.bytes;
    }

    // The offset is both stored and used as the filler length, so the sound starts exactly where
    // fileoffset will point. An offset of 13 with the 1244-byte WAV gives 2 + 13 + 1244 = 1259
    // bytes.
    std::vector<uint8_t> Seed(uint8_t control, uint8_t offset, const std::vector<uint8_t>& sound)
    {
        std::vector<uint8_t> out{ control, offset };
        out.insert(out.end(), offset, 0xA5);
        out.insert(out.end(), sound.begin(), sound.end());
        return out;
    }

    void WriteAudioDecodeSeeds(FuzzSeedWriter& writer)
    {
        const std::vector<uint8_t> wav = Wav(600);
        writer.Add("wav-sample", Seed(0, 0, wav));
        writer.Add("wav-at-offset-through-files", Seed(4 | 1, 13, wav));
        writer.Add("wav-stream", Seed(2, 3, wav));
        writer.Add("vorbis-compressed", Seed(1, 9, Vorbis()));
        // Mode 3 is raw and format index 1 is PCM16; the 44 header bytes are dropped because raw
        // data has none.
        writer.Add("raw-pcm16", Seed(3 | (1 << 3), 2, std::vector<uint8_t>(wav.begin() + 44, wav.end())));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteAudioDecodeSeeds);
    // A failed step aborts at once, so no input runs against a half-prepared system.
    if (System_Create(&s_System) != OK || s_System->setOutput(OUTPUTTYPE_NOSOUND) != OK || s_System->setOutputStepRate(1000) != OK ||
        s_System->setDSPBufferSize(256, 2) != OK || s_System->init(16, 0, nullptr) != OK)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t control = data[0];
    s_Data = data + 2;
    s_Size = size - 2;
    const bool throughFiles = (control & 4) != 0;
    static const uint32_t kModes[] = { MODE_CREATESAMPLE, MODE_CREATECOMPRESSEDSAMPLE, MODE_CREATESTREAM, MODE_CREATESAMPLE | MODE_OPENRAW };
    uint32_t mode = kModes[control & 3];
    CREATESOUNDEXINFO info{};
    // Not limited to the bytes present: an input of 5 bytes leaves 3 for the sound but may ask for
    // offset 200.
    info.fileoffset = data[1];
    // Only a memory sound gets its length here; through files, Open reports the size.
    info.length = throughFiles ? 0 : static_cast<unsigned int>(s_Size);
    if ((mode & MODE_OPENRAW) != 0)
    {
        static const SOUND_FORMAT kFormats[] = { SOUND_FORMAT_PCM8, SOUND_FORMAT_PCM16, SOUND_FORMAT_PCM24, SOUND_FORMAT_PCMFLOAT };
        info.format = kFormats[(control >> 3) & 3];
        // Bit 5 picks one or two channels. Control 43 means raw mode from memory, PCM16 and two
        // channels.
        info.numchannels = 1 + ((control >> 5) & 1);
        info.defaultfrequency = 22050;
    }
    if (throughFiles)
        s_System->setFileSystem(&Open, &Close, &Read, &Seek, nullptr, nullptr, -1);
    else
        mode |= MODE_OPENMEMORY;
    Sound* sound = nullptr;
    // For a memory sound the name parameter carries the data pointer.
    const RESULT result = s_System->createSound(throughFiles ? "fuzz" : reinterpret_cast<const char*>(s_Data), mode, &info, &sound);
    if (result == OK)
    {
        Channel* channel = nullptr;
        if (s_System->playSound(CHANNEL_FREE, sound, false, &channel) == OK)
        {
            // The control byte also sets the rate, covering negative, zero and positive values: 0
            // gives -33000, 110 gives 0 and 255 gives 43500.
            channel->setFrequency(-33000.0f + static_cast<float>(control) * 300.0f);
            s_System->mixFrames(512);
        }
        sound->release();
    }
    else if (sound != nullptr)
    {
        // A failed createSound has to leave the pointer null.
        std::abort();
    }
    std::vector<float> discard;
    s_System->takeOutputCapture(discard);
    // The next input starts without callbacks and installs them only if its bit 2 asks for it.
    s_System->setFileSystem(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1);
    return 0;
}
