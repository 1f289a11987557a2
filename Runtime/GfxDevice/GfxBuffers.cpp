// The device's vertex and index buffers and their list node.
#include "Runtime/GfxDevice/GfxBuffers.h"

void GfxBufferListNode::InsertAfter(GfxBufferListNode& head)
{
    RemoveFromList();
    prev = &head;
    next = head.next;
    head.next->prev = this;
    head.next = this;
}

void GfxBufferListNode::RemoveFromList()
{
    prev->next = next;
    next->prev = prev;
    prev = next = this;
}

GfxBuffer::~GfxBuffer()
{
    m_ListNode.RemoveFromList();
}
