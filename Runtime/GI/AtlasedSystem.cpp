/*
 * Backs the outputs of an Enlighten CPU system with texels obtained from EnlightenRuntimeManager,
 * which this class points to but does not free. AllocateOutput fetches the texels, row pitch and
 * atlas record for one output. SetOutputWritten then flags outputs, and CommitOutputs passes the
 * flags on to the texture slots of the atlas record.
 */
#include "Runtime/GI/AtlasedSystem.h"

#include "Runtime/GI/EnlightenRuntimeManager.h"

AtlasedSystem::AtlasedSystem(EnlightenRuntimeManager& manager, const Enlighten::GeoGuid& guid, const Enlighten::InputWorkspace* workspace,
    const Enlighten::VisibilityData* visibility, const Enlighten::RadSystemCore* core)
    : Enlighten::CpuSystem(guid, workspace, visibility, core), m_Manager(manager)
{
}

AtlasedSystem::~AtlasedSystem()
{
    // Drops one atlas user for each output that got texels, so three allocated outputs take three
    // off m_Users.
    for (int32_t i = 0; i < Enlighten::kMaxOutputs; ++i)
    {
        if (m_OutputTexels[i] != nullptr && m_Atlas != nullptr)
            m_Atlas->m_Users.fetch_sub(1);
        m_OutputTexels[i] = nullptr;
        m_OutputRowPitch[i] = 0;
        m_OutputWritten[i] = false;
    }
}

void* AtlasedSystem::AllocateOutput(int32_t index)
{
    // A repeated call returns the texels already held without asking the manager again; a failed
    // one stores nothing, so it can be retried.
    if (index < 0 || index >= Enlighten::kMaxOutputs || m_OutputTexels[index] != nullptr)
        return index >= 0 && index < Enlighten::kMaxOutputs ? m_OutputTexels[index] : nullptr;
    const Hash128 guid = EnlightenRuntimeManager::ToHash(GetGuid());
    AtlasRecord* record = nullptr;
    uint8_t* texels = m_Manager.GetSystemOutputTexels(guid, record, index);
    if (texels == nullptr)
        return nullptr;
    m_Atlas = record;
    m_OutputRowPitch[index] = m_Manager.GetSystemOutputRowBytes(guid);
    m_OutputTexels[index] = texels;
    return texels;
}

void* AtlasedSystem::GetOutputTexels(int32_t index)
{
    return index >= 0 && index < Enlighten::kMaxOutputs ? m_OutputTexels[index] : nullptr;
}

int32_t AtlasedSystem::GetOutputRowPitch(int32_t index)
{
    return index >= 0 && index < Enlighten::kMaxOutputs ? m_OutputRowPitch[index] : 0;
}

void AtlasedSystem::SetOutputWritten(int32_t index, bool written)
{
    if (index >= 0 && index < Enlighten::kMaxOutputs)
        m_OutputWritten[index] = written;
}

void AtlasedSystem::CommitOutputs()
{
    for (int32_t i = 0; i < Enlighten::kMaxOutputs; ++i)
    {
        if (!m_OutputWritten[i])
            continue;
        // Cleared even without an atlas, so a flag set once is passed on at most once.
        m_OutputWritten[i] = false;
        if (m_Atlas != nullptr)
            m_Atlas->m_TextureWritten[TextureSlotOfOutput(i)] = true;
    }
}
