// The attributes and the callback interface that steer the serialization of script fields.
#pragma once

#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    // Serializes a private field.
    struct SerializeField : System::Attribute
    {
        TARMIC_CLASS(SerializeField, System::Attribute, "OrvixEngine", "SerializeField")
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
