// Every internal call of the script API, one row each (see InternalCallBinding.h):
//   ROW(Id, Static|Instance, "script type", "method", implementation, result, parameters...)
// The implementation column names the engine function; only the engine side expands it. Types are
// written as the script side holds them (script value types, TarmicString*, script classes).
#pragma once

#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/InternalCallBinding.h"
#include "Scripts/Engine/TouchScreenKeyboard.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Engine/YieldInstructions.h"

#define ORVIX_SHADER_INTERNAL_CALLS(ROW) \
    ROW(Shader_PropertyToID, Static, "OrvixEngine.Shader", "PropertyToID", ShaderBindings::PropertyToID, int32_t, TarmicString*)

#define ORVIX_QUATERNION_INTERNAL_CALLS(ROW) \
    ROW(Quaternion_AngleAxis, Static, "OrvixEngine.Quaternion", "INTERNAL_CALL_AngleAxis", MathBindings::QuaternionAngleAxis, \
        Quaternion, float, Vector3&) \
    ROW(Quaternion_Inverse, Static, "OrvixEngine.Quaternion", "INTERNAL_CALL_Inverse", MathBindings::QuaternionInverse, \
        Quaternion, Quaternion&) \
    ROW(Quaternion_ToEulerRad, Static, "OrvixEngine.Quaternion", "INTERNAL_CALL_Internal_ToEulerRad", MathBindings::QuaternionToEulerRad, \
        Vector3, Quaternion&) \
    ROW(Quaternion_FromEulerRad, Static, "OrvixEngine.Quaternion", "INTERNAL_CALL_Internal_FromEulerRad", \
        MathBindings::QuaternionFromEulerRad, Quaternion, Vector3&)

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

#define ORVIX_BOUNDS_INTERNAL_CALLS(ROW) \
    ROW(Bounds_Contains, Static, "OrvixEngine.Bounds", "INTERNAL_CALL_Internal_Contains", MathBindings::BoundsContains, bool, Bounds&, \
        Vector3&) \
    ROW(Bounds_SqrDistance, Static, "OrvixEngine.Bounds", "INTERNAL_CALL_Internal_SqrDistance", MathBindings::BoundsSqrDistance, float, \
        Bounds&, Vector3&) \
    ROW(Bounds_IntersectRay, Static, "OrvixEngine.Bounds", "INTERNAL_CALL_Internal_IntersectRay", MathBindings::BoundsIntersectRay, bool, \
        Ray&, Bounds&, float&) \
    ROW(Bounds_GetClosestPoint, Static, "OrvixEngine.Bounds", "INTERNAL_CALL_Internal_GetClosestPoint", MathBindings::BoundsClosestPoint, \
        Vector3, Bounds&, Vector3&)

#define ORVIX_TIME_INTERNAL_CALLS(ROW) \
    ROW(Time_get_time, Static, "OrvixEngine.Time", "get_time", TimeBindings::GetTime, float) \
    ROW(Time_get_deltaTime, Static, "OrvixEngine.Time", "get_deltaTime", TimeBindings::GetDeltaTime, float) \
    ROW(Time_get_unscaledTime, Static, "OrvixEngine.Time", "get_unscaledTime", TimeBindings::GetUnscaledTime, float) \
    ROW(Time_get_unscaledDeltaTime, Static, "OrvixEngine.Time", "get_unscaledDeltaTime", TimeBindings::GetUnscaledDeltaTime, float) \
    ROW(Time_get_timeScale, Static, "OrvixEngine.Time", "get_timeScale", TimeBindings::GetTimeScale, float) \
    ROW(Time_set_timeScale, Static, "OrvixEngine.Time", "set_timeScale", TimeBindings::SetTimeScale, void, float) \
    ROW(Time_get_frameCount, Static, "OrvixEngine.Time", "get_frameCount", TimeBindings::GetFrameCount, int32_t) \
    ROW(Time_get_realtimeSinceStartup, Static, "OrvixEngine.Time", "get_realtimeSinceStartup", TimeBindings::GetRealtimeSinceStartup, float)

#define ORVIX_RANDOM_INTERNAL_CALLS(ROW) \
    ROW(Random_set_seed, Static, "OrvixEngine.Random", "set_seed", RandomBindings::SetSeed, void, int32_t) \
    ROW(Random_Range, Static, "OrvixEngine.Random", "Range", RandomBindings::Range, float, float, float) \
    ROW(Random_RandomRangeInt, Static, "OrvixEngine.Random", "RandomRangeInt", RandomBindings::RandomRangeInt, int32_t, int32_t, int32_t)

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

#define ORVIX_LAYERMASK_INTERNAL_CALLS(ROW) \
    ROW(LayerMask_LayerToName, Static, "OrvixEngine.LayerMask", "LayerToName", LayerBindings::LayerToName, TarmicString*, int32_t) \
    ROW(LayerMask_NameToLayer, Static, "OrvixEngine.LayerMask", "NameToLayer", LayerBindings::NameToLayer, int32_t, TarmicString*)

#define ORVIX_GIZMOS_INTERNAL_CALLS(ROW) \
    ROW(Gizmos_DrawLine, Static, "OrvixEngine.Gizmos", "INTERNAL_CALL_DrawLine", GizmosBindings::DrawLine, void, Vector3&, Vector3&) \
    ROW(Gizmos_set_color, Static, "OrvixEngine.Gizmos", "INTERNAL_set_color", GizmosBindings::SetColor, void, Color&)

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

#define ORVIX_APPLICATION_INTERNAL_CALLS(ROW) \
    ROW(Application_get_platform, Static, "OrvixEngine.Application", "get_platform", ApplicationBindings::GetPlatform, int32_t)

#define ORVIX_COROUTINE_INTERNAL_CALLS(ROW) \
    ROW(Coroutine_ReleaseCoroutine, Instance, "OrvixEngine.Coroutine", "ReleaseCoroutine", CoroutineBindings::ReleaseCoroutine, void, \
        Coroutine*)

// The whole table; new rows join their type's list (or a new list added here).
#define ORVIX_INTERNAL_CALL_TABLES(ROW) \
    ORVIX_SHADER_INTERNAL_CALLS(ROW) \
    ORVIX_QUATERNION_INTERNAL_CALLS(ROW) \
    ORVIX_MATRIX4X4_INTERNAL_CALLS(ROW) \
    ORVIX_BOUNDS_INTERNAL_CALLS(ROW) \
    ORVIX_TIME_INTERNAL_CALLS(ROW) \
    ORVIX_RANDOM_INTERNAL_CALLS(ROW) \
    ORVIX_PLAYERPREFS_INTERNAL_CALLS(ROW) \
    ORVIX_LAYERMASK_INTERNAL_CALLS(ROW) \
    ORVIX_GIZMOS_INTERNAL_CALLS(ROW) \
    ORVIX_INPUT_INTERNAL_CALLS(ROW) \
    ORVIX_TOUCHSCREENKEYBOARD_INTERNAL_CALLS(ROW) \
    ORVIX_APPLICATION_INTERNAL_CALLS(ROW) \
    ORVIX_COROUTINE_INTERNAL_CALLS(ROW)

namespace OrvixEngine::InternalCalls
{
    ORVIX_INTERNAL_CALL_TABLES(ORVIX_INTERNAL_CALL_ROW_TYPE)
}
