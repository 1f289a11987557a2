// The mixer runtime: building the groups and units of a constant, the per-frame update of
// snapshots, gains, effect levels and parameters, suspend and resume, and tearing it down.
#include "Runtime/Audio/Mixer/AudioMixerRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Audio/AudioEffect.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Mixer/AudioMixer.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    // Turns a mixer's constant data into kit channel groups and DSP units, then keeps them in step
    // with changing values. Create allocates the arrays from the owner, wires the graph while the
    // units are bypassed, and ends with a first Update. Each later Update computes the parameters
    // into currentValues, compares them with previousValues and sends on those that differ.
    // StartTransition and SetExposedOverride touch stored values only, so they take effect with
    // the next Update. The units are created with pointers into the runtime's arrays, which is why
    // Destroy releases the units before it frees that memory.
    const char* const kMixerRuntimeModule = "Runtime/Audio/Mixer/audiomixerruntime";

    // Kit failures inside the runtime go to the console, not the log, and processing goes on.
    bool MixerCall(int32_t result, int line)
    {
        // The boolean lets a caller chain calls and stop at the first failure, as SetSuspended
        // does; elsewhere the result is ignored and the code goes on with the values its variables
        // were initialised with.
        if (result == AudioKit::OK)
            return true;
        PrintConsole("FMOD error in %s line %d: code=%s (%d)\n", kMixerRuntimeModule, line, AudioKit::DescribeResult(result), result);
        return false;
    }
// A macro, so that __LINE__ is the line of the failing call and not one inside the helper.
#define MIXER_CALL(call) MixerCall(static_cast<int32_t>(call), __LINE__)

    // Create relies on the zeroes: a null entry in groups, meterDSPs or effects means "no such
    // object" to the later loops, and flags start cleared. Returns null when the owner has no
    // memory to give.
    template<class T>
    T* AllocateZeroed(AudioMixer& owner, size_t count)
    {
        // A count of 0 is raised to 1, so a mixer without effects still gets an effects array with
        // room for one record.
        const size_t bytes = sizeof(T) * std::max<size_t>(count, 1);
        void* memory = owner.Allocate(bytes, 16);
        if (memory != nullptr)
            std::memset(memory, 0, bytes);
        return static_cast<T*>(memory);
    }

    // Builds an instance of one of the mixer's own effects; the description lives as long as its
    // instances.
    AudioKit::DSP* CreateInternalEffect(AudioKit::System* system, int32_t type, bool meter, void* data, float* buffer)
    {
        const AudioEffectDefinition definition = MakeAudioMixerEffectDefinition(type, meter);
        AudioEffectHandle* handle = AudioEffectHandle::Create(definition, false);
        if (handle == nullptr)
        {
            ErrorString("Could not initialise internal audio effect");
            return nullptr;
        }
        AudioKit::DSP* dsp = handle->CreateInstance(system, data, buffer, nullptr);
        // The handle is needed just to make the instance, and is given up whether or not that
        // worked. The result can therefore be null, which callers have to check.
        handle->Release();
        DestroyAudioEffectHandle(handle);
        return dsp;
    }

    // Looks a plugin up by its exact, case-sensitive name. A matching handle that fails to make an
    // instance doesn't end the search; a later one with the same name may still succeed.
    AudioKit::DSP* CreatePluginEffect(AudioKit::System* system, const char* name, float* buffer)
    {
        AudioManager* manager = GetAudioManagerPtr();
        int32_t count = 0;
        // Without a manager the count stays 0, so the loop is skipped and the missing effect is
        // reported below.
        AudioEffectHandle** handles = manager != nullptr ? manager->GetEffectDefinitions(count) : nullptr;
        for (int32_t i = 0; i < count && name != nullptr; ++i)
            if (handles[i] != nullptr && std::strcmp(handles[i]->GetName(), name) == 0)
                if (AudioKit::DSP* dsp = handles[i]->CreateInstance(system, nullptr, buffer, nullptr))
                    return dsp;
        ErrorString(Format("Audio effect %s could not be found. Check that the plugin providing it is registered with the player.", name != nullptr ? name : ""));
        return nullptr;
    }

    // Whether a plugin of that name asks for a side-chain buffer.
    bool PluginWantsSideChain(const char* name)
    {
        AudioManager* manager = GetAudioManagerPtr();
        int32_t count = 0;
        AudioEffectHandle** handles = manager != nullptr && name != nullptr ? manager->GetEffectDefinitions(count) : nullptr;
        // The first handle with this name and a definition decides. An unknown name counts as
        // wanting no side chain, so it gets no buffer slice.
        for (int32_t i = 0; i < count; ++i)
            if (handles[i] != nullptr && handles[i]->GetDefinition() != nullptr && std::strcmp(handles[i]->GetName(), name) == 0)
                return (handles[i]->GetDefinition()->flags & kAudioEffectFlagSideChainTarget) != 0;
        return false;
    }

    // A plugin's type is its position in the name table plus kAudioMixerEffectFirstNameID: the
    // first ID gives string 0, the ID three above it string 3. Lower types have no name and give
    // null.
    const char* PluginName(const AudioMixerConstant& constant, int32_t type)
    {
        if (type < kAudioMixerEffectFirstNameID)
            return nullptr;
        return AudioMixerStringAt(constant.nameTable.Get(), std::numeric_limits<uint32_t>::max(), static_cast<uint32_t>(type - kAudioMixerEffectFirstNameID));
    }

    // Type 0 counts as a plugin but has no name, so creating it reports an error and yields no
    // unit.
    bool IsPlugin(int32_t type) { return type == 0 || type >= kAudioMixerEffectFirstNameID; }

    // Searches depth first and stops at the first channel that plays. A null group counts as
    // silent, and groups more than 64 levels below the start are not looked at, which bounds the
    // recursion.
    bool AnyChannelPlaying(AudioKit::ChannelGroup* group, int depth)
    {
        if (group == nullptr || depth > 64)
            return false;
        // Both counts start at 0, so a query that fails without writing reads as an empty group.
        int channels = 0;
        MIXER_CALL(group->getNumChannels(&channels));
        for (int i = 0; i < channels; ++i)
        {
            AudioKit::Channel* channel = nullptr;
            bool playing = false;
            if (group->getChannel(i, &channel) == AudioKit::OK && channel != nullptr && channel->isPlaying(&playing) == AudioKit::OK && playing)
                return true;
        }
        int groups = 0;
        MIXER_CALL(group->getNumGroups(&groups));
        for (int i = 0; i < groups; ++i)
        {
            AudioKit::ChannelGroup* child = nullptr;
            if (group->getGroup(i, &child) == AudioKit::OK && AnyChannelPlaying(child, depth + 1))
                return true;
        }
        return false;
    }

    // Types from 0 up are bypassed for any of three reasons: zero level, the group's bypass or
    // their own. A send is bypassed at zero level only, and the other types below 0 never,
    // whatever the group says.
    bool BypassRule(const AudioMixerConstant& constant, const AudioMixerEffectConstant& effect, float level)
    {
        const bool wanted = level == 0.0f || constant.groups[static_cast<size_t>(effect.groupIndex)].bypassEffects != 0 || effect.bypass != 0;
        return wanted && (effect.type >= 0 || (effect.type == kAudioMixerEffectSend && level == 0.0f));
    }

    // Reads the unit's present state first and calls the kit only when it differs, so running this
    // in each update costs a query and not a state change.
    void ApplyBypassRule(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, uint32_t e)
    {
        AudioMixerEffectRuntime& record = runtime.effects[e];
        if (record.dsp == nullptr)
            return;
        const bool bypass = BypassRule(constant, constant.effects[e], record.level);
        bool current = false;
        MIXER_CALL(record.dsp->getBypass(&current));
        if (current != bypass)
            MIXER_CALL(record.dsp->setBypass(bypass));
    }
}

// The strings lie back to back, each with its terminator, so reaching one means walking over those
// before it. In "A", "BC", "D", index 2 skips 2 bytes, then 3, and returns "D". The result points
// into the table and lives as long as it does.
const char* AudioMixerStringAt(const char* strings, uint32_t count, uint32_t index)
{
    if (strings == nullptr || index >= count)
        return nullptr;
    for (uint32_t i = 0; i < index; ++i)
        strings += std::strlen(strings) + 1;
    return strings;
}

// Progress t is expected in 0 to 1, as Update clamps it from above. Going from -20 to 0 at t =
// 0.25, linear gives -15, smooth -16.875, squared -18.75 and square root -10. An unknown type
// gives 0 unless both ends are equal.
float AudioMixerInterpolate(int32_t type, float a, float b, float t)
{
    // Equal ends return the value untouched, without rounding. A parameter that the transition
    // doesn't move therefore compares equal in Update and isn't sent to the kit again.
    if (a == b)
        return b;
    switch (type)
    {
        case kAudioMixerTransitionLinear: return a + t * (b - a);
        case kAudioMixerTransitionSmooth: return a + (3.0f * t * t - 2.0f * t * t * t) * (b - a);
        case kAudioMixerTransitionSquared: return a + t * t * (b - a);
        case kAudioMixerTransitionSquareRoot: return a + std::sqrt(std::max(t, 0.0f)) * (b - a);
        // At progress 0 the old value still holds; the first real step of time brings the new one.
        case kAudioMixerTransitionJumpAtStart: return t > 1e-9f ? b : a;
        // Depends on Update clamping progress to exactly 1 at the end, which is when this type
        // switches over.
        case kAudioMixerTransitionJumpAtEnd: return t < 1.0f ? a : b;
        default: return 0.0f;
    }
}

// The order of the steps matters: buffers must exist before the units that are given them, units
// must be in their groups before dry paths can be attached, and the first Update needs all of it.
// A unit that can't be made is reported and left null while the rest is still built.
AudioMixerRuntime* AudioMixerRuntime::Create(const AudioMixerConstant& constant, AudioKit::System* system, AudioMixer& owner, int32_t startSnapshot, bool enableSuspend)
{
    if (system == nullptr || constant.groupCount == 0)
        return nullptr;
    // 1. The arrays.
    const int32_t snapshotCount = static_cast<int32_t>(constant.snapshotCount);
    // Keeps the index inside the snapshots: with 3 of them, 7 becomes 2 and -1 becomes 0. With
    // none it becomes 0, and the snapshot values are then not read.
    startSnapshot = std::max(0, std::min(startSnapshot, snapshotCount - 1));
    AudioMixerRuntime* runtime = AllocateZeroed<AudioMixerRuntime>(owner, 1);
    if (runtime == nullptr)
        return nullptr;
    const uint32_t groups = constant.groupCount;
    const uint32_t effects = constant.effectCount;
    const uint32_t parameters = constant.parameterCount;
    runtime->groupCount = groups;
    runtime->effectCount = effects;
    runtime->parameterCount = parameters;
    runtime->groups = AllocateZeroed<AudioKit::ChannelGroup*>(owner, groups);
    runtime->faders = AllocateZeroed<AudioMixerFaderData>(owner, groups);
    runtime->meters = AllocateZeroed<AudioMixerFaderData>(owner, groups);
    runtime->meterDSPs = AllocateZeroed<AudioKit::DSP*>(owner, groups);
    runtime->effects = AllocateZeroed<AudioMixerEffectRuntime>(owner, effects);
    runtime->startValues = AllocateZeroed<float>(owner, parameters);
    runtime->currentValues = AllocateZeroed<float>(owner, parameters);
    runtime->previousValues = AllocateZeroed<float>(owner, parameters);
    runtime->exposedOverrides = AllocateZeroed<float>(owner, constant.exposedCount);
    runtime->targetValues = AllocateZeroed<float>(owner, parameters);
    runtime->changed = AllocateZeroed<uint8_t>(owner, parameters);
    runtime->groupMute = AllocateZeroed<uint8_t>(owner, groups);

    // 2. The group everything muted plays into, and the output's format.
    MIXER_CALL(system->createChannelGroup("MuteGroup", &runtime->muteGroup));
    if (runtime->muteGroup != nullptr)
        MIXER_CALL(runtime->muteGroup->setMute(true));
    // These values stand in when the kit can't report its format; the rate, channel count and
    // block length set the fader coefficients and buffer sizes below.
    int rate = 48000;
    int outputChannels = 8;
    unsigned int blockLength = 1024;
    MIXER_CALL(system->getSoftwareFormat(&rate, nullptr, &outputChannels, nullptr, nullptr, nullptr));
    MIXER_CALL(system->getDSPBufferSize(&blockLength, nullptr));

    // 3. One channel group per mixing group, each under its parent (the master under "MuteGroup"
    // until the mixer is routed).
    const char* name = constant.groupNames.Get();
    // The group names are packed like the name table, so one pointer moves along with g instead of
    // searching from the start for each group. Without names each group is called "".
    for (uint32_t g = 0; g < groups; ++g)
    {
        MIXER_CALL(system->createChannelGroup(name != nullptr ? name : "", &runtime->groups[g]));
        if (name != nullptr)
            name += std::strlen(name) + 1;
        InitAudioMixerFader(runtime->faders[g], rate);
        // The fader record is marked to take the group's gain, and the meter record is not. Update
        // reads this flag to decide which of the two gets a new targetGain.
        runtime->faders[g].flags |= kAudioMixerFaderApplyGain;
        runtime->faders[g].currentGain = runtime->faders[g].targetGain = 1.0f;
        runtime->meters[g].flags &= ~kAudioMixerFaderApplyGain;
    }
    // A second pass, because a parent may have a higher index than its child and must exist before
    // the child can be added to it.
    for (uint32_t g = 0; g < groups; ++g)
    {
        const int32_t parent = constant.groups[g].parentIndex;
        AudioKit::ChannelGroup* above = parent >= 0 && static_cast<uint32_t>(parent) < groups ? runtime->groups[parent] : runtime->muteGroup;
        if (above != nullptr && runtime->groups[g] != nullptr)
            MIXER_CALL(above->addGroup(runtime->groups[g]));
    }
    // The master meter measures the mix whenever the mixer may suspend: the quiet countdown runs on
    // what it measures, and without it a quiet mixer would suspend at once and never again.
    if (enableSuspend)
    {
        // The metering flag set here also makes step 6 create the master's "VUFader", and the
        // countdown starts at the output rate, for example 48000.
        InitAudioMixerFader(runtime->meters[0], rate);
        runtime->meters[0].flags |= kAudioMixerFaderMetering;
        runtime->meters[0].suspendCountdown = rate;
    }

    // 4. Send/receive buffers: a slice per duck, receive and side-chained plugin; a send shares
    // the slice of its target.
    const size_t slice = static_cast<size_t>(std::max(outputChannels, 1)) * blockLength;
    uint32_t slices = 0;
    // Remembers the decision so that the plugin lookup runs once per effect, although the buffers
    // can be handed out only after the slices are counted.
    std::vector<bool> ownsBuffer(effects, false);
    for (uint32_t e = 0; e < effects; ++e)
    {
        const int32_t type = constant.effects[e].type;
        ownsBuffer[e] = type == kAudioMixerEffectDuckVolume || type == kAudioMixerEffectReceive || (IsPlugin(type) && PluginWantsSideChain(PluginName(constant, type)));
        slices += ownsBuffer[e] ? 1 : 0;
    }
    // A slice holds one block for all output channels. With 2 channels and 1024 frames that is
    // 2048 floats, so three owners need 6144, starting at offsets 0, 2048 and 4096.
    runtime->scratch = AllocateZeroed<float>(owner, slice * slices);
    for (uint32_t e = 0, next = 0; e < effects; ++e)
        if (ownsBuffer[e] && runtime->scratch != nullptr)
            runtime->effects[e].buffer = runtime->scratch + slice * next++;
    // Runs after the owners have their slices, because a send may come before its target in effect
    // order. If the target has no buffer, the send's stays null and step 5 makes no unit for it.
    for (uint32_t e = 0; e < effects; ++e)
    {
        const AudioMixerEffectConstant& effect = constant.effects[e];
        if (effect.type == kAudioMixerEffectSend && effect.sendTargetEffectIndex >= 0 && static_cast<uint32_t>(effect.sendTargetEffectIndex) < effects)
            runtime->effects[e].buffer = runtime->effects[effect.sendTargetEffectIndex].buffer;
    }

    // 5. The effect units, in effect order, each bypassed and added to its group.
    for (uint32_t e = 0; e < effects; ++e)
    {
        const AudioMixerEffectConstant& effect = constant.effects[e];
        AudioMixerEffectRuntime& record = runtime->effects[e];
        const uint32_t g = static_cast<uint32_t>(std::max(effect.groupIndex, 0));
        AudioKit::DSP* dsp = nullptr;
        // The mixer's own units get a pointer to their record or fader as data, so Update steers
        // them by writing to these arrays, which must not move while the units exist.
        switch (effect.type)
        {
            case kAudioMixerEffectDuckVolume:
            case kAudioMixerEffectReceive:
                dsp = CreateInternalEffect(system, effect.type, false, &record, record.buffer);
                break;
            case kAudioMixerEffectSend:
                if (record.buffer != nullptr)
                    dsp = CreateInternalEffect(system, effect.type, false, &record, record.buffer);
                break;
            case kAudioMixerEffectEmbeddedFader:
                dsp = g < groups ? CreateInternalEffect(system, effect.type, false, &runtime->faders[g], nullptr) : nullptr;
                break;
            default:
                // Types from 1 up to the first name ID are the kit's built-in units, passed on by
                // number.
                if (effect.type >= 1 && effect.type < kAudioMixerEffectFirstNameID)
                    MIXER_CALL(system->createDSPByType(static_cast<AudioKit::DSP_TYPE>(effect.type), &dsp));
                else if (IsPlugin(effect.type))
                    dsp = CreatePluginEffect(system, PluginName(constant, effect.type), record.buffer);
                break;
        }
        if (dsp == nullptr)
        {
            ErrorString(Format("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not seem to support it.\n", effect.type));
            // The record keeps its null dsp, which later loops take as the sign to skip this
            // effect.
            continue;
        }
        record.dsp = dsp;
        // Units stay bypassed until step 9, so none processes signal while the graph and the
        // values are incomplete.
        MIXER_CALL(dsp->setBypass(true));
        if (g < groups && runtime->groups[g] != nullptr)
            MIXER_CALL(runtime->groups[g]->addDSP(dsp, nullptr));
    }

    // 6. Meters that measure get their "VUFader".
    for (uint32_t g = 0; g < groups; ++g)
        if ((runtime->meters[g].flags & (kAudioMixerFaderApplyGain | kAudioMixerFaderMetering)) != 0)
        {
            // The unit gets the meter record as its data; the levels and countdown that Update
            // reads for suspending are in that record.
            runtime->meterDSPs[g] = CreateInternalEffect(system, 0, true, &runtime->meters[g], nullptr);
            if (runtime->meterDSPs[g] != nullptr && runtime->groups[g] != nullptr)
                MIXER_CALL(runtime->groups[g]->addDSP(runtime->meterDSPs[g], nullptr));
        }

    // 7. Effects with a mix level get a dry path beside the wet one.
    for (uint32_t e = 0; e < effects; ++e)
    {
        AudioMixerEffectRuntime& record = runtime->effects[e];
        // Full level is the default for effects without a mix level parameter. Update never
        // changes it for them, and at 0 BypassRule would bypass them for good.
        record.level = record.dsp != nullptr ? 1.0f : 0.0f;
        record.currentSendLevel = 0.0f;
        if (record.dsp == nullptr || constant.effects[e].mixLevelIndex < 0)
            continue;
        AudioKit::DSP* input = nullptr;
        AudioKit::DSP* output = nullptr;
        // The neighbours are looked up only now, when effect units and meters have all been added,
        // since each added unit can change what sits next to this one.
        MIXER_CALL(record.dsp->getInput(0, &input, nullptr));
        MIXER_CALL(record.dsp->getOutput(0, &output, &record.wet));
        // Connects the unit's input straight to its output as well, past the unit itself; Update
        // balances this connection against the wet one.
        if (input != nullptr && output != nullptr)
            MIXER_CALL(output->addInput(input, &record.dry));
    }

    // 8. Parameters: nothing overridden, everything reported changed on the first update.
    const float negativeInfinity = -std::numeric_limits<float>::infinity();
    // Negative infinity differs from any finite value, so the first Update finds the parameters
    // changed and sends them all.
    for (uint32_t p = 0; p < parameters; ++p)
        runtime->previousValues[p] = negativeInfinity;
    // In this array negative infinity means "no override", the same value SetExposedOverride takes
    // to clear one.
    for (uint32_t x = 0; x < constant.exposedCount; ++x)
        runtime->exposedOverrides[x] = negativeInfinity;
    runtime->transitionProgress = 1.0f;
    runtime->transitionTime = 0.0f;
    runtime->interpolationMode = false;
    runtime->snapshot = startSnapshot;
    if (snapshotCount > 0)
    {
        // Start, current and target values all begin at the snapshot. Together with the zero
        // transition time this makes the first Update yield exactly these values.
        const float* values = constant.snapshots[static_cast<size_t>(startSnapshot)].values.Get();
        for (uint32_t p = 0; p < parameters && values != nullptr; ++p)
            runtime->startValues[p] = runtime->currentValues[p] = runtime->targetValues[p] = values[p];
    }

    // 9. Everything runs.
    for (uint32_t e = 0; e < effects; ++e)
        if (runtime->effects[e].dsp != nullptr)
            MIXER_CALL(runtime->effects[e].dsp->setBypass(false));
    for (uint32_t g = 0; g < groups; ++g)
        if (runtime->meterDSPs[g] != nullptr)
            MIXER_CALL(runtime->meterDSPs[g]->setBypass(false));
    // Set last, so the monitoring starts only once the graph is complete and the units run.
    if (enableSuspend)
        runtime->meters[0].flags |= kAudioMixerFaderSuspendMonitor;

    // 10. The first values; the faders start where the snapshot puts them instead of fading in.
    Update(constant, *runtime, 0.0f, system, 10000.0f);
    for (uint32_t g = 0; g < groups; ++g)
        runtime->faders[g].currentGain = runtime->faders[g].targetGain;
    return runtime;
}

// Values are settled in a fixed order: snapshot interpolation, then the snapshot's own transition
// types, then exposed overrides. Only then are they compared with the last update and sent on, so
// an intermediate value never reaches the kit.
void AudioMixerRuntime::Update(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, float delta, AudioKit::System*, float threshold)
{
    // 1. Progress.
    float t = runtime.transitionProgress;
    // With a transition time of 2 seconds, an update after 0.5 seconds adds 0.25. A time of 0 goes
    // to the end at once and avoids the division.
    if (runtime.transitionTime > 0.0f)
        t += delta / runtime.transitionTime;
    else
        t = 1.0f;
    t = std::min(1.0f, t);
    runtime.transitionProgress = t;

    // 2. Interpolation towards the snapshot (or between the two value arrays).
    const uint32_t parameters = runtime.parameterCount;
    if (runtime.interpolationMode)
    {
        for (uint32_t p = 0; p < parameters; ++p)
            runtime.currentValues[p] = runtime.startValues[p] + t * (runtime.targetValues[p] - runtime.startValues[p]);
    }
    else if (constant.snapshotCount > 0)
    {
        // The index needs no check here because Create and StartTransition both clamp it.
        const AudioMixerSnapshotConstant& snapshot = constant.snapshots[static_cast<size_t>(runtime.snapshot)];
        const float* target = snapshot.values.Get();
        for (uint32_t p = 0; p < parameters && target != nullptr; ++p)
            runtime.currentValues[p] = AudioMixerInterpolate(snapshot.transitionType, runtime.startValues[p], target[p], t);
        // Parameters with a transition type of their own are computed again from the same start
        // and target, replacing the result of the loop above.
        for (int32_t o = 0; o < snapshot.overrideCount && target != nullptr; ++o)
        {
            const int32_t p = snapshot.overrideParameters[static_cast<size_t>(o)];
            if (p >= 0 && static_cast<uint32_t>(p) < parameters)
                runtime.currentValues[p] = AudioMixerInterpolate(snapshot.overrideTypes[static_cast<size_t>(o)], runtime.startValues[p], target[p], t);
        }
    }

    // 3. Exposed overrides.
    const float negativeInfinity = -std::numeric_limits<float>::infinity();
    // Runs after the interpolation, which rewrites the values in each update. Once an override is
    // cleared, the next update therefore shows the snapshot's value again.
    for (uint32_t x = 0; x < constant.exposedCount; ++x)
    {
        const int32_t p = constant.exposedParameters[x];
        if (runtime.exposedOverrides[x] != negativeInfinity && p >= 0 && static_cast<uint32_t>(p) < parameters)
            runtime.currentValues[p] = runtime.exposedOverrides[x];
    }

    // 4. Changed flags.
    for (uint32_t p = 0; p < parameters; ++p)
        runtime.changed[p] = runtime.currentValues[p] != runtime.previousValues[p] ? 1 : 0;
    // A negative index means the group or effect has no such parameter and counts as unchanged, so
    // an index that passes this test can be used on currentValues directly.
    auto changed = [&](int32_t p) { return p >= 0 && static_cast<uint32_t>(p) < parameters && runtime.changed[p] != 0; };

    // 5. Group gains and pitches. The gain goes to the fader only: the fader ramps the group's
    // signal by it, and setting the channel group's volume as well would apply it twice.
    for (uint32_t g = 0; g < runtime.groupCount; ++g)
    {
        const AudioMixerGroupConstant& group = constant.groups[g];
        if (changed(group.volumeIndex))
        {
            // Volumes are stored in decibels and the fader multiplies by a linear gain: 0 dB is 1,
            // -20 dB about 0.1, and -80 dB or less is 0.
            const float gain = AudioMixerGain(runtime.currentValues[group.volumeIndex]);
            for (AudioMixerFaderData* record : { &runtime.meters[g], &runtime.faders[g] })
                if ((record->flags & kAudioMixerFaderApplyGain) != 0)
                    record->targetGain = gain;
        }
        if (changed(group.pitchIndex) && runtime.groups[g] != nullptr)
            MIXER_CALL(runtime.groups[g]->setPitch(runtime.currentValues[group.pitchIndex]));
    }

    // 6. Effect levels, bypass and parameters.
    for (uint32_t e = 0; e < runtime.effectCount; ++e)
    {
        const AudioMixerEffectConstant& effect = constant.effects[e];
        AudioMixerEffectRuntime& record = runtime.effects[e];
        if (record.dsp == nullptr)
            continue;
        if (changed(effect.mixLevelIndex))
        {
            // Wet and dry shares add up to 1 without a reference: at level 0.25 the wet path gets
            // 0.25 and the dry path 0.75. If the referenced effect has a dry path and level 0.5,
            // the dry share drops to 0.375.
            record.level = AudioMixerGain(runtime.currentValues[effect.mixLevelIndex]);
            if (record.wet != nullptr)
                MIXER_CALL(record.wet->setMix(record.level));
            // The dry path of an effect with a dry-level reference is scaled by that effect's
            // linear level: the reference's level says how much of the untouched signal stays.
            float r = 1.0f;
            const int32_t reference = effect.dryLevelEffectIndex;
            if (reference >= 0 && static_cast<uint32_t>(reference) < runtime.effectCount && runtime.effects[reference].dry != nullptr)
                r = runtime.effects[reference].level;
            if (record.dry != nullptr)
                MIXER_CALL(record.dry->setMix((1.0f - record.level) * r));
        }
        // Runs in each update and not just after a level change, because the bypass fields in the
        // constant are not covered by the changed flags.
        ApplyBypassRule(constant, runtime, e);
        // Here i is the unit's own parameter number and p the place of its value in the mixer's
        // arrays.
        for (int32_t i = 0; i < effect.parameterCount; ++i)
        {
            const int32_t p = effect.parameterIndices[static_cast<size_t>(i)];
            if (changed(p))
                MIXER_CALL(record.dsp->setParameter(i, runtime.currentValues[p]));
        }
    }

    // 7. Previous values.
    std::memcpy(runtime.previousValues, runtime.currentValues, sizeof(float) * parameters);

    // 8. Suspend when quiet long enough; anything playing below the master keeps it running.
    if (AnyChannelPlaying(runtime.groups[0], 0))
        runtime.SetSuspended(false);
    else if ((runtime.meters[0].flags & kAudioMixerFaderSuspendMonitor) != 0 && runtime.meters[0].masterLevel < threshold)
    {
        // Suspends only at exactly 0. The -1 written next keeps this branch from firing again
        // until SetSuspended refills the countdown.
        if (runtime.meters[0].suspendCountdown == 0)
        {
            runtime.meters[0].suspendCountdown = -1;
            runtime.SetSuspended(true);
        }
    }
}

// Also called with false in each update while something plays, which keeps refilling the quiet
// countdown. Without a master group or its head it does nothing.
void AudioMixerRuntime::SetSuspended(bool suspend)
{
    AudioKit::DSP* head = nullptr;
    if (groups[0] == nullptr || !MIXER_CALL(groups[0]->getDSPHead(&head)) || head == nullptr)
        return;
    bool active = false;
    MIXER_CALL(head->getActive(&active));
    // Only a mixer that is already running gets its countdown refilled. One that is being woken is
    // activated below and gets the refill from the next such call.
    if (active && !suspend)
    {
        AudioKit::System* system = nullptr;
        int rate = 0;
        if (MIXER_CALL(head->getSystemObject(&system)) && system != nullptr && MIXER_CALL(system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr)))
            meters[0].suspendCountdown = rate;
    }
    MIXER_CALL(head->setActive(!suspend));
}

// When the head can't be reached, active keeps its initial true and the mixer counts as running.
bool AudioMixerRuntime::IsSuspended() const
{
    AudioKit::DSP* head = nullptr;
    bool active = true;
    if (groups[0] != nullptr && groups[0]->getDSPHead(&head) == AudioKit::OK && head != nullptr)
        head->getActive(&active);
    return !active;
}

// An index outside the mixer's groups is ignored.
void AudioMixerRuntime::SetGroupMute(int32_t group, bool mute)
{
    if (group >= 0 && static_cast<uint32_t>(group) < groupCount)
        groupMute[group] = mute ? 1 : 0;
}

// Applies changed bypass fields of the constant at once, without waiting for the next Update.
void AudioMixerRuntime::UpdateBypass(const AudioMixerConstant& constant)
{
    for (uint32_t e = 0; e < effectCount; ++e)
        ApplyBypassRule(constant, *this, e);
}

// Only prepares the values; the movement happens in the following updates. A target outside the
// snapshots is clamped to the nearest one, and without snapshots nothing changes.
void AudioMixerRuntime::StartTransition(const AudioMixerConstant& constant, int32_t target, float seconds)
{
    if (constant.snapshotCount == 0)
        return;
    // Starting from the current values lets a new transition interrupt a running one without a
    // jump: a volume caught at -10 on its way from -20 to 0 moves on from -10.
    std::memcpy(startValues, currentValues, sizeof(float) * parameterCount);
    snapshot = std::max(0, std::min(target, static_cast<int32_t>(constant.snapshotCount) - 1));
    // A negative time becomes 0, which Update treats as an immediate change.
    transitionTime = std::max(seconds, 0.0f);
    transitionProgress = 0.0f;
    interpolationMode = false;
}

// The index must be below the constant's exposedCount, which is the length the array was allocated
// with.
void AudioMixerRuntime::SetExposedOverride(uint32_t exposed, float value)
{
    exposedOverrides[exposed] = value;
}

// Works from the inside out: effect units, meters, groups, the mute group, and the memory last. A
// null runtime is accepted, so an owner whose Create failed can call this too.
void AudioMixerRuntime::Destroy(const AudioMixerConstant&, AudioMixerRuntime* runtime, AudioKit::System* system, AudioMixer& owner)
{
    if (runtime == nullptr)
        return;
    for (uint32_t e = 0; e < runtime->effectCount; ++e)
        if (runtime->effects[e].dsp != nullptr)
            MIXER_CALL(runtime->effects[e].dsp->release());
    for (uint32_t g = 0; g < runtime->groupCount; ++g)
        if (runtime->meterDSPs[g] != nullptr)
            MIXER_CALL(runtime->meterDSPs[g]->release());
    for (uint32_t g = runtime->groupCount; g-- > 0;)
        if (runtime->groups[g] != nullptr)
            MIXER_CALL(runtime->groups[g]->release());
    if (runtime->muteGroup != nullptr)
        MIXER_CALL(runtime->muteGroup->release());
    // Gives the kit one update after the releases and before the arrays are freed, because the
    // units were created with pointers into them.
    if (system != nullptr)
        MIXER_CALL(system->update());
    // The runtime record itself holds these pointers, so it has to be freed after them.
    for (void* memory : { static_cast<void*>(runtime->groups), static_cast<void*>(runtime->faders), static_cast<void*>(runtime->meters), static_cast<void*>(runtime->meterDSPs), static_cast<void*>(runtime->effects),
             static_cast<void*>(runtime->scratch), static_cast<void*>(runtime->startValues), static_cast<void*>(runtime->currentValues), static_cast<void*>(runtime->previousValues),
             static_cast<void*>(runtime->exposedOverrides), static_cast<void*>(runtime->targetValues), static_cast<void*>(runtime->changed), static_cast<void*>(runtime->groupMute) })
        owner.Free(memory);
    owner.Free(runtime);
}
