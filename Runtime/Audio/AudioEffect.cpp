// Effect descriptions and handles: the kit description built from a definition, instances with
// their states, the callbacks that forward the kit's calls to the definition, and the registry
// sweep over the native plugins' definitions.
#include "Runtime/Audio/AudioEffect.h"

#include <cstring>
#include <vector>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

// Turns effect definitions into kit DSPs. AudioEffectHandle::Create copies a definition into a
// reference-counted description whose kit callbacks point at AudioEffectForwarding. CreateInstance
// then allocates a state, passes it to the kit as user data and creates the DSP; the callbacks
// fetch the state back from the DSP and call the matching function of the definition. A state
// carries its own handle copy, so the description outlives the handle it came from for as long as
// an instance needs it. AudioManager::GetEffectDefinitions keeps the list of handles in step with
// what the native plugins currently offer.
struct AudioEffectDSPDescription
{
    // Shared by all instances of the effect; its userdata is rewritten for each one just before
    // the DSP is created.
    AudioKit::DSP_DESCRIPTION kit;
    AudioEffectDefinition definition;
    // Owned copies: the definition's parameter table, the kit's parameter array and its texts.
    AudioEffectParameterDefinition* parameters = nullptr;
    AudioKit::DSP_PARAMETERDESC* kitParameters = nullptr;
    // Holds the allocated parameter texts so they can be freed; the kit's parameter array merely
    // points at them.
    std::vector<char*> descriptionTexts;
    // One count for each handle on the description, including the copy inside every instance's
    // state.
    int32_t referenceCount = 0;
};

namespace
{
    void AddReference(AudioEffectDSPDescription* description)
    {
        if (description != nullptr)
            ++description->referenceCount;
    }

    // Does nothing for null, which covers built-in handles and handles already released. With one
    // handle and two instances the count is 3, and the description with its arrays and texts is
    // freed only by the third drop.
    void DropReference(AudioEffectDSPDescription* description)
    {
        if (description == nullptr || --description->referenceCount > 0)
            return;
        for (char* text : description->descriptionTexts)
            ORVIX_FREE(kMemAudio, text);
        ORVIX_FREE(kMemAudio, description->kitParameters);
        ORVIX_FREE(kMemAudio, description->parameters);
        ORVIX_DELETE(description, kMemAudio);
    }

    // Fixed-width name fields: as many characters as fit, NUL-padded, not NUL-terminated when full.
    void CopyText(char* target, size_t capacity, const char* source)
    {
        std::memset(target, 0, capacity);
        if (source != nullptr)
            std::memcpy(target, source, strnlen(source, capacity));
    }

    // The state from the global DSP record, before every create and process.
    void RefreshState(AudioEffectStateFields& fields)
    {
        const AudioDSPGlobalState& global = GetAudioDSPGlobalState();
        // Only the two lowest bits follow the global record; the others belong to the instance.
        // With instance flags 9 and global flags 2 the result is (9 & ~3) | 2 = 10, so the
        // side-chain target bit (8) survives.
        fields.flags = (fields.flags & ~3u) | (global.flags.load(std::memory_order_relaxed) & 3u);
        fields.currentDSPTick = global.dspClock.load(std::memory_order_acquire);
        fields.sampleRate = static_cast<uint32_t>(global.sampleRate.load(std::memory_order_relaxed));
        fields.dspBufferSize = static_cast<uint32_t>(global.dspBufferSize.load(std::memory_order_relaxed));
    }

    void Unlink(AudioEffectState* state)
    {
        state->previous->next = state->next;
        state->next->previous = state->previous;
        // Linking the state to itself makes a second Unlink harmless, and lets states that were
        // never in a list go through the same teardown.
        state->previous = state;
        state->next = state;
    }
}

// The kit's calls into a definition. A failing definition callback becomes ERR_UNSUPPORTED; a
// missing one succeeds.
struct AudioEffectForwarding
{
    // Fetches the state that CreateInstance stored as user data. Once Release has cleared it, any
    // further callback on that DSP ends here with ERR_INVALID_HANDLE.
    static AudioKit::RESULT StateOf(AudioKit::DSP_STATE* dspState, AudioEffectState*& state)
    {
        void* userData = nullptr;
        const AudioKit::RESULT result = dspState->instance->getUserData(&userData);
        if (result != AudioKit::OK)
            return result;
        state = static_cast<AudioEffectState*>(userData);
        return state != nullptr ? AudioKit::OK : AudioKit::ERR_INVALID_HANDLE;
    }

    static AudioKit::RESULT Map(int32_t result)
    {
        return result == 0 ? AudioKit::OK : AudioKit::ERR_UNSUPPORTED;
    }

    static const AudioEffectDefinition& DefinitionOf(AudioEffectState* state)
    {
        return state->description->m_Description->definition;
    }

    // CreateInstance reads the spatializer block as soon as createDSP returns, so it relies on
    // this callback having run inside that call. The state's dsp member is not set yet at this
    // point.
    static AudioKit::RESULT Create(AudioKit::DSP_STATE* dspState)
    {
        AudioEffectState* state = nullptr;
        if (const AudioKit::RESULT result = StateOf(dspState, state); result != AudioKit::OK)
            return result;
        RefreshState(state->visible.fields);
        const AudioEffectDefinition& definition = DefinitionOf(state);
        if ((definition.flags & kAudioEffectFlagSpatializer) != 0 && state->visible.fields.spatializerData == nullptr)
        {
            float* data = static_cast<float*>(ORVIX_MALLOC(kMemAudio, kSpatializerDataSize));
            std::memset(data, 0, kSpatializerDataSize);
            // Sets the diagonals of the listener and source matrices, leaving both as identity:
            // floats 0, 5, 10 and 15 for the first, 16, 21, 26 and 31 for the second. Everything
            // else, including the distance attenuation callback, stays zero from the memset.
            for (int m = 0; m < 2; ++m)
                for (int i = 0; i < 4; ++i)
                    data[m * 16 + i * 5] = 1.0f;
            state->visible.fields.spatializerData = data;
        }
        AudioKit::RESULT result = AudioKit::OK;
        if (definition.create != nullptr)
            result = Map(definition.create(state));
        dspState->plugindata = state;
        return result;
    }

    // Tears the whole instance down even when the definition's release reports a failure; the
    // failure is only passed on as the result. The side-chain buffer and effect data came from the
    // caller of CreateInstance and are not freed here.
    static AudioKit::RESULT Release(AudioKit::DSP_STATE* dspState)
    {
        AudioEffectState* state = nullptr;
        if (const AudioKit::RESULT result = StateOf(dspState, state); result != AudioKit::OK)
            return result;
        // Cleared first, so that nothing can get at the state through the DSP while it is being
        // dismantled.
        dspState->instance->setUserData(nullptr);
        const AudioEffectDefinition& definition = DefinitionOf(state);
        AudioKit::RESULT result = AudioKit::OK;
        if (definition.release != nullptr)
            result = Map(definition.release(state));
        ORVIX_FREE(kMemAudio, state->visible.fields.spatializerData);
        Unlink(state);
        // Has to come after the definition's release callback: this may drop the last reference
        // and delete the description that the definition lives in.
        DestroyAudioEffectHandle(state->description);
        ORVIX_FREE(kMemAudio, state);
        return result;
    }

    static AudioKit::RESULT Reset(AudioKit::DSP_STATE* dspState)
    {
        AudioEffectState* state = nullptr;
        if (const AudioKit::RESULT result = StateOf(dspState, state); result != AudioKit::OK)
            return result;
        const AudioEffectDefinition& definition = DefinitionOf(state);
        return definition.reset != nullptr ? Map(definition.reset(state)) : AudioKit::OK;
    }

    static AudioKit::RESULT SetPosition(AudioKit::DSP_STATE* dspState, unsigned int position)
    {
        AudioEffectState* state = nullptr;
        if (const AudioKit::RESULT result = StateOf(dspState, state); result != AudioKit::OK)
            return result;
        const AudioEffectDefinition& definition = DefinitionOf(state);
        return definition.setPosition != nullptr ? Map(definition.setPosition(state, position)) : AudioKit::OK;
    }

    static AudioKit::RESULT SetParameter(AudioKit::DSP_STATE* dspState, int index, float value)
    {
        AudioEffectState* state = nullptr;
        if (const AudioKit::RESULT result = StateOf(dspState, state); result != AudioKit::OK)
            return result;
        const AudioEffectDefinition& definition = DefinitionOf(state);
        return definition.setFloatParameter != nullptr ? Map(definition.setFloatParameter(state, index, value)) : AudioKit::OK;
    }

    // When the definition has no getter the answer is OK, with value and valueText left as the
    // caller had them.
    static AudioKit::RESULT GetParameter(AudioKit::DSP_STATE* dspState, int index, float* value, char* valueText)
    {
        AudioEffectState* state = nullptr;
        if (const AudioKit::RESULT result = StateOf(dspState, state); result != AudioKit::OK)
            return result;
        const AudioEffectDefinition& definition = DefinitionOf(state);
        return definition.getFloatParameter != nullptr ? Map(definition.getFloatParameter(state, index, value, valueText)) : AudioKit::OK;
    }

    static AudioKit::RESULT Read(AudioKit::DSP_STATE* dspState, float* in, float* out, unsigned int length, int inChannels, int outChannels)
    {
        AudioEffectState* state = nullptr;
        if (const AudioKit::RESULT result = StateOf(dspState, state); result != AudioKit::OK)
            return result;
        AudioEffectStateFields& fields = state->visible.fields;
        RefreshState(fields);
        // A side-chain target keeps what its source wrote only for the block right after it.
        bool clearAfter = false;
        if (fields.sideChainBuffer != nullptr && (fields.flags & kAudioEffectStateFlagSideChainTarget) != 0)
        {
            // The buffer is current only if exactly one block has passed since the last run. With
            // 1024-sample blocks and a previous tick of 4096, a current tick of 5120 keeps the
            // contents for this process call and clears them afterwards; 6144 means a gap, so the
            // stale contents are wiped before processing. The buffer must hold length * inChannels
            // floats.
            if (fields.currentDSPTick - fields.previousDSPTick == length)
                clearAfter = true;
            else
                std::memset(fields.sideChainBuffer, 0, sizeof(float) * length * static_cast<size_t>(inChannels));
        }
        const AudioEffectDefinition& definition = DefinitionOf(state);
        AudioKit::RESULT result = AudioKit::OK;
        if (definition.process != nullptr)
            result = Map(definition.process(state, in, out, length, inChannels, outChannels));
        if (clearAfter)
            std::memset(fields.sideChainBuffer, 0, sizeof(float) * length * static_cast<size_t>(inChannels));
        // Moved on only after processing, so the effect can compare the current tick with that of
        // its previous block.
        fields.previousDSPTick = fields.currentDSPTick;
        return result;
    }
};

// Copies the definition and its parameter table, so the caller's records need not stay in place.
// The callbacks are copied as plain pointers, so the code behind them must stay loaded while
// instances exist.
AudioEffectHandle* AudioEffectHandle::Create(const AudioEffectDefinition& definition, bool trackInstances)
{
    AudioEffectDSPDescription* description = ORVIX_NEW(AudioEffectDSPDescription, kMemAudio)();
    std::memset(&description->kit, 0, sizeof(description->kit));
    description->definition = definition;
    CopyText(description->kit.name, sizeof(description->kit.name), definition.name);
    description->kit.create = &AudioEffectForwarding::Create;
    description->kit.release = &AudioEffectForwarding::Release;
    description->kit.reset = &AudioEffectForwarding::Reset;
    description->kit.read = &AudioEffectForwarding::Read;
    description->kit.setposition = &AudioEffectForwarding::SetPosition;
    description->kit.setparameter = &AudioEffectForwarding::SetParameter;
    description->kit.getparameter = &AudioEffectForwarding::GetParameter;
    // A definition without a table counts as having no parameters, whatever its numParameters
    // says.
    const uint32_t count = definition.parameterDefinitions != nullptr ? definition.numParameters : 0;
    description->kit.numparameters = static_cast<int>(count);
    // Even an effect without parameters gets its (empty) arrays, so every description looks alike.
    description->parameters = static_cast<AudioEffectParameterDefinition*>(ORVIX_MALLOC(kMemAudio, sizeof(AudioEffectParameterDefinition) * (count + 1)));
    description->kitParameters = static_cast<AudioKit::DSP_PARAMETERDESC*>(ORVIX_MALLOC(kMemAudio, sizeof(AudioKit::DSP_PARAMETERDESC) * (count + 1)));
    for (uint32_t i = 0; i < count; ++i)
    {
        const AudioEffectParameterDefinition& source = definition.parameterDefinitions[i];
        // A shallow copy: the record's description pointer still refers to the definition's own
        // text. Only the kit's array gets the duplicate made below.
        description->parameters[i] = source;
        AudioKit::DSP_PARAMETERDESC& target = description->kitParameters[i];
        target.min = source.min;
        target.max = source.max;
        target.defaultval = source.defaultValue;
        CopyText(target.name, sizeof(target.name), source.name);
        CopyText(target.label, sizeof(target.label), source.unit);
        char* text = nullptr;
        if (source.description != nullptr)
        {
            // The extra byte carries the terminator; unlike the fixed-width names, this text is an
            // ordinary C string.
            const size_t length = std::strlen(source.description);
            text = static_cast<char*>(ORVIX_MALLOC(kMemAudio, length + 1));
            std::memcpy(text, source.description, length + 1);
            description->descriptionTexts.push_back(text);
        }
        target.description = text;
    }
    // Until here the copied definition still pointed at the caller's table.
    description->definition.parameterDefinitions = description->parameters;
    description->kit.paramdesc = description->kitParameters;

    AudioEffectHandle* handle = ORVIX_NEW(AudioEffectHandle, kMemAudio)();
    handle->m_Description = description;
    AddReference(description);
    if (trackInstances)
    {
        // The sentinel is a zeroed state that serves only as the head of a circular list and never
        // belongs to a DSP. An empty list is a sentinel linked to itself, so inserting and
        // unlinking need no null checks.
        handle->m_Sentinel = static_cast<AudioEffectState*>(ORVIX_MALLOC(kMemAudio, sizeof(AudioEffectState)));
        std::memset(handle->m_Sentinel, 0, sizeof(AudioEffectState));
        handle->m_Sentinel->previous = handle->m_Sentinel;
        handle->m_Sentinel->next = handle->m_Sentinel;
    }
    return handle;
}

// Such a handle has no description: its name is empty, its definition is null and its reference
// count is 0.
AudioEffectHandle* AudioEffectHandle::CreateBuiltin(AudioKit::DSP_TYPE type)
{
    AudioEffectHandle* handle = ORVIX_NEW(AudioEffectHandle, kMemAudio)();
    handle->m_BuiltinType = type;
    return handle;
}

// The sentinel is deliberately absent from the initialisers and stays null, so the instance list
// keeps a single owner.
AudioEffectHandle::AudioEffectHandle(const AudioEffectHandle& other)
    : alive(other.alive)
    , m_Description(other.m_Description)
    , m_BuiltinType(other.m_BuiltinType)
{
    AddReference(m_Description);
}

// Gives back the reference and nothing more. A handle that tracks instances has to go through
// Release first, as the sweep in GetEffectDefinitions does, because its list is not touched here.
AudioEffectHandle::~AudioEffectHandle()
{
    DropReference(m_Description);
}

void DestroyAudioEffectHandle(AudioEffectHandle* handle)
{
    ORVIX_DELETE(handle, kMemAudio);
}

// Returns null when there is no system, when the handle was released, or when the kit refuses. For
// a built-in type the last three arguments are ignored and no state is made.
AudioKit::DSP* AudioEffectHandle::CreateInstance(AudioKit::System* system, void* effectData, float* sideChainBuffer, void** spatializerDataOut)
{
    if (system == nullptr)
        return nullptr;
    AudioKit::DSP* dsp = nullptr;
    if (m_BuiltinType != AudioKit::DSP_TYPE_UNKNOWN)
        return system->createDSPByType(m_BuiltinType, &dsp) == AudioKit::OK ? dsp : nullptr;
    if (m_Description == nullptr)
        return nullptr;

    AudioEffectState* state = static_cast<AudioEffectState*>(ORVIX_MALLOC(kMemAudio, sizeof(AudioEffectState)));
    std::memset(state, 0, sizeof(AudioEffectState));
    AudioEffectStateFields& fields = state->visible.fields;
    fields.structSize = kAudioEffectStateSize;
    fields.effectData = effectData;
    fields.sideChainBuffer = sideChainBuffer;
    fields.hostState = &GetAudioDSPGlobalState();
    fields.hostVersion = kAudioEffectHostVersion;
    if ((m_Description->definition.flags & kAudioEffectFlagSideChainTarget) != 0)
        fields.flags |= kAudioEffectStateFlagSideChainTarget;
    // The instance's own reference on the description, given back in
    // AudioEffectForwarding::Release or in the failure path below.
    state->description = ORVIX_NEW(AudioEffectHandle, kMemAudio)(*this);
    if (m_Sentinel != nullptr)
    {
        // Inserted just before the sentinel, that is, at the tail, so Release meets the instances
        // in the order they were made.
        state->next = m_Sentinel;
        state->previous = m_Sentinel->previous;
        m_Sentinel->previous->next = state;
        m_Sentinel->previous = state;
    }
    else
    {
        state->previous = state;
        state->next = state;
    }
    // The description has a single userdata slot for all its instances. It must be set directly
    // before createDSP, and two creations from the same description must not overlap, or a DSP
    // would receive the other's state.
    m_Description->kit.userdata = state;
    const AudioKit::RESULT result = system->createDSP(&m_Description->kit, &dsp);
    if (result != AudioKit::OK || dsp == nullptr)
    {
        Unlink(state);
        DestroyAudioEffectHandle(state->description);
        // The create callback may already have allocated the spatializer block before the kit
        // reported failure.
        ORVIX_FREE(kMemAudio, fields.spatializerData);
        ORVIX_FREE(kMemAudio, state);
        return nullptr;
    }
    state->dsp = dsp;
    // Written only for effects that have the block; otherwise the caller's variable keeps its
    // value. The memory belongs to the state and goes away with the DSP.
    if (spatializerDataOut != nullptr && fields.spatializerData != nullptr)
        *spatializerDataOut = fields.spatializerData;
    return dsp;
}

void AudioEffectHandle::Release()
{
    if (m_Sentinel != nullptr)
    {
        // Each release unlinks its state, so the list shrinks until only the sentinel is left.
        while (m_Sentinel->next != m_Sentinel)
        {
            AudioEffectState* state = m_Sentinel->next;
            // A successful release runs the forwarding callback, which unlinks and frees the
            // state, so the state must not be touched afterwards. In the other cases the state is
            // unlinked by hand, or the loop would meet the same entry forever.
            if (state->dsp == nullptr || state->dsp->release() != AudioKit::OK)
                Unlink(state);
        }
        ORVIX_FREE(kMemAudio, m_Sentinel);
        m_Sentinel = nullptr;
    }
    DropReference(m_Description);
    // Cleared so that the destructor's DropReference finds nothing left to drop.
    m_Description = nullptr;
}

const char* AudioEffectHandle::GetName() const
{
    return m_Description != nullptr ? m_Description->kit.name : "";
}

const AudioEffectDefinition* AudioEffectHandle::GetDefinition() const
{
    return m_Description != nullptr ? &m_Description->definition : nullptr;
}

bool AudioEffectHandle::IsSpatializer() const
{
    return m_Description != nullptr && (m_Description->definition.flags & kAudioEffectFlagSpatializer) != 0;
}

int32_t AudioEffectHandle::GetReferenceCount() const
{
    return m_Description != nullptr ? m_Description->referenceCount : 0;
}

const AudioKit::DSP_DESCRIPTION* AudioEffectHandle::GetKitDescription() const
{
    return m_Description != nullptr ? &m_Description->kit : nullptr;
}

// A mark and sweep over the shared list: mark everything but the built-ins as gone, revive or add
// what the plugins offer, then remove the rest. The returned array is the list's own storage, so
// it holds only until the next call, which may grow it, reorder it or destroy handles. With audio
// disabled it returns null and a count of 0 and leaves the list alone.
AudioEffectHandle** AudioManager::GetEffectDefinitions(int32_t& count)
{
    count = 0;
    if (m_DisableAudio)
        return nullptr;
    std::vector<AudioEffectHandle*>& list = GetEffectDefinitionList();
    for (AudioEffectHandle* handle : list)
        handle->alive = handle->GetBuiltinType() != AudioKit::DSP_TYPE_UNKNOWN;
    const AudioHostHooks& hooks = GetAudioHostHooks();
    const int32_t plugins = hooks.getNativePluginCount != nullptr ? hooks.getNativePluginCount() : 0;
    for (int32_t plugin = 0; plugin < plugins && hooks.getNativePluginEffectDefinitions != nullptr; ++plugin)
    {
        AudioEffectDefinition** definitions = nullptr;
        const int32_t offered = hooks.getNativePluginEffectDefinitions(plugin, &definitions);
        for (int32_t i = 0; i < offered && definitions != nullptr; ++i)
        {
            const AudioEffectDefinition* definition = definitions[i];
            if (definition == nullptr)
                continue;
            bool found = false;
            // The name alone identifies an effect. The comparison stops at the field's 32 bytes
            // because a full name has no terminator. A definition offered again under a known name
            // keeps the existing handle and its earlier copy.
            for (AudioEffectHandle* handle : list)
                if (std::strncmp(handle->GetName(), definition->name, sizeof(definition->name)) == 0)
                {
                    handle->alive = true;
                    found = true;
                }
            if (!found)
                list.push_back(AudioEffectHandle::Create(*definition, true));
        }
    }
    for (size_t i = 0; i < list.size();)
    {
        if (list[i]->alive)
        {
            ++i;
            continue;
        }
        list[i]->Release();
        DestroyAudioEffectHandle(list[i]);
        // Fills the gap with the last entry and leaves i where it is, so the moved entry is
        // examined next. If the first of three handles is dead, the third takes slot 0 and is
        // checked there; list order is therefore not stable.
        list[i] = list.back();
        list.pop_back();
    }
    count = static_cast<int32_t>(list.size());
    return list.empty() ? nullptr : list.data();
}

// Appends to out without clearing it. The handles stay owned by the list, and since this runs the
// full sweep, it can invalidate handles obtained from an earlier call.
void AudioManager::GetSpatializerDefinitions(std::vector<AudioEffectHandle*>& out)
{
    int32_t count = 0;
    AudioEffectHandle** handles = GetEffectDefinitions(count);
    for (int32_t i = 0; i < count; ++i)
        if (handles[i]->IsSpatializer())
            out.push_back(handles[i]);
}
