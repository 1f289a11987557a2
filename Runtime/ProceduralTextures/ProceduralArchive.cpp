/*
 * Loads and saves a named object whose packed bytes live in a separate, reference-counted package
 * data object. The constructor creates that object, SetPackedData and a reading Transfer replace
 * its bytes, and the destructor gives up the archive's reference.
 */
#include "Runtime/ProceduralTextures/ProceduralArchive.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/ProceduralTextures/ProceduralPackageData.h"

ProceduralArchive::ProceduralArchive(MemLabelId label) : NamedObject(label), m_PackageData(new ProceduralPackageData)
{
}

ProceduralArchive::~ProceduralArchive()
{
    // Released rather than deleted, because materials may still hold references.
    m_PackageData->Release();
}

int32_t ProceduralArchive::GetClassIDVirtual() const
{
    return kClassID;
}

void ProceduralArchive::SetPackedData(std::vector<uint8_t> bytes)
{
    m_PackageData->SetPackedDescription(std::move(bytes));
}

template<class TransferFunction>
void ProceduralArchive::Transfer(TransferFunction& transfer)
{
    std::string name = GetName();
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
    transfer.Align();
    // The description stays as stored: the kit checks it whenever it is linked.
    std::vector<uint8_t> packed = m_PackageData->GetPackedDescription();
    // The order of the fields and the Align calls after them fix the stored layout, so reading and
    // writing share this one path.
    transfer.Transfer(packed, "m_PackedData");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        m_PackageData->SetPackedDescription(std::move(packed));
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(ProceduralArchive)

void RegisterProceduralArchiveClass(ClassRegistry& registry)
{
    RegisterObjectClass<ProceduralArchive>(registry);
}
