// Input and Touch: keys, mouse buttons and position, axes and touches as scripts read them from
// the engine's input manager and touch snapshot.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    // Declares the input types scripts see: the touch and IME enumerations, the key codes, the
    // Touch snapshot and the static Input class. The TARMIC macros beside the C++ declarations
    // describe the same types to the script runtime, so the two have to agree. KeyCode gets both
    // sides from one list of names and numbers. Input holds no data: a query goes to the engine,
    // or is answered by a constant or by another Input method, and a Touch is a plain copy that
    // its getters read without calling the engine.
    enum class TouchPhase : int32_t
    {
        Began = 0,
        Moved = 1,
        Stationary = 2,
        Ended = 3,
        Canceled = 4,
    };
    // The names and numbers are written a second time here for the script type, so a new phase
    // must be added in both places with the same value.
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
    // As with the touch enumerations, the numbers are fixed on both sides; set_imeCompositionMode
    // hands the value on to the engine as it is, so renumbering would change which mode is
    // requested.
    TARMIC_ENUM(IMECompositionMode, "OrvixEngine", "IMECompositionMode", { "Auto", 0 }, { "On", 1 }, { "Off", 2 })

    // Key codes are 0 to 569, the input manager's key table; every code it names has one entry here,
    // which makes both the enumeration and the script type's values (the "world" keys, 160 to 255,
    // pass as their numbers). The joystick buttons follow the list: button B of any joystick is
    // JoystickButtonB (330 + B), of joystick J (1 to 11) JoystickJButtonB (330 + 20 J + B).
#define ORVIX_KEY_CODE_NAMES(Entry) \
    Entry(None, 0) Entry(Backspace, 8) Entry(Tab, 9) Entry(Clear, 12) Entry(Return, 13) Entry(Pause, 19) Entry(Escape, 27) \
    Entry(Space, 32) Entry(Exclaim, 33) Entry(DoubleQuote, 34) Entry(Hash, 35) Entry(Dollar, 36) Entry(Ampersand, 38) \
    Entry(Quote, 39) Entry(LeftParen, 40) Entry(RightParen, 41) Entry(Asterisk, 42) Entry(Plus, 43) Entry(Comma, 44) \
    Entry(Minus, 45) Entry(Period, 46) Entry(Slash, 47) Entry(Alpha0, 48) Entry(Alpha1, 49) Entry(Alpha2, 50) Entry(Alpha3, 51) \
    Entry(Alpha4, 52) Entry(Alpha5, 53) Entry(Alpha6, 54) Entry(Alpha7, 55) Entry(Alpha8, 56) Entry(Alpha9, 57) \
    Entry(Colon, 58) Entry(Semicolon, 59) Entry(Less, 60) Entry(Equals, 61) Entry(Greater, 62) Entry(Question, 63) \
    Entry(At, 64) Entry(LeftBracket, 91) Entry(Backslash, 92) Entry(RightBracket, 93) Entry(Caret, 94) Entry(Underscore, 95) \
    Entry(BackQuote, 96) Entry(A, 97) Entry(B, 98) Entry(C, 99) Entry(D, 100) Entry(E, 101) Entry(F, 102) Entry(G, 103) \
    Entry(H, 104) Entry(I, 105) Entry(J, 106) Entry(K, 107) Entry(L, 108) Entry(M, 109) Entry(N, 110) Entry(O, 111) \
    Entry(P, 112) Entry(Q, 113) Entry(R, 114) Entry(S, 115) Entry(T, 116) Entry(U, 117) Entry(V, 118) Entry(W, 119) \
    Entry(X, 120) Entry(Y, 121) Entry(Z, 122) Entry(Delete, 127) Entry(Keypad0, 256) Entry(Keypad1, 257) Entry(Keypad2, 258) \
    Entry(Keypad3, 259) Entry(Keypad4, 260) Entry(Keypad5, 261) Entry(Keypad6, 262) Entry(Keypad7, 263) Entry(Keypad8, 264) \
    Entry(Keypad9, 265) Entry(KeypadPeriod, 266) Entry(KeypadDivide, 267) Entry(KeypadMultiply, 268) Entry(KeypadMinus, 269) \
    Entry(KeypadPlus, 270) Entry(KeypadEnter, 271) Entry(KeypadEquals, 272) Entry(UpArrow, 273) Entry(DownArrow, 274) \
    Entry(RightArrow, 275) Entry(LeftArrow, 276) Entry(Insert, 277) Entry(Home, 278) Entry(End, 279) Entry(PageUp, 280) \
    Entry(PageDown, 281) Entry(F1, 282) Entry(F2, 283) Entry(F3, 284) Entry(F4, 285) Entry(F5, 286) Entry(F6, 287) \
    Entry(F7, 288) Entry(F8, 289) Entry(F9, 290) Entry(F10, 291) Entry(F11, 292) Entry(F12, 293) Entry(F13, 294) \
    Entry(F14, 295) Entry(F15, 296) Entry(Numlock, 300) Entry(CapsLock, 301) Entry(ScrollLock, 302) Entry(RightShift, 303) \
    Entry(LeftShift, 304) Entry(RightControl, 305) Entry(LeftControl, 306) Entry(RightAlt, 307) Entry(LeftAlt, 308) \
    Entry(RightCommand, 309) Entry(LeftCommand, 310) Entry(LeftWindows, 311) Entry(RightWindows, 312) Entry(AltGr, 313) \
    Entry(Compose, 314) Entry(Help, 315) Entry(Print, 316) Entry(SysReq, 317) Entry(Break, 318) Entry(Menu, 319) \
    Entry(Power, 320) Entry(Euro, 321) Entry(Undo, 322) Entry(Mouse0, 323) Entry(Mouse1, 324) Entry(Mouse2, 325) \
    Entry(Mouse3, 326) Entry(Mouse4, 327) Entry(Mouse5, 328) Entry(Mouse6, 329)
#define ORVIX_JOYSTICK_BUTTONS(Entry, Prefix, First) \
    Entry(Prefix##Button0, (First) + 0) Entry(Prefix##Button1, (First) + 1) Entry(Prefix##Button2, (First) + 2) \
    Entry(Prefix##Button3, (First) + 3) Entry(Prefix##Button4, (First) + 4) Entry(Prefix##Button5, (First) + 5) \
    Entry(Prefix##Button6, (First) + 6) Entry(Prefix##Button7, (First) + 7) Entry(Prefix##Button8, (First) + 8) \
    Entry(Prefix##Button9, (First) + 9) Entry(Prefix##Button10, (First) + 10) Entry(Prefix##Button11, (First) + 11) \
    Entry(Prefix##Button12, (First) + 12) Entry(Prefix##Button13, (First) + 13) Entry(Prefix##Button14, (First) + 14) \
    Entry(Prefix##Button15, (First) + 15) Entry(Prefix##Button16, (First) + 16) Entry(Prefix##Button17, (First) + 17) \
    Entry(Prefix##Button18, (First) + 18) Entry(Prefix##Button19, (First) + 19)
#define ORVIX_KEY_CODES(Entry) \
    ORVIX_KEY_CODE_NAMES(Entry) ORVIX_JOYSTICK_BUTTONS(Entry, Joystick, 330) \
    ORVIX_JOYSTICK_BUTTONS(Entry, Joystick1, 350) \
    ORVIX_JOYSTICK_BUTTONS(Entry, Joystick2, 370) \
    ORVIX_JOYSTICK_BUTTONS(Entry, Joystick3, 390) \
    ORVIX_JOYSTICK_BUTTONS(Entry, Joystick4, 410) \
    ORVIX_JOYSTICK_BUTTONS(Entry, Joystick5, 430) \
    ORVIX_JOYSTICK_BUTTONS(Entry, Joystick6, 450) \
    ORVIX_JOYSTICK_BUTTONS(Entry, Joystick7, 470) \
    ORVIX_JOYSTICK_BUTTONS(Entry, Joystick8, 490) \
    ORVIX_JOYSTICK_BUTTONS(Entry, Joystick9, 510) \
    ORVIX_JOYSTICK_BUTTONS(Entry, Joystick10, 530) \
    ORVIX_JOYSTICK_BUTTONS(Entry, Joystick11, 550)

    enum class KeyCode : int32_t
    {
// Each entry becomes one enumerator with its own trailing comma, because the list puts nothing
// between entries. The enumeration has int32_t as its fixed underlying type, so a code without a
// name, such as 200, can still be held in a KeyCode by a cast.
#define ORVIX_KEY_CODE_ENUMERATOR(Name, Value) Name = Value,
        // For joystick 2, button 3, the prefix Joystick2 is pasted to Button3 and the number is
        // 370 + 3, giving Joystick2Button3 = 373. The last block starts at 550 and ends at 569,
        // the top of the key table.
        ORVIX_KEY_CODES(ORVIX_KEY_CODE_ENUMERATOR)
#undef ORVIX_KEY_CODE_ENUMERATOR
    };
// The same entries in the form the script type needs: Entry(Space, 32) becomes the pair "Space",
// 32. The helper macro is undefined again after its single use, as is the one above.
#define ORVIX_KEY_CODE_VALUE(Name, Value) { #Name, Value },
    TARMIC_ENUM(KeyCode, "OrvixEngine", "KeyCode", ORVIX_KEY_CODES(ORVIX_KEY_CODE_VALUE))
#undef ORVIX_KEY_CODE_VALUE

    // One touch of the frame, copied whole from the engine's snapshot (68 bytes).
    struct Touch
    {
        // The fields must keep this order and these sizes, because the engine's data is copied
        // over them as one block. An int32_t, three vectors of 8 bytes and ten more 4-byte fields
        // make 4 + 24 + 40 = 68. So m_Position is at offset 4, m_PositionDelta at 20 and m_Phase
        // at 36; a field added or moved would shift those behind it.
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
        // Reads m_Position, not m_RawPosition, which is a separate field of the snapshot.
        Vector2 get_position() const { return m_Position; }
        // The script property and the field have their words in opposite order; both names are
        // what the runtime sees, so neither can be changed to match the other without changing the
        // script type.
        Vector2 get_deltaPosition() const { return m_PositionDelta; }
        int32_t get_tapCount() const { return m_TapCount; }
        TouchPhase get_phase() const { return m_Phase; }
    };

    struct Input : TarmicObject
    {
        // Methods have to be listed here as well as declared below to be known to the script type.
        // GetKeyDown has two overloads, so its name alone is ambiguous and each entry gives the
        // function pointer type that selects one. The private flag on GetKeyDownInt and
        // GetKeyDownString applies to the script type; in C++ they remain public members of a
        // struct.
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
        // Chosen for a string argument, and also for nullptr, as a null pointer does not convert
        // to the scoped enumeration KeyCode.
        static bool GetKeyDown(TarmicString* name) { return GetKeyDownString(name); }
        // The engine call takes a plain integer, and a scoped enumeration needs a cast to become
        // one: KeyCode::Space is sent as 32. A bare integer matches neither overload unless it is
        // a literal 0, which counts as a null string.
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
        // Indices run from 0 to get_touchCount() - 1, the range get_touches walks. The index is a
        // place in the current list, while get_fingerId gives the ID stored in the touch itself.
        static Touch GetTouch(int32_t index);
        static int32_t get_touchCount();
        // Never null: no touches give an empty array.
        static Tarmic::Array<Touch>* get_touches();
        // A constant like the one below, so true does not mean that a finger is down;
        // get_touchCount tells that.
        static bool get_touchAvailable() { return true; }
        // Every device this runs on has a touch screen, so the engine is not asked.
        static bool get_touchSupported() { return true; }
        static void set_imeCompositionMode(IMECompositionMode mode);
        static TarmicString* get_compositionString();
        static void set_compositionCursorPos(Vector2 position);
    };
}

// Announces the tables that Input.cpp defines with TARMIC_DEFINE_TABLE, so that files including
// this header share one definition. A type added to one list needs its line in the other.
TARMIC_EXTERN_TABLE(OrvixEngine::Touch)
TARMIC_EXTERN_TABLE(OrvixEngine::Input)
