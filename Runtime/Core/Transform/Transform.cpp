// Transform values, world queries, the local-to-world cache and the change notices.
#include "Runtime/Core/Transform/Transform.h"

#include <cmath>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Math/EulerAngles.h"
#include "Runtime/Core/Math/QuaternionConversion.h"
#include "Runtime/Core/Math/Simd/MatrixKernels.h"

namespace
{
    constexpr float kScaleClassTolerance = 1e-4f;
    constexpr float kNormalizeEpsilon = 1e-5f;
    constexpr float kInverseScaleEpsilon = 1e-5f;
    constexpr float kWithoutNotificationEpsilonSq = 1e-5f * 1e-5f;
    constexpr uint8_t kInitialPendingChanges = kPositionChanged | kRotationChanged | kScaleChanged;

    Quaternionf NormalizeOrIdentity(const Quaternionf& q)
    {
        float length = Magnitude(q);
        return length < kNormalizeEpsilon ? Quaternionf::Identity() : q / length;
    }

    float InverseScaleComponent(float s)
    {
        return std::fabs(s) <= kInverseScaleEpsilon ? 0.0f : 1.0f / s;
    }

    Matrix3x3f RotationScaleMatrix(const Quaternionf& rotation, const Vector3f& scale)
    {
        Matrix3x3f m;
        QuaternionToMatrix3x3(rotation, m);
        m.Scale(scale);
        return m;
    }
}

Transform* AsTransform(Object* object)
{
    return object != nullptr && object->IsDerivedFromClassID(Transform::kClassID) ? static_cast<Transform*>(object) : nullptr;
}

Transform::Transform(MemLabelId label)
    : Component(label)
    , m_LocalRotation(Quaternionf::Identity())
    , m_LocalPosition(0.0f, 0.0f, 0.0f)
    , m_LocalScale(1.0f, 1.0f, 1.0f)
    , m_SupportsTransformChanged(0)
    , m_CachedTransformType(0)
    , m_HasCachedLocalToWorld(0)
    , m_HasChanged(1)
    , m_PendingChanges(kInitialPendingChanges)
    , m_LocalScaleClass(0)
    , m_Father(nullptr)
{
    m_CachedLocalToWorld.SetIdentity();
}

Transform::~Transform() = default;

int32_t Transform::GetClassIDVirtual() const
{
    return kClassID;
}

void Transform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode != kDefaultAwakeFromLoad)
        return;
    InvalidateCachedMatrices();
    RecalculateScaleClass();
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged | kDerivedChange);
}

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::Identity();
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    RecalculateScaleClass();
    m_HasCachedLocalToWorld = 0;
    m_HasChanged = 1;
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

uint32_t Transform::GetSupportedMessages()
{
    GameObject* owner = GetGameObjectPtr();
    return owner != nullptr && owner->WillHandleMessage(kTransformChanged) ? 8u : 0u;
}

void Transform::SupportedMessagesDidChange(uint32_t newMask)
{
    m_SupportsTransformChanged = (newMask & 8u) != 0 ? 1 : 0;
}

void Transform::RecalculateScaleClass()
{
    const Vector3f& s = m_LocalScale;
    if (std::fabs(s.x - s.y) > kScaleClassTolerance || std::fabs(s.y - s.z) > kScaleClassTolerance)
        m_LocalScaleClass = s.x * s.y * s.z < 0.0f ? (kNonUniformScaleTransform | kOddNegativeScaleTransform) : kNonUniformScaleTransform;
    else if (std::fabs(s.x - 1.0f) <= kScaleClassTolerance)
        m_LocalScaleClass = kNoScaleTransform;
    else
        m_LocalScaleClass = s.x < 0.0f ? (kNonUniformScaleTransform | kOddNegativeScaleTransform) : kUniformScaleTransform;
}

// ---- Reading

Vector3f Transform::GetPosition() const
{
    Vector3f p = m_LocalPosition;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
        p = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p)) + a->m_LocalPosition;
    return p;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf q = m_LocalRotation;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
        q = a->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
    {
        p = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p)) + a->m_LocalPosition;
        q = a->m_LocalRotation * q;
    }
    position = p;
    rotation = q;
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    for (const Transform* a = this; a != nullptr; a = a->m_Father)
        p = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p)) + a->m_LocalPosition;
    return p;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    if (m_Father != nullptr)
        p = m_Father->InverseTransformPoint(p);
    p = RotateVectorByQuat(Conjugate(m_LocalRotation), p - m_LocalPosition);
    if (m_LocalScaleClass != 0)
        p = Vector3f(p.x * InverseScaleComponent(m_LocalScale.x), p.y * InverseScaleComponent(m_LocalScale.y), p.z * InverseScaleComponent(m_LocalScale.z));
    return p;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f local = RotationScaleMatrix(m_LocalRotation, m_LocalScale);
    if (m_Father == nullptr)
        return local;
    Matrix3x3f result;
    MultiplyMatrices3x3(m_Father->GetWorldRotationAndScale(), local, result);
    return result;
}

Matrix3x3f Transform::GetWorldScale() const
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix3x3(Conjugate(GetRotation()), inverseRotation);
    Matrix3x3f result;
    MultiplyMatrices3x3(inverseRotation, GetWorldRotationAndScale(), result);
    return result;
}

Vector3f Transform::GetLossyScale() const
{
    Matrix3x3f m = GetWorldScale();
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

Vector3f Transform::GetLocalEulerAngles() const
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(NormalizeOrIdentity(m_LocalRotation), m);
    Vector3f euler(0.0f, 0.0f, 0.0f);
    MatrixToEuler(m, euler);
    return euler;
}

void Transform::ComputeLocalMatrix(Matrix4x4f& out) const
{
    if (m_LocalScaleClass != 0)
        out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    else
        out.SetTR(m_LocalPosition, m_LocalRotation);
}

uint32_t Transform::CombineTransformType(uint32_t bits) const
{
    if ((bits & kOddNegativeScaleTransform) != 0)
    {
        // Mirrors cancel in pairs, so the negative bit is the parity of the chain, not its union.
        bits &= ~static_cast<uint32_t>(kOddNegativeScaleTransform);
        for (const Transform* a = this; a != nullptr; a = a->m_Father)
        {
            bits |= a->m_LocalScaleClass & ~static_cast<uint32_t>(kOddNegativeScaleTransform);
            if ((a->m_LocalScaleClass & kOddNegativeScaleTransform) != 0)
                bits ^= kOddNegativeScaleTransform;
        }
    }
    if ((bits & kNonUniformScaleTransform) != 0)
        bits &= ~static_cast<uint32_t>(kUniformScaleTransform);
    return bits;
}

void Transform::CalculateLocalToWorldMatrix(Matrix4x4f& out, TransformType& type)
{
    ComputeLocalMatrix(out);
    uint32_t bits = m_LocalScaleClass;
    Matrix4x4f local;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
    {
        a->ComputeLocalMatrix(local);
        MultiplyMatrices4x4(&local, &out, &out);
        bits |= a->m_LocalScaleClass;
    }
    type = static_cast<TransformType>(CombineTransformType(bits));
    m_CachedLocalToWorld = out;
    m_CachedTransformType = static_cast<uint8_t>(type);
    m_HasCachedLocalToWorld = 1;
}

TransformType Transform::GetLocalToWorldMatrixInto(Matrix4x4f& out)
{
    if (m_HasCachedLocalToWorld)
    {
        out = m_CachedLocalToWorld;
        return static_cast<TransformType>(m_CachedTransformType);
    }
    Transform* chain[kMaxCachedAncestors];
    int count = 0;
    Transform* top = this;
    for (Transform* t = this; t != nullptr && !t->m_HasCachedLocalToWorld; t = t->m_Father)
    {
        if (count == kMaxCachedAncestors)
        {
            // Deeper than the list: the last listed ancestor computes its matrix the long way.
            TransformType ignored;
            Matrix4x4f scratch;
            chain[count - 1]->CalculateLocalToWorldMatrix(scratch, ignored);
            --count;
            break;
        }
        chain[count++] = t;
        top = t;
    }
    (void)top;
    Matrix4x4f local;
    for (int i = count - 1; i >= 0; --i)
    {
        Transform& t = *chain[i];
        t.ComputeLocalMatrix(local);
        uint32_t bits = t.m_LocalScaleClass;
        if (t.m_Father != nullptr)
        {
            MultiplyMatrices4x4(&t.m_Father->m_CachedLocalToWorld, &local, &t.m_CachedLocalToWorld);
            bits |= t.m_Father->m_CachedTransformType;
        }
        else
        {
            t.m_CachedLocalToWorld = local;
        }
        t.m_CachedTransformType = static_cast<uint8_t>(t.CombineTransformType(bits));
        t.m_HasCachedLocalToWorld = 1;
    }
    out = m_CachedLocalToWorld;
    return static_cast<TransformType>(m_CachedTransformType);
}

Matrix4x4f Transform::GetLocalToWorldMatrix()
{
    Matrix4x4f m;
    GetLocalToWorldMatrixInto(m);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f m;
    m.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_LocalScaleClass != 0)
    {
        Matrix4x4f inverseScale;
        inverseScale.SetScale(Vector3f(InverseScaleComponent(m_LocalScale.x), InverseScaleComponent(m_LocalScale.y), InverseScaleComponent(m_LocalScale.z)));
        MultiplyMatrices4x4(&inverseScale, &m, &m);
    }
    if (m_Father != nullptr)
    {
        Matrix4x4f parent = m_Father->GetWorldToLocalMatrix();
        MultiplyMatrices4x4(&m, &parent, &m);
    }
    return m;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    Matrix4x4f m;
    m.SetTR(p, q);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    Matrix4x4f m;
    m.SetTRInverse(p, q);
    return m;
}

// ---- Setting

void Transform::SetLocalPosition(const Vector3f& position)
{
    if (position == m_LocalPosition)
        return;
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::StoreLocalRotation(const Quaternionf& rotation)
{
    if (rotation == m_LocalRotation)
        return;
    m_LocalRotation = rotation;
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    StoreLocalRotation(NormalizeOrIdentity(rotation));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (scale == m_LocalScale)
        return;
    m_LocalScale = scale;
    RecalculateScaleClass();
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::SetPosition(const Vector3f& position)
{
    SetLocalPosition(m_Father != nullptr ? m_Father->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    Quaternionf local = m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation;
    StoreLocalRotation(NormalizeOrIdentity(local));
}

void Transform::SetRotationUnnormalized(const Quaternionf& rotation)
{
    StoreLocalRotation(m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    if (m_Father != nullptr)
    {
        m_LocalPosition = m_Father->InverseTransformPoint(position);
        m_LocalRotation = NormalizeOrIdentity(Conjugate(m_Father->GetRotation()) * rotation);
    }
    else
    {
        m_LocalPosition = position;
        m_LocalRotation = NormalizeOrIdentity(rotation);
    }
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationWithoutNotification(position, rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    Quaternionf normalized = NormalizeOrIdentity(rotation);
    bool scaleChanged = scale != m_LocalScale;
    if (position == m_LocalPosition && normalized == m_LocalRotation && !scaleChanged)
        return;
    m_LocalPosition = position;
    m_LocalRotation = normalized;
    if (scaleChanged)
        m_LocalScale = scale;
    RecalculateScaleClass();
    SendTransformChanged(scaleChanged ? (kPositionChanged | kRotationChanged | kScaleChanged) : (kPositionChanged | kRotationChanged));
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    Matrix3x3f product;
    MultiplyMatrices3x3(inverse, worldRotationAndScale, product);
    m_LocalScale = Vector3f(product.Get(0, 0), product.Get(1, 1), product.Get(2, 2));
    RecalculateScaleClass();
}

void Transform::RotateAround(const Vector3f& worldAxis, float angle)
{
    Vector3f a = InverseTransformDirection(worldAxis);
    if (SqrMagnitude(a) <= 1e-5f)
        return;
    a = Normalize(a);
    float s = std::sin(angle * 0.5f);
    Quaternionf r(a.x * s, a.y * s, a.z * s, std::cos(angle * 0.5f));
    m_LocalRotation = Normalize(m_LocalRotation * r);
    SendTransformChanged(kRotationChanged);
}

void Transform::CopyLocalTRS(const Transform& source)
{
    m_LocalRotation = source.m_LocalRotation;
    m_LocalPosition = source.m_LocalPosition;
    m_LocalScale = source.m_LocalScale;
    m_LocalScaleClass = source.m_LocalScaleClass;
}

void Transform::SetLocalPositionWithoutNotification(const Vector3f& position)
{
    if (SqrMagnitude(position - m_LocalPosition) > kWithoutNotificationEpsilonSq)
        m_PendingChanges |= kPositionChanged;
    m_LocalPosition = position;
}

void Transform::SetLocalRotationWithoutNotification(const Quaternionf& rotation)
{
    // q and -q are the same rotation.
    if (SqrMagnitude(rotation - m_LocalRotation) > kWithoutNotificationEpsilonSq && SqrMagnitude(rotation + m_LocalRotation) > kWithoutNotificationEpsilonSq)
        m_PendingChanges |= kRotationChanged;
    m_LocalRotation = rotation;
}

void Transform::SetLocalScaleWithoutNotification(const Vector3f& scale)
{
    bool changed = SqrMagnitude(scale - m_LocalScale) > kWithoutNotificationEpsilonSq;
    m_LocalScale = scale;
    if (changed)
    {
        m_PendingChanges |= kScaleChanged;
        RecalculateScaleClass();
    }
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    m_LocalPosition = m_Father != nullptr ? m_Father->InverseTransformPoint(position) : position;
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    m_LocalRotation = m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation;
}

void Transform::WriteLocalPositionDirect(const Vector3f& position)
{
    m_LocalPosition = position;
    m_PendingChanges |= kPositionChanged;
}

void Transform::WriteLocalRotationDirect(const Quaternionf& rotation)
{
    m_LocalRotation = rotation;
    m_PendingChanges |= kRotationChanged;
}

void Transform::WriteLocalScaleDirect(const Vector3f& scale)
{
    m_LocalScale = scale;
    m_PendingChanges |= kScaleChanged;
    RecalculateScaleClass();
}

void Transform::SendPendingChanges()
{
    // A transform with changes of its own tells its whole subtree; below it nothing more is looked at.
    WalkSubtree(*this, [](Transform& transform) {
        if (transform.m_PendingChanges == 0)
            return true;
        transform.SendTransformChanged(transform.m_PendingChanges);
        return false;
    });
}

// ---- Notices and walks

uint32_t Transform::SendOwnTransformChange(uint32_t received)
{
    uint32_t pending = m_PendingChanges;
    m_PendingChanges = 0;
    m_HasCachedLocalToWorld = 0;
    m_HasChanged = 1;
    uint32_t sent = pending | received;
    if (pending != 0)
        sent &= ~static_cast<uint32_t>(kChangedByParent);
    const uint32_t childMask = pending | received | kChangedByParent | kPositionChanged;

    GameObject* owner = GetGameObjectPtr();
    if (owner != nullptr)
    {
        if (m_SupportsTransformChanged)
        {
            MessageData data;
            data.SetData<int32_t>(static_cast<int32_t>(sent), kMessageParameterInt);
            owner->SendMessageAny(kTransformChanged, data);
        }
        if ((sent & (kParentChanged | kSiblingOrderChanged)) != 0)
        {
            owner->RefreshActivation();
            MessageData none;
            owner->SendMessageAny(kTransformParentChanged, none);
        }
    }
    return childMask;
}

void Transform::SendTransformChanged(uint32_t mask)
{
    const uint32_t childMask = SendOwnTransformChange(mask);
    // Most transforms that move have no children (a body, a particle, a card): their change needs
    // no walk. The children are read after the messages, which may have added one.
    if (m_Children.empty())
        return;
    // Each transform hears the mask its parent passed down, so the masks go on the stack with the
    // transforms.
    std::vector<std::pair<Transform*, uint32_t>> walk;
    for (size_t i = m_Children.size(); i-- > 0;)
        walk.emplace_back(m_Children[i], childMask);
    while (!walk.empty())
    {
        Transform& transform = *walk.back().first;
        const uint32_t received = walk.back().second;
        walk.pop_back();
        const uint32_t passed = transform.SendOwnTransformChange(received);
        for (size_t i = transform.m_Children.size(); i-- > 0;)
            walk.emplace_back(transform.m_Children[i], passed);
    }
}

void Transform::BroadcastMessageToHierarchy(const MessageIdentifier& message, MessageData& data)
{
    WalkSubtree(*this, [&message, &data](Transform& transform) {
        if (GameObject* owner = transform.GetGameObjectPtr())
            owner->SendMessageAny(message, data);
        return true;
    });
}

void Transform::InvalidateCachedMatrices()
{
    WalkSubtree(*this, [](Transform& transform) {
        transform.m_HasCachedLocalToWorld = 0;
        transform.m_HasChanged = 1;
        return true;
    });
}
