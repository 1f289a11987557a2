// Helpers that add UI objects to a level: a canvas with its settings, a rect transform placed by
// anchors, pivot, position and size, a canvas renderer, a canvas group, an event system and other
// behaviours of script classes with their script assets; and the built-in "UI/Default" shader
// listed by name in the shader map.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/UI/Canvas.h"

class Camera;
class GameObject;
class Object;
class ScriptMapper;
class SerializedFileWriter;
class TarmicBehaviour;
class TarmicScript;
struct TarmicClass;
struct TarmicObject;

namespace UI
{
class CanvasGroup;
class CanvasRenderer;
class RectTransform;
}

struct UICanvasSettings
{
    UI::RenderMode mode = UI::kScreenSpaceOverlay;
    Camera* camera = nullptr;
    float planeDistance = 100.0f;
    bool pixelPerfect = false;
    int32_t sortingLayerID = 0;
    int16_t sortingOrder = 0;
    bool overrideSorting = false;
};

struct UIRectSettings
{
    Vector2f anchorMin = Vector2f(0.5f, 0.5f);
    Vector2f anchorMax = Vector2f(0.5f, 0.5f);
    Vector2f pivot = Vector2f(0.5f, 0.5f);
    Vector2f anchoredPosition = Vector2f(0.0f, 0.0f);
    Vector2f sizeDelta = Vector2f(100.0f, 100.0f);
};

// A game object with a rect transform and a canvas, below parent when one is given. Null, logged,
// when the classes are not registered.
GameObject* MakeUICanvas(const char* name, const UICanvasSettings& settings, GameObject* parent = nullptr);
// A game object with a rect transform placed by the settings, below parent.
GameObject* MakeUIRect(const char* name, const UIRectSettings& settings, GameObject* parent = nullptr);
// Places the game object's rect transform; false when it has none.
bool PlaceUIRect(GameObject& gameObject, const UIRectSettings& settings);
// Adds a canvas renderer to the game object.
UI::CanvasRenderer* AddUICanvasRenderer(GameObject& gameObject);
// Adds a canvas group of the alpha to the game object.
UI::CanvasGroup* AddUICanvasGroup(GameObject& gameObject, float alpha);

// The script assets of the script classes a level's UI stores, one per class.
class UIScriptAssets
{
public:
    // The class's script, made on first use; null, logged, when none can be made.
    TarmicScript* ScriptFor(const TarmicClass* klass);
    // Writes the scripts and lists them in every stored script manager.
    bool Add(SerializedFileWriter& writer) const;
    const std::vector<TarmicScript*>& GetScripts() const { return m_Scripts; }

private:
    std::vector<TarmicScript*> m_Scripts;
};

// An enabled behaviour of the script class on the game object, its instance made so the caller can
// set its fields before the level is written. Null, logged, when the class has no script.
TarmicBehaviour* AddUIScriptBehaviour(GameObject& gameObject, const TarmicClass* klass, UIScriptAssets& scripts);
// A behaviour of the UI library's class nameSpace.name; null, logged, when the library is not
// compiled in.
TarmicBehaviour* AddUIComponent(GameObject& gameObject, const char* nameSpace, const char* name, UIScriptAssets& scripts);
// Stores the value (the field's own layout: a script object reference, a number, a value type's
// floats) in the behaviour's stored field, looked up by name through its class and its bases; false,
// logged, when there is no such field.
bool SetUIField(TarmicBehaviour* behaviour, const char* field, const void* value);
// The same for a script object the behaviour holds (a settings object, a list), and reading such
// an object field (null, logged, when there is none).
bool SetUIObjectField(TarmicObject* object, const char* field, const void* value);
TarmicObject* GetUIObjectField(TarmicObject* object, const char* field);
// The behaviour's script object; null when it has none.
TarmicObject* UIInstanceOf(TarmicBehaviour* behaviour);
// Calls the object's method of as many arguments (pointers to their values); false, logged, when
// it has none or it raised.
bool CallUIMethod(TarmicObject* object, const char* method, void** args, int32_t count);
// Adds the UI library's event system; null, logged, when the library is not compiled in.
TarmicBehaviour* AddUIEventSystem(GameObject& gameObject, UIScriptAssets& scripts);
// Lists "UI/Default" of the built-in resource file in the shader map, through a stand-in shader
// added to made (the caller destroys it after writing).
bool MapUIDefaultShader(SerializedFileWriter& writer, ScriptMapper* mapper, std::vector<Object*>& made);
// Adds the game object, its components and, depth first, its children's.
bool AddUIHierarchy(SerializedFileWriter& writer, GameObject* gameObject);

// ---- Input: the event system's modules, raycasters and event triggers.

struct UIGraphicRaycasterSettings
{
    bool ignoreReversedGraphics = true;
    // BlockNone 0, Block2D 1, Block3D 2, BlockAll 3.
    int32_t blockingObjects = 0;
    int32_t blockingMask = -1;
};

// The standalone and the touch input module on the event system's object, the standalone one
// forced active on request; false, logged, when the UI library is not compiled in.
bool AddUIInputModules(GameObject& eventSystem, UIScriptAssets& scripts, bool forceStandalone = false);
// A graphic raycaster with its blocking settings on a canvas's object.
TarmicBehaviour* AddUIGraphicRaycaster(GameObject& canvas, UIScriptAssets& scripts, const UIGraphicRaycasterSettings& settings = UIGraphicRaycasterSettings());
// A physics raycaster and a 2D physics raycaster on a camera's object, both with the event mask.
bool AddUIPhysicsRaycasters(GameObject& camera, UIScriptAssets& scripts, int32_t eventMask = -1);
// An event trigger without entries.
TarmicBehaviour* AddUIEventTrigger(GameObject& gameObject, UIScriptAssets& scripts);
// The listener modes of a persistent listener: the event's argument, or none.
constexpr int32_t kListenerFromEvent = 0;
constexpr int32_t kListenerNoArgument = 1;
// Appends to the trigger an entry of the event kind (the UI event kind's number) whose one persistent
// listener calls the target's method with the event (or, in the no-argument mode, without it);
// false, logged, when a part is missing.
bool AddUIEventTriggerEntry(TarmicBehaviour& trigger, int32_t kind, Object* target, const char* method, int32_t mode = kListenerFromEvent);
// Appends to a stored UI event (a control's click or value event, a trigger entry's callback) one
// persistent listener calling the target's method, with the event's argument or without it; false,
// logged, when a part is missing.
bool AddUIPersistentListener(TarmicObject* event, Object* target, const char* method, int32_t mode = kListenerFromEvent);
constexpr int32_t kListenerBoolArgument = 6;
// The UI library's button, without listeners.
TarmicBehaviour* AddUIButton(GameObject& gameObject, UIScriptAssets& scripts);
// Appends to the button's click a persistent listener that calls the target's method without an
// argument, or with the boolean when one is given; false, logged, when a part is missing.
bool AddUIButtonListener(TarmicBehaviour& button, Object* target, const char* method, const bool* boolArgument = nullptr);
