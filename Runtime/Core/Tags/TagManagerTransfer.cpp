// The tag manager's field walk and serialization entry points.
#include "Runtime/Core/Tags/TagManager.h"

#include <cstdio>

#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    constexpr int16_t kTagManagerVersion = 2;
    constexpr uint32_t kTagManagerNameListMetaFlags = 2048;
}

// Reading and writing visit tags, layers and m_SortingLayers in the same order under the same
// names; a change to one branch needs the matching change in the other.
template<class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    // The global-manager part has no fields of its own.
    transfer.SetVersion(kTagManagerVersion);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        return;
    }
    else if constexpr (TransferFunction::IsReading())
    {
        // Old names are cleared first, so tags from an earlier load do not survive beside the ones
        // registered below.
        ResetTagsAndLayers();

        NameArray tags;
        transfer.Transfer(tags, "tags", kTagManagerNameListMetaFlags);
        RegisterStoredTags(tags);

        // Pre-filled with the current names, so layers the data lacks keep them.
        NameArray layers(m_LayerNames, m_LayerNames + kLayerCount);
        transfer.Transfer(layers, "layers", kTagManagerNameListMetaFlags);
        if constexpr (TransferFunction::IsConvertingRead())
        {
            // Version 1 kept one field per layer instead of the list.
            if (!transfer.DidReadLastField())
            {
                // This path indexes the list up to kLayerCount, so it relies on the missed read
                // leaving the pre-filled length intact.
                char fieldName[32];
                for (int32_t i = 0; i < kLayerCount; ++i)
                {
                    // The number is the absolute layer index in both forms; user layers do not
                    // restart at 0.
                    std::snprintf(fieldName, sizeof(fieldName), i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", int(i));
                    transfer.Transfer(layers[static_cast<size_t>(i)], fieldName);
                }
            }
        }
        RegisterStoredLayers(layers);

        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
        EnsureDefaultSortingLayer();
        // Runs after the default layer is ensured, so there is an entry to index.
        UpdateDefaultSortingLayerIndex();
    }
    else
    {
        NameArray tags;
        for (const TagValueMap::value_type& entry : m_TagValueToName)
        {
            // Only tags in the user range are stored; those outside it never reach the file.
            if (entry.first >= kFirstUserTag && entry.first <= kLastUserTag)
                tags.push_back(entry.second);
        }
        transfer.Transfer(tags, "tags", kTagManagerNameListMetaFlags);
        NameArray layers(m_LayerNames, m_LayerNames + kLayerCount);
        transfer.Transfer(layers, "layers", kTagManagerNameListMetaFlags);
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(TagManager)
