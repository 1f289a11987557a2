// The class attributes the engine reads of script components, and the reader it asks: required
// components, the one-per-game-object base, and scripts that run in edit mode.
#pragma once

#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/ClassLibrary/SystemType.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace OrvixEngine
{
    // Components a script component needs on its game object; the engine adds them first.
    //   TARMIC_ATTRIBUTE_INIT(OrvixEngine::RequiredComponentAttribute, &OrvixEngine::RequiredComponentAttribute::Of<Rigidbody>)
    struct RequiredComponentAttribute : System::Attribute
    {
        TARMIC_CLASS(RequiredComponentAttribute, System::Attribute, "OrvixEngine", "RequiredComponentAttribute")
        TARMIC_FIELD(System::Type*, m_Type0, Tarmic::kFieldPublic)
        TARMIC_FIELD(System::Type*, m_Type1, Tarmic::kFieldPublic)
        TARMIC_FIELD(System::Type*, m_Type2, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)

        // The other two types stay null.
        void Construct(System::Type* requiredComponent) { m_Type0 = requiredComponent; }

        template<class T>
        static void Of(TarmicObject* attribute)
        {
            static_cast<RequiredComponentAttribute*>(attribute)->Construct(TypeOf<T>());
        }
    };

    // At most one component of the class carrying it (or of its subclasses) per game object.
    struct SingleInstanceAttribute : System::Attribute
    {
        TARMIC_CLASS(SingleInstanceAttribute, System::Attribute, "OrvixEngine", "SingleInstanceAttribute")
    };

    // The script runs outside play mode too.
    struct EditModeAttribute : System::Attribute
    {
        TARMIC_CLASS(EditModeAttribute, System::Attribute, "OrvixEngine", "EditModeAttribute")
    };

    // A class chain runs from the type through its bases and stops before TarmicBehaviour.
    struct AttributeHelperEngine : TarmicObject
    {
        TARMIC_CLASS(AttributeHelperEngine, TarmicObject, "OrvixEngine", "AttributeHelperEngine", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(Tarmic::Array<RequiredComponentAttribute*>*, s_RequiredComponentFilter, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<SingleInstanceAttribute*>*, s_SingleInstanceFilter, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<EditModeAttribute*>*, s_EditModeFilter, Tarmic::kFieldPrivate)
        TARMIC_STATIC_CONSTRUCTOR(StaticConstruct)
        TARMIC_METHOD(GetParentTypeDisallowingMultipleInclusion)
        TARMIC_METHOD(GetRequiredComponents)
        TARMIC_METHOD(CheckIsEditorScript)

        static void StaticConstruct();
        // The class nearest TarmicBehaviour that carries SingleInstanceAttribute itself, or null.
        static System::Type* GetParentTypeDisallowingMultipleInclusion(System::Type* type);
        // A class right below TarmicBehaviour with one attribute gives that attribute's three
        // fields, nulls included; otherwise every non-null type of the chain in order; null when
        // no class of the chain has one.
        static Tarmic::Array<System::Type*>* GetRequiredComponents(System::Type* type);
        static bool CheckIsEditorScript(System::Type* type);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::RequiredComponentAttribute)
TARMIC_EXTERN_TABLE(OrvixEngine::SingleInstanceAttribute)
TARMIC_EXTERN_TABLE(OrvixEngine::EditModeAttribute)
TARMIC_EXTERN_TABLE(OrvixEngine::AttributeHelperEngine)
