// The groups' child collection, their totals and their placement along and across the main axis,
// and the grid's cells.
#include "Scripts/UI/Layout/LayoutGroups.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Core/ListPool.h"
#include "Scripts/UI/Layout/LayoutQuery.h"
#include "Scripts/UI/Layout/LayoutRebuildTask.h"

namespace OrvixEngine::UI
{
    namespace
    {
        using ComponentList = System::Collections::Generic::List<Component*>;

        // Edges of PlaceAgainstParentEdge: left for the horizontal axis, top for the vertical one.
        constexpr int32_t kLeftEdge = 0;
        constexpr int32_t kTopEdge = 2;

        // A count from a float that may be huge, negative or not a number: within 0..INT_MAX.
        int32_t ToCount(double value)
        {
            // Written as a negated comparison so that NaN, for which every ordering test is false,
            // also ends up as 0.
            if (!(value > 0.0))
                return 0;
            // The limit is tested before the cast because converting an out-of-range double to an
            // integer is undefined. Fractions are cut off: 2.7 becomes 2.
            return value >= double(INT_MAX) ? INT_MAX : static_cast<int32_t>(value);
        }

        // Rounds up, so 2.3 rows become 3. Callers dividing by a fixed count subtract 0.001 first,
        // so a quotient a hair above a whole number does not add a row.
        int32_t CeilCount(double value) { return ToCount(std::ceil(value)); }

        RectTransform* AsRect(Transform* transform)
        {
            // Nearly every child is a plain rect transform: its class answers without the walk.
            if (transform != nullptr && transform->GetClass() == RectTransform::Class())
                return static_cast<RectTransform*>(transform);
            // The slower test accepts classes derived from RectTransform; other transforms give
            // null and are left out by the caller.
            return Tarmic::ObjectIsInstanceOf(transform, RectTransform::Class()) ? static_cast<RectTransform*>(transform) : nullptr;
        }
    }

    // ---- the base ---------------------------------------------------------------------------

    void LayoutGroup::FormerAlignment(TarmicObject* attribute)
    {
        // Lets data saved under the old name still load. The cast relies on this initializer being
        // registered for that attribute type alone.
        static_cast<Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNewUTF8("m_Alignment");
    }

    // Derived groups call this first from their own Construct. The child list must exist before
    // any layout step, as none of them tests it for null.
    void LayoutGroup::Construct()
    {
        m_Padding = RectOffset::New();
        m_ChildAlignment = TextAnchor::UpperLeft;
        m_LayoutChildren = RectList::New();
    }

    // Compares and replaces the offsets object as a whole; editing the sides of the object already
    // held does not pass through here.
    void LayoutGroup::set_padding(RectOffset* value) { Store(m_Padding, value); }
    void LayoutGroup::set_alignment(TextAnchor value) { Store(m_ChildAlignment, value); }

    RectTransform* LayoutGroup::get_rectTransform()
    {
        if (m_Rect == nullptr)
            m_Rect = GetComponent<RectTransform>();
        return m_Rect;
    }

    // Rebuilds the list of children that take part in the layout. The totals and both placement
    // steps read that list, so this has to run before them, and children added afterwards are
    // missed until it runs again.
    void LayoutGroup::CalculateInputHorizontal()
    {
        m_LayoutChildren->Clear();
        RectTransform* rect = get_rectTransform();
        // Taken only outside a rebuild, where no gathered list exists.
        ComponentList* ignorers = nullptr;
        const int32_t count = rect->GetChildCount();
        for (int32_t i = 0; i < count; ++i)
        {
            RectTransform* child = AsRect(rect->GetChild(i));
            // Inactive children and those without a rect transform take no space at all.
            if (child == nullptr || !child->gameObject()->GetActiveInHierarchy())
                continue;
            // Inside a rebuild the child's components were gathered already (a list gathered again
            // later leaves this one as it is, and a component destroyed on the way is skipped).
            const uint8_t* kinds = nullptr;
            ComponentList* components = LayoutComponentsScope::ComponentsOf(child, &kinds);
            if (components == nullptr)
            {
                // One pooled list is taken at most once and serves all the children; it goes back
                // to the pool after the loop.
                if (ignorers == nullptr)
                    ignorers = ListPool<Component*>::Get();
                child->GetComponents<Component>(ignorers);
                components = ignorers;
            }
            // A child stays if it has no ignorer, or if at least one ignorer says not to ignore
            // it. With two ignorers answering true and false the child is kept, and the scan ends
            // at the one answering false.
            bool anyIgnorer = false;
            bool keep = false;
            for (int32_t j = 0; j < components->get_Count() && !keep; ++j)
            {
                Component* component = components->get_Item(j);
                // The gathered kinds say which components are ignorers without a class test.
                const bool isIgnorer = kinds != nullptr ? (kinds[j] & kLayoutIgnorer) != 0
                                                        : Tarmic::ObjectIsInstanceOf(component, LayoutIgnorer::Class());
                // A destroyed ignorer does not count, so a child whose only ignorer is gone is
                // laid out as usual.
                if (component == nullptr || !isIgnorer || !IsAliveObject(component))
                    continue;
                anyIgnorer = true;
                // Read before the call, because the call may move the array that kinds points to.
                const bool native = kinds != nullptr && (kinds[j] & kLayoutNativeCalls) != 0;
                keep = !LayoutIgnorer::CallIgnoreLayout(reinterpret_cast<LayoutIgnorer*>(component));
                if (!native)
                {
                    // The script may have gathered lists again, which moves the kinds.
                    LayoutComponentsScope::ForgetSizes();
                    // The rest of this child's components fall back to the class test; the next
                    // child fetches its kinds afresh.
                    kinds = nullptr;
                }
            }
            if (!anyIgnorer || keep)
                m_LayoutChildren->Add(child);
        }
        if (ignorers != nullptr)
            ListPool<Component*>::Release(ignorers);
    }

    void LayoutGroup::OnDisable()
    {
        // No active test here, unlike RequestLayout: the children must be laid out again even
        // though this group is going inactive.
        LayoutRebuildTask::MarkForRebuild(get_rectTransform());
        UIComponent::OnDisable();
    }

    void LayoutGroup::OnRectTransformDimensionsChange()
    {
        UIComponent::OnRectTransformDimensionsChange();
        // A group below another layout controller gets its size from there, so it does not answer
        // each resize with a request of its own.
        if (get_isOutermostGroup())
            RequestLayout();
    }

    // Replaces one axis and leaves the other, so the horizontal totals survive the vertical
    // calculation. Cached answers for this rect are dropped first, or later queries could still
    // return the old totals.
    void LayoutGroup::StoreAxisTotals(float min, float preferred, float flexible, int32_t axis)
    {
        // The group answers its own rect transform's sizes from these.
        LayoutComponentsScope::ForgetSizesOf(get_rectTransform());
        (axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y) = min;
        (axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y) = preferred;
        (axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y) = flexible;
    }

    float LayoutGroup::Padding(int32_t axis)
    {
        // The padding object can be replaced through set_padding, so null is treated as no
        // padding, here and wherever an edge is read.
        if (m_Padding == nullptr)
            return 0.0f;
        // Summed as floats: stored offsets can be large enough to overflow an integer sum.
        return axis == 0 ? float(m_Padding->get_left()) + float(m_Padding->get_right()) : float(m_Padding->get_top()) + float(m_Padding->get_bottom());
    }

    float LayoutGroup::RectSize(int32_t axis) { return AxisOf(get_rectTransform()->GetRect().get_size(), axis); }

    // Finds where a block of the required length starts, measured from the left or top edge. The
    // length must exclude padding, which is added here. Width 300, paddings 10 and 20, required
    // 100 and centred: surplus is 170, so the start is 10 + 85 = 95.
    float LayoutGroup::AlignedStart(int32_t axis, float required)
    {
        // Negative when the content is too long. A centred block then sticks out on both sides, an
        // end-aligned one at the near side.
        const float surplus = RectSize(axis) - (required + Padding(axis));
        const int32_t alignment = static_cast<int32_t>(m_ChildAlignment);
        // The alignments are numbered row by row, three to a row: the remainder is the column, the
        // quotient the row. Value 5 gives factor 1 across and 0.5 down.
        const float factor = axis == 0 ? float(alignment % 3) * 0.5f : float(alignment / 3) * 0.5f;
        const float nearEdge = m_Padding == nullptr ? 0.0f : static_cast<float>(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
        return nearEdge + surplus * factor;
    }

    void LayoutGroup::PlaceChild(RectTransform* child, int32_t axis, float position, float size)
    {
        if (child == nullptr)
            return;
        // Vertical positions are distances from the top edge, so larger values lie further down.
        child->PlaceAgainstParentEdge(axis == 0 ? kLeftEdge : kTopEdge, position, size);
    }

    // Looks at the direct parent alone, not further up. The test is by class, so a controller on
    // the parent counts whether or not it is enabled.
    bool LayoutGroup::get_isOutermostGroup()
    {
        Transform* parent = transform()->GetParent();
        if (!Object::OpImplicit(parent))
            return true;
        ComponentList* components = ListPool<Component*>::Get();
        parent->GetComponents<Component>(components);
        bool controlled = false;
        for (int32_t i = 0; i < components->get_Count() && !controlled; ++i)
            controlled = Tarmic::ObjectIsInstanceOf(components->get_Item(i), ChildLayoutController::Class());
        // The answer is already in the local flag, so the list can go back to the pool before
        // returning.
        ListPool<Component*>::Release(components);
        return !controlled;
    }

    void LayoutGroup::RequestLayout()
    {
        if (IsComponentActive(this))
            LayoutRebuildTask::MarkForRebuild(get_rectTransform());
    }

    // ---- rows and columns -------------------------------------------------------------------

    void HorizontalLayoutGroup::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "Layout/Horizontal Layout Group"); }
    void VerticalLayoutGroup::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "Layout/Vertical Layout Group"); }

    void LinearLayoutGroup::Construct()
    {
        LayoutGroup::Construct();
        // With both flags on, each child has a flexible size of at least 1, so by default the
        // children share spare space.
        m_ExpandChildWidth = true;
        m_ExpandChildHeight = true;
    }

    // Used for the totals and again for the placement, so both see the same expanded flexible
    // sizes. Were they to differ, the shares handed out would not add up to the spare space.
    LinearLayoutGroup::ChildSizes LinearLayoutGroup::SizesOf(RectTransform* child, int32_t axis)
    {
        const LayoutAxisSizes asked = LayoutQuery::AxisSizesOf(child, axis);
        ChildSizes sizes{ asked.min, asked.preferred, asked.flexible };
        // Raises without capping: a flexible size of 0 becomes 1, while 3 stays 3.
        if (axis == 0 ? m_ExpandChildWidth : m_ExpandChildHeight)
            sizes.flexible = std::max(sizes.flexible, 1.0f);
        return sizes;
    }

    void LinearLayoutGroup::ComputeAxisTotals(int32_t axis, bool isVertical)
    {
        const float pad = Padding(axis);
        float totalMin = pad;
        float totalPreferred = pad;
        float totalFlexible = 0.0f;
        // True on the axis across the line: the height of a row or the width of a column.
        const bool otherAxis = isVertical != (axis == 1);
        const int32_t count = m_LayoutChildren->get_Count();
        for (int32_t i = 0; i < count; ++i)
        {
            const ChildSizes sizes = SizesOf(m_LayoutChildren->get_Item(i), axis);
            if (otherAxis)
            {
                // Across the line the children lie side by side, so the largest one decides.
                // Padding goes into each candidate because the total already starts with it.
                totalMin = std::max(sizes.min + pad, totalMin);
                totalPreferred = std::max(sizes.preferred + pad, totalPreferred);
                totalFlexible = std::max(sizes.flexible, totalFlexible);
            }
            else
            {
                // Along the line the sizes add up, with one spacing per child. Minimums 50 and 30,
                // spacing 10 and padding 20 reach 120 here; removing the surplus spacing below
                // leaves 110.
                totalMin += sizes.min + m_Spacing;
                totalPreferred += sizes.preferred + m_Spacing;
                totalFlexible += sizes.flexible;
            }
        }
        // With n children there are n - 1 gaps. An empty group added no spacing, so nothing may be
        // taken off.
        if (!otherAxis && count > 0)
        {
            totalMin -= m_Spacing;
            totalPreferred -= m_Spacing;
        }
        // Keeps preferred from falling below minimum, so the range that placement divides by is
        // not negative.
        totalPreferred = std::max(totalMin, totalPreferred);
        StoreAxisTotals(totalMin, totalPreferred, totalFlexible, axis);
    }

    // Relies on the totals stored for this axis and on the rect's present size, so it has to
    // follow both the calculation and the sizing of this rect by its parent or fitter.
    void LinearLayoutGroup::PlaceChildrenOnAxis(int32_t axis, bool isVertical)
    {
        const float size = RectSize(axis);
        const int32_t count = m_LayoutChildren->get_Count();
        if (isVertical != (axis == 1))
        {
            // Across the line each child is sized and aligned on its own, without regard to its
            // siblings.
            const float inner = size - Padding(axis);
            for (int32_t i = 0; i < count; ++i)
            {
                RectTransform* child = m_LayoutChildren->get_Item(i);
                const ChildSizes sizes = SizesOf(child, axis);
                // The lower bound wins when the two cross.
                const float upper = sizes.flexible > 0.0f ? size : sizes.preferred;
                // With size 200 and padding 20, inner is 180: a flexible child gets 180, a fixed
                // one preferring 80 gets 80, and one with minimum 190 gets 190 and overflows.
                const float required = std::max(sizes.min, std::min(inner, upper));
                PlaceChild(child, axis, AlignedStart(axis, required), required);
            }
            return;
        }
        float position = m_Padding == nullptr ? 0.0f : static_cast<float>(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
        const float totalMin = TotalMin(axis);
        const float totalPreferred = TotalPreferred(axis);
        const float totalFlexible = TotalFlexible(axis);
        // Alignment matters along the line only when space is left and no child can absorb it. The
        // stored total includes padding, which AlignedStart adds itself, so it is subtracted
        // first.
        if (totalFlexible == 0.0f && totalPreferred < size)
            position = AlignedStart(axis, totalPreferred - Padding(axis));
        float lerp = 0.0f;
        // Shows how far the group lies between its minimum and preferred size, and avoids dividing
        // by zero when they are equal. Minimum 100, preferred 200 and size 150 give 0.5, so a
        // child with 40 and 80 gets 60.
        if (totalMin != totalPreferred)
            lerp = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
        float extraPerFlexible = 0.0f;
        // Spare space per unit of flexible size: with size 300, preferred 200 and a flexible total
        // of 4 it is 25, so a child with flexible 3 grows by 75.
        if (size > totalPreferred && totalFlexible > 0.0f)
            extraPerFlexible = (size - totalPreferred) / totalFlexible;
        for (int32_t i = 0; i < count; ++i)
        {
            RectTransform* child = m_LayoutChildren->get_Item(i);
            const ChildSizes sizes = SizesOf(child, axis);
            const float childSize = sizes.min + (sizes.preferred - sizes.min) * lerp + sizes.flexible * extraPerFlexible;
            PlaceChild(child, axis, position, childSize);
            // Spacing follows each child, including the last, where the advanced position is no
            // longer used.
            position += childSize + m_Spacing;
        }
    }

    // ---- the grid ---------------------------------------------------------------------------

    void GridLayoutGroup::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "Layout/Grid Layout Group"); }

    void GridLayoutGroup::Construct()
    {
        LayoutGroup::Construct();
        m_CellSize = Vector2::Make(100.0f, 100.0f);
        // Has no effect until one of the two fixed count rules is chosen.
        m_FixedCount = 2;
    }

    int32_t GridLayoutGroup::CellsThatFit(int32_t axis)
    {
        const float step = AxisOf(m_CellSize, axis) + AxisOf(m_Spacing, axis);
        // No positive step (or none at all): no limit, so everything goes on one line.
        if (!(step > 0.0f))
            return INT_MAX;
        // One spacing is added to the space because n cells have only n - 1 gaps: 320 wide with
        // cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps rounding from losing a
        // cell that just fits.
        const double fit = std::floor((double(RectSize(axis)) - Padding(axis) + AxisOf(m_Spacing, axis) + 0.001) / step);
        // At least one, even when the rect is smaller than a cell, so callers can divide by the
        // result.
        return std::max(1, ToCount(fit));
    }

    void GridLayoutGroup::CalculateInputHorizontal()
    {
        // The base step gathers the children whose count is needed next.
        LayoutGroup::CalculateInputHorizontal();
        const int32_t n = m_LayoutChildren->get_Count();
        int32_t minColumns = 1;
        // Without a fixed count the grid can shrink to one column but prefers a nearly square
        // shape: 10 children give 4 columns.
        int32_t preferredColumns = CeilCount(std::sqrt(double(n)));
        if (m_CountRule == GridCountRule::FixedColumnCount)
            minColumns = preferredColumns = FixedCount();
        else if (m_CountRule == GridCountRule::FixedRowCount)
            minColumns = preferredColumns = CeilCount(double(n) / FixedCount() - 0.001);
        const float step = m_CellSize.x + m_Spacing.x;
        // Each column counts one spacing, so one is taken off again: 3 columns of 100 with spacing
        // 10 need 320 plus padding. Flexible is -1, the grid claiming no spare space.
        StoreAxisTotals(Padding(0) + step * float(minColumns) - m_Spacing.x, Padding(0) + step * float(preferredColumns) - m_Spacing.x, -1.0f, 0);
    }

    // Without a fixed count the rows depend on how many columns fit the present width, so the
    // width must be settled before this runs.
    void GridLayoutGroup::CalculateInputVertical()
    {
        const int32_t n = m_LayoutChildren->get_Count();
        int32_t minRows;
        if (m_CountRule == GridCountRule::FixedColumnCount)
            minRows = CeilCount(double(n) / FixedCount() - 0.001);
        else if (m_CountRule == GridCountRule::FixedRowCount)
            minRows = FixedCount();
        else
            minRows = CeilCount(double(n) / CellsThatFit(0));
        // Minimum and preferred height are the same: once the columns are known, the number of
        // rows is too.
        const float space = Padding(1) + (m_CellSize.y + m_Spacing.y) * float(minRows) - m_Spacing.y;
        StoreAxisTotals(space, space, -1.0f, 1);
    }

    // The horizontal step sets just anchors and sizes; the vertical step positions the cells on
    // both axes, as rows and columns can depend on width and height together.
    void GridLayoutGroup::PlaceCellsOnAxis(int32_t axis)
    {
        const int32_t n = m_LayoutChildren->get_Count();
        if (axis == 0)
        {
            for (int32_t i = 0; i < n; ++i)
            {
                RectTransform* child = m_LayoutChildren->get_Item(i);
                // Both anchors sit on the parent's top left corner, so the size delta set below is
                // the cell's full size.
                child->SetAnchorMin(Vector2::Make(0.0f, 1.0f));
                child->SetAnchorMax(Vector2::Make(0.0f, 1.0f));
                child->SetSizeDelta(m_CellSize);
            }
            return;
        }
        int32_t cellsX;
        int32_t cellsY;
        if (m_CountRule == GridCountRule::FixedColumnCount)
        {
            cellsX = FixedCount();
            // 7 children in 3 columns give 2.33, so 3 rows; 6 children give exactly 2.
            cellsY = CeilCount(double(n) / cellsX - 0.001);
        }
        else if (m_CountRule == GridCountRule::FixedRowCount)
        {
            cellsY = FixedCount();
            cellsX = CeilCount(double(n) / cellsY - 0.001);
        }
        else
        {
            cellsX = CellsThatFit(0);
            cellsY = CellsThatFit(1);
        }
        // The remainder picks left or right and the quotient upper or lower, so value 3 mirrors
        // both axes.
        const int32_t cornerX = static_cast<int32_t>(m_FirstCorner) % 2;
        const int32_t cornerY = static_cast<int32_t>(m_FirstCorner) / 2;
        const bool rowsFirst = m_FillAxis == GridAxis::Horizontal;
        // A line is a row when filling horizontally and a column otherwise. The lower bound of 1
        // guards the divisions below, as an empty grid can compute 0 cells.
        const int32_t perLine = std::max(1, rowsFirst ? cellsX : cellsY);
        const int32_t lines = CeilCount(double(n) / perLine);
        // Cuts the cells that would fit down to those in use, so the alignment applies to the real
        // block: with room for 5 columns and 3 children it is 3. It also tames the INT_MAX that
        // CellsThatFit can return. The inner max keeps the clamp's bounds in order when there are
        // no children.
        const int32_t actualX = rowsFirst ? std::clamp(cellsX, 1, std::max(1, n)) : std::clamp(cellsX, 1, std::max(1, lines));
        const int32_t actualY = rowsFirst ? std::clamp(cellsY, 1, std::max(1, lines)) : std::clamp(cellsY, 1, std::max(1, n));
        // Padding is left out because AlignedStart accounts for it.
        const float requiredX = float(actualX) * m_CellSize.x + float(actualX - 1) * m_Spacing.x;
        const float requiredY = float(actualY) * m_CellSize.y + float(actualY - 1) * m_Spacing.y;
        const float startX = AlignedStart(0, requiredX);
        const float startY = AlignedStart(1, requiredY);
        for (int32_t i = 0; i < n; ++i)
        {
            // Filling rows of 3, child 4 lands at column 1, row 1; filling columns, the two are
            // swapped.
            int32_t x = rowsFirst ? i % perLine : i / perLine;
            int32_t y = rowsFirst ? i / perLine : i % perLine;
            // Mirrors within the columns in use, so with 3 of them column 0 becomes 2 and a short
            // last row starts from the right.
            if (cornerX == 1)
                x = actualX - 1 - x;
            if (cornerY == 1)
                y = actualY - 1 - y;
            RectTransform* child = m_LayoutChildren->get_Item(i);
            PlaceChild(child, 0, startX + (m_CellSize.x + m_Spacing.x) * float(x), m_CellSize.x);
            PlaceChild(child, 1, startY + (m_CellSize.y + m_Spacing.y) * float(y), m_CellSize.y);
        }
    }
}

// One line for each group class, the shared bases LayoutGroup and LinearLayoutGroup included.
TARMIC_DEFINE_TABLE(OrvixEngine::UI::LayoutGroup)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::LinearLayoutGroup)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::HorizontalLayoutGroup)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::VerticalLayoutGroup)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::GridLayoutGroup)
