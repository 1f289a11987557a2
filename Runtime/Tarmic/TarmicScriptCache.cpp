// Building and sharing the per-class message tables of script classes.
#include "Runtime/Tarmic/TarmicScriptCache.h"

#include <atomic>
#include <string_view>
#include <unordered_map>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Tarmic/ScriptFieldCommands.h"
#include "Runtime/Tarmic/ScriptObjectQueries.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/TarmicManager.h"

namespace
{
    // Builds a table for a script class that maps message numbers to the methods receiving them,
    // and shares it among the assets that use the class. Get hashes the class's key and looks the
    // hash up in the scripting manager under its cache lock. On a miss it runs Build, which sorts
    // the class into a script type and lets FillMethods check and store its methods. A method that
    // fails its signature check leaves its slot empty. Get hands the caller one reference, to be
    // returned with Release. Without a manager nothing is shared.
    constexpr uint32_t kClassKeySeed = 0xd00dd00d;
    // Problems found while checking a script class.
    constexpr int kScriptCheckModeFlags = kScriptCompileError | kLog;
    const char* const kCacheSourcePath = "Runtime/Tarmic/TarmicScriptCache";

    // The position of a name is its message index, so the order has to match the kScriptMessage
    // constants used in FillMethods. "Start" and "Main" stand here twice, at 4 and 5 and again at
    // 10 and 11: a method returning an enumerator is refused for one slot of its name and taken
    // for the other.
    const char* const kFixedMessageNames[kScriptMessageFixedCount] = {
        "Update", "LateUpdate", "FixedUpdate", "Awake", "Start", "Main", "OnRenderObject", "OnEnable", "OnDisable", "OnDisableINTERNAL",
        "Start", "Main", "OnRenderImage", "OnDrawGizmos", "OnGUI", "OnValidate", "OnSerializeNetworkView", "OnNetworkInstantiate",
        "OnDestroy", "OnAudioFilterRead", "OnDidApplyAnimationProperties", "OnStateEnter", "OnStateExit", "OnStateUpdate", "OnStateMove",
        "OnStateIK", "OnStateMachineEnter", "OnStateMachineExit",
    };

    std::atomic<RPCRegistrationHook> s_RPCHook{nullptr};

    // The classes a build consults, from the scripting manager's table; without a manager none
    // are known and every class counts as deriving from neither script base.
    const CommonScriptingClasses& Classes()
    {
        static const CommonScriptingClasses kNone;
        const TarmicManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? manager->GetCommonClasses() : kNone;
    }

    bool DerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
    {
        return klass != nullptr && base != nullptr && ScriptingClassIsSubclassOf(klass, base);
    }

    const char* NameOr(const char* name, const char* fallback)
    {
        return name != nullptr ? name : fallback;
    }

    void LogScriptCheck(const std::string& message, int32_t contextInstanceID)
    {
        LogMessage(message, 0, kCacheSourcePath, 0, kScriptCheckModeFlags, contextInstanceID);
    }

    ScriptingClassPtr ParameterClass(ScriptingMethodPtr method, int32_t index)
    {
        return ScriptingClassFromType(ScriptingMethodGetParamType(method, index));
    }

    struct ExpectedType
    {
        ScriptingClassPtr klass;
        const char* name;
    };

    // Exactly count parameters, each System.Object or a class the expected type is assignable to.
    bool CheckParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, const ExpectedType* expected, int32_t count, int32_t contextInstanceID)
    {
        const char* className = NameOr(ScriptingClassGetName(klass), "");
        const char* methodName = NameOr(ScriptingMethodGetName(method), "");
        if (ScriptingMethodGetParamCount(method) != count)
        {
            LogScriptCheck(Format("Script error (%s): %s.\n", className, methodName) + Format("The function must have exactly %i parameters.\n", count) +
                    "The function will be ignored.",
                contextInstanceID);
            return false;
        }
        ScriptingClassPtr systemObject = Classes().systemObject;
        for (int32_t i = 0; i < count; ++i)
        {
            ScriptingClassPtr parameter = ParameterClass(method, i);
            // The expected class must derive from the declared one, so a method may name a base
            // class for its parameter but not a more special one. If the expected class is
            // unknown, only System.Object passes.
            const bool fits = parameter != nullptr && (parameter == systemObject || DerivesFrom(expected[i].klass, parameter));
            if (fits)
                continue;
            std::string names;
            for (int32_t j = 0; j < count; ++j)
            {
                if (j > 0)
                    names += " and ";
                names += expected[j].name;
            }
            LogScriptCheck(Format("Script error(%s): %s.\n", className, methodName) + "The function parameters have to be of type: " + names + "." + "\n" +
                    "The function will be ignored.",
                contextInstanceID);
            return false;
        }
        return true;
    }

    // The keys are views of the strings returned by ScriptingMethodGetName, so the map copies no
    // text and is good only while those strings live. FillMethods uses it within a single call.
    typedef std::unordered_map<std::string_view, ScriptingMethodPtr> MethodsByName;

    // Instance methods of the class and its bases below the engine's Object: a derived class hides
    // a base's method of the same name, and the first of several same-named ones of a class wins.
    MethodsByName CollectInstanceMethods(ScriptingClassPtr klass, ScriptingClassPtr stopClass)
    {
        MethodsByName methods;
        std::vector<ScriptingMethodRef> own;
        for (ScriptingClassPtr current = klass; current != nullptr && current != stopClass; current = ScriptingClassGetParent(current))
        {
            own.clear();
            ScriptingClassGetMethods(current, own);
            for (const ScriptingMethodRef& method : own)
            {
                // emplace leaves an existing entry alone, which is what lets the derived class
                // win. Static methods are passed over before that, so a static Awake in a derived
                // class does not hide an instance Awake of its base.
                if (ScriptingMethodIsInstance(method.method))
                    methods.emplace(ScriptingMethodGetName(method.method), method.method);
            }
        }
        return methods;
    }

    bool ReturnsEnumerator(ScriptingMethodPtr method)
    {
        // An exact comparison: a method declared to return some other type that implements the
        // enumerator interface does not count as a coroutine.
        ScriptingClassPtr enumerator = Classes().iEnumerator;
        return enumerator != nullptr && ScriptingClassFromType(ScriptingMethodGetReturnType(method)) == enumerator;
    }

    // The parameter types of the animator callbacks: the longer form first.
    void StateMachineTypes(int32_t index, ExpectedType (&types)[4], int32_t& fullCount)
    {
        const CommonScriptingClasses& c = Classes();
        // The optional parameter is the last in both forms, so a check with a count of fullCount -
        // 1 just leaves it out: 3 of 4 for OnStateEnter, 2 of 3 for OnStateMachineEnter. In the
        // second case types[3] is not set and must not be read.
        if (index <= kScriptMessageStateIK)
        {
            types[0] = { c.animator, "Animator" };
            types[1] = { c.animatorStateInfo, "AnimatorStateInfo" };
            types[2] = { c.int32, "System.Int32" };
            types[3] = { c.animatorControllerPlayable, "AnimatorControllerPlayable" };
            fullCount = 4;
        }
        else
        {
            types[0] = { c.animator, "Animator" };
            types[1] = { c.int32, "System.Int32" };
            types[2] = { c.animatorControllerPlayable, "AnimatorControllerPlayable" };
            fullCount = 3;
        }
    }

    // Why a one-parameter method does not fit a registered message; empty when it does.
    std::string ParameterMismatch(const MessageIdentifier& message, ScriptingClassPtr parameter)
    {
        const CommonScriptingClasses& c = Classes();
        ScriptingClassPtr named = nullptr;
        if (message.parameterClassName != nullptr && message.parameterClassName[0] != '\0')
            named = FindEngineScriptClass(message.parameterClassName, true);
        // The null test keeps an unresolved parameter type from matching a named class that was
        // not found either, as both would be null.
        if (parameter != nullptr && (parameter == named || parameter == c.systemObject))
            return std::string();
        ScriptingClassPtr expected = named;
        bool fits = false;
        std::string typeName;
        switch (message.parameterClassID)
        {
            case kMessageParameterCollision2D: expected = c.collision2D; typeName = "Collision2D"; break;
            case kMessageParameterCollision: expected = c.collision; typeName = "Collision"; break;
            case kMessageParameterScriptObject: fits = parameter != nullptr; break;
            case kMessageParameterBool: expected = c.boolean; typeName = "Boolean"; break;
            case kMessageParameterInt: expected = c.int32; typeName = "Int32"; break;
            case kMessageParameterFloat: expected = c.single; typeName = "Single"; break;
            default:
                if (message.parameterClassID > 0 && message.parameterClassID < kMessageParameterInt)
                {
                    // Native classes are compared the other way round from CheckParameters: the
                    // class the method declares has to derive from the one the message carries. A
                    // parameter with a negative ID does not fit.
                    const int32_t nativeID = GetNativeClassIDForScriptClass(parameter);
                    fits = nativeID >= 0 && ClassRegistry::Get().IsDerivedFrom(nativeID, message.parameterClassID);
                    typeName = NameOr(ClassRegistry::Get().ClassIDToName(message.parameterClassID), "");
                }
                break;
        }
        if (!fits && expected != nullptr && parameter == expected)
            fits = true;
        if (fits)
            return std::string();
        if (named != nullptr)
            typeName = NameOr(ScriptingClassGetName(named), "");
        else if (expected != nullptr)
            typeName = NameOr(ScriptingClassGetName(expected), typeName.c_str());
        // The fixed wording keeps this result from being empty, which FillMethods would take for a
        // match.
        return "This message parameter has to be of type: " + typeName + "\n";
    }
}

// Affects later builds only; a class whose cache exists is not scanned again for it. Passing null
// turns the scan off.
void RegisterRPCHook(RPCRegistrationHook hook)
{
    s_RPCHook.store(hook, std::memory_order_release);
}

TarmicScriptCache::TarmicScriptCache(ScriptingClassPtr klass, uint32_t hash)
    : m_RefCount(1)
    , m_Class(klass)
    , m_ScriptType(kScriptTypeNotInitialized)
    , m_ClassKeyHash(hash)
    , m_IsStateMachineBehaviour(false)
    , m_IsShared(false)
    , m_FieldCommands(nullptr)
{
}

TarmicScriptCache::~TarmicScriptCache()
{
    DestroyScriptFieldCommandCache(m_FieldCommands.load(std::memory_order_acquire));
}

// Settles a race between threads that have each made a command cache: the first exchange from null
// wins, and the others get the winner's pointer. A caller that gets back a pointer other than its
// own still owns the one it passed in, while an installed one is destroyed with this object.
ScriptFieldCommandCache* TarmicScriptCache::InstallFieldCommandCache(ScriptFieldCommandCache* commands)
{
    ScriptFieldCommandCache* expected = nullptr;
    if (m_FieldCommands.compare_exchange_strong(expected, commands, std::memory_order_seq_cst))
        return commands;
    return expected;
}

std::string TarmicScriptCache::ClassKey(ScriptingClassPtr klass)
{
    // Missing classes share this key and so one cache. It has no colon, while the key of a real
    // class has at least two, so they cannot be equal.
    if (klass == nullptr)
        return "ClassNotFound";
    std::string nested = NameOr(ScriptingClassGetName(klass), "");
    // Outer class names are put in front one by one, so a class Inner within Middle within Outer
    // gives "Outer+Middle+Inner". Without them, nested classes of the same name in one assembly
    // could end up with the same key.
    for (ScriptingClassPtr outer = ScriptingClassGetDeclaringType(klass); outer != nullptr; outer = ScriptingClassGetDeclaringType(outer))
        nested = std::string(NameOr(ScriptingClassGetName(outer), "")) + "+" + nested;
    ScriptingImagePtr image = ScriptingClassGetImage(klass);
    return Format("%s:%s:%s", Tarmic::ImageGetName(image), NameOr(ScriptingClassGetNamespace(klass), ""), nested.c_str());
}

uint32_t TarmicScriptCache::ClassKeyHash(ScriptingClassPtr klass)
{
    const std::string key = ClassKey(klass);
    return MurmurHash2A(key.data(), key.size(), kClassKeySeed);
}

// The caller owns the reference it gets and ends it with Release. contextInstanceID tells the log
// which object a problem belongs to. It reaches Build only when the cache is new, so a second
// script sharing the cache does not log the same problems again.
TarmicScriptCache* TarmicScriptCache::Get(ScriptingClassPtr klass, int32_t contextInstanceID)
{
    const uint32_t hash = ClassKeyHash(klass);
    TarmicManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
    {
        // This cache is in no map, so its first reference is the caller's, and a single Release
        // deletes it while there is still no manager. An AddRef here would leave one reference
        // over.
        TarmicScriptCache* cache = ORVIX_NEW(TarmicScriptCache, kMemTarmic)(klass, hash);
        cache->Build(contextInstanceID);
        return cache;
    }
    // Held through the search, the build and the registration, so two threads asking for one class
    // cannot both build it. AddRef takes the same lock again on this thread, so the lock must
    // allow re-entry.
    Mutex::AutoLock lock(manager->GetCacheLock());
    TarmicScriptCache* cache = manager->FindCache(hash);
    if (cache == nullptr)
    {
        // The new cache's first reference is the map's.
        cache = ORVIX_NEW(TarmicScriptCache, kMemTarmic)(klass, hash);
        // The cache is filled before AddRef enters it in the map, so other threads cannot find it
        // half built. A new cache leaves with a count of 2, the map's and the caller's; a second
        // Get makes it 3.
        cache->Build(contextInstanceID);
    }
    cache->AddRef();
    return cache;
}

void TarmicScriptCache::AddRef()
{
    m_RefCount.fetch_add(1, std::memory_order_acq_rel);
    if (TarmicManager* manager = GetScriptingManagerPtr())
    {
        Mutex::AutoLock lock(manager->GetCacheLock());
        // Get relies on this step to enter a new cache in the map; for a class already there it
        // changes nothing.
        if (manager->FindCache(m_ClassKeyHash) == nullptr)
            manager->RegisterCache(this);
    }
}

void TarmicScriptCache::Release()
{
    TarmicManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            ORVIX_DELETE(this, kMemTarmic);
        return;
    }
    // Decrement and the map's clean-up are one step, so a Get on another thread never finds a
    // cache whose last user is just leaving.
    bool freeNow = false;
    {
        Mutex::AutoLock lock(manager->GetCacheLock());
        const int32_t left = m_RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left > 0)
            manager->UnregisterCache(m_ClassKeyHash);
        else
            freeNow = true;
    }
    if (freeNow)
        ORVIX_DELETE(this, kMemTarmic);
}

const ScriptingMethodRef& TarmicScriptCache::GetMethod(int32_t index) const
{
    // One empty entry shared by the failed lookups. It also answers for caches of unusable
    // classes, whose table has no slots, and for messages registered after the build, whose slots
    // lie past the end.
    static const ScriptingMethodRef kEmpty;
    if (index < 0 || static_cast<size_t>(index) >= m_Methods.size())
        return kEmpty;
    return m_Methods[static_cast<size_t>(index)];
}

std::string TarmicScriptCache::ValidationMessage(int32_t scriptType, const char* className)
{
    const char* name = className != nullptr && className[0] != '\0' ? className : "Unknown";
    switch (scriptType)
    {
        case kScriptTypeMissing: return "The referenced script on this Behaviour is missing!";
        case kScriptTypeGeneric: return Format("The class named '%s' is generic. Generic TarmicBehaviours are not supported!", name);
        case kScriptTypeInterface: return Format("The class named '%s' is an interface. The script can't be an interface!", name);
        case kScriptTypeAbstract: return Format("The class named '%s' is abstract. The script class can't be abstract!", name);
        case kScriptTypeClassNotFound: return Format("The class named '%s' does not exist!", name);
        case kScriptTypeNotDerived: return Format("The class named '%s' is not derived from TarmicBehaviour or ScriptableObject!", name);
        case kScriptTypeNotInitialized: return Format("The class named '%s' is not yet initialized!", name);
        default: return std::string();
    }
}

void TarmicScriptCache::Build(int32_t contextInstanceID)
{
    // The tests below stop at the first match, so the unusable kinds come before the base classes:
    // an abstract behaviour is reported as abstract, not as a behaviour. Without a manager the
    // base classes are null, and a concrete, non-generic class ends as kScriptTypeNotDerived.
    const CommonScriptingClasses& c = Classes();
    if (m_Class == nullptr)
    {
        m_ScriptType = kScriptTypeMissing;
        return;
    }
    // Interfaces carry the abstract flag too; their own code says more.
    if (ScriptingClassIsInterface(m_Class))
        m_ScriptType = kScriptTypeInterface;
    else if (ScriptingClassIsAbstract(m_Class))
        m_ScriptType = kScriptTypeAbstract;
    else if (ScriptingClassIsGeneric(m_Class))
        m_ScriptType = kScriptTypeGeneric;
    else if (DerivesFrom(m_Class, c.tarmicBehaviour))
        m_ScriptType = kScriptTypeBehaviour;
    else if (DerivesFrom(m_Class, c.scriptableObject))
        m_ScriptType = kScriptTypeScriptableObject;
    else
        m_ScriptType = kScriptTypeNotDerived;
    // An unusable class ends here with no method slots and both flags still false.
    if (!IsValidScriptType(m_ScriptType))
        return;
    FillMethods(contextInstanceID);
    m_IsStateMachineBehaviour = DerivesFrom(m_Class, c.stateMachineBehaviour);
    m_IsShared = c.sharedBetweenAnimatorsAttribute != nullptr && ScriptingClassHasAttribute(m_Class, c.sharedBetweenAnimatorsAttribute);
}

void TarmicScriptCache::FillMethods(int32_t contextInstanceID)
{
    const CommonScriptingClasses& c = Classes();
    MessageHandler* messages = GetMessageHandlerPtr();
    // Without a message handler only the fixed slots exist. Message j sits at
    // kScriptMessageFixedCount + j, so with 28 fixed names message 3 has slot 31. The table's size
    // is set by the messages registered at this moment.
    const int32_t messageCount = messages != nullptr ? messages->GetMessageCount() : 0;
    m_Methods.assign(static_cast<size_t>(kScriptMessageFixedCount + messageCount), ScriptingMethodRef());

    const MethodsByName methods = CollectInstanceMethods(m_Class, c.engineObject);
    const char* className = NameOr(ScriptingClassGetName(m_Class), "");
    const bool isStateMachine = DerivesFrom(m_Class, c.stateMachineBehaviour);
    for (int32_t index = 0; index < kScriptMessageFixedCount; ++index)
    {
        const char* name = kFixedMessageNames[index];
        ScriptingMethodPtr method = nullptr;
        if (index >= kScriptMessageStateEnter)
        {
            // In a class that is not a state machine behaviour, a method called OnStateEnter is an
            // ordinary method and is not bound to the slot.
            if (!isStateMachine)
                continue;
            method = FindMethodUpTo(name, m_Class, c.stateMachineBehaviour).method;
            if (method == nullptr)
                continue;
            ExpectedType types[4];
            int32_t fullCount = 0;
            StateMachineTypes(index, types, fullCount);
            const int32_t count = ScriptingMethodGetParamCount(method);
            if ((count == fullCount || count == fullCount - 1) && !CheckParameters(method, m_Class, types, count, contextInstanceID))
                continue;
            m_Methods[static_cast<size_t>(index)].method = method;
            continue;
        }
        auto found = methods.find(name);
        if (found == methods.end())
            continue;
        method = found->second;
        bool accepted = true;
        switch (index)
        {
            case kScriptMessageRenderImage:
            {
                const ExpectedType types[] = { { c.renderTexture, "RenderTexture" }, { c.renderTexture, "RenderTexture" } };
                accepted = CheckParameters(method, m_Class, types, 2, contextInstanceID);
                break;
            }
            case kScriptMessageSerializeNetView:
            {
                const ExpectedType types[] = { { c.bitStream, "BitStream" }, { c.networkMessageInfo, "NetworkMessageInfo" } };
                // The second parameter is optional. One declared parameter is checked against
                // BitStream alone; 0 or 3 are checked as 2 and so refused with a message asking
                // for exactly 2.
                const int32_t count = ScriptingMethodGetParamCount(method) == 1 ? 1 : 2;
                accepted = CheckParameters(method, m_Class, types, count, contextInstanceID);
                break;
            }
            case kScriptMessageNetworkInstantiate:
            {
                const ExpectedType types[] = { { c.networkMessageInfo, "NetworkMessageInfo" } };
                accepted = CheckParameters(method, m_Class, types, 1, contextInstanceID);
                break;
            }
            case kScriptMessageAudioFilterRead:
            {
                const ExpectedType types[] = { { c.singleArray, "System.Single[]" }, { c.int32, "System.Int32" } };
                accepted = CheckParameters(method, m_Class, types, 2, contextInstanceID);
                break;
            }
            default:
                if (ScriptingMethodGetParamCount(method) != 0)
                {
                    LogScriptCheck(std::string("Script error (") + className + "): " + name + "() can not take parameters.", contextInstanceID);
                    accepted = false;
                }
                else if (ReturnsEnumerator(method))
                {
                    // Nothing is logged here, because the same method comes up again under its
                    // coroutine slot and is taken there. An Update that returns an enumerator, by
                    // contrast, is logged and dropped below.
                    if (index == kScriptMessageStart || index == kScriptMessageMain)
                        accepted = false;
                    else if (index != kScriptMessageCoroutineStart && index != kScriptMessageCoroutineMain)
                    {
                        LogScriptCheck(std::string("Script error (") + className + "): " + name + "() can not be a coroutine.", contextInstanceID);
                        accepted = false;
                    }
                }
                break;
        }
        if (accepted)
            m_Methods[static_cast<size_t>(index)].method = method;
    }

    for (int32_t j = 0; j < messageCount; ++j)
    {
        const MessageIdentifier message = messages->MessageIDToMessageIdentifier(j);
        if (!message.HasOption(MessageIdentifier::kSendToScripts) || message.messageName == nullptr)
            continue;
        auto found = methods.find(message.messageName);
        if (found == methods.end())
            continue;
        ScriptingMethodPtr method = found->second;
        const int32_t count = ScriptingMethodGetParamCount(method);
        const bool carriesParameter = message.parameterClassID != kMessageParameterNone ||
            (message.parameterClassName != nullptr && message.parameterClassName[0] != '\0');
        // An empty reason stands for acceptance. A method with no parameter passes even when the
        // message carries one, so a script may leave out an argument it does not need.
        std::string reason;
        if (count >= 2)
            reason = "The message must have 0 or 1 parameters.\n";
        else if (count == 1 && !carriesParameter)
            reason = "The message may not have any parameters.\n";
        else if (count == 1)
            reason = ParameterMismatch(message, ParameterClass(method, 0));
        if (!reason.empty())
        {
            LogScriptCheck(std::string("Script error: ") + message.messageName + "\n" + reason + "The message will be ignored.", contextInstanceID);
            continue;
        }
        m_Methods[static_cast<size_t>(kScriptMessageFixedCount + j)].method = method;
    }

    // Read once into a local, so a hook changed by another thread meanwhile cannot turn null
    // between the test and the call.
    RPCRegistrationHook hook = s_RPCHook.load(std::memory_order_acquire);
    if (hook != nullptr && c.rpc != nullptr)
    {
        std::vector<ScriptingMethodRef> own;
        // Walks the classes afresh because the map holds one method per name. Hidden base methods
        // and overloads are reported too, so the hook may get a name several times. When the build
        // comes from Get with a manager, the hook runs with the cache lock held and must not wait
        // for a thread that needs it.
        for (ScriptingClassPtr current = m_Class; current != nullptr && current != c.engineObject; current = ScriptingClassGetParent(current))
        {
            own.clear();
            ScriptingClassGetMethods(current, own);
            for (const ScriptingMethodRef& method : own)
            {
                if (ScriptingMethodIsInstance(method.method) && ScriptingMethodHasAttribute(method.method, c.rpc))
                    hook(ScriptingMethodGetName(method.method));
            }
        }
    }
}
