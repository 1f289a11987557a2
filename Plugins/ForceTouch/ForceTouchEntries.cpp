/*
 * Forwards plain C calls to the one AlternativeInput instance and lets a caller find those
 * functions by name. Radius support is the exception: it is answered from a constant.
 * FindForceTouchEntry hands out pointers with their types erased, so the caller has to cast each
 * back to its real signature before calling it. A static object also replaces the view's methods
 * while the program's statics are being initialised.
 */
#include "Plugins/ForceTouch/ForceTouchEntries.h"

#include <cstring>

#include "Plugins/ForceTouch/AlternativeInput.h"

extern "C"
{
    int32_t OrvixForceTouch_GetTrackedTouches(uint8_t** out)
    {
        return int32_t(AlternativeInput::Instance().GetTrackedTouches(out));
    }

    float OrvixForceTouch_GetTouchPointScale(float screenSize)
    {
        return AlternativeInput::Instance().GetTouchPointScale(screenSize);
    }

    void OrvixForceTouch_StartTouchTracking(float screenSize)
    {
        AlternativeInput& plugin = AlternativeInput::Instance();
        // The size is stored before the flag goes up, so this call does not turn tracking on with
        // an older size.
        plugin.orvixScreenSize = screenSize;
        plugin.trackingEnabled = true;
    }

    void OrvixForceTouch_StopTouchTracking()
    {
        // The entries stay; they leave as their touches end.
        AlternativeInput::Instance().trackingEnabled = false;
    }

    int32_t OrvixForceTouch_GetForceTouchCapabilityCode()
    {
        return AlternativeInput::Instance().GetForceTouchState();
    }

    void OrvixForceTouch_SetForceTouchCallback(const char* gameObject, const char* method)
    {
        // The two texts change places here: this entry takes the object first, SetCallbackMethod
        // the method first. Both are const char*, so the compiler would accept a wrong order.
        AlternativeInput::Instance().SetCallbackMethod(method, gameObject);
    }

    void OrvixForceTouch_RemoveForceTouchCallback()
    {
        AlternativeInput::Instance().RemoveCallbackMethod();
    }

    bool OrvixForceTouch_TouchRadiusSupported()
    {
        return kHostTouchHasMajorRadius;
    }
}

namespace
{
    struct NamedEntry
    {
        const char* name;
        ForceTouchEntry entry;
    };

    template<class F>
    ForceTouchEntry Erase(F* function)
    {
        return reinterpret_cast<ForceTouchEntry>(function);
    }

    // The names must equal, letter for letter, those ForceTouchPlugin.cpp asks for. A changed
    // signature must be repeated in its pointer there, since the erased type hides a mismatch.
    const NamedEntry kEntries[] = {
        { "OrvixForceTouch_GetTrackedTouches", Erase(&OrvixForceTouch_GetTrackedTouches) },
        { "OrvixForceTouch_GetTouchPointScale", Erase(&OrvixForceTouch_GetTouchPointScale) },
        { "OrvixForceTouch_StartTouchTracking", Erase(&OrvixForceTouch_StartTouchTracking) },
        { "OrvixForceTouch_StopTouchTracking", Erase(&OrvixForceTouch_StopTouchTracking) },
        { "OrvixForceTouch_GetForceTouchCapabilityCode", Erase(&OrvixForceTouch_GetForceTouchCapabilityCode) },
        { "OrvixForceTouch_SetForceTouchCallback", Erase(&OrvixForceTouch_SetForceTouchCallback) },
        { "OrvixForceTouch_RemoveForceTouchCallback", Erase(&OrvixForceTouch_RemoveForceTouchCallback) },
        { "OrvixForceTouch_TouchRadiusSupported", Erase(&OrvixForceTouch_TouchRadiusSupported) },
    };

    // The view's handlers are in place before the application starts, as class loading puts them
    // there on the device.
    struct Installer
    {
        Installer() { AlternativeInput::ReplaceMethods(); }
    } s_Installer;
}

ForceTouchEntry FindForceTouchEntry(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const NamedEntry& named : kEntries)
        if (std::strcmp(named.name, name) == 0)
            return named.entry;
    return nullptr;
}
