// The engine side of OrvixEngine.Object, Component and GameObject.
#pragma once

#include <cstdint>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"

namespace ObjectBindings
{
    OrvixEngine::Object* CloneSingle(OrvixEngine::Object* original);
    // By instance ID: null and destroyed objects are nothing to destroy.
    void Destroy(OrvixEngine::Object* object, float delay);
    // The flag has no effect: data files are read-only, so nothing on disk can be lost.
    void DestroyImmediate(OrvixEngine::Object* object, bool allowDestroyingAssets);
    Tarmic::Array<OrvixEngine::Object*>* FindObjectsOfType(System::Type* type);
    TarmicString* GetName(OrvixEngine::Object* self);
    void SetName(OrvixEngine::Object* self, TarmicString* name);
    void DontDestroyOnLoad(OrvixEngine::Object* target);
    void SetHideFlags(OrvixEngine::Object* self, int32_t flags);
    // "null" for a null or destroyed object; else "name (class)".
    TarmicString* ToString(OrvixEngine::Object* self);

    OrvixEngine::Transform* ComponentGetTransform(OrvixEngine::Component* self);
    OrvixEngine::GameObject* ComponentGetGameObject(OrvixEngine::Component* self);
    // Writes the result one pointer width before oneFurtherThanResultValue.
    void ComponentGetComponentFastPath(OrvixEngine::Component* self, System::Type* type, void* oneFurtherThanResultValue);
    void ComponentGetComponentsForList(OrvixEngine::Component* self, System::Type* type, TarmicObject* resultList);

    void CreateGameObject(OrvixEngine::GameObject* self, TarmicString* name);
    OrvixEngine::Component* GameObjectGetComponent(OrvixEngine::GameObject* self, System::Type* type);
    void GameObjectGetComponentFastPath(OrvixEngine::GameObject* self, System::Type* type, void* oneFurtherThanResultValue);
    TarmicObject* GameObjectGetComponentsInternal(OrvixEngine::GameObject* self, System::Type* type, bool useSearchTypeAsArrayReturnType,
        bool recursive, bool includeInactive, bool reverse, TarmicObject* resultList);
    OrvixEngine::Transform* GameObjectGetTransform(OrvixEngine::GameObject* self);
    int32_t GetLayer(OrvixEngine::GameObject* self);
    void SetLayer(OrvixEngine::GameObject* self, int32_t layer);
    void SetActive(OrvixEngine::GameObject* self, bool value);
    bool GetActiveSelf(OrvixEngine::GameObject* self);
    bool GetActiveInHierarchy(OrvixEngine::GameObject* self);
    // The options are not read.
    void SendMessage(OrvixEngine::GameObject* self, TarmicString* methodName, TarmicObject* value, OrvixEngine::SendMessageOptions options);
    OrvixEngine::Component* AddComponentWithType(OrvixEngine::GameObject* self, System::Type* type);
    OrvixEngine::GameObject* Find(TarmicString* name);
}
