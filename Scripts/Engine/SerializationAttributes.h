// The attributes and the callback interface that steer the serialization of script fields.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    // Serializes a private field.
    struct SerializeField : System::Attribute
    {
        TARMIC_CLASS(SerializeField, System::Attribute, "OrvixEngine", "SerializeField")
    };

    // Where an editor lists the component in its add-component menu, and its place there.
    struct AddComponentMenu : System::Attribute
    {
        TARMIC_CLASS(AddComponentMenu, System::Attribute, "OrvixEngine", "AddComponentMenu")
        TARMIC_FIELD(TarmicString*, m_AddComponentMenu, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_Ordering, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_componentOrder)

        int32_t get_componentOrder() { return m_Ordering; }
    };

    // The text an inspector shows for a field.
    struct TooltipAttribute : System::Attribute
    {
        TARMIC_CLASS(TooltipAttribute, System::Attribute, "OrvixEngine", "TooltipAttribute")
        TARMIC_FIELD(TarmicString*, tooltip, Tarmic::kFieldPublic)
    };

    // Serializes every private field of the class.
    struct SerializePrivateVariables : System::Attribute
    {
        TARMIC_CLASS(SerializePrivateVariables, System::Attribute, "OrvixEngine", "SerializePrivateVariables")
    };

    namespace Serialization
    {
        // A field's earlier name: data stored under it still reads into the field. One per name.
        struct FormerlySerializedAsAttribute : System::Attribute
        {
            TARMIC_CLASS(FormerlySerializedAsAttribute, System::Attribute, "OrvixEngine.Serialization", "FormerlySerializedAsAttribute")
            TARMIC_FIELD(TarmicString*, m_oldName, Tarmic::kFieldPrivate)
            TARMIC_METHOD(get_oldName)
            TarmicString* get_oldName() { return m_oldName; }
        };
    }

    struct ISerializationCallbackReceiver : TarmicObject
    {
        TARMIC_INTERFACE(ISerializationCallbackReceiver, "OrvixEngine", "ISerializationCallbackReceiver")
        TARMIC_ABSTRACT_METHOD(OnBeforeSerialize, void())
        TARMIC_ABSTRACT_METHOD(OnAfterDeserialize, void())
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::SerializeField)
TARMIC_EXTERN_TABLE(OrvixEngine::AddComponentMenu)
TARMIC_EXTERN_TABLE(OrvixEngine::TooltipAttribute)
TARMIC_EXTERN_TABLE(OrvixEngine::SerializePrivateVariables)
TARMIC_EXTERN_TABLE(OrvixEngine::Serialization::FormerlySerializedAsAttribute)
TARMIC_EXTERN_TABLE(OrvixEngine::ISerializationCallbackReceiver)
