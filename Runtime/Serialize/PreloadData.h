// PreloadData: the object at path ID 1 of a level's shared-assets file that lists the assets to read
// before the level's other objects, and the asset bundles those assets depend on.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

class ClassRegistry;

class PreloadData : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int32_t kClassID = 150;
    static constexpr const char* kClassName = "PreloadData";
    static constexpr bool kIsAbstract = false;

    typedef std::vector<PPtr<Object>, LabelAllocator<PPtr<Object>, kMemSerialization>> AssetArray;
    typedef std::vector<std::string, LabelAllocator<std::string, kMemSerialization>> DependencyArray;

    explicit PreloadData(MemLabelId label);
    ~PreloadData() override;

    int32_t GetClassIDVirtual() const override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    // The name, then m_Assets and m_Dependencies; reference remapping visits m_Assets only.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    AssetArray m_Assets;
    DependencyArray m_Dependencies;
};

// Hands class 150 to the registry.
void RegisterPreloadDataClass(ClassRegistry& registry);
