// The mixer's internal effects: fader with metering, the duck compressor, send and receive.
#include "Runtime/Audio/Mixer/AudioMixerEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // log2(10) as the smoothing coefficient's polynomial logarithm gives it.
    constexpr float kLog2Of10 = 3.32299596f;
    // The exact ones, for the duck's powers of ten: 10 log10(q) = (10 / log2 10) log2(q).
    constexpr float kLog2Of10Exact = 3.32192809f;
    // Turns log2 of a power ratio into decibels: the factor is about 3.0103, so a doubled power
    // reads as 3.01 dB.
    constexpr float kTenOverLog2Of10 = 10.0f / kLog2Of10Exact;

    AudioEffectStateFields& Fields(AudioEffectState* state) { return state->visible.fields; }

    // Effects may run in place, and memcpy must not be given overlapping blocks, so equal pointers
    // skip the copy.
    void CopyBlock(const float* in, float* out, size_t floats)
    {
        if (in != out)
            std::memcpy(out, in, floats * sizeof(float));
    }

    // Called once per sample. A new maximum restarts the countdown; when that runs out, the held
    // value shrinks with each further sample until the level exceeds it again. Pinning the counter
    // at 0 keeps the decay going without the counter running ever further below zero, and the tiny
    // addend keeps the value from fading into denormals.
    void Hold(float level, float& hold, int32_t& counter, const AudioMixerFaderData& fader)
    {
        if (level > hold)
        {
            hold = level;
            counter = fader.holdLength;
        }
        else if (--counter <= 0)
        {
            counter = 0;
            hold = hold * fader.holdDecay + 1e-16f;
        }
    }

    // A row's position is the parameter's index. DuckVolumeCreate and DuckVolumeSetParameter use
    // the same index to step through the state's floats from threshold on, so the rows and those
    // fields must keep the same order.
    const AudioEffectParameterDefinition kDuckParameters[kDuckVolumeParameterCount] = {
        { "Threshold", "dB", "Sidechain threshold above which ducking is applied", -80.0f, 0.0f, -10.0f, 1.0f, 1.0f },
        { "Ratio", "%", "Ducking ratio", 0.2f, 10.0f, 2.0f, 1.0f, 1.0f },
        { "Attack Time", "s", "Attack time for sidechain level detector", 0.0f, 10.0f, 0.1f, 1.0f, 3.0f },
        { "Release Time", "s", "Release time for sidechain level detector", 0.0f, 10.0f, 0.3f, 1.0f, 3.0f },
        { "Make-up Gain", "dB", "Make-up gain", -80.0f, 40.0f, 0.0f, 1.0f, 1.0f },
        { "Knee", "dB", "Sharpness of compression curve knee", 0.0f, 50.0f, 10.0f, 1.0f, 1.0f },
        { "Sidechain Mix", "%", "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.", 0.0f, 1.0f, 1.0f, 100.0f, 1.0f },
    };

    // 1 - 0.01^(1/n): a step is 99 % reached after n samples; 1 (no smoothing) without samples.
    float DetectorCoefficient(float seconds, float rate, int32_t channels)
    {
        // The detector steps once per interleaved sample, not per frame, hence the factor of
        // channels. An attack of 0.1 s at 48000 Hz in stereo spans 9600 steps and gives a
        // coefficient of about 0.00048.
        const float samples = seconds * rate * static_cast<float>(channels);
        return samples > 0.0f ? 1.0f - std::pow(0.01f, 1.0f / samples) : 1.0f;
    }
}

// Approximates 2^x by splitting x into a whole part, written straight into the exponent bits, and
// a fraction from 0 up to 1, handled by a quadratic. Inputs below -126 come out as 0, because
// their exponent field is 0.
float FastExp2(float x)
{
    const float clamped = std::max(x, -127.0f);
    const float whole = std::floor(clamped);
    const float f = clamped - whole;
    const int32_t n = static_cast<int32_t>(whole);
    // 2^n from the exponent field alone; beyond the float's range the bits saturate to infinity.
    const uint32_t bits = n + 127 >= 255 ? 0x7F800000u : static_cast<uint32_t>(std::max(n + 127, 0)) << 23;
    float power;
    std::memcpy(&power, &bits, sizeof(power));
    // The quadratic is 1 at f = 0 and 2 at f = 1, so the curve has no jump at whole numbers. In
    // between it is slightly off: x = 1.5 gives 2 * 1.4206 = 2.841 where the exact value is 2.828.
    return power * (1.0f + 0.6822701f * f + 0.31772992f * f * f);
}

float AudioMixerGain(float dB)
{
    // -80 dB is the bottom of the scale and means true silence, not a gain of 0.0001. Above it the
    // result is an amplitude factor: -20 dB gives about 0.1005.
    if (dB <= -80.0f)
        return 0.0f;
    return FastExp2(dB * 0.05f * kLog2Of10);
}

void InitAudioMixerFader(AudioMixerFaderData& fader, int32_t sampleRate)
{
    const float rate = static_cast<float>(sampleRate);
    // levelCoefficient is the share of the gap closed per sample, while peakDecay and holdDecay
    // are factors the old value is multiplied by; hence the 1 - in the second. A held value stays
    // for two seconds, 96000 samples at 48000 Hz, and then falls to about a third within a further
    // second.
    fader.levelCoefficient = SmoothingCoefficient(0.99f, 0.3f * rate);
    fader.peakDecay = 1.0f - SmoothingCoefficient(0.9f, 1.7f * rate);
    fader.holdDecay = FastExp2(kLog2Of10 * (-0.5f / rate));
    fader.holdLength = static_cast<int32_t>(2.0f * rate);
}

// Runs up to three stages chosen by the fader's flags: gain, metering and the suspend monitor. The
// last two read the output block, so they measure the signal after the gain. Without fader data
// the block passes through unchanged.
int32_t EmbeddedFaderProcess(AudioEffectState* state, float* in, float* out, uint32_t frames, int32_t inChannels, int32_t)
{
    AudioMixerFaderData* fader = static_cast<AudioMixerFaderData*>(Fields(state).effectData);
    const int32_t channels = std::max(inChannels, 0);
    const size_t floats = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    if (fader == nullptr)
    {
        CopyBlock(in, out, floats);
        return 0;
    }
    const float target = fader->targetGain;
    float current = fader->currentGain;
    // A fader on its way to 1 still ramps, or it would jump when the target leaves 1 again; only a
    // fader that has arrived copies the block.
    if ((fader->flags & kAudioMixerFaderApplyGain) != 0 && (std::fabs(target - 1.0f) >= 0.001f || std::fabs(current - target) >= 0.001f))
    {
        // The gain moves once per frame, so all channels of a frame share it. From 1.0 to 0.5 over
        // 256 frames the step is about -0.00195: the first frame plays at 1.0, the last at about
        // 0.502, and the next block starts at 0.5.
        const float step = frames > 0 ? (target - current) / static_cast<float>(frames) : 0.0f;
        for (uint32_t i = 0; i < frames; ++i)
        {
            for (int32_t c = 0; c < channels; ++c)
                out[i * channels + c] = in[i * channels + c] * current;
            current += step;
        }
        // Storing the target itself discards the rounding error summed up by the steps. An empty
        // block has moved nothing and keeps its gain.
        fader->currentGain = frames > 0 ? target : current;
    }
    else
    {
        CopyBlock(in, out, floats);
        // Takes up the last difference of less than 0.001, so the next ramp starts exactly from
        // the target.
        if ((fader->flags & kAudioMixerFaderApplyGain) != 0)
            fader->currentGain = target;
    }

    if ((fader->flags & kAudioMixerFaderMetering) != 0)
    {
        // Channels beyond the meter array still get their gain but are not measured.
        const int32_t metered = std::min(channels, kAudioMixerMaxMeterChannels);
        float peak = 0.0f, peakHold = 0.0f, rms = 0.0f, rmsHold = 0.0f;
        for (int32_t c = 0; c < metered; ++c)
        {
            AudioMixerMeterChannel& meter = fader->channels[c];
            for (uint32_t i = 0; i < frames; ++i)
            {
                const float x = out[i * channels + c];
                // This is a smoothed mean square; no root is taken, so rms values are powers while
                // peak values are amplitudes.
                meter.rms += fader->levelCoefficient * (x * x - meter.rms) + 1e-16f;
                Hold(meter.rms, meter.rmsHold, meter.rmsHoldCounter, *fader);
                const float magnitude = std::fabs(x);
                // The peak rises at once and falls gradually.
                meter.peak = magnitude >= meter.peak ? magnitude : meter.peak * fader->peakDecay + 1e-16f;
                Hold(meter.peak, meter.peakHold, meter.peakHoldCounter, *fader);
            }
            peak = std::max(peak, meter.peak);
            peakHold = std::max(peakHold, meter.peakHold);
            rms = std::max(rms, meter.rms);
            rmsHold = std::max(rmsHold, meter.rmsHold);
        }
        // The summary holds the loudest channel's figures, written once the whole block is
        // measured; with no channels they become 0.
        fader->summaryPeak = peak;
        fader->summaryPeakHold = peakHold;
        fader->summaryRMS = rms;
        fader->summaryRMSHold = rmsHold;
    }

    if ((fader->flags & kAudioMixerFaderSuspendMonitor) != 0)
    {
        float level = fader->masterLevel;
        for (uint32_t i = 0; i < frames; ++i)
        {
            // The loudest channel of each frame drives the level, so a signal in a single channel
            // is enough to keep it up. Being squared, masterLevel is a power like the ratio from
            // AudioMixer::GetSuspendThresholdRatio.
            float p = 0.0f;
            for (int32_t c = 0; c < channels; ++c)
                p = std::max(p, std::fabs(out[i * channels + c]));
            level += fader->levelCoefficient * (p * p - level) + 1e-16f;
        }
        fader->masterLevel = level;
        // Counts down in frames and stops at 0 even when the block is longer than what is left.
        if (fader->suspendCountdown > 0)
            fader->suspendCountdown = std::max(0, fader->suspendCountdown - static_cast<int32_t>(frames));
    }
    return 0;
}

int32_t DuckVolumeCreate(AudioEffectState* state)
{
    DuckVolumeState* duck = static_cast<DuckVolumeState*>(ORVIX_MALLOC(kMemAudio, sizeof(DuckVolumeState)));
    std::memset(duck, 0, sizeof(DuckVolumeState));
    // The parameters are addressed as consecutive floats starting at threshold, so no other field
    // may be placed among them.
    float* parameters = &duck->threshold;
    for (uint32_t i = 0; i < kDuckVolumeParameterCount; ++i)
        parameters[i] = kDuckParameters[i].defaultValue;
    Fields(state).effectData = duck;
    return 0;
}

int32_t DuckVolumeRelease(AudioEffectState* state)
{
    ORVIX_FREE(kMemAudio, Fields(state).effectData);
    // With the pointer cleared, a later process call copies its input and a metering call reports
    // failure.
    Fields(state).effectData = nullptr;
    return 0;
}

int32_t DuckVolumeSetParameter(AudioEffectState* state, int32_t index, float value)
{
    DuckVolumeState* duck = static_cast<DuckVolumeState*>(Fields(state).effectData);
    // An index outside the table is ignored, yet the call still returns 0.
    if (duck != nullptr && index >= 0 && index < static_cast<int32_t>(kDuckVolumeParameterCount))
        (&duck->threshold)[index] = value;
    return 0;
}

int32_t DuckVolumeGetMetering(AudioEffectState* state, float* out)
{
    const DuckVolumeState* duck = static_cast<const DuckVolumeState*>(Fields(state).effectData);
    if (duck == nullptr || out == nullptr)
        return 1;
    // The envelope is a power and takes 10 log10; the gain is an amplitude and takes 20 log10.
    // Until a block has been processed both are 0 and read as minus infinity.
    out[0] = 10.0f * std::log10(duck->envelope);
    out[1] = 20.0f * std::log10(duck->gainReadout);
    return 0;
}

// A compressor whose level can come from the sidechain. One envelope follows the interleaved
// samples of all channels, and its ratio to the threshold picks a gain for each sample: none, the
// knee's curve or the full slope. Only the envelope carries over from block to block.
int32_t DuckVolumeProcess(AudioEffectState* state, float* in, float* out, uint32_t frames, int32_t inChannels, int32_t)
{
    DuckVolumeState* duck = static_cast<DuckVolumeState*>(Fields(state).effectData);
    const int32_t channels = std::max(inChannels, 0);
    const size_t floats = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    if (duck == nullptr)
    {
        CopyBlock(in, out, floats);
        return 0;
    }
    const float rate = static_cast<float>(Fields(state).sampleRate);
    const float attack = DetectorCoefficient(duck->attackTime, rate, channels);
    const float release = DetectorCoefficient(duck->releaseTime, rate, channels);
    const float makeUp = std::pow(10.0f, duck->makeUpGain / 20.0f);
    // Scales the envelope so that q is 1 exactly at the threshold; -10 dB gives a factor of 10.
    const float thresholdFactor = std::pow(10.0f, -duck->threshold / 10.0f);
    // The knee reaches equally far to both sides of the threshold: 10 dB covers q from 0.1 to 10.
    const float kneeStart = std::pow(10.0f, -duck->knee / 10.0f);
    const float kneeEnd = std::pow(10.0f, duck->knee / 10.0f);
    // With a knee of 0 both bounds are 1 and the middle branch is never taken; the 1 just keeps
    // the divisor from being zero.
    const float kneeWidth = duck->knee > 0.0f ? duck->knee : 1.0f;
    // Decibels of gain per decibel over the threshold: a ratio of 2 gives -0.5, and a ratio below
    // 1 gives a positive slope that raises the level.
    const float slope = 1.0f / duck->ratio - 1.0f;
    const float* sidechain = Fields(state).sideChainBuffer;
    float envelope = duck->envelope;
    float gain = 1.0f;
    for (size_t i = 0; i < floats; ++i)
    {
        const float x = in[i];
        const float s = sidechain != nullptr ? sidechain[i] : 0.0f;
        // A mix of 0 listens to the input alone, 1 to the sidechain alone. Without a sidechain
        // buffer a mix of 1 detects silence, so the envelope sinks and ducking fades out.
        const float detected = x + duck->sidechainMix * (s - x);
        // The small addend keeps the envelope, and so the argument of log2 below, above zero
        // during silence.
        const float p = detected * detected + 1e-11f;
        envelope += (p > envelope ? attack : release) * (p - envelope) + 1e-16f;
        const float q = thresholdFactor * envelope;
        // Powers through exp2 and log2 of floats: the same law, at a fraction of pow's cost.
        if (q < kneeStart)
            gain = 1.0f;
        else if (q < kneeEnd)
        {
            // Decibels above the start of the knee, from 0 to twice the knee. With a knee of 10
            // and a ratio of 2, the gain is -1.25 dB at the threshold and -5 dB at the knee's end,
            // where it meets the straight line of the last branch.
            const float over = kTenOverLog2Of10 * std::log2(q) + duck->knee;
            gain = std::exp2(kLog2Of10Exact * 0.0125f * slope * over * over / kneeWidth);
        }
        else
            gain = std::exp2(slope * 0.5f * std::log2(q));
        out[i] = x * makeUp * gain;
    }
    duck->envelope = envelope;
    // The readout is the last sample's gain with make-up included, not an average over the block.
    duck->gainReadout = makeUp * gain;
    return 0;
}

// Mixes what the sends have gathered into the signal. A send that runs after this in the same
// block is heard one block later.
int32_t ReceiveProcess(AudioEffectState* state, float* in, float* out, uint32_t frames, int32_t inChannels, int32_t)
{
    const size_t floats = static_cast<size_t>(frames) * static_cast<size_t>(std::max(inChannels, 0));
    float* buffer = Fields(state).sideChainBuffer;
    if (buffer == nullptr)
    {
        CopyBlock(in, out, floats);
        return 0;
    }
    for (size_t i = 0; i < floats; ++i)
        out[i] = in[i] + buffer[i];
    // The sends add into the buffer block after block; once heard it starts over, so the receive
    // carries one block's sends and not their running sum.
    std::memset(buffer, 0, floats * sizeof(float));
    return 0;
}

int32_t SendProcess(AudioEffectState* state, float* in, float* out, uint32_t frames, int32_t inChannels, int32_t)
{
    const size_t floats = static_cast<size_t>(frames) * static_cast<size_t>(std::max(inChannels, 0));
    AudioMixerEffectRuntime* record = static_cast<AudioMixerEffectRuntime*>(Fields(state).effectData);
    float* buffer = Fields(state).sideChainBuffer;
    // The signal itself passes at full level; the send level only scales what goes into the
    // buffer. The early return below also keeps an empty block from dividing by zero.
    CopyBlock(in, out, floats);
    if (record == nullptr || buffer == nullptr || floats == 0)
        return 0;
    float current = record->currentSendLevel;
    const float step = (record->level - current) / static_cast<float>(floats);
    for (size_t i = 0; i < floats; ++i)
    {
        buffer[i] += in[i] * current;
        current += step;
    }
    // Any rounding left from the ramp is made up in the next block, whose step is taken from the
    // remaining gap.
    record->currentSendLevel = current;
    return 0;
}

const AudioEffectParameterDefinition* GetDuckVolumeParameters()
{
    return kDuckParameters;
}

// Callbacks not set here stay null from the memset. Only the duck creates its own data; the fader
// and the send rely on effectData being filled in from outside and pass the signal through while
// it is null.
AudioEffectDefinition MakeAudioMixerEffectDefinition(int32_t type, bool meter)
{
    AudioEffectDefinition definition;
    std::memset(&definition, 0, sizeof(definition));
    definition.structSize = kAudioEffectDefinitionSize;
    definition.paramStructSize = kAudioEffectParameterDefinitionSize;
    definition.apiVersion = kAudioEffectHostVersion;
    const char* name = "EmbeddedFader";
    if (meter)
    {
        // Takes precedence over the type. The process function is the embedded fader's, so what is
        // metered depends on the flags in its data, not on this name.
        name = "VUFader";
        definition.process = &EmbeddedFaderProcess;
    }
    else
        switch (type)
        {
            case -5:
                name = "Duck Volume";
                definition.flags = kAudioEffectFlagSideChainTarget;
                definition.numParameters = kDuckVolumeParameterCount;
                // The table is shared and constant; the cast merely fits the field's type, and
                // nothing may write through it.
                definition.parameterDefinitions = const_cast<AudioEffectParameterDefinition*>(kDuckParameters);
                definition.create = &DuckVolumeCreate;
                definition.release = &DuckVolumeRelease;
                definition.setFloatParameter = &DuckVolumeSetParameter;
                definition.process = &DuckVolumeProcess;
                break;
            case -4:
                name = "Receive";
                definition.flags = kAudioEffectFlagSideChainTarget;
                definition.process = &ReceiveProcess;
                break;
            case -3:
                name = "Send";
                definition.process = &SendProcess;
                break;
            // Type -2 lands here, as does any type without a case of its own.
            default:
                definition.process = &EmbeddedFaderProcess;
                break;
        }
    // Copying one byte less than the field holds leaves the zero from the memset as terminator,
    // even for a name that fills it.
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    return definition;
}
