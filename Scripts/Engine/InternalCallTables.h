// Every internal call of the script API, one row each (see InternalCallBinding.h):
//   ROW(Id, Static|Instance, "script type", "method", implementation, result, parameters...)
// The implementation column names the engine function; only the engine side expands it. Types are
// written as the script side holds them (script value types, TarmicString*, script classes).
#pragma once

#include "Scripts/Engine/AnimationInternalCallTables.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/GUIElementInternalCallTables.h"
#include "Scripts/Engine/IMGUIInternalCallTables.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/LightInternalCallTables.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/InternalCallBinding.h"
#include "Scripts/Engine/NotificationServices.h"
#include "Scripts/Engine/OrvixAdsInternal.h"
#include "Scripts/Engine/ParticleSystemInternalCallTables.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/TextInternalCallTables.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/TouchScreenKeyboard.h"
#include "Scripts/Engine/UIInternalCallTables.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Engine/WWW.h"
#include "Scripts/Engine/YieldInstructions.h"

// Each list takes ROW as a macro parameter, so the same rows can be expanded into row types here
// and into something else on the engine side. The last row of a list has no trailing backslash; a
// row added after it needs one on the line above. A line comment between rows would swallow the
// rest of the list, because the backslash joins the lines first. TarmicString* is spelled
// System.String, so this row resolves as "OrvixEngine.Shader::PropertyToID(System.String)".
#define ORVIX_SHADER_INTERNAL_CALLS(ROW) \
    ROW(Shader_PropertyToID, Static, "OrvixEngine.Shader", "PropertyToID", ShaderBindings::PropertyToID, int32_t, TarmicString*)

// The Id is the C++ name of the row type, while the quoted method is the lookup key, so the two
// may differ: Quaternion_ToEulerRad resolves "INTERNAL_CALL_Internal_ToEulerRad". Struct arguments
// go by non-const reference and CallInternal forwards value categories unchanged, so a temporary
// Vector3 does not bind; the caller has to hold the value in a named variable. Results come back
// by value.
#define ORVIX_QUATERNION_INTERNAL_CALLS(ROW) \
    ROW(Quaternion_AngleAxis, Static, "OrvixEngine.Quaternion", "INTERNAL_CALL_AngleAxis", MathBindings::QuaternionAngleAxis, \
        Quaternion, float, Vector3&) \
    ROW(Quaternion_Inverse, Static, "OrvixEngine.Quaternion", "INTERNAL_CALL_Inverse", MathBindings::QuaternionInverse, \
        Quaternion, Quaternion&) \
    ROW(Quaternion_ToEulerRad, Static, "OrvixEngine.Quaternion", "INTERNAL_CALL_Internal_ToEulerRad", MathBindings::QuaternionToEulerRad, \
        Vector3, Quaternion&) \
    ROW(Quaternion_FromEulerRad, Static, "OrvixEngine.Quaternion", "INTERNAL_CALL_Internal_FromEulerRad", \
        MathBindings::QuaternionFromEulerRad, Quaternion, Vector3&)

// Inverse and Invert are separate calls: Inverse takes one matrix and returns a matrix, Invert
// takes two by reference and returns a bool. get_isIdentity has a value type as its receiver, so
// the receiver is a Matrix4x4& and not a pointer, and its signature still ends in "()". Ortho
// takes six floats and Perspective four; since they share one type, the compiler cannot catch two
// arguments in the wrong order.
#define ORVIX_MATRIX4X4_INTERNAL_CALLS(ROW) \
    ROW(Matrix4x4_Inverse, Static, "OrvixEngine.Matrix4x4", "INTERNAL_CALL_Inverse", MathBindings::MatrixInverse, Matrix4x4, Matrix4x4&) \
    ROW(Matrix4x4_Transpose, Static, "OrvixEngine.Matrix4x4", "INTERNAL_CALL_Transpose", MathBindings::MatrixTranspose, Matrix4x4, \
        Matrix4x4&) \
    ROW(Matrix4x4_Invert, Static, "OrvixEngine.Matrix4x4", "INTERNAL_CALL_Invert", MathBindings::MatrixInvert, bool, Matrix4x4&, \
        Matrix4x4&) \
    ROW(Matrix4x4_get_isIdentity, Instance, "OrvixEngine.Matrix4x4", "get_isIdentity", MathBindings::MatrixIsIdentity, bool, Matrix4x4&) \
    ROW(Matrix4x4_TRS, Static, "OrvixEngine.Matrix4x4", "INTERNAL_CALL_TRS", MathBindings::MatrixTRS, Matrix4x4, Vector3&, Quaternion&, \
        Vector3&) \
    ROW(Matrix4x4_Ortho, Static, "OrvixEngine.Matrix4x4", "Ortho", MathBindings::MatrixOrtho, Matrix4x4, float, float, float, float, float, \
        float) \
    ROW(Matrix4x4_Perspective, Static, "OrvixEngine.Matrix4x4", "Perspective", MathBindings::MatrixPerspective, Matrix4x4, float, float, \
        float, float)

// These rows are Static although they work on a bounds value, so Bounds& is spelled in the
// signature like the other parameters. Bounds_IntersectRay takes the Ray before the Bounds, the
// reverse of the other rows, where Bounds comes first. Its float& is spelled "System.Single&" and
// gives the engine a place to write a number beside the bool result.
#define ORVIX_BOUNDS_INTERNAL_CALLS(ROW) \
    ROW(Bounds_Contains, Static, "OrvixEngine.Bounds", "INTERNAL_CALL_Internal_Contains", MathBindings::BoundsContains, bool, Bounds&, \
        Vector3&) \
    ROW(Bounds_SqrDistance, Static, "OrvixEngine.Bounds", "INTERNAL_CALL_Internal_SqrDistance", MathBindings::BoundsSqrDistance, float, \
        Bounds&, Vector3&) \
    ROW(Bounds_IntersectRay, Static, "OrvixEngine.Bounds", "INTERNAL_CALL_Internal_IntersectRay", MathBindings::BoundsIntersectRay, bool, \
        Ray&, Bounds&, float&) \
    ROW(Bounds_GetClosestPoint, Static, "OrvixEngine.Bounds", "INTERNAL_CALL_Internal_GetClosestPoint", MathBindings::BoundsClosestPoint, \
        Vector3, Bounds&, Vector3&)

// The first type after the implementation is the result and the rest are parameters, so "float,
// float, float" means two floats in and one out. The function type is float (*)(float, float) and
// the signature is "OrvixEngine.Mathf::PerlinNoise(System.Single,System.Single)". The result type
// is not part of that string.
#define ORVIX_MATHF_INTERNAL_CALLS(ROW) \
    ROW(Mathf_PerlinNoise, Static, "OrvixEngine.Mathf", "PerlinNoise", MathBindings::MathfPerlinNoise, float, float, float)

// The getters end at their result type, which leaves the variadic part of the row empty:
// Time_get_time becomes float (*)() and resolves as "OrvixEngine.Time::get_time()". Leaving that
// argument out altogether is valid from C++20 on, which the constraints in the binding header need
// anyway. Calls made as often as these pay for the signature string once; after that a wrapper
// does one relaxed load and an indirect call.
#define ORVIX_TIME_INTERNAL_CALLS(ROW) \
    ROW(Time_get_time, Static, "OrvixEngine.Time", "get_time", TimeBindings::GetTime, float) \
    ROW(Time_get_deltaTime, Static, "OrvixEngine.Time", "get_deltaTime", TimeBindings::GetDeltaTime, float) \
    ROW(Time_get_unscaledTime, Static, "OrvixEngine.Time", "get_unscaledTime", TimeBindings::GetUnscaledTime, float) \
    ROW(Time_get_unscaledDeltaTime, Static, "OrvixEngine.Time", "get_unscaledDeltaTime", TimeBindings::GetUnscaledDeltaTime, float) \
    ROW(Time_get_timeScale, Static, "OrvixEngine.Time", "get_timeScale", TimeBindings::GetTimeScale, float) \
    ROW(Time_set_timeScale, Static, "OrvixEngine.Time", "set_timeScale", TimeBindings::SetTimeScale, void, float) \
    ROW(Time_get_frameCount, Static, "OrvixEngine.Time", "get_frameCount", TimeBindings::GetFrameCount, int32_t) \
    ROW(Time_get_realtimeSinceStartup, Static, "OrvixEngine.Time", "get_realtimeSinceStartup", TimeBindings::GetRealtimeSinceStartup, float)

// The float and the integer range have different method names, so each is found even by its bare
// name. The wrapper calls through a plain function pointer, and ordinary conversions apply:
// Random_Range given the ints 1 and 10 compiles, passes 1.0f and 10.0f and returns a float.
// Integer results need Random_RandomRangeInt.
#define ORVIX_RANDOM_INTERNAL_CALLS(ROW) \
    ROW(Random_set_seed, Static, "OrvixEngine.Random", "set_seed", RandomBindings::SetSeed, void, int32_t) \
    ROW(Random_Range, Static, "OrvixEngine.Random", "Range", RandomBindings::Range, float, float, float) \
    ROW(Random_RandomRangeInt, Static, "OrvixEngine.Random", "RandomRangeInt", RandomBindings::RandomRangeInt, int32_t, int32_t, int32_t)

// The quoted method is the key the call is looked up by, so "TrySetSetString" has to keep exactly
// this spelling even though the engine function is called TrySetString. In the getters the first
// type is the result: PlayerPrefs_GetInt returns int32_t and takes a string and an int32_t, giving
// "GetInt(System.String,System.Int32)". The TrySet rows report their outcome as a bool, which a
// caller has to look at to notice a failure.
#define ORVIX_PLAYERPREFS_INTERNAL_CALLS(ROW) \
    ROW(PlayerPrefs_TrySetInt, Static, "OrvixEngine.PlayerPrefs", "TrySetInt", PlayerPrefsBindings::TrySetInt, bool, TarmicString*, int32_t) \
    ROW(PlayerPrefs_TrySetFloat, Static, "OrvixEngine.PlayerPrefs", "TrySetFloat", PlayerPrefsBindings::TrySetFloat, bool, TarmicString*, \
        float) \
    ROW(PlayerPrefs_TrySetSetString, Static, "OrvixEngine.PlayerPrefs", "TrySetSetString", PlayerPrefsBindings::TrySetString, bool, \
        TarmicString*, TarmicString*) \
    ROW(PlayerPrefs_GetInt, Static, "OrvixEngine.PlayerPrefs", "GetInt", PlayerPrefsBindings::GetInt, int32_t, TarmicString*, int32_t) \
    ROW(PlayerPrefs_GetFloat, Static, "OrvixEngine.PlayerPrefs", "GetFloat", PlayerPrefsBindings::GetFloat, float, TarmicString*, float) \
    ROW(PlayerPrefs_GetString, Static, "OrvixEngine.PlayerPrefs", "GetString", PlayerPrefsBindings::GetString, TarmicString*, \
        TarmicString*, TarmicString*) \
    ROW(PlayerPrefs_DeleteAll, Static, "OrvixEngine.PlayerPrefs", "DeleteAll", PlayerPrefsBindings::DeleteAll, void)

// The two rows convert in opposite directions, and their types mirror each other: LayerToName is
// spelled with (System.Int32) and returns a string, NameToLayer with (System.String) and returns
// an int32_t. Swapping the two implementations would not compile on the engine side, since the
// function types differ.
#define ORVIX_LAYERMASK_INTERNAL_CALLS(ROW) \
    ROW(LayerMask_LayerToName, Static, "OrvixEngine.LayerMask", "LayerToName", LayerBindings::LayerToName, TarmicString*, int32_t) \
    ROW(LayerMask_NameToLayer, Static, "OrvixEngine.LayerMask", "NameToLayer", LayerBindings::NameToLayer, int32_t, TarmicString*)

// Two name patterns appear here: the method is registered with the prefix INTERNAL_CALL_, the
// property setter with INTERNAL_set_ and no CALL. The prefix is part of the key, so a new row has
// to copy the form that the script type declares. Both calls pass their structs by reference and
// return nothing.
#define ORVIX_GIZMOS_INTERNAL_CALLS(ROW) \
    ROW(Gizmos_DrawLine, Static, "OrvixEngine.Gizmos", "INTERNAL_CALL_DrawLine", GizmosBindings::DrawLine, void, Vector3&, Vector3&) \
    ROW(Gizmos_set_color, Static, "OrvixEngine.Gizmos", "INTERNAL_set_color", GizmosBindings::SetColor, void, Color&)

// The mouse position and scroll getters return void and take a reference, so the value arrives in
// the caller's own variable, whereas GetTouch returns its Touch struct by value. The two key
// lookups have separate names, one for an int32_t and one for a string, and are not overloads.
// IMECompositionMode is spelled with its own script name; writing it as int32_t here would change
// the signature to System.Int32 and with it the key that is looked up first.
#define ORVIX_INPUT_INTERNAL_CALLS(ROW) \
    ROW(Input_GetKeyDownInt, Static, "OrvixEngine.Input", "GetKeyDownInt", InputBindings::GetKeyDownInt, bool, int32_t) \
    ROW(Input_GetKeyDownString, Static, "OrvixEngine.Input", "GetKeyDownString", InputBindings::GetKeyDownString, bool, TarmicString*) \
    ROW(Input_GetAxis, Static, "OrvixEngine.Input", "GetAxis", InputBindings::GetAxis, float, TarmicString*) \
    ROW(Input_GetAxisRaw, Static, "OrvixEngine.Input", "GetAxisRaw", InputBindings::GetAxisRaw, float, TarmicString*) \
    ROW(Input_GetButtonDown, Static, "OrvixEngine.Input", "GetButtonDown", InputBindings::GetButtonDown, bool, TarmicString*) \
    ROW(Input_GetMouseButton, Static, "OrvixEngine.Input", "GetMouseButton", InputBindings::GetMouseButton, bool, int32_t) \
    ROW(Input_GetMouseButtonDown, Static, "OrvixEngine.Input", "GetMouseButtonDown", InputBindings::GetMouseButtonDown, bool, int32_t) \
    ROW(Input_GetMouseButtonUp, Static, "OrvixEngine.Input", "GetMouseButtonUp", InputBindings::GetMouseButtonUp, bool, int32_t) \
    ROW(Input_get_mousePosition, Static, "OrvixEngine.Input", "INTERNAL_get_mousePosition", InputBindings::GetMousePosition, void, \
        Vector3&) \
    ROW(Input_get_mouseScrollDelta, Static, "OrvixEngine.Input", "INTERNAL_get_mouseScrollDelta", InputBindings::GetMouseScrollDelta, \
        void, Vector2&) \
    ROW(Input_get_mousePresent, Static, "OrvixEngine.Input", "get_mousePresent", InputBindings::GetMousePresent, bool) \
    ROW(Input_GetTouch, Static, "OrvixEngine.Input", "GetTouch", InputBindings::GetTouch, Touch, int32_t) \
    ROW(Input_get_touchCount, Static, "OrvixEngine.Input", "get_touchCount", InputBindings::GetTouchCount, int32_t) \
    ROW(Input_set_imeCompositionMode, Static, "OrvixEngine.Input", "set_imeCompositionMode", InputBindings::SetIMECompositionMode, void, \
        IMECompositionMode) \
    ROW(Input_get_compositionString, Static, "OrvixEngine.Input", "get_compositionString", InputBindings::GetCompositionString, \
        TarmicString*) \
    ROW(Input_set_compositionCursorPos, Static, "OrvixEngine.Input", "INTERNAL_set_compositionCursorPos", \
        InputBindings::SetCompositionCursorPos, void, Vector2&)

// set_hideInput is the one Static row here: it takes just a bool and belongs to no particular
// keyboard. The other rows carry the TouchScreenKeyboard* as receiver, so set_active resolves as
// "set_active(System.Boolean)" while its function type still has two parameters. The constructor
// helper returns void and gets the receiver too, so the script object already exists when the
// engine is called. Its settings travel in one struct by reference, followed by two strings.
#define ORVIX_TOUCHSCREENKEYBOARD_INTERNAL_CALLS(ROW) \
    ROW(TouchScreenKeyboard_InternalConstructorHelper, Instance, "OrvixEngine.TouchScreenKeyboard", \
        "TouchScreenKeyboard_InternalConstructorHelper", KeyboardBindings::InternalConstructorHelper, void, TouchScreenKeyboard*, \
        TouchScreenKeyboard_InternalConstructorHelperArguments&, TarmicString*, TarmicString*) \
    ROW(TouchScreenKeyboard_Destroy, Instance, "OrvixEngine.TouchScreenKeyboard", "Destroy", KeyboardBindings::Destroy, void, \
        TouchScreenKeyboard*) \
    ROW(TouchScreenKeyboard_get_text, Instance, "OrvixEngine.TouchScreenKeyboard", "get_text", KeyboardBindings::GetText, TarmicString*, \
        TouchScreenKeyboard*) \
    ROW(TouchScreenKeyboard_set_text, Instance, "OrvixEngine.TouchScreenKeyboard", "set_text", KeyboardBindings::SetText, void, \
        TouchScreenKeyboard*, TarmicString*) \
    ROW(TouchScreenKeyboard_set_hideInput, Static, "OrvixEngine.TouchScreenKeyboard", "set_hideInput", KeyboardBindings::SetHideInput, \
        void, bool) \
    ROW(TouchScreenKeyboard_get_active, Instance, "OrvixEngine.TouchScreenKeyboard", "get_active", KeyboardBindings::GetActive, bool, \
        TouchScreenKeyboard*) \
    ROW(TouchScreenKeyboard_set_active, Instance, "OrvixEngine.TouchScreenKeyboard", "set_active", KeyboardBindings::SetActive, void, \
        TouchScreenKeyboard*, bool) \
    ROW(TouchScreenKeyboard_get_done, Instance, "OrvixEngine.TouchScreenKeyboard", "get_done", KeyboardBindings::GetDone, bool, \
        TouchScreenKeyboard*) \
    ROW(TouchScreenKeyboard_get_wasCanceled, Instance, "OrvixEngine.TouchScreenKeyboard", "get_wasCanceled", \
        KeyboardBindings::GetWasCanceled, bool, TouchScreenKeyboard*)

// The implementation column is independent of the script type: set_targetFrameRate is answered by
// PlayerBindings, the other rows by ApplicationBindings. LoadLevelAsync is spelled
// "(System.String,System.Int32,System.Boolean,System.Boolean)"; the two bools sit next to each
// other, so swapping them compiles. Platform and language come back as plain int32_t, and turning
// them into an enum is left to the script side. That choice does not touch the lookup, because
// results are not spelled.
#define ORVIX_APPLICATION_INTERNAL_CALLS(ROW) \
    ROW(Application_get_platform, Static, "OrvixEngine.Application", "get_platform", ApplicationBindings::GetPlatform, int32_t) \
    ROW(Application_get_loadedLevel, Static, "OrvixEngine.Application", "get_loadedLevel", ApplicationBindings::GetLoadedLevel, int32_t) \
    ROW(Application_LoadLevelAsync, Static, "OrvixEngine.Application", "LoadLevelAsync", ApplicationBindings::LoadLevelAsync, \
        AsyncOperation*, TarmicString*, int32_t, bool, bool) \
    ROW(Application_get_isPlaying, Static, "OrvixEngine.Application", "get_isPlaying", ApplicationBindings::GetIsPlaying, bool) \
    ROW(Application_get_isEditor, Static, "OrvixEngine.Application", "get_isEditor", ApplicationBindings::GetIsEditor, bool) \
    ROW(Application_get_persistentDataPath, Static, "OrvixEngine.Application", "get_persistentDataPath", \
        ApplicationBindings::GetPersistentDataPath, TarmicString*) \
    ROW(Application_Internal_ExternalCall, Static, "OrvixEngine.Application", "Internal_ExternalCall", ApplicationBindings::ExternalCall, \
        void, TarmicString*) \
    ROW(Application_get_orvixVersion, Static, "OrvixEngine.Application", "get_orvixVersion", ApplicationBindings::GetOrvixVersion, \
        TarmicString*) \
    ROW(Application_OpenURL, Static, "OrvixEngine.Application", "OpenURL", ApplicationBindings::OpenURL, void, TarmicString*) \
    ROW(Application_set_targetFrameRate, Static, "OrvixEngine.Application", "set_targetFrameRate", PlayerBindings::SetTargetFrameRate, \
        void, int32_t) \
    ROW(Application_get_systemLanguage, Static, "OrvixEngine.Application", "get_systemLanguage", ApplicationBindings::GetSystemLanguage, \
        int32_t) \
    ROW(Application_SetLogCallbackDefined, Static, "OrvixEngine.Application", "SetLogCallbackDefined", \
        ApplicationBindings::SetLogCallbackDefined, void, bool, bool)

// These rows share one function type, TarmicString* (*)(), yet each has its own slot, because the
// slot is a template over the row type and not over the function type. Keying it by function type
// would make the first getter resolved answer for the others as well. The type check cannot tell
// the rows apart either, so the implementation named in each row has to be matched by eye.
#define ORVIX_SYSTEMINFO_INTERNAL_CALLS(ROW) \
    ROW(SystemInfo_get_operatingSystem, Static, "OrvixEngine.SystemInfo", "get_operatingSystem", ApplicationBindings::GetOperatingSystem, \
        TarmicString*) \
    ROW(SystemInfo_get_deviceUniqueIdentifier, Static, "OrvixEngine.SystemInfo", "get_deviceUniqueIdentifier", \
        ApplicationBindings::GetDeviceUniqueIdentifier, TarmicString*) \
    ROW(SystemInfo_get_deviceModel, Static, "OrvixEngine.SystemInfo", "get_deviceModel", ApplicationBindings::GetDeviceModel, TarmicString*)

// The row has neither a result nor parameters, so its function type is void (*)() and nothing
// about an exception passes through this call. The script type is a class of its own, which is why
// the row does not sit in the application list although ApplicationBindings answers it. It
// resolves as "OrvixEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()".
#define ORVIX_UNHANDLEDEXCEPTION_INTERNAL_CALLS(ROW) \
    ROW(UnhandledExceptionHandler_NativeUnhandledExceptionHandler, Static, "OrvixEngine.UnhandledExceptionHandler", \
        "NativeUnhandledExceptionHandler", ApplicationBindings::NativeUnhandledExceptionHandler, void)

// The receiver is the sole parameter, so the signature is "InternalDestroy()" while the call still
// passes the AsyncOperation*. The wrapper hands the pointer on as it is and does not test it for
// null. Application_LoadLevelAsync returns objects of this type.
#define ORVIX_ASYNCOPERATION_INTERNAL_CALLS(ROW) \
    ROW(AsyncOperation_InternalDestroy, Instance, "OrvixEngine.AsyncOperation", "InternalDestroy", ApplicationBindings::DestroyAsyncOperation, \
        void, AsyncOperation*)

// Coroutine* is the type that the StartCoroutine rows of TarmicBehaviour return, and this row
// takes one back as its receiver. A list with a single row still has to be named in
// ORVIX_INTERNAL_CALL_TABLES; without that line it would be defined but never expanded, and
// Coroutine_ReleaseCoroutine would not exist as a type.
#define ORVIX_COROUTINE_INTERNAL_CALLS(ROW) \
    ROW(Coroutine_ReleaseCoroutine, Instance, "OrvixEngine.Coroutine", "ReleaseCoroutine", CoroutineBindings::ReleaseCoroutine, void, \
        Coroutine*)

// Object* and TarmicObject* are different types with different spellings: Object* takes the script
// name declared by the engine's Object class, TarmicObject* is "System.Object".
// Internal_LogException uses both, the exception as the general TarmicObject* and after it an
// engine Object*. Internal_Log starts with an int32_t, spelled System.Int32, ahead of the message
// string.
#define ORVIX_DEBUG_INTERNAL_CALLS(ROW) \
    ROW(Debug_Internal_Log, Static, "OrvixEngine.Debug", "Internal_Log", DebugBindings::InternalLog, void, int32_t, TarmicString*, Object*) \
    ROW(Debug_Internal_LogException, Static, "OrvixEngine.Debug", "Internal_LogException", DebugBindings::InternalLogException, void, \
        TarmicObject*, Object*) \
    ROW(Debug_get_isDebugBuild, Static, "OrvixEngine.Debug", "get_isDebugBuild", PlayerBindings::GetIsDebugBuild, bool)

// Destroy and DestroyObject are two script methods over one engine function,
// ObjectBindings::Destroy, so a change there affects both, while each keeps its own slot. The kind
// decides the spelling and not the call: DontDestroyOnLoad is Static and names its Object* in the
// signature, get_name is Instance and leaves it out, yet both wrappers pass the pointer as first
// argument. The array type that FindObjectsOfType returns does not appear in its signature.
#define ORVIX_OBJECT_INTERNAL_CALLS(ROW) \
    ROW(Object_Internal_CloneSingle, Static, "OrvixEngine.Object", "Internal_CloneSingle", ObjectBindings::CloneSingle, Object*, Object*) \
    ROW(Object_Destroy, Static, "OrvixEngine.Object", "Destroy", ObjectBindings::Destroy, void, Object*, float) \
    ROW(Object_DestroyObject, Static, "OrvixEngine.Object", "DestroyObject", ObjectBindings::Destroy, void, Object*, float) \
    ROW(Object_DestroyImmediate, Static, "OrvixEngine.Object", "DestroyImmediate", ObjectBindings::DestroyImmediate, void, Object*, bool) \
    ROW(Object_FindObjectsOfType, Static, "OrvixEngine.Object", "FindObjectsOfType", ObjectBindings::FindObjectsOfType, \
        Tarmic::Array<Object*>*, System::Type*) \
    ROW(Object_get_name, Instance, "OrvixEngine.Object", "get_name", ObjectBindings::GetName, TarmicString*, Object*) \
    ROW(Object_set_name, Instance, "OrvixEngine.Object", "set_name", ObjectBindings::SetName, void, Object*, TarmicString*) \
    ROW(Object_DontDestroyOnLoad, Static, "OrvixEngine.Object", "DontDestroyOnLoad", ObjectBindings::DontDestroyOnLoad, void, Object*) \
    ROW(Object_set_hideFlags, Instance, "OrvixEngine.Object", "set_hideFlags", ObjectBindings::SetHideFlags, void, Object*, int32_t) \
    ROW(Object_ToString, Instance, "OrvixEngine.Object", "ToString", ObjectBindings::ToString, TarmicString*, Object*)

// GetComponentFastPath returns void and takes a void*, spelled System.IntPtr, so what it finds can
// come back only through the memory that address points to. Nothing in the row type checks what is
// behind the address; the caller must supply the layout the engine writes.
// GetComponentsForListInternal likewise takes its list as a TarmicObject*, so the signature says
// System.Object and the element type is not checked by the compiler.
#define ORVIX_COMPONENT_INTERNAL_CALLS(ROW) \
    ROW(Component_get_transform, Instance, "OrvixEngine.Component", "get_transform", ObjectBindings::ComponentGetTransform, Transform*, \
        Component*) \
    ROW(Component_get_gameObject, Instance, "OrvixEngine.Component", "get_gameObject", ObjectBindings::ComponentGetGameObject, GameObject*, \
        Component*) \
    ROW(Component_GetComponentFastPath, Instance, "OrvixEngine.Component", "GetComponentFastPath", \
        ObjectBindings::ComponentGetComponentFastPath, void, Component*, System::Type*, void*) \
    ROW(Component_GetComponentsForListInternal, Instance, "OrvixEngine.Component", "GetComponentsForListInternal", \
        ObjectBindings::ComponentGetComponentsForList, void, Component*, System::Type*, TarmicObject*)

// Internal_CreateGameObject is Static and returns void: the script object is made first and handed
// in as the first parameter, which the signature spells. GetComponentsInternal takes a type, four
// bools in a row and an object, so its list ends in
// "System.Boolean,System.Boolean,System.Boolean,System.Boolean,System.Object"; the order of the
// four flags is checked by nobody. GetComponent returns the component directly, whereas the fast
// path writes through an address, as in the component list.
#define ORVIX_GAMEOBJECT_INTERNAL_CALLS(ROW) \
    ROW(GameObject_Internal_CreateGameObject, Static, "OrvixEngine.GameObject", "Internal_CreateGameObject", \
        ObjectBindings::CreateGameObject, void, GameObject*, TarmicString*) \
    ROW(GameObject_GetComponent, Instance, "OrvixEngine.GameObject", "GetComponent", ObjectBindings::GameObjectGetComponent, Component*, \
        GameObject*, System::Type*) \
    ROW(GameObject_GetComponentFastPath, Instance, "OrvixEngine.GameObject", "GetComponentFastPath", \
        ObjectBindings::GameObjectGetComponentFastPath, void, GameObject*, System::Type*, void*) \
    ROW(GameObject_GetComponentsInternal, Instance, "OrvixEngine.GameObject", "GetComponentsInternal", \
        ObjectBindings::GameObjectGetComponentsInternal, TarmicObject*, GameObject*, System::Type*, bool, bool, bool, bool, TarmicObject*) \
    ROW(GameObject_get_transform, Instance, "OrvixEngine.GameObject", "get_transform", ObjectBindings::GameObjectGetTransform, Transform*, \
        GameObject*) \
    ROW(GameObject_get_layer, Instance, "OrvixEngine.GameObject", "get_layer", ObjectBindings::GetLayer, int32_t, GameObject*) \
    ROW(GameObject_set_layer, Instance, "OrvixEngine.GameObject", "set_layer", ObjectBindings::SetLayer, void, GameObject*, int32_t) \
    ROW(GameObject_SetActive, Instance, "OrvixEngine.GameObject", "SetActive", ObjectBindings::SetActive, void, GameObject*, bool) \
    ROW(GameObject_get_activeSelf, Instance, "OrvixEngine.GameObject", "get_activeSelf", ObjectBindings::GetActiveSelf, bool, GameObject*) \
    ROW(GameObject_get_activeInHierarchy, Instance, "OrvixEngine.GameObject", "get_activeInHierarchy", \
        ObjectBindings::GetActiveInHierarchy, bool, GameObject*) \
    ROW(GameObject_SendMessage, Instance, "OrvixEngine.GameObject", "SendMessage", ObjectBindings::SendMessage, void, GameObject*, \
        TarmicString*, TarmicObject*, SendMessageOptions) \
    ROW(GameObject_Internal_AddComponentWithType, Instance, "OrvixEngine.GameObject", "Internal_AddComponentWithType", \
        ObjectBindings::AddComponentWithType, Component*, GameObject*, System::Type*) \
    ROW(GameObject_Find, Static, "OrvixEngine.GameObject", "Find", ObjectBindings::Find, GameObject*, TarmicString*)

// Properties are Instance rows that pass their struct by reference, so get_position returns void
// and fills the caller's Vector3. Methods such as LookAt and TransformPoint are Static rows with
// the Transform* spelled in the signature, and the converting ones return the Vector3 by value.
// Changing a row's kind changes the signature and so the lookup. In the parent setters the
// receiver and the parent are both Transform*, so a swapped pair compiles. SetParent adds a bool
// that set_parentInternal lacks.
#define ORVIX_TRANSFORM_INTERNAL_CALLS(ROW) \
    ROW(Transform_get_position, Instance, "OrvixEngine.Transform", "INTERNAL_get_position", TransformBindings::GetPosition, void, \
        Transform*, Vector3&) \
    ROW(Transform_set_position, Instance, "OrvixEngine.Transform", "INTERNAL_set_position", TransformBindings::SetPosition, void, \
        Transform*, Vector3&) \
    ROW(Transform_get_localPosition, Instance, "OrvixEngine.Transform", "INTERNAL_get_localPosition", TransformBindings::GetLocalPosition, \
        void, Transform*, Vector3&) \
    ROW(Transform_set_localPosition, Instance, "OrvixEngine.Transform", "INTERNAL_set_localPosition", TransformBindings::SetLocalPosition, \
        void, Transform*, Vector3&) \
    ROW(Transform_get_localEulerAngles, Instance, "OrvixEngine.Transform", "INTERNAL_get_localEulerAngles", \
        TransformBindings::GetLocalEulerAngles, void, Transform*, Vector3&) \
    ROW(Transform_set_localEulerAngles, Instance, "OrvixEngine.Transform", "INTERNAL_set_localEulerAngles", \
        TransformBindings::SetLocalEulerAngles, void, Transform*, Vector3&) \
    ROW(Transform_get_rotation, Instance, "OrvixEngine.Transform", "INTERNAL_get_rotation", TransformBindings::GetRotation, void, \
        Transform*, Quaternion&) \
    ROW(Transform_set_rotation, Instance, "OrvixEngine.Transform", "INTERNAL_set_rotation", TransformBindings::SetRotation, void, \
        Transform*, Quaternion&) \
    ROW(Transform_get_localRotation, Instance, "OrvixEngine.Transform", "INTERNAL_get_localRotation", TransformBindings::GetLocalRotation, \
        void, Transform*, Quaternion&) \
    ROW(Transform_set_localRotation, Instance, "OrvixEngine.Transform", "INTERNAL_set_localRotation", TransformBindings::SetLocalRotation, \
        void, Transform*, Quaternion&) \
    ROW(Transform_get_localScale, Instance, "OrvixEngine.Transform", "INTERNAL_get_localScale", TransformBindings::GetLocalScale, void, \
        Transform*, Vector3&) \
    ROW(Transform_set_localScale, Instance, "OrvixEngine.Transform", "INTERNAL_set_localScale", TransformBindings::SetLocalScale, void, \
        Transform*, Vector3&) \
    ROW(Transform_get_parentInternal, Instance, "OrvixEngine.Transform", "get_parentInternal", TransformBindings::GetParent, Transform*, \
        Transform*) \
    ROW(Transform_set_parentInternal, Instance, "OrvixEngine.Transform", "set_parentInternal", TransformBindings::SetParentInternal, void, \
        Transform*, Transform*) \
    ROW(Transform_SetParent, Instance, "OrvixEngine.Transform", "SetParent", TransformBindings::SetParent, void, Transform*, Transform*, \
        bool) \
    ROW(Transform_get_worldToLocalMatrix, Instance, "OrvixEngine.Transform", "INTERNAL_get_worldToLocalMatrix", \
        TransformBindings::GetWorldToLocalMatrix, void, Transform*, Matrix4x4&) \
    ROW(Transform_RotateAroundInternal, Static, "OrvixEngine.Transform", "INTERNAL_CALL_RotateAroundInternal", \
        TransformBindings::RotateAroundInternal, void, Transform*, Vector3&, float) \
    ROW(Transform_LookAt, Static, "OrvixEngine.Transform", "INTERNAL_CALL_LookAt", TransformBindings::LookAt, void, Transform*, Vector3&, \
        Vector3&) \
    ROW(Transform_TransformDirection, Static, "OrvixEngine.Transform", "INTERNAL_CALL_TransformDirection", \
        TransformBindings::TransformDirection, Vector3, Transform*, Vector3&) \
    ROW(Transform_TransformPoint, Static, "OrvixEngine.Transform", "INTERNAL_CALL_TransformPoint", TransformBindings::TransformPoint, \
        Vector3, Transform*, Vector3&) \
    ROW(Transform_InverseTransformPoint, Static, "OrvixEngine.Transform", "INTERNAL_CALL_InverseTransformPoint", \
        TransformBindings::InverseTransformPoint, Vector3, Transform*, Vector3&) \
    ROW(Transform_get_childCount, Instance, "OrvixEngine.Transform", "get_childCount", TransformBindings::GetChildCount, int32_t, \
        Transform*) \
    ROW(Transform_GetChild, Instance, "OrvixEngine.Transform", "GetChild", TransformBindings::GetChild, Transform*, Transform*, int32_t) \
    ROW(Transform_SetAsFirstSibling, Instance, "OrvixEngine.Transform", "SetAsFirstSibling", TransformBindings::SetAsFirstSibling, void, \
        Transform*) \
    ROW(Transform_SetSiblingIndex, Instance, "OrvixEngine.Transform", "SetSiblingIndex", TransformBindings::SetSiblingIndex, void, \
        Transform*, int32_t) \
    ROW(Transform_IsChildOf, Instance, "OrvixEngine.Transform", "IsChildOf", TransformBindings::IsChildOf, bool, Transform*, Transform*) \
    ROW(Transform_get_hasChanged, Instance, "OrvixEngine.Transform", "get_hasChanged", TransformBindings::GetHasChanged, bool, Transform*) \
    ROW(Transform_set_hasChanged, Instance, "OrvixEngine.Transform", "set_hasChanged", TransformBindings::SetHasChanged, void, Transform*, \
        bool)

// Each row takes a RectTransform* and one reference and returns void, so a getter and its setter
// have the same function type and only the name tells them apart. Naming SetAnchorMin in the row
// for get_anchorMin would therefore compile, and the caller's variable would be read where it
// should be filled. The rect is passed as Rect& and has a getter but no setter row; the others
// pass Vector2& and come in pairs.
#define ORVIX_RECTTRANSFORM_INTERNAL_CALLS(ROW) \
    ROW(RectTransform_get_rect, Instance, "OrvixEngine.RectTransform", "INTERNAL_get_rect", TransformBindings::GetRect, void, \
        RectTransform*, Rect&) \
    ROW(RectTransform_get_anchorMin, Instance, "OrvixEngine.RectTransform", "INTERNAL_get_anchorMin", TransformBindings::GetAnchorMin, \
        void, RectTransform*, Vector2&) \
    ROW(RectTransform_set_anchorMin, Instance, "OrvixEngine.RectTransform", "INTERNAL_set_anchorMin", TransformBindings::SetAnchorMin, \
        void, RectTransform*, Vector2&) \
    ROW(RectTransform_get_anchorMax, Instance, "OrvixEngine.RectTransform", "INTERNAL_get_anchorMax", TransformBindings::GetAnchorMax, \
        void, RectTransform*, Vector2&) \
    ROW(RectTransform_set_anchorMax, Instance, "OrvixEngine.RectTransform", "INTERNAL_set_anchorMax", TransformBindings::SetAnchorMax, \
        void, RectTransform*, Vector2&) \
    ROW(RectTransform_get_anchoredPosition, Instance, "OrvixEngine.RectTransform", "INTERNAL_get_anchoredPosition", \
        TransformBindings::GetAnchoredPosition, void, RectTransform*, Vector2&) \
    ROW(RectTransform_set_anchoredPosition, Instance, "OrvixEngine.RectTransform", "INTERNAL_set_anchoredPosition", \
        TransformBindings::SetAnchoredPosition, void, RectTransform*, Vector2&) \
    ROW(RectTransform_get_sizeDelta, Instance, "OrvixEngine.RectTransform", "INTERNAL_get_sizeDelta", TransformBindings::GetSizeDelta, \
        void, RectTransform*, Vector2&) \
    ROW(RectTransform_set_sizeDelta, Instance, "OrvixEngine.RectTransform", "INTERNAL_set_sizeDelta", TransformBindings::SetSizeDelta, \
        void, RectTransform*, Vector2&) \
    ROW(RectTransform_get_pivot, Instance, "OrvixEngine.RectTransform", "INTERNAL_get_pivot", TransformBindings::GetPivot, void, \
        RectTransform*, Vector2&) \
    ROW(RectTransform_set_pivot, Instance, "OrvixEngine.RectTransform", "INTERNAL_set_pivot", TransformBindings::SetPivot, void, \
        RectTransform*, Vector2&)

// The key names the script type that declares the method, here
// "OrvixEngine.Behaviour::get_enabled()". Renderer and Collider have rows of their own for
// enabled, answered by other engine functions, so a change to these rows does not reach them.
// isActiveAndEnabled is a separate query and has no setter row.
#define ORVIX_BEHAVIOUR_INTERNAL_CALLS(ROW) \
    ROW(Behaviour_get_enabled, Instance, "OrvixEngine.Behaviour", "get_enabled", BehaviourBindings::GetEnabled, bool, Behaviour*) \
    ROW(Behaviour_set_enabled, Instance, "OrvixEngine.Behaviour", "set_enabled", BehaviourBindings::SetEnabled, void, Behaviour*, bool) \
    ROW(Behaviour_get_isActiveAndEnabled, Instance, "OrvixEngine.Behaviour", "get_isActiveAndEnabled", \
        BehaviourBindings::GetIsActiveAndEnabled, bool, Behaviour*)

// Where script code could overload a name, these calls use distinct ones: a coroutine starts from
// an enumerator through StartCoroutine_Auto, or from a string and an object through
// StartCoroutine. Stopping has one row each for a string, an enumerator and a Coroutine*. Since no
// method name repeats, a lookup by bare name stays unambiguous too. The starting rows return a
// Coroutine*, the type that StopCoroutine_Auto takes.
#define ORVIX_TARMICBEHAVIOUR_INTERNAL_CALLS(ROW) \
    ROW(TarmicBehaviour_StartCoroutine_Auto, Instance, "OrvixEngine.TarmicBehaviour", "StartCoroutine_Auto", \
        BehaviourBindings::StartCoroutineAuto, Coroutine*, TarmicBehaviour*, System::Collections::IEnumerator*) \
    ROW(TarmicBehaviour_StartCoroutine, Instance, "OrvixEngine.TarmicBehaviour", "StartCoroutine", BehaviourBindings::StartCoroutine, \
        Coroutine*, TarmicBehaviour*, TarmicString*, TarmicObject*) \
    ROW(TarmicBehaviour_StopCoroutine, Instance, "OrvixEngine.TarmicBehaviour", "StopCoroutine", BehaviourBindings::StopCoroutine, void, \
        TarmicBehaviour*, TarmicString*) \
    ROW(TarmicBehaviour_StopCoroutineViaEnumerator_Auto, Instance, "OrvixEngine.TarmicBehaviour", "StopCoroutineViaEnumerator_Auto", \
        BehaviourBindings::StopCoroutineViaEnumerator, void, TarmicBehaviour*, System::Collections::IEnumerator*) \
    ROW(TarmicBehaviour_StopCoroutine_Auto, Instance, "OrvixEngine.TarmicBehaviour", "StopCoroutine_Auto", \
        BehaviourBindings::StopCoroutineAuto, void, TarmicBehaviour*, Coroutine*) \
    ROW(TarmicBehaviour_StopAllCoroutines, Instance, "OrvixEngine.TarmicBehaviour", "StopAllCoroutines", \
        BehaviourBindings::StopAllCoroutines, void, TarmicBehaviour*)

// A list may cover more than one script type, because the type is given by each row: the last two
// rows belong to AssetBundleCreateRequest. The two loading calls take the same string and type and
// differ in name and result, one Object* against an array of them. As results are not spelled,
// their signatures differ in the method name alone.
#define ORVIX_ASSETBUNDLE_INTERNAL_CALLS(ROW) \
    ROW(AssetBundle_LoadAsset_Internal, Instance, "OrvixEngine.AssetBundle", "LoadAsset_Internal", AssetBundleBindings::LoadAsset, Object*, \
        AssetBundle*, TarmicString*, System::Type*) \
    ROW(AssetBundle_LoadAssetWithSubAssets_Internal, Instance, "OrvixEngine.AssetBundle", "LoadAssetWithSubAssets_Internal", \
        AssetBundleBindings::LoadAssetWithSubAssets, Tarmic::Array<Object*>*, AssetBundle*, TarmicString*, System::Type*) \
    ROW(AssetBundleCreateRequest_get_assetBundle, Instance, "OrvixEngine.AssetBundleCreateRequest", "get_assetBundle", \
        AssetBundleBindings::GetAssetBundle, AssetBundle*, AssetBundleCreateRequest*) \
    ROW(AssetBundleCreateRequest_DisableCompatibilityChecks, Instance, "OrvixEngine.AssetBundleCreateRequest", \
        "DisableCompatibilityChecks", AssetBundleBindings::DisableCompatibilityChecks, void, AssetBundleCreateRequest*)

// The rows cover Resources, TextAsset and ScriptableObject. There are two ways to a
// ScriptableObject: Internal_CreateScriptableObject is given an object that the script side
// already has and returns nothing, while the CreateInstance rows return one, chosen by a string or
// by a System::Type*. Load and LoadAll take the same parameters and return one Object* or an
// array.
#define ORVIX_RESOURCES_INTERNAL_CALLS(ROW) \
    ROW(Resources_Load, Static, "OrvixEngine.Resources", "Load", ResourcesBindings::Load, Object*, TarmicString*, System::Type*) \
    ROW(Resources_LoadAll, Static, "OrvixEngine.Resources", "LoadAll", ResourcesBindings::LoadAll, Tarmic::Array<Object*>*, TarmicString*, \
        System::Type*) \
    ROW(TextAsset_get_text, Instance, "OrvixEngine.TextAsset", "get_text", ResourcesBindings::GetText, TarmicString*, TextAsset*) \
    ROW(ScriptableObject_Internal_CreateScriptableObject, Static, "OrvixEngine.ScriptableObject", "Internal_CreateScriptableObject", \
        ResourcesBindings::CreateNativeForScript, void, ScriptableObject*) \
    ROW(ScriptableObject_CreateInstance, Static, "OrvixEngine.ScriptableObject", "CreateInstance", ResourcesBindings::CreateInstance, \
        ScriptableObject*, TarmicString*) \
    ROW(ScriptableObject_CreateInstanceFromType, Static, "OrvixEngine.ScriptableObject", "CreateInstanceFromType", \
        ResourcesBindings::CreateInstanceFromType, ScriptableObject*, System::Type*)

// Internal_Raycast exists for Physics and for Collider; the type in front of "::" keeps the keys
// apart. The Physics row takes six parameters with the RaycastHit& in third place, after the two
// vectors and before the distance float, and its bool result tells the caller whether there was a
// hit. RaycastAll has the same list without the hit reference and returns an array instead.
// RaycastHit elements are values, whereas the Collider* array of OverlapSphere holds references.
#define ORVIX_PHYSICS_INTERNAL_CALLS(ROW) \
    ROW(Physics_get_gravity, Static, "OrvixEngine.Physics", "INTERNAL_get_gravity", PhysicsBindings::GetGravity, void, Vector3&) \
    ROW(Physics_RaycastAll, Static, "OrvixEngine.Physics", "INTERNAL_CALL_RaycastAll", PhysicsBindings::RaycastAll, \
        Tarmic::Array<RaycastHit>*, Vector3&, Vector3&, float, int32_t, QueryTriggerInteraction) \
    ROW(Physics_OverlapSphere, Static, "OrvixEngine.Physics", "INTERNAL_CALL_OverlapSphere", PhysicsBindings::OverlapSphere, \
        Tarmic::Array<Collider*>*, Vector3&, float, int32_t, QueryTriggerInteraction) \
    ROW(Physics_Internal_Raycast, Static, "OrvixEngine.Physics", "INTERNAL_CALL_Internal_Raycast", PhysicsBindings::Raycast, bool, \
        Vector3&, Vector3&, RaycastHit&, float, int32_t, QueryTriggerInteraction) \
    ROW(Rigidbody_MovePosition, Static, "OrvixEngine.Rigidbody", "INTERNAL_CALL_MovePosition", PhysicsBindings::MovePosition, void, \
        Rigidbody*, Vector3&) \
    ROW(Rigidbody_MoveRotation, Static, "OrvixEngine.Rigidbody", "INTERNAL_CALL_MoveRotation", PhysicsBindings::MoveRotation, void, \
        Rigidbody*, Quaternion&) \
    ROW(Collider_set_enabled, Instance, "OrvixEngine.Collider", "set_enabled", PhysicsBindings::ColliderSetEnabled, void, Collider*, bool) \
    ROW(Collider_Internal_Raycast, Static, "OrvixEngine.Collider", "INTERNAL_CALL_Internal_Raycast", PhysicsBindings::ColliderRaycast, \
        bool, Collider*, Ray&, RaycastHit&, float)

// The 2D raycast differs in shape from the 3D one: it returns void and its hit reference comes
// last, so a caller has to judge from the filled RaycastHit2D whether something was hit. An
// int32_t and two more floats follow the first float. RaycastAll takes the same list without the
// hit and returns an array. PhysicsBindings answers these rows as well, under function names that
// contain 2D.
#define ORVIX_PHYSICS2D_INTERNAL_CALLS(ROW) \
    ROW(Physics2D_Internal_Raycast, Static, "OrvixEngine.Physics2D", "INTERNAL_CALL_Internal_Raycast", PhysicsBindings::Raycast2D, void, \
        Vector2&, Vector2&, float, int32_t, float, float, RaycastHit2D&) \
    ROW(Physics2D_RaycastAll, Static, "OrvixEngine.Physics2D", "INTERNAL_CALL_RaycastAll", PhysicsBindings::RaycastAll2D, \
        Tarmic::Array<RaycastHit2D>*, Vector2&, Vector2&, float, int32_t, float, float) \
    ROW(Collider2D_get_attachedRigidbody, Instance, "OrvixEngine.Collider2D", "get_attachedRigidbody", \
        PhysicsBindings::Collider2DGetAttachedRigidbody, Rigidbody2D*, Collider2D*)

// Play takes a uint64_t, spelled System.UInt64. An int passed through the wrapper converts without
// an error, so -1 would arrive as 18446744073709551615; callers should hold the value as unsigned
// from the start. PlayOneShot gets its clip and a float as arguments, whereas Play has no clip
// parameter and leaves the source's own clip to set_clip. Length is asked of the AudioClip, not of
// the AudioSource.
#define ORVIX_AUDIO_INTERNAL_CALLS(ROW) \
    ROW(AudioClip_get_length, Instance, "OrvixEngine.AudioClip", "get_length", AudioBindings::GetLength, float, AudioClip*) \
    ROW(AudioSource_get_volume, Instance, "OrvixEngine.AudioSource", "get_volume", AudioBindings::GetVolume, float, AudioSource*) \
    ROW(AudioSource_set_volume, Instance, "OrvixEngine.AudioSource", "set_volume", AudioBindings::SetVolume, void, AudioSource*, float) \
    ROW(AudioSource_get_pitch, Instance, "OrvixEngine.AudioSource", "get_pitch", AudioBindings::GetPitch, float, AudioSource*) \
    ROW(AudioSource_set_pitch, Instance, "OrvixEngine.AudioSource", "set_pitch", AudioBindings::SetPitch, void, AudioSource*, float) \
    ROW(AudioSource_get_clip, Instance, "OrvixEngine.AudioSource", "get_clip", AudioBindings::GetClip, AudioClip*, AudioSource*) \
    ROW(AudioSource_set_clip, Instance, "OrvixEngine.AudioSource", "set_clip", AudioBindings::SetClip, void, AudioSource*, AudioClip*) \
    ROW(AudioSource_Play, Instance, "OrvixEngine.AudioSource", "Play", AudioBindings::Play, void, AudioSource*, uint64_t) \
    ROW(AudioSource_Stop, Instance, "OrvixEngine.AudioSource", "Stop", AudioBindings::Stop, void, AudioSource*) \
    ROW(AudioSource_get_isPlaying, Instance, "OrvixEngine.AudioSource", "get_isPlaying", AudioBindings::IsPlaying, bool, AudioSource*) \
    ROW(AudioSource_PlayOneShot, Instance, "OrvixEngine.AudioSource", "PlayOneShot", AudioBindings::PlayOneShot, void, AudioSource*, \
        AudioClip*, float) \
    ROW(AudioSource_set_loop, Instance, "OrvixEngine.AudioSource", "set_loop", AudioBindings::SetLoop, void, AudioSource*, bool) \
    ROW(AudioSource_set_playOnAwake, Instance, "OrvixEngine.AudioSource", "set_playOnAwake", AudioBindings::SetPlayOnAwake, void, \
        AudioSource*, bool) \
    ROW(AudioSource_set_mute, Instance, "OrvixEngine.AudioSource", "set_mute", AudioBindings::SetMute, void, AudioSource*, bool)
// Arrays are spelled as their element name followed by "[]", so InitWWW resolves as
// "OrvixEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])". It is an Instance row
// with a void result: the WWW object exists before the call and is its receiver. GetTexture
// returns the general Object*, so the caller has to convert it to the texture type it wants.
// Headers come back as one string, which the script side has to take apart.
#define ORVIX_WWW_INTERNAL_CALLS(ROW) \
    ROW(WWW_InitWWW, Instance, "OrvixEngine.WWW", "InitWWW", WWWBindings::InitWWW, void, WWW*, TarmicString*, Tarmic::Array<uint8_t>*, \
        Tarmic::Array<TarmicString*>*) \
    ROW(WWW_DestroyWWW, Instance, "OrvixEngine.WWW", "DestroyWWW", WWWBindings::DestroyWWW, void, WWW*, bool) \
    ROW(WWW_get_isDone, Instance, "OrvixEngine.WWW", "get_isDone", WWWBindings::GetIsDone, bool, WWW*) \
    ROW(WWW_get_error, Instance, "OrvixEngine.WWW", "get_error", WWWBindings::GetError, TarmicString*, WWW*) \
    ROW(WWW_get_responseHeadersString, Instance, "OrvixEngine.WWW", "get_responseHeadersString", WWWBindings::GetResponseHeadersString, \
        TarmicString*, WWW*) \
    ROW(WWW_get_bytes, Instance, "OrvixEngine.WWW", "get_bytes", WWWBindings::GetBytes, Tarmic::Array<uint8_t>*, WWW*) \
    ROW(WWW_GetTexture, Instance, "OrvixEngine.WWW", "GetTexture", WWWBindings::GetTexture, Object*, WWW*, bool)

// The script type carries its nested namespace, so the key starts with
// "OrvixEngine.iOS.NotificationServices::". The C++ type iOS::RemoteNotification is written
// relative to OrvixEngine, which works because the lists are expanded in a namespace inside it.
// RegisterForNotifications returns nothing; the token and the error text are fetched by separate
// calls. GetRemoteNotification takes an int32_t, and the number of notifications comes from the
// count row.
#define ORVIX_NOTIFICATIONSERVICES_INTERNAL_CALLS(ROW) \
    ROW(NotificationServices_get_remoteNotificationCount, Static, "OrvixEngine.iOS.NotificationServices", "get_remoteNotificationCount", \
        NotificationBindings::GetRemoteNotificationCount, int32_t) \
    ROW(NotificationServices_GetRemoteNotification, Static, "OrvixEngine.iOS.NotificationServices", "GetRemoteNotification", \
        NotificationBindings::GetRemoteNotification, iOS::RemoteNotification*, int32_t) \
    ROW(NotificationServices_ClearRemoteNotifications, Static, "OrvixEngine.iOS.NotificationServices", "ClearRemoteNotifications", \
        NotificationBindings::ClearRemoteNotifications, void) \
    ROW(NotificationServices_RegisterForNotifications, Static, "OrvixEngine.iOS.NotificationServices", "RegisterForNotifications", \
        NotificationBindings::RegisterForNotifications, void, int32_t, bool) \
    ROW(NotificationServices_get_deviceToken, Static, "OrvixEngine.iOS.NotificationServices", "get_deviceToken", \
        NotificationBindings::GetDeviceToken, Tarmic::Array<uint8_t>*) \
    ROW(NotificationServices_get_registrationError, Static, "OrvixEngine.iOS.NotificationServices", "get_registrationError", \
        NotificationBindings::GetRegistrationError, TarmicString*)

// These rows act on a single notification, as returned by
// NotificationServices_GetRemoteNotification, and pass it as receiver, so both signatures end in
// "()". The engine function has the longer name DestroyNotification, while the key stays
// "Destroy". The result of get_userInfo is a Hashtable of the script library, held by pointer.
#define ORVIX_REMOTENOTIFICATION_INTERNAL_CALLS(ROW) \
    ROW(RemoteNotification_get_userInfo, Instance, "OrvixEngine.iOS.RemoteNotification", "get_userInfo", NotificationBindings::GetUserInfo, \
        System::Collections::Hashtable*, iOS::RemoteNotification*) \
    ROW(RemoteNotification_Destroy, Instance, "OrvixEngine.iOS.RemoteNotification", "Destroy", NotificationBindings::DestroyNotification, \
        void, iOS::RemoteNotification*)

// The rows are answered by NotificationBindings, where an Ads prefix marks their functions; the
// prefix is not part of the key. Init resolves as
// "Init(System.String,System.Boolean,System.Boolean,System.String)". Show takes three strings in a
// row, so their order cannot be checked by the compiler, and it returns a bool as CanShowAds does.
#define ORVIX_ORVIXADSINTERNAL_INTERNAL_CALLS(ROW) \
    ROW(OrvixAdsInternal_RegisterNative, Static, "OrvixEngine.Advertisements.OrvixAdsInternal", "RegisterNative", \
        NotificationBindings::AdsRegisterNative, void) \
    ROW(OrvixAdsInternal_Init, Static, "OrvixEngine.Advertisements.OrvixAdsInternal", "Init", NotificationBindings::AdsInit, void, \
        TarmicString*, bool, bool, TarmicString*) \
    ROW(OrvixAdsInternal_Show, Static, "OrvixEngine.Advertisements.OrvixAdsInternal", "Show", NotificationBindings::AdsShow, bool, \
        TarmicString*, TarmicString*, TarmicString*) \
    ROW(OrvixAdsInternal_CanShowAds, Static, "OrvixEngine.Advertisements.OrvixAdsInternal", "CanShowAds", NotificationBindings::AdsCanShowAds, \
        bool, TarmicString*) \
    ROW(OrvixAdsInternal_SetLogLevel, Static, "OrvixEngine.Advertisements.OrvixAdsInternal", "SetLogLevel", NotificationBindings::AdsSetLogLevel, \
        void, int32_t) \
    ROW(OrvixAdsInternal_SetCampaignDataURL, Static, "OrvixEngine.Advertisements.OrvixAdsInternal", "SetCampaignDataURL", \
        NotificationBindings::AdsSetCampaignDataURL, void, TarmicString*)

// GetAllCameras receives an array that the caller has allocated and returns an int32_t. The array
// pointer goes by value, so the engine cannot hand back a larger array; get_allCamerasCount is
// there to size it beforehand. The point conversions are Static rows that name the Camera* in
// their signature and return a struct by value, while get_pixelRect fills a Rect&. RaycastTry2D
// has no QueryTriggerInteraction parameter, so the two raycasts cannot share one argument list.
#define ORVIX_CAMERA_INTERNAL_CALLS(ROW) \
    ROW(Camera_set_fieldOfView, Instance, "OrvixEngine.Camera", "set_fieldOfView", CameraBindings::SetFieldOfView, void, Camera*, float) \
    ROW(Camera_get_nearClipPlane, Instance, "OrvixEngine.Camera", "get_nearClipPlane", CameraBindings::GetNearClipPlane, float, Camera*) \
    ROW(Camera_get_farClipPlane, Instance, "OrvixEngine.Camera", "get_farClipPlane", CameraBindings::GetFarClipPlane, float, Camera*) \
    ROW(Camera_get_orthographicSize, Instance, "OrvixEngine.Camera", "get_orthographicSize", CameraBindings::GetOrthographicSize, float, \
        Camera*) \
    ROW(Camera_get_depth, Instance, "OrvixEngine.Camera", "get_depth", CameraBindings::GetDepth, float, Camera*) \
    ROW(Camera_get_cullingMask, Instance, "OrvixEngine.Camera", "get_cullingMask", CameraBindings::GetCullingMask, int32_t, Camera*) \
    ROW(Camera_get_eventMask, Instance, "OrvixEngine.Camera", "get_eventMask", CameraBindings::GetEventMask, int32_t, Camera*) \
    ROW(Camera_get_pixelRect, Instance, "OrvixEngine.Camera", "INTERNAL_get_pixelRect", CameraBindings::GetPixelRect, void, Camera*, Rect&) \
    ROW(Camera_get_targetTexture, Instance, "OrvixEngine.Camera", "get_targetTexture", CameraBindings::GetTargetTexture, RenderTexture*, \
        Camera*) \
    ROW(Camera_get_pixelWidth, Instance, "OrvixEngine.Camera", "get_pixelWidth", CameraBindings::GetPixelWidth, int32_t, Camera*) \
    ROW(Camera_get_pixelHeight, Instance, "OrvixEngine.Camera", "get_pixelHeight", CameraBindings::GetPixelHeight, int32_t, Camera*) \
    ROW(Camera_get_clearFlags, Instance, "OrvixEngine.Camera", "get_clearFlags", CameraBindings::GetClearFlags, int32_t, Camera*) \
    ROW(Camera_WorldToScreenPoint, Static, "OrvixEngine.Camera", "INTERNAL_CALL_WorldToScreenPoint", CameraBindings::WorldToScreenPoint, \
        Vector3, Camera*, Vector3&) \
    ROW(Camera_WorldToViewportPoint, Static, "OrvixEngine.Camera", "INTERNAL_CALL_WorldToViewportPoint", \
        CameraBindings::WorldToViewportPoint, Vector3, Camera*, Vector3&) \
    ROW(Camera_ScreenToViewportPoint, Static, "OrvixEngine.Camera", "INTERNAL_CALL_ScreenToViewportPoint", \
        CameraBindings::ScreenToViewportPoint, Vector3, Camera*, Vector3&) \
    ROW(Camera_ScreenPointToRay, Static, "OrvixEngine.Camera", "INTERNAL_CALL_ScreenPointToRay", CameraBindings::ScreenPointToRay, Ray, \
        Camera*, Vector3&) \
    ROW(Camera_get_main, Static, "OrvixEngine.Camera", "get_main", CameraBindings::GetMain, Camera*) \
    ROW(Camera_get_allCamerasCount, Static, "OrvixEngine.Camera", "get_allCamerasCount", CameraBindings::GetAllCamerasCount, int32_t) \
    ROW(Camera_GetAllCameras, Static, "OrvixEngine.Camera", "GetAllCameras", CameraBindings::GetAllCameras, int32_t, \
        Tarmic::Array<Camera*>*) \
    ROW(Camera_RaycastTry, Static, "OrvixEngine.Camera", "INTERNAL_CALL_RaycastTry", CameraBindings::RaycastTry, GameObject*, Camera*, Ray&, \
        float, int32_t, QueryTriggerInteraction) \
    ROW(Camera_RaycastTry2D, Static, "OrvixEngine.Camera", "INTERNAL_CALL_RaycastTry2D", CameraBindings::RaycastTry2D, GameObject*, \
        Camera*, Ray&, float, int32_t)

// The Display class's calls are the application shell's: its display manager answers them and the
// shell registers them as it starts the engine (Classes/Orvix/DisplayBindings.h), so they are not
// in the whole table the engine registers.
#define ORVIX_DISPLAY_INTERNAL_CALLS(ROW) \
    ROW(Display_GetSystemExtImpl, Static, "OrvixEngine.Display", "GetSystemExtImpl", DisplayBindings::GetSystemExt, void, void*, \
        int32_t&, int32_t&) \
    ROW(Display_GetRenderingExtImpl, Static, "OrvixEngine.Display", "GetRenderingExtImpl", DisplayBindings::GetRenderingExt, void, \
        void*, int32_t&, int32_t&) \
    ROW(Display_GetRenderingBuffersImpl, Static, "OrvixEngine.Display", "GetRenderingBuffersImpl", DisplayBindings::GetRenderingBuffers, \
        void, void*, RenderBuffer&, RenderBuffer&) \
    ROW(Display_SetRenderingResolutionImpl, Static, "OrvixEngine.Display", "SetRenderingResolutionImpl", \
        DisplayBindings::SetRenderingResolution, void, void*, int32_t, int32_t) \
    ROW(Display_ActivateDisplayImpl, Static, "OrvixEngine.Display", "ActivateDisplayImpl", DisplayBindings::Activate, void, void*, \
        int32_t, int32_t, int32_t) \
    ROW(Display_SetParamsImpl, Static, "OrvixEngine.Display", "SetParamsImpl", DisplayBindings::SetParams, void, void*, int32_t, \
        int32_t, int32_t, int32_t) \
    ROW(Display_RelativeMouseAtImpl, Static, "OrvixEngine.Display", "RelativeMouseAtImpl", DisplayBindings::RelativeMouseAt, int32_t, \
        int32_t, int32_t, int32_t&, int32_t&)

// Getters return arrays and setters take a generic List, so the result of get_vertices cannot be
// passed straight to SetVerticesInternal. SetUVInternal is looser: its data is a TarmicObject*,
// spelled "(System.Object,System.Int32,System.Int32)", so the compiler does not check which kind
// of container or element is passed. Internal_Create is Static with a void result and receives the
// Mesh object that the script side has already made.
#define ORVIX_MESH_INTERNAL_CALLS(ROW) \
    ROW(Mesh_Internal_Create, Static, "OrvixEngine.Mesh", "Internal_Create", MeshBindings::InternalCreate, void, Mesh*) \
    ROW(Mesh_Clear, Instance, "OrvixEngine.Mesh", "Clear", MeshBindings::Clear, void, Mesh*, bool) \
    ROW(Mesh_get_vertices, Instance, "OrvixEngine.Mesh", "get_vertices", MeshBindings::GetVertices, Tarmic::Array<Vector3>*, Mesh*) \
    ROW(Mesh_SetVerticesInternal, Instance, "OrvixEngine.Mesh", "SetVerticesInternal", MeshBindings::SetVertices, void, Mesh*, \
        System::Collections::Generic::List<Vector3>*) \
    ROW(Mesh_get_normals, Instance, "OrvixEngine.Mesh", "get_normals", MeshBindings::GetNormals, Tarmic::Array<Vector3>*, Mesh*) \
    ROW(Mesh_SetNormalsInternal, Instance, "OrvixEngine.Mesh", "SetNormalsInternal", MeshBindings::SetNormals, void, Mesh*, \
        System::Collections::Generic::List<Vector3>*) \
    ROW(Mesh_get_tangents, Instance, "OrvixEngine.Mesh", "get_tangents", MeshBindings::GetTangents, Tarmic::Array<Vector4>*, Mesh*) \
    ROW(Mesh_SetTangentsInternal, Instance, "OrvixEngine.Mesh", "SetTangentsInternal", MeshBindings::SetTangents, void, Mesh*, \
        System::Collections::Generic::List<Vector4>*) \
    ROW(Mesh_get_uv, Instance, "OrvixEngine.Mesh", "get_uv", MeshBindings::GetUV, Tarmic::Array<Vector2>*, Mesh*) \
    ROW(Mesh_get_uv2, Instance, "OrvixEngine.Mesh", "get_uv2", MeshBindings::GetUV2, Tarmic::Array<Vector2>*, Mesh*) \
    ROW(Mesh_SetUVInternal, Instance, "OrvixEngine.Mesh", "SetUVInternal", MeshBindings::SetUV, void, Mesh*, TarmicObject*, int32_t, int32_t) \
    ROW(Mesh_get_colors32, Instance, "OrvixEngine.Mesh", "get_colors32", MeshBindings::GetColors32, Tarmic::Array<Color32>*, Mesh*) \
    ROW(Mesh_SetColors32Internal, Instance, "OrvixEngine.Mesh", "SetColors32Internal", MeshBindings::SetColors32, void, Mesh*, \
        System::Collections::Generic::List<Color32>*) \
    ROW(Mesh_RecalculateBounds, Instance, "OrvixEngine.Mesh", "RecalculateBounds", MeshBindings::RecalculateBounds, void, Mesh*) \
    ROW(Mesh_SetTrianglesInternal, Instance, "OrvixEngine.Mesh", "SetTrianglesInternal", MeshBindings::SetTriangles, void, Mesh*, \
        System::Collections::Generic::List<int32_t>*, int32_t) \
    ROW(Mesh_GetIndices, Instance, "OrvixEngine.Mesh", "GetIndices", MeshBindings::GetIndices, Tarmic::Array<int32_t>*, Mesh*, int32_t)

// set_material and set_sharedMaterial both name RendererSetMaterial, so assigning through either
// one runs the same engine code. The getters are not shared: get_material and get_sharedMaterial
// have a function each, and exchanging them would still compile, since both have the type
// Material* (*)(Renderer*). get_materials returns an array of references to the materials.
#define ORVIX_RENDERER_INTERNAL_CALLS(ROW) \
    ROW(Renderer_get_enabled, Instance, "OrvixEngine.Renderer", "get_enabled", MeshBindings::RendererGetEnabled, bool, Renderer*) \
    ROW(Renderer_set_enabled, Instance, "OrvixEngine.Renderer", "set_enabled", MeshBindings::RendererSetEnabled, void, Renderer*, bool) \
    ROW(Renderer_get_material, Instance, "OrvixEngine.Renderer", "get_material", MeshBindings::RendererGetMaterial, Material*, Renderer*) \
    ROW(Renderer_set_material, Instance, "OrvixEngine.Renderer", "set_material", MeshBindings::RendererSetMaterial, void, Renderer*, \
        Material*) \
    ROW(Renderer_get_sharedMaterial, Instance, "OrvixEngine.Renderer", "get_sharedMaterial", MeshBindings::RendererGetSharedMaterial, \
        Material*, Renderer*) \
    ROW(Renderer_set_sharedMaterial, Instance, "OrvixEngine.Renderer", "set_sharedMaterial", MeshBindings::RendererSetMaterial, void, \
        Renderer*, Material*) \
    ROW(Renderer_get_materials, Instance, "OrvixEngine.Renderer", "get_materials", MeshBindings::RendererGetMaterials, \
        Tarmic::Array<Material*>*, Renderer*) \
    ROW(Renderer_get_sortingLayerID, Instance, "OrvixEngine.Renderer", "get_sortingLayerID", MeshBindings::RendererGetSortingLayerID, \
        int32_t, Renderer*) \
    ROW(Renderer_get_sortingOrder, Instance, "OrvixEngine.Renderer", "get_sortingOrder", MeshBindings::RendererGetSortingOrder, int32_t, \
        Renderer*)

// Screen has no object behind it, so the rows are Static and the getters take no arguments. Width
// and height are int32_t but dpi is a float; storing it in an integer would drop the fraction.
// fullScreen is the one value here with a setter, "set_fullScreen(System.Boolean)". The engine
// functions sit in MeshBindings with a Screen prefix.
#define ORVIX_SCREEN_INTERNAL_CALLS(ROW) \
    ROW(Screen_get_width, Static, "OrvixEngine.Screen", "get_width", MeshBindings::ScreenGetWidth, int32_t) \
    ROW(Screen_get_height, Static, "OrvixEngine.Screen", "get_height", MeshBindings::ScreenGetHeight, int32_t) \
    ROW(Screen_get_dpi, Static, "OrvixEngine.Screen", "get_dpi", MeshBindings::ScreenGetDPI, float) \
    ROW(Screen_get_fullScreen, Static, "OrvixEngine.Screen", "get_fullScreen", MeshBindings::ScreenGetFullScreen, bool) \
    ROW(Screen_set_fullScreen, Static, "OrvixEngine.Screen", "set_fullScreen", MeshBindings::ScreenSetFullScreen, void, bool)

// Texture and RenderTexture both have Internal_GetWidth, kept apart by their script type and
// answered by different engine functions. Internal_Create ends in a void*, spelled System.IntPtr,
// after a size, a format and two bools. SetPixel is Static and takes its Color by reference,
// whereas GetPixelBilinear is Instance and returns one by value. SetPixels takes four int32_t, a
// Color array and one more int32_t; a mistake in the order of the first four is not caught by
// types.
#define ORVIX_TEXTURE_INTERNAL_CALLS(ROW) \
    ROW(Texture_Internal_GetWidth, Static, "OrvixEngine.Texture", "Internal_GetWidth", TextureBindings::GetWidth, int32_t, Texture*) \
    ROW(Texture_Internal_GetHeight, Static, "OrvixEngine.Texture", "Internal_GetHeight", TextureBindings::GetHeight, int32_t, Texture*) \
    ROW(Texture2D_Internal_Create, Static, "OrvixEngine.Texture2D", "Internal_Create", TextureBindings::InternalCreate, void, Texture2D*, \
        int32_t, int32_t, TextureFormat, bool, bool, void*) \
    ROW(Texture2D_get_whiteTexture, Static, "OrvixEngine.Texture2D", "get_whiteTexture", TextureBindings::GetWhiteTexture, Texture2D*) \
    ROW(Texture2D_SetPixel, Static, "OrvixEngine.Texture2D", "INTERNAL_CALL_SetPixel", TextureBindings::SetPixel, void, Texture2D*, int32_t, \
        int32_t, Color&) \
    ROW(Texture2D_GetPixelBilinear, Instance, "OrvixEngine.Texture2D", "GetPixelBilinear", TextureBindings::GetPixelBilinear, Color, \
        Texture2D*, float, float) \
    ROW(Texture2D_SetPixels, Instance, "OrvixEngine.Texture2D", "SetPixels", TextureBindings::SetPixels, void, Texture2D*, int32_t, int32_t, \
        int32_t, int32_t, Tarmic::Array<Color>*, int32_t) \
    ROW(Texture2D_LoadImage, Instance, "OrvixEngine.Texture2D", "LoadImage", TextureBindings::LoadImage, bool, Texture2D*, \
        Tarmic::Array<uint8_t>*) \
    ROW(Texture2D_Apply, Instance, "OrvixEngine.Texture2D", "Apply", TextureBindings::Apply, void, Texture2D*, bool, bool) \
    ROW(RenderTexture_Internal_GetWidth, Static, "OrvixEngine.RenderTexture", "Internal_GetWidth", TextureBindings::RenderTextureGetWidth, \
        int32_t, RenderTexture*) \
    ROW(RenderTexture_Internal_GetHeight, Static, "OrvixEngine.RenderTexture", "Internal_GetHeight", TextureBindings::RenderTextureGetHeight, \
        int32_t, RenderTexture*)

// Properties are addressed by int32_t and not by name, the same type that Shader_PropertyToID
// returns for a string. SetColor differs from its neighbours: it passes a Color& and is Static
// under an INTERNAL_CALL_ name, so the Material is spelled in its signature, while SetFloat is
// just "(System.Int32,System.Single)". Internal_CreateWithMaterial takes two Material* of the same
// type, and a swap of the two would compile.
#define ORVIX_MATERIAL_INTERNAL_CALLS(ROW) \
    ROW(Material_Internal_CreateWithMaterial, Static, "OrvixEngine.Material", "Internal_CreateWithMaterial", \
        MaterialBindings::CreateWithMaterial, void, Material*, Material*) \
    ROW(Material_SetColor, Static, "OrvixEngine.Material", "INTERNAL_CALL_SetColor", MaterialBindings::SetColor, void, Material*, int32_t, \
        Color&) \
    ROW(Material_GetColor, Instance, "OrvixEngine.Material", "GetColor", MaterialBindings::GetColor, Color, Material*, int32_t) \
    ROW(Material_SetTexture, Instance, "OrvixEngine.Material", "SetTexture", MaterialBindings::SetTexture, void, Material*, int32_t, Texture*) \
    ROW(Material_GetTexture, Instance, "OrvixEngine.Material", "GetTexture", MaterialBindings::GetTexture, Texture*, Material*, int32_t) \
    ROW(Material_SetFloat, Instance, "OrvixEngine.Material", "SetFloat", MaterialBindings::SetFloat, void, Material*, int32_t, float) \
    ROW(Material_HasProperty, Instance, "OrvixEngine.Material", "HasProperty", MaterialBindings::HasProperty, bool, Material*, int32_t)

// Of the two int32_t the first is the result and the second the parameter, giving
// "GetLayerValueFromID(System.Int32)". The ID and the value share one C++ type, so nothing stops a
// caller from passing a value where the ID belongs. Renderer_get_sortingLayerID returns an ID.
#define ORVIX_SORTINGLAYER_INTERNAL_CALLS(ROW) \
    ROW(SortingLayer_GetLayerValueFromID, Static, "OrvixEngine.SortingLayer", "GetLayerValueFromID", MaterialBindings::GetLayerValueFromID, \
        int32_t, int32_t)

// Create takes seven parameters and returns the new Sprite*; its uint32_t is spelled
// System.UInt32, so a signed type in this column would look up a different signature. The bounds,
// rects and border come back through a reference with a void result, while pixelsPerUnit and the
// texture are returned directly. rect and textureRect have the same function type, so the compiler
// would not notice if their implementations were exchanged.
#define ORVIX_SPRITE_INTERNAL_CALLS(ROW) \
    ROW(Sprite_Create, Static, "OrvixEngine.Sprite", "INTERNAL_CALL_Create", MaterialBindings::CreateSprite, Sprite*, Texture2D*, Rect&, \
        Vector2&, float, uint32_t, SpriteMeshType, Vector4&) \
    ROW(Sprite_get_bounds, Instance, "OrvixEngine.Sprite", "INTERNAL_get_bounds", MaterialBindings::SpriteGetBounds, void, Sprite*, Bounds&) \
    ROW(Sprite_get_rect, Instance, "OrvixEngine.Sprite", "INTERNAL_get_rect", MaterialBindings::SpriteGetRect, void, Sprite*, Rect&) \
    ROW(Sprite_get_pixelsPerUnit, Instance, "OrvixEngine.Sprite", "get_pixelsPerUnit", MaterialBindings::SpriteGetPixelsPerUnit, float, \
        Sprite*) \
    ROW(Sprite_get_texture, Instance, "OrvixEngine.Sprite", "get_texture", MaterialBindings::SpriteGetTexture, Texture2D*, Sprite*) \
    ROW(Sprite_get_textureRect, Instance, "OrvixEngine.Sprite", "INTERNAL_get_textureRect", MaterialBindings::SpriteGetTextureRect, void, \
        Sprite*, Rect&) \
    ROW(Sprite_get_border, Instance, "OrvixEngine.Sprite", "INTERNAL_get_border", MaterialBindings::SpriteGetBorder, void, Sprite*, Vector4&)

// The marker is a suffix here, "GetSprite_INTERNAL", unlike the INTERNAL_ prefixes in other lists,
// and is just as much part of the key. The SpriteRenderer* is the receiver, so the parentheses of
// the signature are empty.
#define ORVIX_SPRITERENDERER_INTERNAL_CALLS(ROW) \
    ROW(SpriteRenderer_GetSprite_INTERNAL, Instance, "OrvixEngine.SpriteRenderer", "GetSprite_INTERNAL", MaterialBindings::SpriteRendererGetSprite, \
        Sprite*, SpriteRenderer*)

// Three of the calls return a Vector4 by value, but Internal_GetMinSize returns void and writes
// into a Vector2&, so its caller has to declare the variable first. The rows are Static and the
// Sprite* is therefore spelled in their signatures. The first three share one function type,
// Vector4 (*)(Sprite*), so the compiler cannot tell the inner, outer and padding calls apart.
#define ORVIX_SPRITEDATAUTILITY_INTERNAL_CALLS(ROW) \
    ROW(DataUtility_GetInnerUV, Static, "OrvixEngine.Sprites.DataUtility", "GetInnerUV", MaterialBindings::GetInnerUV, Vector4, Sprite*) \
    ROW(DataUtility_GetOuterUV, Static, "OrvixEngine.Sprites.DataUtility", "GetOuterUV", MaterialBindings::GetOuterUV, Vector4, Sprite*) \
    ROW(DataUtility_GetPadding, Static, "OrvixEngine.Sprites.DataUtility", "GetPadding", MaterialBindings::GetPadding, Vector4, Sprite*) \
    ROW(DataUtility_Internal_GetMinSize, Static, "OrvixEngine.Sprites.DataUtility", "Internal_GetMinSize", MaterialBindings::GetMinSize, \
        void, Sprite*, Vector2&)

// The whole table; new rows join their type's list (or a new list added here).
#define ORVIX_INTERNAL_CALL_TABLES(ROW) \
    ORVIX_SHADER_INTERNAL_CALLS(ROW) \
    ORVIX_QUATERNION_INTERNAL_CALLS(ROW) \
    ORVIX_MATRIX4X4_INTERNAL_CALLS(ROW) \
    ORVIX_BOUNDS_INTERNAL_CALLS(ROW) \
    ORVIX_MATHF_INTERNAL_CALLS(ROW) \
    ORVIX_TIME_INTERNAL_CALLS(ROW) \
    ORVIX_RANDOM_INTERNAL_CALLS(ROW) \
    ORVIX_PLAYERPREFS_INTERNAL_CALLS(ROW) \
    ORVIX_LAYERMASK_INTERNAL_CALLS(ROW) \
    ORVIX_GIZMOS_INTERNAL_CALLS(ROW) \
    ORVIX_INPUT_INTERNAL_CALLS(ROW) \
    ORVIX_TOUCHSCREENKEYBOARD_INTERNAL_CALLS(ROW) \
    ORVIX_APPLICATION_INTERNAL_CALLS(ROW) \
    ORVIX_SYSTEMINFO_INTERNAL_CALLS(ROW) \
    ORVIX_UNHANDLEDEXCEPTION_INTERNAL_CALLS(ROW) \
    ORVIX_ASYNCOPERATION_INTERNAL_CALLS(ROW) \
    ORVIX_COROUTINE_INTERNAL_CALLS(ROW) \
    ORVIX_DEBUG_INTERNAL_CALLS(ROW) \
    ORVIX_OBJECT_INTERNAL_CALLS(ROW) \
    ORVIX_COMPONENT_INTERNAL_CALLS(ROW) \
    ORVIX_GAMEOBJECT_INTERNAL_CALLS(ROW) \
    ORVIX_TRANSFORM_INTERNAL_CALLS(ROW) \
    ORVIX_RECTTRANSFORM_INTERNAL_CALLS(ROW) \
    ORVIX_BEHAVIOUR_INTERNAL_CALLS(ROW) \
    ORVIX_TARMICBEHAVIOUR_INTERNAL_CALLS(ROW) \
    ORVIX_RESOURCES_INTERNAL_CALLS(ROW) \
    ORVIX_ASSETBUNDLE_INTERNAL_CALLS(ROW) \
    ORVIX_PHYSICS_INTERNAL_CALLS(ROW) \
    ORVIX_PHYSICS2D_INTERNAL_CALLS(ROW) \
    ORVIX_AUDIO_INTERNAL_CALLS(ROW) \
    ORVIX_WWW_INTERNAL_CALLS(ROW) \
    ORVIX_NOTIFICATIONSERVICES_INTERNAL_CALLS(ROW) \
    ORVIX_REMOTENOTIFICATION_INTERNAL_CALLS(ROW) \
    ORVIX_ORVIXADSINTERNAL_INTERNAL_CALLS(ROW) \
    ORVIX_CAMERA_INTERNAL_CALLS(ROW) \
    ORVIX_MESH_INTERNAL_CALLS(ROW) \
    ORVIX_RENDERER_INTERNAL_CALLS(ROW) \
    ORVIX_SCREEN_INTERNAL_CALLS(ROW) \
    ORVIX_TEXTURE_INTERNAL_CALLS(ROW) \
    ORVIX_MATERIAL_INTERNAL_CALLS(ROW) \
    ORVIX_SORTINGLAYER_INTERNAL_CALLS(ROW) \
    ORVIX_SPRITE_INTERNAL_CALLS(ROW) \
    ORVIX_SPRITERENDERER_INTERNAL_CALLS(ROW) \
    ORVIX_SPRITEDATAUTILITY_INTERNAL_CALLS(ROW) \
    ORVIX_TEXT_INTERNAL_CALLS(ROW) \
    ORVIX_UI_INTERNAL_CALLS(ROW) \
    ORVIX_GUIELEMENT_INTERNAL_CALLS(ROW) \
    ORVIX_IMGUI_INTERNAL_CALLS(ROW) \
    ORVIX_LIGHT_INTERNAL_CALLS(ROW) \
    ORVIX_ANIMATION_INTERNAL_CALLS(ROW) \
    ORVIX_PARTICLESYSTEM_INTERNAL_CALLS(ROW)

namespace OrvixEngine::InternalCalls
{
    // Each row becomes a struct here: Mathf_PerlinNoise gets the name
    // "OrvixEngine.Mathf::PerlinNoise", no receiver and the type float (*)(float, float). The row
    // macro ignores its Implementation argument, so the engine functions need not be declared, but
    // parameter and result types must be. The structs share one namespace, so a repeated Id is a
    // redefinition error. A parameter type without a script name is not noticed yet; its
    // static_assert fires when the row's signature is first instantiated. The display rows are
    // expanded separately because the whole table leaves them out.
    ORVIX_INTERNAL_CALL_TABLES(ORVIX_INTERNAL_CALL_ROW_TYPE)
    ORVIX_DISPLAY_INTERNAL_CALLS(ORVIX_INTERNAL_CALL_ROW_TYPE)
}
