// Script classes standing in for the engine's script API in the bridge tests.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace BridgeTest
{
    // Declares the script classes the bridge tests inspect and call, described to the runtime by
    // macros beside ordinary C++ members. Behaviour offers fields of several kinds, a constructor,
    // and instance and static methods, while Searchable and DerivedSearchable offer methods whose
    // return values tell which one a lookup picked. The macro lists and the C++ members have to be
    // kept in step.
    struct SerializeField : System::Attribute
    {
        TARMIC_CLASS(SerializeField, System::Attribute, "OrvixEngine", "SerializeField")
    };

    // Stored in a single byte, which gives Behaviour a field narrower than its neighbours.
    enum class Mode : uint8_t
    {
        Off = 0,
        On = 1,
    };
    // Names and values are repeated by hand for the script side, so a change to the enum must be
    // made here too.
    TARMIC_ENUM(Mode, "OrvixEngine", "Mode", {"Off", 0}, {"On", 1})

    struct Object : TarmicObject
    {
        TARMIC_CLASS(Object, TarmicObject, "OrvixEngine", "Object")
        TARMIC_FIELD(int32_t, m_InstanceID, Tarmic::kFieldPrivate)
        TARMIC_FIELD(void*, m_CachedPtr, Tarmic::kFieldPrivate)
    };

    struct Behaviour : Object
    {
        TARMIC_CLASS(Behaviour, Object, "OrvixEngine", "Behaviour")
        TARMIC_FIELD(float, m_Health, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, m_Label, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Mode, m_Mode, Tarmic::kFieldPublic)
        TARMIC_FIELD(System::Collections::Generic::List<int32_t>*, m_Scores, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Damage)
        TARMIC_METHOD(Rename)
        TARMIC_METHOD(Explode)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(Count)
        TARMIC_ATTRIBUTE(SerializeField)

        void Construct();
        float Damage(int32_t amount, float scale);
        // Keeps the reference it is given, without copying the string, so a null label is stored
        // as null.
        void Rename(TarmicString* label) { m_Label = label; }
        // Raises through the internal call "OrvixEngine.Behaviour::INTERNAL_Explode".
        void Explode(int32_t power);
        void Update() {}
        // Takes no instance and returns a fixed number, so a test can recognise the result of a
        // static call.
        static int32_t Count() { return 12; }
    };

    // A method table shaped for the search rules: overloads in declaration order, statics beside
    // instance methods, and a derived class that hides one of them.
    struct Searchable : Object
    {
        // Several C++ functions share one script name here, which needs TARMIC_METHOD_NAMED
        // because each still has its own C++ name. The order of these lines is part of what the
        // tests search, so do not sort them.
        TARMIC_CLASS(Searchable, Object, "OrvixEngine", "Searchable")
        TARMIC_METHOD_NAMED("Find", FindStatic)
        TARMIC_METHOD_NAMED("Find", FindNone)
        TARMIC_METHOD_NAMED("Find", FindOne)
        TARMIC_METHOD_NAMED("Generic", GenericDefinition)
        TARMIC_METHOD_NAMED("Generic", GenericUsable)
        TARMIC_METHOD_NAMED("OnlyHere", OnlyHere)

        static int32_t FindStatic(int32_t, int32_t) { return 1; }
        // The three Find methods differ in parameter count or in being static: two parameters
        // gives 1, none gives 2, one gives 3.
        int32_t FindNone() { return 2; }
        int32_t FindOne(int32_t) { return 3; }
        // Has the same signature as GenericUsable, so only the result, 4 or 5, shows which was
        // chosen.
        int32_t GenericDefinition() { return 4; }
        int32_t GenericUsable() { return 5; }
        int32_t OnlyHere() { return 6; }
    };

    // Its Find takes one integer like the base's FindOne but returns 7 instead of 3, so a search
    // that starts here shows whether the derived method wins. OnlyHere is not redeclared, so it
    // can be reached only through the base.
    struct DerivedSearchable : Searchable
    {
        TARMIC_CLASS(DerivedSearchable, Searchable, "OrvixEngine", "DerivedSearchable")
        TARMIC_METHOD_NAMED("Find", FindOneHidden)

        int32_t FindOneHidden(int32_t) { return 7; }
    };
}
