// The two-pass size computation of layout items, rows, columns, scroll columns and wrapped texts.
#include "Scripts/Engine/IMGUI/GUILayoutItems.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/Mathf.h"

namespace OrvixEngine
{
    namespace
    {
        // Looks an operation up by name and parameter count, starting at the layout's item class.
        // The method found serves as the key that a call through an object's method table, or
        // Tarmic::ResolveVirtual for a known class, turns into that class's own override.
        const TarmicMethod* ItemMethod(const char* name, int parameters)
        {
            return Tarmic::ClassFindMethodInHierarchy(GUILayoutItem::Class(), name, parameters);
        }

        // Spacers are known by the shared marker style itself, not by an equal one. Before the
        // marker exists no item can hold it; spacers are made through get_spacerStyle, which also
        // keeps the marker from stretching.
        bool IsSpacer(GUILayoutItem* item)
        {
            const GUIStyle* marker = GUILayoutUtility::s_SpacerStyle;
            return marker != nullptr && item->m_Style == marker;
        }

        // The instance fields as a fresh object has them: zero. The header (class and monitor) stays.
        // An object of the class T itself (every recycled item and stack) is cleared by a size
        // known here, in a few stores instead of a call.
        template<class T>
        void ZeroFields(T* object)
        {
            // The size comes from the object's real class, so a script type derived from T has its
            // own extra fields cleared too. It includes the object header, which is why both
            // branches subtract sizeof(TarmicObject) before clearing.
            const size_t size = object->GetClass()->m_InstanceSize;
            void* fields = static_cast<void*>(reinterpret_cast<char*>(object) + sizeof(TarmicObject));
            if (size == sizeof(T))
                std::memset(fields, 0, sizeof(T) - sizeof(TarmicObject));
            else
                std::memset(fields, 0, size - sizeof(TarmicObject));
        }

        // Four margins copied out of a record as plain integers, so the passes can hold and
        // compare them without going back to the record's getters.
        struct Margins
        {
            int32_t left;
            int32_t right;
            int32_t top;
            int32_t bottom;

            // As the engine's offsets add them: saturated.
            static int32_t Sum(int32_t a, int32_t b)
            {
                // The sum is taken in 64 bits because two 32-bit margins can overflow: INT32_MAX +
                // 1 comes out as INT32_MAX, and INT32_MIN - 1 as INT32_MIN, instead of wrapping to
                // the other sign.
                const int64_t sum = int64_t(a) + int64_t(b);
                return sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : int32_t(sum));
            }
            int32_t Horizontal() const { return Sum(left, right); }
            int32_t Vertical() const { return Sum(top, bottom); }
        };

        // What a stack reads of its style's sizes.
        struct StyleSizes
        {
            float fixedWidth;
            float fixedHeight;
            bool stretchWidth;
            bool stretchHeight;
        };

        // Whether margins read in the running solve may be kept, and the solve's number (never 0,
        // which every fresh or recycled item holds). Besides each item's own, the solve keeps the
        // last few margin records of styles it read (only a stack's own record is written in a
        // solve, and those are not kept here) and the sizes of the last few stack styles.
        // The last few values read for a key during a solve, the oldest replaced first.
        template<class Key, class Value>
        struct KeptValues
        {
            static constexpr size_t kKept = 4;
            // Counts the values kept since the last reset, not the filled slots, so it runs past
            // kKept. The slot is count modulo 4: the fifth value goes to slot 0, over the oldest.
            // Setting count to 0 empties the table, because Find looks no further than min(count,
            // kKept) and the old keys need no clearing.
            size_t count = 0;
            const Key* keys[kKept] = {};
            Value values[kKept] = {};

            // Keys match by address alone. The pointer returned leads into the table, where a
            // later Keep may overwrite the value, so callers copy it at once.
            const Value* Find(const Key* key) const
            {
                for (size_t i = 0; i < std::min(count, kKept); ++i)
                    if (keys[i] == key)
                        return &values[i];
                return nullptr;
            }
            void Keep(const Key* key, const Value& value)
            {
                const size_t slot = count++ % kKept;
                keys[slot] = key;
                values[slot] = value;
            }
        };

        struct SolveState
        {
            // Kept values count only while this is true. A solve scope turns it on; the end of the
            // scope or a call into a script's own class turns it off.
            bool keeping = false;
            // Stamped into an item when its margins are kept. Raising it makes the margins kept in
            // earlier solves stale at once, without visiting the items.
            uint32_t number = 0;
            KeptValues<RectOffset, Margins> records;
            KeptValues<GUIStyle, StyleSizes> styles;
        };
        SolveState s_Solve;

        // A script's own class is about to answer an operation: it may change any margin or style.
        void StopKeepingMargins() { s_Solve.keeping = false; }

        // Measuring text may have run script code (a font's rebuilt-texture callback): whatever was
        // kept is read again from here on.
        void ForgetKeptMargins()
        {
            // The number skips 0 when it wraps, since an item holding 0 would otherwise pass for
            // one whose margins were kept. The keeping flag is left alone, so a running solve goes
            // on keeping what it reads after this call.
            if (++s_Solve.number == 0)
                s_Solve.number = 1;
            s_Solve.records.count = 0;
            s_Solve.styles.count = 0;
        }

        // The four style sizes a stack needs at the end of its CalcWidth and CalcHeight, from the
        // solve's table if the style was seen lately, else through the style's getters. Outside a
        // solve nothing is looked up or kept.
        StyleSizes StyleSizesOf(GUIStyle* style)
        {
            if (s_Solve.keeping)
                if (const StyleSizes* kept = s_Solve.styles.Find(style))
                    return *kept;
            const StyleSizes sizes{ style->get_fixedWidth(), style->get_fixedHeight(), style->get_stretchWidth(), style->get_stretchHeight() };
            if (s_Solve.keeping)
                s_Solve.styles.Keep(style, sizes);
            return sizes;
        }

        // The margins of a style's record, kept by the solve.
        Margins StyleMarginsOf(RectOffset* margin)
        {
            if (s_Solve.keeping)
                if (const Margins* kept = s_Solve.records.Find(margin))
                    return *kept;
            const Margins read{ margin->get_left(), margin->get_right(), margin->get_top(), margin->get_bottom() };
            if (s_Solve.keeping)
                s_Solve.records.Keep(margin, read);
            return read;
        }

        // Both conditions are needed: the number alone would still match after a script call has
        // turned keeping off in the middle of a solve.
        bool KeptInThisSolve(const GUILayoutItem* item) { return s_Solve.keeping && item->m_KeptMarginSolve == s_Solve.number; }

        // Declared ahead of their definitions because they rest on the table of the layout's own
        // classes, which is set up further down.
        bool IsOwnStack(const GUILayoutItem* item);
        bool IsPlainItem(const GUILayoutItem* item);

        // Finds an item's margins by the cheapest way its class allows: a stack's own fields, then
        // the style's record, then the item's get_margin. The last way may run a script's
        // override, and MarginVirtual turns keeping off before such a call.
        Margins ReadThroughMargin(GUILayoutItem* item)
        {
            // A stack of the layout's own classes whose record no one was given holds its margins
            // in its fields (its get_margin answers nothing else).
            if (IsOwnStack(item) && !static_cast<GUILayoutStack*>(item)->OwnMarginsHandedOut())
            {
                GUILayoutStack* stack = static_cast<GUILayoutStack*>(item);
                return { stack->OwnMarginLeft(), stack->OwnMarginRight(), stack->OwnMarginTop(), stack->OwnMarginBottom() };
            }
            // A plain item's get_margin answers its style's record, which the style holds already:
            // nothing in that can run script code or raise.
            if (IsPlainItem(item) && item->m_Style != nullptr && item->m_Style->m_Margin != nullptr)
                return StyleMarginsOf(item->m_Style->m_Margin);
            RectOffset* margin = item->MarginVirtual();
            // A stack's margins are its own record, which its passes write; any other item of the
            // layout's own classes answers with its style's.
            const TarmicClass* klass = item->GetClass();
            // Only a record that belongs to a style may enter the solve's table. A stack whose
            // record was handed out is read directly each time, because its CalcWidth and
            // CalcHeight can change those margins within the same solve and a table entry would go
            // stale.
            const bool styles = klass == GUILayoutItem::Class() || klass == GUIWrappedTextItem::Class();
            return styles && margin != nullptr ? StyleMarginsOf(margin)
                                               : Margins{ margin->get_left(), margin->get_right(), margin->get_top(), margin->get_bottom() };
        }

        // The slow half of MarginsOf, held out of line so that the check for kept margins stays
        // small where it is inlined.
        [[gnu::noinline]] Margins ReadMargins(GUILayoutItem* item)
        {
            const Margins read = ReadThroughMargin(item);
            // The flag is tested after the read, not before: reading through a script's own class
            // turns keeping off, and margins answered by such a class must not be stored as kept.
            if (s_Solve.keeping)
            {
                item->m_KeptMarginLeft = read.left;
                item->m_KeptMarginRight = read.right;
                item->m_KeptMarginTop = read.top;
                item->m_KeptMarginBottom = read.bottom;
                item->m_KeptMarginSolve = s_Solve.number;
            }
            return read;
        }

        // The item's margins: as kept by this solve, else read through the item's margin record.
        inline Margins MarginsOf(GUILayoutItem* item)
        {
            if (KeptInThisSolve(item))
                return { item->m_KeptMarginLeft, item->m_KeptMarginRight, item->m_KeptMarginTop, item->m_KeptMarginBottom };
            return ReadMargins(item);
        }

        std::string Number(float value)
        {
            // std::to_string writes six decimals. Trailing zeros go first and then a bare point:
            // 12.500000 becomes 12.5, and 100.000000 becomes 100. The point stops the first step
            // from eating the zeros of the whole number.
            std::string text = std::to_string(value);
            text.erase(text.find_last_not_of('0') + 1);
            if (!text.empty() && text.back() == '.')
                text.pop_back();
            return text;
        }

        // The sums along a stack's main axis: each non-spacer child adds its size, the spacing and the
        // larger of the two margins that meet; spacers add their size alone.
        struct MainAxisSums
        {
            float minimum = 0.0f;
            float maximum = 0.0f;
            int32_t firstMargin = 0;
            int32_t lastMargin = 0;
        };

        // Adds up a stack's content length along its main axis, with the outermost margins left
        // out: the first non-spacer child adds no gap, and the last one's trailing margin is only
        // reported. With spacing 2, minimums 10 and 20 and margins 4/4 and 6/3, the steps are 10 +
        // 2 and 20 + 2 + max(4, 6), which make 40; taking off the last spacing gives 38. The
        // children's limits must be computed before this runs.
        template<class Sizes, class Margins>
        MainAxisSums SumMainAxis(GUILayoutStack* stack, Sizes sizes, Margins margins)
        {
            MainAxisSums sums;
            bool first = true;
            GUILayoutStack::ItemList* children = stack->children;
            for (int32_t i = 0; i < children->get_Count(); ++i)
            {
                GUILayoutItem* child = children->get_Item(i);
                const auto [childMin, childMax] = sizes(child);
                if (IsSpacer(child))
                {
                    sums.minimum += childMin;
                    sums.maximum += childMax;
                    // A spacer leaves lastMargin and first untouched, so the margins of the two
                    // children on either side of it still meet each other as if they were
                    // neighbours.
                    continue;
                }
                const auto [leading, trailing] = margins(MarginsOf(child));
                const float gap = first ? 0.0f : float(std::max(sums.lastMargin, leading));
                first = false;
                sums.minimum += childMin + stack->spacing + gap;
                sums.maximum += childMax + stack->spacing + gap;
                sums.lastMargin = trailing;
            }
            // The loop adds spacing after each non-spacer child, the last one included, so one
            // spacing comes off again.
            sums.minimum -= stack->spacing;
            sums.maximum -= stack->spacing;
            return sums;
        }

        // Places the children along the main axis between their own limits, scaled alike, with the
        // extra room shared by stretch weight; positions and sizes rounded half to even.
        template<class Limits, class Margins, class Place>
        void PlaceMainAxis(GUILayoutStack* stack, float origin, float room, float childMin, float childMax, int32_t stretchCount,
            Limits limits, Margins margins, Place place)
        {
            GUILayoutStack::ItemList* children = stack->children;
            const int32_t count = children->get_Count();
            const float distributable = room - stack->spacing * float(count - 1);
            float scale = 0.0f;
            // The test avoids dividing by zero when no child has room between its limits; the
            // scale then stays 0 and each child starts from its minimum. With limits 20-40 and
            // 10-20, no spacing or margins and a room of 45, the scale is (45 - 30) / 30 = 0.5 and
            // the sizes are 30 and 15. A room below the summed minimums clamps the scale to 0, so
            // the children run past the end of the room.
            if (childMin != childMax)
                scale = Mathf::Clamp((distributable - childMin) / (childMax - childMin), 0.0f, 1.0f);
            float extra = 0.0f;
            // Extra room exists only once the children have reached their maximums. With limits
            // 20-40 and 10-20, a room of 100, and a weight of 1 on the second child alone, the
            // extra is 40 and the sizes become 40 and 60. With no stretch weight the surplus stays
            // empty at the end, and the division by zero is avoided.
            if (distributable > childMax && stretchCount > 0)
                extra = (distributable - childMax) / float(stretchCount);
            int32_t lastMargin = 0;
            bool first = true;
            for (int32_t i = 0; i < count; ++i)
            {
                GUILayoutItem* child = children->get_Item(i);
                const auto [ownMin, ownMax, stretch] = limits(child);
                const float size = ownMin + (ownMax - ownMin) * scale + extra * float(stretch);
                if (!IsSpacer(child))
                {
                    const auto [leading, trailing] = margins(MarginsOf(child));
                    origin += first ? 0.0f : float(std::max(lastMargin, leading));
                    first = false;
                    lastMargin = trailing;
                }
                // Only the values handed to the child are rounded; origin goes on unrounded, so
                // rounding errors do not add up along the stack. Three sizes of 33.4 without gaps
                // start at 0, 33 and 67.
                place(child, Mathf::Round(origin), Mathf::Round(size));
                origin += size + stack->spacing;
            }
        }
    }

    // A constraint is a kind plus a boxed value. The kind alone decides whether the value is later
    // read by FloatValue or IntValue, so the box must hold the matching type: float for the size
    // limits, int32_t for stretch and spacing.
    GUILayoutConstraint* GUILayoutConstraint::New(int32_t kind, TarmicObject* value)
    {
        GUILayoutConstraint* constraint = static_cast<GUILayoutConstraint*>(Tarmic::ObjectNew(Class()));
        constraint->kind = kind;
        constraint->value = value;
        return constraint;
    }

    GUILayoutConstraint* GUILayoutConstraint::NewFloat(int32_t kind, float number)
    {
        return New(kind, Tarmic::ValueBox(Tarmic::ClassOf<float>(), &number));
    }

    GUILayoutConstraint* GUILayoutConstraint::NewInt(int32_t kind, int32_t number)
    {
        return New(kind, Tarmic::ValueBox(Tarmic::ClassOf<int32_t>(), &number));
    }

    float GUILayoutConstraint::FloatValue()
    {
        // The class must match exactly. A boxed integer under a size limit raises instead of being
        // converted, since the unboxed memory is read as a float as it stands. The null test comes
        // first because the class is asked of the value itself.
        if (value == nullptr || value->GetClass() != Tarmic::ClassOf<float>())
            Tarmic::RaiseInvalidCast("A GUI layout size limit holds no float");
        return *static_cast<float*>(Tarmic::ObjectUnbox(value));
    }

    int32_t GUILayoutConstraint::IntValue()
    {
        // The counterpart of FloatValue for stretch weights and spacing: a boxed float raises here
        // and is not rounded.
        if (value == nullptr || value->GetClass() != Tarmic::ClassOf<int32_t>())
            Tarmic::RaiseInvalidCast("A GUI layout stretch or spacing limit holds no integer");
        return *static_cast<int32_t*>(Tarmic::ObjectUnbox(value));
    }

    GUILayoutItem* GUILayoutItem::New(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style)
    {
        GUILayoutItem* item = static_cast<GUILayoutItem*>(Tarmic::ObjectNew(Class()));
        item->Construct(minWidth, maxWidth, minHeight, maxHeight, style);
        return item;
    }

    GUILayoutItem* GUILayoutItem::New(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
        GUILayoutConstraints* constraints)
    {
        GUILayoutItem* item = static_cast<GUILayoutItem*>(Tarmic::ObjectNew(Class()));
        item->ConstructConstrained(minWidth, maxWidth, minHeight, maxHeight, style, constraints);
        return item;
    }

    // A missing style is replaced by the empty one before adoption. ConstructConstrained has no
    // such fallback: there a null style reaches AdoptStyle, which raises in the layout's own
    // classes.
    void GUILayoutItem::Construct(float inMinWidth, float inMaxWidth, float inMinHeight, float inMaxHeight, GUIStyle* style)
    {
        minWidth = inMinWidth;
        maxWidth = inMaxWidth;
        minHeight = inMinHeight;
        maxHeight = inMaxHeight;
        AdoptStyleVirtual(style != nullptr ? style : GUIStyle::get_none());
    }

    void GUILayoutItem::ConstructConstrained(float inMinWidth, float inMaxWidth, float inMinHeight, float inMaxHeight, GUIStyle* style,
        GUILayoutConstraints* constraints)
    {
        minWidth = inMinWidth;
        maxWidth = inMaxWidth;
        minHeight = inMinHeight;
        maxHeight = inMaxHeight;
        // The style goes first because the constraints must win over it. A fixed width sets
        // stretchWidth to 0, and adopting the style afterwards would write the style's own stretch
        // over that.
        AdoptStyleVirtual(style);
        ApplyConstraintsVirtual(constraints);
    }

    std::string GUILayoutItem::DescribeLine()
    {
        // A negative indent is taken as 0; converted to size_t as it is, it would ask for an
        // enormous string.
        std::string line(size_t(std::max(indent, 0)), ' ');
        line += m_Style != nullptr ? Tarmic::StringToUTF8(m_Style->get_name()) : std::string("(no style)");
        line += " " + std::string(GetClass()->m_Name) + " x " + Number(rect.m_XMin) + "-" +
            Number(rect.get_xMax()) + ", y " + Number(rect.m_YMin) + "-" + Number(rect.get_yMax()) + ", width " + Number(minWidth) + "-" +
            Number(maxWidth) + (stretchWidth != 0 ? " (stretches)" : "") + ", height " + Number(minHeight) + "-" + Number(maxHeight) +
            (stretchHeight != 0 ? " (stretches)" : "");
        return line;
    }

    TarmicString* GUILayoutItem::Describe()
    {
        return Tarmic::StringNewUTF8(DescribeLine().c_str());
    }

    RectOffset* GUILayoutItem::get_margin()
    {
        return m_Style->get_margin();
    }

    void GUILayoutItem::PlaceHorizontally(float x, float width)
    {
        rect.m_XMin = x;
        rect.m_Width = width;
    }

    void GUILayoutItem::PlaceVertically(float y, float height)
    {
        rect.m_YMin = y;
        rect.m_Height = height;
    }

    // Turns the style's stretch flags into weights of 1 or 0. A fixed size rules stretching out:
    // with a fixed width of 80 the width weight is 0 even if the style says it stretches. The
    // limits are not touched here.
    void GUILayoutItem::AdoptStyle(GUIStyle* style)
    {
        if (style == nullptr)
            Tarmic::RaiseNullReference("A GUI layout item was given no style");
        stretchWidth = style->get_fixedWidth() == 0.0f && style->get_stretchWidth() ? 1 : 0;
        stretchHeight = style->get_fixedHeight() == 0.0f && style->get_stretchHeight() ? 1 : 0;
        m_Style = style;
    }

    // Applies the constraints in array order, so a later one overrides an earlier one of the same
    // kind, and each keeps the opposite limit consistent as it goes. An empty array adds no
    // limits, while a null entry raises. Kinds that mean nothing to a single item, such as
    // spacing, fall through to the default.
    void GUILayoutItem::ApplyConstraints(GUILayoutConstraints* constraints)
    {
        if (constraints == nullptr)
            return;
        for (uint32_t i = 0; i < constraints->m_Length; ++i)
        {
            GUILayoutConstraint* constraint = (*constraints)[i];
            if (constraint == nullptr)
                Tarmic::RaiseNullReference();
            switch (constraint->kind)
            {
                case GUILayoutConstraint::kFixedWidth:
                    minWidth = maxWidth = constraint->FloatValue();
                    stretchWidth = 0;
                    break;
                case GUILayoutConstraint::kFixedHeight:
                    minHeight = maxHeight = constraint->FloatValue();
                    stretchHeight = 0;
                    break;
                case GUILayoutConstraint::kMinWidth:
                    minWidth = constraint->FloatValue();
                    // A minimum lifts the maximum with it. From the unset limits 0/0, a minimum of
                    // 50 gives 50/50, so the maximum no longer counts as unset afterwards.
                    maxWidth = std::max(maxWidth, minWidth);
                    break;
                case GUILayoutConstraint::kMaxWidth:
                    maxWidth = constraint->FloatValue();
                    // A maximum pulls the minimum down: limits of 50/90 with a maximum of 30
                    // become 30/30. It also ends stretching, unless a later stretch constraint
                    // sets the weight again.
                    minWidth = std::min(minWidth, maxWidth);
                    stretchWidth = 0;
                    break;
                case GUILayoutConstraint::kMinHeight:
                    minHeight = constraint->FloatValue();
                    maxHeight = std::max(maxHeight, minHeight);
                    break;
                case GUILayoutConstraint::kMaxHeight:
                    maxHeight = constraint->FloatValue();
                    minHeight = std::min(minHeight, maxHeight);
                    stretchHeight = 0;
                    break;
                case GUILayoutConstraint::kStretchWidth:
                    stretchWidth = constraint->IntValue();
                    break;
                case GUILayoutConstraint::kStretchHeight:
                    stretchHeight = constraint->IntValue();
                    break;
                default:
                    break;
            }
        }
        // Catches limits that were already crossed when the item was made, such as 50/30, which
        // becomes 50/50. A maximum of 0 is left alone because it means that no maximum was given:
        // stacks and wrapped texts fill it in later from their content.
        if (maxWidth != 0.0f && maxWidth < minWidth)
            maxWidth = minWidth;
        if (maxHeight != 0.0f && maxHeight < minHeight)
            maxHeight = minHeight;
    }

    void GUILayoutItem::set_style(GUIStyle* style)
    {
        // The field is set before the adoption, so it holds the new style even when a script's own
        // class answers AdoptStyle without storing it.
        m_Style = style;
        AdoptStyleVirtual(style);
    }

    namespace
    {
        // The layout's own classes answer their operations by a direct call to the method their
        // class resolves to (in that method's stack frame, as a call through the class's method
        // table has); any other class (a script's own item or stack type) goes through the table.
        enum class LayoutKind : size_t
        {
            kItem,
            kStack,
            kScrollStack,
            kWrappedText,
            kOther,
        };

        // The value of kOther doubles as the number of kinds before it, and those kinds index the
        // class and method tables. A new class of the layout needs its kind placed before kOther
        // and its entry in FillOwnClasses.
        constexpr size_t kOwnKinds = size_t(LayoutKind::kOther);

        // The classes in LayoutKind's order, filled on first use (every item asks, several times a pass).
        struct OwnClasses
        {
            const TarmicClass* classes[kOwnKinds] = {};
        };
        OwnClasses s_OwnClasses;

        [[gnu::noinline]] void FillOwnClasses()
        {
            s_OwnClasses.classes[size_t(LayoutKind::kStack)] = GUILayoutStack::Class();
            s_OwnClasses.classes[size_t(LayoutKind::kScrollStack)] = GUIScrollStack::Class();
            s_OwnClasses.classes[size_t(LayoutKind::kWrappedText)] = GUIWrappedTextItem::Class();
            // The item class is stored last because GetOwnClasses tests this entry alone to decide
            // whether the table is filled; by the time it is set, the other three entries are in
            // place.
            s_OwnClasses.classes[size_t(LayoutKind::kItem)] = GUILayoutItem::Class();
        }

        const OwnClasses& GetOwnClasses()
        {
            if (s_OwnClasses.classes[size_t(LayoutKind::kItem)] == nullptr)
                FillOwnClasses();
            return s_OwnClasses;
        }

        // Compares for the exact class, not for inheritance. A script type derived from
        // GUILayoutStack is therefore kOther, and its overrides are reached through its method
        // table.
        LayoutKind KindOf(const GUILayoutItem* item)
        {
            const TarmicClass* klass = item->GetClass();
            const OwnClasses& own = GetOwnClasses();
            for (size_t i = 0; i < kOwnKinds; ++i)
                if (klass == own.classes[i])
                    return LayoutKind(i);
            return LayoutKind::kOther;
        }

        bool IsOwnStack(const GUILayoutItem* item)
        {
            const TarmicClass* klass = item->GetClass();
            const OwnClasses& own = GetOwnClasses();
            return klass == own.classes[size_t(LayoutKind::kStack)] || klass == own.classes[size_t(LayoutKind::kScrollStack)];
        }

        // A plain item (of the layout's item class itself) has nothing to compute for its limits and
        // only stores its placement; a stack asks its children directly for those.
        bool IsPlainItem(const GUILayoutItem* item) { return item->GetClass() == GetOwnClasses().classes[size_t(LayoutKind::kItem)]; }

        // Skips the call for a plain item, whose limits were fixed when it was built. Stacks,
        // wrapped texts and script types work theirs out here.
        void CalcChildWidth(GUILayoutItem* child)
        {
            if (!IsPlainItem(child))
                child->CalcWidthVirtual();
        }

        void CalcChildHeight(GUILayoutItem* child)
        {
            if (!IsPlainItem(child))
                child->CalcHeightVirtual();
        }

        // For a plain item this writes the same two fields as GUILayoutItem::PlaceHorizontally,
        // without the dispatch. A change to that method has to be made here too, or plain children
        // would be placed differently from items reached through PlaceHorizontallyVirtual.
        void PlaceChildHorizontally(GUILayoutItem* child, float x, float width)
        {
            if (IsPlainItem(child))
            {
                child->rect.m_XMin = x;
                child->rect.m_Width = width;
                return;
            }
            child->PlaceHorizontallyVirtual(x, width);
        }

        void PlaceChildVertically(GUILayoutItem* child, float y, float height)
        {
            if (IsPlainItem(child))
            {
                child->rect.m_YMin = y;
                child->rect.m_Height = height;
                return;
            }
            child->PlaceVerticallyVirtual(y, height);
        }

        // An operation's method and what each of the layout's classes resolves it to.
        struct LayoutOperation
        {
            const TarmicMethod* method;
            const TarmicMethod* own[kOwnKinds];

            // Built once per operation, as a static in the function that uses it. The lookup by
            // name happens in the item class, then each of the layout's four classes is resolved
            // to its own override, so later calls need only an index.
            LayoutOperation(const char* name, int parameters)
                : method(ItemMethod(name, parameters))
            {
                for (size_t i = 0; i < kOwnKinds; ++i)
                    own[i] = Tarmic::ResolveVirtual(GetOwnClasses().classes[i], method);
            }
        };

        // The call of the item's own class, inside the frame of the method it resolves to.
        template<class R, class Direct>
        R CallOwn(const LayoutOperation& operation, LayoutKind kind, Direct direct)
        {
            Tarmic::StackFrame frame;
            Tarmic::StackFrameScope scope(frame, operation.own[size_t(kind)]);
            return direct();
        }

        // AdoptStyle as the layout's own class of that kind answers it.
        void AdoptOwnStyle(GUILayoutItem* item, LayoutKind kind, GUIStyle* style)
        {
            static const LayoutOperation s_Operation("AdoptStyle", 1);
            CallOwn<void>(s_Operation, kind, [&] {
                if (kind == LayoutKind::kStack || kind == LayoutKind::kScrollStack)
                    static_cast<GUILayoutStack*>(item)->AdoptStyle(style);
                else
                    item->AdoptStyle(style);
            });
        }
    }

    // Makes a recycled item equal to a freshly constructed one. Clearing comes first, so limits,
    // placement and stretch weights of its former use cannot leak into the new one.
    void GUILayoutItem::Reconstruct(float inMinWidth, float inMaxWidth, float inMinHeight, float inMaxHeight, GUIStyle* style,
        GUILayoutConstraints* constraints)
    {
        ZeroFields(this);
        // Anything but a plain item takes the general path, where AdoptStyle and ApplyConstraints
        // are answered by the object's own class.
        if (!IsPlainItem(this))
        {
            ConstructConstrained(inMinWidth, inMaxWidth, inMinHeight, inMaxHeight, style, constraints);
            return;
        }
        // As ConstructConstrained with the item class's own answers: it adopts the style, and has
        // nothing to apply without constraints.
        minWidth = inMinWidth;
        maxWidth = inMaxWidth;
        minHeight = inMinHeight;
        maxHeight = inMaxHeight;
        AdoptOwnStyle(this, LayoutKind::kItem, style);
        if (constraints != nullptr)
            ApplyConstraintsVirtual(constraints);
    }

    // Goes through the method table for the layout's own classes as well, with no direct path.
    // Keeping is stopped first because the method reached may be a script's.
    TarmicString* GUILayoutItem::DescribeVirtual()
    {
        static const TarmicMethod* const s_Method = ItemMethod("Describe", 0);
        StopKeepingMargins();
        return Tarmic::CallVirtual<TarmicString*>(this, s_Method);
    }

    // Asks an item for its margin record. For a stack this has a lasting effect: get_margin marks
    // the record as handed out, and later reads of that stack's margins no longer take the quick
    // way in ReadThroughMargin.
    RectOffset* GUILayoutItem::MarginVirtual()
    {
        static const LayoutOperation s_Operation("get_margin", 0);
        const LayoutKind kind = KindOf(this);
        if (kind == LayoutKind::kOther)
        {
            // Keeping is turned off before the call, not after it, so that ReadMargins finds the
            // flag down on return and the solve forgets nothing it should have read again.
            StopKeepingMargins();
            return Tarmic::CallVirtual<RectOffset*>(this, s_Operation.method);
        }
        return CallOwn<RectOffset*>(s_Operation, kind, [&] {
            return kind == LayoutKind::kStack || kind == LayoutKind::kScrollStack ? static_cast<GUILayoutStack*>(this)->get_margin()
                                                                                : get_margin();
        });
    }

    // First step of a solve for one item: brings its width limits up to date. The casts pick the
    // body that belongs to the exact class; calling the plain stack's version on a scroll stack
    // would leave out the saved content width and the shrinking that scrolling allows.
    void GUILayoutItem::CalcWidthVirtual()
    {
        static const LayoutOperation s_Operation("CalcWidth", 0);
        const LayoutKind kind = KindOf(this);
        if (kind == LayoutKind::kOther)
        {
            StopKeepingMargins();
            return Tarmic::CallVirtual<void>(this, s_Operation.method);
        }
        // A plain item's limits are set already: its method has nothing to run.
        if (kind == LayoutKind::kItem)
            return;
        CallOwn<void>(s_Operation, kind, [&] {
            if (kind == LayoutKind::kStack)
                static_cast<GUILayoutStack*>(this)->CalcWidth();
            else if (kind == LayoutKind::kScrollStack)
                static_cast<GUIScrollStack*>(this)->CalcWidth();
            else if (kind == LayoutKind::kWrappedText)
                static_cast<GUIWrappedTextItem*>(this)->CalcWidth();
            else
                CalcWidth();
        });
    }

    // The height counterpart of CalcWidthVirtual. It belongs after the horizontal placement,
    // because a wrapped text measures its height at the width it was given, and a scroll stack
    // adds the horizontal scrollbar that its placement asked for.
    void GUILayoutItem::CalcHeightVirtual()
    {
        static const LayoutOperation s_Operation("CalcHeight", 0);
        const LayoutKind kind = KindOf(this);
        if (kind == LayoutKind::kOther)
        {
            StopKeepingMargins();
            return Tarmic::CallVirtual<void>(this, s_Operation.method);
        }
        // A plain item's limits are set already: its method has nothing to run.
        if (kind == LayoutKind::kItem)
            return;
        CallOwn<void>(s_Operation, kind, [&] {
            if (kind == LayoutKind::kStack)
                static_cast<GUILayoutStack*>(this)->CalcHeight();
            else if (kind == LayoutKind::kScrollStack)
                static_cast<GUIScrollStack*>(this)->CalcHeight();
            else if (kind == LayoutKind::kWrappedText)
                static_cast<GUIWrappedTextItem*>(this)->CalcHeight();
            else
                CalcHeight();
        });
    }

    // Hands an item its final x and width. A wrapped text has no version of its own and ends in
    // the last branch, which stores the numbers; its CalcHeight reads that width afterwards.
    void GUILayoutItem::PlaceHorizontallyVirtual(float x, float width)
    {
        static const LayoutOperation s_Operation("PlaceHorizontally", 2);
        const LayoutKind kind = KindOf(this);
        if (kind == LayoutKind::kOther)
        {
            StopKeepingMargins();
            return Tarmic::CallVirtual<void, float, float>(this, s_Operation.method, x, width);
        }
        // A plain item's placement only stores the numbers: nothing in it can raise or call out.
        if (kind == LayoutKind::kItem)
            return PlaceHorizontally(x, width);
        CallOwn<void>(s_Operation, kind, [&] {
            if (kind == LayoutKind::kStack)
                static_cast<GUILayoutStack*>(this)->PlaceHorizontally(x, width);
            else if (kind == LayoutKind::kScrollStack)
                static_cast<GUIScrollStack*>(this)->PlaceHorizontally(x, width);
            else
                PlaceHorizontally(x, width);
        });
    }

    // The last step of a solve for one item. A stack's version relies on the child sums its
    // CalcHeight left behind, so the heights must be computed first.
    void GUILayoutItem::PlaceVerticallyVirtual(float y, float height)
    {
        static const LayoutOperation s_Operation("PlaceVertically", 2);
        const LayoutKind kind = KindOf(this);
        if (kind == LayoutKind::kOther)
        {
            StopKeepingMargins();
            return Tarmic::CallVirtual<void, float, float>(this, s_Operation.method, y, height);
        }
        if (kind == LayoutKind::kItem)
            return PlaceVertically(y, height);
        CallOwn<void>(s_Operation, kind, [&] {
            if (kind == LayoutKind::kStack)
                static_cast<GUILayoutStack*>(this)->PlaceVertically(y, height);
            else if (kind == LayoutKind::kScrollStack)
                static_cast<GUIScrollStack*>(this)->PlaceVertically(y, height);
            else
                PlaceVertically(y, height);
        });
    }

    void GUILayoutItem::AdoptStyleVirtual(GUIStyle* style)
    {
        const LayoutKind kind = KindOf(this);
        if (kind == LayoutKind::kOther)
        {
            // The lookup sits inside this branch, so it happens only once a script's own type
            // adopts a style; the layout's classes use the method table in AdoptOwnStyle instead.
            static const TarmicMethod* const s_Method = ItemMethod("AdoptStyle", 1);
            StopKeepingMargins();
            return Tarmic::CallVirtual<void, GUIStyle*>(this, s_Method, style);
        }
        AdoptOwnStyle(this, kind, style);
    }

    void GUILayoutItem::ApplyConstraintsVirtual(GUILayoutConstraints* constraints)
    {
        static const LayoutOperation s_Operation("ApplyConstraints", 1);
        const LayoutKind kind = KindOf(this);
        if (kind == LayoutKind::kOther)
        {
            // A script's own class is called even with null constraints, since its override may do
            // something of its own in that case.
            StopKeepingMargins();
            return Tarmic::CallVirtual<void, GUILayoutConstraints*>(this, s_Operation.method, constraints);
        }
        // The layout's own classes have nothing to apply without constraints.
        if (constraints == nullptr)
            return;
        CallOwn<void>(s_Operation, kind, [&] {
            if (kind == LayoutKind::kStack || kind == LayoutKind::kScrollStack)
                static_cast<GUILayoutStack*>(this)->ApplyConstraints(constraints);
            else
                ApplyConstraints(constraints);
        });
    }

    // Opens a solve. Raising the number first voids margins that items still carry from an earlier
    // solve, when scripts may have changed styles in between; only then is keeping switched on.
    GUILayoutSolveScope::GUILayoutSolveScope()
    {
        ForgetKeptMargins();
        s_Solve.keeping = true;
    }

    // The flag goes to false and not back to its former value. If scopes are nested, the outer
    // solve goes on after the inner one ends but reads its margins directly.
    GUILayoutSolveScope::~GUILayoutSolveScope() { s_Solve.keeping = false; }

    GUILayoutStack* GUILayoutStack::New()
    {
        GUILayoutStack* stack = static_cast<GUILayoutStack*>(Tarmic::ObjectNew(Class()));
        stack->Construct();
        return stack;
    }

    // The child list and the margin record are created here alone: ClearForReuse carries both
    // over, so a recycled stack allocates neither again. They exist before ConstructFields, which
    // adopts a style and with it sets the stack's margins.
    void GUILayoutStack::Construct()
    {
        children = ItemList::New();
        m_Margin = RectOffset::New();
        ConstructFields();
    }

    void GUILayoutStack::Reconstruct()
    {
        ClearForReuse();
        ConstructFields();
    }

    void GUILayoutStack::Reconstruct(GUIStyle* style)
    {
        if (style == nullptr)
        {
            // Raises as set_style does on a fresh stack.
            Reconstruct();
            set_style(style);
            return;
        }
        // The empty style is not adopted here, which saves one round of style and margin reads.
        // The size limits need no setting either, since clearing has left them at 0, the value the
        // general path passes in.
        ClearForReuse();
        // Adopting the given style sets everything adopting the empty one would have set first.
        SetFreshFields();
        set_style(style);
    }

    // Clears the stack but keeps its two helper objects. The pointers must be saved first, because
    // ZeroFields wipes the whole object behind its header, including the fields that hold them.
    // The list is emptied after it is put back, so no child of the former use remains.
    void GUILayoutStack::ClearForReuse()
    {
        ItemList* keptChildren = children;
        RectOffset* keptMargin = m_Margin;
        // Whoever was given the record may hold it still: the passes keep writing and reading it.
        const bool handedOut = m_MarginHandedOut;
        ZeroFields(this);
        children = keptChildren;
        children->Clear();
        m_Margin = keptMargin;
        m_MarginHandedOut = handedOut;
    }

    void GUILayoutStack::ConstructFields()
    {
        SetFreshFields();
        // Adopting the empty style also copies its margins into the stack's own margin record.
        GUILayoutItem::Construct(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
    }

    // The values a stack has before its first pass. CalcWidth and CalcHeight replace the stretch
    // counts and child limits once there are children; a stack without children leaves those
    // passes early and keeps the 100s.
    void GUILayoutStack::SetFreshFields()
    {
        vertical = true;
        windowID = -1;
        m_StretchCountX = m_StretchCountY = 100;
        m_ChildMinWidth = m_ChildMaxWidth = m_ChildMinHeight = m_ChildMaxHeight = 100.0f;
    }

    // The stack holds its margins in plain fields until someone asks for the record. The first
    // call copies the four fields into it and sets the flag; later calls return the record
    // unchanged, so values its holder wrote are not overwritten by the fields. The flag survives
    // ClearForReuse along with the record.
    RectOffset* GUILayoutStack::get_margin()
    {
        if (!m_MarginHandedOut)
        {
            m_Margin->set_left(m_OwnMarginLeft);
            m_Margin->set_right(m_OwnMarginRight);
            m_Margin->set_top(m_OwnMarginTop);
            m_Margin->set_bottom(m_OwnMarginBottom);
            m_MarginHandedOut = true;
        }
        return m_Margin;
    }

    TarmicString* GUILayoutStack::Describe()
    {
        std::string text = DescribeLine() + " margin " + std::to_string(OwnMarginLeft()) + " " + std::to_string(OwnMarginRight()) + " " +
            std::to_string(OwnMarginTop()) + " " + std::to_string(OwnMarginBottom());
        // The indent is raised by 4 while the children describe themselves and lowered by the same
        // amount afterwards, so nested stacks step in further with each level and the next
        // description starts where this one did.
        indent += 4;
        for (int32_t i = 0; i < children->get_Count(); ++i)
            text += "\n" + Tarmic::StringToUTF8(children->get_Item(i)->DescribeVirtual());
        indent -= 4;
        return Tarmic::StringNewUTF8(text.c_str());
    }

    void GUILayoutStack::AdoptStyle(GUIStyle* style)
    {
        // The item's version runs first because it raises on a null style; the margin read below
        // relies on that. A stack takes a copy of the style's margins, as its own may later be
        // replaced by those of its children without changing the style.
        GUILayoutItem::AdoptStyle(style);
        RectOffset* margin = style->get_margin();
        const int32_t left = margin->get_left();
        const int32_t right = margin->get_right();
        const int32_t top = margin->get_top();
        SetOwnMargins(left, right, top, margin->get_bottom());
    }

    void GUILayoutStack::ApplyConstraints(GUILayoutConstraints* constraints)
    {
        if (constraints == nullptr)
            return;
        // The item's version handles the size limits and stretch weights, and raises on a null
        // entry. The loop below can therefore use each entry without testing it, and adds only
        // what a stack needs on top: the two constraint flags and the spacing.
        GUILayoutItem::ApplyConstraints(constraints);
        for (uint32_t i = 0; i < constraints->m_Length; ++i)
        {
            GUILayoutConstraint* constraint = (*constraints)[i];
            switch (constraint->kind)
            {
                case GUILayoutConstraint::kFixedWidth:
                case GUILayoutConstraint::kMinWidth:
                case GUILayoutConstraint::kMaxWidth:
                    m_HasWidthConstraint = true;
                    break;
                case GUILayoutConstraint::kFixedHeight:
                case GUILayoutConstraint::kMinHeight:
                case GUILayoutConstraint::kMaxHeight:
                    m_HasHeightConstraint = true;
                    break;
                case GUILayoutConstraint::kSpacing:
                    spacing = float(constraint->IntValue());
                    break;
                default:
                    break;
            }
        }
    }

    // Works out the width limits from the bottom up: children first, then their combined limits,
    // then padding or margins, then the stack's own limits and the style's fixed width. A maxWidth
    // of 0 on entry means that none was given. The results are written over the inputs, so a
    // second run would take the first run's maximum for a given one.
    void GUILayoutStack::CalcWidth()
    {
        GUIStyle* style = m_Style;
        // Without children both limits become the padding's width, whatever they were before, and
        // the method ends with the stretch weight and margins as they stand. This also keeps
        // get_Item(0) further down from being asked of an empty list.
        if (children->get_Count() == 0)
        {
            minWidth = maxWidth = float(style->get_padding()->get_horizontal());
            return;
        }
        m_ChildMinWidth = m_ChildMaxWidth = 0.0f;
        m_StretchCountX = 0;
        int32_t leftMargin = 0;
        int32_t rightMargin = 0;
        if (vertical)
        {
            bool first = true;
            for (int32_t i = 0; i < children->get_Count(); ++i)
            {
                GUILayoutItem* child = children->get_Item(i);
                // The child computes first because a nested stack may replace its own margins
                // while doing so; margins read before this call would be the old ones.
                CalcChildWidth(child);
                const Margins margin = MarginsOf(child);
                if (!IsSpacer(child))
                {
                    const int32_t left = margin.left;
                    const int32_t right = margin.right;
                    // The margin common to the column is the smallest of its children's. The first
                    // child sets it outright: starting from 0, a column of positive margins would
                    // never get above 0.
                    leftMargin = first ? left : std::min(left, leftMargin);
                    rightMargin = first ? right : std::min(right, rightMargin);
                    first = false;
                    const float across = float(margin.Horizontal());
                    m_ChildMinWidth = std::max(child->minWidth + across, m_ChildMinWidth);
                    m_ChildMaxWidth = std::max(child->maxWidth + across, m_ChildMaxWidth);
                }
                // Spacers count too: they are left out of the margins and widths, but their
                // stretch weight still makes the stack stretch.
                m_StretchCountX += child->stretchWidth;
            }
            // Takes the common margins back out of the widest child. Widths of 50 with margins 4/4
            // and 60 with margins 10/2 give 58 and 72 with margins; the common margins are 4 and
            // 2, so the content is 72 - 6 = 66 wide. What was taken out returns below as padding
            // or as the stack's own margins.
            m_ChildMinWidth -= float(leftMargin + rightMargin);
            m_ChildMaxWidth -= float(leftMargin + rightMargin);
        }
        else
        {
            // In a row each child must have its limits ready before the sums are taken, so the
            // children are computed in a loop of their own.
            for (int32_t i = 0; i < children->get_Count(); ++i)
            {
                GUILayoutItem* child = children->get_Item(i);
                CalcChildWidth(child);
                m_StretchCountX += child->stretchWidth;
            }
            const MainAxisSums sums = SumMainAxis(
                this, [](GUILayoutItem* child) { return std::pair(child->minWidth, child->maxWidth); },
                [](const Margins& margin) { return std::pair(margin.left, margin.right); });
            m_ChildMinWidth = sums.minimum;
            m_ChildMaxWidth = sums.maximum;
            // The row's outer margins: the left one of child 0 and the right one of the last child
            // that is not a spacer. SumMainAxis left both out of the sums.
            leftMargin = MarginsOf(children->get_Item(0)).left;
            rightMargin = sums.lastMargin;
        }

        float leftPad = 0.0f;
        float rightPad = 0.0f;
        // Padding and the outer child margin overlap, and the larger counts: a padding of 6 and a
        // child margin of 4 inset by 6, not 10. A stack with the empty style and no such
        // constraint has no inset at all and instead takes the outer margins as its own, so the
        // parent sees them.
        if (style != GUIStyle::get_none() || m_HasHeightConstraint)
        {
            RectOffset* padding = style->get_padding();
            leftPad = float(std::max(padding->get_left(), leftMargin));
            rightPad = float(std::max(padding->get_right(), rightMargin));
        }
        else
        {
            SetOwnHorizontalMargins(leftMargin, rightMargin);
            // If the parent has already read this stack's margins in this solve, the kept copy is
            // now out of date and is brought in line here. If not, the next MarginsOf reads the
            // new values anyway.
            if (KeptInThisSolve(this))
            {
                m_KeptMarginLeft = leftMargin;
                m_KeptMarginRight = rightMargin;
            }
        }
        // Read after the children have computed, since measuring a text or a script's own child
        // may have changed the style in the meantime.
        const StyleSizes sizes = StyleSizesOf(style);
        minWidth = std::max(minWidth, m_ChildMinWidth + leftPad + rightPad);
        // With no maximum given, the content decides: the children's stretch weights and the
        // style's own are added up, and the maximum is the content's plus the insets. A maximum
        // that was given stops the stretching.
        if (maxWidth == 0.0f)
        {
            stretchWidth += m_StretchCountX + (sizes.stretchWidth ? 1 : 0);
            maxWidth = m_ChildMaxWidth + leftPad + rightPad;
        }
        else
        {
            stretchWidth = 0;
        }
        // A given maximum still yields to the content's minimum: a maximum of 50 around content
        // that needs 80 becomes 80.
        maxWidth = std::max(maxWidth, minWidth);
        // The style's fixed width comes last and overrides content, constraints and stretching
        // alike, so nothing may be added to the limits after it.
        if (sizes.fixedWidth != 0.0f)
        {
            minWidth = maxWidth = sizes.fixedWidth;
            stretchWidth = 0;
        }
    }

    // Mirrors CalcWidth with the axes exchanged: a column sums its children along the height, and
    // a row takes the tallest. It needs the horizontal placement done, as texts and scroll stacks
    // below may base their heights on it.
    void GUILayoutStack::CalcHeight()
    {
        GUIStyle* style = m_Style;
        if (children->get_Count() == 0)
        {
            minHeight = maxHeight = float(style->get_padding()->get_vertical());
            return;
        }
        m_ChildMinHeight = m_ChildMaxHeight = 0.0f;
        m_StretchCountY = 0;
        int32_t topMargin = 0;
        int32_t bottomMargin = 0;
        if (vertical)
        {
            for (int32_t i = 0; i < children->get_Count(); ++i)
            {
                GUILayoutItem* child = children->get_Item(i);
                CalcChildHeight(child);
                m_StretchCountY += child->stretchHeight;
            }
            // The sums run after the loop that computes the children, for they read each child's
            // finished height limits and, for nested stacks, the margins just set.
            const MainAxisSums sums = SumMainAxis(
                this, [](GUILayoutItem* child) { return std::pair(child->minHeight, child->maxHeight); },
                [](const Margins& margin) { return std::pair(margin.top, margin.bottom); });
            m_ChildMinHeight = sums.minimum;
            m_ChildMaxHeight = sums.maximum;
            topMargin = MarginsOf(children->get_Item(0)).top;
            bottomMargin = sums.lastMargin;
        }
        else
        {
            bool first = true;
            for (int32_t i = 0; i < children->get_Count(); ++i)
            {
                GUILayoutItem* child = children->get_Item(i);
                CalcChildHeight(child);
                if (!IsSpacer(child))
                {
                    const Margins margin = MarginsOf(child);
                    const int32_t top = margin.top;
                    const int32_t bottom = margin.bottom;
                    // As with the widths, the first child that is not a spacer sets the common
                    // margin and the others can only lower it. The values decide the insets, or
                    // the stack's own margins, further down.
                    topMargin = first ? top : std::min(top, topMargin);
                    bottomMargin = first ? bottom : std::min(bottom, bottomMargin);
                    first = false;
                    m_ChildMinHeight = std::max(child->minHeight, m_ChildMinHeight);
                    m_ChildMaxHeight = std::max(child->maxHeight, m_ChildMaxHeight);
                }
                m_StretchCountY += child->stretchHeight;
            }
        }

        float topPad = 0.0f;
        float bottomPad = 0.0f;
        if (style != GUIStyle::get_none() || m_HasWidthConstraint)
        {
            RectOffset* padding = style->get_padding();
            topPad = float(std::max(padding->get_top(), topMargin));
            bottomPad = float(std::max(padding->get_bottom(), bottomMargin));
        }
        else
        {
            SetOwnVerticalMargins(topMargin, bottomMargin);
            // Only the vertical pair is replaced; the horizontal pair of the kept copy was settled
            // by CalcWidth and stays valid.
            if (KeptInThisSolve(this))
            {
                m_KeptMarginTop = topMargin;
                m_KeptMarginBottom = bottomMargin;
            }
        }
        const StyleSizes sizes = StyleSizesOf(style);
        minHeight = std::max(minHeight, m_ChildMinHeight + topPad + bottomPad);
        if (maxHeight == 0.0f)
        {
            // The same rule as for the width: a stack without a given maximum stretches by the sum
            // of its children's weights plus the style's own, and one with a maximum does not
            // stretch.
            stretchHeight += m_StretchCountY + (sizes.stretchHeight ? 1 : 0);
            maxHeight = m_ChildMaxHeight + topPad + bottomPad;
        }
        else
        {
            stretchHeight = 0;
        }
        maxHeight = std::max(maxHeight, minHeight);
        if (sizes.fixedHeight != 0.0f)
        {
            minHeight = maxHeight = sizes.fixedHeight;
            stretchHeight = 0;
        }
    }

    // Fixes the stack's x and width and passes them down. It uses the child limits, the stretch
    // count and the margins that CalcWidth stored, so that pass must have run on the same
    // children.
    void GUILayoutStack::PlaceHorizontally(float x, float width)
    {
        rect.m_XMin = x;
        rect.m_Width = width;
        // With resetOrigin the children are placed from 0 instead of the stack's own x, while the
        // stack's rect still holds the outer position.
        float origin = resetOrigin ? 0.0f : x;
        GUIStyle* style = m_Style;
        const bool plain = style == GUIStyle::get_none();
        RectOffset* padding = style->get_padding();
        const int32_t count = children->get_Count();
        if (vertical)
        {
            const int32_t ownLeft = OwnMarginLeft();
            // The empty style has no inset, so the area is first widened by the stack's own
            // margins, and each child then takes off its own. With own margins 4/2 and a width of
            // 66 the room is 72; a child with margins 10/2 starts 6 to the right of the origin and
            // gets 60, ending flush with the stack.
            const float start = origin - float(ownLeft);
            const float room = width + float(Margins::Sum(ownLeft, OwnMarginRight()));
            for (int32_t i = 0; i < count; ++i)
            {
                GUILayoutItem* child = children->get_Item(i);
                const Margins margin = MarginsOf(child);
                float childX;
                float childWidth;
                if (plain)
                {
                    childX = start + float(margin.left);
                    childWidth = room - float(margin.Horizontal());
                }
                else
                {
                    // On each side the larger of padding and child margin is the inset. With a
                    // width of 100, paddings of 5/5 and margins of 8/2, the child starts at 8 and
                    // gets 100 - 5 - 8 = 87.
                    const float left = float(std::max(margin.left, padding->get_left()));
                    childX = origin + left;
                    childWidth = width - float(std::max(margin.right, padding->get_right())) - left;
                }
                // A stretching child fills the column, even beyond its own maximum. Any other
                // child stays within its limits, so one whose minimum is larger than the column
                // sticks out on the right.
                if (child->stretchWidth == 0)
                    childWidth = Mathf::Clamp(childWidth, child->minWidth, child->maxWidth);
                PlaceChildHorizontally(child, childX, childWidth);
            }
            return;
        }
        if (!plain)
        {
            float left = float(padding->get_left());
            float right = float(padding->get_right());
            // An empty row has no end children to ask for margins, so the padding alone counts.
            // With the empty style this whole step is left out, since the outer margins then
            // belong to the stack and lie outside its rect.
            if (count > 0)
            {
                left = std::max(left, float(MarginsOf(children->get_Item(0)).left));
                right = std::max(right, float(MarginsOf(children->get_Item(count - 1)).right));
            }
            origin += left;
            width -= left + right;
        }
        // The room passed on is already without the insets, which matches the child sums: they too
        // leave out the outer margins.
        PlaceMainAxis(
            this, origin, width, m_ChildMinWidth, m_ChildMaxWidth, m_StretchCountX,
            [](GUILayoutItem* child) { return std::tuple(child->minWidth, child->maxWidth, child->stretchWidth); },
            [](const Margins& margin) { return std::pair(margin.left, margin.right); },
            [](GUILayoutItem* child, float at, float size) { PlaceChildHorizontally(child, at, size); });
    }

    // Mirrors PlaceHorizontally with the axes exchanged, after CalcHeight has stored the child
    // limits and the stretch count. The two must stay alike, or a row would treat margins
    // differently from a column.
    void GUILayoutStack::PlaceVertically(float y, float height)
    {
        rect.m_YMin = y;
        rect.m_Height = height;
        const int32_t count = children->get_Count();
        // Leaving here lets the code below ask for the first and last child without a test of its
        // own.
        if (count == 0)
            return;
        float origin = resetOrigin ? 0.0f : y;
        GUIStyle* style = m_Style;
        const bool plain = style == GUIStyle::get_none();
        RectOffset* padding = style->get_padding();
        if (!vertical)
        {
            // The same widening by the stack's own margins as in a column's horizontal placement:
            // with own margins 3/3 and a height of 20 the room is 26, and a child with margins 3/3
            // gets the full 20 at the stack's own y.
            const int32_t ownTop = OwnMarginTop();
            const float start = origin - float(ownTop);
            const float room = height + float(Margins::Sum(ownTop, OwnMarginBottom()));
            for (int32_t i = 0; i < count; ++i)
            {
                GUILayoutItem* child = children->get_Item(i);
                const Margins margin = MarginsOf(child);
                float childY;
                float childHeight;
                if (plain)
                {
                    childY = start + float(margin.top);
                    childHeight = room - float(margin.Vertical());
                }
                else
                {
                    const float top = float(std::max(margin.top, padding->get_top()));
                    childY = origin + top;
                    childHeight = height - float(std::max(margin.bottom, padding->get_bottom())) - top;
                }
                // Stretching children take the row's full height; the others are held between
                // their limits, whatever height the row has.
                if (child->stretchHeight == 0)
                    childHeight = Mathf::Clamp(childHeight, child->minHeight, child->maxHeight);
                PlaceChildVertically(child, childY, childHeight);
            }
            return;
        }
        if (!plain)
        {
            const float top = std::max(float(padding->get_top()), float(MarginsOf(children->get_Item(0)).top));
            const float bottom = std::max(float(padding->get_bottom()), float(MarginsOf(children->get_Item(count - 1)).bottom));
            origin += top;
            height -= top + bottom;
        }
        PlaceMainAxis(
            this, origin, height, m_ChildMinHeight, m_ChildMaxHeight, m_StretchCountY,
            [](GUILayoutItem* child) { return std::tuple(child->minHeight, child->maxHeight, child->stretchHeight); },
            [](const Margins& margin) { return std::pair(margin.top, margin.bottom); },
            [](GUILayoutItem* child, float at, float size) { PlaceChildVertically(child, at, size); });
    }

    // Reached when the cursor asks for more children than the stack holds. There may be no current
    // event, in which case the message says none in place of its type.
    void GUILayoutStack::RaisePastTheLastChild()
    {
        Event* event = Event::get_current();
        const std::string rawType = event != nullptr ? std::to_string(int32_t(event->get_rawType())) : std::string("none");
        const std::string message = "A GUI layout asked for item " + std::to_string(m_Cursor) + " of a group that holds " +
            std::to_string(children->get_Count()) + " (event type " + rawType + "): the controls differ from the Layout event's";
        Tarmic::RaiseArgument(message.c_str());
    }

    GUIScrollStack* GUIScrollStack::New()
    {
        GUIScrollStack* stack = static_cast<GUIScrollStack*>(Tarmic::ObjectNew(Class()));
        stack->Construct();
        return stack;
    }

    void GUIScrollStack::Construct()
    {
        GUILayoutStack::Construct();
        ConstructScrollFields();
    }

    void GUIScrollStack::Reconstruct()
    {
        // The order matters: the stack's Reconstruct zeroes the whole object by its real size,
        // which also wipes the scroll fields and resets both scrollbar flags to false. The
        // defaults have to be set after that.
        GUILayoutStack::Reconstruct();
        ConstructScrollFields();
    }

    // The defaults of a scroll stack: scrolling allowed both ways, and the empty style for both
    // bars so that neither style is null when its size and margins are read.
    void GUIScrollStack::ConstructScrollFields()
    {
        allowHorizontalScroll = true;
        allowVerticalScroll = true;
        horizontalScrollbar = GUIStyle::get_none();
        verticalScrollbar = GUIStyle::get_none();
    }

    // Measures the content as if no limits were given, remembers the result in calcMinWidth and
    // calcMaxWidth, and then reports looser limits to the parent, because scrolled content need
    // not fit. If horizontal scrolling is off, the stack's usual result stands.
    void GUIScrollStack::CalcWidth()
    {
        const float keptMin = minWidth;
        const float keptMax = maxWidth;
        // Setting both limits to 0 makes the stack's version take them for unset, so they cannot
        // colour the measured content width. The given values are put back below.
        if (allowHorizontalScroll)
            minWidth = maxWidth = 0.0f;
        GUILayoutStack::CalcWidth();
        calcMinWidth = minWidth;
        calcMaxWidth = maxWidth;
        if (!allowHorizontalScroll)
            return;
        // The content's minimum is capped at 32, so the parent can make the stack narrower than
        // its content: 400 becomes 32, while 20 stays 20. A minimum that was given replaces either
        // value.
        if (minWidth > 32.0f)
            minWidth = 32.0f;
        if (keptMin != 0.0f)
            minWidth = keptMin;
        // A given maximum returns as it was and ends the stretching that the measuring run,
        // finding no maximum, may have added up.
        if (keptMax != 0.0f)
        {
            maxWidth = keptMax;
            stretchWidth = 0;
        }
    }

    // Lays out the content at the larger of the room and its minimum width, while the rect keeps
    // the visible width. With a width of 300 and a vertical bar of 15 plus a left margin of 1, the
    // content has 284; content that needs 400 is laid out at 400, clientWidth is 400, and the
    // horizontal scrollbar is called for.
    void GUIScrollStack::PlaceHorizontally(float x, float width)
    {
        float contentWidth = width;
        if (needsVerticalScrollbar)
            contentWidth -= verticalScrollbar->get_fixedWidth() + float(verticalScrollbar->get_margin()->get_left());
        if (allowHorizontalScroll && contentWidth < calcMinWidth)
        {
            needsHorizontalScrollbar = true;
            minWidth = calcMinWidth;
            maxWidth = calcMaxWidth;
            GUILayoutStack::PlaceHorizontally(x, calcMinWidth);
            // The stack's version has just stored the content width here. The rect must show the
            // visible width again, as PlaceVertically reads it to work out the room beside a
            // vertical bar.
            rect.m_Width = width;
            clientWidth = calcMinWidth;
            return;
        }
        needsHorizontalScrollbar = false;
        if (allowHorizontalScroll)
        {
            minWidth = calcMinWidth;
            maxWidth = calcMaxWidth;
        }
        GUILayoutStack::PlaceHorizontally(x, contentWidth);
        rect.m_Width = width;
        clientWidth = contentWidth;
    }

    // The height counterpart of CalcWidth. It depends on needsHorizontalScrollbar, which
    // PlaceHorizontally decides, so it must run after that placement.
    void GUIScrollStack::CalcHeight()
    {
        const float keptMin = minHeight;
        const float keptMax = maxHeight;
        if (allowVerticalScroll)
            minHeight = maxHeight = 0.0f;
        GUILayoutStack::CalcHeight();
        // Saved before the bar is added: these are the content's limits alone, and PlaceVertically
        // takes the bar off the available height by itself. Saved later, the bar would count
        // twice.
        calcMinHeight = minHeight;
        calcMaxHeight = maxHeight;
        if (needsHorizontalScrollbar)
        {
            const float bar = horizontalScrollbar->get_fixedHeight() + float(horizontalScrollbar->get_margin()->get_top());
            minHeight += bar;
            maxHeight += bar;
        }
        if (!allowVerticalScroll)
            return;
        // The cap comes after the bar was added, so a bar cannot push the minimum above 32. A
        // minimum that was given still replaces the capped value.
        if (minHeight > 32.0f)
            minHeight = 32.0f;
        if (keptMin != 0.0f)
            minHeight = keptMin;
        if (keptMax != 0.0f)
        {
            maxHeight = keptMax;
            stretchHeight = 0;
        }
    }

    // Places the content at its full height if it does not fit, with the rect keeping the visible
    // height. With a height of 200 and content that needs 500, the children are laid out over 500,
    // clientHeight is 500 and the rect stays at 200.
    void GUIScrollStack::PlaceVertically(float y, float height)
    {
        float contentHeight = height;
        if (needsHorizontalScrollbar)
            contentHeight -= horizontalScrollbar->get_fixedHeight() + float(horizontalScrollbar->get_margin()->get_top());
        if (allowVerticalScroll && contentHeight < calcMinHeight)
        {
            // No width has been set aside for a vertical bar yet, so the content is placed again
            // in a narrower width and its heights are computed anew; a wrapped text may become
            // taller. CalcHeight has to follow the placement to measure at the new width.
            if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
            {
                clientWidth = rect.m_Width - verticalScrollbar->get_fixedWidth() - float(verticalScrollbar->get_margin()->get_left());
                // The width does not go below the content's minimum, so the placement that follows
                // does not call for a horizontal bar. With a rect of 300 and a bar taking 16 the
                // width is 284, but content that needs at least 290 gets 290.
                clientWidth = std::max(clientWidth, calcMinWidth);
                const float keptWidth = rect.m_Width;
                PlaceHorizontally(rect.m_XMin, clientWidth);
                CalcHeight();
                // PlaceHorizontally has narrowed the rect to the content's width; the visible
                // width is put back so that the stack still fills the place its parent gave it.
                rect.m_Width = keptWidth;
            }
            // The limits reported to the parent are set aside while the content is placed and
            // restored afterwards, so this branch leaves them as it found them.
            const float keptMin = minHeight;
            const float keptMax = maxHeight;
            minHeight = calcMinHeight;
            maxHeight = calcMaxHeight;
            GUILayoutStack::PlaceVertically(y, calcMinHeight);
            minHeight = keptMin;
            maxHeight = keptMax;
            rect.m_Height = height;
            clientHeight = calcMinHeight;
            return;
        }
        if (allowVerticalScroll)
        {
            minHeight = calcMinHeight;
            maxHeight = calcMaxHeight;
        }
        // The content fits, or vertical scrolling is off: the children share the height left
        // beside a horizontal bar, and the rect then gets the full height back, bar included.
        GUILayoutStack::PlaceVertically(y, contentHeight);
        rect.m_Height = height;
        clientHeight = contentHeight;
    }

    GUIWrappedTextItem* GUIWrappedTextItem::New(GUIStyle* style, GUIContent* content, GUILayoutConstraints* constraints)
    {
        GUIWrappedTextItem* item = static_cast<GUIWrappedTextItem*>(Tarmic::ObjectNew(Class()));
        item->Construct(style, content, constraints);
        return item;
    }

    void GUIWrappedTextItem::Construct(GUIStyle* style, GUIContent* content, GUILayoutConstraints* constraints)
    {
        m_Content = GUIContent::New(content);
        ConstructConstrained(0.0f, 0.0f, 0.0f, 0.0f, style, constraints);
        // CalcHeight writes its results into minHeight and maxHeight, so the limits the
        // constraints gave are saved here first. A 0 means that no limit was given and the height
        // is to be measured.
        m_ForcedMinHeight = minHeight;
        m_ForcedMaxHeight = maxHeight;
    }

    // Measures the text only for limits still missing. A minimum constraint of 80 has raised the
    // maximum to 80 as well, so nothing is measured; a maximum of 80 leaves the minimum at 0, and
    // that one is measured.
    void GUIWrappedTextItem::CalcWidth()
    {
        if (minWidth != 0.0f && maxWidth != 0.0f)
            return;
        float measuredMin = 0.0f;
        float measuredMax = 0.0f;
        m_Style->CalcMinMaxWidth(m_Content, measuredMin, measuredMax);
        // Placed after the measuring, as whatever script code it ran may have changed styles whose
        // margins and sizes the solve holds.
        ForgetKeptMargins();
        if (minWidth == 0.0f)
            minWidth = measuredMin;
        if (maxWidth == 0.0f)
            maxWidth = measuredMax;
    }

    // Measures the height of the text at the width it was placed at, so PlaceHorizontally must
    // come first; before it, rect.m_Width is not the width the text will get. Both results are
    // derived from the saved limits and not from the last result, which lets a scroll stack run
    // this again after it has narrowed its content.
    void GUIWrappedTextItem::CalcHeight()
    {
        if (m_ForcedMinHeight != 0.0f && m_ForcedMaxHeight != 0.0f)
            return;
        const float height = m_Style->CalcHeight(m_Content, rect.m_Width);
        ForgetKeptMargins();
        minHeight = m_ForcedMinHeight != 0.0f ? m_ForcedMinHeight : height;
        maxHeight = m_ForcedMaxHeight != 0.0f ? m_ForcedMaxHeight : height;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::GUILayoutConstraint)
TARMIC_DEFINE_TABLE(OrvixEngine::GUILayoutItem)
TARMIC_DEFINE_TABLE(OrvixEngine::GUILayoutStack)
TARMIC_DEFINE_TABLE(OrvixEngine::GUIScrollStack)
TARMIC_DEFINE_TABLE(OrvixEngine::GUIWrappedTextItem)
