// The cache of vertex declarations a device keeps.
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

VertexDeclarationCache::VertexDeclarationCache() = default;

VertexDeclarationCache::~VertexDeclarationCache() = default;

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    auto found = m_Declarations.find(layout);
    if (found != m_Declarations.end())
        return found->second;
    // Whatever the derived class returns is cached, so a null result is also returned for this
    // layout until Clear.
    VertexDeclaration* declaration = CreateVertexDeclaration(layout);
    m_Declarations.emplace(layout, declaration);
    return declaration;
}

void VertexDeclarationCache::Clear()
{
    // The map still holds the released pointers until the clear below, so DestroyVertexDeclaration
    // must not look layouts up in this cache.
    for (auto& entry : m_Declarations)
        DestroyVertexDeclaration(entry.second);
    m_Declarations.clear();
}
