// Tests of engine-object identity on the script side, the marshalling records native plugins get,
// and the finalizer rule of classes that own native memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/FinalizerRule.h"
#include "Scripts/Engine/MarshallingTable.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

// This file's own namespace keeps the names it brings in below to this file where it shares a batch.
namespace ScriptObjectTest
{
    using namespace OrvixEngine;
    // The script class, not the engine's own of the same name.
    using OrvixEngine::Object;

    // Its address serves as a native pointer that is not null; the value is not used.
    int s_Native = 0;

    // Creates the script object and writes its two link fields directly, without an engine object
    // behind it. A null native pointer gives an object in the destroyed state.
    template<class T>
    T* NewBound(int32_t instanceID, void* native)
    {
        T* object = static_cast<T*>(Tarmic::ObjectNew(T::Class()));
        object->m_InstanceID = instanceID;
        object->m_CachedPtr = native;
        return object;
    }

    TEST(ObjectTests, IdentityByInstanceIDAndDestroyedEqualsNull)
    {
        Object* first = NewBound<Object>(42, &s_Native);
        // A different class with the same ID, so the comparison below shows that the ID decides
        // and the class does not.
        Object* second = NewBound<Component>(42, &s_Native);
        Object* other = NewBound<Object>(43, &s_Native);
        Object* destroyed = NewBound<Object>(44, nullptr);

        EXPECT_TRUE(Object::OpEquality(first, second)) << "two script objects of one instance ID";
        EXPECT_FALSE(Object::OpEquality(first, other));
        EXPECT_TRUE(Object::OpEquality(nullptr, nullptr));
        // A destroyed object is a real script object whose native pointer is null. It has to equal
        // null from either side, since the operator takes both operands in any order.
        EXPECT_TRUE(Object::OpEquality(destroyed, nullptr));
        EXPECT_TRUE(Object::OpEquality(nullptr, destroyed));
        EXPECT_FALSE(Object::OpEquality(first, nullptr));
        EXPECT_TRUE(Object::OpInequality(first, nullptr));
        EXPECT_FALSE(Object::IsNativeObjectAlive(destroyed));
        EXPECT_TRUE(Object::IsNativeObjectAlive(first));

        // Equals counts anything that is not an engine object as null.
        EXPECT_TRUE(first->Equals(second));
        // The string is treated as null, so a live object differs from it and the destroyed one on
        // the next line equals it.
        EXPECT_FALSE(first->Equals(Tarmic::StringNewUTF8("42")));
        EXPECT_TRUE(destroyed->Equals(Tarmic::StringNewUTF8("x")));
        EXPECT_TRUE(Tarmic::ObjectCallEquals(destroyed, nullptr)) << "through the virtual call too";

        // Asking about a null reference raises; it is not answered with false, unlike the
        // comparison operators.
        TarmicObject* raised = Tarmic::CatchAtBoundary([] { Object::IsNativeObjectAlive(nullptr); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class());
    }

    TEST(ObjectTests, MarshalRecordsCopyTheLinkWordsAtPointerSizedOffsets)
    {
        // The ID takes the first pointer-sized slot and the native pointer the second, so with
        // 8-byte pointers the offset is 8 and the size 16, although the ID itself has 4 bytes.
        static_assert(kNativeObjectCachedPtrOffset == sizeof(void*) && kNativeObjectSize == 2 * sizeof(void*));
        const MarshalRecord* record = FindMarshalRecord(Component::Class());
        ASSERT_NE(record, nullptr) << "derived engine classes use the object record";
        // The same record, not an equal copy: the lookup leads a derived class to its base's
        // entry.
        EXPECT_EQ(record, FindMarshalRecord(Object::Class()));
        EXPECT_EQ(FindMarshalRecord(Vector3::Class()), nullptr);
        EXPECT_EQ(FindMarshalRecord(nullptr), nullptr);

        Object* source = NewBound<Object>(-7, &s_Native);
        // The buffer starts with a pattern that is neither zero nor a valid value, so a field that
        // toNative left unwritten would fail the checks.
        std::vector<unsigned char> native(record->nativeSize, 0xCD);
        record->toNative(source, native.data());
        int32_t id = 0;
        void* pointer = nullptr;
        // memcpy reads the fields out of the raw bytes without assuming that the buffer is aligned
        // for them.
        std::memcpy(&id, native.data() + kNativeObjectInstanceIDOffset, sizeof id);
        std::memcpy(&pointer, native.data() + kNativeObjectCachedPtrOffset, sizeof pointer);
        EXPECT_EQ(id, -7);
        EXPECT_EQ(pointer, &s_Native);

        // Starts with other values in both fields, so a match below proves that fromNative wrote
        // them.
        Object* target = NewBound<Object>(0, nullptr);
        record->fromNative(target, native.data());
        EXPECT_EQ(target->m_InstanceID, -7);
        EXPECT_EQ(target->m_CachedPtr, &s_Native);
        record->cleanup(native.data());
    }

    // FinalizeNativeOwner gets two steps, the class's own release and the base finalizer. The base
    // must run even when the release raises, or the base's part would be skipped; the exception
    // then still reaches the caller.
    TEST(ObjectTests, FinalizerRunsTheBaseAndRaisesTheReleaseFailureAfterIt)
    {
        std::vector<const char*> order;
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] {
            FinalizeNativeOwner([&] { order.push_back("release"); Tarmic::RaiseInvalidOperation("release failed"); },
                [&] { order.push_back("base"); });
        });
        ASSERT_EQ(order.size(), 2u);
        EXPECT_STREQ(order[0], "release");
        EXPECT_STREQ(order[1], "base");
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::InvalidOperationException::Class());
        EXPECT_EQ(Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(raised)), "release failed");

        // The second half is the plain path: both steps run and nothing is raised.
        order.clear();
        EXPECT_EQ(Tarmic::CatchAtBoundary([&] { FinalizeNativeOwner([&] { order.push_back("release"); }, [&] { order.push_back("base"); }); }),
            nullptr);
        EXPECT_EQ(order.size(), 2u);
    }
}
