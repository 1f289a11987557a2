// Input and Touch: keys, mouse buttons and position, axes and touches as scripts read them from
// the engine's input manager and touch snapshot.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    enum class TouchPhase : int32_t
    {
        Began = 0,
        Moved = 1,
        Stationary = 2,
        Ended = 3,
        Canceled = 4,
    };
    TARMIC_ENUM(TouchPhase, "OrvixEngine", "TouchPhase", { "Began", 0 }, { "Moved", 1 }, { "Stationary", 2 }, { "Ended", 3 }, { "Canceled", 4 })

    enum class TouchType : int32_t
    {
        Direct = 0,
        Indirect = 1,
        Stylus = 2,
    };
    TARMIC_ENUM(TouchType, "OrvixEngine", "TouchType", { "Direct", 0 }, { "Indirect", 1 }, { "Stylus", 2 })

    enum class IMECompositionMode : int32_t
    {
        Auto = 0,
        On = 1,
        Off = 2,
    };
    TARMIC_ENUM(IMECompositionMode, "OrvixEngine", "IMECompositionMode", { "Auto", 0 }, { "On", 1 }, { "Off", 2 })

    // Key codes are 0 to 569; the names here are the ones scripts of this tree spell, every other
    // code passes as its number.
    enum class KeyCode : int32_t
    {
        None = 0,
        Backspace = 8,
        Tab = 9,
        Return = 13,
        Escape = 27,
        Space = 32,
        UpArrow = 273,
        DownArrow = 274,
        RightArrow = 275,
        LeftArrow = 276,
        Mouse0 = 323,
        Mouse1 = 324,
        Mouse2 = 325,
        JoystickButton0 = 330,
        JoystickButton1 = 331,
        JoystickButton2 = 332,
        JoystickButton3 = 333,
    };
    TARMIC_ENUM(KeyCode, "OrvixEngine", "KeyCode", { "None", 0 }, { "Backspace", 8 }, { "Tab", 9 }, { "Return", 13 }, { "Escape", 27 },
        { "Space", 32 }, { "UpArrow", 273 }, { "DownArrow", 274 }, { "RightArrow", 275 }, { "LeftArrow", 276 }, { "Mouse0", 323 },
        { "Mouse1", 324 }, { "Mouse2", 325 }, { "JoystickButton0", 330 }, { "JoystickButton1", 331 }, { "JoystickButton2", 332 },
        { "JoystickButton3", 333 })

    // One touch of the frame, copied whole from the engine's snapshot (68 bytes).
    struct Touch
    {
        TARMIC_STRUCT(Touch, "OrvixEngine", "Touch")
        TARMIC_FIELD(int32_t, m_FingerId, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_Position, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_RawPosition, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_PositionDelta, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_TimeDelta, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_TapCount, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TouchPhase, m_Phase, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TouchType, m_Type, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Pressure, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_maximumPossiblePressure, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Radius, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_RadiusVariance, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_AltitudeAngle, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_AzimuthAngle, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_fingerId)
        TARMIC_METHOD(get_position)
        TARMIC_METHOD(get_deltaPosition)
        TARMIC_METHOD(get_tapCount)
        TARMIC_METHOD(get_phase)

        int32_t get_fingerId() const { return m_FingerId; }
        Vector2 get_position() const { return m_Position; }
        Vector2 get_deltaPosition() const { return m_PositionDelta; }
        int32_t get_tapCount() const { return m_TapCount; }
        TouchPhase get_phase() const { return m_Phase; }
    };

    struct Input : TarmicObject
    {
        TARMIC_CLASS(Input, TarmicObject, "OrvixEngine", "Input", Tarmic::kTypeSealed)
        TARMIC_METHOD(GetKeyDownInt, Tarmic::kMethodPrivate)
        TARMIC_METHOD(GetKeyDownString, Tarmic::kMethodPrivate)
        TARMIC_METHOD_OVERLOAD(GetKeyDown, Tarmic::kMethodPublic, bool (*)(TarmicString*))
        TARMIC_METHOD_OVERLOAD(GetKeyDown, Tarmic::kMethodPublic, bool (*)(KeyCode))
        TARMIC_METHOD(GetAxis)
        TARMIC_METHOD(GetAxisRaw)
        TARMIC_METHOD(GetButtonDown)
        TARMIC_METHOD(GetMouseButton)
        TARMIC_METHOD(GetMouseButtonDown)
        TARMIC_METHOD(GetMouseButtonUp)
        TARMIC_METHOD(get_mousePosition)
        TARMIC_METHOD(get_mouseScrollDelta)
        TARMIC_METHOD(get_mousePresent)
        TARMIC_METHOD(GetTouch)
        TARMIC_METHOD(get_touchCount)
        TARMIC_METHOD(get_touches)
        TARMIC_METHOD(get_touchAvailable)
        TARMIC_METHOD(get_touchSupported)
        TARMIC_METHOD(set_imeCompositionMode)
        TARMIC_METHOD(get_compositionString)
        TARMIC_METHOD(set_compositionCursorPos)

        static bool GetKeyDownInt(int32_t key);
        static bool GetKeyDownString(TarmicString* name);
        static bool GetKeyDown(TarmicString* name) { return GetKeyDownString(name); }
        static bool GetKeyDown(KeyCode key) { return GetKeyDownInt(static_cast<int32_t>(key)); }
        static float GetAxis(TarmicString* axisName);
        static float GetAxisRaw(TarmicString* axisName);
        static bool GetButtonDown(TarmicString* buttonName);
        static bool GetMouseButton(int32_t button);
        static bool GetMouseButtonDown(int32_t button);
        static bool GetMouseButtonUp(int32_t button);
        static Vector3 get_mousePosition();
        static Vector2 get_mouseScrollDelta();
        static bool get_mousePresent();
        static Touch GetTouch(int32_t index);
        static int32_t get_touchCount();
        // Never null: no touches give an empty array.
        static Tarmic::Array<Touch>* get_touches();
        static bool get_touchAvailable() { return true; }
        // Every device this runs on has a touch screen, so the engine is not asked.
        static bool get_touchSupported() { return true; }
        static void set_imeCompositionMode(IMECompositionMode mode);
        static TarmicString* get_compositionString();
        static void set_compositionCursorPos(Vector2 position);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Touch)
TARMIC_EXTERN_TABLE(OrvixEngine::Input)
