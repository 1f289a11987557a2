// The layout groups: a row's totals and its placement between minimum, preferred and flexible
// space, the alignment's start offset, the cross axis clamped to a child's minimum, children left
// out by their ignorers, the grid's cells by corner, fill axis and count rule, counts and steps no
// grid can use, and a column fitted to its children's preferred height through the whole rebuild.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Scripts/UI/Layout/LayoutFitters.h"
#include "Scripts/UI/Layout/LayoutGroups.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"
#include "Scripts/UI/Layout/LayoutRebuildTask.h"
#include "tests/Scripts/UI/UIGraphicsTestSupport.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using OrvixEngine::TextAnchor;
    using OrvixEngine::Vector2;

    // Reports no sizes; while gathering the horizontal input it destroys its target, or raises.
    struct DestroyingProvider : OrvixEngine::TarmicBehaviour
    {
        // A component that does its work inside the rebuild: the throw or the destruction happens
        // in the gathering step, after the providers of the child have been found and before
        // heights are read. Since all its sizes are negative, it never influences the result
        // itself, so a changed height can only come from the other components.
        TARMIC_CLASS(DestroyingProvider, OrvixEngine::TarmicBehaviour, "UITests", "DestroyingProvider")
        TARMIC_IMPLEMENTS(UI::LayoutSizeProvider)
        TARMIC_FIELD(OrvixEngine::Object*, m_Target, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, m_Raise, Tarmic::kFieldPublic)
        UI_LAYOUT_SIZE_PROVIDER_METHODS

        void CalculateInputHorizontal()
        {
            // The raise comes first, so a rebuild that is meant to fail leaves m_Target and the
            // other components untouched.
            if (m_Raise)
                Tarmic::RaiseInvalidOperation("the layout component failed");
            if (m_Target != nullptr)
                OrvixEngine::Object::DestroyImmediate(m_Target);
            // The pointer is dropped after the destruction, so a further rebuild with the same
            // component neither destroys the target a second time nor holds on to a dead object.
            m_Target = nullptr;
        }
        void CalculateInputVertical() {}
        // A negative size means no value: the query passes over this provider and lets the others
        // on the object decide.
        float get_minWidth() { return -1.0f; }
        float get_preferredWidth() { return -1.0f; }
        float get_flexibleWidth() { return -1.0f; }
        float get_minHeight() { return -1.0f; }
        float get_preferredHeight() { return -1.0f; }
        float get_flexibleHeight() { return -1.0f; }
        int32_t get_layoutPriority() { return 0; }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", DestroyingProvider)

    // A script's size provider: counts the widths asked of it.
    struct CountedWidth : OrvixEngine::TarmicBehaviour
    {
        // Only the preferred width has a value and a counter. The minimum and flexible widths stay
        // negative, so for those the query falls through to the other providers although this one
        // has the higher priority.
        TARMIC_CLASS(CountedWidth, OrvixEngine::TarmicBehaviour, "UITests", "CountedWidth")
        TARMIC_IMPLEMENTS(UI::LayoutSizeProvider)
        TARMIC_FIELD(float, m_Width, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_Asked, Tarmic::kFieldPublic)
        UI_LAYOUT_SIZE_PROVIDER_METHODS

        void CalculateInputHorizontal() {}
        void CalculateInputVertical() {}
        float get_minWidth() { return -1.0f; }
        float get_preferredWidth()
        {
            ++m_Asked;
            return m_Width;
        }
        float get_flexibleWidth() { return -1.0f; }
        float get_minHeight() { return -1.0f; }
        float get_preferredHeight() { return -1.0f; }
        float get_flexibleHeight() { return -1.0f; }
        // Priority 2 puts it above the plain layout element on the same child, so its 90 decides
        // by rank and not merely because 90 is larger than 55.
        int32_t get_layoutPriority() { return 2; }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", CountedWidth)

    // A script's layout element that answers its own preferred width, counting the calls.
    struct CountedElement : UI::LayoutElement
    {
        // Derives from the library's element but replaces one getter. The answer is computed by
        // the override and not taken from the element's stored preferred width, so a query that
        // read stored fields directly would miss both the 45 and the call count.
        TARMIC_CLASS(CountedElement, UI::LayoutElement, "UITests", "CountedElement")
        TARMIC_FIELD(int32_t, m_Asked, Tarmic::kFieldPublic)
        TARMIC_METHOD(get_preferredWidth, Tarmic::kOverride)

        float get_preferredWidth()
        {
            ++m_Asked;
            return 45.0f;
        }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", CountedElement)


    class LayoutGroupTest : public UIGraphicsTest
    {
    protected:
        // A child with a layout element of the sizes (negative: no opinion).
        GameObject& AddChild(GameObject& group, float min, float preferred, float flexible = -1.0f, int axis = 0)
        {
            // The 10 by 10 rect is just a starting size. The tests expect sizes that come from the
            // layout element, so a child still 10 wide after a layout was not placed by the group.
            GameObject& child = MakeUIObject("child", 10.0f, 10.0f, &group);
            UI::LayoutElement* element = AddUI<UI::LayoutElement>(child);
            // One axis gets the sizes and the other keeps the element's defaults, which offer no
            // value. That is why a column of children sized on axis 0 reports a minimum height
            // made of padding alone.
            if (axis == 0)
            {
                element->set_minWidth(min);
                element->set_preferredWidth(preferred);
                element->set_flexibleWidth(flexible);
            }
            else
            {
                element->set_minHeight(min);
                element->set_preferredHeight(preferred);
                element->set_flexibleHeight(flexible);
            }
            return child;
        }

        // The child's near edge from its parent's left (axis 0) or top (axis 1) edge, and its size.
        float Near(GameObject& child, int axis)
        {
            OrvixEngine::RectTransform* rect = RectOf(child);
            const OrvixEngine::Rect r = rect->GetRect();
            const Vector2 position = rect->GetAnchoredPosition();
            const Vector2 pivot = rect->GetPivot();
            // The anchored position is that of the pivot, so the part of the size before the pivot
            // is taken off. This holds for children anchored to the parent's upper left corner.
            // The vertical axis points up, hence the sign change: with height 30, pivot 0.5 and
            // position.y -93, the top edge is 93 - 15 = 78 below the parent's top.
            return axis == 0 ? position.x - r.get_width() * pivot.x : -position.y - r.get_height() * (1.0f - pivot.y);
        }
        float Size(GameObject& child, int axis)
        {
            const OrvixEngine::Rect r = RectOf(child)->GetRect();
            return axis == 0 ? r.get_width() : r.get_height();
        }

        // Runs the four steps on one group without the rebuild task, in the order a rebuild uses:
        // the widths are gathered and applied before the heights are gathered. The children's own
        // input methods are not called, so this suits children whose sizes were set beforehand.
        // The casts hand the group over as the interface type that the call helpers take.
        static void Lay(UI::LayoutGroup* group)
        {
            UI::LayoutSizeProvider::CallCalculateInputHorizontal(reinterpret_cast<UI::LayoutSizeProvider*>(group));
            UI::LayoutController::CallApplyLayoutHorizontal(reinterpret_cast<UI::LayoutController*>(group));
            UI::LayoutSizeProvider::CallCalculateInputVertical(reinterpret_cast<UI::LayoutSizeProvider*>(group));
            UI::LayoutController::CallApplyLayoutVertical(reinterpret_cast<UI::LayoutController*>(group));
        }
    };

    TEST_F(LayoutGroupTest, RowSharesItsWidthBetweenMinimumPreferredAndFlexible)
    {
        // Each row holds two children of minimum 50 and preferred 100 with a spacing of 10, so the
        // totals are 50 + 50 + 10 = 110 and 100 + 100 + 10 = 210 whatever the width of the group.
        struct Case
        {
            const char* name;
            float width;
            bool expand;
            TextAnchor alignment;
            float min, preferred, flexible;
            float x0, x1, size0;
        };
        // Centred, the surplus 300 - 210 = 90 is halved to a start of 45, and the second child
        // begins at 45 + 100 + 10 = 155. With force expand the same 90 is shared, 45 to each
        // child, so nothing is left to align. At width 160 the row is (160 - 110) / (210 - 110) =
        // 0.5 of the way, giving 50 + 0.5 * 50 = 75. At width 80 the children keep 50 and overflow
        // from offset 0, even when centred.
        const Case cases[] = {
            { "preferred fits", 300.0f, false, TextAnchor::UpperLeft, 110.0f, 210.0f, 0.0f, 0.0f, 110.0f, 100.0f },
            { "centred by the alignment", 300.0f, false, TextAnchor::MiddleCenter, 110.0f, 210.0f, 0.0f, 45.0f, 155.0f, 100.0f },
            { "right aligned", 300.0f, false, TextAnchor::LowerRight, 110.0f, 210.0f, 0.0f, 90.0f, 200.0f, 100.0f },
            { "force expand", 300.0f, true, TextAnchor::MiddleCenter, 110.0f, 210.0f, 2.0f, 0.0f, 155.0f, 145.0f },
            { "between min and preferred", 160.0f, false, TextAnchor::UpperLeft, 110.0f, 210.0f, 0.0f, 0.0f, 85.0f, 75.0f },
            { "below the minimum", 80.0f, false, TextAnchor::MiddleCenter, 110.0f, 210.0f, 0.0f, 0.0f, 60.0f, 50.0f },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            GameObject& object = MakeUIObject("row", c.width, 100.0f);
            UI::HorizontalLayoutGroup* row = AddUI<UI::HorizontalLayoutGroup>(object);
            row->set_spacing(10.0f);
            row->set_expandChildWidth(c.expand);
            row->set_expandChildHeight(false);
            row->set_alignment(c.alignment);
            GameObject& first = AddChild(object, 50.0f, 100.0f);
            GameObject& second = AddChild(object, 50.0f, 100.0f);
            Lay(row);
            EXPECT_FLOAT_EQ(row->get_minWidth(), c.min);
            EXPECT_FLOAT_EQ(row->get_preferredWidth(), c.preferred);
            EXPECT_FLOAT_EQ(row->get_flexibleWidth(), c.flexible);
            // The edge is worked back from position, size and pivot, so a small tolerance is
            // allowed instead of an exact match.
            EXPECT_NEAR(Near(first, 0), c.x0, 1e-3f);
            EXPECT_NEAR(Near(second, 0), c.x1, 1e-3f);
            EXPECT_NEAR(Size(first, 0), c.size0, 1e-3f);
            EXPECT_NEAR(Size(second, 0), c.size0, 1e-3f);
        }
    }

    TEST_F(LayoutGroupTest, CrossAxisKeepsTheMinimumAndPaddingMovesTheChildren)
    {
        GameObject& object = MakeUIObject("column", 100.0f, 400.0f);
        UI::VerticalLayoutGroup* column = AddUI<UI::VerticalLayoutGroup>(object);
        // With expansion on, the narrow child would be stretched to the inner width, 100 - 12 =
        // 88, and its preferred width of 40 would not show.
        column->set_expandChildWidth(false);
        // The offsets are left 5, right 7, top 11 and bottom 13. They are all different, so a
        // mixed-up side shows in the sums: 12 across and 24 down.
        column->set_padding(OrvixEngine::RectOffset::New(5, 7, 11, 13));
        GameObject& wide = AddChild(object, 150.0f, 160.0f);
        GameObject& narrow = AddChild(object, 20.0f, 40.0f);
        Lay(column);
        // The inner width is 88. The child's size is limited to the range from its minimum to its
        // preferred width, so 88 is raised to 150 and the child sticks out of the column.
        EXPECT_FLOAT_EQ(Size(wide, 0), 150.0f) << "wider than the group: the minimum wins";
        EXPECT_FLOAT_EQ(Size(narrow, 0), 40.0f) << "not flexible: its preferred width";
        EXPECT_FLOAT_EQ(Near(narrow, 0), 5.0f);
        // Across the column the totals take the largest child, not the sum: max(150, 20) + 12 =
        // 162, and max(160, 40) + 12 = 172 for the preferred width.
        EXPECT_FLOAT_EQ(column->get_minWidth(), 150.0f + 12.0f);
        EXPECT_FLOAT_EQ(column->get_preferredWidth(), 160.0f + 12.0f);
        EXPECT_FLOAT_EQ(Near(wide, 1), 11.0f) << "the top padding";
        EXPECT_FLOAT_EQ(column->get_minHeight(), 24.0f) << "unsized children and the vertical padding";

        // Without children: the padding alone, no spacing taken off.
        GameObject& empty = MakeUIObject("empty", 100.0f, 100.0f);
        UI::VerticalLayoutGroup* bare = AddUI<UI::VerticalLayoutGroup>(empty);
        bare->set_spacing(8.0f);
        bare->set_padding(OrvixEngine::RectOffset::New(1, 2, 3, 4));
        Lay(bare);
        // The total is 3 + 4 = 7. Spacing belongs between children, so taking off one trailing gap
        // of 8 with no child to balance it would give -1.
        EXPECT_FLOAT_EQ(bare->get_minHeight(), 7.0f);
        EXPECT_FLOAT_EQ(bare->get_preferredWidth(), 3.0f);
        EXPECT_FLOAT_EQ(bare->get_flexibleHeight(), 0.0f);
    }

    TEST_F(LayoutGroupTest, IgnoredAndInactiveChildrenAreLeftOut)
    {
        GameObject& object = MakeUIObject("row", 300.0f, 100.0f);
        UI::HorizontalLayoutGroup* row = AddUI<UI::HorizontalLayoutGroup>(object);
        // Builds a child whose element asks to be ignored. The request is made before the element
        // is disabled, so the disabled case tests an element that still holds its ignore flag.
        // With alsoPlain a second element that does not ignore is put on the same object first.
        auto ignoring = [&](const char* name, bool enabled, bool alsoPlain) -> GameObject& {
            GameObject& child = MakeUIObject(name, 10.0f, 10.0f, &object);
            if (alsoPlain)
                AddUI<UI::LayoutElement>(child);
            UI::LayoutElement* element = AddUI<UI::LayoutElement>(child);
            element->set_ignoreLayout(true);
            element->SetEnabled(enabled);
            return child;
        };
        GameObject& plain = AddChild(object, 10.0f, 20.0f);
        ignoring("ignoring", true, false);
        ignoring("ignoring while disabled", false, false);
        GameObject& outvoted = ignoring("one of two ignoring", true, true);
        GameObject& hidden = AddChild(object, 10.0f, 20.0f);
        // The sizes are the same as those of the plain child, so only the inactive state can be
        // the reason for leaving this one out.
        hidden.SetActive(false);
        GameObject& bare = MakeUIObject("no element", 10.0f, 10.0f, &object);
        Lay(row);
        std::vector<OrvixEngine::RectTransform*> children;
        for (int32_t i = 0; i < row->get_layoutChildren()->get_Count(); ++i)
            children.push_back(row->get_layoutChildren()->get_Item(i));
        // The list keeps sibling order. A disabled element's ignore flag still counts, so that
        // child is missing. One element that does not ignore is enough to keep a child, which
        // brings in the outvoted one, and a child without any element is laid out as well.
        const std::vector<OrvixEngine::RectTransform*> expected = { RectOf(plain), RectOf(outvoted), RectOf(bare) };
        EXPECT_EQ(children, expected);
    }

    TEST_F(LayoutGroupTest, GridPlacesCellsByCornerFillAxisAndCountRule)
    {
        struct Case
        {
            const char* name;
            UI::GridCorner corner;
            UI::GridAxis fill;
            UI::GridCountRule rule;
            int32_t fixed;
            // Child 0's and child 4's cell (column, row).
            int x0, y0, x4, y4;
            float minHeight;
        };
        // The group is 250 by 400 with cells of 100, so 2 columns fit and 5 cells need 3 rows:
        // child 4 lands in column 0, row 2. Starting from the lower right mirrors both indices to
        // column 1, row 0. Filling by columns fits 4 cells in the height, so child 4 opens column
        // 1, while the minimum height is still worked out from the 2 columns that fit the width, 3
        // * 100 = 300.
        const Case cases[] = {
            { "rows from upper left", UI::GridCorner::UpperLeft, UI::GridAxis::Horizontal, UI::GridCountRule::Flexible, 2, 0, 0, 0, 2, 300.0f },
            { "rows from lower right", UI::GridCorner::LowerRight, UI::GridAxis::Horizontal, UI::GridCountRule::Flexible, 2, 1, 2, 1, 0, 300.0f },
            { "columns first", UI::GridCorner::UpperLeft, UI::GridAxis::Vertical, UI::GridCountRule::Flexible, 2, 0, 0, 1, 0, 300.0f },
            { "three fixed columns", UI::GridCorner::UpperLeft, UI::GridAxis::Horizontal, UI::GridCountRule::FixedColumnCount, 3, 0, 0, 1, 1, 200.0f },
            { "one fixed row", UI::GridCorner::UpperRight, UI::GridAxis::Horizontal, UI::GridCountRule::FixedRowCount, 1, 4, 0, 0, 0, 100.0f },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            GameObject& object = MakeUIObject("grid", 250.0f, 400.0f);
            UI::GridLayoutGroup* grid = AddUI<UI::GridLayoutGroup>(object);
            grid->set_firstCorner(c.corner);
            grid->set_fillAxis(c.fill);
            grid->set_countRule(c.rule);
            grid->set_fixedCount(c.fixed);
            // Five children leave the last line partly filled in the flexible and three-column
            // cases, so the tests cover rounding up: 5 cells over 3 columns take 2 rows, a height
            // of 200.
            std::vector<GameObject*> children;
            for (int i = 0; i < 5; ++i)
                children.push_back(&MakeUIObject("cell", 10.0f, 10.0f, &object));
            Lay(grid);
            EXPECT_FLOAT_EQ(grid->get_minHeight(), c.minHeight);
            // Whole multiples of 100 also show that the 50 units of width left beside 2 columns
            // are not added as an offset in front.
            EXPECT_FLOAT_EQ(Near(*children[0], 0), 100.0f * c.x0);
            EXPECT_FLOAT_EQ(Near(*children[0], 1), 100.0f * c.y0);
            EXPECT_FLOAT_EQ(Near(*children[4], 0), 100.0f * c.x4);
            EXPECT_FLOAT_EQ(Near(*children[4], 1), 100.0f * c.y4);
            // The grid gives its own cell size; the 10 by 10 the child was made with plays no
            // part.
            EXPECT_FLOAT_EQ(Size(*children[4], 0), 100.0f);
        }
    }

    TEST_F(LayoutGroupTest, GridCountsNoLayoutCanUseAreRepaired)
    {
        GameObject& object = MakeUIObject("grid", 250.0f, 400.0f);
        UI::GridLayoutGroup* grid = AddUI<UI::GridLayoutGroup>(object);
        grid->set_fixedCount(0);
        EXPECT_EQ(grid->get_fixedCount(), 1) << "stored as 1";
        grid->set_fixedCount(-7);
        EXPECT_EQ(grid->get_fixedCount(), 1);

        for (int i = 0; i < 3; ++i)
            MakeUIObject("cell", 10.0f, 10.0f, &object);
        // A cell width cancelled by a negative spacing: no limit on the columns, so one row.
        grid->set_cellSize(Vector2::Make(20.0f, 30.0f));
        // The step from one column to the next is 20 - 20 = 0, so dividing the width by it gives
        // no usable count. All 3 cells go into one row, and the height is a single cell's 30.
        grid->set_spacing(Vector2::Make(-20.0f, 5.0f));
        Lay(grid);
        EXPECT_FLOAT_EQ(grid->get_minHeight(), 30.0f);
        // NaN makes each ordered comparison false, so a test such as "step <= 0" would let it
        // through to the division and the conversion to an integer.
        grid->set_spacing(Vector2::Make(NAN, 5.0f));
        Lay(grid);
        EXPECT_FLOAT_EQ(grid->get_minHeight(), 30.0f) << "a step that is not a number is no step either";

        // A stored count below 1 (loaded data skips the setter) counts as 1.
        grid->m_FixedCount = -4;
        grid->set_countRule(UI::GridCountRule::FixedRowCount);
        // Clears the NaN before the next layout, which would otherwise spread into the width total
        // checked below.
        grid->set_spacing(Vector2::Make(0.0f, 0.0f));
        Lay(grid);
        EXPECT_FLOAT_EQ(grid->get_minHeight(), 30.0f);
        // One row holds all 3 cells: 3 * 20 = 60 wide and 30 high.
        EXPECT_FLOAT_EQ(grid->get_minWidth(), 60.0f);
    }

    TEST_F(LayoutGroupTest, SettersStoreChangedValuesAndAskForALayout)
    {
        GameObject& root = MakeUIObject("root", 300.0f, 300.0f);
        GameObject& object = MakeUIObject("row", 300.0f, 100.0f, &root);
        UI::HorizontalLayoutGroup* row = AddUI<UI::HorizontalLayoutGroup>(object);
        // Checked before the root has a group and again after it gets one, so the answer has to
        // follow the current parent and cannot be fixed when the row is created.
        EXPECT_TRUE(row->get_isOutermostGroup());
        UI::VerticalLayoutGroup* outer = AddUI<UI::VerticalLayoutGroup>(root);
        EXPECT_FALSE(row->get_isOutermostGroup()) << "under a group of its parent";
        (void)outer;
        row->set_spacing(3.0f);
        // Setting an equal value again must leave the stored spacing as it was.
        row->set_spacing(3.0f);
        EXPECT_FLOAT_EQ(row->get_spacing(), 3.0f);
        OrvixEngine::RectOffset* padding = OrvixEngine::RectOffset::New(1, 1, 1, 1);
        row->set_padding(padding);
        // The group keeps the very object it was given: this compares pointers, not the four
        // offsets.
        EXPECT_EQ(row->get_padding(), padding);
        EXPECT_TRUE(row->get_expandChildWidth()) << "children expand by default";
        UI::GridLayoutGroup* grid = AddUI<UI::GridLayoutGroup>(MakeUIObject("grid", 10.0f, 10.0f));
        // The grid cases in this fixture that set no cell size depend on this default of 100.
        EXPECT_FLOAT_EQ(grid->get_cellSize().x, 100.0f);
        EXPECT_EQ(grid->get_fixedCount(), 2);
    }

    TEST_F(LayoutGroupTest, AFittedColumnTakesItsChildrensPreferredHeightInTheRebuild)
    {
        GameObject& canvas = MakeUIObject("canvas", 640.0f, 360.0f);
        AddCanvas(canvas);
        GameObject& object = MakeUIObject("column", 300.0f, 10.0f, &canvas);
        UI::VerticalLayoutGroup* column = AddUI<UI::VerticalLayoutGroup>(object);
        column->set_spacing(10.0f);
        // Padding of 20 on each side takes 40 from both axes, which leaves 300 - 40 = 260 for the
        // children's width.
        column->set_padding(OrvixEngine::RectOffset::New(20, 20, 20, 20));
        AddUI<UI::ContentSizeFitter>(object)->set_verticalFit(UI::FitMode::PreferredSize);
        // These children have sizes on the vertical axis only, so their width is decided by the
        // column alone.
        GameObject& a = AddChild(object, 10.0f, 48.0f, -1.0f, 1);
        GameObject& b = AddChild(object, 10.0f, 30.0f, -1.0f, 1);
        UI::LayoutRebuildTask::RebuildNow(RectOf(object));
        // The column starts 10 high, so 128 can only come from the fitter applying the preferred
        // total: 40 of padding, 48 and 30 for the children and one gap of 10.
        EXPECT_FLOAT_EQ(RectOf(object)->GetRect().get_height(), 40.0f + 48.0f + 30.0f + 10.0f);
        EXPECT_FLOAT_EQ(Near(b, 1), 20.0f + 48.0f + 10.0f);
        EXPECT_FLOAT_EQ(Size(a, 0), 260.0f) << "force-expanded to the inner width";
    }

    TEST_F(LayoutGroupTest, EachRebuildReadsTheComponentsAsTheyAreThenAndSkipsOneDestroyedDuringIt)
    {
        GameObject& canvas = MakeUIObject("canvas", 640.0f, 360.0f);
        AddCanvas(canvas);
        GameObject& object = MakeUIObject("column", 300.0f, 10.0f, &canvas);
        AddUI<UI::VerticalLayoutGroup>(object);
        AddUI<UI::ContentSizeFitter>(object)->set_verticalFit(UI::FitMode::PreferredSize);
        GameObject& child = AddChild(object, 10.0f, 30.0f, -1.0f, 1);
        // Each call runs a complete rebuild and then reads the height that the fitter gave the
        // column. With one child and no padding or spacing set, that height is the child's
        // preferred height.
        const auto height = [&] {
            UI::LayoutRebuildTask::RebuildNow(RectOf(object));
            return RectOf(object)->GetRect().get_height();
        };
        EXPECT_FLOAT_EQ(height(), 30.0f);

        // A second element offering more wins among equal priorities, from the next rebuild on.
        UI::LayoutElement* taller = AddUI<UI::LayoutElement>(child);
        taller->set_preferredHeight(70.0f);
        EXPECT_FLOAT_EQ(height(), 70.0f);

        // A rebuild that fails part-way leaves nothing behind for the next one.
        DestroyingProvider* destroyer = AddUI<DestroyingProvider>(child);
        destroyer->m_Raise = true;
        EXPECT_NE(Tarmic::CatchAtBoundary([&] { UI::LayoutRebuildTask::RebuildNow(RectOf(object)); }), nullptr);
        destroyer->m_Raise = false;
        // Added after the failed rebuild to show that the list gathered there is gone: with the
        // old list the next height would still be 70.
        UI::LayoutElement* tallest = AddUI<UI::LayoutElement>(child);
        tallest->set_preferredHeight(90.0f);
        EXPECT_FLOAT_EQ(height(), 90.0f);

        // Destroyed while its own rebuild gathers the child's input: its size no longer counts.
        destroyer->m_Target = tallest;
        EXPECT_FLOAT_EQ(height(), 70.0f);
        EXPECT_EQ(taller->get_preferredHeight(), 70.0f);
    }

    // Inside a rebuild a child's sizes are asked once per axis and kept for the placement; every
    // change that can move them is seen as a fresh query would see it.
    TEST_F(LayoutGroupTest, SizesKeptWithinARebuildFollowEveryChangeToTheirProviders)
    {
        GameObject& object = MakeUIObject("row", 300.0f, 100.0f);
        UI::HorizontalLayoutGroup* row = AddUI<UI::HorizontalLayoutGroup>(object);
        row->set_expandChildWidth(false);
        GameObject& child = MakeUIObject("child", 10.0f, 10.0f, &object);
        UI::LayoutElement* element = AddUI<UI::LayoutElement>(child);
        element->set_minWidth(10.0f);
        element->set_preferredWidth(40.0f);
        // Stays inactive until the totals are checked, when it raises the row's preferred width
        // from 55 to 55 + 25 = 80.
        GameObject& later = AddChild(object, 5.0f, 25.0f);
        later.SetActive(false);
        GameObject& other = MakeUIObject("other", 10.0f, 10.0f);
        CountedElement* overriding = AddUI<CountedElement>(other);
        OrvixEngine::RectTransform* rect = RectOf(child);
        // Reads all three sizes of the child in one query on the horizontal axis. A size for which
        // no provider has a value comes back as 0, which is why flexible is 0 in each call.
        const auto expect = [&](float min, float preferred, float flexible, const char* what) {
            const UI::LayoutAxisSizes sizes = UI::LayoutQuery::AxisSizesOf(rect, 0);
            EXPECT_EQ(sizes.min, min) << what;
            EXPECT_EQ(sizes.preferred, preferred) << what;
            EXPECT_EQ(sizes.flexible, flexible) << what;
        };

        // Opens the span in which sizes are kept, and it lasts to the end of the test. Everything
        // below changes providers inside this one scope, so a kept value that is not renewed after
        // a change shows up as an old number.
        const UI::LayoutComponentsScope scope;
        expect(10.0f, 40.0f, 0.0f, "as set");
        expect(10.0f, 40.0f, 0.0f, "asked again");
        element->set_preferredWidth(55.0f);
        expect(10.0f, 55.0f, 0.0f, "a setter");
        // Added through the script API, as a script in a layout callback adds one.
        UI::LayoutElement* wider = ScriptOf<OrvixEngine::GameObject>(&child)->AddComponent<UI::LayoutElement>();
        wider->set_preferredWidth(70.0f);
        // The new element sets no minimum, so 10 still comes from the first one, while the larger
        // of 55 and 70 becomes the preferred width.
        expect(10.0f, 70.0f, 0.0f, "a provider added");
        wider->SetEnabled(false);
        expect(10.0f, 55.0f, 0.0f, "that provider disabled");
        wider->SetEnabled(true);
        expect(10.0f, 70.0f, 0.0f, "enabled again");
        OrvixEngine::Object::DestroyImmediate(wider);
        expect(10.0f, 55.0f, 0.0f, "destroyed");
        child.SetActive(false);
        // An inactive object has no provider that counts, so the three sizes fall back to 0
        // instead of the values kept a moment before.
        expect(0.0f, 0.0f, 0.0f, "its object inactive");
        child.SetActive(true);
        expect(10.0f, 55.0f, 0.0f, "active again");

        // A group answers from the totals it stores.
        OrvixEngine::RectTransform* rowRect = RectOf(object);
        // Recomputes the row's stored totals; the query afterwards reads those and does not add up
        // the children itself. Without the second call further down, activating the other child
        // would not be enough to bring the total to 80.
        UI::LayoutSizeProvider::CallCalculateInputHorizontal(reinterpret_cast<UI::LayoutSizeProvider*>(row));
        EXPECT_EQ(UI::LayoutQuery::AxisSizesOf(rowRect, 0).preferred, 55.0f);
        later.SetActive(true);
        UI::LayoutSizeProvider::CallCalculateInputHorizontal(reinterpret_cast<UI::LayoutSizeProvider*>(row));
        EXPECT_EQ(UI::LayoutQuery::AxisSizesOf(rowRect, 0).preferred, 80.0f) << "new totals";

        // A script's provider is asked every time, as the separate queries ask it.
        CountedWidth* counted = ScriptOf<OrvixEngine::GameObject>(&child)->AddComponent<CountedWidth>();
        counted->m_Width = 90.0f;
        // The minimum is still 10 because the script's provider has none to offer, although it
        // ranks higher.
        expect(10.0f, 90.0f, 0.0f, "the script's higher priority");
        expect(10.0f, 90.0f, 0.0f, "asked again");
        // Two queries and two calls: one call per query, and no kept value in place of the second.
        EXPECT_EQ(counted->m_Asked, 2);

        // So is a script's subclass of the library's element that overrides one size.
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(UI::LayoutQuery::AxisSizesOf(RectOf(other), 0).preferred, 45.0f);
        // The object was never queried before the loop, so its two rounds account for both calls.
        EXPECT_EQ(overriding->m_Asked, 2);
    }
}
