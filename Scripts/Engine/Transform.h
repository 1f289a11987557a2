// OrvixEngine.Transform: position, rotation and scale of a scene object and its place in the
// hierarchy. The stored values and the hierarchy are the engine's; the relative moves are
// computed here from the getters and setters, in the order written.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    // Declares Transform, through which scripts read and change an object's pose and its place
    // among parents and children, and the enumerator that walks its children. The short overloads
    // are written inline here and add a default before calling the full form. Position, rotation
    // and the other stored values pass straight to the engine, while Translate, Rotate and
    // RotateAround read the current pose, compute a new one and write it back. GetEnumerator ties
    // the two classes together: the enumerator keeps the transform and asks it for its child count
    // and children.
    enum class Space : int32_t
    {
        // World is the zero value but not the default: the short forms of Translate and Rotate
        // pass Self.
        World = 0,
        Self = 1,
    };
    TARMIC_ENUM(Space, "OrvixEngine", "Space", { "World", 0 }, { "Self", 1 })

    struct Transform : Component
    {
        // Scripts find the members by the quoted names, so a C++ method can be renamed as long as
        // its string stays. Overloaded methods are listed once per signature. GetEnumerator is
        // marked virtual because it fulfils IEnumerable, which lets a script loop over a
        // transform.
        TARMIC_CLASS(Transform, Component, "OrvixEngine", "Transform")
        TARMIC_IMPLEMENTS(System::Collections::IEnumerable)
        TARMIC_METHOD_NAMED("get_position", GetPosition)
        TARMIC_METHOD_NAMED("set_position", SetPosition)
        TARMIC_METHOD_NAMED("get_localPosition", GetLocalPosition)
        TARMIC_METHOD_NAMED("set_localPosition", SetLocalPosition)
        TARMIC_METHOD_NAMED("get_rotation", GetRotation)
        TARMIC_METHOD_NAMED("set_rotation", SetRotation)
        TARMIC_METHOD_NAMED("get_localRotation", GetLocalRotation)
        TARMIC_METHOD_NAMED("set_localRotation", SetLocalRotation)
        TARMIC_METHOD_NAMED("get_localScale", GetLocalScale)
        TARMIC_METHOD_NAMED("set_localScale", SetLocalScale)
        TARMIC_METHOD_NAMED("get_localEulerAngles", GetLocalEulerAngles)
        TARMIC_METHOD_NAMED("set_localEulerAngles", SetLocalEulerAngles)
        TARMIC_METHOD_NAMED("get_eulerAngles", GetEulerAngles)
        TARMIC_METHOD_NAMED("set_eulerAngles", SetEulerAngles)
        TARMIC_METHOD_NAMED("get_worldToLocalMatrix", GetWorldToLocalMatrix)
        TARMIC_METHOD_NAMED("get_forward", GetForward)
        TARMIC_METHOD_NAMED("get_parent", GetParent)
        TARMIC_METHOD_NAMED("set_parent", SetParentProperty)
        TARMIC_METHOD_OVERLOAD(SetParent, Tarmic::kMethodPublic, void (Transform::*)(Transform*))
        TARMIC_METHOD_OVERLOAD(SetParent, Tarmic::kMethodPublic, void (Transform::*)(Transform*, bool))
        TARMIC_METHOD_OVERLOAD(Translate, Tarmic::kMethodPublic, void (Transform::*)(Vector3))
        TARMIC_METHOD_OVERLOAD(Translate, Tarmic::kMethodPublic, void (Transform::*)(Vector3, Space))
        TARMIC_METHOD_OVERLOAD(Rotate, Tarmic::kMethodPublic, void (Transform::*)(Vector3))
        TARMIC_METHOD_OVERLOAD(Rotate, Tarmic::kMethodPublic, void (Transform::*)(Vector3, Space))
        TARMIC_METHOD(RotateAround)
        TARMIC_METHOD_OVERLOAD(LookAt, Tarmic::kMethodPublic, void (Transform::*)(Transform*))
        TARMIC_METHOD_OVERLOAD(LookAt, Tarmic::kMethodPublic, void (Transform::*)(Transform*, Vector3))
        TARMIC_METHOD_OVERLOAD(LookAt, Tarmic::kMethodPublic, void (Transform::*)(Vector3, Vector3))
        TARMIC_METHOD(TransformDirection)
        TARMIC_METHOD(TransformPoint)
        TARMIC_METHOD(InverseTransformPoint)
        TARMIC_METHOD_NAMED("get_childCount", GetChildCount)
        TARMIC_METHOD(GetChild)
        TARMIC_METHOD(SetAsFirstSibling)
        TARMIC_METHOD(SetSiblingIndex)
        TARMIC_METHOD(IsChildOf)
        TARMIC_METHOD_NAMED("get_hasChanged", GetHasChanged)
        TARMIC_METHOD_NAMED("set_hasChanged", SetHasChanged)
        TARMIC_METHOD(GetEnumerator, Tarmic::kVirtual)

        Vector3 GetPosition();
        void SetPosition(Vector3 value);
        Vector3 GetLocalPosition();
        void SetLocalPosition(Vector3 value);
        Quaternion GetRotation();
        void SetRotation(Quaternion value);
        Quaternion GetLocalRotation();
        void SetLocalRotation(Quaternion value);
        Vector3 GetLocalScale();
        void SetLocalScale(Vector3 value);
        // Read from and written to the engine directly, unlike the world angles below, which are
        // converted to and from the rotation quaternion.
        Vector3 GetLocalEulerAngles();
        void SetLocalEulerAngles(Vector3 value);
        Vector3 GetEulerAngles();
        void SetEulerAngles(Vector3 value);
        Matrix4x4 GetWorldToLocalMatrix();
        Vector3 GetForward();
        Transform* GetParent();
        // A rect transform warns first: its layout is kept in world space.
        void SetParentProperty(Transform* parent);
        // Keeps the world pose by default, so the local values are what change. Pass false to keep
        // the local layout, as for a rect transform.
        void SetParent(Transform* parent) { SetParent(parent, true); }
        void SetParent(Transform* parent, bool worldPositionStays);
        // Moves along the object's own axes unless a space is given; the same step in world axes
        // needs Space::World.
        void Translate(Vector3 translation) { Translate(translation, Space::Self); }
        void Translate(Vector3 translation, Space relativeTo);
        // Turns about the object's own axes by default. The angles are in degrees, and the result
        // builds on the current rotation, so calling it twice with 30 about one axis turns by 60.
        void Rotate(Vector3 eulerAngles) { Rotate(eulerAngles, Space::Self); }
        void Rotate(Vector3 eulerAngles, Space relativeTo);
        // The angle is in degrees. Both the position and the object's own rotation change.
        void RotateAround(Vector3 point, Vector3 axis, float angle);
        // Uses the world's up direction for the roll. Only a Transform target has this short form;
        // with a position, the up vector must be given.
        void LookAt(Transform* target) { LookAt(target, Vector3::get_up()); }
        void LookAt(Transform* target, Vector3 worldUp);
        // Takes a point to look at, not a direction; to face along a direction, add it to the
        // current position first.
        void LookAt(Vector3 worldPosition, Vector3 worldUp);
        Vector3 TransformDirection(Vector3 direction);
        Vector3 TransformPoint(Vector3 position);
        Vector3 InverseTransformPoint(Vector3 position);
        int32_t GetChildCount();
        // OrvixException "Transform child out of bounds" outside 0 to childCount - 1.
        Transform* GetChild(int32_t index);
        void SetAsFirstSibling();
        // Taken as unsigned and clamped to the last place; a root stays where it is.
        void SetSiblingIndex(int32_t index);
        bool IsChildOf(Transform* parent);
        bool GetHasChanged();
        void SetHasChanged(bool value);
        // Returns a new enumerator each time, so nested loops over one transform keep separate
        // places. Each loop therefore allocates one object.
        System::Collections::IEnumerator* GetEnumerator();
    };

    // The children of a transform, read afresh at every step.
    struct TransformEnumerator : TarmicObject
    {
        // Scripts know this class as Enumerator, declared inside Transform, although in C++ it
        // stands outside under another name. The outer field holds the transform being walked, and
        // currentIndex the child last reached, or -1 before the first.
        TARMIC_CLASS(TransformEnumerator, TarmicObject, "OrvixEngine", "Enumerator", Tarmic::kTypeSealed)
        TARMIC_DECLARING_CLASS(Transform)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_FIELD(Transform*, outer, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, currentIndex, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)

        bool MoveNext();
        // Asks the transform for the child at the moment of the call, so two reads without a
        // MoveNext between them can differ if the children were reordered.
        TarmicObject* get_Current();
        // Goes back to before the first child, so MoveNext must be called again before
        // get_Current.
        void Reset() { currentIndex = -1; }
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Transform)
TARMIC_EXTERN_TABLE(OrvixEngine::TransformEnumerator)
