// Tag, layer and sorting-layer names and the numbers they stand for.
#include "Runtime/Core/Tags/TagManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"

namespace
{
    struct BuiltinName
    {
        int32_t number;
        const char* name;
    };

    // In registration order; value 4 is not used.
    const BuiltinName kBuiltinTags[] = {
        { 0, "Untagged" },
        { 1, "Respawn" },
        { 2, "Finish" },
        { 3, "EditorOnly" },
        { 5, "MainCamera" },
        { 7, "GameController" },
        { 6, "Player" },
    };

    // Layers 3, 6 and 7 are built in but have no name.
    const BuiltinName kBuiltinLayers[] = {
        { 0, "Default" },
        { 1, "TransparentFX" },
        { 2, "Ignore Raycast" },
        { 4, "Water" },
        { 5, "UI" },
    };

    const char* const kDefaultSortingLayerName = "Default";

    TagString ConcatMessage(const char* head, std::string_view name, const char* tail)
    {
        TagString text(head);
        text.append(name.data(), name.size());
        text.append(tail);
        return text;
    }

    void LogRegistrationClash(const char* head, std::string_view name, int32_t instanceID)
    {
        const TagString text = ConcatMessage(head, name, " already registered");
        LogMessage(std::string(text.data(), text.size()), 0, __FILE__, __LINE__, kLog, instanceID);
    }
}

TagManager::TagManager(MemLabelId label)
    : GlobalGameManager(label)
    , m_DefaultSortingLayerIndex(0)
{
}

TagManager::~TagManager()
{
}

int32_t TagManager::GetClassIDVirtual() const
{
    return kClassID;
}

bool TagManager::IgnoresReferences() const
{
    return true;
}

void TagManager::Reset()
{
    Super::Reset();
    ResetTagsAndLayers();
}

void TagManager::ResetTagsAndLayers()
{
    m_TagNameToValue.clear();
    m_TagValueToName.clear();
    m_LayerNameToIndex.clear();
    for (TagString& name : m_LayerNames)
        name.clear();
    m_SortingLayers.clear();
    SortingLayerEntry defaultLayer;
    defaultLayer.name = kDefaultSortingLayerName;
    defaultLayer.uniqueID = 0;
    m_SortingLayers.push_back(defaultLayer);
    m_DefaultSortingLayerIndex = 0;

    for (const BuiltinName& tag : kBuiltinTags)
        RegisterDefaultTag(tag.number, tag.name);
    for (const BuiltinName& layer : kBuiltinLayers)
        RegisterDefaultLayer(layer.number, layer.name);
}

void TagManager::RegisterDefaultTag(int32_t value, std::string_view name)
{
    if (m_TagNameToValue.find(name) != m_TagNameToValue.end())
    {
        if (!name.empty())
            LogRegistrationClash("Default GameObject Tag: ", name, GetInstanceID());
    }
    else
    {
        m_TagNameToValue.emplace(TagString(name.data(), name.size()), value);
    }

    if (m_TagValueToName.find(value) != m_TagValueToName.end())
        LogRegistrationClash("Default GameObject Tag for name: ", name, GetInstanceID());
    else
        m_TagValueToName.emplace(value, TagString(name.data(), name.size()));
}

void TagManager::RegisterDefaultLayer(int32_t index, std::string_view name)
{
    if (index < 0 || index >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return;
    }
    // An empty name is an unnamed layer. Mapping "" to a layer would make NameToLayer("") answer
    // the first unnamed user layer, and a mask built from it would select that layer.
    if (name.empty())
        return;

    if (m_LayerNameToIndex.find(name) != m_LayerNameToIndex.end())
        LogRegistrationClash("Default GameObject BitMask: ", name, GetInstanceID());
    else
        m_LayerNameToIndex.emplace(TagString(name.data(), name.size()), index);

    TagString& stored = m_LayerNames[index];
    if (stored.empty())
        stored.assign(name.data(), name.size());
    else
        LogRegistrationClash("Default GameObject BitMask for name: ", name, GetInstanceID());
}

const TagString& TagManager::LayerToName(int32_t index) const
{
    if (index >= 0 && index < kLayerCount)
        return m_LayerNames[index];
    ErrorString("Layer index out of bounds");
    static const TagString s_EmptyName;
    return s_EmptyName;
}

int32_t TagManager::NameToLayer(std::string_view name) const
{
    NameToNumberMap::const_iterator found = m_LayerNameToIndex.find(name);
    return found != m_LayerNameToIndex.end() ? found->second : -1;
}

int32_t TagManager::GetSortingLayerValueFromUniqueID(uint32_t id) const
{
    if (id == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == id)
            return static_cast<int32_t>(i) - m_DefaultSortingLayerIndex;
    }
    return 0;
}

bool TagManager::IsSortingLayerUniqueIDValid(uint32_t id) const
{
    if (id == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == id)
            return true;
    }
    return false;
}

void TagManager::EnsureDefaultSortingLayer()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == 0)
            return;
    }
    SortingLayerEntry defaultLayer;
    defaultLayer.name = kDefaultSortingLayerName;
    defaultLayer.uniqueID = 0;
    m_SortingLayers.insert(m_SortingLayers.begin(), defaultLayer);
    m_DefaultSortingLayerIndex = 0;
}

void TagManager::UpdateDefaultSortingLayerIndex()
{
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerIndex = static_cast<int32_t>(i);
            return;
        }
    }
    m_DefaultSortingLayerIndex = 0;
}

void TagManager::RegisterStoredTags(const NameArray& tags)
{
    int32_t value = kFirstUserTag;
    for (const TagString& name : tags)
    {
        if (name.empty())
            continue;
        // Values past the user range would never be written back, and game objects keep tags in
        // 16 bits, so a huge list would wrap onto the built-in tags.
        if (value > kLastUserTag)
        {
            ErrorStringObject(Format("The stored tag list holds more than %d tags; the rest are ignored.", int(kLastUserTag - kFirstUserTag + 1)), GetInstanceID());
            return;
        }
        RegisterDefaultTag(value, std::string_view(name.data(), name.size()));
        ++value;
    }
}

void TagManager::RegisterStoredLayers(const NameArray& layers)
{
    if (layers.size() != static_cast<size_t>(kLayerCount))
    {
        WarningStringObject(Format("The stored layer list holds %zu names instead of %d; missing layers keep their names and extra ones are ignored.",
                                layers.size(), int(kLayerCount)),
            GetInstanceID());
    }
    // Built-in layers keep their built-in names whatever the data says.
    for (int32_t i = kFirstUserLayer; i < kLayerCount && static_cast<size_t>(i) < layers.size(); ++i)
        RegisterDefaultLayer(i, std::string_view(layers[static_cast<size_t>(i)].data(), layers[static_cast<size_t>(i)].size()));
}

TagManager* GetTagManagerPtr()
{
    return static_cast<TagManager*>(GetManagerFromContext(kTagManagerSlot));
}

TagManager& GetTagManager()
{
    return *GetTagManagerPtr();
}
