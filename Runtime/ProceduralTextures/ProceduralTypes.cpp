// Copies of data records and the value rules of procedural inputs.
#include "Runtime/ProceduralTextures/ProceduralTypes.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/ProceduralTextures/ProceduralPackageData.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"

// Holds the value rules for procedural inputs and the copying of material records. ApplyInputValue
// brings a requested value into the form an input may hold and tells whether the stored value
// changed, while GetProceduralIntegerComponents converts stored floats to integers. Both float and
// integer handling depend on the kit type numbers read by GetKitComponentCount and
// IsKitIntegerType. A ProceduralMaterialData copy duplicates its inputs, images and outputs but
// shares the holder and the package data through counted references, which the destructor gives
// back.
const char* const kOutputSizeInput = "$outputsize";
const char* const kRandomSeedInput = "$randomseed";
const char* const kTimeInput = "$time";

bool UsesProceduralCache(int32_t loadingBehavior)
{
    return loadingBehavior == kProceduralCache || loadingBehavior == kProceduralDoNothingAndCache;
}

bool IsFixedProceduralInput(const ProceduralMaterialData& record, const ProceduralInput& input)
{
    return (record.m_Flags & kProceduralFixedSizeAndSeed) != 0 && (input.name == kOutputSizeInput || input.name == kRandomSeedInput);
}

void GetProceduralIntegerComponents(const ProceduralValue& value, int32_t out[4])
{
    // The largest floats below 2^31 in magnitude, so the conversion is always defined.
    const float kLimit = 2147483520.0f;
    for (int k = 0; k < 4; ++k)
    {
        // All four components are converted, whatever the input's type. The finite test comes
        // first because NaN would pass through min and max unpredictably; 3.9 gives 3, -3.9 gives
        // -3 and 1e20 gives 2147483520.
        float v = value.scalar[k];
        out[k] = std::isfinite(v) ? int32_t(std::max(-kLimit, std::min(kLimit, v))) : 0;
    }
}

int32_t GetKitComponentCount(int32_t internalType)
{
    // Types 4, 8, 9 and 10 are the integer counterparts of 0 to 3, so this table and
    // IsKitIntegerType must change together.
    switch (internalType)
    {
        case 0: case 4: return 1;
        case 1: case 8: return 2;
        case 2: case 9: return 3;
        case 3: case 10: return 4;
        default: return 0;
    }
}

bool IsKitIntegerType(int32_t internalType)
{
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}

ProceduralMaterialData::ProceduralMaterialData() = default;

// The assignment releases what the members held before, so it relies on both counted pointers
// starting as null from their member initializers.
ProceduralMaterialData::ProceduralMaterialData(const ProceduralMaterialData& other)
{
    *this = other;
}

ProceduralMaterialData& ProceduralMaterialData::operator=(const ProceduralMaterialData& other)
{
    if (this == &other)
        return *this;
    SetHolder(other.m_Holder);
    SetPackageData(other.m_PackageData);
    owner = other.owner;
    m_PrototypeName = other.m_PrototypeName;
    m_Flags = other.m_Flags;
    m_Inputs = other.m_Inputs;
    // The copied descriptions may still point at the source's pixel buffers, so the pointer has to
    // be set to this record's own buffer before a description is pushed.
    inputImages = other.inputImages;
    outputs = other.outputs;
    m_Hash = other.m_Hash;
    m_LoadingBehavior = other.m_LoadingBehavior;
    return *this;
}

ProceduralMaterialData::~ProceduralMaterialData()
{
    SetHolder(nullptr);
    SetPackageData(nullptr);
}

namespace
{
    // A counted reference moved from what slot holds to value.
    template<class T>
    void AssignCounted(T*& slot, T* value)
    {
        if (value == slot)
            return;
        // The new reference is taken before the old one is dropped, in case the old object was the
        // last thing keeping the new one alive.
        if (value != nullptr)
            value->AddRef();
        if (slot != nullptr)
            slot->Release();
        slot = value;
    }
}

void ProceduralMaterialData::SetHolder(ProceduralHandleHolder* holder)
{
    AssignCounted(m_Holder, holder);
}

void ProceduralMaterialData::SetPackageData(ProceduralPackageData* data)
{
    AssignCounted(m_PackageData, data);
}

ProceduralInput* ProceduralMaterialData::FindInput(const std::string& name)
{
    // The first input with the name wins. The pointer leads into m_Inputs and is lost when that
    // vector reallocates.
    for (ProceduralInput& input : m_Inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

const ProceduralInput* ProceduralMaterialData::FindInput(const std::string& name) const
{
    return const_cast<ProceduralMaterialData*>(this)->FindInput(name);
}

bool ApplyInputValue(ProceduralInput& input, const ProceduralValue& value, int32_t materialInstanceID, bool& changed)
{
    changed = false;
    const bool isTexture = input.type == kProceduralTextureType;
    const int32_t count = GetKitComponentCount(input.internalType);
    float v[4] = { value.scalar[0], value.scalar[1], value.scalar[2], value.scalar[3] };
    if (!isTexture)
    {
        // Values reach here from files and native callers; the kit must never see NaN or infinity.
        int32_t checked = std::max(count, input.type == kProceduralEnumType ? 1 : 0);
        // An enumeration has its first component checked even when its kit type has no components,
        // because the snapping below reads it.
        for (int32_t k = 0; k < checked; ++k)
            if (!std::isfinite(v[k]))
            {
                ErrorStringObject(Format("Procedural input '%s' was given a value that is not finite; it keeps its value", input.name.c_str()),
                    materialInstanceID);
                return false;
            }
    }
    // A value that matches no item falls back to the first one: 7 with items 0, 1 and 2 becomes 0.
    // The comparison is in double, which holds each 32-bit integer exactly.
    if (input.type == kProceduralEnumType && !input.enumValues.empty())
    {
        double truncated = std::trunc(double(v[0]));
        bool found = false;
        for (const ProceduralEnumItem& item : input.enumValues)
            found = found || double(item.value) == truncated;
        if (!found)
            v[0] = float(input.enumValues[0].value);
    }
    const bool clamp = (input.flags & kInputClamp) != 0;
    if (IsKitIntegerType(input.internalType))
    {
        // The limits are truncated too, so the result stays whole: with limits 0.5 and 4.7 the
        // range is 0 to 4, and 4.6 is first rounded to 5, then lowered to 4.
        const float low = std::trunc(input.minimum), high = std::trunc(input.maximum);
        for (int32_t k = 0; k < count; ++k)
        {
            float rounded = std::trunc(v[k] + 0.5f);
            if (clamp)
                rounded = rounded < low ? low : std::min(rounded, high);
            v[k] = rounded;
        }
    }
    else if (clamp)
    {
        for (int32_t k = 0; k < count; ++k)
            v[k] = std::min(std::max(v[k], input.minimum), input.maximum);
    }
    // A texture counts as changed even when the same one is given again, and the scalars are left
    // alone.
    if (isTexture)
    {
        input.value.texture = value.texture;
        changed = true;
        return true;
    }
    // The comparison uses the adjusted value, so giving 2.4 to an integer input that holds 2
    // reports no change. Components past the type's count keep their old contents.
    for (int32_t k = 0; k < count; ++k)
    {
        if (input.value.scalar[k] != v[k])
            changed = true;
        input.value.scalar[k] = v[k];
    }
    return true;
}
