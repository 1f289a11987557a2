// The periphery's test-only classes and their registration.
#include "tests/Runtime/Physics/PeripheryTestSupport.h"

#include <cstring>

#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Managers/IPhysics.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"

namespace
{
    // Hooks the test-only component classes and a do-nothing hit handler into the shared physics
    // test environment, and implements the renderer that feeds a cloth. Prepare sizes the CPU copy
    // from the mesh and makes the device buffer; a skinning pass then refreshes that copy and
    // hands it to the linked cloth, and the upload copies it to the device. The mesh must be set
    // before Prepare, and Prepare must run before skinning or uploading.
    void IgnoreHit(Component*, int32_t, MessageData&)
    {
    }
}

namespace
{
    void RegisterPeripheryTestClasses()
    {
        EnsureTestClassRegistered<ControllerOwner>();
        EnsureTestClassRegistered<ControllerHitListener>();
        EnsureTestClassRegistered<TestWheelCollider>();
        EnsureTestClassRegistered<TestSphereCollider>();
        EnsureTestClassRegistered<TestCapsuleCollider>();
        EnsureTestClassRegistered<TestCloth>();
        EnsureTestClassRegistered<TestClothRenderer>();
    }

    void RegisterPeripheryTestHandlers()
    {
        GameObject::RegisterMessageHandler(ControllerHitListener::kClassID, kControllerColliderHit, IgnoreHit, kControllerColliderHit.parameterClassID);
    }

    struct PeripheryHooks
    {
        // Runs at static initialisation and only stores two function addresses; nothing is
        // registered until the hooks are called.
        PeripheryHooks()
        {
            g_ExtraPhysicsTestClasses = &RegisterPeripheryTestClasses;
            g_ExtraPhysicsTestHandlers = &RegisterPeripheryTestHandlers;
        }
    } s_PeripheryHooks;
}

void EnsurePeripheryTestEnvironment()
{
    EnsurePhysicsTestEnvironment();
}

TestClothRenderer::~TestClothRenderer()
{
    if (buffer != nullptr)
        GetGfxDevice().DeleteVertexBuffer(buffer);
}

Transform& TestClothRenderer::GetClothRootBone() const
{
    return *static_cast<Transform*>(GetGameObject().GetTransformPtr());
}

void TestClothRenderer::Prepare()
{
    // Reads mesh without a null check. A grid of 100 vertices gives 100 * 32 = 3200 bytes, filled
    // with the pattern at first.
    const uint32_t count = mesh->GetVertexCount();
    cpu.assign(static_cast<size_t>(count) * kStride, kPattern);
    buffer = GetGfxDevice().CreateVertexBuffer();
    GetGfxDevice().UpdateVertexBuffer(buffer, 1, 0, static_cast<int32_t>(cpu.size()), cpu.data(), 0);
    RegisterForSkinning();
}

SkinMeshInfo* TestClothRenderer::PrepareSkinWithGPUData(GfxDevice*, uint32_t)
{
    if (link == nullptr || mesh == nullptr)
        return nullptr;
    const uint32_t count = mesh->GetVertexCount();
    std::vector<Vector3f> positions(count), normals(count);
    mesh->GetVertices(positions.data());
    mesh->GetNormals(normals.data());
    for (uint32_t i = 0; i < count; ++i)
    {
        // The position takes bytes 0 to 11 of a vertex and the normal 12 to 23, so bytes 24 to 31
        // keep the pattern and reveal a stray write.
        std::memcpy(&cpu[size_t(i) * kStride], &positions[i], 12);
        std::memcpy(&cpu[size_t(i) * kStride + 12], &normals[i], 12);
    }
    GetIPhysics()->UpdateClothSkinning(link, cpu.data(), cpu.data() + 12, nullptr, kStride, 0);
    return nullptr;
}

void TestClothRenderer::UploadSkinnedVertices()
{
    void* mapped = GetGfxDevice().BeginVertexBufferWrite(buffer, 0, static_cast<int32_t>(cpu.size()));
    if (mapped != nullptr)
        std::memcpy(mapped, cpu.data(), cpu.size());
    GetGfxDevice().EndVertexBufferWrite(buffer, static_cast<int32_t>(cpu.size()));
    ++uploads;
}
