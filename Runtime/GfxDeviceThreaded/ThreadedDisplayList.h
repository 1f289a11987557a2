// A recorded piece of the command stream that can be replayed many times. Values the recording
// took from global or built-in properties are noted in patch tables; each call fetches them anew
// and the replay reads a copy of the recorded bytes with those values written in.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

namespace PassForge { class PropertySheet; }

class ThreadedDisplayList : public ThreadSharedObject
{
public:
    // Bytes each patch of a table writes: float, vector, matrix (the 64 bytes after its marker
    // word), texture binding, buffer handle.
    static const int32_t kPatchValueSizes[kPatchKindCount];

    // referencedLists: the lists this one calls, one reference each, dropped with this list.
    ThreadedDisplayList(const void* bytes, size_t size, const DisplayListPatchTables& patches, bool shadersSet,
        const bool stageActive[kShaderStageCount], int32_t deviceFlag, std::vector<ThreadedDisplayList*> referencedLists);
    ~ThreadedDisplayList() override;

    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }
    const DisplayListPatchTables& GetPatches() const { return m_Patches; }
    int32_t GetPatchCount(int32_t kind) const { return int32_t(m_Patches.tables[kind].size()); }
    bool GetShadersSet() const { return m_ShadersSet; }
    bool IsStageActive(int32_t stage) const { return m_StageActive[stage]; }
    int32_t GetDeviceFlag() const { return m_DeviceFlag; }

    // The current value of every patch, table by table: from the given sheet, else the global
    // sheet and the built-in parameters; a property nobody has gives the table's default.
    void FetchValues(const PassForge::PropertySheet* props, std::vector<uint8_t> (&values)[kPatchKindCount]) const;
    // out becomes the recorded bytes with the values written at the patches' offsets; a table
    // without values keeps its recorded bytes. Patches outside the bytes are ignored.
    void ApplyValues(const void* const values[kPatchKindCount], std::vector<uint8_t>& out) const;

private:
    std::vector<uint8_t> m_Bytes;
    DisplayListPatchTables m_Patches;
    bool m_ShadersSet;
    bool m_StageActive[kShaderStageCount];
    int32_t m_DeviceFlag;
    std::vector<ThreadedDisplayList*> m_ReferencedLists;
};
