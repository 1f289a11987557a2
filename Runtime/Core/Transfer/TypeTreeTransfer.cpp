// Whole-object type-tree generation.
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Transfer/TypeTree.h"

void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t options)
{
    tree.Reset();
    const ClassInfo* info = Object::GetClassInfo(object.GetClassIDVirtual());
    const size_t instanceSize = info != nullptr && info->instanceSize > 0 ? static_cast<size_t>(info->instanceSize) : 0;
    // Offsets are taken from the start of the whole object, which the registered size measures.
    TypeTreeTransfer transfer(tree, options, dynamic_cast<const void*>(&object), instanceSize);
    object.VirtualRedirectTransfer(transfer);
}
