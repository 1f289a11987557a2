// The device's vertex and index buffers as the engine sees them: each API device derives its own,
// and every buffer a device creates is linked into one of the device's two lists.
#pragma once

#include <cstdint>

// A node of an intrusive circular list; a lone node points at itself.
struct GfxBufferListNode
{
    GfxBufferListNode* prev = this;
    GfxBufferListNode* next = this;

    bool IsInList() const { return next != this; }
    // Puts this node right after head (at the front of head's list), out of any list it was in.
    void InsertAfter(GfxBufferListNode& head);
    void RemoveFromList();

    GfxBufferListNode() = default;
    GfxBufferListNode(const GfxBufferListNode&) = delete;
    GfxBufferListNode& operator=(const GfxBufferListNode&) = delete;
};

class GfxBuffer
{
public:
    virtual ~GfxBuffer();

    // Bytes of storage the buffer holds (set by the device when it (re)creates the storage).
    int32_t GetBufferSize() const { return m_BufferSize; }
    void SetBufferSize(int32_t size) { m_BufferSize = size; }

    GfxBufferListNode& GetListNode() { return m_ListNode; }

protected:
    GfxBuffer() = default;

private:
    GfxBufferListNode m_ListNode;
    int32_t m_BufferSize = 0;
};

class VertexBuffer : public GfxBuffer
{
};

class IndexBuffer : public GfxBuffer
{
};
