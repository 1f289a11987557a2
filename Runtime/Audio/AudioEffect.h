// Audio effects written against the engine's effect interface, turned into kit DSPs: the
// definition and state records the effects see, the shared description, and handles on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/AudioKit/AudioKit.h"

struct AudioEffectState;
struct AudioDSPGlobalState;
class AudioEffectHandle;

typedef int32_t (*AudioEffectCallback)(AudioEffectState* state);
typedef int32_t (*AudioEffectProcessCallback)(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t inChannels, int32_t outChannels);
typedef int32_t (*AudioEffectSetPositionCallback)(AudioEffectState* state, uint32_t position);
typedef int32_t (*AudioEffectSetFloatCallback)(AudioEffectState* state, int32_t index, float value);
typedef int32_t (*AudioEffectGetFloatCallback)(AudioEffectState* state, int32_t index, float* value, char* valueText);
typedef int32_t (*AudioEffectGetFloatBufferCallback)(AudioEffectState* state, const char* name, float* buffer, int32_t count);

enum : uint64_t
{
    kAudioEffectFlagSideChainTarget = 1u << 0,
    kAudioEffectFlagSpatializer = 1u << 1,
};

// The binary interface with native plugins: six 32-bit words, the 64-bit flags, a 32-byte name,
// then nine pointers. That is 100 bytes where pointers are 32 bits wide; the size is derived here
// from the pointer size so one definition serves both widths. Packed to 4 bytes: a 64-bit field
// must not pad the 32-bit record on targets that align it to 8.
#pragma pack(push, 4)
struct AudioEffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultValue;
    float displayScale;
    float displayExponent;
};

struct AudioEffectDefinition
{
    uint32_t structSize;
    uint32_t paramStructSize;
    uint32_t apiVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t numParameters;
    uint64_t flags;
    char name[32];
    AudioEffectCallback create;
    AudioEffectCallback release;
    AudioEffectCallback reset;
    AudioEffectProcessCallback process;
    AudioEffectSetPositionCallback setPosition;
    AudioEffectParameterDefinition* parameterDefinitions;
    AudioEffectSetFloatCallback setFloatParameter;
    AudioEffectGetFloatCallback getFloatParameter;
    AudioEffectGetFloatBufferCallback getFloatBuffer;
};
#pragma pack(pop)

constexpr uint32_t kAudioEffectDefinitionSize = 64 + 9 * sizeof(void*);
constexpr uint32_t kAudioEffectParameterDefinitionSize = sizeof(AudioEffectParameterDefinition);
static_assert(sizeof(AudioEffectDefinition) == kAudioEffectDefinitionSize, "the plugin interface has no padding");
static_assert(sizeof(void*) != 4 || (kAudioEffectDefinitionSize == 100 && kAudioEffectParameterDefinitionSize == 56), "32-bit layout");

constexpr uint32_t kAudioEffectStateSize = 80;
constexpr uint32_t kAudioEffectHostVersion = 0x10300;
constexpr uint32_t kAudioEffectStateFlagSideChainTarget = 1u << 3;
// What a spatializer instance exposes and an audio source writes: the listener and source matrices,
// the spatial blend, reverb zone mix, spread (degrees) and stereo pan, then the plugin's distance
// attenuation callback (may be null; a non-zero return keeps the computed attenuation). The trailing
// pointer makes the record 148 bytes with 32-bit pointers and 152 with 64-bit ones.
typedef int32_t (*AudioSpatializerDistanceAttenuationCallback)(AudioEffectState* state, float distanceIn, float attenuationIn, float* attenuationOut);
struct AudioSpatializerData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    AudioSpatializerDistanceAttenuationCallback distanceAttenuationCallback;
};
constexpr size_t kSpatializerDataSize = sizeof(AudioSpatializerData);
static_assert(kSpatializerDataSize == 144 + sizeof(void*), "no padding before the callback");

// What the effect sees: the first 80 bytes of its state.
struct AudioEffectStateFields
{
    uint32_t structSize;
    uint32_t sampleRate;
    uint64_t currentDSPTick;
    uint64_t previousDSPTick;
    float* sideChainBuffer;
    void* effectData;
    uint32_t flags;
    AudioDSPGlobalState* hostState;
    void* spatializerData;
    uint32_t dspBufferSize;
    uint32_t hostVersion;
};

struct AudioEffectState
{
    union
    {
        AudioEffectStateFields fields;
        uint8_t bytes[kAudioEffectStateSize];
    } visible;
    // The engine's part: the handle's instance list, the description reference and the DSP.
    AudioEffectState* previous;
    AudioEffectState* next;
    AudioEffectHandle* description;
    AudioKit::DSP* dsp;
};
static_assert(sizeof(AudioEffectStateFields) <= kAudioEffectStateSize, "the effect's part of the state");

struct AudioEffectDSPDescription;

class AudioEffectHandle
{
public:
    // A new description from the definition, with one reference; trackInstances keeps a list of
    // the instances made through this handle so Release can release them.
    static AudioEffectHandle* Create(const AudioEffectDefinition& definition, bool trackInstances);
    // A handle on one of the kit's own DSP types.
    static AudioEffectHandle* CreateBuiltin(AudioKit::DSP_TYPE type);
    // A copy takes a reference on the description (and tracks nothing).
    AudioEffectHandle(const AudioEffectHandle& other);
    AudioEffectHandle& operator=(const AudioEffectHandle&) = delete;
    ~AudioEffectHandle();

    AudioKit::DSP* CreateInstance(AudioKit::System* system, void* effectData, float* sideChainBuffer, void** spatializerDataOut);
    // Releases every tracked instance and the handle's reference; the handle is empty afterwards.
    void Release();

    const char* GetName() const;
    const AudioEffectDefinition* GetDefinition() const;
    AudioKit::DSP_TYPE GetBuiltinType() const { return m_BuiltinType; }
    bool IsSpatializer() const;
    int32_t GetReferenceCount() const;
    // The kit description the DSPs are made from; null for built-in types.
    const AudioKit::DSP_DESCRIPTION* GetKitDescription() const;

    bool alive = true;

private:
    AudioEffectHandle() = default;
    friend struct AudioEffectForwarding;

    AudioEffectDSPDescription* m_Description = nullptr;
    AudioKit::DSP_TYPE m_BuiltinType = AudioKit::DSP_TYPE_UNKNOWN;
    AudioEffectState* m_Sentinel = nullptr;
};

void DestroyAudioEffectHandle(AudioEffectHandle* handle);
