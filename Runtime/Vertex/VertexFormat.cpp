// The vertex format registry and the per-format declaration cache.
#include "Runtime/Vertex/VertexFormat.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Vertex/VertexData.h"

namespace
{
    // Neither provider is deleted here, so whoever sets them keeps ownership. Both stay null until
    // SetVertexDeclarationProviders runs, and a format can then return only declarations it has
    // already cached.
    VertexDeclarationProvider* s_EngineFacingProvider = nullptr;
    VertexDeclarationProvider* s_RealProvider = nullptr;
    MeshVertexFormatManager* s_Manager = nullptr;
    // Each format remembers the value it last saw. Raising the counter makes it drop its list on
    // its next request, so the formats need not be walked.
    std::atomic<uint32_t> s_DeclarationGeneration{ 0 };

    void CreateMeshVertexFormatManager(void*)
    {
        // GetMeshVertexFormatManager may have built the manager before the registered
        // initialisation runs; a second one would orphan the formats already handed out.
        if (s_Manager == nullptr)
            s_Manager = ORVIX_NEW(MeshVertexFormatManager, kMemVertexData)();
    }

    void DestroyMeshVertexFormatManager(void*)
    {
        if (s_Manager == nullptr)
            return;
        ORVIX_DELETE(s_Manager, kMemVertexData);
        // Resetting the pointer makes a repeated cleanup harmless and lets a later request build a
        // new manager, whose IDs start at 1 again.
        s_Manager = nullptr;
    }

    // Area "Managers", name "MeshVertexFormatManager".
    InitCleanupRegistration s_MeshVertexFormatManagerRegistration(&CreateMeshVertexFormatManager, &DestroyMeshVertexFormatManager);
}

void SetVertexDeclarationProviders(VertexDeclarationProvider* engineFacing, VertexDeclarationProvider* real)
{
    s_EngineFacingProvider = engineFacing;
    // Without a separate real provider, both kinds of format ask the engine-facing one.
    s_RealProvider = real != nullptr ? real : engineFacing;
}

VertexDeclarationProvider* GetVertexDeclarationProvider(bool realDevice)
{
    return realDevice ? s_RealProvider : s_EngineFacingProvider;
}

void ForgetCachedVertexDeclarations()
{
    s_DeclarationGeneration.fetch_add(1, std::memory_order_relaxed);
}

VertexFormat::VertexFormat(uint32_t id, const VertexChannelsLayout& channels, bool useRealDevice)
    : m_ID(id)
    , m_AvailableChannels(GetChannelMask(channels))
    , m_Channels(channels)
    , m_DeclarationGeneration(s_DeclarationGeneration.load(std::memory_order_relaxed))
    , m_UseRealDevice(useRealDevice)
{
}

uint32_t VertexFormat::GetStreamCount() const
{
    uint32_t count = 0;
    for (const ChannelInfo& channel : m_Channels.channels)
    {
        // The result is the highest used stream index plus one, not the number of distinct
        // streams: channels in streams 0 and 2 give 3. An empty layout gives 0.
        if (channel.dimension != 0)
            count = std::max<uint32_t>(count, channel.stream + 1u);
    }
    return count;
}

VertexChannelsLayout VertexFormat::BuildDeclarationChannels(uint32_t mask, const VertexFormat* additional, uint32_t required) const
{
    uint32_t streamCount = GetStreamCount();
    VertexChannelsLayout extra = {};
    if (additional != nullptr)
    {
        extra = additional->m_Channels;
        for (ChannelInfo& channel : extra.channels)
        {
            // The additional format's streams are numbered after this format's own. If this one
            // uses streams 0 and 1, the other's stream 0 becomes 2, and default streams follow
            // after both.
            if (channel.dimension != 0)
                channel.stream = static_cast<uint8_t>(channel.stream + streamCount);
        }
        streamCount += additional->GetStreamCount();
    }

    VertexChannelsLayout result = {};
    int32_t defaultStreams[2] = { -1, -1 };
    int32_t lastTexCoord = -1;
    for (int32_t c = 0; c < kShaderChannelCount; ++c)
    {
        // Where both formats have the channel, the additional one wins.
        const ChannelInfo& source = extra.channels[c].dimension != 0 ? extra.channels[c] : m_Channels.channels[c];
        const bool isTexCoord = (kTexCoordChannelsMask & (1u << c)) != 0;
        if ((mask & (1u << c)) != 0)
        {
            if (source.dimension != 0)
            {
                result.channels[c] = source;
            }
            else if (isTexCoord && lastTexCoord >= 0)
            {
                // A missing later texture-coordinate set reads the last one present.
                result.channels[c] = result.channels[lastTexCoord].dimension != 0 ? result.channels[lastTexCoord]
                    : (extra.channels[lastTexCoord].dimension != 0 ? extra.channels[lastTexCoord] : m_Channels.channels[lastTexCoord]);
            }
            else if ((required & (1u << c)) != 0)
            {
                // A default stream takes its number only when a required channel is missing, and
                // channels of the same kind share it. The kind indexes defaultStreams, so it must
                // be 0 or 1.
                const int32_t kind = GetDefaultStreamKind(c);
                if (defaultStreams[kind] < 0)
                    defaultStreams[kind] = static_cast<int32_t>(streamCount++);
                const bool atStart = c == kShaderChannelNormal || c == kShaderChannelColor;
                result.channels[c] = ChannelInfo{ static_cast<uint8_t>(defaultStreams[kind]), static_cast<uint8_t>(atStart ? 0 : 4),
                    kChannelFormatColor, 4 };
            }
        }
        // This runs even for sets outside the mask, so TexCoord1 requested alone can still read a
        // present TexCoord0. It relies on channels being visited in ascending order.
        if (isTexCoord && source.dimension != 0)
            lastTexCoord = c;
    }
    return result;
}

VertexDeclaration* VertexFormat::GetVertexDeclaration(uint32_t requestedChannels, const VertexFormat* additional)
{
    // Declarations of a device that is gone would be used after it freed them.
    const uint32_t generation = s_DeclarationGeneration.load(std::memory_order_relaxed);
    if (generation != m_DeclarationGeneration)
    {
        // The entries are dropped without being freed, because the declarations belong to the
        // provider.
        m_Declarations.clear();
        m_DeclarationGeneration = generation;
    }
    VertexDeclarationProvider* provider = GetVertexDeclarationProvider(m_UseRealDevice);
    const uint32_t required = provider != nullptr ? provider->GetRequiredVertexChannels() : 0;
    // Dropping bits that cannot matter lets more requests share an entry: with 0x03 available and
    // nothing required, 0x87 becomes 0x03. Texture-coordinate bits stay because a missing set can
    // fall back to another.
    const uint32_t mask = requestedChannels & (m_AvailableChannels | required | kTexCoordChannelsMask);
    auto less = [](const CachedDeclaration& entry, const std::pair<const VertexFormat*, uint32_t>& key) {
        // std::less gives a total order even for unrelated pointers, which the binary search
        // needs.
        return entry.additional != key.first ? std::less<const VertexFormat*>()(entry.additional, key.first) : entry.mask < key.second;
    };
    const std::pair<const VertexFormat*, uint32_t> key(additional, mask);
    auto found = std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key, less);
    if (found != m_Declarations.end() && found->additional == additional && found->mask == mask)
        return found->declaration;
    if (provider == nullptr)
        return nullptr;
    VertexDeclaration* declaration = provider->GetVertexDeclaration(BuildDeclarationChannels(mask, additional, required));
    // A null result is not cached, so the next request asks the provider again. Inserting at the
    // searched position keeps the list sorted, provided nothing changes the list in between.
    if (declaration != nullptr)
        m_Declarations.insert(found, CachedDeclaration{ additional, mask, declaration });
    return declaration;
}

MeshVertexFormatManager::MeshVertexFormatManager()
    : m_Counter(0)
{
}

MeshVertexFormatManager::~MeshVertexFormatManager()
{
    // The manager owns its formats, so pointers from GetVertexFormat die with it.
    for (auto& entry : m_Formats)
        ORVIX_DELETE(entry.second, kMemVertexData);
}

VertexFormat* MeshVertexFormatManager::GetVertexFormat(const VertexChannelsLayout& channels)
{
    // Equal layouts share one format, so its declaration cache is shared too.
    auto found = m_Formats.find(channels);
    if (found != m_Formats.end())
        return found->second;
    VertexFormat* format = ORVIX_NEW(VertexFormat, kMemVertexData)(++m_Counter, channels, false);
    m_Formats.emplace(channels, format);
    return format;
}

VertexFormat* MeshVertexFormatManager::GetDefaultVertexFormat(uint32_t channelMask)
{
    // The table must start zeroed: the builder leaves channels outside the mask untouched, and the
    // whole layout serves as the lookup key.
    VertexChannelsLayout channels = {};
    BuildDefaultChannelLayout(channelMask & kAllChannelsMask, kDefaultChannelFormats, channels.channels);
    return GetVertexFormat(channels);
}

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    if (s_Manager == nullptr)
        CreateMeshVertexFormatManager(nullptr);
    return *s_Manager;
}
