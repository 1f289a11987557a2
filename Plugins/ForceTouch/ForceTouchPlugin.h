// The force-touch plug-in's script half: a static interface over the native entry points, the touch
// records as script values and the capability as an enumeration. The screen size it hands the
// native half is the script screen's larger side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixPlugins
{
    constexpr const char* kImageName = "OrvixPlugins.dll";

    enum class ForceTouchState : int32_t
    {
        Available = 0,
        Unavailable = 1,
        Undetermined = 2,
        Unsupported = 3,
    };
    TARMIC_ENUM(ForceTouchState, "OrvixPlugins", "ForceTouchState", { "Available", 0 }, { "Unavailable", 1 }, { "Undetermined", 2 },
        { "Unsupported", 3 })

    struct ForceTouchData
    {
        TARMIC_STRUCT(ForceTouchData, "OrvixPlugins", "ForceTouchData")
        TARMIC_FIELD(int32_t, id, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector2, position, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector2, deltaPosition, Tarmic::kFieldPublic)
        // The engine's touch phase numbering; records from the native side leave it at 0.
        TARMIC_FIELD(int32_t, phase, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, force, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, maximumPossibleForce, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, radius, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, radiusTolerance, Tarmic::kFieldPublic)
    };

    typedef System::Collections::Generic::List<ForceTouchData> ForceTouchList;

    struct ForceTouchPlugin : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ForceTouchPlugin, OrvixEngine::TarmicBehaviour, "OrvixPlugins", "ForceTouchPlugin")
        TARMIC_STATIC_FIELD(bool, IsTracking, Tarmic::kFieldPublic)
        TARMIC_STATIC_FIELD(ForceTouchList*, s_Touches, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(GetTouches)
        TARMIC_METHOD(StartTracking)
        TARMIC_METHOD(StopTracking)
        TARMIC_METHOD(GetScreenScale)
        TARMIC_METHOD(GetForceTouchState)
        TARMIC_METHOD(StateFromCode)
        TARMIC_METHOD(SetCallback)
        TARMIC_METHOD(RemoveCallback)
        TARMIC_METHOD(SupportsRadius)

        // The one instance method, which does nothing: the interface is static.
        void Update() {}

        // The shared list, refilled: a caller that keeps it sees the next call's touches.
        static ForceTouchList* GetTouches();
        static void StartTracking();
        static void StopTracking();
        static float GetScreenScale();
        static ForceTouchState GetForceTouchState();
        static ForceTouchState StateFromCode(int32_t code);
        static void SetCallback(TarmicString* gameObjectName, TarmicString* methodName);
        static void RemoveCallback();
        static bool SupportsRadius();
    };

    // Appends the 36-byte records of a native buffer to the list. A length that is not a whole
    // number of records appends nothing: false, logged.
    bool AppendForceTouchRecords(ForceTouchList* list, const uint8_t* bytes, size_t length);
}

TARMIC_EXTERN_TABLE(OrvixPlugins::ForceTouchData)
TARMIC_EXTERN_TABLE(OrvixPlugins::ForceTouchPlugin)
