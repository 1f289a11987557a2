// Game objects as scripts see them; the hierarchy searches for components run here, over the
// transform's child enumerator and parent chain.
#include "Scripts/Engine/GameObject.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Transform.h"

namespace OrvixEngine
{
    namespace
    {
        bool IsAliveResult(Component* component)
        {
            return component != nullptr && component->m_CachedPtr != nullptr;
        }

        const TarmicMethod* EnumeratorMethod(const char* name)
        {
            return Tarmic::ClassGetMethodFromName(System::Collections::IEnumerator::Class(), name, 0);
        }
    }

    void GameObject::ConstructNamed(TarmicString* name)
    {
        CallInternal<InternalCalls::GameObject_Internal_CreateGameObject>(this, name);
    }

    Transform* GameObject::GetTransform()
    {
        return CallInternal<InternalCalls::GameObject_get_transform>(this);
    }

    int32_t GameObject::GetLayer()
    {
        return CallInternal<InternalCalls::GameObject_get_layer>(this);
    }

    void GameObject::SetLayer(int32_t layer)
    {
        CallInternal<InternalCalls::GameObject_set_layer>(this, layer);
    }

    bool GameObject::GetActiveSelf()
    {
        return CallInternal<InternalCalls::GameObject_get_activeSelf>(this);
    }

    bool GameObject::GetActiveInHierarchy()
    {
        return CallInternal<InternalCalls::GameObject_get_activeInHierarchy>(this);
    }

    void GameObject::SetActive(bool value)
    {
        CallInternal<InternalCalls::GameObject_SetActive>(this, value);
    }

    void GameObject::SendMessage(TarmicString* methodName, TarmicObject* value, SendMessageOptions options)
    {
        CallInternal<InternalCalls::GameObject_SendMessage>(this, methodName, value, options);
    }

    Component* GameObject::AddComponent(System::Type* type)
    {
        ++s_ComponentAdditions;
        Component* added = CallInternal<InternalCalls::GameObject_Internal_AddComponentWithType>(this, type);
        ++s_ComponentAdditions;
        return added;
    }

    Component* GameObject::GetComponent(System::Type* type)
    {
        return CallInternal<InternalCalls::GameObject_GetComponent>(this, type);
    }

    void GameObject::GetComponentFastPath(System::Type* type, void* oneFurtherThanResultValue)
    {
        CallInternal<InternalCalls::GameObject_GetComponentFastPath>(this, type, oneFurtherThanResultValue);
    }

    Tarmic::Array<Component*>* GameObject::GetComponentsInternal(System::Type* type, bool useSearchTypeAsArrayReturnType, bool recursive,
        bool includeInactive, bool reverse, TarmicObject* resultList)
    {
        return static_cast<Tarmic::Array<Component*>*>(CallInternal<InternalCalls::GameObject_GetComponentsInternal>(
            this, type, useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse, resultList));
    }

    Component* GameObject::GetComponentInChildren(System::Type* type)
    {
        if (GetActiveInHierarchy())
        {
            Component* own = GetComponent(type);
            if (IsAliveResult(own))
                return own;
        }
        Transform* transform = GetTransform();
        if (!Object::OpImplicit(transform))
            return nullptr;
        static const TarmicMethod* moveNext = EnumeratorMethod("MoveNext");
        static const TarmicMethod* current = EnumeratorMethod("get_Current");
        System::Collections::IEnumerator* children = transform->GetEnumerator();
        Component* found = nullptr;
        while (found == nullptr && Tarmic::CallVirtual<bool>(children, moveNext))
        {
            Transform* child = static_cast<Transform*>(Tarmic::CallVirtual<TarmicObject*>(children, current));
            Component* inChild = child->gameObject()->GetComponentInChildren(type);
            if (IsAliveResult(inChild))
                found = inChild;
        }
        // The child enumerator holds nothing to dispose of.
        return found;
    }

    Component* GameObject::GetComponentInParent(System::Type* type)
    {
        if (GetActiveInHierarchy())
        {
            Component* own = GetComponent(type);
            if (IsAliveResult(own))
                return own;
        }
        Transform* transform = GetTransform();
        if (transform == nullptr)
            Tarmic::RaiseNullReference();
        for (Transform* parent = transform->GetParent(); Object::OpImplicit(parent); parent = parent->GetParent())
        {
            GameObject* owner = parent->gameObject();
            if (owner->GetActiveInHierarchy())
            {
                Component* found = owner->GetComponent(type);
                if (IsAliveResult(found))
                    return found;
            }
        }
        return nullptr;
    }

    GameObject* GameObject::Find(TarmicString* name)
    {
        return CallInternal<InternalCalls::GameObject_Find>(name);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::GameObject)
