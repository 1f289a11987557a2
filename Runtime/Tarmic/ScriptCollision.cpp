// The script Collision object of a contact message, filled from the physics module's record.
#include "Runtime/Tarmic/ScriptCollision.h"

#include <cstring>
#include <vector>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicTypeCodes.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingFields.h"
#include "Runtime/Tarmic/ScriptingObjects.h"

namespace
{
    // Byte offsets of the five instance fields the conversion writes, in their declaration order.
    struct CollisionFields
    {
        // Counted from the start of the script object itself, because FieldAddress adds them
        // straight to the object pointer.
        int32_t impulse;
        int32_t relativeVelocity;
        int32_t rigidbody;
        int32_t collider;
        int32_t contacts;
    };

    // Compares the kind of the field, not its exact class: any value type matches the code for a
    // value type. The meaning of a field therefore comes from its place in the declaration order.
    bool FieldHasType(ScriptingFieldPtr field, int32_t typeCode)
    {
        return ScriptingTypeGetTypeEnum(ScriptingFieldGetType(field)) == typeCode;
    }

    // The class decides the layout; a class whose fields do not have the expected kinds would have
    // its memory overwritten, so it is refused instead.
    bool FindCollisionFields(ScriptingClassPtr klass, CollisionFields& out)
    {
        // Static fields are left out because they have no place inside an instance; counting one
        // would shift the five positions checked below. Further instance fields after the fifth
        // are accepted and left untouched. The out structure is written only once all the checks
        // have passed.
        std::vector<ScriptingFieldPtr> all;
        ScriptingClassGetFields(klass, all);
        std::vector<ScriptingFieldPtr> fields;
        for (ScriptingFieldPtr field : all)
            if ((ScriptingFieldGetFlags(field) & Tarmic::kFieldStatic) == 0)
                fields.push_back(field);
        if (fields.size() < 5 || !FieldHasType(fields[0], kTarmicTypeValueType) || !FieldHasType(fields[1], kTarmicTypeValueType)
            || !FieldHasType(fields[2], kTarmicTypeClass) || !FieldHasType(fields[3], kTarmicTypeClass)
            || !FieldHasType(fields[4], kTarmicTypeSZArray))
            return false;
        out.impulse = ScriptingFieldGetOffset(fields[0]);
        out.relativeVelocity = ScriptingFieldGetOffset(fields[1]);
        out.rigidbody = ScriptingFieldGetOffset(fields[2]);
        out.collider = ScriptingFieldGetOffset(fields[3]);
        out.contacts = ScriptingFieldGetOffset(fields[4]);
        return true;
    }

    char* FieldAddress(ScriptingObjectPtr object, int32_t offset)
    {
        return reinterpret_cast<char*>(object) + offset;
    }

    // Copies exactly 12 bytes, three floats in the order x, y, z, whatever the size or layout of
    // Vector3f itself. Copying bytes also puts no demand on the alignment of the address.
    void WriteVector(char* address, const Vector3f& value)
    {
        const float components[3] = {value.x, value.y, value.z};
        std::memcpy(address, components, sizeof(components));
    }

    // Stores the reference, so the bytes written are those of one pointer, not the contents of the
    // object.
    void WriteObject(char* address, ScriptingObjectPtr value)
    {
        std::memcpy(address, &value, sizeof(value));
    }

    int32_t InstanceIDOf(const Object* object)
    {
        return object != nullptr ? object->GetInstanceID() : 0;
    }
}

// Checks the script classes first, allocates next and writes last, so a class library that does
// not fit is refused before any object is created. The result is built anew on each call, and the
// caller must expect null.
ScriptingObjectPtr ConvertCollisionToScript(const CollisionRecord& collision)
{
    ScriptingClassPtr collisionClass = ScriptingFindClass(Tarmic::kEngineImageName, "OrvixEngine", "Collision");
    ScriptingClassPtr contactClass = ScriptingFindClass(Tarmic::kEngineImageName, "OrvixEngine", "ContactPoint");
    if (collisionClass == nullptr || contactClass == nullptr)
    {
        ErrorString("Collision data cannot reach scripts: the script classes Collision and ContactPoint are missing.");
        return nullptr;
    }
    CollisionFields fields;
    if (!FindCollisionFields(collisionClass, fields))
    {
        ErrorString("The script class Collision does not have the impulse, relative velocity, rigidbody, collider and contacts fields.");
        return nullptr;
    }
    // The loop below writes at fixed positions inside an element: 12 bytes of point, 12 of normal
    // and two 4-byte IDs, 32 in all. With a smaller element the writes would run into the next one
    // or past the end of the array.
    if (ScriptingClassArrayElementSize(contactClass) != kScriptContactPointSize)
    {
        ErrorString(Format("The script class ContactPoint takes %d bytes in an array, not %d.", ScriptingClassArrayElementSize(contactClass), kScriptContactPointSize));
        return nullptr;
    }

    // A record without contacts gives an array of length 0, not a null array.
    const int32_t contactCount = static_cast<int32_t>(collision.contacts.size());
    ScriptingArrayPtr contacts = ScriptingArrayNew(contactClass, kScriptContactPointSize, contactCount);
    ScriptingObjectPtr result = ScriptingObjectNew(collisionClass);
    if (contacts == nullptr || result == nullptr)
        return nullptr;

    // Side 1 receives: the other body is body 0 and the stored values already look from side 1;
    // side 0 receives: the other body is body 1 and the velocity is turned round.
    const bool sideOne = collision.receiverSide != 0;
    WriteVector(FieldAddress(result, fields.impulse), collision.totalImpulse);
    // If body 0 moves at (3, 0, 0) and body 1 at (1, 0, 0), the stored value is (2, 0, 0). Body 1
    // receives it unchanged, body 0 receives (-2, 0, 0); each sees the other's velocity minus its
    // own.
    WriteVector(FieldAddress(result, fields.relativeVelocity), sideOne ? collision.relativeVelocity : -collision.relativeVelocity);
    WriteObject(FieldAddress(result, fields.rigidbody), GetOrCreateScriptingObject(sideOne ? collision.rigidbody0 : collision.rigidbody1));
    WriteObject(FieldAddress(result, fields.collider), GetOrCreateScriptingObject(sideOne ? collision.collider0 : collision.collider1));

    for (int32_t i = 0; i < contactCount; ++i)
    {
        const ContactPointRecord& contact = collision.contacts[static_cast<size_t>(i)];
        char* element = static_cast<char*>(ScriptingArrayElementAddress(contacts, i, kScriptContactPointSize));
        WriteVector(element, contact.point);
        // The normal turns for the opposite side from the velocity: a stored (0, 1, 0) reaches
        // side 0 as it is and side 1 as (0, -1, 0).
        WriteVector(element + 12, sideOne ? -contact.normal : contact.normal);
        // The receiver's own collider comes first here, so the choice is the reverse of the one
        // for the collider field above, which names the other body.
        const int32_t ids[2] = {
            InstanceIDOf(sideOne ? contact.collider1 : contact.collider0),
            InstanceIDOf(sideOne ? contact.collider0 : contact.collider1),
        };
        // Follows the point and the normal at 12 + 12 = 24, and the two IDs fill bytes 24 to 31,
        // the end of the element.
        std::memcpy(element + 24, ids, sizeof(ids));
    }
    // The array is attached once its elements are filled; until then the object's contacts field
    // has not been written here.
    WriteObject(FieldAddress(result, fields.contacts), contacts);
    return result;
}
