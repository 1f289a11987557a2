// Interned channel layouts: one immutable VertexFormat per distinct eight-channel table, each caching
// the device vertex declarations its draws ask for, keyed by requested channels and an optional
// additional stream format. The declarations come through a provider the graphics device side
// installs, so this library needs no device header.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Vertex/ChannelLayout.h"

struct VertexDeclaration;

// What a device offers vertex formats: a declaration for a channel table, and the channels that
// must always have a source when a shader asks for them (fed from constant default streams).
class VertexDeclarationProvider
{
public:
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) = 0;
    virtual uint32_t GetRequiredVertexChannels() const = 0;

protected:
    ~VertexDeclarationProvider() = default;
};

// The engine-facing device and the worker-side one (the same one without a threaded device); null
// clears. Without a provider declarations are null and no channel is required.
void SetVertexDeclarationProviders(VertexDeclarationProvider* engineFacing, VertexDeclarationProvider* real);
VertexDeclarationProvider* GetVertexDeclarationProvider(bool realDevice);
// A declaration belongs to the device that made it: when the device changes, every format's
// cached declarations are dropped (each format notices on its next request).
void ForgetCachedVertexDeclarations();

// Normal and tangent read the kind 1 default stream, every other channel kind 0.
inline int32_t GetDefaultStreamKind(int32_t channel)
{
    return channel == kShaderChannelNormal || channel == kShaderChannelTangent ? 1 : 0;
}

class VertexFormat
{
public:
    VertexFormat(uint32_t id, const VertexChannelsLayout& channels, bool useRealDevice);
    VertexFormat(const VertexFormat&) = delete;
    VertexFormat& operator=(const VertexFormat&) = delete;

    // The declaration for the requested channels (those the format lacks are dropped unless they are
    // required or texture coordinates), with the additional format's streams after this one's.
    VertexDeclaration* GetVertexDeclaration(uint32_t requestedChannels, const VertexFormat* additional);
    // The channel table GetVertexDeclaration hands the device, streams counted in binding order.
    VertexChannelsLayout BuildDeclarationChannels(uint32_t mask, const VertexFormat* additional, uint32_t required) const;

    uint32_t GetID() const { return m_ID; }
    uint32_t GetAvailableChannels() const { return m_AvailableChannels; }
    const VertexChannelsLayout& GetChannels() const { return m_Channels; }
    // 1 + the highest stream of a present channel; 0 when none.
    uint32_t GetStreamCount() const;
    size_t GetCachedDeclarationCount() const { return m_Declarations.size(); }

private:
    struct CachedDeclaration
    {
        const VertexFormat* additional;
        uint32_t mask;
        VertexDeclaration* declaration;
    };

    uint32_t m_ID;
    uint32_t m_AvailableChannels;
    VertexChannelsLayout m_Channels;
    // Sorted by (additional format, mask).
    std::vector<CachedDeclaration, LabelAllocator<CachedDeclaration, kMemVertexData>> m_Declarations;
    // The device generation the cached declarations were made under.
    uint32_t m_DeclarationGeneration;
    bool m_UseRealDevice;
};

class MeshVertexFormatManager
{
public:
    MeshVertexFormatManager();
    ~MeshVertexFormatManager();
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    // Find or create; pointers stay valid until the manager is destroyed.
    VertexFormat* GetVertexFormat(const VertexChannelsLayout& channels);
    // The single-stream layout of the mask's channels in the default formats.
    VertexFormat* GetDefaultVertexFormat(uint32_t channelMask);
    size_t GetFormatCount() const { return m_Formats.size(); }

private:
    typedef std::pair<const VertexChannelsLayout, VertexFormat*> Entry;
    std::map<VertexChannelsLayout, VertexFormat*, ChannelLayoutLess, LabelAllocator<Entry, kMemVertexData>> m_Formats;
    uint32_t m_Counter;
};

MeshVertexFormatManager& GetMeshVertexFormatManager();
