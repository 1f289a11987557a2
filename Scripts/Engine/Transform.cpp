// Transform's script members: value types cross by reference through a local, and the relative
// moves are written in terms of the getters and setters.
#include "Scripts/Engine/Transform.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    namespace
    {
        // Degrees to radians as RotateAround passes its angle; the local Euler setter's factor is
        // the engine's and differs in the last digit.
        constexpr float kRotateAroundDegreesToRadians = 0.017453292f;
    }

    // The engine writes the result into the local through a reference, as in the similar getters
    // below; TransformPoint and its neighbours return their vector directly instead.
    Vector3 Transform::GetPosition()
    {
        Vector3 value;
        CallInternal<InternalCalls::Transform_get_position>(this, value);
        return value;
    }

    // The parameter is this method's own copy, so the reference handed to the engine never points
    // at the caller's variable.
    void Transform::SetPosition(Vector3 value)
    {
        CallInternal<InternalCalls::Transform_set_position>(this, value);
    }

    Vector3 Transform::GetLocalPosition()
    {
        Vector3 value;
        CallInternal<InternalCalls::Transform_get_localPosition>(this, value);
        return value;
    }

    void Transform::SetLocalPosition(Vector3 value)
    {
        CallInternal<InternalCalls::Transform_set_localPosition>(this, value);
    }

    Quaternion Transform::GetRotation()
    {
        Quaternion value;
        CallInternal<InternalCalls::Transform_get_rotation>(this, value);
        return value;
    }

    void Transform::SetRotation(Quaternion value)
    {
        CallInternal<InternalCalls::Transform_set_rotation>(this, value);
    }

    Quaternion Transform::GetLocalRotation()
    {
        Quaternion value;
        CallInternal<InternalCalls::Transform_get_localRotation>(this, value);
        return value;
    }

    void Transform::SetLocalRotation(Quaternion value)
    {
        CallInternal<InternalCalls::Transform_set_localRotation>(this, value);
    }

    Vector3 Transform::GetLocalScale()
    {
        Vector3 value;
        CallInternal<InternalCalls::Transform_get_localScale>(this, value);
        return value;
    }

    void Transform::SetLocalScale(Vector3 value)
    {
        CallInternal<InternalCalls::Transform_set_localScale>(this, value);
    }

    Vector3 Transform::GetLocalEulerAngles()
    {
        Vector3 value;
        CallInternal<InternalCalls::Transform_get_localEulerAngles>(this, value);
        return value;
    }

    void Transform::SetLocalEulerAngles(Vector3 value)
    {
        CallInternal<InternalCalls::Transform_set_localEulerAngles>(this, value);
    }

    // World angles are worked out here from the world rotation, while the local ones come from the
    // engine. Several sets of angles describe one rotation, so what is read need not be the
    // numbers last given to SetEulerAngles.
    Vector3 Transform::GetEulerAngles()
    {
        return GetRotation().get_eulerDegrees();
    }

    void Transform::SetEulerAngles(Vector3 value)
    {
        SetRotation(Quaternion::Euler(value));
    }

    Matrix4x4 Transform::GetWorldToLocalMatrix()
    {
        Matrix4x4 value;
        CallInternal<InternalCalls::Transform_get_worldToLocalMatrix>(this, value);
        return value;
    }

    // Turns the unit forward vector by the world rotation. Scale plays no part, and an unrotated
    // transform gives Vector3::get_forward() itself.
    Vector3 Transform::GetForward()
    {
        return GetRotation() * Vector3::get_forward();
    }

    Transform* Transform::GetParent()
    {
        return CallInternal<InternalCalls::Transform_get_parentInternal>(this);
    }

    void Transform::SetParentProperty(Transform* parent)
    {
        // Compares the exact class. The warning does not stop anything: the parent is set below in
        // either case.
        if (GetClass() == Tarmic::ClassOf<RectTransform>())
            Debug::LogWarning(Tarmic::StringNewUTF8("A rect transform's parent was set through the parent property, which keeps its world pose; "
                                                  "SetParent(parent, false) keeps its local layout instead."),
                this);
        CallInternal<InternalCalls::Transform_set_parentInternal>(this, parent);
    }

    // Take a root at (1, 0, 0) put under an unrotated, unscaled parent at (5, 0, 0). With
    // worldPositionStays it stays in place and its local position becomes (-4, 0, 0); without it
    // the local position is kept and the object lands at (6, 0, 0).
    void Transform::SetParent(Transform* parent, bool worldPositionStays)
    {
        CallInternal<InternalCalls::Transform_SetParent>(this, parent, worldPositionStays);
    }

    void Transform::Translate(Vector3 translation, Space relativeTo)
    {
        // Both branches write the world position; Self first turns the offset with
        // TransformDirection. In world space, (1, 2, 3) moved by (0, 0, 5) gives (1, 2, 8). A
        // value that is neither enum member counts as Self here, but as World in Rotate.
        if (relativeTo == Space::World)
            SetPosition(GetPosition() + translation);
        else
            SetPosition(GetPosition() + TransformDirection(translation));
    }

    void Transform::Rotate(Vector3 eulerAngles, Space relativeTo)
    {
        const Quaternion q = Quaternion::Euler(eulerAngles);
        // The order of the factors decides the axes: with q on the right, the turn is about the
        // object's own axes. In the world branch R * (R⁻¹ * q * R) equals q * R for a unit
        // rotation, a turn about the world axes. The longer product can round differently, so
        // shortening it may change the last digits.
        if (relativeTo == Space::Self)
            SetLocalRotation(GetLocalRotation() * q);
        else
            SetRotation(GetRotation() * (Quaternion::Inverse(GetRotation()) * q * GetRotation()));
    }

    void Transform::RotateAround(Vector3 point, Vector3 axis, float angle)
    {
        const Quaternion q = Quaternion::AngleAxis(angle, axis);
        // Moves the object along its circle by turning its offset from the point. With the point
        // at (1, 0, 0), the object at (3, 0, 0) and 180 degrees about the y axis, the offset (2,
        // 0, 0) becomes (-2, 0, 0) and the new position is (-1, 0, 0).
        SetPosition(point + q * (GetPosition() - point));
        // Turns the object itself by the same angle; without this step it would circle the point
        // but keep facing the same way. This call takes radians where AngleAxis took degrees, so
        // 90 goes in as about 1.5708.
        CallInternal<InternalCalls::Transform_RotateAroundInternal>(this, axis, angle * kRotateAroundDegreesToRadians);
    }

    void Transform::LookAt(Transform* target, Vector3 worldUp)
    {
        // A target that fails the engine object test is skipped without an error, and the rotation
        // stays as it was. The position is read once, so the transform does not go on following
        // the target.
        if (Object::OpImplicit(target))
            LookAt(target->GetPosition(), worldUp);
    }

    void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
    {
        CallInternal<InternalCalls::Transform_LookAt>(this, worldPosition, worldUp);
    }

    Vector3 Transform::TransformDirection(Vector3 direction)
    {
        return CallInternal<InternalCalls::Transform_TransformDirection>(this, direction);
    }

    Vector3 Transform::TransformPoint(Vector3 position)
    {
        return CallInternal<InternalCalls::Transform_TransformPoint>(this, position);
    }

    Vector3 Transform::InverseTransformPoint(Vector3 position)
    {
        return CallInternal<InternalCalls::Transform_InverseTransformPoint>(this, position);
    }

    int32_t Transform::GetChildCount()
    {
        return CallInternal<InternalCalls::Transform_get_childCount>(this);
    }

    // The index is passed on unchecked; the range error comes from behind the call, and the
    // enumerator's get_Current relies on that.
    Transform* Transform::GetChild(int32_t index)
    {
        return CallInternal<InternalCalls::Transform_GetChild>(this, index);
    }

    void Transform::SetAsFirstSibling()
    {
        CallInternal<InternalCalls::Transform_SetAsFirstSibling>(this);
    }

    void Transform::SetSiblingIndex(int32_t index)
    {
        CallInternal<InternalCalls::Transform_SetSiblingIndex>(this, index);
    }

    bool Transform::IsChildOf(Transform* parent)
    {
        return CallInternal<InternalCalls::Transform_IsChildOf>(this, parent);
    }

    bool Transform::GetHasChanged()
    {
        return CallInternal<InternalCalls::Transform_get_hasChanged>(this);
    }

    void Transform::SetHasChanged(bool value)
    {
        CallInternal<InternalCalls::Transform_set_hasChanged>(this, value);
    }

    System::Collections::IEnumerator* Transform::GetEnumerator()
    {
        // ObjectNew only allocates, so both fields are set by hand. The index starts one before
        // the first child, because MoveNext advances before it is read.
        TransformEnumerator* enumerator = static_cast<TransformEnumerator*>(Tarmic::ObjectNew(TransformEnumerator::Class()));
        enumerator->outer = this;
        enumerator->currentIndex = -1;
        // The C++ struct does not derive from IEnumerator; the interface is declared through
        // TARMIC_IMPLEMENTS. The types are therefore unrelated to the compiler, and static_cast
        // would not accept them.
        return reinterpret_cast<System::Collections::IEnumerator*>(enumerator);
    }

    bool TransformEnumerator::MoveNext()
    {
        // The count is asked for again at each step, so children added or removed during a loop
        // are noticed. With children A, B and C, detaching A while it is current moves B to index
        // 0, and the next step goes on to C.
        const int32_t count = outer->GetChildCount();
        // The index moves even when the answer is false: three children give 0, 1, 2 and then 3
        // with false.
        return ++currentIndex < count;
    }

    TarmicObject* TransformEnumerator::get_Current()
    {
        // Raises the script exception before GetChild would be called on a null pointer. Before
        // the first MoveNext the index is -1 and after the end it equals the child count; in both
        // cases GetChild raises its out of bounds exception.
        if (outer == nullptr)
            Tarmic::RaiseNullReference();
        return outer->GetChild(currentIndex);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::Transform)
TARMIC_DEFINE_TABLE(OrvixEngine::TransformEnumerator)
