// The script-facing destroys over the engine's immediate and delayed destruction.
#include "Runtime/Tarmic/ScriptObjectDestroy.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Clone/DelayedDestroy.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
    void DisableBehaviours(GameObject& gameObject)
    {
        // Disabling runs script code, which may add or remove components: index, not iterator.
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Component* component = gameObject.GetComponentPtrAtIndex(i);
            if (component != nullptr && component->IsDerivedFromClassID(Behaviour::kClassID))
                static_cast<Behaviour*>(component)->SetEnabled(false);
        }
    }
}

void DestroyObjectDelayed(int32_t instanceID, float delay)
{
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        return;
    if (delay <= 0.0f)
    {
        if (object->IsDerivedFromClassID(Behaviour::kClassID))
        {
            static_cast<Behaviour*>(object)->SetEnabled(false);
        }
        else if (object->IsDerivedFromClassID(GameObject::kClassID))
        {
            GameObject& gameObject = static_cast<GameObject&>(*object);
            DisableBehaviours(gameObject);
            // One level down only; the children's own children follow when the hierarchy goes.
            if (Transform* transform = static_cast<Transform*>(gameObject.GetTransformPtr()))
            {
                for (int32_t i = 0; i < transform->GetChildrenCount(); ++i)
                {
                    GameObject* child = transform->GetChild(i).GetGameObjectPtr();
                    if (child != nullptr)
                        DisableBehaviours(*child);
                }
            }
        }
        // The disabling ran script code, which may have destroyed the object itself.
        object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            return;
    }
    QueueDelayedDestroy(object, delay);
}

void DestroyImmediate(Object* object, bool)
{
    DestroyObjectImmediately(object, false);
}
