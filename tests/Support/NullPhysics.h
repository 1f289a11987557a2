// A physics module that answers every slot with nothing, for tests that stand in for a few slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Managers/IPhysics.h"

// Holds no state: setters drop their input and queries give zero or null, so a test derives from
// it and overrides just the slots it needs.
class NullPhysics : public IPhysics
{
public:
    void SetRigidbodyState(Object&, const RigidbodyState&) override {}
    // Leaves the caller's state as it was, so a caller reads back whatever it put there.
    void GetRigidbodyState(Object&, RigidbodyState&) override {}
    Vector3f GetRigidbodyVelocity(Object&) override { return Vector3f(0.0f, 0.0f, 0.0f); }
    Vector3f GetGravity() override { return Vector3f(0.0f, 0.0f, 0.0f); }
    void SetCapsuleHeight(Object&, float) override {}
    ScriptingObject* ConvertCollisionToScript(const CollisionRecord&) override { return nullptr; }
    int32_t GetColliderMaterial(Object&) override { return 0; }
    int32_t GetColliderSubclassReference(Object&) override { return 0; }
    // Null, like the other creating slots, so the empty release slots have nothing to free.
    void* CreateCollisionMesh(CollisionMeshSource&, int, const Matrix4x4f&, int) override { return nullptr; }
    // Cleared, so that a reused buffer does not pass old bytes off as a cooked mesh.
    void CookMeshToBuffer(CollisionMeshSource&, int, int32_t, std::vector<uint8_t>& out) override { out.clear(); }
    void UpdateClothSkinning(Object*, void*, void*, void*, int32_t, int32_t) override {}
    void ReleaseHeightField(void*) override {}
    void* CreateHeightField(const void*) override { return nullptr; }
    void ReleaseTriangleMesh(void*) override {}
    void ReleaseConvexMesh(void*) override {}
    void* CreateMeshFromCookedData(int, const void*, size_t) override { return nullptr; }
    void FreeCookedData(void*) override {}
};
