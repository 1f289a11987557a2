// The global manager that names the tags, the 32 layers and the ordered sorting layers, and turns
// those names into the numbers game objects, renderers and canvases store.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemManager>> TagString;

struct SortingLayerEntry
{
    TagString name;
    uint32_t uniqueID = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(uniqueID, "uniqueID");
    }
    static const char* GetTypeString() { return "SortingLayerEntry"; }

    bool operator==(const SortingLayerEntry& other) const = default;
};

class TagManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 78;
    static constexpr const char* kClassName = "TagManager";
    static constexpr bool kIsAbstract = false;

    static constexpr int32_t kLayerCount = 32;
    static constexpr int32_t kFirstUserLayer = 8;
    // Stored tags are numbered from here in the order they are stored; only values up to
    // kLastUserTag are written back, so no more are handed out.
    static constexpr int32_t kFirstUserTag = 20000;
    static constexpr int32_t kLastUserTag = 30000;

    typedef std::map<TagString, int32_t, std::less<>, LabelAllocator<std::pair<const TagString, int32_t>, kMemManager>> NameToNumberMap;
    typedef std::map<int32_t, TagString, std::less<int32_t>, LabelAllocator<std::pair<const int32_t, TagString>, kMemManager>> TagValueMap;
    typedef std::vector<SortingLayerEntry, LabelAllocator<SortingLayerEntry, kMemManager>> SortingLayerArray;
    typedef std::vector<TagString, LabelAllocator<TagString, kMemManager>> NameArray;

    // Empty: no tags, no layer names, no sorting layers. Reset (or a read) fills in the built-ins.
    explicit TagManager(MemLabelId label);
    ~TagManager() override;

    int32_t GetClassIDVirtual() const override;
    // Back to the built-in tags, layers and the one "Default" sorting layer.
    void Reset() override;
    // Names only: the manager never refers to other objects.
    bool IgnoresReferences() const override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()

    // "tags", "layers" and "m_SortingLayers" (class version 2). Every read starts from Reset;
    // the field walk is in TagManagerTransfer.cpp.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // Adds name -> value and value -> name; an entry already there is kept and reported.
    void RegisterDefaultTag(int32_t value, std::string_view name);
    // Adds name -> index and names the layer unless it is named already; both clashes are
    // reported and keep what was there. An empty name registers nothing.
    void RegisterDefaultLayer(int32_t index, std::string_view name);

    // The stored name (empty for an unnamed layer); outside 0..31 an error and the empty name.
    const TagString& LayerToName(int32_t index) const;
    // -1 when no layer has the name.
    int32_t NameToLayer(std::string_view name) const;

    // The layer's drawing position counted from "Default" (earlier layers are negative); 0 for
    // ID 0 and for an ID no sorting layer has.
    int32_t GetSortingLayerValueFromUniqueID(uint32_t id) const;
    bool IsSortingLayerUniqueIDValid(uint32_t id) const;
    // Puts {"Default", 0} in front when no sorting layer has unique ID 0.
    void EnsureDefaultSortingLayer();

    const NameToNumberMap& GetTagNameToValue() const { return m_TagNameToValue; }
    const TagValueMap& GetTagValueToName() const { return m_TagValueToName; }
    const NameToNumberMap& GetLayerNameToIndex() const { return m_LayerNameToIndex; }
    const SortingLayerArray& GetSortingLayers() const { return m_SortingLayers; }
    int32_t GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }

private:
    void ResetTagsAndLayers();
    void RegisterStoredTags(const NameArray& tags);
    void RegisterStoredLayers(const NameArray& layers);
    void UpdateDefaultSortingLayerIndex();

    NameToNumberMap m_TagNameToValue;
    TagValueMap m_TagValueToName;
    NameToNumberMap m_LayerNameToIndex;
    TagString m_LayerNames[kLayerCount];
    SortingLayerArray m_SortingLayers;
    int32_t m_DefaultSortingLayerIndex;
};

// Context slot 2; null before the global managers are loaded.
TagManager* GetTagManagerPtr();
// Only valid once the global managers are loaded.
TagManager& GetTagManager();
