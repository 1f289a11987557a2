// The script component's binding to its script, its lifecycle calls and its stored form.
#include "Runtime/Tarmic/TarmicBehaviour.h"

#include "Platform/Tarmic/TarmicLayout.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptBehaviourModules.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/TarmicBehaviourMessages.h"
#include "Runtime/Core/Transfer/FieldRenames.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"
#include "Runtime/Tarmic/TransferScriptFields.h"

namespace
{
    // The camera's class: image effects hook only into a behaviour's own camera.
    constexpr int32_t kCameraClassID = 20;
    // Awake mode bit of an object whose animated properties were just applied.
    constexpr int32_t kDidApplyAnimationPropertiesAwakeFromLoad = 0x10;
    // GetMethod returns a reference, so the empty result needs an object that outlives the call.
    const ScriptingMethodRef kNoMethod;
}

TarmicBehaviour::TarmicBehaviour(MemLabelId label)
    : Behaviour(label)
    , m_ScriptCache(nullptr)
    , m_BoundScriptID(0)
    , m_UpdateNode(this)
    , m_FixedUpdateNode(this)
    , m_LateUpdateNode(this)
    , m_GUINode(this)
    , m_RenderObjectNode(this)
    , m_GUIState(nullptr)
    , m_DidAwake(0)
    , m_DidStart(0)
    , m_UseGUILayout(1)
    , m_Destroying(0)
    , m_AudioFilter(0)
{
}

// Repeats part of CleanupBeforeDestroy, which is harmless because ReleaseScript nulls the cache
// pointer after releasing it. The nodes are members, so they must be out of their lists before
// their memory goes.
TarmicBehaviour::~TarmicBehaviour()
{
    UnlinkAllLists();
    if (m_GUIState != nullptr && GetScriptBehaviourModules().freeGUIState != nullptr)
        GetScriptBehaviourModules().freeGUIState(m_GUIState);
    m_GUIState = nullptr;
    ReleaseScript();
}

int32_t TarmicBehaviour::GetClassIDVirtual() const
{
    return kClassID;
}

// The lists are left first, so no manager can still reach the behaviour while its filter,
// coroutines and script are taken down.
void TarmicBehaviour::CleanupBeforeDestroy()
{
    UnlinkAllLists();
    if (m_AudioFilter != 0)
    {
        if (GetScriptBehaviourModules().removeAudioFilter != nullptr)
            GetScriptBehaviourModules().removeAudioFilter(m_AudioFilter);
        m_AudioFilter = 0;
    }
    Super::CleanupBeforeDestroy();
    // The coroutines' pending continuations find no owner and release themselves; the records
    // still listed leave the list that dies with the behaviour.
    StopAllCoroutines(*this);
    ReleaseScript();
}

// Handles all five nodes regardless of which were joined, since AddToManager links only those
// whose message the script implements.
void TarmicBehaviour::UnlinkAllLists()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
}

bool TarmicBehaviour::IsScriptObjectAlive() const
{
    ScriptingObjectPtr instance = GetInstance();
    return instance != nullptr && GetCachedNativePtr(instance) != nullptr;
}

// For example, the stored asset of an unshared state-machine behaviour is a template, while a
// non-persistent copy of it is not and does receive calls.
bool TarmicBehaviour::IsTemplate() const
{
    return m_ScriptCache != nullptr && m_ScriptCache->IsStateMachineBehaviour() && !m_ScriptCache->IsSharedBetweenAnimators() && IsPersistent();
}

// With a cache, the reference points into that cache. Code that goes on using the handle while
// script code runs takes a copy, because the script may cause the cache to be released.
const ScriptingMethodRef& TarmicBehaviour::GetMethod(int32_t entry) const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetMethod(entry) : kNoMethod;
}

namespace
{
    // The script object outlives its native object while a local holds it, so its cleared native
    // pointer tells whether a script call destroyed the behaviour.
    bool Alive(ScriptingObjectPtr instance)
    {
        // Looks only at the script object and not at the behaviour, so it can still be asked after
        // a call that deleted the behaviour.
        return instance != nullptr && GetCachedNativePtr(instance) != nullptr;
    }
}

// The instance is read into a local before the call, because afterwards this behaviour may no
// longer exist and only the local may be examined. An exception does not change the result: true
// means the script object still has its native object, even when the entry was empty.
bool TarmicBehaviour::CallEntry(int32_t entry)
{
    ScriptingObjectPtr instance = GetInstance();
    const ScriptingMethodRef method = GetMethod(entry);
    if (method.method != nullptr && instance != nullptr)
        CallMethodGuarded(method, *this);
    return Alive(instance);
}

void TarmicBehaviour::CallAwake()
{
    // Set before the call and even when the script has no Awake, so that anything Awake triggers,
    // such as joining the managers, does not run it a second time.
    m_DidAwake = 1;
    ScriptingObjectPtr instance = GetInstance();
    const ScriptingMethodRef method = GetMethod(kScriptMessageAwake);
    if (method.method == nullptr || instance == nullptr)
        return;
    // The liveness test must come before SetEnabled: a script that destroyed its behaviour and
    // then threw leaves nothing to disable.
    if (!CallMethodGuarded(method, *this) && Alive(instance))
        SetEnabled(false);
}

// Reached both from the queued call and from the first update, whichever comes first. The flag is
// set before any script code runs, so a nested arrival returns at once.
void TarmicBehaviour::StartOnce()
{
    if (m_DidStart)
        return;
    m_DidStart = 1;
    ScriptingObjectPtr instance = GetInstance();
    const ScriptingMethodRef mainMethod = GetMethod(kScriptMessageCoroutineMain);
    if (mainMethod.method != nullptr)
        CallMethodOrStartCoroutine(*this, mainMethod, nullptr);
    // Main may have destroyed the behaviour, in which case reading the Start entry from it would
    // touch freed memory.
    if (!Alive(instance))
        return;
    const ScriptingMethodRef startMethod = GetMethod(kScriptMessageCoroutineStart);
    if (startMethod.method != nullptr)
        CallMethodOrStartCoroutine(*this, startMethod, nullptr);
}

// A null object or one of another type is ignored. When an update has already run Start, the flag
// in StartOnce turns this call into nothing.
void TarmicBehaviour::DelayedStartCall(Object* object, void*)
{
    if (TarmicBehaviour* behaviour = object != nullptr ? dynamic_cast<TarmicBehaviour*>(object) : nullptr)
        behaviour->StartOnce();
}

void TarmicBehaviour::CallUpdateMethod(int32_t entry)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsTemplate())
        return;
    // Does not rely on the queued call having run, so Start precedes the script's first update in
    // either order.
    StartOnce();
    const ScriptingMethodRef& method = GetMethod(entry);
    GameObject* owner = GetGameObjectPtr();
    if (!Alive(instance) || method.method == nullptr || owner == nullptr || !owner->IsActiveInHierarchy())
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.m_Object = instance;
    invocation.m_LogContextInstanceID = GetInstanceID();
    invocation.Invoke();
}

void TarmicBehaviour::Update()
{
    CallUpdateMethod(kScriptMessageUpdate);
}

void TarmicBehaviour::LateUpdate()
{
    CallUpdateMethod(kScriptMessageLateUpdate);
}

void TarmicBehaviour::FixedUpdate()
{
    CallUpdateMethod(kScriptMessageFixedUpdate);
}

// Three routes lead through here. Without a script object only the base class acts; an enabled
// behaviour on an active game object gets Awake and OnEnable by joining the managers; the rest,
// such as disabled components and script assets, get their calls directly before the base class
// runs.
void TarmicBehaviour::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    GameObject* owner = GetGameObjectPtr();
    if (owner != nullptr)
        owner->UpdateSupportedMessages();
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
    {
        Super::AwakeFromLoad(awakeMode);
        return;
    }
    const bool isTemplate = IsTemplate();
    const bool active = owner != nullptr && owner->IsActiveInHierarchy();
    // Tests a single bit, so a mode of 0x12 qualifies just as 0x10 does.
    if ((awakeMode & kDidApplyAnimationPropertiesAwakeFromLoad) != 0 && active && !isTemplate)
    {
        // Returns without the base call, because the behaviour itself may be gone once its script
        // object is no longer alive.
        if (!CallEntry(kScriptMessageDidApplyAnimationProperties))
            return;
    }
    if (!isTemplate && m_Enabled && active)
    {
        // Joining the managers calls Awake and OnEnable.
        Super::AwakeFromLoad(awakeMode);
        return;
    }
    // Enabled behaviours on active objects have already returned above, so this covers a disabled
    // component on an active game object: it gets Awake now, but not OnEnable.
    const bool awakeNow = !isTemplate && !m_DidAwake && active;
    bool enableNow = false;
    // Script assets have no game object to bring them into the managers, so OnEnable has to be
    // sent from here, once, along with Awake. An unshared state-machine behaviour qualifies only
    // when it is not persistent: its stored form gets neither call, its runtime copy gets both.
    if (!m_DidAwake && m_ScriptCache != nullptr)
    {
        if (m_ScriptCache->IsStateMachineBehaviour())
            enableNow = m_ScriptCache->IsSharedBetweenAnimators() || !IsPersistent();
        else
            enableNow = m_ScriptCache->GetScriptType() == kScriptTypeScriptableObject || m_ScriptCache->GetScriptType() == kScriptTypeOtherValid;
    }
    if (awakeNow || enableNow)
    {
        CallAwake();
        // Awake may have destroyed the behaviour, so this check has to stand before any further
        // use of its members or the base class.
        if (!Alive(instance))
            return;
        if (enableNow && !CallEntry(kScriptMessageEnable))
            return;
    }
    Super::AwakeFromLoad(awakeMode);
}

// Works in a fixed order: queue Start, join the lists, then Awake, OnEnable and finally the image
// effect and audio filter. Each script call can destroy or disable the behaviour, and either
// outcome ends the sequence there.
void TarmicBehaviour::AddToManager()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsTemplate())
        return;
    if (GetMethod(kScriptMessageCoroutineStart).method != nullptr || GetMethod(kScriptMessageCoroutineMain).method != nullptr)
    {
        // The call is queued under the instance ID and DelayedStartCall; RemoveFromManager cancels
        // with the same pair, so the two places must change together.
        if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            calls->CallDelayed(&DelayedStartCall, GetInstanceID(), kDelayedCallStartMessageDelay, nullptr, 0.0f, nullptr, kDelayedCallStartMessageMode);
    }
    // Stays 0 for a behaviour bound to a class alone, which has no script asset to ask. The same
    // order is used for all three update managers.
    int32_t executionOrder = 0;
    if (TarmicScript* script = m_Script)
        executionOrder = script->GetExecutionOrder();
    if (GetMethod(kScriptMessageUpdate).method != nullptr)
        GetBehaviourManager().AddBehaviour(m_UpdateNode, executionOrder);
    if (GetMethod(kScriptMessageFixedUpdate).method != nullptr)
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, executionOrder);
    if (GetMethod(kScriptMessageLateUpdate).method != nullptr)
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, executionOrder);
    // The render and GUI functions are optional entries. While one is null the matching node stays
    // unlinked, even if the script has the message.
    const ScriptBehaviourModules& modules = GetScriptBehaviourModules();
    if (GetMethod(kScriptMessageRenderObject).method != nullptr && modules.addRenderObject != nullptr)
        modules.addRenderObject(m_RenderObjectNode);
    if (GetMethod(kScriptMessageGUI).method != nullptr && modules.addGUIBehaviour != nullptr)
        modules.addGUIBehaviour(m_GUINode);

    // Skipped when the behaviour rejoins the managers later, for instance after being disabled and
    // enabled again, so that only OnEnable repeats.
    if (!m_DidAwake)
    {
        CallAwake();
        // Liveness is tested first, since GetEnabled reads a member of a behaviour that Awake may
        // have deleted. The second test also catches an Awake that threw, because CallAwake
        // disables the behaviour then.
        if (!Alive(instance) || !GetEnabled())
            return;
    }
    GameObject* owner = GetGameObjectPtr();
    if (GetMethod(kScriptMessageEnable).method != nullptr && owner != nullptr && owner->IsActiveInHierarchy())
    {
        if (!CallEntry(kScriptMessageEnable) || !GetEnabled())
            return;
    }
    HookImageEffect(true);
    SetAudioFilterBypass(*this, false);
}

// Takes back what AddToManager set up. The lists are left before OnDisable runs, so whatever the
// script does there, the managers no longer hold this behaviour.
void TarmicBehaviour::RemoveFromManager()
{
    UnlinkAllLists();
    ScriptingObjectPtr instance = GetInstance();
    if (instance != nullptr)
        HookImageEffect(false);
    if (instance == nullptr || IsTemplate())
        return;
    // A behaviour that never had Awake gets no OnDisable either.
    if (Alive(instance) && m_DidAwake)
    {
        // The flag is read again only after CallEntry has reported the script object alive,
        // because m_DidAwake belongs to a behaviour that OnDisable may have deleted.
        if (CallEntry(kScriptMessageDisable) && m_DidAwake)
            CallEntry(kScriptMessageDisableInternal);
    }
    if (!Alive(instance))
        return;
    if (GetMethod(kScriptMessageCoroutineStart).method != nullptr || GetMethod(kScriptMessageCoroutineMain).method != nullptr)
    {
        if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            calls->CancelCallDelayed(GetInstanceID(), &DelayedStartCall, nullptr, nullptr);
    }
    SetAudioFilterBypass(*this, true);
}

// Applies only when the script has the render-image message and its own game object carries a
// camera. Adding and removing name the same camera, behaviour and callback, which is what ties a
// removal to its registration.
void TarmicBehaviour::HookImageEffect(bool add)
{
    const ScriptingMethodRef& method = GetMethod(kScriptMessageRenderImage);
    GameObject* owner = GetGameObjectPtr();
    if (method.method == nullptr || owner == nullptr)
        return;
    Component* camera = owner->FindComponentExact(kCameraClassID);
    if (camera == nullptr)
        return;
    const ScriptBehaviourModules& modules = GetScriptBehaviourModules();
    if (add && modules.addImageEffect != nullptr)
    {
        // Both start as false, the values used for a method whose attributes leave them alone.
        bool toLDR = false;
        bool opaque = false;
        GetImageEffectAttributes(method, toLDR, opaque);
        modules.addImageEffect(*camera, *this, &ImageEffectCallbackForBehaviour, toLDR, opaque);
    }
    else if (!add && modules.removeImageEffect != nullptr)
        modules.removeImageEffect(*camera, *this, &ImageEffectCallbackForBehaviour);
}

void TarmicBehaviour::WillDestroyComponent()
{
    Super::WillDestroyComponent();
    if (m_Destroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a TarmicBehaviour", GetInstanceID());
        return;
    }
    // Raised before any script call, so that a script destroying the same object from OnDisable or
    // OnDestroy ends in the error above instead of repeating the sequence.
    m_Destroying = 1;
    ScriptingObjectPtr instance = GetInstance();
    // A script that never had Awake gets no OnDestroy.
    if (instance == nullptr || !m_DidAwake || m_ScriptCache == nullptr)
        return;
    const int32_t type = m_ScriptCache->GetScriptType();
    // Components get OnDisable on leaving the managers. These types are sent it here, before
    // OnDestroy.
    if (type == kScriptTypeScriptableObject || type == kScriptTypeOtherValid)
    {
        // The calls are short-circuited: if OnDisable ends the script object's life, neither the
        // internal message nor OnDestroy follows.
        if (!CallEntry(kScriptMessageDisable) || !CallEntry(kScriptMessageDisableInternal))
            return;
    }
    if (Alive(instance))
        CallEntry(kScriptMessageDestroy);
}

void TarmicBehaviour::Deactivate(DeactivateOperation operation)
{
    StopAllCoroutines(*this);
    Super::Deactivate(operation);
}

// True also covers the cases with nothing to do: no script object, an empty script reference, or a
// script asset that is not in memory.
bool TarmicBehaviour::WillUnloadScriptAsset()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || m_Script.GetInstanceID() == 0 || Object::IDToPointer(m_Script.GetInstanceID()) == nullptr)
        return true;
    bool qualifies = false;
    if (m_ScriptCache != nullptr)
    {
        // The same choice of types as in AwakeFromLoad, so OnDisable goes to the kinds of
        // behaviour that were sent OnEnable there. Keep the two conditions in step.
        if (m_ScriptCache->IsStateMachineBehaviour())
            qualifies = m_ScriptCache->IsSharedBetweenAnimators() || !IsPersistent();
        else
            qualifies = m_ScriptCache->GetScriptType() == kScriptTypeScriptableObject || m_ScriptCache->GetScriptType() == kScriptTypeOtherValid;
    }
    if (qualifies && CallEntry(kScriptMessageDisable))
        CallEntry(kScriptMessageDisableInternal);
    return Alive(instance);
}

// Components share the name of their game object. A script asset has none and uses its own, which
// is the one stored as "m_Name".
const char* TarmicBehaviour::GetName() const
{
    return GetGameObjectPtr() != nullptr ? Super::GetName() : m_EditorName.c_str();
}

void TarmicBehaviour::SetName(const char* name)
{
    if (GetGameObjectPtr() != nullptr)
        Super::SetName(name);
    else
        m_EditorName = name != nullptr ? name : "";
}

// Asks the script asset first, so a name is available even when no class could be bound. In the
// fallback, namespace "Game.UI" and class "Menu" give "Game.UI.Menu", and an empty namespace gives
// just "Menu".
std::string TarmicBehaviour::GetScriptClassName() const
{
    Object* object = Object::IDToPointerLocked(m_Script.GetInstanceID(), true);
    if (object != nullptr && object->IsDerivedFromClassID(TarmicScript::kClassID))
        return static_cast<TarmicScript*>(object)->GetFullName();
    ScriptingClassPtr klass = m_ScriptCache != nullptr ? m_ScriptCache->GetClass() : nullptr;
    if (klass == nullptr)
        return std::string();
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    if (nameSpace != nullptr && nameSpace[0] != '\0')
        return std::string(nameSpace) + "." + ScriptingClassGetName(klass);
    return ScriptingClassGetName(klass);
}

// While the GUI module has no creation function the result is null and nothing is remembered, so a
// later request tries again.
void* TarmicBehaviour::GetOrCreateGUIState()
{
    if (m_GUIState == nullptr && GetScriptBehaviourModules().createGUIState != nullptr)
        m_GUIState = GetScriptBehaviourModules().createGUIState();
    return m_GUIState;
}

// Gives up the one reference this behaviour holds on the cache. Clearing the pointer lets the
// function run twice, as it does during destruction.
void TarmicBehaviour::ReleaseScript()
{
    if (m_ScriptCache != nullptr)
        m_ScriptCache->Release();
    m_ScriptCache = nullptr;
    m_BoundScriptID = 0;
}

// Requires the script object as well as the cache, so a behaviour whose script object is gone
// reports no class even though its cache is still held.
ScriptingClassPtr TarmicBehaviour::GetScriptClass() const
{
    return m_ScriptCache != nullptr && GetInstance() != nullptr ? m_ScriptCache->GetClass() : nullptr;
}

void TarmicBehaviour::RegisterFieldRenames()
{
    RegisterFieldRename("GUISkin", "customStyles", "m_CustomStyles");
    RegisterFieldRename("TarmicBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
}

void TarmicBehaviour::SetScript(TarmicScript* script)
{
    // Rebinding takes the behaviour out of its managers and puts it back.
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        RemoveFromManager();
    BindScript(script, nullptr);
    if (wasAdded)
        AddToManager();
}

void TarmicBehaviour::SetScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr existing)
{
    if (klass == nullptr)
    {
        WarnIfScriptMissing();
        return;
    }
    TarmicManager* manager = GetScriptingManagerPtr();
    TarmicScript* script = manager != nullptr ? manager->FindScriptByClass(klass) : nullptr;
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        RemoveFromManager();
    // The asset route needs a valid type and a compiled class. With a valid type but no class the
    // first message below is logged, with an invalid type the second, and both then continue with
    // the class alone.
    if (script != nullptr && IsValidScriptType(script->GetScriptType()) && script->GetScriptClass() != nullptr)
        BindScript(script, existing);
    else
    {
        if (script != nullptr)
            ErrorString(Format(IsValidScriptType(script->GetScriptType())
                    ? "Instance of %s couldn't be created. All script needs to successfully compile first!"
                    : "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                ScriptingClassGetName(klass)));
        // Clears the script reference, the old cache and the old script object before the class is
        // bound without an asset.
        BindScript(nullptr, nullptr);
        // The reference obtained here passes to BindInstance, so it is not released in this
        // function.
        BindInstance(TarmicScriptCache::Get(klass, GetInstanceID()), existing, ScriptingClassGetName(klass));
    }
    if (wasAdded)
        AddToManager();
}

void TarmicBehaviour::WarnIfScriptMissing()
{
    if (m_ScriptCache == nullptr || m_ScriptCache->GetClass() == nullptr)
        WarningStringObject("The referenced script on this Behaviour is missing!", GetInstanceID());
}

// Records the reference and drops the old binding before checking anything. A script that cannot
// be bound therefore leaves the behaviour without a script object but still pointing at its asset.
void TarmicBehaviour::BindScript(TarmicScript* script, ScriptingObjectPtr existing)
{
    m_Script = PPtr<TarmicScript>(script);
    m_BoundScriptID = m_Script.GetInstanceID();
    if (m_ScriptCache != nullptr)
        m_ScriptCache->Release();
    m_ScriptCache = nullptr;
    SetCachedScriptingObject(nullptr);
    if (script == nullptr || script->GetScriptCache() == nullptr)
        return;
    ScriptingClassPtr klass = script->GetScriptClass();
    if (klass == nullptr)
        return;
    if (!IsValidScriptType(script->GetScriptType()))
    {
        WarningStringObject(TarmicScriptCache::ValidationMessage(script->GetScriptType(), script->GetFullName().c_str()), GetInstanceID());
        return;
    }
    TarmicScriptCache* cache = script->GetScriptCache();
    // The script asset keeps its own reference, and BindInstance takes one over, so an extra one
    // is needed here.
    cache->AddRef();
    BindInstance(cache, existing, script->GetFullName());
}

void TarmicBehaviour::BindInstance(TarmicScriptCache* cache, ScriptingObjectPtr existing, const std::string& name)
{
    ScriptingClassPtr klass = cache != nullptr ? cache->GetClass() : nullptr;
    // An object smaller than this has no room for the link words, and writing the native pointer
    // into it would overrun its memory.
    if (klass == nullptr || ScriptingClassInstanceSize(klass) < static_cast<int32_t>(Tarmic::kBoundObjectSize))
    {
        if (klass != nullptr)
            ErrorStringObject(Format("The script class %s cannot stand for a script behaviour.", ScriptingClassGetName(klass)), GetInstanceID());
        // Ownership of the cache reference came with the call, so each failing path has to release
        // it.
        if (cache != nullptr)
            cache->Release();
        return;
    }
    ScriptingObjectPtr instance = existing != nullptr ? existing : ScriptingObjectNew(klass);
    if (instance == nullptr)
    {
        WarningStringObject(Format("The script behaviour '%s' could not be instantiated!", name.c_str()), GetInstanceID());
        cache->Release();
        return;
    }
    // The cache and both links are in place before the constructor runs, so constructor code that
    // reaches back to the native object finds it bound.
    m_ScriptCache = cache;
    BindScriptingObject(instance, this);
    // An object passed in has already been constructed, and a second run would overwrite its
    // fields.
    if (existing == nullptr)
        ScriptingRunConstructor(instance);
}

void TarmicBehaviour::SetScriptOnLoad(Object& behaviour, int32_t scriptInstanceID, Object* script)
{
    TarmicBehaviour* self = behaviour.GetClassIDVirtual() == kClassID ? dynamic_cast<TarmicBehaviour*>(&behaviour) : nullptr;
    if (self == nullptr)
        return;
    self->SetScript(script != nullptr && script->IsDerivedFromClassID(TarmicScript::kClassID) ? static_cast<TarmicScript*>(script) : nullptr);
    // SetScript stores a null reference when the script is not in memory. With ID 42 and no
    // object, m_Script would be left at 0; writing 42 back keeps the reference for a later save or
    // bind.
    self->m_Script = PPtr<TarmicScript>(scriptInstanceID);
    self->m_BoundScriptID = scriptInstanceID;
    if (self->GetScriptClass() == nullptr)
        WarningStringObject("The referenced script on this Behaviour is missing!", self->GetInstanceID());
}

// Reports the bound class only and never asks the script asset, unlike GetScriptClassName.
std::string TarmicBehaviour::DescribeScript(Object& object)
{
    TarmicBehaviour* behaviour = object.GetClassIDVirtual() == kClassID ? dynamic_cast<TarmicBehaviour*>(&object) : nullptr;
    if (behaviour == nullptr)
        return std::string();
    ScriptingClassPtr klass = behaviour->GetScriptClass();
    if (klass == nullptr)
        return std::string();
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    if (nameSpace != nullptr && nameSpace[0] != '\0')
        return std::string(nameSpace) + "." + ScriptingClassGetName(klass);
    return ScriptingClassGetName(klass);
}

template<class TransferFunction>
void TarmicBehaviour::Transfer(TransferFunction& transfer)
{
    // The engine fields and the script reference come first, because the reference decides which
    // script fields follow in the data.
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script");
    transfer.Transfer(m_EditorName, "m_Name");
    if constexpr (TransferFunction::IsReading())
    {
        // Objects may not be loaded from inside a read: a script not in memory yet binds nothing.
        if (m_Script.GetInstanceID() != m_BoundScriptID || GetInstance() == nullptr)
        {
            Object* script = Object::IDToPointer(m_Script.GetInstanceID());
            SetScript(script != nullptr && script->IsDerivedFromClassID(TarmicScript::kClassID) ? static_cast<TarmicScript*>(script) : nullptr);
        }
    }
    ScriptingObjectPtr instance = GetInstance();
    // Without a bound script the stored form ends with the engine fields.
    if (instance == nullptr || m_ScriptCache == nullptr)
        return;
    ScriptingClassPtr klass = m_ScriptCache->GetClass();
    // The generator receives the script object and its size in bytes before the fields are
    // visited.
    if constexpr (TransferFunction::IsTypeTreeGenerator())
        transfer.SetScriptData(instance, static_cast<size_t>(ScriptingClassInstanceSize(klass)));
    if constexpr (TransferFunction::IsConvertingRead())
        transfer.SetActiveTypeName(ScriptingClassGetName(klass));
    TransferScriptFields(transfer, instance, klass, m_ScriptCache);
}

// The template's body is visible only in this file, so its variants have to be generated here,
// after the definition.
ORVIX_IMPLEMENT_OBJECT_TRANSFERS(TarmicBehaviour)
