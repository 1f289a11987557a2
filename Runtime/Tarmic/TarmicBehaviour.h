// The script component: the script it runs and the script object bound to it, the order in which
// it calls its script's lifecycle messages, its coroutines, and its stored form (the engine fields
// and the script object's serialized fields).
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "Runtime/Tarmic/Coroutine.h"
#include "Runtime/Tarmic/ScriptingTypes.h"
#include "Runtime/Tarmic/TarmicScript.h"

struct ScriptingArguments;

class TarmicScriptCache;

class TarmicBehaviour : public Behaviour
{
public:
    typedef Behaviour Super;
    // The core tells script behaviours apart by this ID without seeing this class.
    static constexpr int32_t kClassID = kTarmicBehaviourClassID;
    static constexpr const char* kClassName = "TarmicBehaviour";
    static constexpr bool kIsAbstract = false;

    explicit TarmicBehaviour(MemLabelId label);
    ~TarmicBehaviour() override;

    int32_t GetClassIDVirtual() const override;
    // Leaves every list, removes the audio filter, releases the script cache.
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    void Reset() override {}
    const char* GetName() const override;
    void SetName(const char* name) override;
    uint32_t GetSupportedMessages() override;
    // OnDisable (script assets only) and OnDestroy, once; a second destroy is refused.
    void WillDestroyComponent() override;
    // Stops every coroutine before leaving the managers.
    void Deactivate(DeactivateOperation operation) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    // Queues Start, joins the lists of the messages the script has, then Awake (the first time)
    // and OnEnable, each only while the script object lives and the behaviour stays enabled.
    void AddToManager() override;
    // Leaves the lists, OnDisable and OnDisableINTERNAL after Awake, cancels a pending Start.
    void RemoveFromManager() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    // Behaviour fields, "m_Script", "m_Name", then the script object's fields. Reads bind the
    // script a changed "m_Script" names before its fields are read.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Binds a new script object of the script's class (its constructor run); none for a null
    // script, a class that is not a valid script or one too small to be bound.
    void SetScript(TarmicScript* script);
    // Binds a script class, to the given script object (already constructed) or a new one: through
    // the scripting manager's script asset of that class when there is one, else the class alone.
    // A script asset whose type is not a behaviour, scriptable object or other valid script, or
    // which has no compiled class, logs its error and the class is bound alone. Null class: the
    // missing-script check only.
    void SetScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr existing);
    TarmicScript* GetScript() const { return m_Script; }
    int32_t GetScriptInstanceID() const { return m_Script.GetInstanceID(); }
    ScriptingObjectPtr GetInstance() const { return GetCachedScriptingObject(); }
    // Null without a bound script.
    ScriptingClassPtr GetScriptClass() const;
    TarmicScriptCache* GetScriptCache() const { return m_ScriptCache; }

    // The persistent manager's step for a behaviour it has just made: the script reference and the
    // script's class are set before the behaviour's data is read.
    static void SetScriptOnLoad(Object& behaviour, int32_t scriptInstanceID, Object* script);
    // "Namespace.Class" of a script behaviour's script; empty for other objects and without one.
    static std::string DescribeScript(Object& object);

    const std::string& GetEditorName() const { return m_EditorName; }
    void SetEditorName(const std::string& name) { m_EditorName = name; }

    // "Namespace.Class" of the script asset behind m_Script, else of the bound class; empty.
    std::string GetScriptClassName() const;
    // Awake through the guarded call; an exception disables the behaviour.
    void CallAwake();
    // Start (Main, then Start) the first time only; an enumerator result becomes a coroutine.
    void StartOnce();
    // Update (0), LateUpdate (1) or FixedUpdate (2) after StartOnce, on an active game object.
    void CallUpdateMethod(int32_t entry);
    // Before an unused-asset unload deletes it: OnDisable where its state calls for it. False when
    // the script object did not survive.
    bool WillUnloadScriptAsset();
    // True when the script object is bound and its native object lives.
    bool IsScriptObjectAlive() const;
    // A state-machine behaviour not shared between animators, in its persistent form, is a
    // template: it receives no script calls.
    bool IsTemplate() const;
    // The method of a message entry; the empty handle without a cache.
    const ScriptingMethodRef& GetMethod(int32_t entry) const;
    // The guarded call of an entry without arguments (nothing when the entry is empty); false
    // when the script object is gone afterwards.
    bool CallEntry(int32_t entry);

    CoroutineList& GetCoroutines() { return m_Coroutines; }
    bool DidAwake() const { return m_DidAwake != 0; }
    bool DidStart() const { return m_DidStart != 0; }
    bool IsDestroying() const { return m_Destroying != 0; }
    uint8_t& UseGUILayout() { return m_UseGUILayout; }
    // Created on the GUI module's first request, freed with the behaviour.
    void* GetOrCreateGUIState();
    uint32_t& AudioFilterHandle() { return m_AudioFilter; }

    // The class-wide message handler and image-effect and render callbacks (see
    // TarmicBehaviourMessages.cpp).
    static void InitializeClass();
    static void CleanupClass();
    // The stored field names that older data uses for the script behaviour and the GUI skin.
    static void RegisterFieldRenames();

private:
    void BindScript(TarmicScript* script, ScriptingObjectPtr existing);
    // Binds through a cache the caller holds a reference to, which passes to the behaviour (or is
    // released when the class cannot be bound). A new script object runs its constructor.
    void BindInstance(TarmicScriptCache* cache, ScriptingObjectPtr existing, const std::string& name);
    void WarnIfScriptMissing();
    void ReleaseScript();
    void UnlinkAllLists();
    void HookImageEffect(bool add);
    static void DelayedStartCall(Object* object, void* userData);

    PPtr<TarmicScript> m_Script;
    std::string m_EditorName;
    TarmicScriptCache* m_ScriptCache;
    // The script reference the bound instance was made for.
    int32_t m_BoundScriptID;
    CoroutineList m_Coroutines;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    BehaviourListNode m_GUINode;
    BehaviourListNode m_RenderObjectNode;
    void* m_GUIState;
    uint8_t m_DidAwake;
    uint8_t m_DidStart;
    uint8_t m_UseGUILayout;
    uint8_t m_Destroying;
    uint32_t m_AudioFilter;
};
