// The tag manager as a file stores it, written independently of the manager's own field walk: the
// tags, 32 layers (unnamed unless a test names them) and the sorting layers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StoredSortingLayer
{
    std::string name;
    uint32_t uniqueID = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(uniqueID, "uniqueID");
    }
    static const char* GetTypeString() { return "SortingLayerEntry"; }
};

struct StoredTagManager
{
    std::vector<std::string> tags;
    std::vector<std::string> layers = std::vector<std::string>(32);
    std::vector<StoredSortingLayer> m_SortingLayers;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(tags, "tags", 2048);
        transfer.Transfer(layers, "layers", 2048);
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    }
    static const char* GetTypeString() { return "TagManager"; }
};
