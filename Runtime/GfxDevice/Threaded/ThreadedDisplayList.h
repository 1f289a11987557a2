// A recorded command sequence the worker replays in place of the commands it holds. Values the
// recording marked for patching are fetched again at every call and written over the recorded ones
// in a copy the replay reads.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Threads/ThreadSharedObject.h"

class ThreadedDisplayList : public ThreadSharedObject
{
public:
    ThreadedDisplayList(const void* bytes, size_t size);

    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }
    // out becomes the recorded bytes with the patch values applied: a sequence of (offset, size)
    // word pairs, each followed by size bytes padded to a word. Patches outside the bytes are
    // ignored.
    void Patch(const void* values, uint32_t valueBytes, std::vector<uint8_t>& out) const;

private:
    std::vector<uint8_t> m_Bytes;
};
