// The one 2D world of the process, its static ground body and the module object in the
// IPhysics2D slot: each fixed step it steps the world, writes the body poses back to the
// transforms and has the contact listener send the messages; each frame it interpolates or
// extrapolates the bodies that ask for it. It also answers the 2D queries.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/GameObject/IntrusiveList.h"
#include "Runtime/Core/Managers/IPhysics2D.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Physics2D/ColliderPairTable.h"

class b2World;
class b2Body;
class Collider2D;
class CollisionListener2D;
class GameObject;
struct ContactRecord2D;
struct Rigidbody2DStepRecord;

// One hit of a 2D query, laid out like the script value type: 36 bytes where pointers are 32
// bits; the collider word is pointer-sized.
struct RaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    Collider2D* collider;
};
static_assert(sizeof(RaycastHit2D) == 32 + sizeof(void*), "RaycastHit2D keeps the script layout");

class Physics2DManager : public IPhysics2D
{
public:
    static constexpr int kBodyListCount = 64;

    Physics2DManager();
    ~Physics2DManager() override;

    void FixedUpdate() override;
    void Update() override;

    // A 3D ray against the 2D colliders at their depths: at most one hit, 1 when there is one.
    int Raycast(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask, RaycastHit2D& hit);
    // The attached rigid body's game object, else the collider's; null without a collider.
    GameObject* GetRayHitGameObject(const RaycastHit2D& hit) const;

    int Raycast2D(const Vector2f& origin, const Vector2f& direction, float distance, uint32_t layerMask, float minDepth, float maxDepth, bool startInColliders, RaycastHit2D* hits, int maxHits);
    int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, uint32_t layerMask, float minDepth, float maxDepth, bool startInColliders, std::vector<RaycastHit2D>& hits);
    int RunRaycastQuery(const Vector2f& origin, const Vector2f& end, uint32_t layerMask, float minDepth, float maxDepth, bool startInColliders, std::vector<RaycastHit2D>& hits);
    int OverlapPoint(const Vector2f& point, uint32_t layerMask, float minDepth, float maxDepth, std::vector<Collider2D*>& colliders);
    int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask, std::vector<RaycastHit2D>& hits);
    int GetRayIntersectionHits(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask, RaycastHit2D* hits, int maxHits);

    bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b);
    void SetColliderContactState(const Collider2D& collider, int32_t state);
    // While off, colliders ignore transform changes (physics is writing the transforms).
    void SetColliderMessagesEnabled(bool enabled) { m_ColliderMessagesEnabled = enabled; }
    bool GetColliderMessagesEnabled() const { return m_ColliderMessagesEnabled; }
    // While off, rigid bodies ignore transform changes (the frame update is writing them).
    bool GetRigidbodyMessagesEnabled() const { return m_RigidbodyMessagesEnabled; }

    List<Rigidbody2DStepRecord>& GetBodyList(int index) { return m_BodyLists[index]; }
    List<Rigidbody2DStepRecord>& GetInterpolationList() { return m_InterpolationList; }
    void RequestInterpolationRebuild() { m_RebuildInterpolationList = true; }

private:
    ColliderPairTable<uint32_t> m_IgnoredPairs;
    List<Rigidbody2DStepRecord> m_BodyLists[kBodyListCount];
    List<Rigidbody2DStepRecord> m_InterpolationList;
    bool m_ColliderMessagesEnabled;
    bool m_RebuildInterpolationList;
    bool m_RigidbodyMessagesEnabled;
};

// Creates the world with gravity (0, -9.81), its ground body, listener and filter.
void InitializePhysics2D();
void CleanupPhysics2D();
// The 2D physics steps the player loop calls by name: every fixed step, and once per frame. Both do
// nothing between CleanupPhysics2D and the next InitializePhysics2D.
void Physics2DFixedUpdateCallback();
void Physics2DUpdateCallback();
// After an unload: a world left with only its bare ground body is made anew with the settings'
// gravity.
void RecreatePhysics2DWorldIfEmpty();
// The player's step after it unloaded the previous level: RecreatePhysics2DWorldIfEmpty, nothing
// between CleanupPhysics2D and the next InitializePhysics2D.
void RecreatePhysics2DWorldAfterUnload();

b2World* GetPhysics2DWorld();
// Bodies in the world, the ground body included; 0 without a world.
int GetPhysics2DBodyCount();
b2Body* GetGroundBody2D();
Physics2DManager* GetPhysics2DManager();

// The module's start-up installs a manager in the slot; its clean-up removes and deletes it.
void InstallPhysics2DManager();
void RemovePhysics2DManager();

// The rotation a body's angle gives a transform whose world rotation is q: the twist about the
// world Z axis (2*atan2(z, w) of q with w >= 0) becomes the angle, tilts about X and Y stay.
Quaternionf ApplyBodyAngleToRotation(const Quaternionf& q, float angle);
