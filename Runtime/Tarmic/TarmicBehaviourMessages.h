// How script behaviours receive engine messages, calls by method name with at most one argument,
// image-effect, render-object and GUI callbacks, an audio filter and animation of m_Enabled.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Tarmic/ScriptingTypes.h"

class Component;
class GameObject;
class Object;
class TarmicBehaviour;
struct MessageData;

// The class-wide message handler of script behaviours and its can-handle test.
void HandleScriptBehaviourMessage(Component* receiver, int32_t messageID, MessageData& data);
bool CanScriptBehaviourHandleMessage(Component* receiver, int32_t messageID);

// The method called with the argument converted to its one parameter (or without arguments), or
// through the script-side SetupCoroutine.InvokeMember when no conversion fits. Null result, no
// call, and a logged error when the argument count cannot fit. Nothing is logged for an exception:
// it goes to outException.
ScriptingObjectPtr InvokeWithOptionalArgument(TarmicBehaviour& behaviour, const ScriptingMethodRef& method, ScriptingObjectPtr argument,
    ScriptingObjectPtr* outException);
// InvokeWithOptionalArgument; a returned enumerator starts as a coroutine, an exception is logged.
void CallMethodOrStartCoroutine(TarmicBehaviour& behaviour, const ScriptingMethodRef& method, ScriptingObjectPtr argument);
// Calls the named instance method on every script behaviour of an active game object, in component
// order. True when some behaviour had it.
bool SendMessageToScripts(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
bool SendMessageToScripts(GameObject& gameObject, const std::string& methodName, ScriptingObjectPtr argument);

// Float to 32-bit integer toward zero, saturating at the integer range; NaN gives 0.
int32_t SaturatingFloatToInt(double value);

// The camera's image-effect callback: StartOnce, then OnRenderImage(source, destination).
void ImageEffectCallbackForBehaviour(TarmicBehaviour& behaviour, Object* source, Object* destination);
// The ImageEffectTransformsToLDR and ImageEffectOpaque attributes of an OnRenderImage method.
void GetImageEffectAttributes(const ScriptingMethodRef& method, bool& outTransformsToLDR, bool& outOpaque);
// The render manager's callback for behaviours in its render-object list.
void RenderObjectCallback(TarmicBehaviour& behaviour);
// OnGUI through the GUI module; false without OnGUI or a GUI module.
bool DoScriptBehaviourGUI(TarmicBehaviour& behaviour, int32_t valueA, int32_t valueB);

// The behaviour's audio filter DSP, made on first use while OnAudioFilterRead exists and the game
// object is active; null without the audio module.
void* GetOrCreateAudioFilter(TarmicBehaviour& behaviour);
void SetAudioFilterBypass(TarmicBehaviour& behaviour, bool bypass);
void* GetAudioFilterDSP(TarmicBehaviour& behaviour);

// The supported-messages mask of a behaviour's script (0 without a script object).
uint32_t GetScriptBehaviourSupportedMessages(TarmicBehaviour& behaviour);

// The values behind the m_Enabled animation binding (TarmicBehaviourPropertyBinding).
float GetBehaviourEnabledValue(Object& target);
void SetBehaviourEnabledValue(Object& target, float value);
bool AcceptsBehaviourEnabledAttribute(const char* attribute, bool flag);
