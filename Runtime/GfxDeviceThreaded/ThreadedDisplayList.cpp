#include "Runtime/GfxDeviceThreaded/ThreadedDisplayList.h"

#include <cstring>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderParameters.h"

const int32_t ThreadedDisplayList::kPatchValueSizes[kPatchKindCount] = {4, 16, 64, 12, 4};

ThreadedDisplayList::ThreadedDisplayList(const void* bytes, size_t size, const DisplayListPatchTables& patches, bool shadersSet,
    const bool stageActive[kShaderStageCount], int32_t deviceFlag, std::vector<ThreadedDisplayList*> referencedLists)
    : m_Bytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size), m_Patches(patches),
      m_ShadersSet(shadersSet), m_DeviceFlag(deviceFlag), m_ReferencedLists(std::move(referencedLists))
{
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
        m_StageActive[stage] = stageActive[stage];
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (ThreadedDisplayList* list : m_ReferencedLists)
        list->Release(kMemGfxDevice);
}

void ThreadedDisplayList::FetchValues(const PassForge::PropertySheet* props, std::vector<uint8_t> (&values)[kPatchKindCount]) const
{
    const ShaderPassContext* context = GetShaderPassContextPtr();
    Matrix4x4f identity;
    identity.SetIdentity();
    for (int32_t kind = 0; kind < kPatchKindCount; ++kind)
    {
        const std::vector<DisplayListPatch>& table = m_Patches.tables[kind];
        const size_t size = size_t(kPatchValueSizes[kind]);
        values[kind].assign(table.size() * size, 0);
        for (size_t i = 0; i < table.size(); ++i)
        {
            uint8_t* out = values[kind].data() + i * size;
            const DisplayListPatch& patch = table[i];
            if (context == nullptr)
            {
                // Nothing to fetch from: the tables' defaults.
                if (kind == kPatchMatrix)
                    std::memcpy(out, identity.GetPtr(), 64);
                continue;
            }
            FastPropertyName name;
            name.index = patch.nameID;
            PassForge::ParameterIndex found;
            switch (kind)
            {
            case kPatchFloat:
            {
                const float value = PassForge::ResolveFloatParameterValue(props, *context, name, found);
                std::memcpy(out, &value, 4);
                break;
            }
            case kPatchVector:
                std::memcpy(out, &PassForge::ResolveVectorParameterValue(props, *context, name, found), 16);
                break;
            case kPatchMatrix:
                std::memcpy(out, PassForge::ResolveMatrixParameterValue(props, *context, name, found).GetPtr(), 64);
                break;
            case kPatchTexture:
            {
                // Built-in textures keep what was recorded: their bindings are the device's own.
                if ((uint32_t(patch.nameID) & FastPropertyName::kBuiltinTextureTag) == FastPropertyName::kBuiltinTextureTag)
                {
                    if (patch.valueOffset >= 0 && size_t(patch.valueOffset) + size <= m_Bytes.size())
                        std::memcpy(out, m_Bytes.data() + patch.valueOffset, size);
                    break;
                }
                PassForge::TexEnv& env = const_cast<PassForge::TexEnv&>(PassForge::ResolveTextureParameterValue(props, *context, name, 2, found));
                GfxTextureParam binding;
                env.GetTextureBinding(patch.textureUnit, patch.samplerIndex, binding);
                std::memcpy(out, &binding, size);
                break;
            }
            case kPatchBuffer:
                std::memcpy(out, &PassForge::ResolveBufferParameterValue(props, *context, name, found), 4);
                break;
            default:
                break;
            }
        }
    }
}

void ThreadedDisplayList::ApplyValues(const void* const values[kPatchKindCount], std::vector<uint8_t>& out) const
{
    out = m_Bytes;
    if (values == nullptr)
        return;
    for (int32_t kind = 0; kind < kPatchKindCount; ++kind)
    {
        if (values[kind] == nullptr)
            continue;
        const std::vector<DisplayListPatch>& table = m_Patches.tables[kind];
        const size_t size = size_t(kPatchValueSizes[kind]);
        const uint8_t* source = static_cast<const uint8_t*>(values[kind]);
        for (size_t i = 0; i < table.size(); ++i)
        {
            const int32_t offset = table[i].valueOffset;
            if (offset >= 0 && size_t(offset) + size <= out.size())
                std::memcpy(out.data() + offset, source + i * size, size);
        }
    }
}
