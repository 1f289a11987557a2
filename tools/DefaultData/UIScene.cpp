// UI objects for levels: canvases, rect transforms, canvas renderers, canvas groups and script
// behaviours, and the UI shader's name.
#include "tools/DefaultData/UIScene.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/FirstScene.h"

namespace
{
    const char* const kUIDefaultShaderName = "UI/Default";
    const char* const kUIDefaultShaderResource = "UI/UI-Default.shader";

    void Attach(GameObject& child, GameObject* parent)
    {
        if (parent == nullptr)
            return;
        Transform* transform = static_cast<Transform*>(child.GetTransformPtr());
        transform->SetParent(static_cast<Transform*>(parent->GetTransformPtr()), kLocalPositionStays);
    }
}

GameObject* MakeUICanvas(const char* name, const UICanvasSettings& settings, GameObject* parent)
{
    GameObject* gameObject = CreateGameObject(name, "RectTransform", "Canvas", nullptr);
    UI::Canvas* canvas = gameObject != nullptr ? static_cast<UI::Canvas*>(gameObject->FindComponentExact(UI::Canvas::kClassID)) : nullptr;
    if (canvas == nullptr)
    {
        ErrorString("The UI canvas cannot be made: the canvas or rect transform class is not registered");
        return gameObject;
    }
    Attach(*gameObject, parent);
    canvas->SetRenderMode(settings.mode);
    canvas->SetCamera(settings.camera);
    canvas->SetPlaneDistance(settings.planeDistance);
    canvas->SetPixelPerfect(settings.pixelPerfect);
    canvas->SetStoredSorting(settings.sortingLayerID, settings.sortingOrder, settings.overrideSorting);
    return gameObject;
}

GameObject* MakeUIRect(const char* name, const UIRectSettings& settings, GameObject* parent)
{
    GameObject* gameObject = CreateGameObject(name, "RectTransform", nullptr);
    if (gameObject == nullptr || !PlaceUIRect(*gameObject, settings))
    {
        ErrorString("The UI element cannot be made: the rect transform class is not registered");
        return gameObject;
    }
    Attach(*gameObject, parent);
    PlaceUIRect(*gameObject, settings);
    return gameObject;
}

bool PlaceUIRect(GameObject& gameObject, const UIRectSettings& settings)
{
    UI::RectTransform* rect = IsRectTransform(gameObject.GetTransformPtr());
    if (rect == nullptr)
        return false;
    rect->SetAnchorMin(settings.anchorMin);
    rect->SetAnchorMax(settings.anchorMax);
    rect->SetPivot(settings.pivot);
    rect->SetSizeDelta(settings.sizeDelta);
    rect->SetAnchoredPosition(settings.anchoredPosition);
    return true;
}

UI::CanvasRenderer* AddUICanvasRenderer(GameObject& gameObject)
{
    Component* component = AddComponent(gameObject, UI::CanvasRenderer::kClassID, nullptr, nullptr);
    if (component == nullptr)
        ErrorString("The canvas renderer cannot be added: its class is not registered");
    return static_cast<UI::CanvasRenderer*>(component);
}

UI::CanvasGroup* AddUICanvasGroup(GameObject& gameObject, float alpha)
{
    auto* group = static_cast<UI::CanvasGroup*>(AddComponent(gameObject, UI::CanvasGroup::kClassID, nullptr, nullptr));
    if (group == nullptr)
    {
        ErrorString("The canvas group cannot be added: its class is not registered");
        return nullptr;
    }
    group->SetAlpha(alpha);
    return group;
}

TarmicScript* UIScriptAssets::ScriptFor(const TarmicClass* klass)
{
    for (TarmicScript* script : m_Scripts)
        if (script->GetScriptClass() == klass)
            return script;
    TarmicScript* script = klass != nullptr ? CreateTarmicScriptForClass(const_cast<TarmicClass*>(klass)) : nullptr;
    if (script == nullptr)
    {
        ErrorString("The UI behaviour cannot be stored: no script can be made for its class");
        return nullptr;
    }
    m_Scripts.push_back(script);
    return script;
}

bool UIScriptAssets::Add(SerializedFileWriter& writer) const
{
    std::vector<Object*> managers;
    Object::FindObjectsOfType(TarmicManager::kClassID, managers, false);
    for (TarmicScript* script : m_Scripts)
    {
        for (Object* manager : managers)
            static_cast<TarmicManager*>(manager)->RegisterScript(*script);
        if (!writer.AddObject(script))
            return false;
    }
    return true;
}

TarmicBehaviour* AddUIScriptBehaviour(GameObject& gameObject, const TarmicClass* klass, UIScriptAssets& scripts)
{
    TarmicScript* script = scripts.ScriptFor(klass);
    auto* behaviour = script != nullptr ? static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal))
                                        : nullptr;
    if (behaviour == nullptr)
        return nullptr;
    behaviour->SetScript(script);
    behaviour->SetEnabled(true);
    gameObject.AddComponentRaw(behaviour);
    if (behaviour->GetInstance() == nullptr)
        ErrorString("The UI behaviour has no script instance: its fields keep their defaults");
    return behaviour;
}

TarmicBehaviour* AddUIEventSystem(GameObject& gameObject, UIScriptAssets& scripts)
{
    ScriptingClassPtr klass = ScriptingFindClass("OrvixEngine.UI.dll", "OrvixEngine.UI.Events", "EventSystem");
    if (klass == nullptr)
    {
        ErrorString("The event system cannot be added: the UI library is not compiled in");
        return nullptr;
    }
    return AddUIScriptBehaviour(gameObject, klass, scripts);
}

bool MapUIDefaultShader(SerializedFileWriter& writer, ScriptMapper* mapper, std::vector<Object*>& made)
{
    if (mapper == nullptr)
        return true;
    const BuiltinResourceRow* row = nullptr;
    for (size_t i = 0; i < GetBuiltinResourceRowCount() && row == nullptr; ++i)
        if (std::strcmp(GetBuiltinResourceRows()[i].name, kUIDefaultShaderResource) == 0)
            row = &GetBuiltinResourceRows()[i];
    Object* shader = row != nullptr ? Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal) : nullptr;
    if (shader == nullptr)
    {
        ErrorString("The shader map cannot list UI/Default: the built-in resource table or the shader class lacks it");
        return false;
    }
    made.push_back(shader);
    ExternalReference builtin;
    builtin.pathName = kBuiltinResourcePathName;
    writer.MapExternalObject(shader->GetInstanceID(), writer.AddExternal(builtin), row->localFileID);
    mapper->AddShader(PPtr<Shader>(static_cast<Shader*>(shader)), kUIDefaultShaderName);
    return true;
}

bool AddUIHierarchy(SerializedFileWriter& writer, GameObject* gameObject)
{
    if (gameObject == nullptr || !AddWithComponents(writer, gameObject))
        return false;
    Transform* transform = static_cast<Transform*>(gameObject->GetTransformPtr());
    for (Transform* child : transform->GetChildren())
        if (!AddUIHierarchy(writer, child->GetGameObjectPtr()))
            return false;
    return true;
}
