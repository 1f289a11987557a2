// Script classes the runtime tests declare, as script code would.
#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace TarmicTest
{
    struct Vector2
    {
        TARMIC_STRUCT(Vector2, "OrvixEngine", "Vector2")
        TARMIC_FIELD(float, x)
        TARMIC_FIELD(float, y)
    };

    // A value type holding a reference, so its boxes and arrays need scanning.
    struct NamedValue
    {
        TARMIC_STRUCT(NamedValue, "TarmicTests", "NamedValue")
        TARMIC_FIELD(int32_t, id)
        TARMIC_FIELD(TarmicString*, name)
    };

    struct SerializeField : System::Attribute
    {
        TARMIC_CLASS(SerializeField, System::Attribute, "TarmicTests", "SerializeField")
    };

    struct RequiresAttribute : System::Attribute
    {
        TARMIC_CLASS(RequiresAttribute, System::Attribute, "TarmicTests", "RequiresAttribute")
        TARMIC_FIELD(int32_t, m_Count)
    };

    enum class Team : int32_t
    {
        Home = 0,
        Away = 5,
    };
    TARMIC_ENUM(Team, "TarmicTests", "Team", {"Home", 0}, {"Away", 5})

    // The engine's object family: instance ID and cached native pointer right after the header.
    struct EngineObject : TarmicObject
    {
        TARMIC_CLASS(EngineObject, TarmicObject, "OrvixEngine", "Object")
        TARMIC_FIELD(int32_t, m_InstanceID, Tarmic::kFieldPrivate)
        TARMIC_FIELD(void*, m_CachedPtr, Tarmic::kFieldPrivate)
    };

    struct Player : EngineObject
    {
        TARMIC_CLASS(Player, EngineObject, "TarmicTests", "Player")
        TARMIC_ATTRIBUTE_INIT(RequiresAttribute, &InitRequires)
        TARMIC_FIELD(float, m_Speed, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(TarmicString*, m_Name, Tarmic::kFieldPublic)
        TARMIC_FIELD(Vector2, m_Position, Tarmic::kFieldPublic)
        TARMIC_FIELD(Player*, m_Target, Tarmic::kFieldPublic)
        TARMIC_FIELD(Team, m_Team, Tarmic::kFieldPublic)
        TARMIC_STATIC_FIELD(int32_t, s_Created, Tarmic::kFieldPublic)
        TARMIC_STATIC_FIELD(TarmicObject*, s_Favourite, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Add)
        TARMIC_METHOD(Greet)
        TARMIC_METHOD(Move)
        TARMIC_METHOD(GetPosition)
        TARMIC_METHOD(Describe, Tarmic::kVirtual)
        TARMIC_METHOD(Fail)
        TARMIC_METHOD(FailThroughCallback)
        TARMIC_METHOD(Update)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_METHOD_NAMED("Add", AddThree)

        static void InitRequires(TarmicObject* attribute);

        void Construct();
        static int32_t Add(int32_t a, int32_t b) { return a + b; }
        static int32_t AddThree(int32_t a, int32_t b, int32_t c) { return a + b + c; }
        TarmicString* Greet(TarmicString* other);
        void Move(Vector2 delta, float scale);
        Vector2 GetPosition() { return m_Position; }
        TarmicString* Describe();
        // Raises through an internal call: "TarmicTests.Player::RaiseArgument".
        void Fail(TarmicString* message);
        // Raises from inside a native callback that an internal call runs.
        int32_t FailThroughCallback(int32_t depth);
        void Update() {}
    };

    struct Boss : Player
    {
        TARMIC_CLASS(Boss, Player, "TarmicTests", "Boss")
        TARMIC_FIELD(int32_t, m_Health)
        TARMIC_METHOD(Describe, Tarmic::kOverride)

        TarmicString* Describe();
    };

    struct Resource : TarmicObject
    {
        TARMIC_CLASS(Resource, TarmicObject, "TarmicTests", "Resource")
        TARMIC_IMPLEMENTS(System::IDisposable)
        TARMIC_FIELD(int32_t, m_Disposed)
        TARMIC_METHOD(Dispose)

        void Dispose() { ++m_Disposed; }
    };

    // Counts its finalizer runs and remembers whether the main thread ran them.
    struct Finalizable : TarmicObject
    {
        TARMIC_CLASS(Finalizable, TarmicObject, "TarmicTests", "Finalizable")
        TARMIC_FIELD(int32_t, m_Tag)
        TARMIC_FINALIZER(Finalize)

        static std::atomic<int> s_Finalized;
        static std::atomic<int> s_FinalizedOffMainThread;
        void Finalize();
    };

    struct Node : EngineObject
    {
        TARMIC_CLASS(Node, EngineObject, "TarmicTests", "Node")
        TARMIC_FIELD(Node*, m_Next)
        TARMIC_FIELD(TarmicObject*, m_Payload)
        TARMIC_FIELD(Tarmic::Array<TarmicObject*>*, m_Items)
        TARMIC_FIELD(Tarmic::Array<NamedValue>*, m_Values)
        TARMIC_STATIC_FIELD(Node*, s_Root)
    };

    // Holds an address only as a native pointer: the collector must not treat it as a reference.
    struct RawHolder : TarmicObject
    {
        TARMIC_CLASS(RawHolder, TarmicObject, "TarmicTests", "RawHolder")
        TARMIC_FIELD(void*, m_Raw)
        TARMIC_FIELD(TarmicObject*, m_Kept)
    };

    // Declares one field but carries a second C++ member outside its table.
    struct Undescribed : TarmicObject
    {
        TARMIC_CLASS(Undescribed, TarmicObject, "TarmicTests", "Undescribed")
        TARMIC_FIELD(int32_t, m_Declared)
        int32_t m_Hidden;
    };

    // Packed to 4 bytes: the double sits at offset 4, below its natural alignment.
#pragma pack(push, 4)
    struct PackedTimes
    {
        TARMIC_STRUCT(PackedTimes, "TarmicTests", "PackedTimes")
        TARMIC_FIELD(int32_t, m_Id)
        TARMIC_FIELD(double, m_Time)
    };
#pragma pack(pop)

    struct Counter : TarmicObject
    {
        TARMIC_CLASS(Counter, TarmicObject, "TarmicTests", "Counter")
        TARMIC_FIELD(int32_t, m_Value)
        TARMIC_STATIC_FIELD(int32_t, s_StaticConstructorRuns)
        TARMIC_STATIC_CONSTRUCTOR(StaticConstruct)
        TARMIC_METHOD(Increment)

        static void StaticConstruct() { ++s_StaticConstructorRuns; }
        int32_t Increment(int32_t by) { return m_Value += by; }
    };

    struct BrokenStatics : TarmicObject
    {
        TARMIC_CLASS(BrokenStatics, TarmicObject, "TarmicTests", "BrokenStatics")
        TARMIC_STATIC_CONSTRUCTOR(StaticConstruct)
        TARMIC_METHOD(Answer)

        static void StaticConstruct();
        static int32_t Answer() { return 42; }
    };

    // A static method that depends on what its class's static constructor sets.
    struct Seeded : TarmicObject
    {
        TARMIC_CLASS(Seeded, TarmicObject, "TarmicTests", "Seeded")
        TARMIC_STATIC_FIELD(int32_t, s_Seed)
        TARMIC_STATIC_FIELD(int32_t, s_StaticConstructorRuns)
        TARMIC_STATIC_CONSTRUCTOR(StaticConstruct)
        TARMIC_METHOD(Scaled)

        static void StaticConstruct()
        {
            s_Seed = 7;
            ++s_StaticConstructorRuns;
        }
        static int32_t Scaled(int32_t by) { return s_Seed * by; }
    };

    // Coroutine bodies used by the enumerator tests.
    Tarmic::Coroutine CountTo(int32_t limit, Tarmic::Array<int32_t>* log);
    Tarmic::Coroutine ThrowAfterOne();
}
