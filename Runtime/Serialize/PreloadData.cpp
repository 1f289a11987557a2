// PreloadData's fields and its class registration.
#include "Runtime/Serialize/PreloadData.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

PreloadData::PreloadData(MemLabelId label)
    : NamedObject(label)
{
}

PreloadData::~PreloadData()
{
}

int32_t PreloadData::GetClassIDVirtual() const
{
    return kClassID;
}

template<class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    // The name goes through a local copy: a reading transfer overwrites the copy and SetName then
    // stores it, while any other transfer leaves the object's name untouched.
    std::string name(GetName());
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
    // Runs for every kind of transfer, the remap walk included, so references held here get
    // visited.
    transfer.Transfer(m_Assets, "m_Assets");
    // Bundle names hold no references: the remap walk has nothing to visit there.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_Dependencies, "m_Dependencies");
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(PreloadData)

void RegisterPreloadDataClass(ClassRegistry& registry)
{
    // Registers under the same kClassID that GetClassIDVirtual returns, so an instance reports the
    // ID its class is registered with.
    registry.RegisterClassCallback(PreloadData::kClassID, &RegisterObjectClass<PreloadData>, nullptr, nullptr, nullptr);
}
