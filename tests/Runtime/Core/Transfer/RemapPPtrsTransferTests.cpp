// Tests of object references: remapping with meta flags, strong-reference collection, dereference,
// and how every kind stores references for files.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/Transfer/Converters.h"
#include "Runtime/Core/Transfer/IDCollectorFunctor.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tests/Runtime/Serialize/TransferFixture.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/TestObjectClass.h"

namespace
{
    // Adds 1000 to every non-null reference and records what it saw.
    class OffsetFunctor : public GenerateIDFunctor
    {
    public:
        int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override
        {
            // Recorded before the offset is added, so the list holds the incoming IDs and also the
            // calls made for null references.
            seen.push_back({ instanceID, metaFlags });
            // A null reference has to stay 0; an offset of 1000 would turn it into a reference to
            // some object.
            return instanceID != 0 ? instanceID + 1000 : 0;
        }
        // ID and flags of each call, in call order. The tests compare order as well as content.
        std::vector<std::pair<int32_t, uint32_t>> seen;
    };

    // Gives one reference flagged as strong and one without flags of its own, so a test can tell a
    // field's own flags from those inherited from the enclosing field.
    struct Inner
    {
        PPtr<Object> m_Strong;
        PPtr<Object> m_Plain;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Strong, "m_Strong", kStrongPPtrMask);
            transfer.Transfer(m_Plain, "m_Plain");
        }
        static const char* GetTypeString() { return "Inner"; }
    };

    // Holds references in each position the walk has to handle: nested struct, vector of structs,
    // map key, set element and plain field.
    struct Outer
    {
        Inner m_Inner;
        std::vector<Inner> m_List;
        std::map<PPtr<Object>, int32_t> m_ByKey;
        std::set<PPtr<Object>> m_Set;
        PPtr<Object> m_After;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The flag is given to the struct, not to its references, yet it has to be in effect
            // for both of them while the walk is inside m_Inner.
            transfer.Transfer(m_Inner, "m_Inner", kDebugPropertyMask);
            transfer.Transfer(m_List, "m_List");
            transfer.Transfer(m_ByKey, "m_ByKey");
            transfer.Transfer(m_Set, "m_Set");
            // Comes last so that flags left over from an earlier field would show up in its
            // record.
            transfer.Transfer(m_After, "m_After");
        }
        static const char* GetTypeString() { return "Outer"; }
    };

    // Each reference has its own ID, so the recorded list shows which field a call came from. The
    // functor must be set before the walk starts, since the walk asks it for every reference.
    TEST(RemapPPtrsTransfer, FunctorSeesEveryReferenceWithTheFlagsInEffect)
    {
        Outer outer;
        outer.m_Inner.m_Strong = PPtr<Object>(2);
        outer.m_Inner.m_Plain = PPtr<Object>(4);
        // One element with a strong reference to 6 and a null plain reference; the null is there
        // to show that the functor is called for it too.
        outer.m_List = { Inner{ PPtr<Object>(6), PPtr<Object>(0) } };
        outer.m_ByKey = { { PPtr<Object>(8), 80 } };
        outer.m_Set = { PPtr<Object>(10) };
        outer.m_After = PPtr<Object>(12);

        OffsetFunctor functor;
        // The second argument turns on writing the functor's answers back into the object; the
        // next test passes false.
        RemapPPtrsTransfer transfer(0, true);
        transfer.SetGenerateIDFunctor(&functor);
        transfer.TransferRoot(outer, Outer::GetTypeString());

        // The order is that of Outer::Transfer. ID 2 carries the flag of m_Inner and its own
        // strong flag, 4 only the inherited one. ID 6 has the strong flag alone, because the debug
        // flag ended with m_Inner.
        const std::vector<std::pair<int32_t, uint32_t>> expected = {
            { 2, kDebugPropertyMask | kStrongPPtrMask }, { 4, kDebugPropertyMask },
            { 6, kStrongPPtrMask }, { 0, 0 }, { 8, 0 }, { 10, 0 }, { 12, 0 },
        };
        EXPECT_EQ(functor.seen, expected);
        // Back at zero: each flag pushed for a field was popped again when the field ended.
        EXPECT_EQ(transfer.GetCurrentMetaFlags(), 0u);
        EXPECT_EQ(outer.m_Inner.m_Strong.GetInstanceID(), 1002);
        EXPECT_EQ(outer.m_Inner.m_Plain.GetInstanceID(), 1004);
        EXPECT_EQ(outer.m_List[0].m_Strong.GetInstanceID(), 1006);
        // The functor returned 0 for the null reference, so writing back leaves it null.
        EXPECT_EQ(outer.m_List[0].m_Plain.GetInstanceID(), 0);
        // Keys of a map and elements of a set are const, so a new ID cannot simply be assigned in
        // place; the entry has to come back under its new key with its value 80 intact.
        EXPECT_EQ(outer.m_ByKey, (std::map<PPtr<Object>, int32_t>{ { PPtr<Object>(1008), 80 } }));
        EXPECT_EQ(outer.m_Set, (std::set<PPtr<Object>>{ PPtr<Object>(1010) }));
        EXPECT_EQ(outer.m_After.GetInstanceID(), 1012);
    }

    TEST(RemapPPtrsTransfer, WithoutWriteBackNothingChanges)
    {
        TransferFixture fixture(kMemBaseObject);
        fixture.FillWithSampleValues();
        OffsetFunctor functor;
        RemapPPtrsTransfer transfer(0, false);
        transfer.SetGenerateIDFunctor(&functor);
        fixture.VirtualRedirectTransfer(transfer);
        // One call for m_Reference and one for each element of m_References.
        EXPECT_EQ(functor.seen.size(), 1 + fixture.m_References.size());
        EXPECT_EQ(functor.seen[0], std::make_pair(1234, static_cast<uint32_t>(kStrongPPtrMask)));
        // The functor answered 2234 and 1010 for these two; the object still holds the old IDs.
        EXPECT_EQ(fixture.m_Reference.GetInstanceID(), 1234);
        EXPECT_EQ(fixture.m_References[0].GetInstanceID(), 10);
    }

    TEST(TransferMetaFlags, PushesAccumulateAndAnUnpairedPopKeepsTheBottom)
    {
        TransferMetaFlags flags;
        flags.Push(0x1);
        flags.Push(0x40);
        // The current flags are the union of what was pushed: 0x1 | 0x40 = 0x41. Each pop returns
        // to the union before the matching push.
        EXPECT_EQ(flags.GetCurrent(), 0x41u);
        flags.Pop();
        EXPECT_EQ(flags.GetCurrent(), 0x1u);
        flags.Pop();
        // This pop has no matching push. The bottom entry of 0 must survive it, or the push below
        // would have nothing to build on.
        flags.Pop();
        EXPECT_EQ(flags.GetCurrent(), 0u);
        flags.Push(0x4);
        EXPECT_EQ(flags.GetCurrent(), 0x4u);
    }

    // Objects that live in the instance map, with one strong and one plain reference.
    class LinkedObject : public Object
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(LinkedObject, Object, 312, "LinkedObject")

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Strong, "m_Strong", kStrongPPtrMask);
            transfer.Transfer(m_Plain, "m_Plain");
        }

        PPtr<Object> m_Strong;
        PPtr<Object> m_Plain;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(LinkedObject)

    class LiveObjectsTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Make produces objects by class ID, so both classes have to be registered before a
            // test asks for one.
            EnsureSerializeTestClassRegistered<LinkedObject>();
            EnsureSerializeTestClassRegistered<TransferFixture>();
        }
        void TearDown() override
        {
            // The tests link objects in cycles and chains, so ownership lies with this list and
            // not with the references.
            for (Object* object : m_Objects)
                DestroySingleObject(object);
        }
        template<class T>
        T* Make()
        {
            // The cast is unchecked and relies on T::kClassID naming the class T.
            T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateNormal));
            m_Objects.push_back(object);
            return object;
        }
        std::vector<Object*> m_Objects;
    };

    // a and b refer to each other strongly, so the walk must stop at objects it has already
    // collected. c hangs on a plain reference, which is not followed, and so d is not reached
    // either although c refers to it strongly.
    TEST_F(LiveObjectsTest, CollectionFollowsStrongReferencesOnceEach)
    {
        LinkedObject* a = Make<LinkedObject>();
        LinkedObject* b = Make<LinkedObject>();
        LinkedObject* c = Make<LinkedObject>();
        LinkedObject* d = Make<LinkedObject>();
        ASSERT_NE(a, nullptr);
        a->m_Strong = b;
        b->m_Strong = a;
        b->m_Plain = c;
        c->m_Strong = d;
        // An ID that belongs to none of the objects made here. It sits in a plain reference and
        // must not appear in the result.
        a->m_Plain = PPtr<Object>(-123456);

        std::set<int32_t> collected;
        CollectPPtrs(*a, collected);
        // The starting object is part of the result.
        EXPECT_EQ(collected, (std::set<int32_t>{ a->GetInstanceID(), b->GetInstanceID() }));
    }

    TEST_F(LiveObjectsTest, LongStrongChainsAreCollectedWithoutDeepRecursion)
    {
        std::vector<LinkedObject*> chain;
        for (int i = 0; i < 20000; ++i)
            chain.push_back(Make<LinkedObject>());
        // Writing i + 1 < size avoids size() - 1, which would wrap around for an empty vector. The
        // last object keeps its null reference, which ends the chain after 19999 links.
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            chain[i]->m_Strong = chain[i + 1];
        std::set<int32_t> collected;
        CollectPPtrs(*chain[0], collected);
        EXPECT_EQ(collected.size(), chain.size());
    }

    TEST_F(LiveObjectsTest, DereferenceChecksTheClass)
    {
        LinkedObject* linked = Make<LinkedObject>();
        TransferFixture* fixture = Make<TransferFixture>();
        EXPECT_EQ(PPtr<LinkedObject>(linked->GetInstanceID()).Dereference(), linked);
        // A reference typed as a base class accepts an object of a derived class.
        EXPECT_EQ(PPtr<Object>(fixture->GetInstanceID()).Dereference(), fixture);
        // An ID from a file may name an object of another class; it must not be cast to this one.
        EXPECT_EQ(PPtr<LinkedObject>(fixture->GetInstanceID()).Dereference(), nullptr);
        EXPECT_EQ(PPtr<LinkedObject>(0).Dereference(), nullptr);
        EXPECT_STREQ(PPtr<LinkedObject>::GetTypeString(), "PPtr<LinkedObject>");
    }

    // A persistent manager stand-in: instance ID n is (file n / 100, path n * 2^33).
    bool ToPersistent(int32_t instanceID, int32_t& fileID, int64_t& pathID)
    {
        fileID = instanceID / 100;
        // For 4321 the path ID is 4321 * 2^33. Its low 32 bits are all zero, so code that cut a
        // path ID to 32 bits would lose the reference and fail the test.
        pathID = static_cast<int64_t>(instanceID) << 33;
        return true;
    }
    int32_t ToInstance(int32_t, int64_t pathID)
    {
        // The path ID alone gives the instance ID back; the file ID is not needed.
        return static_cast<int32_t>(pathID >> 33);
    }

    // The hooks are shared by the whole process, so the previous set is saved here and put back in
    // TearDown; otherwise later tests would run with these conversions.
    class PersistentReferencesTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Previous = GetPersistentObjectHooks();
            // Zeroed first, so that the hooks not set here are null rather than indeterminate.
            PersistentObjectHooks hooks = {};
            hooks.instanceIDToPersistentID = ToPersistent;
            hooks.persistentIDToInstanceID = ToInstance;
            SetPersistentObjectHooks(hooks);
            RegisterAllConverters();
        }
        void TearDown() override { SetPersistentObjectHooks(m_Previous); }
        PersistentObjectHooks m_Previous;
    };

    TEST_F(PersistentReferencesTest, FileReferencesAreFileAndPathIDsInEveryKind)
    {
        LinkedObject object(kMemBaseObject);
        object.m_Strong = PPtr<Object>(4321);
        const std::vector<uint8_t> bytes = WriteObjectBytes(object, kReadWriteFromSerializedFile);
        // Two references of 4 bytes of file ID and 8 bytes of path ID, with no padding between
        // them: 2 * 12 = 24.
        ASSERT_EQ(bytes.size(), 24u);
        int32_t fileID = 0;
        int64_t pathID = 0;
        std::memcpy(&fileID, bytes.data(), 4);
        // The path ID starts at offset 4, which is not a multiple of 8, so it is copied out
        // instead of read through a pointer.
        std::memcpy(&pathID, bytes.data() + 4, 8);
        // 4321 / 100 in integer division.
        EXPECT_EQ(fileID, 43);
        EXPECT_EQ(pathID, int64_t(4321) << 33);

        TypeTree tree;
        DescribeObject(object, tree);
        const std::vector<uint8_t> big = SwapStreamByTypeTree(tree, bytes);
        // Kind 0 reads the native bytes, kind 1 the swapped bytes, and kind 2 converts the swapped
        // bytes with the help of the type tree. All three must arrive at the same IDs.
        for (int kind = 0; kind < 3; ++kind)
        {
            LinkedObject copy(kMemBaseObject);
            if (kind == 0)
                ReadObjectBytes<BinaryReadTransfer>(copy, bytes, 8, kReadWriteFromSerializedFile);
            else if (kind == 1)
                ReadObjectBytes<SwappedBinaryReadTransfer>(copy, big, 8, kReadWriteFromSerializedFile);
            else
                ConvertObjectBytes(copy, tree, big, kReadWriteFromSerializedFile | kSwapEndianess);
            EXPECT_EQ(copy.m_Strong.GetInstanceID(), 4321) << "kind " << kind;
            // With these hooks 0 becomes file 0 and path 0, and turns back into 0.
            EXPECT_EQ(copy.m_Plain.GetInstanceID(), 0) << "kind " << kind;
        }
        // Without the option the file ID is the instance ID.
        LinkedObject raw(kMemBaseObject);
        ReadObjectBytes<BinaryReadTransfer>(raw, bytes);
        // ToInstance would have returned 4321, so 43 shows that the hooks were not used for this
        // read.
        EXPECT_EQ(raw.m_Strong.GetInstanceID(), 43);
    }
}
