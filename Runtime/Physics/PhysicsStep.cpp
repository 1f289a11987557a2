// The fixed step of the main scene, the write-back of simulated poses parents first, the blending
// of rigidbody poses between fixed steps and the frame steps that drive them.
#include <cmath>
#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsKitAdapters.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
    constexpr float kDefaultFixedStep = 0.02f;

    float FixedStep()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFixedDeltaTime() : kDefaultFixedStep;
    }

    bool IsAwake(const Rigidbody& body)
    {
        return body.GetActor() != nullptr && !body.GetActor()->isSleeping();
    }

    Transform& TransformOf(const Rigidbody& body)
    {
        return *static_cast<Transform*>(body.GetGameObject().GetTransformPtr());
    }

    // The manager and the layer matrix the scene's pairs were last filtered under: any other,
    // however it came (a settings load, a reset, another manager in the slot), has every pair
    // filtered again.
    void CheckFilterSettings()
    {
        static const PhysicsManager* s_Manager = nullptr;
        static std::vector<uint32_t> s_Matrix;
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager == s_Manager && (manager == nullptr || manager->GetLayerCollisionMatrix() == s_Matrix))
            return;
        s_Manager = manager;
        if (manager != nullptr)
            s_Matrix = manager->GetLayerCollisionMatrix();
        FilterSettingsChanged();
    }

    // The main thread works off jobs until the step's task has run, for at most the time-out.
    bool WaitForStep(const CompletionTask& task)
    {
        return WorkOffJobsWithinStepTimeout([&task] { return task.IsDone(); });
    }
}

void PhysicsManager::FixedUpdate()
{
    const float dt = FixedStep();
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (!IsPhysicsKitUp() || scene == nullptr)
        return;
    // A step given up on still belongs to the kit: no new one starts until it is over. Its late
    // results are fetched here and written back with the next step's.
    if (!scene->fetchResults(false))
        return;

    for (auto* node = m_InterpolationList.First(); node != m_InterpolationList.End(); node = node->GetNext())
    {
        RigidbodyInterpolationInfo& info = *node->GetData();
        info.disabled = 0;
        if (info.body->GetInterpolation() == 1)
        {
            info.position = info.body->GetPosition();
            info.rotation = info.body->GetRotation();
        }
    }

    UpdateVehicles(dt);
    CheckFilterSettings();

    CompletionTask& task = GetCompletionTask(0);
    task.Prepare(&GetPhysicsJobDispatcher(), scene);
    scene->simulate(dt, &task);
    task.removeReference();
    if (!WaitForStep(task))
    {
        // A lost task would hold the main thread for good: this step's results are given up.
        ErrorString("The physics step did not finish in time; no step runs until it does");
        return;
    }
    scene->fetchResults(true);
    m_SimulatedTime += dt;

    SetColliderTransformNotifications(false);
    // Only awake bodies have a pose to write back; a scene at rest skips the walk of every body.
    if (scene->getNbAwakeDynamics() != 0)
        WriteBackPoses();
    SetColliderTransformNotifications(true);
    ProcessReports();
}

void PhysicsManager::WriteBackPoses()
{
    for (List<Rigidbody>& list : m_DepthLists)
        for (auto* node = list.First(); node != list.End(); node = node->GetNext())
        {
            Rigidbody& body = *node->GetData();
            if (!IsAwake(body))
                continue;
            // The walk goes body to body through nodes that lie in the bodies, seldom in the cache
            // after a step. While this body's pose is written, which takes long enough to hide
            // them, the next body's actor and game object (what its check and write-back read
            // first) and the node after it are asked for.
            auto* next = node->GetNext();
            if (next != list.End())
            {
                const Rigidbody& following = *next->GetData();
                __builtin_prefetch(next->GetNext());
                __builtin_prefetch(following.GetActor());
                __builtin_prefetch(following.GetGameObjectPtr());
            }
            if (body.GetConstraints() != 0)
                body.ApplyConstraints();
            if ((body.GetBodyFlags() & Rigidbody::kTransformDriven) != 0)
                continue;
            const PhysicsKit::Transform pose = body.GetActor()->getGlobalPose();
            TransformOf(body).SetPositionAndRotation(FromKit(pose.p), FromKit(pose.q));
            if ((body.GetGameObject().GetSupportedMessages() & 0x20u) != 0)
            {
                MessageData data;
                const PhysicsKit::Vec3 velocity = body.GetActor()->getLinearVelocity();
                Vector3f value = FromKit(velocity);
                data.SetData(&value, kMessageParameterVelocityChange);
                body.GetGameObject().SendMessageAny(kDidVelocityChange, data);
            }
        }
}

void PhysicsManager::ResetInterpolation()
{
    for (auto* node = m_InterpolationList.First(); node != m_InterpolationList.End(); node = node->GetNext())
    {
        RigidbodyInterpolationInfo& info = *node->GetData();
        if (!IsAwake(*info.body))
            continue;
        const PhysicsKit::Transform pose = info.body->GetActor()->getGlobalPose();
        TransformOf(*info.body).SetPositionAndRotation(FromKit(pose.p), FromKit(pose.q));
    }
}

void PhysicsManager::InterpolateRigidbodies()
{
    if (!m_RigidbodyClassPresent)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    SetColliderTransformNotifications(false);
    m_RigidbodyNotifications = false;
    const float elapsed = static_cast<float>(time->GetCurTime()) - static_cast<float>(time->GetFixedTime());
    const float step = time->GetFixedDeltaTime();
    float alpha = step > 0.0f ? elapsed / step : 1.0f;
    alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    for (auto* node = m_InterpolationList.First(); node != m_InterpolationList.End(); node = node->GetNext())
    {
        RigidbodyInterpolationInfo& info = *node->GetData();
        Rigidbody& body = *info.body;
        if (info.disabled != 0 || !IsAwake(body))
            continue;
        const PhysicsKit::Transform pose = body.GetActor()->getGlobalPose();
        const Vector3f position = FromKit(pose.p);
        const Quaternionf rotation = FromKit(pose.q);
        if (body.GetInterpolation() == 2)
        {
            const Vector3f p = position + FromKit(body.GetActor()->getLinearVelocity()) * elapsed;
            const Vector3f omega = FromKit(body.GetActor()->getAngularVelocity());
            const float w = Magnitude(omega);
            Quaternionf q = Quaternionf::Identity();
            if (w > 1e-5f)
            {
                const float half = elapsed * w * 0.5f;
                const float s = std::sin(half) / w;
                q = Quaternionf(omega.x * s, omega.y * s, omega.z * s, std::cos(half));
                const float length = Magnitude(q);
                q = length >= 1e-5f ? q / length : Quaternionf::Identity();
            }
            TransformOf(body).SetPositionAndRotation(p, q * rotation);
        }
        else if (body.GetInterpolation() == 1)
        {
            const Vector3f p = info.position * (1.0f - alpha) + position * alpha;
            TransformOf(body).SetPositionAndRotation(p, Slerp(info.rotation, rotation, alpha));
        }
    }
    SetColliderTransformNotifications(true);
    m_RigidbodyNotifications = true;
}

void PhysicsFixedUpdateCallback()
{
    if (!IsPhysicsKitUp())
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->FixedUpdate();
}

void PhysicsInterpolationCallback()
{
    if (!IsPhysicsKitUp())
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->InterpolateRigidbodies();
}

void PhysicsManager::UpdateCloth()
{
    PhysicsKit::Scene* cloth = GetClothScene();
    if (cloth == nullptr || !cloth->fetchResults(false))
        return;
    // The skinning without rendering hands each linked cloth its vertices through slot 10.
    SkinnedMeshRenderer::UpdateAllSkinning(0, 0);
    m_ClothSkinningData.clear();
    if (cloth->getNbActors(PhysicsKit::eACTOR_CLOTH) != 0)
        StepClothScene();
    else
        ReleaseClothScene();
}

void PhysicsManager::StepClothScene()
{
    PhysicsKit::Scene* cloth = GetClothScene();
    if (cloth == nullptr || !cloth->fetchResults(false))
        return;
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (IsWorldPlaying() && dt > 0.0f)
    {
        CompletionTask& task = GetCompletionTask(1);
        task.Prepare(&GetPhysicsJobDispatcher(), cloth);
        cloth->simulate(dt, &task);
        task.removeReference();
        if (!WaitForStep(task))
        {
            ErrorString("The cloth step did not finish in time; no cloth step runs until it does");
            return;
        }
    }
    cloth->fetchResults(true);
    const uint32_t count = cloth->getNbActors(PhysicsKit::eACTOR_CLOTH);
    std::vector<PhysicsKit::Cloth*> actors(count);
    const uint32_t got = PhysicsKit::GetClothActors(*cloth, actors.data(), count, 0);
    for (uint32_t i = 0; i < got; ++i)
    {
        Cloth* owner = static_cast<Cloth*>(actors[i]->userData);
        if (owner == nullptr)
            continue;
        owner->WriteBackSimulation();
        if (ClothRenderer* renderer = owner->GetRenderer())
            m_ClothSkinningData.push_back(renderer);
    }
}

void PhysicsManager::FinishCloth()
{
    for (ClothRenderer* renderer : m_ClothSkinningData)
        renderer->UploadSkinnedVertices();
    std::vector<ClothRenderer*>().swap(m_ClothSkinningData);
}

void PhysicsClothCallback()
{
    if (!IsPhysicsKitUp())
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        manager->UpdateCloth();
        manager->FinishCloth();
    }
}

void PhysicsPausedCallback()
{
    // A paused world changes nothing; the step only finds the manager.
    if (IsPhysicsKitUp())
        (void)GetPhysicsManagerPtr();
}

void PhysicsResetInterpolationCallback()
{
    if (!IsPhysicsKitUp())
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ResetInterpolation();
}
