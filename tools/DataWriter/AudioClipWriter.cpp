// The sine and noise clips: encoded with libsndfile through its virtual-file interface into memory.
#include "tools/DataWriter/AudioClipWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Files/File.h"

namespace
{
    struct MemoryFile
    {
        std::string bytes;
        sf_count_t position = 0;
    };

    sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }
    sf_count_t Seek(sf_count_t offset, int whence, void* user)
    {
        MemoryFile& file = *static_cast<MemoryFile*>(user);
        // Any `whence` other than SEEK_SET and SEEK_CUR counts from the end of the bytes, which
        // covers SEEK_END.
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.position : static_cast<sf_count_t>(file.bytes.size());
        file.position = base + offset;
        return file.position;
    }
    sf_count_t Read(void* out, sf_count_t count, void* user)
    {
        MemoryFile& file = *static_cast<MemoryFile*>(user);
        // A position at or past the end leaves nothing available, so the read returns 0, which
        // libsndfile takes as end of file.
        const sf_count_t available = std::max<sf_count_t>(0, static_cast<sf_count_t>(file.bytes.size()) - file.position);
        const sf_count_t n = std::min(count, available);
        std::memcpy(out, file.bytes.data() + file.position, static_cast<size_t>(n));
        file.position += n;
        return n;
    }
    sf_count_t Write(const void* in, sf_count_t count, void* user)
    {
        MemoryFile& file = *static_cast<MemoryFile*>(user);
        const size_t end = static_cast<size_t>(file.position + count);
        // The buffer grows only when a write runs past its end. An encoder that seeks back to
        // patch its header overwrites in place: 44 bytes at position 0 of a 1000-byte file leave
        // it at 1000 bytes.
        if (file.bytes.size() < end)
            file.bytes.resize(end);
        std::memcpy(file.bytes.data() + file.position, in, static_cast<size_t>(count));
        file.position += count;
        return count;
    }
    sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }
}

float SineClipSample(const SineClipSettings& sine, int64_t frame)
{
    if (sine.noiseBurst)
    {
        // A 32-bit mix of the frame and the seed (the finaliser of a common hash), as a value in
        // [-1, 1); the envelope falls by e^-ln(100) over the clip's length.
        uint32_t h = static_cast<uint32_t>(frame) * 0x9E3779B9u ^ sine.seed * 0x85EBCA6Bu;
        h ^= h >> 16;
        h *= 0x7FEB352Du;
        h ^= h >> 15;
        h *= 0x846CA68Bu;
        h ^= h >> 16;
        // Dividing by 2^31 maps h = 0 to -1, 2147483648 to 0 and the largest value to just under
        // 1.
        const double white = static_cast<double>(h) / 2147483648.0 - 1.0;
        // The fraction of the clip that has passed; the floor on the length keeps a zero-second
        // clip from dividing by zero. At 44100 Hz and 0.5 s, frame 11025 gives t = 0.5 and an
        // envelope of about 0.1.
        const double t = static_cast<double>(frame) / (static_cast<double>(sine.sampleRate) * std::max(1e-6, static_cast<double>(sine.seconds)));
        return sine.amplitude * static_cast<float>(white * std::exp(-4.605170185988091 * t));
    }
    // The phase is computed in double from the frame number itself, so no rounding error builds up
    // from frame to frame.
    return sine.amplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * sine.frequency * static_cast<double>(frame) / sine.sampleRate));
}

bool EncodeSineClip(const SineClipSettings& sine, bool vorbis, std::string& bytes)
{
    // The initialiser is positional and must keep libsndfile's member order: length, seek, read,
    // write, tell.
    SF_VIRTUAL_IO io{ &Length, &Seek, &Read, &Write, &Tell };
    MemoryFile file;
    SF_INFO info{};
    info.samplerate = sine.sampleRate;
    info.channels = sine.channels;
    info.format = vorbis ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (out == nullptr)
    {
        // With no handle to ask, a null argument makes libsndfile report the error of the failed
        // open.
        std::fprintf(stderr, "orvix-write-data: the sine could not be encoded: %s\n", sf_strerror(nullptr));
        return false;
    }
    // Rounded to the nearest whole frame: 0.5 s at 44100 Hz gives 22050.
    const int64_t frames = static_cast<int64_t>(std::lround(sine.seconds * sine.sampleRate));
    // Samples are interleaved and every channel carries the same value; in stereo, frame i fills
    // slots 2i and 2i + 1.
    std::vector<float> samples(static_cast<size_t>(frames * sine.channels));
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < sine.channels; ++c)
            samples[static_cast<size_t>(i * sine.channels + c)] = SineClipSample(sine, i);
    const bool written = sf_writef_float(out, samples.data(), frames) == frames;
    // Closing must come before the bytes are taken: the encoder still writes its last data and
    // final header through the callbacks into `file`.
    sf_close(out);
    bytes = std::move(file.bytes);
    return written;
}

namespace
{
    // Through the engine's file system, as the serialized files beside it are written: a data folder
    // in memory ("mem:/...") takes its clips' resources too.
    bool WriteBytes(const std::string& path, const std::string* parts, size_t count)
    {
        File file;
        if (!file.Open(path.c_str(), FileOpenMode::Write))
        {
            std::fprintf(stderr, "orvix-write-data: %s could not be written\n", path.c_str());
            return false;
        }
        bool stored = true;
        // After a failed write the remaining parts are skipped, but the file is still closed
        // below.
        for (size_t i = 0; i < count; ++i)
            stored = stored && file.Write(parts[i].data(), parts[i].size());
        // A failed close counts as a failed write too.
        const bool closed = file.Close();
        if (!stored || !closed)
            std::fprintf(stderr, "orvix-write-data: %s could not be written\n", path.c_str());
        return stored && closed;
    }
}

AudioClip* MakeSineClipObject(const SineClipSettings& sine, const char* name, int32_t compressionFormat, const std::string& resourceName, uint64_t offset, uint64_t size)
{
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateNormal));
    if (clip == nullptr)
        return nullptr;
    clip->SetName(name);
    clip->m_Channels = sine.channels;
    clip->m_Frequency = sine.sampleRate;
    clip->m_BitsPerSample = 16;
    // The length is the requested one, not the rounded frame count divided by the rate.
    clip->m_Length = sine.seconds;
    clip->m_LoadType = 0;
    clip->m_CompressionFormat = compressionFormat;
    clip->m_Resource.m_Source = resourceName;
    clip->m_Resource.m_Offset = offset;
    clip->m_Resource.m_Size = size;
    return clip;
}

bool AddSineClips(SerializedFileWriter& writer, const SineClipSettings& sine, const std::string& resourcePath, const std::string& resourceName, AudioClip* clips[2])
{
    // Cleared first, so on failure the caller can tell which clips were made; the first may
    // already be set and added when the second fails.
    clips[0] = clips[1] = nullptr;
    std::string encoded[2];
    // Both encodings finish before the resource file is opened, so an encoding failure leaves that
    // file untouched.
    if (!EncodeSineClip(sine, false, encoded[0]) || !EncodeSineClip(sine, true, encoded[1]))
        return false;
    if (!WriteBytes(resourcePath, encoded, 2))
        return false;
    // Follows the order in which the parts were written: the WAV starts at 0 and the Ogg Vorbis at
    // the WAV's size.
    uint64_t offset = 0;
    for (int i = 0; i < 2; ++i)
    {
        AudioClip* clip = MakeSineClipObject(sine, i == 0 ? "sine-wav" : "sine-ogg", i == 0 ? 0 : 1, resourceName, offset, encoded[i].size());
        if (clip == nullptr)
            return false;
        offset += encoded[i].size();
        clips[i] = clip;
        writer.AddObject(clip);
    }
    return true;
}

AudioClip* MakeSineWavClip(const SineClipSettings& sine, const std::string& name, const std::string& resourcePath, const std::string& resourceName)
{
    std::string encoded;
    // The resource is written before the clip is made, so it stays on disk even if the clip cannot
    // be produced.
    if (!EncodeSineClip(sine, false, encoded) || !WriteBytes(resourcePath, &encoded, 1))
        return nullptr;
    return MakeSineClipObject(sine, name.c_str(), 0, resourceName, 0, encoded.size());
}
