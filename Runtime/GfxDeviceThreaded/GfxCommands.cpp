// The bulk-data forms of the command stream: pointer, copied and streamed blocks.
#include "Runtime/GfxDeviceThreaded/GfxCommands.h"

// Builds one case label per entry of ORVIX_GFX_COMMAND_LIST, so 10004 (Clear) answers true. Two
// entries with the same kId would be duplicate case labels and stop the build.
bool IsKnownGfxCommand(uint32_t id)
{
    switch (id)
    {
#define ORVIX_GFX_COMMAND_CASE(name) case GfxCommands::name::kId:
        ORVIX_GFX_COMMAND_LIST(ORVIX_GFX_COMMAND_CASE)
#undef ORVIX_GFX_COMMAND_CASE
        return true;
    default:
        return false;
    }
}

// Picks one of three forms from values the reader also knows, so the stream carries no tag: the
// bare pointer, streamed pieces for a block above the capacity, or one copied window.
void GfxCommandWriter::Block(const void* const& data, uint32_t size, bool pointerOnly)
{
    if (pointerOnly)
    {
        Item(data);
    }
    else if (size > m_Stream.GetCapacity() && !m_Recording)
    {
        m_Stream.WriteData(data, size, 4, GfxCommands::kStreamChunkSize);
    }
    else
    {
        m_Stream.WriteSubmitData();
        if (size != 0)
        {
            void* target = m_Stream.GetWriteDataPointer(GfxCommands::RoundUp4(size), 4);
            if (target != nullptr)
                std::memcpy(target, data, size);
        }
    }
    m_Stream.WriteSubmitData();
}

void GfxCommandWriter::Streamed(const void* const& data, uint32_t size)
{
    m_Stream.WriteData(data, size, 4, GfxCommands::kStreamChunkSize);
}

void GfxCommandReader::Block(const void*& data, uint32_t size, bool pointerOnly)
{
    data = nullptr;
    if (m_Failed)
        return;
    if (pointerOnly)
    {
        Item(data);
        m_Stream.ReadReleaseData();
        return;
    }
    // Has to mirror the writer's test, with m_ReplayingList equal to its m_Recording; otherwise
    // the two sides would follow different layouts.
    if (size > m_Stream.GetCapacity() && !m_ReplayingList)
    {
        Streamed(data, size);
        return;
    }
    // Gives back the ring space before the block. Items read so far were copied out, so they
    // survive this.
    m_Stream.ReadReleaseData();
    if (size == 0)
        return;
    data = m_Stream.GetReadDataPointer(GfxCommands::RoundUp4(size), 4);
    if (data == nullptr)
        m_Failed = true;
}

void GfxCommandReader::Streamed(const void*& data, uint32_t size)
{
    data = nullptr;
    if (m_Failed)
        return;
    // Each block gets its own buffer. When the outer vector grows, the inner vectors move but
    // their bytes do not, so earlier data pointers stay valid.
    m_Scratch.emplace_back(size);
    if (!m_Stream.ReadData(m_Scratch.back().data(), size, 4, GfxCommands::kStreamChunkSize))
    {
        m_Failed = true;
        return;
    }
    data = m_Scratch.back().data();
}
