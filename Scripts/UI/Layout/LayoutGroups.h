// The layout groups: components that place their object's child rects in a row, a column or a
// grid, and report the children's total sizes plus padding so a parent group or a fitter can size
// them in turn. The layout rebuild calls them in its four passes, children's sizes first.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/IMGUI/GUIStyleState.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/UI/Core/PropertySetters.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"

namespace OrvixEngine::UI
{
    // Measures the child rects and turns the result into positions, one axis per pass. A setter
    // that changes a value requests a layout; the rebuild then runs CalculateInputHorizontal,
    // which settles the children taking part, then CalculateInputVertical and the two apply
    // passes. The base holds what the passes share: the child list and the totals per axis, which
    // LayoutQuery reads when sizes are asked for. Rows and columns run the same two methods and
    // differ only in a flag, while the grid has its own. Later passes build on what earlier ones
    // stored, so their order matters.
    struct LayoutGroup : UIComponent
    {
        using RectList = System::Collections::Generic::List<RectTransform*>;

        TARMIC_CLASS(LayoutGroup, UIComponent, "OrvixEngine.UI", "LayoutGroup", Tarmic::kTypeAbstract)
        TARMIC_IMPLEMENTS(LayoutSizeProvider)
        TARMIC_IMPLEMENTS(ChildLayoutController)
        TARMIC_FIELD(RectOffset*, m_Padding, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(TextAnchor, m_ChildAlignment, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &LayoutGroup::FormerAlignment)
        TARMIC_FIELD(RectTransform*, m_Rect, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_TotalMinSize, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_TotalPreferredSize, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_TotalFlexibleSize, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RectList*, m_LayoutChildren, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_padding)
        TARMIC_METHOD(set_padding)
        TARMIC_METHOD(get_alignment)
        TARMIC_METHOD(set_alignment)
        TARMIC_METHOD(get_rectTransform)
        TARMIC_METHOD(get_layoutChildren)
        UI_LAYOUT_SIZE_PROVIDER_METHODS
        TARMIC_METHOD(ApplyLayoutHorizontal, Tarmic::kVirtual)
        TARMIC_METHOD(ApplyLayoutVertical, Tarmic::kVirtual)
        TARMIC_METHOD(OnTransformChildrenChanged, Tarmic::kVirtual)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(OnDidApplyAnimationProperties, Tarmic::kOverride)
        TARMIC_METHOD(OnRectTransformDimensionsChange, Tarmic::kOverride)
        TARMIC_METHOD(TotalMin)
        TARMIC_METHOD(TotalPreferred)
        TARMIC_METHOD(TotalFlexible)
        TARMIC_METHOD(StoreAxisTotals)
        TARMIC_METHOD(AlignedStart)
        TARMIC_METHOD(PlaceChild)
        TARMIC_METHOD(get_isOutermostGroup)
        TARMIC_METHOD(RequestLayout)

        void Construct();

        // Hands out the group's own RectOffset, not a copy. Editing its edges in place does not
        // pass through set_padding, so that edit requests no layout from here.
        RectOffset* get_padding() { return m_Padding; }
        void set_padding(RectOffset* value);
        TextAnchor get_alignment() { return m_ChildAlignment; }
        void set_alignment(TextAnchor value);
        RectTransform* get_rectTransform();
        // The group's own list, not a copy, as the last CalculateInputHorizontal left it. A child
        // added since then only causes a layout request, through OnTransformChildrenChanged.
        RectList* get_layoutChildren() { return m_LayoutChildren; }

        // The children taking part: rect children active in the hierarchy, unless every layout
        // ignorer on one (enabled or not) asks to be left out.
        void CalculateInputHorizontal();
        // Empty because the horizontal pass has already settled the children for both axes.
        void CalculateInputVertical() {}
        // This getter and the five after it only read stored totals, and must stay that way:
        // LayoutQuery::AxisSizesOf may ask once and keep the answer.
        float get_minWidth() { return m_TotalMinSize.x; }
        float get_preferredWidth() { return m_TotalPreferredSize.x; }
        float get_flexibleWidth() { return m_TotalFlexibleSize.x; }
        float get_minHeight() { return m_TotalMinSize.y; }
        float get_preferredHeight() { return m_TotalPreferredSize.y; }
        float get_flexibleHeight() { return m_TotalFlexibleSize.y; }
        // The lowest rank that still counts as ordinary: a provider on the same object with a
        // higher priority overrides the group, and at equal priority the larger size wins. With a
        // group minimum of 80 at priority 0 and another provider's 50 at priority 1, LayoutQuery
        // answers 50; if that provider returns -1, it is passed over and the 80 stands.
        int32_t get_layoutPriority() { return 0; }
        void ApplyLayoutHorizontal() {}
        void ApplyLayoutVertical() {}
        void OnTransformChildrenChanged() { RequestLayout(); }
        void OnEnable() { RequestLayout(); }
        void OnDisable();
        // Nothing tells which property was animated or whether it differs, so a layout is
        // requested in any case, without the comparison Store makes.
        void OnDidApplyAnimationProperties() { RequestLayout(); }
        // Only the outermost group follows its own size; inner ones are sized by their parent.
        void OnRectTransformDimensionsChange();

        float TotalMin(int32_t axis) { return AxisOf(m_TotalMinSize, axis); }
        float TotalPreferred(int32_t axis) { return AxisOf(m_TotalPreferredSize, axis); }
        float TotalFlexible(int32_t axis) { return AxisOf(m_TotalFlexibleSize, axis); }
        // Covers one axis per call, so both input passes must run before the totals are complete.
        // While a LayoutComponentsScope is open, LayoutQuery::AxisSizesOf may answer with sizes it
        // kept earlier; new totals are sure to be read only once those are dropped, for instance
        // by ForgetSizesOf.
        void StoreAxisTotals(float min, float preferred, float flexible, int32_t axis);
        // Where children needing the space (padding left out) start on the axis under the alignment;
        // a negative surplus lets them overflow.
        float AlignedStart(int32_t axis, float required);
        // Against the parent's left edge (axis 0) or top edge (axis 1).
        void PlaceChild(RectTransform* child, int32_t axis, float position, float size);
        bool get_isOutermostGroup();
        void RequestLayout();

        float Padding(int32_t axis);
        float RectSize(int32_t axis);
        static float AxisOf(Vector2 v, int32_t axis) { return axis == 0 ? v.x : v.y; }
        static void FormerAlignment(TarmicObject* attribute);

    protected:
        // Stores and requests a layout when the value differs.
        template<class T>
        void Store(T& field, T value)
        {
            if (SetIfChanged(field, value))
                RequestLayout();
        }
    };

    // What rows and columns share. It overrides none of the four passes itself: a concrete class
    // must forward each one with its own direction flag, or the base's empty apply methods would
    // leave the children unplaced.
    struct LinearLayoutGroup : LayoutGroup
    {
        TARMIC_CLASS(LinearLayoutGroup, LayoutGroup, "OrvixEngine.UI", "LinearLayoutGroup", Tarmic::kTypeAbstract)
        TARMIC_FIELD(float, m_Spacing, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_ExpandChildWidth, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_ExpandChildHeight, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_spacing)
        TARMIC_METHOD(set_spacing)
        TARMIC_METHOD(get_expandChildWidth)
        TARMIC_METHOD(set_expandChildWidth)
        TARMIC_METHOD(get_expandChildHeight)
        TARMIC_METHOD(set_expandChildHeight)
        TARMIC_METHOD(ComputeAxisTotals)
        TARMIC_METHOD(PlaceChildrenOnAxis)

        void Construct();
        float get_spacing() { return m_Spacing; }
        void set_spacing(float value) { Store(m_Spacing, value); }
        bool get_expandChildWidth() { return m_ExpandChildWidth; }
        void set_expandChildWidth(bool value) { Store(m_ExpandChildWidth, value); }
        bool get_expandChildHeight() { return m_ExpandChildHeight; }
        void set_expandChildHeight(bool value) { Store(m_ExpandChildHeight, value); }

        // The axis is the one being worked on (0 width, 1 height), while isVertical is the
        // direction the children are stacked in. Axis 0 with false, or 1 with true, runs along the
        // line of children; the other two pairs run across it. A row therefore makes the calls (0,
        // false) and (1, false).
        void ComputeAxisTotals(int32_t axis, bool isVertical);
        void PlaceChildrenOnAxis(int32_t axis, bool isVertical);

    private:
        struct ChildSizes
        {
            float min, preferred, flexible;
        };
        ChildSizes SizesOf(RectTransform* child, int32_t axis);
    };

    // A row. Its size getters must stay those of LayoutGroup: LayoutQuery::AxisSizesOf asks an
    // object of exactly this class, or of the column class, through LayoutGroup's methods, so a
    // getter redefined here would be bypassed on that path.
    struct HorizontalLayoutGroup : LinearLayoutGroup
    {
        TARMIC_CLASS(HorizontalLayoutGroup, LinearLayoutGroup, "OrvixEngine.UI", "HorizontalLayoutGroup")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &HorizontalLayoutGroup::ComponentMenu)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(CalculateInputHorizontal, Tarmic::kOverride)
        TARMIC_METHOD(CalculateInputVertical, Tarmic::kOverride)
        TARMIC_METHOD(ApplyLayoutHorizontal, Tarmic::kOverride)
        TARMIC_METHOD(ApplyLayoutVertical, Tarmic::kOverride)

        void CalculateInputHorizontal()
        {
            // The base step comes first because it settles which children the totals are computed
            // from. The qualified name is needed: without it the method would call itself without
            // end.
            LayoutGroup::CalculateInputHorizontal();
            ComputeAxisTotals(0, false);
        }
        // Relies on the children settled by the horizontal pass, so it must not run before it. The
        // base version is empty and need not be called.
        void CalculateInputVertical() { ComputeAxisTotals(1, false); }
        void ApplyLayoutHorizontal() { PlaceChildrenOnAxis(0, false); }
        void ApplyLayoutVertical() { PlaceChildrenOnAxis(1, false); }

        void Construct() { LinearLayoutGroup::Construct(); }
        static void ComponentMenu(TarmicObject* attribute);
    };

    // A column: the same passes as the row with the flag true, so height (axis 1) is the stacking
    // direction. The rule about the size getters holds here too.
    struct VerticalLayoutGroup : LinearLayoutGroup
    {
        TARMIC_CLASS(VerticalLayoutGroup, LinearLayoutGroup, "OrvixEngine.UI", "VerticalLayoutGroup")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &VerticalLayoutGroup::ComponentMenu)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(CalculateInputHorizontal, Tarmic::kOverride)
        TARMIC_METHOD(CalculateInputVertical, Tarmic::kOverride)
        TARMIC_METHOD(ApplyLayoutHorizontal, Tarmic::kOverride)
        TARMIC_METHOD(ApplyLayoutVertical, Tarmic::kOverride)

        void CalculateInputHorizontal()
        {
            LayoutGroup::CalculateInputHorizontal();
            ComputeAxisTotals(0, true);
        }
        void CalculateInputVertical() { ComputeAxisTotals(1, true); }
        void ApplyLayoutHorizontal() { PlaceChildrenOnAxis(0, true); }
        void ApplyLayoutVertical() { PlaceChildrenOnAxis(1, true); }

        void Construct() { LinearLayoutGroup::Construct(); }
        static void ComponentMenu(TarmicObject* attribute);
    };

    // The values combine two choices: 1 is added for the right side and 2 for the lower one, so
    // LowerRight is 1 + 2 = 3. New values would have to keep this pattern for either side to be
    // read from the number.
    enum class GridCorner : int32_t
    {
        UpperLeft = 0,
        UpperRight = 1,
        LowerLeft = 2,
        LowerRight = 3,
    };
    // Repeats the names and numbers of the enumerators by hand, so a change to one must be made in
    // both.
    TARMIC_ENUM(GridCorner, "OrvixEngine.UI", "GridCorner", { "UpperLeft", 0 }, { "UpperRight", 1 }, { "LowerLeft", 2 }, { "LowerRight", 3 })

    enum class GridAxis : int32_t
    {
        // The values equal the axis index used throughout: 0 for x, 1 for y.
        Horizontal = 0,
        Vertical = 1,
    };
    TARMIC_ENUM(GridAxis, "OrvixEngine.UI", "GridAxis", { "Horizontal", 0 }, { "Vertical", 1 })

    enum class GridCountRule : int32_t
    {
        // Both fixed rules share the one m_FixedCount, so switching between them turns the same 3
        // from columns into rows.
        Flexible = 0,
        FixedColumnCount = 1,
        FixedRowCount = 2,
    };
    TARMIC_ENUM(GridCountRule, "OrvixEngine.UI", "GridCountRule", { "Flexible", 0 }, { "FixedColumnCount", 1 }, { "FixedRowCount", 2 })

    struct GridLayoutGroup : LayoutGroup
    {
        // Derives from LayoutGroup directly, since its spacing is a Vector2 with one gap per axis.
        // LayoutQuery::AxisSizesOf asks a grid through the interface dispatch, not the shortcut
        // for rows and columns.
        TARMIC_CLASS(GridLayoutGroup, LayoutGroup, "OrvixEngine.UI", "GridLayoutGroup")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &GridLayoutGroup::ComponentMenu)
        TARMIC_FIELD(GridCorner, m_FirstCorner, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(GridAxis, m_FillAxis, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Vector2, m_CellSize, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Vector2, m_Spacing, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(GridCountRule, m_CountRule, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(int32_t, m_FixedCount, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_firstCorner)
        TARMIC_METHOD(set_firstCorner)
        TARMIC_METHOD(get_fillAxis)
        TARMIC_METHOD(set_fillAxis)
        TARMIC_METHOD(get_cellSize)
        TARMIC_METHOD(set_cellSize)
        TARMIC_METHOD(get_spacing)
        TARMIC_METHOD(set_spacing)
        TARMIC_METHOD(get_countRule)
        TARMIC_METHOD(set_countRule)
        TARMIC_METHOD(get_fixedCount)
        TARMIC_METHOD(set_fixedCount)
        TARMIC_METHOD(CalculateInputHorizontal, Tarmic::kOverride)
        TARMIC_METHOD(CalculateInputVertical, Tarmic::kOverride)
        TARMIC_METHOD(ApplyLayoutHorizontal, Tarmic::kOverride)
        TARMIC_METHOD(ApplyLayoutVertical, Tarmic::kOverride)
        TARMIC_METHOD(PlaceCellsOnAxis)

        void Construct();
        GridCorner get_firstCorner() { return m_FirstCorner; }
        void set_firstCorner(GridCorner value) { Store(m_FirstCorner, value); }
        GridAxis get_fillAxis() { return m_FillAxis; }
        void set_fillAxis(GridAxis value) { Store(m_FillAxis, value); }
        Vector2 get_cellSize() { return m_CellSize; }
        void set_cellSize(Vector2 value) { Store(m_CellSize, value); }
        Vector2 get_spacing() { return m_Spacing; }
        void set_spacing(Vector2 value) { Store(m_Spacing, value); }
        GridCountRule get_countRule() { return m_CountRule; }
        void set_countRule(GridCountRule value) { Store(m_CountRule, value); }
        // Returns the field as stored, which can be below 1 if it was set without the setter. With
        // 0 in the field this gives 0, while FixedCount() gives 1, so layout code should use the
        // latter.
        int32_t get_fixedCount() { return m_FixedCount; }
        // At least 1.
        void set_fixedCount(int32_t value) { Store(m_FixedCount, value < 1 ? 1 : value); }

        void CalculateInputHorizontal();
        void CalculateInputVertical();
        void ApplyLayoutHorizontal() { PlaceCellsOnAxis(0); }
        void ApplyLayoutVertical() { PlaceCellsOnAxis(1); }
        void PlaceCellsOnAxis(int32_t axis);

        static void ComponentMenu(TarmicObject* attribute);

    private:
        // How many cells fit on the axis; without a positive step there is no limit.
        int32_t CellsThatFit(int32_t axis);
        // A stored count below 1 counts as 1.
        int32_t FixedCount() { return m_FixedCount < 1 ? 1 : m_FixedCount; }
    };
}

// Each class registered above has its line here, outside the namespace and with its full name; the
// enums have none.
TARMIC_EXTERN_TABLE(OrvixEngine::UI::LayoutGroup)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::LinearLayoutGroup)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::HorizontalLayoutGroup)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::VerticalLayoutGroup)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::GridLayoutGroup)
