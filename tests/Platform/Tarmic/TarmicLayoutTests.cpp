// The offsets engine code reads directly: computed for 32-bit and 64-bit pointers, and checked
// against real objects of this build.
#include <gtest/gtest.h>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicLayout.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "tests/Platform/Tarmic/TarmicTestClasses.h"

namespace
{
    // One row holds a pointer size and the offsets expected for it. Rows are filled by position,
    // so a new field has to go in at the same place in both rows of the table below.
    struct LayoutCase
    {
        size_t pointerSize;
        // The numbers build on each other. For 4-byte pointers the header is 8, the array bounds
        // pointer sits at 8, the length at 12 and the elements at 16.
        size_t header, instanceID, cachedPtr, stringLength, stringChars, arrayBounds, arrayLength, arrayElements;
    };

    TEST(TarmicLayout, OffsetsFollowFromThePointerSize)
    {
        // 32-bit values are the ones the engine's direct reads were first written against.
        const LayoutCase cases[] = {
            {4, 8, 8, 12, 8, 12, 8, 12, 16},
            {8, 16, 16, 24, 16, 20, 16, 24, 32},
        };
        // The pointer size is an argument here, so a single build checks both the 32-bit and the
        // 64-bit row.
        for (const LayoutCase& c : cases)
        {
            const Tarmic::Layout layout = Tarmic::LayoutForPointerSize(c.pointerSize);
            SCOPED_TRACE(c.pointerSize);
            EXPECT_EQ(layout.objectHeaderSize, c.header);
            EXPECT_EQ(layout.instanceIDOffset, c.instanceID);
            EXPECT_EQ(layout.cachedPtrOffset, c.cachedPtr);
            EXPECT_EQ(layout.stringLengthOffset, c.stringLength);
            EXPECT_EQ(layout.stringCharsOffset, c.stringChars);
            EXPECT_EQ(layout.arrayBoundsOffset, c.arrayBounds);
            EXPECT_EQ(layout.arrayLengthOffset, c.arrayLength);
            EXPECT_EQ(layout.arrayElementsOffset, c.arrayElements);
            // The last three values need no column: a boxed value starts right after the header,
            // and a reference and the step from a list's array to its count are each one pointer
            // wide.
            EXPECT_EQ(layout.boxedValueOffset, c.header);
            EXPECT_EQ(layout.referenceSize, c.pointerSize);
            EXPECT_EQ(layout.listSizeAfterItems, c.pointerSize);
        }
        // Ties the constants used in the next test to the pointer width this build was compiled
        // with.
        EXPECT_EQ(Tarmic::kPointerSize, sizeof(void*));
    }

    TEST(TarmicLayout, RealObjectsMatchTheDirectReadOffsets)
    {
        using namespace Tarmic;
        TarmicTest::Player* player = static_cast<TarmicTest::Player*>(ObjectNew(TarmicTest::Player::Class()));
        ASSERT_NE(player, nullptr);
        // Values are written through raw offsets and read back through the named fields, so an
        // offset that disagrees with the compiler's own placement shows up as a wrong value.
        char* base = reinterpret_cast<char*>(player);
        *reinterpret_cast<int32_t*>(base + kInstanceIDOffset) = -10002;
        int nativeObject = 0;
        *reinterpret_cast<void**>(base + kCachedPtrOffset) = &nativeObject;
        EXPECT_EQ(player->m_InstanceID, -10002);
        EXPECT_EQ(player->m_CachedPtr, &nativeObject);
        // The class pointer is the first word of an object, at offset 0.
        EXPECT_EQ(*reinterpret_cast<TarmicClass**>(base), TarmicTest::Player::Class());

        TarmicString* text = StringNew(u"ab");
        // The length counts UTF-16 units, so "ab" gives 2, and unit 1 of the characters is 'b'.
        EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(text) + kStringLengthOffset), 2);
        EXPECT_EQ(reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(text) + kStringCharsOffset)[1], u'b');

        Array<int32_t>* numbers = Array<int32_t>::New(3);
        (*numbers)[2] = 77;
        char* arrayBase = reinterpret_cast<char*>(numbers);
        // A one-dimensional array made by New has no bounds record, so this pointer is null and
        // the length field alone gives the size.
        EXPECT_EQ(*reinterpret_cast<void**>(arrayBase + kArrayBoundsOffset), nullptr);
        EXPECT_EQ(*reinterpret_cast<uint32_t*>(arrayBase + kArrayLengthOffset), 3u);
        EXPECT_EQ(reinterpret_cast<int32_t*>(arrayBase + kArrayElementsOffset)[2], 77);

        const TarmicTest::Vector2 value{3.0f, 4.0f};
        TarmicObject* boxed = ValueBox(TarmicTest::Vector2::Class(), &value);
        // Unboxing gives the address inside the box and not a copy, so writing through it changes
        // the boxed value.
        EXPECT_EQ(ObjectUnbox(boxed), reinterpret_cast<char*>(boxed) + kBoxedValueOffset);
        EXPECT_EQ(static_cast<TarmicTest::Vector2*>(ObjectUnbox(boxed))->y, 4.0f);

        // The engine reads a list's count one word after its backing array, wherever the fields sit.
        typedef System::Collections::Generic::List<int32_t> IntList;
        IntList* list = IntList::New();
        list->Add(5);
        list->Add(6);
        // The offset of _items comes from reflection, because just the distance from it to the
        // count is fixed.
        const TarmicField* items = ClassGetFieldFromName(IntList::Class(), "_items");
        ASSERT_NE(items, nullptr);
        char* listBase = reinterpret_cast<char*>(list);
        EXPECT_EQ(*reinterpret_cast<void**>(listBase + items->m_Offset), list->_items);
        EXPECT_EQ(*reinterpret_cast<int32_t*>(listBase + items->m_Offset + kListSizeAfterItems), 2);
    }

    TEST(TarmicLayout, ArrayElementSizesByClass)
    {
        using namespace Tarmic;
        struct Case
        {
            TarmicClass* klass;
            int32_t size;
        };
        // Reference classes, arrays included, take one pointer per element, while value types take
        // their full size: two floats make 8, and NamedValue takes two pointers, 16 on 64-bit.
        const Case cases[] = {
            {ClassOf<bool>(), 1},
            {ClassOf<uint8_t>(), 1},
            {ClassOf<char16_t>(), 2},
            {ClassOf<int16_t>(), 2},
            {ClassOf<int32_t>(), 4},
            {ClassOf<float>(), 4},
            {ClassOf<int64_t>(), 8},
            {ClassOf<double>(), 8},
            {ClassOf<void*>(), static_cast<int32_t>(kPointerSize)},
            {ClassOf<TarmicString>(), static_cast<int32_t>(kPointerSize)},
            {ClassOf<TarmicObject>(), static_cast<int32_t>(kPointerSize)},
            {TarmicTest::Player::Class(), static_cast<int32_t>(kPointerSize)},
            {Array<int32_t>::Class(), static_cast<int32_t>(kPointerSize)},
            {TarmicTest::Vector2::Class(), 8},
            {TarmicTest::NamedValue::Class(), static_cast<int32_t>(2 * kPointerSize)},
            {ClassOf<TarmicTest::Team>(), 4},
            {ClassOf<VoidTag>(), 0},
        };
        for (const Case& c : cases)
            EXPECT_EQ(ClassArrayElementSize(c.klass), c.size) << ClassGetFullName(c.klass);
        // Instance sizes include the header; a value type's is its boxed size.
        EXPECT_EQ(TarmicTest::Vector2::Class()->m_InstanceSize, kObjectHeaderSize + 8);
        // kBoundObjectSize has to equal the real instance size of EngineObject, so a field added
        // to that class must be matched in the constant.
        EXPECT_EQ(TarmicTest::EngineObject::Class()->m_InstanceSize, kBoundObjectSize);
    }
}
