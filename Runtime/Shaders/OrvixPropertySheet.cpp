// Saved material properties: their stored form and their exchange with runtime property sheets.
#include "Runtime/Shaders/OrvixPropertySheet.h"

#include <string>

#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Textures/Texture.h"

namespace
{
    constexpr uint32_t kVectorFieldMetaFlags = 0x200000;

    // A name as files hold it: its text. Maps keyed by it order entries by text and keep the first
    // of repeated names, which is what files are written and read as.
    struct StoredPropertyName
    {
        std::string name;

        bool operator<(const StoredPropertyName& other) const { return name < other.name; }

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(name, "name");
        }
        static const char* GetTypeString() { return "FastPropertyName"; }
    };

    // Interned names live as long as the process, so a read interns only names a shader can
    // declare (identifiers of bounded length) and at most a material's worth of them per map: a
    // damaged file would otherwise grow the registry by every string it holds.
    constexpr size_t kLongestPropertyName = 256;
    constexpr size_t kMostPropertiesPerMap = 4096;

    bool IsDeclarableName(const std::string& name)
    {
        if (name.empty() || name.size() > kLongestPropertyName)
            return false;
        const auto isStart = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
        if (!isStart(name[0]))
            return false;
        for (char c : name)
        {
            if (!isStart(c) && !(c >= '0' && c <= '9'))
                return false;
        }
        return true;
    }

    // Every transfer kind goes through a map keyed by text. It starts as a copy of the in-memory
    // map, so a read that finds no such field leaves the entries as they were; reads empty it first.
    template<class TransferFunction, class Value>
    void TransferByName(TransferFunction& transfer, std::map<FastPropertyName, Value>& map, const char* fieldName)
    {
        std::map<StoredPropertyName, Value> byText;
        for (const auto& entry : map)
            byText.emplace(StoredPropertyName{ entry.first.GetName() }, entry.second);
        transfer.Transfer(byText, fieldName);
        if constexpr (TransferFunction::IsReading())
        {
            map.clear();
            size_t dropped = 0;
            for (const auto& entry : byText)
            {
                if (map.size() < kMostPropertiesPerMap && IsDeclarableName(entry.first.name))
                    map.emplace(MakePropertyName(entry.first.name.c_str()), entry.second);
                else
                    ++dropped;
            }
            if (dropped != 0)
                WarningString(Format("%zu saved material properties in %s were dropped: their names are no shader property names, or there were more than %zu", dropped, fieldName, kMostPropertiesPerMap));
        }
    }

    // The index of the property among the sheet's properties of the kind; -1 when it has none.
    int32_t FindIndexOfKind(const PassForge::PropertySheet& sheet, FastPropertyName name, int32_t kind)
    {
        for (int32_t i = sheet.GetRangeStart(kind); i < sheet.GetRangeStart(kind + 1); ++i)
        {
            if (sheet.GetName(i) == name)
                return i;
        }
        return -1;
    }

    bool ConvertsToLinear(const PassForge::PropertySheet& sheet, int32_t index)
    {
        return (sheet.GetFlags(index) & PassForge::kPropertyFlagGamma) != 0 && GetActiveColorSpace() == 1;
    }
}

template<class TransferFunction>
void OrvixTexEnv::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Scale, "m_Scale", kVectorFieldMetaFlags);
    transfer.Transfer(m_Offset, "m_Offset", kVectorFieldMetaFlags);
}

template<class TransferFunction>
void OrvixPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // Only the texture references can be remapped, and the keys need no round trip through text.
        for (auto& entry : m_TexEnvs)
            transfer.Transfer(entry.second.m_Texture, "m_Texture");
    }
    else
    {
        TransferByName(transfer, m_TexEnvs, "m_TexEnvs");
        TransferByName(transfer, m_Floats, "m_Floats");
        TransferByName(transfer, m_Colors, "m_Colors");
    }
}

// The material that holds the sheet transfers it from its own source file.
template void OrvixPropertySheet::Transfer(BinaryWriteTransfer&);
template void OrvixPropertySheet::Transfer(BinaryReadTransfer&);
template void OrvixPropertySheet::Transfer(SwappedBinaryReadTransfer&);
template void OrvixPropertySheet::Transfer(RemapPPtrsTransfer&);
template void OrvixPropertySheet::Transfer(TypeTreeTransfer&);
template void OrvixPropertySheet::Transfer(ConvertingReadTransfer&);

bool OrvixPropertySheet::FillFromDefaults(const PassForge::PropertySheet& defaults)
{
    using namespace PassForge;
    bool added = false;
    for (int32_t i = defaults.GetRangeStart(kPropertyFloat); i < defaults.GetRangeStart(kPropertyFloat + 1); ++i)
        added |= m_Floats.emplace(defaults.GetName(i), defaults.GetFloatAt(defaults.GetOffset(i))).second;
    for (int32_t i = defaults.GetRangeStart(kPropertyVector); i < defaults.GetRangeStart(kPropertyVector + 1); ++i)
    {
        if ((defaults.GetFlags(i) & kPropertyFlagTextureDerived) != 0)
            continue;
        const Vector4f value = defaults.GetVectorAt(defaults.GetOffset(i));
        added |= m_Colors.emplace(defaults.GetName(i), ColorRGBAf(value.x, value.y, value.z, value.w)).second;
    }
    for (int32_t i = defaults.GetRangeStart(kPropertyTexture); i < defaults.GetRangeStart(kPropertyTexture + 1); ++i)
    {
        if (m_TexEnvs.find(defaults.GetName(i)) != m_TexEnvs.end())
            continue;
        const TexEnv& env = *defaults.GetTextureAt(defaults.GetOffset(i)).texEnv;
        OrvixTexEnv saved;
        saved.m_Scale = Vector2f(env.scale[0], env.scale[1]);
        saved.m_Offset = Vector2f(env.offset[0], env.offset[1]);
        m_TexEnvs.emplace(defaults.GetName(i), saved);
        added = true;
    }
    return added;
}

void OrvixPropertySheet::ApplyToSheet(PassForge::PropertySheet& sheet) const
{
    using namespace PassForge;
    for (const auto& entry : m_Floats)
    {
        const int32_t index = FindIndexOfKind(sheet, entry.first, kPropertyFloat);
        if (index < 0)
            continue;
        const float value = ConvertsToLinear(sheet, index) ? GammaToLinearSpace(entry.second) : entry.second;
        sheet.SetFloatAt(sheet.GetOffset(index), value);
    }
    for (const auto& entry : m_Colors)
    {
        const int32_t index = FindIndexOfKind(sheet, entry.first, kPropertyVector);
        if (index < 0)
            continue;
        const ColorRGBAf& color = entry.second;
        Vector4f value(color.r, color.g, color.b, color.a);
        if (ConvertsToLinear(sheet, index))
            value = Vector4f(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
        sheet.SetVectorAt(sheet.GetOffset(index), value);
    }
    for (const auto& entry : m_TexEnvs)
    {
        if (sheet.FindPropertyOffset(entry.first, kPropertyTexture) < 0)
            continue;
        const OrvixTexEnv& env = entry.second;
        sheet.ApplyTextureEnv(entry.first, env.m_Texture.Dereference(), env.m_Scale.x, env.m_Scale.y, env.m_Offset.x, env.m_Offset.y);
    }
}

void OrvixPropertySheet::MergeMissing(const OrvixPropertySheet& other)
{
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
}
