// The Input wrappers.
#include "Scripts/Engine/Input.h"

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Forwards the script-side input queries to the engine through CallInternal, whose template
    // argument picks the engine call. Numbers, flags, strings and a Touch come back as return
    // values, while the mouse position and scroll delta are written into a local vector passed to
    // the call. get_touches is built from two other wrappers, the count and then one GetTouch per
    // index. Nothing is cached here, so asking twice calls the engine twice.
    bool Input::GetKeyDownInt(int32_t key) { return CallInternal<InternalCalls::Input_GetKeyDownInt>(key); }
    bool Input::GetKeyDownString(TarmicString* name) { return CallInternal<InternalCalls::Input_GetKeyDownString>(name); }
    float Input::GetAxis(TarmicString* axisName) { return CallInternal<InternalCalls::Input_GetAxis>(axisName); }
    float Input::GetAxisRaw(TarmicString* axisName) { return CallInternal<InternalCalls::Input_GetAxisRaw>(axisName); }
    bool Input::GetButtonDown(TarmicString* buttonName) { return CallInternal<InternalCalls::Input_GetButtonDown>(buttonName); }
    bool Input::GetMouseButton(int32_t button) { return CallInternal<InternalCalls::Input_GetMouseButton>(button); }
    bool Input::GetMouseButtonDown(int32_t button) { return CallInternal<InternalCalls::Input_GetMouseButtonDown>(button); }
    bool Input::GetMouseButtonUp(int32_t button) { return CallInternal<InternalCalls::Input_GetMouseButtonUp>(button); }
    bool Input::get_mousePresent() { return CallInternal<InternalCalls::Input_get_mousePresent>(); }
    Touch Input::GetTouch(int32_t index) { return CallInternal<InternalCalls::Input_GetTouch>(index); }
    int32_t Input::get_touchCount() { return CallInternal<InternalCalls::Input_get_touchCount>(); }
    void Input::set_imeCompositionMode(IMECompositionMode mode) { CallInternal<InternalCalls::Input_set_imeCompositionMode>(mode); }
    TarmicString* Input::get_compositionString() { return CallInternal<InternalCalls::Input_get_compositionString>(); }

    Vector3 Input::get_mousePosition()
    {
        // The call returns no value but fills this vector, so it has to exist first; it starts at
        // zero so that it never holds indeterminate numbers.
        Vector3 position = Vector3::Make(0.0f, 0.0f, 0.0f);
        CallInternal<InternalCalls::Input_get_mousePosition>(position);
        return position;
    }

    Vector2 Input::get_mouseScrollDelta()
    {
        Vector2 delta = Vector2::Make(0.0f, 0.0f);
        CallInternal<InternalCalls::Input_get_mouseScrollDelta>(delta);
        return delta;
    }

    Tarmic::Array<Touch>* Input::get_touches()
    {
        const int32_t count = get_touchCount();
        // The clamp matters because a count of -1 cast to uint32_t would ask for 4294967295
        // elements; it gives length 0 instead, and the loop does not run.
        Tarmic::Array<Touch>* touches = Tarmic::Array<Touch>::New(uint32_t(count > 0 ? count : 0));
        // The bound is the count read above, so the index always fits the array: a count of 3
        // fills 0, 1 and 2.
        for (int32_t i = 0; i < count; ++i)
            (*touches)[uint32_t(i)] = GetTouch(i);
        return touches;
    }

    void Input::set_compositionCursorPos(Vector2 position)
    {
        CallInternal<InternalCalls::Input_set_compositionCursorPos>(position);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::Touch)
TARMIC_DEFINE_TABLE(OrvixEngine::Input)
