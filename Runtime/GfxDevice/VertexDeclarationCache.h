// The cache of vertex declarations a device keeps: one declaration per distinct 32-byte channel
// layout, made on first request and kept until the device clears the cache.
#pragma once

#include <map>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Vertex/ChannelLayout.h"

// A device's vertex declaration; API devices derive theirs with the API objects.
struct VertexDeclaration
{
    VertexChannelsLayout layout;
};

class VertexDeclarationCache
{
public:
    VertexDeclarationCache();
    // Derived caches call Clear in their own destructor, while their release operation still runs.
    virtual ~VertexDeclarationCache();
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;

    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout);
    // Releases every cached declaration in key order and empties the cache.
    void Clear();
    size_t GetCount() const { return m_Declarations.size(); }

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    typedef std::pair<const VertexChannelsLayout, VertexDeclaration*> Entry;
    std::map<VertexChannelsLayout, VertexDeclaration*, ChannelLayoutLess, LabelAllocator<Entry, kMemGfxDevice>> m_Declarations;
};
