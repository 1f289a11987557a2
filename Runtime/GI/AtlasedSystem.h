// The kit system whose outputs are rectangles of the realtime lightmap atlas textures, and the
// atlas record those textures live in.
#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Core/BaseClasses/PPtr.h"

class EnlightenRuntimeManager;
class Texture2D;

struct AtlasRecord
{
    // Slots 0 and 1: "Orvix GI SystemTex RGBM"; slot 2: "Orvix GI SystemTex Directionality".
    PPtr<Texture2D> m_Textures[3];
    bool m_TextureWritten[3] = { false, false, false };
    // Output pointers handed out into the atlas and not yet given back.
    std::atomic<int32_t> m_Users{ 1 };
};

class AtlasedSystem : public Enlighten::CpuSystem
{
public:
    AtlasedSystem(EnlightenRuntimeManager& manager, const Enlighten::GeoGuid& guid, const Enlighten::InputWorkspace* workspace,
        const Enlighten::VisibilityData* visibility, const Enlighten::RadSystemCore* core);
    ~AtlasedSystem() override;

    void* AllocateOutput(int32_t index) override;
    void* GetOutputTexels(int32_t index) override;
    int32_t GetOutputRowPitch(int32_t index) override;
    void SetOutputWritten(int32_t index, bool written) override;
    void CommitOutputs() override;

    AtlasRecord* GetAtlasRecord() const { return m_Atlas; }
    static int32_t TextureSlotOfOutput(int32_t index) { return index == 1 ? 1 : 0; }

private:
    EnlightenRuntimeManager& m_Manager;
    AtlasRecord* m_Atlas = nullptr;
    uint8_t* m_OutputTexels[Enlighten::kMaxOutputs] = {};
    int32_t m_OutputRowPitch[Enlighten::kMaxOutputs] = {};
};
