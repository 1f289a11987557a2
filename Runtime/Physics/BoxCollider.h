// A box collider: size and centre in the game object's local space, turned with the transform's
// lossy scale into a kit box and a shape pose.
#pragma once

#include "Runtime/Physics/Collider.h"

class BoxCollider : public Collider
{
public:
    typedef Collider Super;
    static constexpr int32_t kClassID = 65;
    static constexpr const char* kClassName = "BoxCollider";
    static constexpr bool kIsAbstract = false;

    explicit BoxCollider(MemLabelId label);
    ~BoxCollider() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    // Components added at run time fit themselves to what their object draws.
    void ResetToDefaults() override;
    int32_t GetClassIDVirtual() const override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    Matrix4x4f GetWorldMatrix() const override;
    void TransformChanged(int32_t mask) override;
    void SetStaticPose() override;

    // The renderer's local bounds when it has some, else a unit box at the origin.
    void FitToRendererBounds();
    void SetSize(const Vector3f& size);
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    // Per axis |0.5 * size * lossy scale * extra|, never below the float epsilon.
    Vector3f GetScaledHalfExtents(const Vector3f& extraScale) const;

private:
    void SetShapeLocalPose(const Matrix4x4f& relative);

    Vector3f m_Center;
    Vector3f m_Size;
};
