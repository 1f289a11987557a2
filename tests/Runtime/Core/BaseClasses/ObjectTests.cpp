// Tests of the object base: instance IDs, creation modes, lookup, destruction order, events,
// the packed word, and the bridges to the persistent manager and the script runtime.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/EditorExtension.h"
#include "Runtime/Core/BaseClasses/EventManager.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/BaseClasses/ScriptingObjectBridge.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Records what the object system shows at the moment CleanupBeforeDestroy runs.
    class ProbeObject : public EditorExtension
    {
    public:
        typedef EditorExtension Super;
        static constexpr int32_t kClassID = 301;
        static constexpr const char* kClassName = "ProbeObject";
        static constexpr bool kIsAbstract = false;

        explicit ProbeObject(MemLabelId label) : EditorExtension(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
        // The results go into statics because the object may already be deleted when the test
        // reads them.
        void CleanupBeforeDestroy() override
        {
            s_IDDuringCleanup = GetInstanceID();
            // Looks itself up by its own ID; null here means the map entry went before the
            // clean-up ran.
            s_FoundDuringCleanup = Object::IDToPointer(GetInstanceID());
            s_CleanupCalls++;
        }

        static int32_t s_IDDuringCleanup;
        static Object* s_FoundDuringCleanup;
        static int s_CleanupCalls;
    };
    int32_t ProbeObject::s_IDDuringCleanup = 0;
    Object* ProbeObject::s_FoundDuringCleanup = nullptr;
    int ProbeObject::s_CleanupCalls = 0;

    class ObjectTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureTestClassRegistered<ProbeObject>();
        }
        void TearDown() override
        {
            // The hooks are process-wide and reach data local to a test, so empty tables are put
            // back even when a test ends early.
            SetPersistentObjectHooks(PersistentObjectHooks{});
            SetObjectScriptingHooks(ObjectScriptingHooks{});
        }

        // Instance ID 0 asks for a new run-time ID; any other value is used as given, like the ID
        // of a loaded object.
        static Object* Make(int32_t classID = EditorExtension::kClassID, int32_t instanceID = 0, ObjectCreationMode mode = kCreateNormal)
        {
            return Object::Produce(classID, instanceID, kMemBaseObject, mode);
        }
    };
}

TEST_F(ObjectTests, RunTimeIDsStartAtMinusTwelveAndJumpAfterReservation)
{
    // Runs in a fresh process so that no object exists before the first one made here.
    std::string previousStyle = GTEST_FLAG_GET(death_test_style);
    // The threadsafe style starts the test binary again for the child instead of just forking, so
    // objects made by earlier tests are not there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code. IDs go down by 2 in all three creation modes: -12,
    // -14, -16. The first reservation makes the next ID -10002, and the second changes nothing, so
    // the one after is -10004.
    EXPECT_EXIT(
        {
            EnsureEngineClassesRegistered();
            Object* first = Object::Produce(18, 0, kMemBaseObject, kCreateNormal);
            Object* second = Object::Produce(18, 0, kMemBaseObject, kCreateNoRegistration);
            Object* third = Object::Produce(18, 0, kMemBaseObject, kCreateLockHeld);
            Object::ReserveRuntimeInstanceIDs();
            Object* fourth = Object::Produce(18, 0, kMemBaseObject, kCreateNormal);
            Object::ReserveRuntimeInstanceIDs();
            Object* fifth = Object::Produce(18, 0, kMemBaseObject, kCreateNormal);
            bool ok = first->GetInstanceID() == -12 && second->GetInstanceID() == -14 && third->GetInstanceID() == -16 &&
                fourth->GetInstanceID() == -10002 && fifth->GetInstanceID() == -10004;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The flag is global to the test program, so later tests get the old style back.
    GTEST_FLAG_SET(death_test_style, previousStyle);
}

TEST_F(ObjectTests, ProducedObjectsAreRegisteredWithTheirClass)
{
    Object* a = Make();
    Object* b = Make();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Nothing else makes an object between the two calls, so the IDs are exactly one step of 2
    // apart.
    EXPECT_EQ(b->GetInstanceID(), a->GetInstanceID() - 2);
    EXPECT_EQ(a->GetInstanceID() % 2, 0);
    EXPECT_LT(a->GetInstanceID(), -10);
    EXPECT_EQ(Object::IDToPointer(a->GetInstanceID()), a);
    EXPECT_EQ(a->GetClassID(), 18);
    EXPECT_STREQ(a->GetClassName(), "EditorExtension");
    EXPECT_EQ(a->GetMemoryLabel(), kMemBaseObject);
    DestroySingleObject(a);
    DestroySingleObject(b);
}

TEST_F(ObjectTests, ProduceRefusesClassesWithoutAFactory)
{
    EXPECT_EQ(Make(Object::kClassID), nullptr);      // the root has no factory
    EXPECT_EQ(Make(NamedObject::kClassID), nullptr); // abstract: produces nothing
    EXPECT_EQ(Make(7), nullptr);                     // unused class ID
    EXPECT_EQ(Make(-1), nullptr);
}

TEST_F(ObjectTests, LoadedObjectsRegisterOnlyWhenTheModeSaysSo)
{
    // The object carries its ID at once, but lookups cannot find it until it is registered.
    Object* deferred = Make(18, 5000, kCreateNoRegistration);
    ASSERT_NE(deferred, nullptr);
    EXPECT_EQ(deferred->GetInstanceID(), 5000);
    EXPECT_EQ(Object::IDToPointer(5000), nullptr);
    // RegisterLoadedInstance is called with the object lock held, which is the pattern for
    // publishing an object made without registration.
    LockObjectCreation();
    deferred->RegisterLoadedInstance();
    UnlockObjectCreation();
    EXPECT_EQ(Object::IDToPointer(5000), deferred);

    Object* immediate = Make(18, 5002, kCreateNormal);
    EXPECT_EQ(Object::IDToPointer(5002), immediate);
    // kCreateLockHeld tells Produce that the caller already holds the object lock, so the lock has
    // to be taken around the call.
    LockObjectCreation();
    Object* lockHeld = Make(18, 5004, kCreateLockHeld);
    UnlockObjectCreation();
    EXPECT_EQ(Object::IDToPointer(5004), lockHeld);

    for (int32_t id : { 5000, 5002, 5004 })
        DestroyObjectByInstanceID(id);
    EXPECT_EQ(Object::IDToPointer(5000), nullptr);
}

TEST_F(ObjectTests, ADuplicateIDKeepsTheFirstObjectEvenWhenTheSecondIsDestroyed)
{
    LogCapture log;
    Object* first = Make(18, 6000);
    // Production still succeeds for an ID in use. The second object has the ID 6000 as well, but
    // the map goes on naming the first.
    Object* second = Make(18, 6000);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Object::IDToPointer(6000), first);
    EXPECT_TRUE(log.Contains("Instance ID 6000 is already used"));
    // The map entry must go only with the object it points to. Erasing by ID alone would make the
    // first object impossible to find here.
    DestroySingleObject(second);
    EXPECT_EQ(Object::IDToPointer(6000), first);
    DestroySingleObject(first);
    EXPECT_EQ(Object::IDToPointer(6000), nullptr);
}

TEST_F(ObjectTests, ReservedKeysAndZeroNeverNameAnObject)
{
    LogCapture log;
    // None of these values can be the ID of a registered object, so both queries must turn them
    // down.
    for (int32_t id : { 0, -1, -2 })
    {
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
        EXPECT_FALSE(Object::IsAvailable(id));
    }
    // Only the registration is refused. The object exists all the same, so the test has to destroy
    // it.
    Object* bad = Make(18, -1);
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(log.Contains("cannot be registered"));
    EXPECT_EQ(Object::IDToPointer(-1), nullptr);
    DestroySingleObject(bad);
}

TEST_F(ObjectTests, DestructionLeavesTheMapBeforeCleanupAndClearsTheID)
{
    Object* probe = Make(ProbeObject::kClassID);
    ASSERT_NE(probe, nullptr);
    int32_t id = probe->GetInstanceID();
    ProbeObject::s_CleanupCalls = 0;
    // Does the first half of destruction and leaves the memory in place, so the object can still
    // be inspected afterwards.
    probe->UnregisterInstance();
    EXPECT_EQ(ProbeObject::s_CleanupCalls, 1);
    // During the clean-up the object still knew its ID, while the map no longer led to it. The ID
    // turns to 0 only afterwards.
    EXPECT_EQ(ProbeObject::s_IDDuringCleanup, id);
    EXPECT_EQ(ProbeObject::s_FoundDuringCleanup, nullptr);
    EXPECT_EQ(probe->GetInstanceID(), 0);
    // Frees the object without going through the unregister steps a second time.
    Object::DeleteWithoutUnregister(probe);

    // The full path runs the clean-up exactly once.
    Object* other = Make(ProbeObject::kClassID);
    ProbeObject::s_CleanupCalls = 0;
    DestroySingleObject(other);
    EXPECT_EQ(ProbeObject::s_CleanupCalls, 1);
}

namespace
{
    // One record serves as user data for both callbacks. The letter in each entry tells which one
    // ran.
    struct EventRecord
    {
        std::vector<std::string> calls;
        Object* object = nullptr;
    };

    // Also keeps the object it was given, so the test can check which one was announced.
    void RecordA(void* userData, Object* object, int eventType)
    {
        EventRecord* record = static_cast<EventRecord*>(userData);
        record->calls.push_back("A" + std::to_string(eventType));
        record->object = object;
    }

    void RecordB(void* userData, Object*, int eventType)
    {
        static_cast<EventRecord*>(userData)->calls.push_back("B" + std::to_string(eventType));
    }
}

TEST_F(ObjectTests, DestructionTellsEachListenerOnceAndFreesTheList)
{
    // The event manager is shared by the whole process, so the node count is compared with its
    // value at the start and not with zero.
    size_t nodesBefore = GetEventManager().GetLiveNodeCount();
    EventRecord record;
    Object* object = Make();
    object->AddEventListener(RecordA, &record);
    object->AddEventListener(RecordB, &record);
    EXPECT_TRUE(object->HasEventListener(RecordA, &record));
    EXPECT_EQ(GetEventManager().GetLiveNodeCount(), nodesBefore + 2);
    DestroySingleObject(object);
    std::vector<std::string> calls = record.calls;
    // Sorting makes the check independent of the order in which the listeners run. The 2 is the
    // event type sent on destruction.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{ "A2", "B2" }));
    // The object is gone by now; its address is compared but not followed.
    EXPECT_EQ(record.object, object);
    EXPECT_EQ(GetEventManager().GetLiveNodeCount(), nodesBefore);
}

TEST_F(ObjectTests, HideFlagsUseSixBitsAndLeaveTheRestOfTheWord)
{
    // Uses a label other than the usual one of these tests, so that damage to the label bits would
    // be noticed.
    Object* object = Object::Produce(18, 0, kMemManager, kCreateNormal);
    object->SetIsPersistent(true);
    // 0xFF has eight bits set and the field keeps six, so 0x3F is read back. The two extra bits
    // must not spill into the class ID, the label or the persistent flag.
    object->SetHideFlags(0xFF);
    EXPECT_EQ(object->GetHideFlags(), 0x3Fu);
    EXPECT_EQ(object->GetClassID(), 18);
    EXPECT_EQ(object->GetMemoryLabel(), kMemManager);
    EXPECT_TRUE(object->IsPersistent());
    // 0x41 is bit 6 plus bit 0. Bit 6 lies outside the field, so 0x01 remains, which also shows
    // that the old flags are replaced and not merged.
    object->SetHideFlags(0x41);
    EXPECT_EQ(object->GetHideFlags(), 0x01u);
    object->SetIsPersistent(false);
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(object->GetHideFlags(), 0x01u);
    EXPECT_EQ(object->GetClassID(), 18);
    DestroySingleObject(object);
}

TEST_F(ObjectTests, FindsObjectsByClassInIDOrder)
{
    std::vector<Object*> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(Make(ProbeObject::kClassID));
    Object* plain = Make();

    std::vector<Object*> probes;
    Object::FindObjectsOfType(ProbeObject::kClassID, probes, true);
    // Run-time IDs count down, so the object made last has the lowest ID and comes first. The
    // plain EditorExtension is absent because it is not a ProbeObject.
    EXPECT_EQ(probes, (std::vector<Object*>{ made[2], made[1], made[0] }));

    std::vector<int32_t> ids;
    Object::FindObjectIDsOfType(ProbeObject::kClassID, ids, true);
    EXPECT_EQ(ids, (std::vector<int32_t>{ made[2]->GetInstanceID(), made[1]->GetInstanceID(), made[0]->GetInstanceID() }));

    // Class 0 finds every live object, of any class.
    std::vector<Object*> all;
    Object::FindObjectsOfType(0, all, false);
    // The map holds each registered object once, so its size is the expected count.
    EXPECT_EQ(all.size(), InstanceIDMap::Get().Size());
    EXPECT_NE(std::find(all.begin(), all.end(), plain), all.end());
    std::vector<Object*> editorExtensions;
    Object::FindObjectsOfType(EditorExtension::kClassID, editorExtensions, false);
    // Derived classes count too: three probes and the plain object make four. More may be alive
    // from elsewhere, hence the lower bound.
    EXPECT_GE(editorExtensions.size(), 4u);

    for (Object* object : made)
        DestroySingleObject(object);
    DestroySingleObject(plain);
}

TEST_F(ObjectTests, ClearLoadedIDsZeroesOnlyLiveIDs)
{
    Object* a = Make();
    Object* b = Make();
    // Two live IDs are mixed with one that names nothing, a zero and a reserved key.
    int32_t ids[] = { a->GetInstanceID(), 424242, b->GetInstanceID(), 0, -1 };
    Object::ClearLoadedIDs(ids, 5);
    // Only IDs that name a live object are set to 0. The unknown 424242 and the reserved -1 stay
    // as they were.
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 424242);
    EXPECT_EQ(ids[2], 0);
    EXPECT_EQ(ids[4], -1);
    DestroySingleObject(a);
    DestroySingleObject(b);
}

namespace
{
    // The first part records what the hooks were asked; the two pointers are the answers that the
    // test sets up for them.
    struct PersistentCalls
    {
        std::vector<int32_t> loads;
        std::vector<std::pair<int32_t, int32_t>> unpersist;
        Object* loadResult = nullptr;
        Object* beingLoaded = nullptr;
    };
    // The hooks take no user data, so they reach the running test's record through this pointer.
    // It has to be set before a hook can be called.
    PersistentCalls* s_Persistent = nullptr;

    Object* HookLoad(int32_t id)
    {
        s_Persistent->loads.push_back(id);
        return s_Persistent->loadResult;
    }
    Object* HookBeingLoaded(int32_t) { return s_Persistent->beingLoaded; }
    // 777 is the one ID that counts as available without being in the map.
    bool HookAvailable(int32_t id) { return id == 777; }
    void HookUnpersist(int32_t id, int32_t mode) { s_Persistent->unpersist.push_back({ id, mode }); }
}

TEST_F(ObjectTests, AsksThePersistentManagerOnlyForWhatTheMapLacks)
{
    PersistentCalls calls;
    s_Persistent = &calls;
    PersistentObjectHooks hooks = {};
    hooks.loadObject = HookLoad;
    hooks.findObjectBeingLoaded = HookBeingLoaded;
    hooks.isObjectAvailable = HookAvailable;
    hooks.makeObjectUnpersistent = HookUnpersist;
    SetPersistentObjectHooks(hooks);

    Object* live = Make();
    Object* stranger = Make();
    calls.loadResult = stranger;
    // The map answers this one, so it must not show up in loads.
    EXPECT_EQ(Object::IDToPointerOrLoad(live->GetInstanceID()), live);
    // HookLoad gives back stranger for whatever ID it is asked, so this result can only have come
    // through the hook.
    EXPECT_EQ(Object::IDToPointerOrLoad(777), stranger);
    EXPECT_EQ(Object::IDToPointerOrLoad(-400), nullptr); // run-time IDs are never loaded
    EXPECT_EQ(calls.loads, (std::vector<int32_t>{ 777 }));

    // The hook now answers stranger for any ID. Getting live back below therefore proves that the
    // map is consulted first.
    calls.beingLoaded = stranger;
    EXPECT_EQ(Object::IDToPointerLocked(live->GetInstanceID(), true), live);
    EXPECT_EQ(Object::IDToPointerLocked(999, true), stranger);

    // The three cases are an ID in the map, one known only to the hook, and one known to neither.
    EXPECT_TRUE(Object::IsAvailable(live->GetInstanceID()));
    EXPECT_TRUE(Object::IsAvailable(777));
    EXPECT_FALSE(Object::IsAvailable(778));

    live->SetIsPersistent(true);
    // The ID has to be read first, because destruction clears it and frees the object.
    int32_t liveID = live->GetInstanceID();
    DestroySingleObject(live);
    int32_t strangerID = stranger->GetInstanceID();
    DestroyObjectByInstanceID(strangerID);
    EXPECT_EQ(Object::IDToPointer(strangerID), nullptr);
    // The persistent object destroyed directly is reported with mode 1, and the one destroyed by
    // ID with mode 0, even though it was never marked persistent.
    EXPECT_EQ(calls.unpersist, (std::vector<std::pair<int32_t, int32_t>>{ { liveID, 1 }, { strangerID, 0 } }));
    // Cleared only after the last destruction, since HookUnpersist writes through this pointer.
    s_Persistent = nullptr;
}

namespace
{
    // Stands in for the loader: its lock comes before the object lock, as in the persistent manager.
    Mutex* s_LoaderLock = nullptr;
    Object* s_ObjectBeingLoaded = nullptr;
    bool s_ObjectLockFreeInHook = false;
    // Kept past the hook: a thread still waiting for the object lock can only finish once the
    // lookup has returned and let go of it.
    std::future<void> s_LockProbe;

    // Takes the loader's lock and then has a second thread try the object lock. If the calling
    // thread held the object lock, that thread would be stuck until the lookup returned.
    Object* HookBeingLoadedUnderLoaderLock(int32_t)
    {
        Mutex::AutoLock loader(*s_LoaderLock);
        // The object lock is recursive, so only another thread can tell whether this one holds it.
        s_LockProbe = std::async(std::launch::async, [] {
            LockObjectCreation();
            UnlockObjectCreation();
        });
        // The time limit turns a possible deadlock into a false result. The future must not be a
        // local either: the destructor of a future from std::async waits for its thread, which
        // would block here for good.
        s_ObjectLockFreeInHook = s_LockProbe.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        return s_ObjectBeingLoaded;
    }
}

TEST_F(ObjectTests, TheBeingLoadedHookRunsWithoutTheObjectLock)
{
    Mutex loaderLock;
    s_LoaderLock = &loaderLock;
    PersistentObjectHooks hooks = {};
    hooks.findObjectBeingLoaded = HookBeingLoadedUnderLoaderLock;
    SetPersistentObjectHooks(hooks);
    // An ordinary object plays the one being loaded. The lookups that should reach the hook use
    // 424243, an ID that is not in the map.
    Object* loading = Make();
    s_ObjectBeingLoaded = loading;

    // The loader's order: its own lock, then the object lock (ThreadSanitizer reports the reverse).
    {
        Mutex::AutoLock loader(loaderLock);
        LockObjectCreation();
        UnlockObjectCreation();
    }

    EXPECT_EQ(Object::IDToPointerLocked(424243, true), loading);
    // The probe thread must have finished before the test goes on to reuse the future.
    s_LockProbe.wait();
    EXPECT_TRUE(s_ObjectLockFreeInHook) << "the hook was called with the object lock held";

    // A live object is found in the map without asking the loader.
    s_ObjectLockFreeInHook = false;
    // The hook would set the flag again if it ran, so a flag that stays false shows that it was
    // not called.
    EXPECT_EQ(Object::IDToPointerLocked(loading->GetInstanceID(), true), loading);
    EXPECT_FALSE(s_ObjectLockFreeInHook);

    s_ObjectBeingLoaded = nullptr;
    // The hook runs again but has nothing to offer, so the lookup ends in null.
    EXPECT_EQ(Object::IDToPointerLocked(424243, true), nullptr);
    s_LockProbe.wait();
    EXPECT_EQ(Object::IDToPointerLocked(0, true), nullptr);
    DestroySingleObject(loading);
    s_LoaderLock = nullptr;
}

namespace
{
    // Handles are given out from 100 upwards, so they differ from 0, which stands for no handle.
    struct ScriptCalls
    {
        std::vector<uint32_t> freed;
        std::vector<std::pair<ScriptingObjectPtr, Object*>> cachedPtrs;
        uint32_t nextHandle = 100;
    };
    ScriptCalls* s_Script = nullptr;

    uint32_t HookHandleNew(ScriptingObjectPtr) { return s_Script->nextHandle++; }
    void HookHandleFree(uint32_t handle) { s_Script->freed.push_back(handle); }
    // Records the pair without touching the script object, whose address is made up.
    void HookSetCachedPtr(ScriptingObjectPtr scriptObject, Object* native) { s_Script->cachedPtrs.push_back({ scriptObject, native }); }

    // Turns a number into a script object pointer that is good for comparing only; following it
    // would crash.
    ScriptingObjectPtr FakeScriptObject(uintptr_t value)
    {
        return reinterpret_cast<ScriptingObjectPtr>(value);
    }
}

TEST_F(ObjectTests, ScriptObjectBindingHoldsOneHandleAndIsUndoneOnDestroy)
{
    ScriptCalls calls;
    s_Script = &calls;
    // The table is filled by position: making a handle, freeing a handle, setting the cached
    // pointer.
    SetObjectScriptingHooks(ObjectScriptingHooks{ HookHandleNew, HookHandleFree, HookSetCachedPtr });

    Object* object = Make();
    object->SetCachedScriptingObject(FakeScriptObject(0x1000));
    EXPECT_EQ(object->GetScriptingHandle(), 100u);
    EXPECT_EQ(object->GetCachedScriptingObject(), FakeScriptObject(0x1000));

    // Rebinding releases the first handle and unhooks the first script object from us.
    object->SetCachedScriptingObject(FakeScriptObject(0x2000));
    EXPECT_EQ(object->GetScriptingHandle(), 101u);
    // Only the replaced handle is freed; 101 is still in use.
    EXPECT_EQ(calls.freed, (std::vector<uint32_t>{ 100 }));
    // The two bindings together make one call, for the old script object with null. Attaching a
    // script object makes no such call by itself.
    ASSERT_EQ(calls.cachedPtrs.size(), 1u);
    EXPECT_EQ(calls.cachedPtrs[0].first, FakeScriptObject(0x1000));
    EXPECT_EQ(calls.cachedPtrs[0].second, nullptr);

    // Emptied so that the checks below see only the calls made while unregistering.
    calls.cachedPtrs.clear();
    object->UnregisterInstance();
    EXPECT_EQ(object->GetScriptingHandle(), 0u);
    EXPECT_EQ(object->GetCachedScriptingObject(), nullptr);
    EXPECT_EQ(calls.freed, (std::vector<uint32_t>{ 100, 101 }));
    // The number of calls is left open, but there must be at least one, and each has to clear the
    // pointer of the script object bound last.
    ASSERT_FALSE(calls.cachedPtrs.empty());
    for (const auto& call : calls.cachedPtrs)
    {
        EXPECT_EQ(call.first, FakeScriptObject(0x2000));
        EXPECT_EQ(call.second, nullptr);
    }
    Object::DeleteWithoutUnregister(object);
    s_Script = nullptr;
}
