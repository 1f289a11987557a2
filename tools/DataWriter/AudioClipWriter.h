// Writes audio clips of a generated sine or noise burst: the encoded sound as WAV and as Ogg Vorbis
// in one ".resource" file beside the serialized file, and the two clips that name their byte ranges
// in it.
#pragma once

#include <cstdint>
#include <string>

#include "tools/DataWriter/SerializedFileWriter.h"

struct SineClipSettings
{
    int32_t sampleRate = 44100;
    int32_t channels = 1;
    float frequency = 440.0f;
    float amplitude = 0.5f;
    float seconds = 0.5f;
    // A burst of white noise in place of the sine: each frame's value a hash of the frame and the
    // seed, under an envelope that falls from the amplitude to a hundredth of it over the clip.
    bool noiseBurst = false;
    uint32_t seed = 1;
};

// The sine's (or the noise burst's) value at a frame, as the writer generates it.
float SineClipSample(const SineClipSettings& sine, int64_t frame);

// The resource bytes of the sine: 16-bit WAV, or Ogg Vorbis at the encoder's default quality.
bool EncodeSineClip(const SineClipSettings& sine, bool vorbis, std::string& bytes);

// The clip object of the sine (stored as decompressed samples) over the byte range of its encoded
// sound in the resource `resourceName`; compressionFormat 0 is WAV, 1 Ogg Vorbis. Null when the
// class cannot be produced; the clip is the caller's to add and destroy.
class AudioClip;
AudioClip* MakeSineClipObject(const SineClipSettings& sine, const char* name, int32_t compressionFormat, const std::string& resourceName, uint64_t offset, uint64_t size);

// Writes `resourcePath` with the WAV bytes followed by the Ogg Vorbis bytes, and adds to the writer
// the clips "sine-wav" and "sine-ogg" (stored as decompressed samples) whose resources name
// `resourceName` at those ranges. The clips are the caller's to destroy after writing.
bool AddSineClips(SerializedFileWriter& writer, const SineClipSettings& sine, const std::string& resourcePath, const std::string& resourceName, AudioClip* clips[2]);

// Writes `resourcePath` with the sine's WAV bytes alone and returns the clip "name" (stored as
// decompressed samples, preloaded) that names `resourceName` over the whole file; null, logged, when
// the sine cannot be encoded or written. The clip is the caller's to add and destroy.
AudioClip* MakeSineWavClip(const SineClipSettings& sine, const std::string& name, const std::string& resourcePath, const std::string& resourceName);
