// The game's generated sounds: a voice of its own for every slot of the sound bank (skate scrapes,
// the shot's crack, the goal horn, the crowd, the coin's chime, the thud of a fall, the menu's
// tick, ...) and the music, a tune of several sections over bass and drums.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The mixer's rate, so the clips play without resampling.
inline constexpr int32_t kGameSoundSampleRate = 48000;

// The music's length: sixteen bars at 120 beats a minute.
inline constexpr float kGameMusicSeconds = 32.0f;

// The mono samples, in [-1, 1], of the bank slot's sound ("menu-click", "player-stroke-1", ...);
// empty for a name without a voice.
std::vector<float> SynthesizeGameSound(const std::string& slot);

// The names of every slot that has a voice, in the bank's order.
std::vector<std::string> GameSoundSlots();

// The music's mono samples: kGameMusicSeconds at kGameSoundSampleRate, looping on its first bar.
const std::vector<float>& GameMusicSamples();

// Mono 16-bit PCM WAV bytes (the canonical 44-byte header) of the samples, clamped to [-1, 1].
std::string EncodeMonoWav(const std::vector<float>& samples, int32_t sampleRate);
