// The items of automatic GUI layout: one per laid-out control, nested in rows and columns, sized in
// two passes (every width, the horizontal placement, every height, the vertical placement) after a
// Layout event, and handed back in creation order during the later events of the pass.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    // A limit a script puts on a laid-out control: the kind says which, the value is a boxed float
    // (sizes) or a boxed integer (stretch weights, spacing).
    struct GUILayoutConstraint : TarmicObject
    {
        enum Kind : int32_t
        {
            kFixedWidth = 0,
            kFixedHeight = 1,
            kMinWidth = 2,
            kMaxWidth = 3,
            kMinHeight = 4,
            kMaxHeight = 5,
            kStretchWidth = 6,
            kStretchHeight = 7,
            kSpacing = 13,
        };

        TARMIC_CLASS(GUILayoutConstraint, TarmicObject, "OrvixEngine", "GUILayoutConstraint", Tarmic::kTypeSealed)
        TARMIC_FIELD(int32_t, kind, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicObject*, value, Tarmic::kFieldPublic)

        static GUILayoutConstraint* New(int32_t kind, TarmicObject* value);
        static GUILayoutConstraint* NewFloat(int32_t kind, float value);
        static GUILayoutConstraint* NewInt(int32_t kind, int32_t value);
        // The value as its kind reads it: the invalid-cast exception for another boxed type.
        float FloatValue();
        int32_t IntValue();
    };
    using GUILayoutConstraints = Tarmic::Array<GUILayoutConstraint*>;

    struct GUILayoutItem : TarmicObject
    {
        TARMIC_CLASS(GUILayoutItem, TarmicObject, "OrvixEngine", "GUILayoutItem")
        TARMIC_FIELD(float, minWidth, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, maxWidth, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, minHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, maxHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(Rect, rect, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, stretchWidth, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, stretchHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(GUIStyle*, m_Style, Tarmic::kFieldPrivate)
        // The margins as the solve numbered m_KeptMarginSolve read them (see GUILayoutSolveScope).
        TARMIC_FIELD(int32_t, m_KeptMarginLeft, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_KeptMarginRight, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_KeptMarginTop, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_KeptMarginBottom, Tarmic::kFieldPrivate)
        TARMIC_FIELD(uint32_t, m_KeptMarginSolve, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(int32_t, indent, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_CONSTRUCTOR(ConstructConstrained)
        TARMIC_METHOD(Describe, Tarmic::kVirtual)
        TARMIC_METHOD(get_margin, Tarmic::kVirtual)
        TARMIC_METHOD(CalcWidth, Tarmic::kVirtual)
        TARMIC_METHOD(CalcHeight, Tarmic::kVirtual)
        TARMIC_METHOD(PlaceHorizontally, Tarmic::kVirtual)
        TARMIC_METHOD(PlaceVertically, Tarmic::kVirtual)
        TARMIC_METHOD(AdoptStyle, Tarmic::kVirtual)
        TARMIC_METHOD(ApplyConstraints, Tarmic::kVirtual)
        TARMIC_METHOD(get_style)
        TARMIC_METHOD(set_style)

        static GUILayoutItem* New(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style);
        static GUILayoutItem* New(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
            GUILayoutConstraints* constraints);
        // A null style becomes the empty style.
        void Construct(float inMinWidth, float inMaxWidth, float inMinHeight, float inMaxHeight, GUIStyle* style);
        // Back to the zeroed fields of a fresh object, then constructed as one with constraints
        // (the layout's recycled items).
        void Reconstruct(float inMinWidth, float inMaxWidth, float inMinHeight, float inMaxHeight, GUIStyle* style,
            GUILayoutConstraints* constraints);
        // The style as given (null raises when adopted), then the constraints.
        void ConstructConstrained(float inMinWidth, float inMaxWidth, float inMinHeight, float inMaxHeight, GUIStyle* style,
            GUILayoutConstraints* constraints);

        TarmicString* Describe();
        RectOffset* get_margin();
        // A leaf's limits come from construction and constraints.
        void CalcWidth() {}
        void CalcHeight() {}
        void PlaceHorizontally(float x, float width);
        void PlaceVertically(float y, float height);
        // Stretches along an axis where the style has no fixed size and stretches.
        void AdoptStyle(GUIStyle* style);
        void ApplyConstraints(GUILayoutConstraints* constraints);
        GUIStyle* get_style() { return m_Style; }
        void set_style(GUIStyle* style);

        // The operations above as the item's own class answers them.
        TarmicString* DescribeVirtual();
        RectOffset* MarginVirtual();
        void CalcWidthVirtual();
        void CalcHeightVirtual();
        void PlaceHorizontallyVirtual(float x, float width);
        void PlaceVerticallyVirtual(float y, float height);
        void AdoptStyleVirtual(GUIStyle* style);
        void ApplyConstraintsVirtual(GUILayoutConstraints* constraints);

        // The spaces before a described line and the limits with their stretch marks.
        std::string DescribeLine();
    };

    // One pass of sizes and placements over a tree (every width, the horizontal placement, every
    // height, the vertical placement). While it lasts and only the layout's own classes have
    // answered, no script code runs, so nothing can change a margin or a style's size but the
    // stacks' own passes, which keep what they write: each item's margins (and the few style
    // records and stack styles most recently read) are then read once through the engine instead
    // of at every use. A wrapped text's measuring, which may run a font's callback, makes them be
    // read again; the first operation a script's own item or stack class answers ends the keeping
    // for the rest of the solve, as does a solve run inside it.
    class GUILayoutSolveScope
    {
    public:
        GUILayoutSolveScope();
        ~GUILayoutSolveScope();
        GUILayoutSolveScope(const GUILayoutSolveScope&) = delete;
        GUILayoutSolveScope& operator=(const GUILayoutSolveScope&) = delete;
    };

    // A row or a column of items.
    struct GUILayoutStack : GUILayoutItem
    {
        using ItemList = System::Collections::Generic::List<GUILayoutItem*>;

        TARMIC_CLASS(GUILayoutStack, GUILayoutItem, "OrvixEngine", "GUILayoutStack")
        TARMIC_FIELD(ItemList*, children, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, vertical, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, resetOrigin, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, spacing, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, isWindow, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, windowID, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_Cursor, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_StretchCountX, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_StretchCountY, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_HasHeightConstraint, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_HasWidthConstraint, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_ChildMinWidth, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_ChildMaxWidth, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_ChildMinHeight, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_ChildMaxHeight, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RectOffset*, m_Margin, Tarmic::kFieldPrivate)
        // The margins the stack's passes write, held here until the record is handed out (see
        // get_margin), and the mark that it was.
        TARMIC_FIELD(int32_t, m_OwnMarginLeft, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_OwnMarginRight, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_OwnMarginTop, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_OwnMarginBottom, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_MarginHandedOut, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Describe, Tarmic::kOverride)
        TARMIC_METHOD(get_margin, Tarmic::kOverride)
        TARMIC_METHOD(CalcWidth, Tarmic::kOverride)
        TARMIC_METHOD(CalcHeight, Tarmic::kOverride)
        TARMIC_METHOD(PlaceHorizontally, Tarmic::kOverride)
        TARMIC_METHOD(PlaceVertically, Tarmic::kOverride)
        TARMIC_METHOD(AdoptStyle, Tarmic::kOverride)
        TARMIC_METHOD(ApplyConstraints, Tarmic::kOverride)
        TARMIC_METHOD(Append)
        TARMIC_METHOD(TakeNext)
        TARMIC_METHOD(Rewind)

        static GUILayoutStack* New();
        // A column with the empty style, limits 0 and a margin of its own.
        void Construct();
        // As a fresh column again, keeping its child list (emptied) and its margin record.
        void Reconstruct();
        // As a fresh column given the style after it was made (set_style), adopting only that one.
        void Reconstruct(GUIStyle* style);
        TarmicString* Describe();
        // The stack's own margin record. Until a caller asks for it, no one but the stack's own
        // passes can reach it, so they keep its four values in the stack's fields and leave the
        // record alone; asked for, it is given those values and from then on every pass writes it
        // and reads it again (whoever holds it may change it).
        RectOffset* get_margin();
        // The four values of the stack's own margins, as get_margin's record would give them.
        int32_t OwnMarginLeft() { return m_MarginHandedOut ? m_Margin->get_left() : m_OwnMarginLeft; }
        int32_t OwnMarginRight() { return m_MarginHandedOut ? m_Margin->get_right() : m_OwnMarginRight; }
        int32_t OwnMarginTop() { return m_MarginHandedOut ? m_Margin->get_top() : m_OwnMarginTop; }
        int32_t OwnMarginBottom() { return m_MarginHandedOut ? m_Margin->get_bottom() : m_OwnMarginBottom; }
        bool OwnMarginsHandedOut() const { return m_MarginHandedOut; }
        void CalcWidth();
        void CalcHeight();
        void PlaceHorizontally(float x, float width);
        void PlaceVertically(float y, float height);
        void AdoptStyle(GUIStyle* style);
        void ApplyConstraints(GUILayoutConstraints* constraints);
        void Append(GUILayoutItem* item) { children->Add(item); }
        // The next child in creation order; past the last one an argument exception.
        GUILayoutItem* TakeNext()
        {
            if (m_Cursor < children->get_Count())
                return children->get_Item(m_Cursor++);
            RaisePastTheLastChild();
        }
        void Rewind() { m_Cursor = 0; }

    private:
        // Apart, so that taking the next child (every control of every later event) sets up no
        // frame for the message.
        [[noreturn, gnu::noinline, gnu::cold]] void RaisePastTheLastChild();
        // What Construct sets once the child list and the margin record exist.
        void ConstructFields();
        // The same without adopting the empty style.
        void SetFreshFields();
        // The fields zeroed but for the child list (emptied) and the margin record.
        void ClearForReuse();
        void SetOwnMargins(int32_t left, int32_t right, int32_t top, int32_t bottom)
        {
            SetOwnHorizontalMargins(left, right);
            SetOwnVerticalMargins(top, bottom);
        }
        void SetOwnHorizontalMargins(int32_t left, int32_t right)
        {
            m_OwnMarginLeft = left;
            m_OwnMarginRight = right;
            if (m_MarginHandedOut)
            {
                m_Margin->set_left(left);
                m_Margin->set_right(right);
            }
        }
        void SetOwnVerticalMargins(int32_t top, int32_t bottom)
        {
            m_OwnMarginTop = top;
            m_OwnMarginBottom = bottom;
            if (m_MarginHandedOut)
            {
                m_Margin->set_top(top);
                m_Margin->set_bottom(bottom);
            }
        }
    };

    // The column of a scroll area: it may be smaller than its content, which then scrolls.
    struct GUIScrollStack : GUILayoutStack
    {
        TARMIC_CLASS(GUIScrollStack, GUILayoutStack, "OrvixEngine", "GUIScrollStack")
        TARMIC_FIELD(float, calcMinWidth, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, calcMaxWidth, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, calcMinHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, calcMaxHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, clientWidth, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, clientHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, allowHorizontalScroll, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, allowVerticalScroll, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, needsHorizontalScrollbar, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, needsVerticalScrollbar, Tarmic::kFieldPublic)
        TARMIC_FIELD(GUIStyle*, horizontalScrollbar, Tarmic::kFieldPublic)
        TARMIC_FIELD(GUIStyle*, verticalScrollbar, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(CalcWidth, Tarmic::kOverride)
        TARMIC_METHOD(CalcHeight, Tarmic::kOverride)
        TARMIC_METHOD(PlaceHorizontally, Tarmic::kOverride)
        TARMIC_METHOD(PlaceVertically, Tarmic::kOverride)

        static GUIScrollStack* New();
        void Construct();
        void Reconstruct();
        void CalcWidth();
        void CalcHeight();
        void PlaceHorizontally(float x, float width);
        void PlaceVertically(float y, float height);

    private:
        void ConstructScrollFields();
    };

    // A word-wrapped content: its height is measured at the width placed for it.
    struct GUIWrappedTextItem : GUILayoutItem
    {
        TARMIC_CLASS(GUIWrappedTextItem, GUILayoutItem, "OrvixEngine", "GUIWrappedTextItem")
        TARMIC_FIELD(GUIContent*, m_Content, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_ForcedMinHeight, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_ForcedMaxHeight, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(CalcWidth, Tarmic::kOverride)
        TARMIC_METHOD(CalcHeight, Tarmic::kOverride)

        static GUIWrappedTextItem* New(GUIStyle* style, GUIContent* content, GUILayoutConstraints* constraints);
        void Construct(GUIStyle* style, GUIContent* content, GUILayoutConstraints* constraints);
        void CalcWidth();
        void CalcHeight();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::GUILayoutConstraint)
TARMIC_EXTERN_TABLE(OrvixEngine::GUILayoutItem)
TARMIC_EXTERN_TABLE(OrvixEngine::GUILayoutStack)
TARMIC_EXTERN_TABLE(OrvixEngine::GUIScrollStack)
TARMIC_EXTERN_TABLE(OrvixEngine::GUIWrappedTextItem)
