// The shared per-class record of a script class: its script type and the method behind each message
// the engine may send, checked once when the first behaviour or script of the class needs it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

// What a script class is to the engine. 0, 1 and 2 are valid; negative values say why not.
enum ScriptType : int32_t
{
    kScriptTypeBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeOtherValid = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeNotDerived = -2,
    kScriptTypeClassNotFound = -3,
    kScriptTypeAbstract = -4,
    kScriptTypeInterface = -5,
    kScriptTypeGeneric = -6,
    kScriptTypeMissing = -7,
};

inline bool IsValidScriptType(int32_t type)
{
    return type >= kScriptTypeBehaviour && type <= kScriptTypeOtherValid;
}

// Indexes of the fixed messages in every cache's method table; registered engine messages follow.
enum ScriptMessage : int32_t
{
    kScriptMessageUpdate = 0,
    kScriptMessageLateUpdate,
    kScriptMessageFixedUpdate,
    kScriptMessageAwake,
    kScriptMessageStart,
    kScriptMessageMain,
    kScriptMessageRenderObject,
    kScriptMessageEnable,
    kScriptMessageDisable,
    kScriptMessageDisableInternal,
    kScriptMessageCoroutineStart,
    kScriptMessageCoroutineMain,
    kScriptMessageRenderImage,
    kScriptMessageDrawGizmos,
    kScriptMessageGUI,
    kScriptMessageValidate,
    kScriptMessageSerializeNetView,
    kScriptMessageNetworkInstantiate,
    kScriptMessageDestroy,
    kScriptMessageAudioFilterRead,
    kScriptMessageDidApplyAnimationProperties,
    kScriptMessageStateEnter,
    kScriptMessageStateExit,
    kScriptMessageStateUpdate,
    kScriptMessageStateMove,
    kScriptMessageStateIK,
    kScriptMessageStateMachineEnter,
    kScriptMessageStateMachineExit,
    kScriptMessageFixedCount,
};

// Receives the name of each method carrying the RPC attribute while a cache is built. Installed
// by the networking layer; none is installed while it is absent.
typedef void (*RPCRegistrationHook)(const char* methodName);
void RegisterRPCHook(RPCRegistrationHook hook);

struct ScriptFieldCommandCache;

class TarmicScriptCache
{
public:
    typedef std::vector<ScriptingMethodRef, LabelAllocator<ScriptingMethodRef, kMemDynamicArray>> MethodTable;

    // The class's cache with one reference taken for the caller: the shared one from the scripting
    // manager's map when its key is there, else a new one, built and entered in the map. Lookup,
    // build and the reference are one step under the map's lock, so a cache found on the loading
    // thread cannot be released by the main thread before its new user holds it. Null class: the
    // missing-script cache. contextInstanceID names the object in the build's messages.
    static TarmicScriptCache* Get(ScriptingClassPtr klass, int32_t contextInstanceID);

    void AddRef();
    // The last user's release also drops the map's reference, which frees the cache.
    void Release();

    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    ScriptingClassPtr GetClass() const { return m_Class; }
    int32_t GetScriptType() const { return m_ScriptType; }
    uint32_t GetClassKeyHash() const { return m_ClassKeyHash; }
    bool IsStateMachineBehaviour() const { return m_IsStateMachineBehaviour; }
    bool IsSharedBetweenAnimators() const { return m_IsShared; }
    const MethodTable& GetMethods() const { return m_Methods; }
    // The empty handle for an index past the table.
    const ScriptingMethodRef& GetMethod(int32_t index) const;

    // "assembly:namespace:Outer+Name", or "ClassNotFound" without a class.
    static std::string ClassKey(ScriptingClassPtr klass);
    static uint32_t ClassKeyHash(ScriptingClassPtr klass);
    // The text for an invalid script type; empty for valid ones. An empty name shows as "Unknown".
    static std::string ValidationMessage(int32_t scriptType, const char* className);

    // The class's script-field command lists; null until the first transfer that needs them.
    ScriptFieldCommandCache* GetFieldCommandCache() const { return m_FieldCommands.load(std::memory_order_acquire); }
    // Installs the table unless another thread was first; answers the one that is installed.
    ScriptFieldCommandCache* InstallFieldCommandCache(ScriptFieldCommandCache* commands);

    // Only Release frees a cache; it takes the command lists with it.
    ~TarmicScriptCache();

private:
    TarmicScriptCache(ScriptingClassPtr klass, uint32_t hash);
    void Build(int32_t contextInstanceID);
    void FillMethods(int32_t contextInstanceID);

    std::atomic<int32_t> m_RefCount;
    ScriptingClassPtr m_Class;
    MethodTable m_Methods;
    int32_t m_ScriptType;
    uint32_t m_ClassKeyHash;
    bool m_IsStateMachineBehaviour;
    bool m_IsShared;
    std::atomic<ScriptFieldCommandCache*> m_FieldCommands;
};
