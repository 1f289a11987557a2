// Test-only stand-ins for what would make controllers, vehicles and cloth: owner components, wheel,
// sphere and capsule colliders, a cloth, and a skinned renderer on the recording device.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothColliders.h"
#include "Runtime/Physics/VehicleSupport.h"
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

class Mesh;
class VertexBuffer;
class RecordingGfxDevice;

// The component a controller's user data names; it handles no message.
class ControllerOwner : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 253;
    static constexpr const char* kClassName = "ControllerOwner";
    static constexpr bool kIsAbstract = false;
    explicit ControllerOwner(MemLabelId label) : Component(label) {}
    int32_t GetClassIDVirtual() const override { return kClassID; }
};

// A component with a handler for "OnControllerColliderHit".
class ControllerHitListener : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 313;
    static constexpr const char* kClassName = "ControllerHitListener";
    static constexpr bool kIsAbstract = false;
    explicit ControllerHitListener(MemLabelId label) : Component(label) {}
    int32_t GetClassIDVirtual() const override { return kClassID; }
};

template<class Base, int32_t ID>
class TestColliderOf : public Base
{
public:
    typedef Collider Super;
    static constexpr int32_t kClassID = ID;
    static constexpr bool kIsAbstract = false;
    explicit TestColliderOf(MemLabelId label) : Base(label) {}
    int32_t GetClassIDVirtual() const override { return kClassID; }
};

class TestWheelCollider : public TestColliderOf<WheelCollider, 314>
{
public:
    static constexpr const char* kClassName = "TestWheelCollider";
    using TestColliderOf::TestColliderOf;
};

class TestSphereCollider : public TestColliderOf<SphereCollider, 315>
{
public:
    static constexpr const char* kClassName = "TestSphereCollider";
    using TestColliderOf::TestColliderOf;
};

class TestCapsuleCollider : public TestColliderOf<CapsuleCollider, 251>
{
public:
    static constexpr const char* kClassName = "TestCapsuleCollider";
    using TestColliderOf::TestColliderOf;
};

class TestCloth : public Cloth
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 252;
    static constexpr const char* kClassName = "TestCloth";
    static constexpr bool kIsAbstract = false;
    explicit TestCloth(MemLabelId label) : Cloth(label) {}
    int32_t GetClassIDVirtual() const override { return kClassID; }
};

// A skinned renderer without bones: each frame's skinning copies the mesh's positions and normals
// into its interleaved CPU buffer (position, normal, 8 bytes of a pattern) and hands them to the
// linked cloth through slot 10; the upload writes the buffer into its device vertex buffer.
class TestClothRenderer : public SkinnedMeshRenderer, public ClothRenderer
{
public:
    // Registered below Component, as the renderer classes are not registered in these tests.
    typedef Component Super;
    static constexpr int32_t kClassID = ClothRenderer::kClassID;
    static constexpr const char* kClassName = "TestClothRenderer";
    static constexpr bool kIsAbstract = false;
    static constexpr int32_t kStride = 32;
    static constexpr uint8_t kPattern = 0xAB;
    explicit TestClothRenderer(MemLabelId label) : SkinnedMeshRenderer(label) {}
    ~TestClothRenderer() override;
    int32_t GetClassIDVirtual() const override { return kClassID; }

    Mesh* GetClothMesh() const override { return mesh; }
    Transform& GetClothRootBone() const override;
    void SetClothLink(Cloth* cloth) override
    {
        link = cloth;
        SetCloth(cloth);
    }
    Cloth* GetClothLink() const override { return link; }
    void UploadSkinnedVertices() override;
    // The buffer's stride and size for the mesh; made on the device installed.
    void Prepare();

    Mesh* mesh = nullptr;
    Cloth* link = nullptr;
    std::vector<uint8_t> cpu;
    VertexBuffer* buffer = nullptr;
    int32_t uploads = 0;

protected:
    // The cloth pass: the copy above, handed to the cloth; no skin job.
    SkinMeshInfo* PrepareSkinWithGPUData(GfxDevice* device, uint32_t flags) override;
};

void EnsurePeripheryTestEnvironment();
