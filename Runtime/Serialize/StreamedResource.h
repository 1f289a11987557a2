// The serialized reference to a byte range of a file, for data that is streamed from the file when it
// is used instead of being held in the object (audio clips name their sound data with it).
#pragma once

#include <cstdint>
#include <string>

struct StreamedResource
{
    // Path of the file that holds the data.
    std::string m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    // All three fields, the path byte for byte.
    bool operator==(const StreamedResource& other) const;
    bool operator!=(const StreamedResource& other) const { return !(*this == other); }

    // The same fields for every transfer kind. A converting read looks each one up by name in the
    // stored tree, so a field the stored data lacks keeps its value. Whether the range lies inside
    // the file is for the code that streams it to check.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Size, "m_Size");
    }
    static const char* GetTypeString() { return "StreamedResource"; }
};
