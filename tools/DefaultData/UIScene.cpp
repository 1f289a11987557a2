// UI objects for levels: canvases, rect transforms, canvas renderers, canvas groups and script
// behaviours, the UI shader's name, and the input side: modules, raycasters and event triggers,
// whose settings are stored through the script classes' fields by name.
#include "tools/DefaultData/UIScene.h"

#include <cstring>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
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
    // Builds a level's UI in memory and writes it: game objects with canvases and rect transforms,
    // behaviours of script classes, and event listeners kept in script fields. Behaviours are made
    // by AddUIScriptBehaviour, which takes the class's script from a UIScriptAssets shared across
    // the level; the setters then find fields of the behaviour's script instance by name and store
    // raw values in them. Objects are built and configured first, then AddUIHierarchy writes the
    // game objects and UIScriptAssets::Add the scripts they refer to.
    const char* const kUIDefaultShaderName = "UI/Default";
    const char* const kUIDefaultShaderResource = "UI/UI-Default.shader";

    // A null parent leaves the child a root. kLocalPositionStays asks for the local position to be
    // kept under the new parent, not the world position.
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
    // A failed game object and a missing canvas both end as a null canvas, so one test below
    // covers the two.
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
    // The first placement doubles as the test for a rect transform; this second one makes the
    // final values those of the settings, whatever the change of parent did to them.
    PlaceUIRect(*gameObject, settings);
    return gameObject;
}

// Nothing is changed when the transform is not a rect transform, so callers can use the result as
// a test.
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
    // The cast leaves a null pointer null, so a failed add reaches the caller as null after the
    // message.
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

// Classes are compared by pointer, so behaviours of one class share one script and Add writes it
// once. A failure is not remembered: the next call for that class tries again.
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
    // The vector holds plain pointers and this class destroys none of them; GetScripts gives the
    // caller access to them.
    m_Scripts.push_back(script);
    return script;
}

bool UIScriptAssets::Add(SerializedFileWriter& writer) const
{
    std::vector<Object*> managers;
    // The managers are found among the live objects of this process, so they must exist before Add
    // is called. With none, the scripts are still written but are registered nowhere.
    Object::FindObjectsOfType(TarmicManager::kClassID, managers, false);
    for (TarmicScript* script : m_Scripts)
    {
        for (Object* manager : managers)
            static_cast<TarmicManager*>(manager)->RegisterScript(*script);
        // A failure ends the loop; scripts before this one are already registered and in the
        // writer.
        if (!writer.AddObject(script))
            return false;
    }
    return true;
}

TarmicBehaviour* AddUIScriptBehaviour(GameObject& gameObject, const TarmicClass* klass, UIScriptAssets& scripts)
{
    // The script is fetched before the behaviour is produced, so a class without a script leaves
    // no unused behaviour behind.
    TarmicScript* script = scripts.ScriptFor(klass);
    auto* behaviour = script != nullptr ? static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal))
                                        : nullptr;
    if (behaviour == nullptr)
        return nullptr;
    // The script is set before the behaviour joins the game object and before its instance is
    // asked for, because the script is what tells the behaviour its class.
    behaviour->SetScript(script);
    behaviour->SetEnabled(true);
    gameObject.AddComponentRaw(behaviour);
    // A missing instance is logged but the behaviour is still returned with its script. A later
    // SetUIField on it gets a null object and returns false.
    if (behaviour->GetInstance() == nullptr)
        ErrorString("The UI behaviour has no script instance: its fields keep their defaults");
    return behaviour;
}

TarmicBehaviour* AddUIEventSystem(GameObject& gameObject, UIScriptAssets& scripts)
{
    ScriptingClassPtr klass = ScriptingFindClass("OrvixEngine.UI.dll", "OrvixEngine.UI.Events", "EventSystem");
    // Tested here so that the message names the missing library; passed on, a null class would be
    // reported as a script that cannot be made.
    if (klass == nullptr)
    {
        ErrorString("The event system cannot be added: the UI library is not compiled in");
        return nullptr;
    }
    return AddUIScriptBehaviour(gameObject, klass, scripts);
}

bool MapUIDefaultShader(SerializedFileWriter& writer, ScriptMapper* mapper, std::vector<Object*>& made)
{
    // A level without a shader map has nothing to list, which counts as success.
    if (mapper == nullptr)
        return true;
    const BuiltinResourceRow* row = nullptr;
    // The table is searched by resource path, "UI/UI-Default.shader", while the map entry below
    // takes the shader name, "UI/Default". The two strings are not interchangeable.
    for (size_t i = 0; i < GetBuiltinResourceRowCount() && row == nullptr; ++i)
        if (std::strcmp(GetBuiltinResourceRows()[i].name, kUIDefaultShaderResource) == 0)
            row = &GetBuiltinResourceRows()[i];
    Object* shader = row != nullptr ? Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal) : nullptr;
    if (shader == nullptr)
    {
        ErrorString("The shader map cannot list UI/Default: the built-in resource table or the shader class lacks it");
        return false;
    }
    // Recorded before it is mapped, so the caller always has it to destroy. It has to live until
    // the level is written, because the shader map's reference and the external mapping both go by
    // this object.
    made.push_back(shader);
    ExternalReference builtin;
    builtin.pathName = kBuiltinResourcePathName;
    writer.MapExternalObject(shader->GetInstanceID(), writer.AddExternal(builtin), row->localFileID);
    mapper->AddShader(PPtr<Shader>(static_cast<Shader*>(shader)), kUIDefaultShaderName);
    return true;
}

// A parent is added before its children: a canvas with children A and C, where A holds B, goes in
// as canvas, A, B, C. A failure anywhere ends the whole walk, with the objects before it already
// added.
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

// ---- Input

namespace
{
    const char* const kUIAssembly = "OrvixEngine.UI.dll";

    // The search starts at the object's own class and climbs m_Parent, so inherited fields are
    // found too and a derived class's field hides a base field of the same name. A null class
    // gives null.
    const TarmicField* FindScriptField(const TarmicClass* klass, const char* name)
    {
        for (; klass != nullptr; klass = klass->m_Parent)
            if (const TarmicField* field = Tarmic::ClassGetFieldFromName(klass, name))
                return field;
        return nullptr;
    }

    // The stored field of the script object, by name; false, logged, when the class has none.
    bool SetScriptField(TarmicObject* object, const char* name, const void* value)
    {
        // A null object takes the same path as an unknown name, so the message below can also mean
        // that the behaviour had no instance.
        const TarmicField* field = object != nullptr ? FindScriptField(object->m_Class, name) : nullptr;
        if (field == nullptr)
        {
            ErrorString(Format("The UI setting \"%s\" cannot be stored: the script class has no such field", name));
            return false;
        }
        // The value is the address of data in the field's own layout, and its type is not checked
        // here. An int32_t field needs the address of an int32_t, and a reference field the
        // address of the object pointer, as in &targetObject below.
        Tarmic::FieldSetValue(object, field, value);
        return true;
    }

    // Null in gives null out without a message, so calls can be nested along a path of fields. Use
    // it on reference fields only: the value is read into a single pointer, which a larger value
    // type would overrun.
    TarmicObject* GetScriptObjectField(TarmicObject* object, const char* name)
    {
        const TarmicField* field = object != nullptr ? FindScriptField(object->m_Class, name) : nullptr;
        TarmicObject* value = nullptr;
        if (field != nullptr)
            Tarmic::FieldGetValue(object, field, &value);
        return value;
    }

    // A new object of the class with its parameterless constructor run; null when it raised.
    TarmicObject* NewScriptObject(ScriptingClassPtr klass)
    {
        // A null class is accepted, so the result of ScriptingFindClass can be passed in directly
        // and tested once, on the object.
        TarmicObject* object = klass != nullptr ? Tarmic::ObjectNew(klass) : nullptr;
        TarmicObject* exception = nullptr;
        if (object != nullptr)
            Tarmic::RuntimeObjectInit(object, &exception);
        return exception == nullptr ? object : nullptr;
    }

    // Calls the list's Add with the item; false when the list has no such method or it raised.
    bool AddToScriptList(TarmicObject* list, TarmicObject* item)
    {
        const TarmicMethod* add = list != nullptr ? Tarmic::ClassFindMethodInHierarchy(list->m_Class, "Add", 1) : nullptr;
        if (add == nullptr)
            return false;
        // For a reference argument the entry is the object itself, unlike SetScriptField, which
        // takes the address of the pointer.
        void* args[] = { item };
        TarmicObject* exception = nullptr;
        Tarmic::RuntimeInvoke(add, list, args, &exception);
        return exception == nullptr;
    }

    // Resolves the class in the UI library by namespace and name, then leaves the script and the
    // instance to AddUIScriptBehaviour.
    TarmicBehaviour* AddUIBehaviourNamed(GameObject& gameObject, const char* nameSpace, const char* name, UIScriptAssets& scripts)
    {
        ScriptingClassPtr klass = ScriptingFindClass(kUIAssembly, nameSpace, name);
        if (klass == nullptr)
        {
            ErrorString(Format("The UI component %s cannot be added: the UI library is not compiled in", name));
            return nullptr;
        }
        return AddUIScriptBehaviour(gameObject, klass, scripts);
    }

    // Passes null through, so a failed add can be handed straight to the field helpers, which then
    // fail in turn.
    TarmicObject* InstanceOf(TarmicBehaviour* behaviour)
    {
        return behaviour != nullptr ? static_cast<TarmicObject*>(behaviour->GetInstance()) : nullptr;
    }
}

TarmicBehaviour* AddUIComponent(GameObject& gameObject, const char* nameSpace, const char* name, UIScriptAssets& scripts)
{
    return AddUIBehaviourNamed(gameObject, nameSpace, name, scripts);
}

bool SetUIField(TarmicBehaviour* behaviour, const char* field, const void* value)
{
    return SetScriptField(InstanceOf(behaviour), field, value);
}

bool SetUIObjectField(TarmicObject* object, const char* field, const void* value)
{
    return SetScriptField(object, field, value);
}

TarmicObject* GetUIObjectField(TarmicObject* object, const char* field)
{
    // Unlike the silent helper it wraps, this logs a null result, whether the object was null, the
    // field is missing or the field holds null.
    TarmicObject* value = GetScriptObjectField(object, field);
    if (value == nullptr)
        ErrorString(Format("The UI setting \"%s\" holds no script object", field));
    return value;
}

TarmicObject* UIInstanceOf(TarmicBehaviour* behaviour)
{
    return InstanceOf(behaviour);
}

bool CallUIMethod(TarmicObject* object, const char* method, void** args, int32_t count)
{
    // The method is chosen by name and argument count, not by argument types, and args must hold
    // count entries. Any return value is dropped.
    const TarmicMethod* found = object != nullptr ? Tarmic::ClassFindMethodInHierarchy(object->m_Class, method, count) : nullptr;
    TarmicObject* exception = nullptr;
    if (found != nullptr)
        Tarmic::RuntimeInvoke(found, object, args, &exception);
    if (found == nullptr || exception != nullptr)
    {
        ErrorString(Format("The UI setting cannot be made through %s: the script class has no such method or it raised", method));
        return false;
    }
    return true;
}

bool AddUIInputModules(GameObject& eventSystem, UIScriptAssets& scripts, bool forceStandalone)
{
    // Both modules are attempted before either is tested, so a failure of the first does not keep
    // the second from being added.
    TarmicBehaviour* standalone = AddUIBehaviourNamed(eventSystem, "OrvixEngine.UI.Events", "StandaloneInputModule", scripts);
    TarmicBehaviour* touch = AddUIBehaviourNamed(eventSystem, "OrvixEngine.UI.Events", "TouchInputModule", scripts);
    if (standalone == nullptr || touch == nullptr)
        return false;
    // The field is written only on request; otherwise the module keeps the value its own class
    // gave it.
    return !forceStandalone || SetScriptField(InstanceOf(standalone), "m_ForceModuleActive", &forceStandalone);
}

TarmicBehaviour* AddUIGraphicRaycaster(GameObject& canvas, UIScriptAssets& scripts, const UIGraphicRaycasterSettings& settings)
{
    TarmicBehaviour* raycaster = AddUIBehaviourNamed(canvas, "OrvixEngine.UI", "GraphicRaycaster", scripts);
    TarmicObject* instance = InstanceOf(raycaster);
    // The chain stops at the first field that cannot be stored. The component is on the canvas by
    // then, so a null result means it is not fully configured, not that it is absent.
    if (instance == nullptr || !SetScriptField(instance, "m_IgnoreReversedGraphics", &settings.ignoreReversedGraphics) ||
        !SetScriptField(instance, "m_BlockingObjects", &settings.blockingObjects) || !SetScriptField(instance, "m_BlockingMask", &settings.blockingMask))
        return nullptr;
    return raycaster;
}

bool AddUIPhysicsRaycasters(GameObject& camera, UIScriptAssets& scripts, int32_t eventMask)
{
    // Both raycasters get the same mask; the default of -1 has all 32 bits set. The loop ends at
    // the first failure, so the 2D one is not tried when the first fails.
    for (const char* name : { "PhysicsRaycaster", "Physics2DRaycaster" })
    {
        TarmicObject* instance = InstanceOf(AddUIBehaviourNamed(camera, "OrvixEngine.UI", name, scripts));
        if (instance == nullptr || !SetScriptField(instance, "m_EventMask", &eventMask))
            return false;
    }
    return true;
}

TarmicBehaviour* AddUIEventTrigger(GameObject& gameObject, UIScriptAssets& scripts)
{
    return AddUIBehaviourNamed(gameObject, "OrvixEngine.UI.Events", "EventTrigger", scripts);
}

namespace
{
    // A persistent listener of the target's method in the mode, appended to the event's records;
    // false, logged, when a part is missing.
    bool AddPersistentListener(TarmicObject* event, Object* target, const char* method, int32_t mode, TarmicObject** listenerOut = nullptr)
    {
        TarmicObject* listener = NewScriptObject(ScriptingFindClass("OrvixEngine.dll", "OrvixEngine.Events", "PersistentListener"));
        // The records are two fields deep, event to m_ListenerGroup to m_Records; a null at any
        // step comes out as null and is caught by the test below.
        TarmicObject* records = GetScriptObjectField(GetScriptObjectField(event, "m_ListenerGroup"), "m_Records");
        TarmicObject* targetObject = target != nullptr ? static_cast<TarmicObject*>(GetOrCreateScriptingObject(target)) : nullptr;
        TarmicString* methodName = method != nullptr ? Tarmic::StringNewUTF8(method) : nullptr;
        if (records == nullptr || listener == nullptr || targetObject == nullptr || methodName == nullptr)
        {
            ErrorString("The event's listener cannot be stored: the UI library, the target or the method is missing");
            return false;
        }
        if (listenerOut != nullptr)
            *listenerOut = listener;
        // The listener joins the list last, so a field that cannot be stored leaves the event's
        // records as they were.
        return SetScriptField(listener, "m_Target", &targetObject) && SetScriptField(listener, "m_MethodName", &methodName) &&
            SetScriptField(listener, "m_Mode", &mode) && AddToScriptList(records, listener);
    }
}

bool AddUIPersistentListener(TarmicObject* event, Object* target, const char* method, int32_t mode)
{
    return AddPersistentListener(event, target, method, mode);
}

bool AddUIEventTriggerEntry(TarmicBehaviour& trigger, int32_t kind, Object* target, const char* method, int32_t mode)
{
    TarmicObject* instance = InstanceOf(&trigger);
    // The list is obtained through the getter of the triggers property, a method without
    // arguments, and not by reading a field.
    const TarmicMethod* getTriggers = instance != nullptr ? Tarmic::ClassFindMethodInHierarchy(instance->m_Class, "get_triggers", 0) : nullptr;
    TarmicObject* exception = nullptr;
    TarmicObject* list = getTriggers != nullptr ? Tarmic::RuntimeInvoke(getTriggers, instance, nullptr, &exception) : nullptr;
    TarmicObject* entry = NewScriptObject(ScriptingFindClass(kUIAssembly, "OrvixEngine.UI.Events", "Entry"));
    if (list == nullptr || entry == nullptr)
    {
        ErrorString("The event trigger entry cannot be stored: the UI library is missing");
        return false;
    }
    // The entry is completed before it is appended, so a failure leaves the trigger's list
    // unchanged. The callback must already exist once the entry's constructor has run; a null one
    // makes AddPersistentListener fail.
    return SetScriptField(entry, "eventID", &kind) && AddPersistentListener(GetScriptObjectField(entry, "callback"), target, method, mode) &&
        AddToScriptList(list, entry);
}

TarmicBehaviour* AddUIButton(GameObject& gameObject, UIScriptAssets& scripts)
{
    return AddUIBehaviourNamed(gameObject, "OrvixEngine.UI", "Button", scripts);
}

bool AddUIButtonListener(TarmicBehaviour& button, Object* target, const char* method, const bool* boolArgument)
{
    TarmicObject* listener = nullptr;
    // The mode follows from the pointer, not from the boolean's value: a pointer to false still
    // gives mode 6, while null gives mode 1.
    const int32_t mode = boolArgument != nullptr ? kListenerBoolArgument : kListenerNoArgument;
    if (!AddPersistentListener(GetScriptObjectField(InstanceOf(&button), "m_OnClick"), target, method, mode, &listener))
        return false;
    if (boolArgument == nullptr)
        return true;
    // The listener is already in the event's records here, but the list holds a reference to the
    // same object, so the argument stored now belongs to the stored listener.
    TarmicObject* arguments = GetScriptObjectField(listener, "m_Arguments");
    if (arguments == nullptr)
    {
        // The constructor may leave the argument holder null, so one is made and linked to the
        // listener before the boolean is written into it.
        arguments = NewScriptObject(ScriptingFindClass("OrvixEngine.dll", "OrvixEngine.Events", "ListenerArgumentCache"));
        if (arguments == nullptr || !SetScriptField(listener, "m_Arguments", &arguments))
            return false;
    }
    return SetScriptField(arguments, "m_BoolArgument", boolArgument);
}
