// The mixer's own effects: the group fader ("EmbeddedFader") and meter ("VUFader"), the side-chain
// compressor "Duck Volume", and "Send" / "Receive", which carry signal into another effect's buffer.
// All process on the mixer thread; the runtime writes their targets from the main thread.
#pragma once

#include <cstdint>

#include "Runtime/Audio/AudioEffect.h"

constexpr int32_t kAudioMixerMaxMeterChannels = 8;

enum AudioMixerFaderFlags : int32_t
{
    kAudioMixerFaderApplyGain = 0x1,
    kAudioMixerFaderMetering = 0x2,
    kAudioMixerFaderSuspendMonitor = 0x4,
};

struct AudioMixerMeterChannel
{
    float peak, peakHold, rms, rmsHold;
    int32_t peakHoldCounter, rmsHoldCounter;
};

// One group's fader or meter: 256 bytes.
struct AudioMixerFaderData
{
    float targetGain;
    float currentGain;
    float levelCoefficient;
    float peakDecay;
    float holdDecay;
    float masterLevel;
    int32_t holdLength;
    int32_t flags;
    int32_t suspendCountdown;
    AudioMixerMeterChannel channels[kAudioMixerMaxMeterChannels];
    float summaryPeak, summaryPeakHold, summaryRMS, summaryRMSHold;
    uint8_t spare[256 - 36 - 24 * kAudioMixerMaxMeterChannels - 16];
};
static_assert(sizeof(AudioMixerFaderData) == 256, "256-byte fader records");

// One effect of a running mixer: its unit, the connections that carry its wet and dry signal, its
// mix level as a linear gain (a send's target level) and the ramped send level after it, and the
// send/receive buffer it reads or writes.
struct AudioMixerEffectRuntime
{
    AudioKit::DSP* dsp;
    AudioKit::DSPConnection* wet;
    AudioKit::DSPConnection* dry;
    float level;
    float currentSendLevel;
    float* buffer;
};

// "Duck Volume"'s state: 64 bytes.
struct DuckVolumeState
{
    float envelope;
    float gainReadout;
    float threshold, ratio, attackTime, releaseTime, makeUpGain, knee, sidechainMix;
    uint8_t spare[64 - 9 * 4];
};
static_assert(sizeof(DuckVolumeState) == 64, "64-byte duck state");

// 2^x from the exponent bits and a quadratic on the fraction; x below -127 counts as -127.
float FastExp2(float x);
// Linear gain of a level in decibels; 0 at -80 dB and below.
float AudioMixerGain(float dB);

// A fader record as the runtime makes it for a group: coefficients from the output rate.
void InitAudioMixerFader(AudioMixerFaderData& fader, int32_t sampleRate);

int32_t EmbeddedFaderProcess(AudioEffectState* state, float* in, float* out, uint32_t frames, int32_t inChannels, int32_t outChannels);
int32_t DuckVolumeCreate(AudioEffectState* state);
int32_t DuckVolumeRelease(AudioEffectState* state);
int32_t DuckVolumeSetParameter(AudioEffectState* state, int32_t index, float value);
int32_t DuckVolumeGetMetering(AudioEffectState* state, float* out);
int32_t DuckVolumeProcess(AudioEffectState* state, float* in, float* out, uint32_t frames, int32_t inChannels, int32_t outChannels);
int32_t ReceiveProcess(AudioEffectState* state, float* in, float* out, uint32_t frames, int32_t inChannels, int32_t outChannels);
int32_t SendProcess(AudioEffectState* state, float* in, float* out, uint32_t frames, int32_t inChannels, int32_t outChannels);

// The duck's seven parameter definitions, in order.
const AudioEffectParameterDefinition* GetDuckVolumeParameters();
constexpr uint32_t kDuckVolumeParameterCount = 7;

// The definition of an internal effect type ("Duck Volume", "Receive", "Send", "EmbeddedFader")
// or of the group meter ("VUFader", meter = true).
AudioEffectDefinition MakeAudioMixerEffectDefinition(int32_t type, bool meter);
