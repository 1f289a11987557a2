// Tests of LayerMask's names and masks on the tag manager, and the Gizmos calls that draw nothing.
#include <gtest/gtest.h>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Tags/TagManager.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/ValueTypes.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using OrvixEngine::LayerMask;

    class LayerBindingsTests : public testing::Test
    {
    protected:
        LayerBindingsTests() : tags(kMemBaseObject) {}

        void SetUp() override
        {
            // The slot is shared beyond this fixture, so the manager found there is kept and
            // restored in TearDown. Otherwise the slot would point at tags after the fixture has
            // gone.
            saved = GetManagerFromContext(kTagManagerSlot);
            tags.Reset();
            tags.RegisterDefaultLayer(5, "UI");
            tags.RegisterDefaultLayer(8, "Puck");
            SetManagerInContext(kTagManagerSlot, &tags);
        }
        void TearDown() override { SetManagerInContext(kTagManagerSlot, saved); }

        // Builds the script string array that GetMask takes. An empty list gives an array of
        // length zero, which is a different case from a null array.
        Tarmic::Array<TarmicString*>* Names(std::initializer_list<const char*> names)
        {
            auto* array = Tarmic::Array<TarmicString*>::New(static_cast<uint32_t>(names.size()));
            uint32_t i = 0;
            for (const char* name : names)
                (*array)[i++] = Tarmic::StringNewUTF8(name);
            return array;
        }

        // Owned by the fixture; the manager slot just borrows its address between SetUp and
        // TearDown.
        TagManager tags;
        Object* saved = nullptr;
    };
}

TEST_F(LayerBindingsTests, NamesAndNumbers)
{
    EXPECT_EQ(Tarmic::StringToUTF8(LayerMask::LayerToName(8)), "Puck");
    EXPECT_EQ(Tarmic::StringToUTF8(LayerMask::LayerToName(31)), "") << "unnamed";
    EXPECT_EQ(LayerMask::NameToLayer(Tarmic::StringNewUTF8("UI")), 5);
    EXPECT_EQ(LayerMask::NameToLayer(Tarmic::StringNewUTF8("Goal")), -1);
    // A null name gives the same -1 as an unknown one and does not raise.
    EXPECT_EQ(LayerMask::NameToLayer(nullptr), -1);

    // These are the nearest indices on either side of the valid range 0..31. Each gives an empty
    // string, not null, together with one logged error.
    for (int32_t outside : {32, -1})
    {
        // A new capture for each index keeps the count of one message tied to a single call.
        LogCapture log;
        TarmicString* name = LayerMask::LayerToName(outside);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(Tarmic::StringToUTF8(name), "");
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Types()[0], kLogTypeError);
        EXPECT_TRUE(log.Contains("Layer index out of bounds"));
    }
}

TEST_F(LayerBindingsTests, MasksOfNames)
{
    struct Case
    {
        std::initializer_list<const char*> names;
        int32_t mask;
    };
    // Each known name sets bit 1 << layer: UI is 5 (0x20) and Puck is 8 (0x100), together 0x120.
    // The unknown Goal adds nothing, and Puck given twice stays 0x100 because the bits are
    // combined, not added.
    const Case cases[] = {
        {{}, 0},
        {{"UI", "Puck"}, 0x120},
        {{"Default"}, 1},
        {{"Goal", "Puck", "Puck"}, 0x100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayerMask::GetMask(Names(c.names)), c.mask);
    // A missing array raises, although a missing name passed to NameToLayer does not.
    TarmicObject* raised = Tarmic::CatchAtBoundary([] { LayerMask::GetMask(nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class());
    EXPECT_EQ(LayerMask::FromInt(0x120).get_value(), 0x120);
}

TEST_F(LayerBindingsTests, GizmosAcceptAndDrawNothing)
{
    LogCapture log;
    // A null result means that neither call raised; the log check below adds that they did not
    // complain either.
    EXPECT_EQ(Tarmic::CatchAtBoundary([] {
        OrvixEngine::Gizmos::DrawLine(OrvixEngine::Vector3::get_zero(), OrvixEngine::Vector3::get_one());
        OrvixEngine::Gizmos::set_color(OrvixEngine::Color::get_red());
    }),
        nullptr);
    EXPECT_TRUE(log.Messages().empty());
}
