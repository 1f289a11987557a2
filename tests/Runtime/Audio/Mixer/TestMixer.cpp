// The test mixer's constant and its group references.
#include "tests/Runtime/Audio/Mixer/TestMixer.h"

#include <map>

namespace
{
    // A reference is the base plus serial * 64 plus the group index, and Resolve divides it apart
    // again: serial 3, group 1 is base + 193, and 193 / 64 = 3 with remainder 1. An index of 64 or
    // more would decode as a group of a later serial.
    constexpr int32_t kReferenceBase = 0x70000000;
    constexpr int32_t kGroupsPerMixer = 64;
    std::map<int32_t, TestMixer*> s_Mixers;
    // Serials are not reused, so a reference to a destroyed mixer finds no entry instead of a
    // newer mixer.
    int32_t s_NextSerial = 1;

    // Leaves the target untouched when it returns false. The group index is not checked against
    // the mixer's group count, so an index past the end still resolves, with a GUID that no group
    // has.
    bool Resolve(int32_t instanceID, AudioMixerGroupTarget& target)
    {
        if (instanceID < kReferenceBase)
            return false;
        const auto found = s_Mixers.find((instanceID - kReferenceBase) / kGroupsPerMixer);
        if (found == s_Mixers.end())
            return false;
        target.mixer = found->second;
        target.guid = found->second->GroupGUID(static_cast<uint32_t>((instanceID - kReferenceBase) % kGroupsPerMixer));
        return true;
    }
}

// Copies the description into flat records and points m_Built at them. The constant refers to this
// object's own members, so those arrays must not be resized afterwards.
TestMixer::TestMixer(std::vector<TestMixerGroup> groups, std::vector<TestMixerEffect> effects, std::vector<TestMixerSnapshot> snapshots, std::vector<int32_t> exposed)
    : m_Groups(std::move(groups))
    , m_Effects(std::move(effects))
    , m_Snapshots(std::move(snapshots))
    , m_Exposed(std::move(exposed))
    , m_Serial(s_NextSerial++)
{
    s_Mixers[m_Serial] = this;
    SetAudioMixerGroupResolver(&Resolve);
    for (const TestMixerGroup& group : m_Groups)
    {
        m_Names += group.name;
        m_Names.push_back('\0');
        m_GroupRecords.push_back({ group.parent, group.volumeParameter, group.pitchParameter, static_cast<uint8_t>(group.mute), static_cast<uint8_t>(group.solo), static_cast<uint8_t>(group.bypassEffects), 0 });
        m_GUIDs.push_back(GroupGUID(static_cast<uint32_t>(m_GUIDs.size())));
    }
    // Records are placed in their final arrays before their offsets are set.
    m_EffectRecords.resize(m_Effects.size());
    for (size_t e = 0; e < m_Effects.size(); ++e)
    {
        TestMixerEffect& source = m_Effects[e];
        AudioMixerEffectConstant& record = m_EffectRecords[e];
        record = AudioMixerEffectConstant{ source.type, source.group, source.sendTarget, source.mixLevelParameter, source.dryLevelEffect, static_cast<uint8_t>(source.bypass), static_cast<int32_t>(source.parameters.size()), {} };
        // An empty list is stored as null, since data() of an empty vector need not be null.
        record.parameterIndices.Set(source.parameters.empty() ? nullptr : source.parameters.data());
    }
    m_SnapshotRecords.resize(m_Snapshots.size());
    size_t parameters = 0;
    for (size_t s = 0; s < m_Snapshots.size(); ++s)
    {
        TestMixerSnapshot& source = m_Snapshots[s];
        AudioMixerSnapshotConstant& record = m_SnapshotRecords[s];
        record.values.Set(source.values.data());
        record.transitionType = source.transitionType;
        record.overrideCount = static_cast<int32_t>(source.overrideTypes.size());
        record.overrideTypes.Set(source.overrideTypes.empty() ? nullptr : source.overrideTypes.data());
        record.overrideParameters.Set(source.overrideParameters.empty() ? nullptr : source.overrideParameters.data());
        // The parameter count is that of the longest snapshot, so the snapshots of one mixer need
        // value lists of equal length.
        parameters = std::max(parameters, source.values.size());
    }
    m_Built.groupCount = static_cast<uint32_t>(m_Groups.size());
    m_Built.groupNames.Set(m_Names.data());
    m_Built.groups.Set(m_GroupRecords.data());
    m_Built.groupGUIDs.Set(m_GUIDs.data());
    m_Built.effectCount = static_cast<uint32_t>(m_EffectRecords.size());
    m_Built.effects.Set(m_EffectRecords.empty() ? nullptr : m_EffectRecords.data());
    m_Built.snapshotCount = static_cast<uint32_t>(m_SnapshotRecords.size());
    m_Built.snapshots.Set(m_SnapshotRecords.data());
    m_Built.parameterCount = static_cast<uint32_t>(parameters);
    m_Built.exposedCount = static_cast<uint32_t>(m_Exposed.size());
    m_Built.exposedParameters.Set(m_Exposed.empty() ? nullptr : m_Exposed.data());
}

TestMixer::~TestMixer()
{
    // The runtime goes while the owner is still whole.
    Cleanup();
    // Erased after Cleanup, so references to this mixer still resolve during the teardown.
    s_Mixers.erase(m_Serial);
}

void TestMixer::SetPluginNames(std::string names)
{
    // Stored in the member first, because the name table has to refer to text that outlives this
    // call.
    m_PluginNames = std::move(names);
    m_Built.nameTable.Set(m_PluginNames.data());
}

int32_t TestMixer::GroupReference(uint32_t group) const
{
    return kReferenceBase + m_Serial * kGroupsPerMixer + static_cast<int32_t>(group);
}

AudioMixerGroupGUID TestMixer::GroupGUID(uint32_t group) const
{
    // Byte 0 holds the low eight bits of the serial and byte 15 the index plus 1, so serial 2,
    // group 0 gives 2 and 1.
    AudioMixerGroupGUID guid{};
    guid.bytes[0] = static_cast<uint8_t>(m_Serial);
    guid.bytes[15] = static_cast<uint8_t>(group + 1);
    return guid;
}
