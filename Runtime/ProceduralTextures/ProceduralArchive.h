// The procedural package asset: the packed graph description that the data builder wrote, and the
// package data its materials share (the description and the linked data saved by prototype name).
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"

class ClassRegistry;
class ProceduralPackageData;

class ProceduralArchive : public NamedObject
{
public:
    typedef NamedObject Super;
    // A number the class table leaves free.
    static constexpr int32_t kClassID = 184;
    static constexpr const char* kClassName = "ProceduralArchive";
    static constexpr bool kIsAbstract = false;

    explicit ProceduralArchive(MemLabelId label);
    ~ProceduralArchive() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    // "m_Name", "m_PackedData" (aligned).
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t GetClassIDVirtual() const override;

    void SetPackedData(std::vector<uint8_t> bytes);
    // Shared by every material of the package; the archive keeps one reference.
    ProceduralPackageData* GetPackageData() const { return m_PackageData; }

private:
    ProceduralPackageData* m_PackageData = nullptr;
};

void RegisterProceduralArchiveClass(ClassRegistry& registry);
