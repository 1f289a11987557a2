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

    struct ISerializationCallbackReceiver : TarmicObject
    {
        TARMIC_INTERFACE(ISerializationCallbackReceiver, "OrvixEngine", "ISerializationCallbackReceiver")
        TARMIC_ABSTRACT_METHOD(OnBeforeSerialize, void())
        TARMIC_ABSTRACT_METHOD(OnAfterDeserialize, void())
    };
}
