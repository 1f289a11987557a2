// Cloning: producing and linking the copies under the object lock, copying their data through an
// in-memory stream, remapping their references, naming and waking them.
#include "Runtime/Core/Clone/CloneObject.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Clone/TempRemapTable.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Transfer/AwakeFromLoadQueue.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/RemapPPtrsTransfer.h"
#include "Runtime/Core/Transfer/TransferOptions.h"

namespace
{
    // The write and the remap run as an in-memory copy, so Component leaves m_GameObject and
    // Transform leaves m_Children and m_Father alone: the links made while producing survive.
    const uint32_t kCloneWriteOptions = kInMemoryCopy;
    // The read back also carries bit 28, which marks data that a clone reads (not a load).
    const uint32_t kCloneReadOptions = kInMemoryCopy | (1u << 28);

    // Gives a cloned script behaviour the source's script: by the source's script reference when
    // it resolves, else by its script class. The script bridge installs the hooks.
    void CloneTarmicBehaviourScript(Component& clone, Component& source)
    {
        const ScriptComponentHooks& hooks = GetScriptComponentHooks();
        if (hooks.setBehaviourScript == nullptr)
            return;
        Object* script = hooks.getBehaviourScript != nullptr ? hooks.getBehaviourScript(source) : nullptr;
        hooks.setBehaviourScript(clone, script, GetComponentScriptClass(source));
    }

    // One new object of the source's class with a fresh run-time instance ID; the object lock is
    // held. Null (logged) when the class has no way to produce objects.
    Object* ProduceClone(Object& source, TempRemapTable& table)
    {
        const int32_t classID = source.GetClassID();
        Object* clone = Object::Produce(classID, 0, kMemBaseObject, kCreateLockHeld);
        if (clone == nullptr)
        {
            ErrorStringObject(Format("Can't clone '%s': objects of class '%s' can't be produced.", source.GetName(), source.GetClassName()), source.GetInstanceID());
            return nullptr;
        }
        if (IsDerivedFrom(classID, kTarmicBehaviourClassID))
            CloneTarmicBehaviourScript(static_cast<Component&>(*clone), static_cast<Component&>(source));
        table.Add(source.GetInstanceID(), clone->GetInstanceID());
        return clone;
    }

    // The game object and its components in order, produced and linked the way loading would
    // leave them, without any notice or message.
    GameObject* CloneOneGameObject(GameObject& source, TempRemapTable& table)
    {
        GameObject* clone = static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateLockHeld));
        if (clone == nullptr)
        {
            ErrorStringObject(Format("Can't clone '%s': game objects can't be produced.", source.GetName()), source.GetInstanceID());
            return nullptr;
        }
        table.Add(source.GetInstanceID(), clone->GetInstanceID());
        source.CopyGameObjectFields(*clone);

        const GameObject::Container& sourceComponents = source.GetComponentContainer();
        GameObject::Container& components = clone->GetComponentContainerForLoading();
        components.reserve(sourceComponents.size());
        for (const GameObject::ComponentPair& pair : sourceComponents)
        {
            if (pair.component == nullptr)
                continue;
            Object* component = ProduceClone(*pair.component, table);
            if (component == nullptr)
                continue;
            clone->AddComponentRaw(static_cast<Component*>(component));
            // The recorded class ID is the one the fast searches compare; keep the source's.
            components.back().classID = pair.classID;
        }
        return clone;
    }

    // The game object and, through its transform, its children, in the order a walk down the
    // hierarchy meets them; on a stack of its own, so a hierarchy of any depth is copied without
    // deepening the call stack. A game object is copied once: one met again (a link back up the
    // hierarchy, or a child listed twice) is left out of the copy with an error.
    GameObject* CloneGameObjectHierarchy(GameObject& root, TempRemapTable& table)
    {
        struct Pending
        {
            GameObject* source;
            Transform* cloneParent;
        };
        std::vector<Pending, LabelAllocator<Pending, kMemTempAlloc>> pending;
        std::unordered_set<int32_t> copied;
        GameObject* rootClone = nullptr;
        pending.push_back(Pending{ &root, nullptr });
        while (!pending.empty())
        {
            const Pending next = pending.back();
            pending.pop_back();
            GameObject& source = *next.source;
            if (!copied.insert(source.GetInstanceID()).second)
            {
                ErrorStringObject(Format("Cloning: '%s' is reached twice through its hierarchy's links; it is copied once.", source.GetName()), source.GetInstanceID());
                continue;
            }
            GameObject* clone = CloneOneGameObject(source, table);
            if (clone == nullptr)
                continue;
            if (rootClone == nullptr)
                rootClone = clone;
            Transform* cloneTransform = AsTransform(clone->GetTransformPtr());
            if (next.cloneParent != nullptr && cloneTransform != nullptr)
            {
                cloneTransform->SetParentInternal(next.cloneParent);
                next.cloneParent->GetChildrenInternal().push_back(cloneTransform);
            }
            Transform* sourceTransform = AsTransform(source.GetTransformPtr());
            if (sourceTransform == nullptr || cloneTransform == nullptr)
                continue;
            cloneTransform->CopyLocalTRS(*sourceTransform);
            const std::vector<Transform*>& children = sourceTransform->GetChildren();
            cloneTransform->GetChildrenInternal().reserve(children.size());
            // Reversed onto the stack, so the first child and its subtree are copied first.
            for (size_t i = children.size(); i-- > 0;)
            {
                Transform* child = children[i];
                if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                    pending.push_back(Pending{ child->GetGameObjectPtr(), cloneTransform });
            }
        }
        return rootClone;
    }

    // Nothing has seen the clones yet: they leave as quietly as they came. Each one's clean-up
    // unlinks it from the others first. The object lock is held.
    void DiscardClones(TempRemapTable& table)
    {
        for (size_t i = table.size(); i-- > 0;)
            DeleteObjectInternal(Object::IDToPointer(table[i].cloneInstanceID));
        table.Clear();
    }

    // Under the object lock, so the preload thread cannot create or destroy objects meanwhile. The
    // root is the source's game object when it has one.
    void ProduceClones(Object& source, TempRemapTable& table)
    {
        GameObject* root = nullptr;
        if (source.IsDerivedFromClassID(GameObject::kClassID))
            root = static_cast<GameObject*>(&source);
        else if (source.IsDerivedFromClassID(Component::kClassID))
            root = static_cast<Component&>(source).GetGameObjectPtr();

        LockObjectCreation();
        if (root != nullptr)
            CloneGameObjectHierarchy(*root, table);
        else
            ProduceClone(source, table);
        // A component left out of the copy is only logged, unless it is the one asked for.
        if (table.FindClone(source.GetInstanceID()) == 0)
            DiscardClones(table);
        UnlockObjectCreation();
    }

    // Writes each source into one reused memory stream, reads it back into the clone, then remaps
    // the clone's references through the table. Game objects and plain transforms were copied
    // while producing; a rect transform's own fields come through here like any component's.
    void CopyClonedData(const TempRemapTable& table)
    {
        BlockMemoryCacheWriter stream(kMemTempAlloc);
        RemapFunctorTempRemapTable functor(table);
        RemapPPtrsTransfer remap(kCloneWriteOptions, true);
        remap.SetGenerateIDFunctor(&functor);

        for (const TempRemapPair& pair : table)
        {
            Object* source = Object::IDToPointer(pair.sourceInstanceID);
            Object* clone = Object::IDToPointer(pair.cloneInstanceID);
            if (source == nullptr || clone == nullptr)
                continue;
            const int32_t classID = source->GetClassID();
            if (classID == GameObject::kClassID || classID == Transform::kClassID)
                continue;

            BinaryWriteTransfer write;
            CachedWriter& writer = write.SetupWrite(kCloneWriteOptions, 0, 0);
            writer.InitWrite(stream);
            source->VirtualRedirectTransfer(write);
            if (!writer.CompleteWriting())
            {
                ErrorStringObject(Format("Cloning '%s': its data could not be copied (out of memory); the clone keeps its defaults.", source->GetName()), source->GetInstanceID());
                continue;
            }

            MemoryCacherReadBlocks blocks(stream.GetBlocks(), stream.GetLength(), BlockMemoryCacheWriter::kBlockSize);
            BinaryReadTransfer read;
            CachedReader& reader = read.SetupRead(kCloneReadOptions, clone->GetMemoryLabel());
            reader.InitRead(blocks, 0, stream.GetLength());
            clone->VirtualRedirectTransfer(read);
            const uint64_t end = reader.End();
            // A class whose read does not mirror its write; the copy is not trustworthy, say so.
            if (reader.IsOutOfBounds() || end != stream.GetLength())
                ErrorStringObject(Format("Cloning '%s' (%s): reading the copy back used %llu of %llu bytes.", source->GetName(), source->GetClassName(),
                                      static_cast<unsigned long long>(end), static_cast<unsigned long long>(stream.GetLength())),
                    clone->GetInstanceID());

            clone->VirtualRedirectTransfer(remap);
        }
    }

    void AppendCloneSuffix(Object& clone)
    {
        // Copied first: the name may live in the very string that SetName replaces.
        std::string name(clone.GetName());
        name += "(Clone)";
        clone.SetName(name.c_str());
    }

    Transform* TransformToPlace(Object& clone)
    {
        if (clone.IsDerivedFromClassID(GameObject::kClassID))
            return AsTransform(static_cast<GameObject&>(clone).GetTransformPtr());
        if (clone.IsDerivedFromClassID(Component::kClassID))
        {
            GameObject* owner = static_cast<Component&>(clone).GetGameObjectPtr();
            return owner != nullptr ? AsTransform(owner->GetTransformPtr()) : nullptr;
        }
        return nullptr;
    }
}

Object* CloneObjectWithoutAwake(Object& source, TempRemapTable& remapTable)
{
    remapTable.Clear();
    ProduceClones(source, remapTable);
    if (remapTable.empty())
        return nullptr;
    remapTable.Sort();
    CopyClonedData(remapTable);
    return Object::IDToPointer(remapTable.FindClone(source.GetInstanceID()));
}

Object* CloneObject(Object* source)
{
    if (source == nullptr)
        return nullptr;
    TempRemapTable remapTable;
    Object* clone = CloneObjectWithoutAwake(*source, remapTable);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    AwakeAndActivateClonedObjects(remapTable);
    return clone;
}

Object* InstantiateAtPositionAndRotation(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& remapTable)
{
    Object* clone = CloneObjectWithoutAwake(source, remapTable);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    if (Transform* transform = TransformToPlace(*clone))
    {
        // A rect transform places itself from its anchors on waking; that has to happen before
        // the world position is set, or the layout would move it again afterwards.
        if (transform->GetClassID() == UI::RectTransform::kClassID)
            transform->AwakeFromLoad(kDefaultAwakeFromLoad);
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
    return clone;
}

void AwakeAndActivateClonedObjects(const TempRemapTable& remapTable)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(remapTable.size());
    for (const TempRemapPair& pair : remapTable)
    {
        Object* clone = Object::IDToPointer(pair.cloneInstanceID);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queue.Add(*clone);
    }
    queue.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad, false);
}
