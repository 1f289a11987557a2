// Automatic layout: the two passes over rows and columns with margins, spacing, stretch and rounding,
// scroll columns, the states kept per owner and window, and the layout functions inside GUI passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "tests/Scripts/Engine/IMGUI/IMGUIPassSupport.h"
#include "tests/Scripts/Engine/IMGUI/InternalCallOverride.h"
#include "tests/Support/LogCapture.h"

namespace ScriptGUILayoutTests
{
    using OrvixEngine::EventType;
    using OrvixEngine::FocusType;
    using OrvixEngine::GUIContent;
    using OrvixEngine::GUILayout;
    using OrvixEngine::GUILayoutConstraint;
    using OrvixEngine::GUILayoutConstraints;
    using OrvixEngine::GUILayoutItem;
    using OrvixEngine::GUILayoutStack;
    using OrvixEngine::GUILayoutUtility;
    using OrvixEngine::GUIScrollStack;
    using OrvixEngine::GUIStyle;
    using OrvixEngine::GUIUtility;
    using OrvixEngine::Rect;
    using namespace IMGUIPassSupport;

    // Sets the left and right margins alone; the row tests read no others.
    GUIStyle* MarginStyle(int32_t left, int32_t right)
    {
        GUIStyle* style = GUIStyle::New();
        style->get_margin()->set_left(left);
        style->get_margin()->set_right(right);
        return style;
    }

    // Copies the C++ list into the script array that the layout functions take, keeping its order.
    GUILayoutConstraints* Constraints(std::vector<GUILayoutConstraint*> list)
    {
        GUILayoutConstraints* array = GUILayoutConstraints::New(uint32_t(list.size()));
        for (size_t i = 0; i < list.size(); ++i)
            (*array)[uint32_t(i)] = list[i];
        return array;
    }

    // A new stack is a column until told otherwise, hence the explicit `vertical = false`. The
    // children are laid out in the order given.
    GUILayoutStack* Row(std::vector<GUILayoutItem*> children, float spacing = 0.0f)
    {
        GUILayoutStack* row = GUILayoutStack::New();
        row->vertical = false;
        row->spacing = spacing;
        for (GUILayoutItem* child : children)
            row->Append(child);
        return row;
    }

    // The height is fixed at 10, so the tests vary the width only. The stretch weight is written
    // after construction; 0 means that the item takes no extra room.
    GUILayoutItem* Item(float minWidth, float maxWidth, GUIStyle* style = nullptr, int32_t stretch = 0)
    {
        GUILayoutItem* item = GUILayoutItem::New(minWidth, maxWidth, 10.0f, 10.0f, style);
        item->stretchWidth = stretch;
        return item;
    }

    // Runs the horizontal half of a solve. Measuring has to come first, because placing shares out
    // the room by the minimum and maximum widths that measuring found.
    void LayOutWidth(GUILayoutStack* stack, float x, float width)
    {
        stack->CalcWidthVirtual();
        stack->PlaceHorizontallyVirtual(x, width);
    }

    // A spacer is an ordinary item of fixed width and no height, told apart by the shared spacer
    // style.
    GUILayoutItem* Spacer(float width)
    {
        return GUILayoutItem::New(width, width, 0.0f, 0.0f, GUILayoutUtility::get_spacerStyle(),
            Constraints({ GUILayout::FixedWidthOption(width) }));
    }

    // The vertical twin of MarginStyle, for tests where items meet in a column.
    GUIStyle* VerticalMarginStyle(int32_t top, int32_t bottom)
    {
        GUIStyle* style = GUIStyle::New();
        style->get_margin()->set_top(top);
        style->get_margin()->set_bottom(bottom);
        return style;
    }

    // An item class of a script's own: asked for its width, it moves the target style's left margin.
    struct MarginMovingItem : GUILayoutItem
    {
        // CalcWidth is registered as an override, so the solver's virtual call lands in this class
        // halfway through the width pass. It leaves the item's own widths as Construct set them.
        TARMIC_CLASS(MarginMovingItem, GUILayoutItem, "IMGUIScriptTests", "MarginMovingItem")
        TARMIC_FIELD(GUIStyle*, target, Tarmic::kFieldPublic)
        TARMIC_METHOD(CalcWidth, Tarmic::kOverride)

        void CalcWidth() { target->get_margin()->set_left(30); }
    };
    // Registered under a test image name of its own, since the class belongs to no engine
    // assembly.
    TARMIC_REGISTER_CLASS("IMGUIScriptTests.dll", MarginMovingItem)

    // A text measure that runs script code on the way, as a font's rebuilt-texture callback may:
    // it moves the target style's top margin.
    GUIStyle* s_MeasureMoves = nullptr;
    // Stands in for the engine's height measure, so its signature has to match that slot. It
    // ignores its arguments and reports 10 for any text. s_MeasureMoves must be set before a solve
    // reaches it.
    float MeasureMovingAMargin(void*, OrvixEngine::GUIContent*, float)
    {
        s_MeasureMoves->get_margin()->set_top(9);
        return 10.0f;
    }

    // The same tree is solved with and without a GUILayoutSolveScope. The scope may not change the
    // outcome, not even when script code changes a margin in the middle of the solve.
    TEST(ScriptGUILayout, ASolvePlacesByTheMarginsAsTheyStandWhenRead)
    {
        // A column of two rows: a row's margins are the least of its children's and are written
        // during the solve; the rows meet by the larger of the first's bottom and the second's top.
        const auto column = [] {
            // The first row's bottom margins are 6 and 8, so the row takes 6; the second row's top
            // is 5. The larger of the two, 6, becomes the gap.
            GUILayoutStack* stack = GUILayoutStack::New();
            stack->Append(Row({ Item(20.0f, 20.0f, VerticalMarginStyle(4, 6)), Item(20.0f, 20.0f, VerticalMarginStyle(2, 8)) }));
            stack->Append(Row({ Item(20.0f, 20.0f, VerticalMarginStyle(5, 1)) }));
            return stack;
        };
        // The widths are finished before the heights are measured, because the height of wrapped
        // text depends on the width it was given.
        const auto solve = [](GUILayoutStack* stack) {
            stack->CalcWidthVirtual();
            stack->PlaceHorizontallyVirtual(0.0f, 200.0f);
            stack->CalcHeightVirtual();
            stack->PlaceVerticallyVirtual(0.0f, 200.0f);
        };
        // Each solve gets a tree of its own, as solving writes rects and margins into the entries.
        GUILayoutStack* alone = column();
        solve(alone);
        GUILayoutStack* scoped = column();
        {
            // The inner block ends the scope before anything is checked, so the results are read
            // as later code would see them.
            OrvixEngine::GUILayoutSolveScope scope;
            solve(scoped);
        }
        for (GUILayoutStack* stack : { alone, scoped })
        {
            const Rect first = stack->children->get_Item(0)->rect;
            const Rect second = stack->children->get_Item(1)->rect;
            EXPECT_EQ(second.m_YMin - first.get_yMax(), 6.0f) << "first row's bottom 6 beside the second's top 5";
        }
        // The description covers every entry of the tree, so this compares far more than the one
        // gap above.
        EXPECT_EQ(Tarmic::StringToUTF8(scoped->DescribeVirtual()), Tarmic::StringToUTF8(alone->DescribeVirtual()));

        // A script's own item that changes a margin mid-solve: the items placed after it see the change.
        GUIStyle* moved = MarginStyle(0, 0);
        // Appended first, so it is measured with a left margin of 0 before the mover changes that
        // margin to 30.
        GUILayoutItem* before = Item(20.0f, 20.0f, moved);
        MarginMovingItem* mover = static_cast<MarginMovingItem*>(Tarmic::ObjectNew(MarginMovingItem::Class()));
        mover->Construct(10.0f, 10.0f, 10.0f, 10.0f, nullptr);
        // Has to be set before the solve, since CalcWidth goes straight through this pointer.
        mover->target = moved;
        GUILayoutStack* stack = GUILayoutStack::New();
        stack->Append(before);
        stack->Append(mover);
        {
            OrvixEngine::GUILayoutSolveScope scope;
            solve(stack);
        }
        // Placing comes after all measuring, so it has to use 30 and not the 0 read earlier.
        EXPECT_EQ(before->rect.m_XMin, 30.0f) << "placed by the margin the script's item set after it was first read";

        // The same through a wrapped text's measure: the column's margin is its first child's top
        // margin as it stands after the heights are measured.
        s_MeasureMoves = MarginStyle(0, 0);
        GUIStyle* wrapping = GUIStyle::New();
        // Word wrap is what sends the item through the height measure that is replaced below.
        wrapping->set_wordWrap(true);
        GUILayoutStack* wrappedColumn = GUILayoutStack::New();
        // The first child gives the column its top margin, so this item has to come before the
        // wrapped text.
        wrappedColumn->Append(Item(20.0f, 20.0f, s_MeasureMoves));
        wrappedColumn->Append(OrvixEngine::GUIWrappedTextItem::New(wrapping, GUIContent::get_none(), nullptr));
        {
            // The replacement lasts for this block only. It is declared before the scope and so
            // outlives it, which keeps the replaced measure in place for the whole solve.
            IMGUITestSupport::SlotOverride<OrvixEngine::InternalCalls::GUIStyle_Internal_CalcHeight> moving(&MeasureMovingAMargin);
            OrvixEngine::GUILayoutSolveScope scope;
            solve(wrappedColumn);
        }
        // The margin was 0 when the solve began and 9 once the text had been measured; the column
        // has to end up with 9.
        EXPECT_EQ(wrappedColumn->get_margin()->get_top(), 9) << "read again after the text was measured";
    }

    // Code may ask a stack for its margin record before a solve, after it, or not at all. The
    // record has to stay one object that both the solver and its holder read and write, even when
    // the stack is used again.
    TEST(ScriptGUILayout, AStacksMarginRecordOnceAskedForHoldsWhatTheSolveWritesAndWhatItsHolderSets)
    {
        const auto solve = [](GUILayoutStack* stack) {
            OrvixEngine::GUILayoutSolveScope scope;
            stack->CalcWidthVirtual();
            stack->PlaceHorizontallyVirtual(0.0f, 200.0f);
            stack->CalcHeightVirtual();
            stack->PlaceVerticallyVirtual(0.0f, 200.0f);
        };
        // A plain row's margins are the least of its children's, written during the solve: a record
        // asked for before it holds them after it.
        GUILayoutStack* row = Row({ Item(20.0f, 20.0f, VerticalMarginStyle(4, 3)), Item(20.0f, 20.0f, VerticalMarginStyle(2, 7)) });
        // Asked for before any solve and kept to the end of the test, across two recyclings of the
        // row.
        OrvixEngine::RectOffset* record = row->get_margin();
        GUILayoutStack* column = GUILayoutStack::New();
        column->Append(row);
        GUILayoutItem* below = Item(20.0f, 20.0f, VerticalMarginStyle(5, 0));
        column->Append(below);
        solve(column);
        // Read through the old pointer, which shows that the solve wrote into this record and did
        // not replace it.
        EXPECT_EQ(record->get_top(), 2);
        EXPECT_EQ(record->get_bottom(), 3);
        // Bottom 3 meets top 5, and the larger one wins.
        EXPECT_EQ(below->rect.m_YMin - row->rect.get_yMax(), 5.0f) << "the row's bottom 3 beside the item's top 5";
        // The column's record was never asked for: its description still tells the margins the
        // solve gave it (the row's top, the item's bottom).
        const std::string described = Tarmic::StringToUTF8(column->DescribeVirtual());
        // Only the first line is searched, the one about the column itself. The numbers run left,
        // right, top, bottom: top 2 comes from the row and bottom 0 from the item below it.
        EXPECT_NE(described.substr(0, described.find('\n')).find(" margin 0 0 2 0"), std::string::npos) << described;

        // A row with a style of its own keeps the margins it copied from the style; what the holder
        // of its record sets there is what the column places by.
        GUIStyle* boxed = VerticalMarginStyle(0, 1);
        GUILayoutStack* styledRow = Row({ Item(20.0f, 20.0f) });
        // Giving the row a style copies the style's margins into it, here a bottom of 1.
        styledRow->set_style(boxed);
        GUILayoutStack* styledColumn = GUILayoutStack::New();
        styledColumn->Append(styledRow);
        GUILayoutItem* after = Item(20.0f, 20.0f);
        styledColumn->Append(after);
        solve(styledColumn);
        EXPECT_EQ(after->rect.m_YMin - styledRow->rect.get_yMax(), 1.0f) << "the style's bottom margin";
        // Written through the record after a solve; the next solve must neither overwrite it nor
        // miss it.
        styledRow->get_margin()->set_bottom(12);
        solve(styledColumn);
        EXPECT_EQ(after->rect.m_YMin - styledRow->rect.get_yMax(), 12.0f) << "the bottom margin its holder set";
        // The row works on a copy. Were the record shared, setting 12 would have changed every
        // other user of the style.
        EXPECT_EQ(boxed->get_margin()->get_bottom(), 1) << "the style's own record is not the row's";

        // A later frame takes the row back as a fresh stack: the record given out before is still
        // the one its passes write and read, plain or given a style.
        row->Reconstruct();
        // Reconstruct gives back a fresh column without children, so direction and children are
        // set again.
        row->vertical = false;
        row->Append(Item(20.0f, 20.0f, VerticalMarginStyle(6, 8)));
        GUILayoutStack* again = GUILayoutStack::New();
        again->Append(row);
        solve(again);
        // With one child the least margins are simply that child's 6 and 8.
        EXPECT_EQ(record->get_top(), 6) << "a plain recycled row";
        EXPECT_EQ(record->get_bottom(), 8) << "a plain recycled row";
        row->Reconstruct(VerticalMarginStyle(0, 9));
        row->vertical = false;
        row->Append(Item(20.0f, 20.0f));
        GUILayoutStack* styledAgain = GUILayoutStack::New();
        styledAgain->Append(row);
        GUILayoutItem* next = Item(20.0f, 20.0f);
        styledAgain->Append(next);
        // Checked before any solve: the style's margins are copied at the moment of recycling.
        EXPECT_EQ(record->get_bottom(), 9) << "a row recycled with a style copies its margins";
        record->set_bottom(15);
        solve(styledAgain);
        // The 15 set through the old record beats both the style's 9 and the next item's margin.
        EXPECT_EQ(next->rect.m_YMin - row->rect.get_yMax(), 15.0f) << "the bottom margin the record's holder set";
    }

    // Adjoining margins overlap instead of adding up. Spacing and spacers do add, and a spacer
    // brings no margin of its own.
    TEST(ScriptGUILayout, TheLargerOfTwoMeetingMarginsSeparatesChildrenAndASpacerAddsOnlyItsSize)
    {
        struct Case
        {
            const char* what;
            bool spacer;
            float spacing;
            float gap;
        };
        // Margins 4 and 6 give 6. Spacing 3 comes on top: 6 + 3 = 9. With a spacer the two margins
        // still meet as if it were not there, and its size is added: 6 + 15 = 21.
        const Case cases[] = {
            { "margins 4 and 6", false, 0.0f, 6.0f },
            { "with spacing 3", false, 3.0f, 9.0f },
            { "a spacer of 15 between", true, 0.0f, 21.0f },
        };
        for (const Case& item : cases)
        {
            GUILayoutItem* first = Item(50.0f, 50.0f, MarginStyle(0, 4));
            GUILayoutItem* second = Item(50.0f, 50.0f, MarginStyle(6, 0));
            std::vector<GUILayoutItem*> children{ first };
            if (item.spacer)
                children.push_back(Spacer(15.0f));
            children.push_back(second);
            GUILayoutStack* row = Row(children, item.spacing);
            // The room is far wider than needed, but nothing here stretches, so both items stay 50
            // wide and the gap is not blown up.
            LayOutWidth(row, 0.0f, 400.0f);
            EXPECT_EQ(second->rect.m_XMin - first->rect.get_xMax(), item.gap) << item.what;
            // The gap counts towards what the row asks for: 50 + 50 + 6 = 106 in the first case.
            EXPECT_EQ(row->minWidth, 100.0f + item.gap) << item.what;
        }
    }

    // Three ranges of room behave differently: under the sum of minimums, between the two sums,
    // and above the sum of maximums, where the stretch weights take over.
    TEST(ScriptGUILayout, ARowSharesItsRoomByScaleAndItsExtraRoomByStretchWeight)
    {
        struct Case
        {
            const char* what;
            float room;
            std::vector<float> mins, maxes;
            std::vector<int32_t> weights;
            std::vector<float> widths;
        };
        // First case: maximums add to 200, and the extra 100 splits 25 to 75. Second: sums are 60
        // and 220, so each item moves (150 - 60) / 160 = 0.5625 of its range, 20 + 45 = 65 and 40
        // + 45 = 85. Third: the minimums hold and the items overflow the 40. Fourth: 10001 extra
        // splits into 1 and 10000, so a weighted item beside a stretch spacer gains next to
        // nothing.
        const Case cases[] = {
            { "extra 100 by weights 1 and 3", 300.0f, { 50, 50 }, { 100, 100 }, { 1, 3 }, { 125, 175 } },
            { "between the sums, scaled alike", 150.0f, { 20, 40 }, { 100, 120 }, { 0, 0 }, { 65, 85 } },
            { "below the minimum sum", 40.0f, { 20, 40 }, { 100, 120 }, { 0, 0 }, { 20, 40 } },
            { "a stretch spacer beside weight 1", 10101.0f, { 100, 0 }, { 100, 0 }, { 1, 10000 }, { 101, 10000 } },
        };
        for (const Case& item : cases)
        {
            std::vector<GUILayoutItem*> children;
            for (size_t i = 0; i < item.mins.size(); ++i)
                children.push_back(Item(item.mins[i], item.maxes[i], nullptr, item.weights[i]));
            // Laid out from x 0 with no margins or spacing, so the widths alone use up the room.
            LayOutWidth(Row(children), 0.0f, item.room);
            for (size_t i = 0; i < children.size(); ++i)
                EXPECT_EQ(children[i]->rect.m_Width, item.widths[i]) << item.what << ", child " << i;
        }
    }

    // Along a row, edges land on whole points, while a column passes its x and width on to the
    // children unchanged.
    TEST(ScriptGUILayout, MainAxisPositionsRoundHalfToEvenAndTheCrossAxisIsNotRounded)
    {
        // The exact edges are 0, 10.5 and 11.5. Halves go to the even neighbour, 10 and 12, where
        // rounding up would have given 11 and 12.
        GUILayoutItem* first = Item(10.5f, 10.5f);
        GUILayoutItem* second = Item(1.0f, 1.0f);
        GUILayoutItem* third = Item(1.0f, 1.0f);
        GUILayoutStack* row = Row({ first, second, third });
        // 12.5 is exactly what the items need, 10.5 + 1 + 1, so no scaling or stretching blurs the
        // rounding.
        LayOutWidth(row, 0.0f, 12.5f);
        EXPECT_EQ(first->rect.m_Width, 10.0f);
        EXPECT_EQ(second->rect.m_XMin, 10.0f) << "10.5 goes to 10";
        EXPECT_EQ(third->rect.m_XMin, 12.0f) << "11.5 goes to 12";

        GUILayoutStack* column = GUILayoutStack::New();
        // The maximum of 100 leaves the child free to fill the 20.25 it is offered.
        GUILayoutItem* child = GUILayoutItem::New(0.0f, 100.0f, 5.0f, 5.0f, nullptr);
        column->Append(child);
        LayOutWidth(column, 0.5f, 20.25f);
        EXPECT_EQ(child->rect.m_XMin, 0.5f);
        EXPECT_EQ(child->rect.m_Width, 20.25f);
    }

    // Minimum and maximum are kept in order after each constraint: the limit just set wins and
    // drags the other one along.
    TEST(ScriptGUILayout, ConstraintsSetLimitsByKindAndAValueOfTheWrongTypeRaises)
    {
        // The item starts at 10 to 20 both ways. Minimum width 30 lifts the maximum from 20 to 30;
        // maximum height 5 pulls the minimum from 10 down to 5.
        GUILayoutItem* item = GUILayoutItem::New(10.0f, 20.0f, 10.0f, 20.0f, GUIStyle::get_none(),
            Constraints({ GUILayout::MinWidthOption(30.0f), GUILayoutConstraint::NewFloat(GUILayoutConstraint::kMaxHeight, 5.0f),
                GUILayout::ExpandWidthOption(true) }));
        EXPECT_EQ(item->minWidth, 30.0f);
        EXPECT_EQ(item->maxWidth, 30.0f) << "raised to the minimum";
        EXPECT_EQ(item->maxHeight, 5.0f);
        EXPECT_EQ(item->minHeight, 5.0f) << "lowered to the maximum";
        EXPECT_EQ(item->stretchWidth, 1);

        GUILayoutStack* stack = GUILayoutStack::New();
        // Spacing is stored as an integer and the sizes as floats. The stack also notes which axis
        // was limited, here the width only.
        stack->ApplyConstraintsVirtual(Constraints({ GUILayoutConstraint::NewInt(GUILayoutConstraint::kSpacing, 7),
            GUILayoutConstraint::NewFloat(GUILayoutConstraint::kMaxWidth, 50.0f) }));
        EXPECT_EQ(stack->spacing, 7.0f);
        EXPECT_TRUE(stack->m_HasWidthConstraint);
        EXPECT_FALSE(stack->m_HasHeightConstraint);
        // The child's stretch of 1 would otherwise make the stack stretch too.
        stack->Append(Item(10.0f, 10.0f, nullptr, 1));
        stack->CalcWidthVirtual();
        EXPECT_EQ(stack->stretchWidth, 0) << "a limited width never stretches";

        // A fixed width is read as a float, so an integer 3 raises and is not converted.
        TarmicObject* raised = Tarmic::CatchAtBoundary([] {
            GUILayoutItem::New(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none(),
                Constraints({ GUILayoutConstraint::NewInt(GUILayoutConstraint::kFixedWidth, 3) }));
        });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->GetClass(), System::InvalidCastException::Class());
    }

    // A scroll column hides its real need behind a small minimum, so large content cannot force
    // its parent to grow.
    TEST(ScriptGUILayout, AScrollColumnThatNeedsMoreThanItGetsAsksForLittleAndScrolls)
    {
        GUIScrollStack* scroll = GUIScrollStack::New();
        scroll->Append(GUILayoutItem::New(500.0f, 500.0f, 500.0f, 500.0f, nullptr));
        scroll->CalcWidthVirtual();
        // It asks for 32 while calcMinWidth remembers the real 500, which placing needs in order
        // to decide about the scrollbar.
        EXPECT_EQ(scroll->minWidth, 32.0f);
        EXPECT_EQ(scroll->calcMinWidth, 500.0f);
        // 200 is less than 500: the column takes the 200, turns the bar on and lays its content
        // out at the full 500.
        scroll->PlaceHorizontallyVirtual(0.0f, 200.0f);
        EXPECT_TRUE(scroll->needsHorizontalScrollbar);
        EXPECT_EQ(scroll->clientWidth, 500.0f);
        EXPECT_EQ(scroll->rect.m_Width, 200.0f);
        // Heights follow only now, after the width has been placed.
        scroll->CalcHeightVirtual();
        EXPECT_EQ(scroll->minHeight, 32.0f);
        scroll->PlaceVerticallyVirtual(0.0f, 200.0f);
        EXPECT_EQ(scroll->clientHeight, 500.0f);
        EXPECT_EQ(scroll->rect.m_Height, 200.0f);
    }

    // States are kept by ID, with owners and windows in separate sets, so equal numbers do not
    // collide.
    TEST(ScriptGUILayout, OwnersAndWindowsKeepTheirOwnStates)
    {
        // No GUI pass runs in this test, so the class's statics are set up by this direct call
        // before a state is selected.
        GUILayoutUtility::StaticConstruct();
        OrvixEngine::GUILayoutState* owner = GUILayoutUtility::SelectState(77, false);
        EXPECT_EQ(GUILayoutUtility::SelectState(77, false), owner);
        // Checked before the window with the same ID is selected on the next line, as selecting
        // changes `current`.
        EXPECT_EQ(GUILayoutUtility::current->topLevel, owner->topLevel);
        EXPECT_NE(GUILayoutUtility::SelectState(77, true), owner);

        // GUILayoutItem is a layout class but not a stack, so it is refused, while the derived
        // GUIScrollStack is accepted and made as exactly that class.
        TarmicObject* raised = Tarmic::CatchAtBoundary(
            [] { GUILayoutUtility::CreateStack(static_cast<System::Type*>(Tarmic::ClassGetSystemType(GUILayoutItem::Class()))); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->GetClass(), System::ArgumentException::Class());
        EXPECT_EQ(GUILayoutUtility::CreateStack(static_cast<System::Type*>(Tarmic::ClassGetSystemType(GUIScrollStack::Class())))->GetClass(),
            GUIScrollStack::Class());
    }

    // Controls are run once to record what they need and once more to receive their places. Code
    // that uses a rect during Layout gets a dummy one.
    TEST(ScriptGUILayout, ControlsGetThePlaceholderWhileRecordingAndTheirRectsAfterwards)
    {
        ScreenScope screen;
        Owner owner;
        std::vector<Rect> rects;
        GUIStyle* style = GUIStyle::New();
        // The content is empty, so the top padding of 12 makes up the whole height of each
        // control.
        style->get_padding()->set_left(30);
        style->get_padding()->set_top(12);
        style->get_margin()->set_top(4);
        style->get_margin()->set_bottom(4);
        // Both passes push into the same list: entries 0 and 1 come from Layout, 2 and 3 from
        // Repaint.
        const auto body = [&] {
            rects.push_back(GUILayoutUtility::ReserveRect(GUIContent::get_none(), style));
            rects.push_back(GUILayoutUtility::ReserveRect(GUIContent::get_none(), style));
        };
        TarmicObject* raised = RunPass(owner, EventType::Layout, body);
        // googletest evaluates the streamed message only when the check fails, so `raised` is not
        // null when it is read there.
        ASSERT_EQ(raised, nullptr) << Tarmic::StringToUTF8(static_cast<System::Exception*>(raised)->get_Message());
        ASSERT_EQ(RunPass(owner, EventType::Repaint, body), nullptr);
        ASSERT_EQ(rects.size(), 4u);
        EXPECT_EQ(rects[0], Rect::Make(0, 0, 1, 1));
        EXPECT_EQ(rects[1], Rect::Make(0, 0, 1, 1));
        // The first control's top margin of 4 does not push it down: margins at the edge of the
        // screen layout take no room.
        EXPECT_EQ(rects[2].m_YMin, 0.0f);
        EXPECT_EQ(rects[2].m_Height, 12.0f);
        // 12 for the first control plus one shared margin of 4, not 4 + 4.
        EXPECT_EQ(rects[3].m_YMin, 16.0f) << "below the first and the margin between them";
        EXPECT_EQ(rects[3].m_Width, rects[2].m_Width);
    }

    // A pass after Layout has to make the calls that were recorded. One control too many, or a row
    // in a control's place, raises an ArgumentException.
    TEST(ScriptGUILayout, AControlMadeOnlyInALaterEventRaisesAndAGroupWhereAControlWasToo)
    {
        Owner owner;
        bool later = false;
        // Records one control during Layout and asks for two once `later` is set, so the second
        // has no entry to take.
        const auto addControl = [&] {
            GUILayoutUtility::ReserveRect(10.0f, 10.0f, GUIStyle::get_none(), nullptr);
            if (later)
                GUILayoutUtility::ReserveRect(10.0f, 10.0f, GUIStyle::get_none(), nullptr);
        };
        // Records a plain control and later opens a row there, so the entry found is of the wrong
        // kind.
        const auto addGroup = [&] {
            if (later)
            {
                GUILayout::BeginRow(nullptr);
                GUILayout::EndRow();
            }
            else
            {
                GUILayoutUtility::ReserveRect(10.0f, 10.0f, GUIStyle::get_none(), nullptr);
            }
        };
        for (const std::function<void()>& body : { std::function<void()>(addControl), std::function<void()>(addGroup) })
        {
            // Layout has to record the short form first; the flag is raised only for the pass
            // after it.
            later = false;
            ASSERT_EQ(RunPass(owner, EventType::Layout, body), nullptr);
            later = true;
            TarmicObject* raised = RunPass(owner, EventType::Repaint, body);
            ASSERT_NE(raised, nullptr);
            EXPECT_EQ(raised->GetClass(), System::ArgumentException::Class());
            later = false;
            // A used event reads no entries, so it also passes after the failure above.
            EXPECT_EQ(RunPass(owner, EventType::Used, body), nullptr) << "used events take no items";
        }
    }

    // Reading restarts at the first entry for each event. An event that stops halfway may not
    // shift what the next one gets.
    TEST(ScriptGUILayout, EveryEventReplaysTheLastLayoutFromItsStartEvenAfterAnExceptionInAGroup)
    {
        ScreenScope screen;
        Owner owner;
        std::vector<Rect> rects;
        bool fail = false;
        // One control, then a row with another, with an optional stop while the row is still open.
        const auto body = [&] {
            rects.push_back(GUILayoutUtility::ReserveRect(40.0f, 10.0f, GUIStyle::get_none(), nullptr));
            GUILayout::BeginRow(nullptr);
            rects.push_back(GUILayoutUtility::ReserveRect(20.0f, 10.0f, GUIStyle::get_none(), nullptr));
            if (fail)
                Tarmic::RaiseArgument("stopped inside the row");
            GUILayout::EndRow();
        };
        ASSERT_EQ(RunPass(owner, EventType::Layout, body), nullptr);
        // Drops the placeholders from Layout, so the reference below holds placed rects only.
        rects.clear();
        ASSERT_EQ(RunPass(owner, EventType::Repaint, body), nullptr);
        const std::vector<Rect> laidOut = rects;
        ASSERT_EQ(laidOut.size(), 2u);

        // A second event after the same Layout starts again at the first control.
        rects.clear();
        // No new Layout comes in between: the entries already read by Repaint are read again from
        // the top.
        ASSERT_EQ(RunPass(owner, EventType::MouseDown, body), nullptr);
        EXPECT_EQ(rects, laidOut);

        // An event stopped inside the row leaves it open; the next event still starts at the top.
        fail = true;
        rects.clear();
        // The exception skips EndRow, so this pass ends with the row still current.
        EXPECT_NE(RunPass(owner, EventType::MouseDown, body), nullptr);
        fail = false;
        rects.clear();
        ASSERT_EQ(RunPass(owner, EventType::Repaint, body), nullptr);
        // Had reading gone on from the open row, the first control would have received another
        // entry's rect.
        EXPECT_EQ(rects, laidOut);
    }

    // Whether a box was drawn is told from the control IDs: drawing the box takes one.
    TEST(ScriptGUILayout, ARowWithAContentDrawsABoxAndAColumnWithOnlyAContentDoesNot)
    {
        GUIContent* content = GUIContent::New(Tarmic::StringNew(u"group"));
        struct Case
        {
            const char* what;
            // The pointer type picks the overload that takes a content and a style, for rows and
            // columns alike.
            void (*begin)(GUIContent*, GUIStyle*, GUILayoutConstraints*);
            void (*end)();
            // How far apart the IDs taken before and after the group are: 1 if nothing came
            // between them, 2 if the box took one.
            int32_t ids;
        };
        const Case cases[] = {
            { "row", &GUILayout::BeginRow, &GUILayout::EndRow, 2 },
            { "column", &GUILayout::BeginColumn, &GUILayout::EndColumn, 1 },
        };
        for (const Case& item : cases)
        {
            Owner owner;
            int32_t taken = 0;
            const auto body = [&] {
                const int32_t before = GUIUtility::GetControlID(FocusType::Passive);
                item.begin(content, GUIStyle::get_none(), nullptr);
                item.end();
                // Overwritten in each pass, so the value checked is the one from Repaint.
                taken = GUIUtility::GetControlID(FocusType::Passive) - before;
            };
            RunLayoutThen(owner, EventType::Repaint, body);
            EXPECT_EQ(taken, item.ids) << item.what;
        }
    }

    // An area keeps the rect it was given whatever its content needs; content that is too wide
    // gets clipped and does not widen it.
    TEST(ScriptGUILayout, ALayoutAreaGetsExactlyItsSizeAndClipsItsControls)
    {
        ScreenScope screen;
        Owner owner;
        IMGUIState& state = GetIMGUIState();
        Rect area{};
        Rect first{};
        Rect second{};
        Rectf clip;
        const auto body = [&] {
            GUILayout::BeginLayoutArea(Rect::Make(50, 60, 200, 100));
            // Between Begin and End the area's own stack is the top level, so its rect can be read
            // here.
            area = GUILayoutUtility::current->topLevel->rect;
            // The clip has to be read while the area is open, before EndLayoutArea closes it.
            clip = state.m_ClipStack.GetTop()->rect;
            GUILayout::BeginColumn(nullptr);
            // 300 is wider than the area's 200, and the fixed width keeps it from being squeezed.
            first = GUILayoutUtility::ReserveRect(300.0f, 20.0f, GUIStyle::get_none(), Constraints({ GUILayout::FixedWidthOption(300.0f) }));
            GUILayout::FixedSpacer(5.0f);
            second = GUILayoutUtility::ReserveRect(40.0f, 20.0f, GUIStyle::get_none(), nullptr);
            GUILayout::EndColumn();
            GUILayout::EndLayoutArea();
        };
        RunLayoutThen(owner, EventType::Repaint, body);
        EXPECT_EQ(area, Rect::Make(50, 60, 200, 100));
        EXPECT_EQ(clip, Rectf(50, 60, 200, 100));
        EXPECT_EQ(first, Rect::Make(0, 0, 300, 20)) << "a fixed width is kept, in the area's coordinates";
        // The control follows the first one's 20 and the spacer's 5, so y is 25.
        EXPECT_EQ(second, Rect::Make(0, 25, 200, 20)) << "the empty style stretches across the area";
    }

    // The layout works in points and not pixels: 640 x 960 pixels at 2 pixels per point is 320 x
    // 480.
    TEST(ScriptGUILayout, TheScreenLayoutUsesTheScreenInPoints)
    {
        ScreenScope screen(640, 960);
        Owner owner;
        IMGUIState& state = GetIMGUIState();
        // Saved and put back after the passes, because the GUI state is shared with the other
        // tests.
        const float pixelsPerPoint = state.m_PixelsPerPoint;
        state.m_PixelsPerPoint = 2.0f;
        Rect placed{};
        const auto body = [&] {
            // Asks for at least 1000 each way, more than the screen has, so a root that grew with
            // its content would show in the check.
            placed = GUILayoutUtility::ReserveRect(0.0f, 0.0f, GUIStyle::get_none(),
                Constraints({ GUILayout::ExpandWidthOption(true), GUILayout::ExpandHeightOption(true),
                    GUILayoutConstraint::NewFloat(GUILayoutConstraint::kMinWidth, 1000.0f),
                    GUILayoutConstraint::NewFloat(GUILayoutConstraint::kMinHeight, 1000.0f) }));
        };
        RunLayoutThen(owner, EventType::Repaint, body);
        state.m_PixelsPerPoint = pixelsPerPoint;
        EXPECT_EQ(GUILayoutUtility::current->topLevel->rect, Rect::Make(0, 0, 320, 480));
        EXPECT_EQ(placed.m_XMin, 0.0f);
    }

    // Label and Button take no style here, so the entries they record have to hold the styles of
    // the skin that is current.
    TEST(ScriptGUILayout, TheTextFormsLayOutWithTheCurrentSkinsLabelAndButtonStyles)
    {
        Owner owner;
        OrvixEngine::GUISkin* skin = nullptr;
        {
            // Catches what building the skin logs, for this block only.
            LogCapture quiet;
            skin = static_cast<OrvixEngine::GUISkin*>(Tarmic::ObjectNew(OrvixEngine::GUISkin::Class()));
            skin->Construct();
            skin->OnEnable();
        }
        // Starts as true, so the false checked below must have come from the button.
        bool clicked = true;
        std::vector<GUIStyle*> styles;
        ASSERT_EQ(RunPass(owner, EventType::Layout, [&] {
            OrvixEngine::GUI::set_skin(skin);
            GUILayout::Label(Tarmic::StringNew(u"score"), nullptr);
            clicked = GUILayout::Button(Tarmic::StringNew(u"play"), nullptr);
            // The children are read inside the Layout pass, where the top level holds the entries
            // just recorded in call order.
            GUILayoutStack::ItemList* children = GUILayoutUtility::current->topLevel->children;
            for (int32_t i = 0; i < children->get_Count(); ++i)
                styles.push_back(children->get_Item(i)->get_style());
        }), nullptr);
        EXPECT_FALSE(clicked);
        ASSERT_EQ(styles.size(), 2u);
        EXPECT_EQ(styles[0], skin->get_label());
        EXPECT_EQ(styles[1], skin->get_button());
        // The skin was made by hand here, so the test also destroys it.
        OrvixEngine::Object::DestroyImmediate(skin);
    }
    // What a frame's layout placed: every tree line (class, style, rect, limits, stretch, margins),
    // the rects handed to the controls and the scroll column's sizes.
    struct PlacedFrame
    {
        std::string tree;
        std::vector<Rect> rects;
        std::vector<float> scroll;

        // The defaulted comparison needs all three members to agree, so one changed rect or one
        // changed tree line makes two frames differ.
        bool operator==(const PlacedFrame&) const = default;
    };

    // Layout entries are used again from frame to frame. A frame must therefore look the same
    // whether its entries are new or have held another shape before.
    TEST(ScriptGUILayout, AFrameRecordedAfterFramesOfOtherShapesPlacesAsTheFirstRecordingDid)
    {
        ScreenScope screen;
        OrvixEngine::GUISkin* skin = nullptr;
        {
            LogCapture quiet;
            skin = static_cast<OrvixEngine::GUISkin*>(Tarmic::ObjectNew(OrvixEngine::GUISkin::Class()));
            skin->Construct();
            skin->OnEnable();
        }
        GUIStyle* margins = MarginStyle(3, 7);
        GUIStyle* bar = GUIStyle::New();
        // The fixed sizes are written straight into the native style, which makes both scrollbars
        // exactly 12 thick.
        static_cast<::GUIStyle*>(bar->m_Ptr)->m_FixedWidth = 12.0f;
        static_cast<::GUIStyle*>(bar->m_Ptr)->m_FixedHeight = 12.0f;
        // The first shape: a layout area, a row with a stretch spacer, a scroll column too small
        // for its labels. The second nests deeper with other limits, so the entries the first
        // shape gets back have held other sizes, cursors, origins and scroll state.
        PlacedFrame placed;
        // Pushes 13 rects in all: 1 in the area, 2 in each of the 3 rows and 6 in the scroll
        // column.
        const auto first = [&] {
            OrvixEngine::GUI::set_skin(skin);
            GUILayout::BeginLayoutArea(Rect::Make(50, 60, 200, 100));
            placed.rects.push_back(GUILayoutUtility::ReserveRect(30.0f, 20.0f, margins, nullptr));
            GUILayout::EndLayoutArea();
            for (int row = 0; row < 3; ++row)
            {
                GUILayout::BeginRow(nullptr);
                placed.rects.push_back(GUILayoutUtility::ReserveRect(40.0f, 10.0f, margins, nullptr));
                GUILayout::StretchSpacer();
                placed.rects.push_back(GUILayoutUtility::ReserveRect(25.0f, 10.0f, GUIStyle::get_none(), nullptr));
                GUILayout::EndRow();
            }
            // Fixed at 100 x 50, while the six labels are 150 wide and 6 * 20 = 120 high, so the
            // content overflows both ways.
            GUILayout::BeginScrollArea(OrvixEngine::Vector2::Make(0.0f, 0.0f), false, false, bar, bar, GUIStyle::get_none(),
                Constraints({ GUILayout::FixedWidthOption(100.0f), GUILayout::FixedHeightOption(50.0f) }));
            for (int i = 0; i < 6; ++i)
                placed.rects.push_back(GUILayoutUtility::ReserveRect(150.0f, 20.0f, GUIStyle::get_none(), nullptr));
            // The cast holds only while the scroll area is open: after EndScrollArea the top level
            // is the stack outside it.
            OrvixEngine::GUIScrollStack* scroll = static_cast<GUIScrollStack*>(GUILayoutUtility::current->topLevel);
            // The two flags are stored as 0 or 1, so that one list of floats can hold and compare
            // everything.
            placed.scroll = { scroll->clientWidth, scroll->clientHeight, float(scroll->needsHorizontalScrollbar),
                float(scroll->needsVerticalScrollbar), scroll->calcMinWidth, scroll->calcMinHeight };
            GUILayout::EndScrollArea();
        };
        // Differs from the first shape on purpose in nesting, limits, scroll position and number
        // of areas, so that stale values left in an entry would show.
        const auto second = [&] {
            OrvixEngine::GUI::set_skin(skin);
            GUILayout::BeginScrollArea(OrvixEngine::Vector2::Make(0.0f, 30.0f), true, true, bar, bar, GUIStyle::get_none(), nullptr);
            for (int row = 0; row < 4; ++row)
            {
                GUILayout::BeginRow(GUIContent::get_none(), margins, Constraints({ GUILayout::MinWidthOption(90.0f) }));
                GUILayout::BeginColumn(nullptr);
                GUILayoutUtility::ReserveRect(15.0f, 35.0f, margins, Constraints({ GUILayout::ExpandWidthOption(true) }));
                GUILayout::FixedSpacer(4.0f);
                GUILayout::EndColumn();
                GUILayoutUtility::ReserveRect(80.0f, 5.0f, GUIStyle::get_none(), Constraints({ GUILayout::ExpandHeightOption(true) }));
                GUILayout::EndRow();
            }
            GUILayout::EndScrollArea();
            for (int area = 0; area < 6; ++area)
            {
                GUILayout::BeginLayoutArea(Rect::Make(5.0f * float(area), 5, 300, 300));
                GUILayoutUtility::ReserveRect(60.0f, 60.0f, margins, nullptr);
                GUILayout::EndLayoutArea();
            }
        };
        // Runs one whole frame and returns what Repaint saw of it.
        const auto frame = [&](Owner& owner, const std::function<void()>& body) {
            placed = PlacedFrame();
            EXPECT_EQ(RunPass(owner, EventType::Layout, body), nullptr);
            // Emptied again after Layout, whose placeholder rects would otherwise double the list.
            placed = PlacedFrame();
            EXPECT_EQ(RunPass(owner, EventType::Repaint, body), nullptr);
            // Both trees are taken, the main one and the one under freeStacks, so a difference in
            // either shows up.
            placed.tree = Tarmic::StringToUTF8(GUILayoutUtility::current->topLevel->DescribeVirtual()) + "\n" +
                Tarmic::StringToUTF8(GUILayoutUtility::current->freeStacks->DescribeVirtual());
            return placed;
        };

        Owner owner;
        // The reference: this owner's first frame, recorded before it has seen the other shape.
        const PlacedFrame recorded = frame(owner, first);
        ASSERT_EQ(recorded.rects.size(), 13u);
        // Margins 3 and 7 do not narrow the control: at the edges of an area they take no room,
        // and it fills the whole 200.
        EXPECT_EQ(recorded.rects[0], Rect::Make(0, 0, 200, 20)) << "in the area's coordinates, across it";
        EXPECT_EQ(recorded.scroll[0], 150.0f) << "the labels are wider than the column: it scrolls sideways";
        // Repeated, because an entry may change hands differently each time the shapes alternate.
        for (int round = 0; round < 3; ++round)
        {
            frame(owner, second);
            EXPECT_EQ(frame(owner, first), recorded) << "round " << round;
        }
        Owner other;
        // Another ID gives this owner a state of its own. It starts with the second shape, so its
        // first run of the first shape already works on used entries.
        other.instanceID = 4343;
        frame(other, second);
        EXPECT_EQ(frame(other, first), recorded) << "another owner's entries, after its own other shape";
        OrvixEngine::Object::DestroyImmediate(skin);
    }

    // If the same entry sits in a stack twice, taking the stack's entries back one by one would
    // offer it twice, and two controls of the next frame would share it.
    TEST(ScriptGUILayout, AControlAppendedTwiceStillGivesTheNextFrameDistinctEntries)
    {
        Owner owner;
        const auto twice = [] {
            GUILayoutUtility::ReserveRect(10.0f, 10.0f, GUIStyle::get_none(), nullptr);
            GUILayoutStack* top = GUILayoutUtility::current->topLevel;
            // Done in Layout only, where entries are recorded; the list then holds its first entry
            // two times.
            if (OrvixEngine::Event::get_current()->get_type() == EventType::Layout)
                top->Append(top->children->get_Item(0));
        };
        ASSERT_EQ(RunPass(owner, EventType::Layout, twice), nullptr);
        const auto five = [] {
            // Every control asks for its own width, 10 to 14, so two that shared an entry would
            // show the later width twice.
            for (int i = 0; i < 5; ++i)
                GUILayoutUtility::ReserveRect(10.0f + float(i), 10.0f, GUIStyle::get_none(), nullptr);
        };
        // The first round records right after the doubled entry, the second after a normal frame,
        // so both ways of taking entries back are checked.
        for (int frame = 0; frame < 2; ++frame)
        {
            ASSERT_EQ(RunPass(owner, EventType::Layout, five), nullptr);
            GUILayoutStack::ItemList* children = GUILayoutUtility::current->topLevel->children;
            ASSERT_EQ(children->get_Count(), 5);
            for (int32_t i = 0; i < 5; ++i)
            {
                EXPECT_EQ(children->get_Item(i)->minWidth, 10.0f + float(i));
                // Compares each entry with all those before it, which covers every pair once.
                for (int32_t j = 0; j < i; ++j)
                    EXPECT_NE(children->get_Item(i), children->get_Item(j)) << i << " " << j;
            }
        }
    }
}
