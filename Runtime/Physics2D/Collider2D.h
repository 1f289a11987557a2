// The abstract base of the 2D colliders: the fixtures on the nearest rigid body up the hierarchy
// (or on the world's ground body), their rebuild when the placement relative to that body
// changes, re-filtering on layer changes, and the contact handler on the same game object.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

class b2Body;
class b2Contact;
class b2Fixture;
class Collider2D;
class Rigidbody2D;

// One side of a contact as a handler sees it.
struct HandlerContact2D
{
    b2Body* body;
    Collider2D* collider;
    b2Fixture* fixture;
    int32_t childIndex;
    b2Body* otherBody;
    Collider2D* otherCollider;
    b2Fixture* otherFixture;
    int32_t otherChildIndex;
    b2Contact* contact;
    int32_t isSideA;
};

// A component that takes a collider's contacts and, when it decides collisions, which pairs
// may touch. No concrete handler class is part of this build.
class ContactHandler2D : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 248;
    static constexpr const char* kClassName = "ContactHandler2D";
    static constexpr bool kIsAbstract = true;

    explicit ContactHandler2D(MemLabelId label) : Behaviour(label) {}
    virtual void ContactBegan(const HandlerContact2D& contact) = 0;
    virtual void PreSolve(const HandlerContact2D& contact) = 0;
    virtual void Unused() {}
    virtual bool KeepsContactList() const = 0;
    virtual bool IgnoresColliderMask() const = 0;

    // Both colliders enabled, and each side accepts the other (see Collider2D).
    static bool ShouldCollide(const Collider2D& x, const Collider2D& y);

    std::vector<HandlerContact2D> m_Contacts;
    bool m_DecidesCollisions = false;
    uint32_t m_ColliderMask = 0xFFFFFFFFu;
};

class Collider2D : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 53;
    static constexpr const char* kClassName = "Collider2D";
    static constexpr bool kIsAbstract = true;

    explicit Collider2D(MemLabelId label);
    ~Collider2D() override;
    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Makes the fixtures on the body ComputeBodyAndPose picks, fills the fixture array, and
    // stores the relative matrix and body scale.
    virtual void CreateFixtures(int32_t createArgument) = 0;

    b2Body* GetFirstFixtureBody() const;
    Rigidbody2D* GetAttachedRigidbody() const;
    void RefilterFixtures();
    void DestroyFixtures(bool reportExit);
    void Recreate(bool reportExit, int32_t createArgument);
    void OnTransformChanged(int32_t mask);
    void ComputeBodyAndPose(b2Body*& body, Matrix4x4f& matrix, const Rigidbody2D* excluded) const;
    // True when any fixture contains the point (world XY).
    bool ContainsPoint(const Vector2f& point) const;

    const std::vector<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    bool IsExcludedFromMass() const { return m_ExcludedFromMass; }
    void SetExcludedFromMass(bool excluded) { m_ExcludedFromMass = excluded; }
    bool IsHandledByHandler() const { return m_HandledByHandler; }
    void SetHandledByHandler(bool handled) { m_HandledByHandler = handled; }
    ContactHandler2D* GetHandler() const { return m_Handler; }
    void SetHandler(ContactHandler2D* handler) { m_Handler = handler; }
    bool IsEnabledAndActive() const;
    // World z of the collider's transform.
    float GetDepth() const;

    // Handler notifications from the contact listener.
    void NotifyBegin(b2Contact& contact, bool sideA);
    void NotifyPreSolve(b2Contact& contact, bool sideA);
    static void RemoveHandlerContacts(b2Contact& contact);

    static void InitializeClass();

protected:
    // A box of the size, centred at the offset in the collider's frame, on the body the collider
    // belongs to; the fixture's user data is the collider.
    void AddBoxFixture(const Vector2f& size, const Vector2f& offset, float density, bool isSensor, float friction = 0.4f);

private:
    bool m_ExcludedFromMass;
    bool m_HandledByHandler;
    int32_t m_ShapeWord;
    std::vector<b2Fixture*> m_Fixtures;
    Matrix4x4f m_RelativeMatrix;
    Vector3f m_BodyScale;
    ContactHandler2D* m_Handler;
};

// The component of exactly class 50 on the game object (if it is not the excluded one and its
// object is active), else the first one up the hierarchy.
Rigidbody2D* FindRigidbody2DInParents(GameObject& gameObject, const Rigidbody2D* excluded);
