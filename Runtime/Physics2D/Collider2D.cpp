// The 2D collider base: fixtures, their rebuild on placement changes, and the contact handler.
#include "Runtime/Physics2D/Collider2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/ContactListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
    // Turns a 2D collider into Box2D fixtures on the nearest rigid body's body, or on the shared
    // ground body when there is none, and passes contacts on to a contact handler. Transform
    // messages compare the collider's current pose relative to that body with the one stored when
    // the fixture was made, and a difference leads to Recreate, which destroys the fixtures before
    // building new ones. The fixtures carry a raw pointer back to their collider, which contact
    // code follows, so they have to be gone before the collider is.
    constexpr int32_t kMaskPosition = 0x1;
    constexpr int32_t kMaskRotation = 0x2;
    constexpr int32_t kMaskScaleOrMatrix = 0x8;
    constexpr int32_t kMaskParent = 0x20;

    Transform& TransformOf(const Component& component)
    {
        return *static_cast<Transform*>(component.GetGameObject().GetTransformPtr());
    }

    // The turn about z in radians, with x and y ignored. A quaternion and its negative are the
    // same rotation, so w is made non-negative to keep the result within -pi to pi. A quarter turn
    // has z = w = 0.7071, which gives 2 * 0.7854 = 1.5708.
    float TwistOf(const Quaternionf& rotation)
    {
        Quaternionf q = rotation;
        if (q.w < 0.0f)
            q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
        return 2.0f * std::atan2(q.z, q.w);
    }

    Matrix4x4f RotationZ(float angle)
    {
        Matrix4x4f m;
        m.SetTR(Vector3f(0.0f, 0.0f, 0.0f), AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), angle));
        return m;
    }

    // A rigid body of exactly class 50 on the object that has a body and is not the excluded one.
    Rigidbody2D* BodyOn(GameObject& gameObject, const Rigidbody2D* excluded)
    {
        Rigidbody2D* body = static_cast<Rigidbody2D*>(gameObject.FindComponentExact(Rigidbody2D::kClassID));
        // A body on an inactive object counts as none, so a search goes on to the parent. The
        // component found may still lack a Box2D body, which ComputeBodyAndPose tests for itself.
        if (body == nullptr || body == excluded || !gameObject.IsActiveInHierarchy())
            return nullptr;
        return body;
    }

    void HandleTransformChanged(Component* receiver, int32_t, MessageData& data)
    {
        static_cast<Collider2D*>(receiver)->OnTransformChanged(data.GetData<int32_t>());
    }

    void HandleLayersChanged(Component* receiver, int32_t, MessageData&)
    {
        // The layer decides which pairs may collide, so Box2D has to judge the existing contacts
        // again.
        static_cast<Collider2D*>(receiver)->RefilterFixtures();
    }

    bool IsHandlerComponent(const MessageData& data)
    {
        const Object* object = data.GetData<Object*>();
        // The class is checked before the callers' static_cast, which checks nothing itself.
        return object != nullptr && IsDerivedFrom(object->GetClassIDVirtual(), ContactHandler2D::kClassID);
    }

    void HandleComponentAdded(Component* receiver, int32_t, MessageData& data)
    {
        if (IsHandlerComponent(data))
            static_cast<Collider2D*>(receiver)->SetHandler(static_cast<ContactHandler2D*>(data.GetData<Object*>()));
    }

    void HandleComponentRemoved(Component* receiver, int32_t, MessageData& data)
    {
        Collider2D& collider = *static_cast<Collider2D*>(receiver);
        if (collider.GetHandler() != nullptr && IsHandlerComponent(data))
            collider.SetHandler(nullptr);
    }

    // Tells the contact from this collider's point of view: sideA says which of the two fixtures
    // is its own, and the child indices are swapped along with the fixtures.
    HandlerContact2D MakeHandlerRecord(Collider2D& self, b2Contact& contact, bool sideA)
    {
        b2Fixture* mine = sideA ? contact.GetFixtureA() : contact.GetFixtureB();
        b2Fixture* other = sideA ? contact.GetFixtureB() : contact.GetFixtureA();
        HandlerContact2D record;
        record.body = self.GetFirstFixtureBody();
        record.collider = &self;
        record.fixture = mine;
        record.childIndex = sideA ? contact.GetChildIndexA() : contact.GetChildIndexB();
        record.otherBody = other->GetBody();
        // AddBoxFixture puts the collider's address into the fixture's user data.
        record.otherCollider = reinterpret_cast<Collider2D*>(other->GetUserData().pointer);
        record.otherFixture = other;
        record.otherChildIndex = sideA ? contact.GetChildIndexB() : contact.GetChildIndexA();
        record.contact = &contact;
        record.isSideA = sideA ? 1 : 0;
        return record;
    }

    bool Accepts(const Collider2D& a, const Collider2D& b)
    {
        // Tests one direction only: whether a's handler lets b through. A collider that no handler
        // looks after has no objection.
        if (!a.IsHandledByHandler())
            return true;
        const ContactHandler2D* handler = a.GetHandler();
        if (handler == nullptr || handler->IgnoresColliderMask())
            return false;
        const b2Body* otherBody = b.GetFirstFixtureBody();
        // Layer 9 tests bit 0x200 of the mask, and the & 31 keeps the shift within the word.
        // Static bodies, the ground included, are refused, and so is a collider without fixtures.
        return (handler->m_ColliderMask & (1u << (b.GetGameObject().GetLayer() & 31u))) != 0 && otherBody != nullptr && otherBody->GetType() != b2_staticBody;
    }
}

bool ContactHandler2D::ShouldCollide(const Collider2D& x, const Collider2D& y)
{
    if (!x.GetEnabled() || !y.GetEnabled())
        return false;
    // Asked both ways because each collider may have a handler of its own; one refusal is enough.
    return Accepts(x, y) && Accepts(y, x);
}

Rigidbody2D* FindRigidbody2DInParents(GameObject& gameObject, const Rigidbody2D* excluded)
{
    // Starts at the object itself, so its own body wins over a parent's. The excluded body is
    // passed over and the climb continues above it.
    for (Transform* transform = static_cast<Transform*>(gameObject.GetTransformPtr()); transform != nullptr; transform = transform->GetParent())
    {
        if (Rigidbody2D* body = BodyOn(transform->GetGameObject(), excluded))
            return body;
    }
    return nullptr;
}

Collider2D::Collider2D(MemLabelId label)
    : Behaviour(label)
    , m_ExcludedFromMass(false)
    , m_HandledByHandler(false)
    , m_ShapeWord(0)
    , m_BodyScale(1.0f, 1.0f, 1.0f)
    , m_Handler(nullptr)
{
}

Collider2D::~Collider2D() = default;

int32_t Collider2D::GetClassIDVirtual() const
{
    return kClassID;
}

void Collider2D::CleanupBeforeDestroy()
{
    // Must come before the base cleanup, while the manager can still be told about this collider's
    // contacts.
    DestroyFixtures(false);
    Super::CleanupBeforeDestroy();
}

void Collider2D::AddToManager()
{
    Recreate(false, 0);
}

void Collider2D::RemoveFromManager()
{
    DestroyFixtures(false);
}

bool Collider2D::IsEnabledAndActive() const
{
    // The pointer is tested first because GetGameObject returns a reference.
    return GetEnabled() && GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy();
}

float Collider2D::GetDepth() const
{
    return TransformOf(*this).GetPosition().z;
}

b2Body* Collider2D::GetFirstFixtureBody() const
{
    // One fixture stands for all, as a collider's fixtures are placed on the same body.
    return m_Fixtures.empty() ? nullptr : m_Fixtures[0]->GetBody();
}

Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    const b2Body* body = GetFirstFixtureBody();
    // A static body counts as no rigid body, so its user data is not read as one.
    if (body == nullptr || body->GetType() == b2_staticBody)
        return nullptr;
    return reinterpret_cast<Rigidbody2D*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

void Collider2D::RefilterFixtures()
{
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
}

// Must not run inside a Box2D contact callback: the world is locked during a step, and fixtures
// cannot be destroyed then.
void Collider2D::DestroyFixtures(bool reportExit)
{
    if (!m_Fixtures.empty())
    {
        // The contacts are marked while the fixtures still exist, because destroying a fixture
        // takes its contacts with it. The state says whether an exit is still to be reported.
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->SetColliderContactState(*this, reportExit ? kContact2DExitPending : kContact2DDead);
        b2Body* body = m_Fixtures[0]->GetBody();
        if (body->GetType() == b2_staticBody)
            body = GetGroundBody2D() != nullptr ? GetGroundBody2D() : body;
        // Fetched before the list is cleared, since the rigid body is found through the first
        // fixture.
        Rigidbody2D* rigidbody = GetAttachedRigidbody();
        for (b2Fixture* fixture : m_Fixtures)
            fixture->GetBody()->DestroyFixture(fixture);
        m_Fixtures.clear();
        // The library reset the body's mass: the engine's values replace it.
        if (rigidbody != nullptr)
            rigidbody->ResetMassData();
    }
    m_ShapeWord = 0;
    // The stored pose goes back to identity, as no fixture is left for it to describe.
    m_RelativeMatrix.SetIdentity();
}

void Collider2D::Recreate(bool reportExit, int32_t createArgument)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
    {
        // On an inactive object the contacts end without an exit report, whatever the caller asked
        // for.
        DestroyFixtures(false);
        return;
    }
    // An exit is reported only for a collider that stays enabled; a disabled one loses its
    // fixtures silently and gets no new ones.
    DestroyFixtures(GetEnabled() && reportExit);
    if (GetEnabled() && GetPhysics2DWorld() != nullptr)
        CreateFixtures(createArgument);
}

void Collider2D::OnTransformChanged(int32_t mask)
{
    const Physics2DManager* manager = GetPhysics2DManager();
    if (!IsEnabledAndActive() || manager == nullptr || !manager->GetColliderMessagesEnabled())
        return;
    // A new parent may bring another body. The fixtures cannot move between bodies, so they are
    // rebuilt without comparing poses.
    if ((mask & kMaskParent) != 0 && FindRigidbody2DInParents(GetGameObject(), nullptr) != GetAttachedRigidbody())
    {
        Recreate(true, 0);
        return;
    }
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    // The same computation that AddBoxFixture stores its matrix from, so the two can be compared
    // element by element.
    ComputeBodyAndPose(body, matrix, nullptr);
    Vector3f scale(1.0f, 1.0f, 1.0f);
    if (body != nullptr && body != GetGroundBody2D())
    {
        const Rigidbody2D* rigidbody = reinterpret_cast<const Rigidbody2D*>(body->GetUserData().pointer);
        if (rigidbody != nullptr)
            scale = TransformOf(*rigidbody).GetLocalScale();
    }
    const Vector3f ds = scale - m_BodyScale;
    // Squared length against squared tolerance, which saves the root. For the ground body both
    // scales are 1, so this part sees no change.
    bool unchanged = ds.x * ds.x + ds.y * ds.y + ds.z * ds.z <= 0.00001f * 0.00001f;
    for (int i = 0; i < 16 && unchanged; ++i)
        unchanged = std::fabs(matrix[i] - m_RelativeMatrix[i]) <= 0.00001f;
    // A child carried along by its parent's body keeps the same relative matrix, so its fixtures
    // and contacts are left alone.
    if (unchanged)
        return;
    if ((mask & (kMaskPosition | kMaskRotation | kMaskScaleOrMatrix)) != 0)
        Recreate(true, 0);
}

// Finds the body the fixtures belong on and the collider's matrix for it, in three cases: a body
// on the same object, the nearest parent that has one, or the ground.
void Collider2D::ComputeBodyAndPose(b2Body*& body, Matrix4x4f& matrix, const Rigidbody2D* excluded) const
{
    Transform& own = TransformOf(*this);
    const Matrix4x4f local = own.GetLocalToWorldMatrix();
    Rigidbody2D* rigidbody = BodyOn(GetGameObject(), excluded);
    if (rigidbody != nullptr && rigidbody->GetBody() != nullptr)
    {
        body = rigidbody->GetBody();
        // Only the turn is taken out here. The world position stays in the matrix, and
        // AddBoxFixture subtracts it for this case.
        MultiplyMatrices3x4(RotationZ(-TwistOf(own.GetRotation())), local, matrix);
        return;
    }
    for (Transform* parent = own.GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        rigidbody = BodyOn(parent->GetGameObject(), excluded);
        // A rigid body without a Box2D body cannot hold fixtures, so the climb goes on.
        if (rigidbody == nullptr || rigidbody->GetBody() == nullptr)
            continue;
        Vector3f p;
        Quaternionf q;
        parent->GetPositionAndRotation(p, q);
        const Matrix4x4f unTwist = RotationZ(-TwistOf(q));
        Matrix4x4f frame = unTwist;
        // Together with the turn this undoes the parent's placement: with an unturned parent at x
        // = 3, a collider at x = 5 comes out at 2. Scale is not undone, so the parent's scale
        // still sizes the shape.
        frame.SetPosition(-unTwist.MultiplyPoint3(p));
        MultiplyMatrices3x4(frame, local, matrix);
        body = rigidbody->GetBody();
        return;
    }
    // Fixtures on the ground body use the world matrix as it is. The body is null when there is no
    // ground, which AddBoxFixture checks.
    body = GetGroundBody2D();
    matrix = local;
}

bool Collider2D::ContainsPoint(const Vector2f& point) const
{
    for (const b2Fixture* fixture : m_Fixtures)
    {
        // TestPoint takes a world point and applies the body's transform itself.
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    }
    return false;
}

void Collider2D::AddBoxFixture(const Vector2f& size, const Vector2f& offset, float density, bool isSensor, float friction)
{
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    ComputeBodyAndPose(body, matrix, nullptr);
    if (body == nullptr)
        return;
    // The fixture's corners in the body's frame: on the ground body the world placement, on a
    // rigid body the placement relative to it.
    const bool onGround = body == GetGroundBody2D();
    Matrix4x4f toBody = matrix;
    if (!onGround && BodyOn(GetGameObject(), nullptr) != nullptr)
    {
        // The matrix keeps the world translation: take the body's position out of it.
        const b2Vec2 origin = body->GetPosition();
        const Matrix4x4f unTwist = RotationZ(-body->GetAngle());
        // The matrix holds the position already turned back, so the body's origin is turned the
        // same way before it is subtracted. Unturned at x = 10, both are 10 and the box lands on
        // the body's origin.
        const Vector3f shift = unTwist.MultiplyPoint3(Vector3f(origin.x, origin.y, 0.0f));
        // Elements 12 and 13 are the x and y of the translation.
        toBody[12] -= shift.x;
        toBody[13] -= shift.y;
    }
    b2Vec2 corners[4];
    const float hx = size.x * 0.5f;
    const float hy = size.y * 0.5f;
    // For a size of 2 by 1 the corners are at 1 and 0.5 either side of the centre. A mirroring
    // scale reverses their order, which does no harm, as b2PolygonShape::Set builds the hull
    // itself.
    const Vector2f local[4] = { Vector2f(-hx, -hy), Vector2f(hx, -hy), Vector2f(hx, hy), Vector2f(-hx, hy) };
    for (int i = 0; i < 4; ++i)
    {
        // The offset is added before the matrix is applied, so it turns and scales with the
        // collider.
        const Vector3f p = toBody.MultiplyPoint3(Vector3f(local[i].x + offset.x, local[i].y + offset.y, 0.0f));
        corners[i].Set(p.x, p.y);
    }
    b2PolygonShape shape;
    shape.Set(corners, 4);
    b2FixtureDef def;
    // The shape may live on the stack because CreateFixture makes its own copy.
    def.shape = &shape;
    def.density = density;
    def.friction = friction;
    def.isSensor = isSensor;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Fixtures.push_back(body->CreateFixture(&def));
    // Stores the matrix from ComputeBodyAndPose and not toBody, since OnTransformChanged compares
    // it with a fresh result of that same method.
    m_RelativeMatrix = matrix;
    m_BodyScale = Vector3f(1.0f, 1.0f, 1.0f);
    if (!onGround)
    {
        Rigidbody2D* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
        if (rigidbody != nullptr)
        {
            m_BodyScale = TransformOf(*rigidbody).GetLocalScale();
            // A fixture with density makes Box2D recompute the body's mass, so the engine's own
            // values are put back.
            rigidbody->ResetMassData();
        }
    }
}

void Collider2D::NotifyBegin(b2Contact& contact, bool sideA)
{
    if (!m_HandledByHandler || m_Handler == nullptr)
        return;
    const HandlerContact2D record = MakeHandlerRecord(*this, contact, sideA);
    // The list is kept up while the handler is disabled, so it is complete when the handler is
    // enabled again; the callback is held back until then.
    if (m_Handler->KeepsContactList())
        m_Handler->m_Contacts.push_back(record);
    if (m_Handler->GetEnabled())
        m_Handler->ContactBegan(record);
}

void Collider2D::NotifyPreSolve(b2Contact& contact, bool sideA)
{
    if (!m_HandledByHandler || m_Handler == nullptr)
        return;
    // Nothing is stored here, so the record is built only when an enabled handler will read it.
    if (m_Handler->GetEnabled())
        m_Handler->PreSolve(MakeHandlerRecord(*this, contact, sideA));
}

void Collider2D::RemoveHandlerContacts(b2Contact& contact)
{
    // Either side may have put the contact into its handler's list. If both share one handler, the
    // second pass finds nothing more.
    for (b2Fixture* fixture : { contact.GetFixtureA(), contact.GetFixtureB() })
    {
        Collider2D* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        if (collider == nullptr || collider->m_Handler == nullptr)
            continue;
        std::vector<HandlerContact2D>& contacts = collider->m_Handler->m_Contacts;
        // Runs backwards so that erasing an entry does not shift one that is still to be looked
        // at.
        for (size_t i = contacts.size(); i-- > 0;)
        {
            // The records hold the bare contact pointer, which must not stay in a list once Box2D
            // has destroyed the contact.
            if (contacts[i].contact == &contact)
                contacts.erase(contacts.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void Collider2D::InitializeClass()
{
    // The handlers cast their receiver to Collider2D unchecked, so they are registered under this
    // class's ID.
    GameObject::RegisterMessageHandler(kClassID, kTransformChanged, HandleTransformChanged, kMessageParameterInt);
    GameObject::RegisterMessageHandler(kClassID, kLayersChanged, HandleLayersChanged, kLayersChanged.parameterClassID);
    GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, HandleComponentAdded, kDidAddComponent.parameterClassID);
    GameObject::RegisterMessageHandler(kClassID, kDidRemoveComponent, HandleComponentRemoved, kDidRemoveComponent.parameterClassID);
}
