// Whole-object type-tree generation.
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"

namespace
{
    size_t RegisteredInstanceSize(Object& object)
    {
        const ClassInfo* info = Object::GetClassInfo(object.GetClassIDVirtual());
        return info != nullptr && info->instanceSize > 0 ? static_cast<size_t>(info->instanceSize) : 0;
    }
}

void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t options)
{
    tree.Reset();
    // Offsets are taken from the start of the whole object, which the registered size measures.
    TypeTreeTransfer transfer(tree, options, dynamic_cast<const void*>(&object), RegisteredInstanceSize(object));
    object.VirtualRedirectTransfer(transfer);
}

bool IsCurrentLayoutEqual(Object& object, const TypeTree& stored, uint32_t options)
{
    TypeTree current;
    TypeTreeTransfer transfer(current, options | kGenerateForComparison, dynamic_cast<const void*>(&object), RegisteredInstanceSize(object));
    transfer.SetExpectedLayout(stored);
    // An equal layout has as many nodes as the stored root's subtree.
    current.Nodes().reserve(transfer.GetExpectedNodeCount());
    object.VirtualRedirectTransfer(transfer);
    if (transfer.TextsDeferred())
    {
        // Every node was placed and named as the stored one at its place; what the full comparison
        // would still look at is the number of nodes and each node's size, version and align flag.
        const TypeTree::NodeArray& nodes = current.Nodes();
        const TypeTree::NodeArray& storedNodes = stored.Nodes();
        bool same = nodes.size() == transfer.GetExpectedNodeCount();
        for (size_t i = 0; same && i < nodes.size(); ++i)
        {
            same = nodes[i].m_ByteSize == storedNodes[i].m_ByteSize && nodes[i].m_Version == storedNodes[i].m_Version
                && (nodes[i].m_MetaFlag & kAlignBytesFlag) == (storedNodes[i].m_MetaFlag & kAlignBytesFlag);
        }
        if (same)
            return true;
        // The walk by children may still find them equal (a stored node it never reaches), so it
        // gets the whole generated layout.
        transfer.KeepTexts();
    }
    return AreTypeTreesEqual(current.Root(), stored.Root());
}
