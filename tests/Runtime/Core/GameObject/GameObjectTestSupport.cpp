// The stand-in classes, their registration and message handlers, and the test teardown.
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

#include <algorithm>
#include <cstdlib>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/ComponentRequirements.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/TransformHierarchyBridge.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"

namespace
{
    std::vector<std::string> s_EventLog;

    TransformStandIn* AsTransform(Component* component)
    {
        return component != nullptr && component->IsDerivedFromClassID(TransformStandIn::kClassID) ? static_cast<TransformStandIn*>(component) : nullptr;
    }

    Component* HookGetParent(Component& transform)
    {
        TransformStandIn* self = AsTransform(&transform);
        return self != nullptr ? self->m_Parent : nullptr;
    }

    int32_t HookGetChildCount(Component& transform)
    {
        TransformStandIn* self = AsTransform(&transform);
        return self != nullptr ? static_cast<int32_t>(self->m_Children.size()) : 0;
    }

    Component* HookGetChild(Component& transform, int32_t index)
    {
        TransformStandIn* self = AsTransform(&transform);
        return self != nullptr ? self->m_Children[index] : nullptr;
    }

    void HookMerge(Component& keptComponent, Component& removedComponent, bool convertingCopy)
    {
        TransformStandIn& kept = *AsTransform(&keptComponent);
        TransformStandIn& removed = *AsTransform(&removedComponent);
        if (removed.m_Parent != nullptr)
        {
            std::vector<TransformStandIn*>& siblings = removed.m_Parent->m_Children;
            std::vector<TransformStandIn*>::iterator slot = std::find(siblings.begin(), siblings.end(), &removed);
            if (kept.m_Parent == nullptr)
            {
                *slot = &kept;
                kept.m_Parent = removed.m_Parent;
            }
            else
            {
                siblings.erase(slot);
            }
            removed.m_Parent = nullptr;
        }
        for (TransformStandIn* child : removed.m_Children)
        {
            if (std::find(kept.m_Children.begin(), kept.m_Children.end(), child) != kept.m_Children.end())
                continue;
            kept.m_Children.push_back(child);
            child->m_Parent = &kept;
        }
        removed.m_Children.clear();
        if (convertingCopy)
            std::copy(removed.m_LocalPosition, removed.m_LocalPosition + 3, kept.m_LocalPosition);
    }

    void RecordMessage(Component* receiver, int32_t messageID, MessageData&)
    {
        RecordingComponent& self = static_cast<RecordingComponent&>(*receiver);
        const char* name = GetMessageHandler().MessageIDToName(messageID);
        s_EventLog.push_back(std::string(name) + " " + self.LogName());
        self.RunActionFor(name);
    }

    void RendererMessage(Component* receiver, int32_t messageID, MessageData&)
    {
        s_EventLog.push_back(std::string("Renderer ") + GetMessageHandler().MessageIDToName(messageID) + " " + receiver->GetClassName());
    }

    void GenericMessage(Component* receiver, int32_t messageID, MessageData&)
    {
        static_cast<GenericHandlerBehaviour*>(receiver)->m_Received.push_back(GetMessageHandler().MessageIDToName(messageID));
    }

    bool GenericCanHandle(Component* receiver, int32_t)
    {
        return static_cast<GenericHandlerBehaviour*>(receiver)->m_Handles;
    }

    template<class T>
    void Register(ClassRegistry& registry)
    {
        registry.RegisterClassCallback(T::kClassID, &RegisterObjectClass<T>, nullptr, nullptr, nullptr);
    }

    void CollectDepthFirst(GameObject& gameObject, std::vector<GameObject*>& out)
    {
        if (Component* transform = gameObject.GetTransformPtr())
            for (TransformStandIn* child : static_cast<TransformStandIn*>(transform)->m_Children)
                if (child->GetGameObjectPtr() != nullptr)
                    CollectDepthFirst(child->GetGameObject(), out);
        out.push_back(&gameObject);
    }
}

void TransformStandIn::CleanupBeforeDestroy()
{
    SetParent(nullptr);
    for (TransformStandIn* child : m_Children)
        child->m_Parent = nullptr;
    m_Children.clear();
    Super::CleanupBeforeDestroy();
}

void TransformStandIn::SetParent(TransformStandIn* parent)
{
    if (m_Parent != nullptr)
    {
        std::vector<TransformStandIn*>& siblings = m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_Parent = parent;
    if (parent != nullptr)
        parent->m_Children.push_back(this);
}

std::vector<std::string>& TestEventLog()
{
    return s_EventLog;
}

std::string RecordingComponent::LogName() const
{
    if (!m_Label.empty())
        return m_Label;
    return GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetName() : "?";
}

void RecordingComponent::RunActionFor(const char* callback)
{
    if (m_Action == nullptr || m_ActionOn != callback)
        return;
    void (*action)(RecordingComponent&) = m_Action;
    m_Action = nullptr;
    action(*this);
}

void RecordingComponent::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    s_EventLog.push_back("Awake " + LogName() + " " + std::to_string(mode));
    RunActionFor("Awake");
}

void RecordingComponent::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    s_EventLog.push_back("Deactivate " + LogName() + " " + std::to_string(operation));
    RunActionFor("Deactivate");
}

void EnsureGameObjectTestEnvironment()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    EnsureEngineClassesRegistered();

    ClassRegistry& registry = ClassRegistry::Get();
    Register<TransformStandIn>(registry);
    Register<RectTransformStandIn>(registry);
    Register<RendererStandIn>(registry);
    Register<MeshRendererStandIn>(registry);
    Register<SpriteRendererStandIn>(registry);
    Register<TextMeshStandIn>(registry);
    Register<MeshFilterStandIn>(registry);
    Register<CameraStandIn>(registry);
    Register<LightStandIn>(registry);
    Register<CanvasStandIn>(registry);
    Register<AudioBehaviourStandIn>(registry);
    Register<AudioSourceStandIn>(registry);
    Register<AudioListenerStandIn>(registry);
    Register<AudioFilterStandIn>(registry);
    Register<RecordingComponent>(registry);
    Register<GenericHandlerBehaviour>(registry);
    Register<RendererChildStandIn>(registry);
    if (registry.GetRegistrationEntry(ScriptBehaviourStandIn::kClassID) == nullptr || registry.GetRegistrationEntry(ScriptBehaviourStandIn::kClassID)->registration == nullptr)
        Register<ScriptBehaviourStandIn>(registry);
    registry.BuildClassTables();
    // The rule tables reach derived classes only for classes registered when they are built.
    ResetComponentRequirementTables();

    GameObject::InitializeClass();
    Behaviour::InitializeClass();
    InitializeMessageHandlers();
    const MessageIdentifier* recorded[] = { &kLayersChanged, &kDidAddComponent, &kDidRemoveComponent, &kTransformChanged, &kApplicationQuit, &kApplicationPause };
    for (const MessageIdentifier* message : recorded)
        GameObject::RegisterMessageHandler(RecordingComponent::kClassID, *message, RecordMessage, message->parameterClassID);
    GameObject::RegisterMessageHandler(RendererStandIn::kClassID, kTransformChanged, RendererMessage, kTransformChanged.parameterClassID);
    GameObject::RegisterMessageHandler(RendererStandIn::kClassID, kLayersChanged, RendererMessage, 0);
    GameObject::RegisterAllMessagesHandler(GenericHandlerBehaviour::kClassID, GenericMessage, GenericCanHandle);
    SetupMessageHandlerTables();

    TransformHierarchyHooks hooks = {};
    hooks.getParent = HookGetParent;
    hooks.getChildCount = HookGetChildCount;
    hooks.getChild = HookGetChild;
    hooks.mergeTransformInto = HookMerge;
    SetTransformHierarchyHooks(hooks);
}

GameObject& MakeGameObject(const char* name, GameObject* parent)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    if (parent != nullptr)
    {
        TransformOf(*gameObject).SetParent(&TransformOf(*parent));
        gameObject->RefreshActivation();
    }
    return *gameObject;
}

TransformStandIn& TransformOf(GameObject& gameObject)
{
    return *static_cast<TransformStandIn*>(gameObject.GetTransformPtr());
}

RecordingComponent& AddRecorder(GameObject& gameObject, const char* label)
{
    // Unchecked: recorders are test tools, and a game object may carry several.
    Component* component = AddComponentUnchecked(gameObject, RecordingComponent::kClassID, nullptr, nullptr, nullptr);
    if (component == nullptr)
        abort();
    RecordingComponent& recorder = *static_cast<RecordingComponent*>(component);
    recorder.m_Label = label;
    return recorder;
}

void DestroyGameObjectForTests(GameObject* gameObject)
{
    if (gameObject == nullptr)
        return;
    gameObject->Deactivate(kWillDestroyGameObjectDeactivate);
    std::vector<GameObject*> hierarchy;
    CollectDepthFirst(*gameObject, hierarchy);
    for (GameObject* member : hierarchy)
    {
        member->WillDestroyGameObject();
        for (size_t i = 0; i < member->GetComponentCount(); ++i)
            member->GetComponentAtIndex(i).WillDestroyComponent();
    }
    if (Component* transform = gameObject->GetTransformPtr())
        static_cast<TransformStandIn*>(transform)->SetParent(nullptr);
    for (GameObject* member : hierarchy)
    {
        while (member->GetComponentCount() != 0)
            DestroySingleObject(member->GetComponentPtrAtIndex(member->GetComponentCount() - 1));
        DestroySingleObject(member);
    }
}

void DestroyComponentForTests(Component* component)
{
    if (component == nullptr)
        return;
    GameObject* owner = component->GetGameObjectPtr();
    if (owner != nullptr && owner->IsActiveInHierarchy())
        component->Deactivate(kWillDestroySingleComponentDeactivate);
    component->WillDestroyComponent();
    if (owner != nullptr)
    {
        int32_t index = owner->GetComponentIndex(component);
        if (index >= 0)
            owner->RemoveComponentAtIndex(static_cast<size_t>(index));
    }
    DestroySingleObject(component);
}
