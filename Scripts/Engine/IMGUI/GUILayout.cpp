// Layout states per owner and window, the passes over them, and the layout functions.
#include "Scripts/Engine/IMGUI/GUILayout.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Renderer.h"

namespace OrvixEngine
{
    namespace
    {
        EventType CurrentType() { return Event::get_current()->get_type(); }

        // Layout and Used events record; the others replay what the Layout event recorded.
        bool Records(EventType type) { return type == EventType::Layout || type == EventType::Used; }

        GUILayoutConstraints* One(GUILayoutConstraint* constraint)
        {
            GUILayoutConstraints* constraints = GUILayoutConstraints::New(1);
            (*constraints)[0] = constraint;
            return constraints;
        }

        // Items and plain and scroll stacks of the trees that a newer Layout event replaced, made
        // fresh again when the next trees are recorded: a steady GUI records its trees without
        // allocating. In static storage, which the collector scans; a pool keeps no more than
        // its cap, the rest is left to the collector.
        using ItemList = GUILayoutStack::ItemList;
        ItemList* s_SpareItems = nullptr;
        ItemList* s_SpareStacks = nullptr;
        ItemList* s_SpareScrollStacks = nullptr;
        constexpr int32_t kSpareItemCap = 16384;
        constexpr int32_t kSpareStackCap = 4096;

        ItemList* SpareListFor(TarmicClass* klass)
        {
            if (klass == GUILayoutItem::Class())
                return s_SpareItems;
            if (klass == GUILayoutStack::Class())
                return s_SpareStacks;
            if (klass == GUIScrollStack::Class())
                return s_SpareScrollStacks;
            return nullptr;
        }

        // Every item of the tree under the stack that a pool takes, the stacks emptied. Items of
        // other classes (wrapped texts, script-made stack types) and what they hold stay as they are.
        void Recycle(GUILayoutStack* root)
        {
            if (s_SpareItems == nullptr)
            {
                s_SpareItems = ItemList::New();
                s_SpareStacks = ItemList::New();
                s_SpareScrollStacks = ItemList::New();
            }
            // Kept between calls: a walk allocates nothing once it has held the deepest tree's stacks.
            static std::vector<GUILayoutStack*> walk;
            walk.clear();
            const auto take = [](GUILayoutItem* item) {
                // A pooled item has no style (a live one always has one): an item appended twice, or
                // a stack inside itself, goes into a pool once.
                ItemList* spare = item != nullptr && item->m_Style != nullptr ? SpareListFor(item->GetClass()) : nullptr;
                if (spare == nullptr)
                    return;
                const bool isStack = spare != s_SpareItems;
                if (spare->get_Count() >= (isStack ? kSpareStackCap : kSpareItemCap))
                    return;
                // In the pool before its children leave it, so a collection on the way finds them all.
                spare->Add(item);
                item->m_Style = nullptr;
                if (isStack)
                    walk.push_back(static_cast<GUILayoutStack*>(item));
            };
            take(root);
            while (!walk.empty())
            {
                GUILayoutStack* stack = walk.back();
                walk.pop_back();
                ItemList* children = stack->children;
                for (int32_t i = 0; i < children->get_Count(); ++i)
                    take(children->get_Item(i));
                children->Clear();
            }
        }

        GUILayoutItem* TakeSpare(ItemList* spare)
        {
            if (spare == nullptr || spare->get_Count() == 0)
                return nullptr;
            const int32_t last = spare->get_Count() - 1;
            GUILayoutItem* item = spare->get_Item(last);
            spare->RemoveAt(last);
            return item;
        }

        GUILayoutItem* NewItem(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
            GUILayoutConstraints* constraints)
        {
            if (GUILayoutItem* item = TakeSpare(s_SpareItems))
            {
                item->Reconstruct(minWidth, maxWidth, minHeight, maxHeight, style, constraints);
                return item;
            }
            return GUILayoutItem::New(minWidth, maxWidth, minHeight, maxHeight, style, constraints);
        }

        GUILayoutStack* NewPlainStack()
        {
            if (GUILayoutItem* stack = TakeSpare(s_SpareStacks))
            {
                static_cast<GUILayoutStack*>(stack)->Reconstruct();
                return static_cast<GUILayoutStack*>(stack);
            }
            return GUILayoutStack::New();
        }

        // Apart, so that opening a group in a later event sets up no frame for the message.
        [[noreturn, gnu::noinline, gnu::cold]] void RaiseControlWhereAGroupOpens()
        {
            const std::string message = "A GUI layout group was opened where the Layout event placed a control, in event type " +
                std::to_string(int32_t(Event::get_current()->get_rawType()));
            Tarmic::RaiseArgument(message.c_str());
        }

        GUILayoutStack* AsStack(GUILayoutItem* item)
        {
            if (item != nullptr && item->GetClass() == GUILayoutStack::Class())
                return static_cast<GUILayoutStack*>(item);
            if (item == nullptr || !Tarmic::ObjectIsInstanceOf(item, GUILayoutStack::Class()))
                Tarmic::RaiseInvalidCast("A GUI layout item that is no group was taken as a group");
            return static_cast<GUILayoutStack*>(item);
        }

        void OpenStack(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints, bool vertical, bool boxForContent)
        {
            GUILayoutStack* stack = GUILayoutUtility::PushPlainStack(style, constraints);
            stack->vertical = vertical;
            if (style != GUIStyle::get_none() || (boxForContent && content != GUIContent::get_none()))
                GUI::Box(stack->rect, content, style);
        }
    }

    GUILayoutState* GUILayoutState::New()
    {
        GUILayoutState* state = static_cast<GUILayoutState*>(Tarmic::ObjectNew(Class()));
        state->Construct();
        return state;
    }

    void GUILayoutState::Construct()
    {
        topLevel = GUILayoutStack::New();
        stackChain = StackChain::New();
        stackChain->Push(topLevel);
        freeStacks = GUILayoutStack::New();
    }

    void GUILayoutUtility::StaticConstruct()
    {
        if (current != nullptr)
            return;
        storedLayouts = StateTable::New();
        storedWindows = StateTable::New();
        placeholderRect = Rect::Make(0.0f, 0.0f, 1.0f, 1.0f);
        current = GUILayoutState::New();
    }

    System::Type* GUILayoutUtility::StackType()
    {
        return static_cast<System::Type*>(Tarmic::ClassGetSystemType(GUILayoutStack::Class()));
    }

    GUILayoutState* GUILayoutUtility::SelectState(int32_t id, bool isWindow)
    {
        StaticConstruct();
        StateTable* table = isWindow ? storedWindows : storedLayouts;
        GUILayoutState* state = nullptr;
        if (!table->TryGetValue(id, state))
        {
            state = GUILayoutState::New();
            table->Add(id, state);
        }
        current->topLevel = state->topLevel;
        current->stackChain = state->stackChain;
        current->freeStacks = state->freeStacks;
        return state;
    }

    void GUILayoutUtility::BeginPass(int32_t ownerID)
    {
        BeginPassOf(ownerID, false, nullptr, nullptr);
    }

    void GUILayoutUtility::BeginWindowPass(int32_t windowID, GUIStyle* style, GUILayoutConstraints* constraints)
    {
        BeginPassOf(windowID, true, style, constraints);
    }

    void GUILayoutUtility::BeginPassOf(int32_t id, bool isWindow, GUIStyle* style, GUILayoutConstraints* constraints)
    {
        GUILayoutState* state = SelectState(id, isWindow);
        if (CurrentType() != EventType::Layout)
        {
            // Every event replays the last Layout's tree from its start, whatever the event before
            // it did: a second event after the same Layout, or one that an exception stopped inside
            // a group or a scroll view, leaves cursors part-way and stacks open.
            state->stackChain->Clear();
            state->stackChain->Push(state->topLevel);
            state->topLevel->Rewind();
            state->freeStacks->Rewind();
            current->topLevel = state->topLevel;
            return;
        }
        Recycle(state->topLevel);
        Recycle(state->freeStacks);
        GUILayoutStack* topLevel = NewPlainStack();
        if (isWindow)
        {
            topLevel->set_style(style);
            topLevel->windowID = id;
            if (constraints != nullptr)
                topLevel->ApplyConstraintsVirtual(constraints);
        }
        state->topLevel = current->topLevel = topLevel;
        state->stackChain->Clear();
        state->stackChain->Push(topLevel);
        state->freeStacks = current->freeStacks = NewPlainStack();
    }

    void GUILayoutUtility::LayoutTopLevel(float width, float height, bool limited)
    {
        {
            GUILayoutSolveScope solve;
            GUILayoutStack* topLevel = current->topLevel;
            topLevel->CalcWidthVirtual();
            topLevel->PlaceHorizontallyVirtual(0.0f, limited ? std::min(width, topLevel->maxWidth) : width);
            topLevel->CalcHeightVirtual();
            topLevel->PlaceVerticallyVirtual(0.0f, limited ? std::min(height, topLevel->maxHeight) : height);
        }
        LayoutFreeStacks(current->freeStacks);
    }

    void GUILayoutUtility::RunScreenLayout()
    {
        StaticConstruct();
        if (current->topLevel->windowID != -1)
        {
            LayoutOneStack(current->topLevel);
            LayoutFreeStacks(current->freeStacks);
            return;
        }
        const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
        LayoutTopLevel(float(Screen::get_width()) / pixelsPerPoint, float(Screen::get_height()) / pixelsPerPoint, true);
    }

    void GUILayoutUtility::RunFullScreenLayout()
    {
        StaticConstruct();
        const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
        LayoutTopLevel(float(Screen::get_width()) / pixelsPerPoint, float(Screen::get_height()) / pixelsPerPoint, false);
    }

    void GUILayoutUtility::LayoutFreeStacks(GUILayoutStack* holder)
    {
        for (int32_t i = 0; i < holder->children->get_Count(); ++i)
            LayoutOneStack(AsStack(holder->children->get_Item(i)));
        holder->Rewind();
    }

    void GUILayoutUtility::LayoutOneStack(GUILayoutStack* stack)
    {
        GUILayoutSolveScope solve;
        if (stack->isWindow)
        {
            stack->CalcWidthVirtual();
            const Rect window = GetWindowRect(stack->windowID);
            stack->PlaceHorizontallyVirtual(window.m_XMin, Mathf::Clamp(window.m_Width, stack->minWidth, stack->maxWidth));
            stack->CalcHeightVirtual();
            stack->PlaceVerticallyVirtual(window.m_YMin, Mathf::Clamp(window.m_Height, stack->minHeight, stack->maxHeight));
            MoveWindow(stack->windowID, stack->rect);
            return;
        }
        const float minWidth = stack->minWidth;
        const float maxWidth = stack->maxWidth;
        stack->CalcWidthVirtual();
        stack->PlaceHorizontallyVirtual(stack->rect.m_XMin, Mathf::Clamp(stack->maxWidth, minWidth, maxWidth));
        const float minHeight = stack->minHeight;
        const float maxHeight = stack->maxHeight;
        stack->CalcHeightVirtual();
        stack->PlaceVerticallyVirtual(stack->rect.m_YMin, Mathf::Clamp(stack->maxHeight, minHeight, maxHeight));
    }

    GUILayoutStack* GUILayoutUtility::CreateStack(System::Type* type)
    {
        TarmicClass* klass = type != nullptr ? Tarmic::ClassFromSystemType(type) : nullptr;
        if (klass == nullptr || !(klass == GUILayoutStack::Class() || Tarmic::ClassIsSubclassOf(klass, GUILayoutStack::Class())))
            Tarmic::RaiseArgument("A GUI layout group can only be made of a layout group type");
        if (klass == GUILayoutStack::Class())
            return NewPlainStack();
        if (klass == GUIScrollStack::Class())
        {
            if (GUILayoutItem* spare = TakeSpare(s_SpareScrollStacks))
            {
                static_cast<GUIScrollStack*>(spare)->Reconstruct();
                return static_cast<GUIScrollStack*>(spare);
            }
        }
        TarmicObject* stack = Tarmic::ObjectNew(klass);
        TarmicObject* exception = nullptr;
        Tarmic::RuntimeObjectInit(stack, &exception);
        if (exception != nullptr)
            Tarmic::Raise(exception);
        return static_cast<GUILayoutStack*>(stack);
    }

    GUILayoutStack* GUILayoutUtility::TakeStack(GUILayoutStack* from)
    {
        GUILayoutItem* item = from->TakeNext();
        const bool isStack =
            item != nullptr && (item->GetClass() == GUILayoutStack::Class() || Tarmic::ObjectIsInstanceOf(item, GUILayoutStack::Class()));
        if (!isStack)
            RaiseControlWhereAGroupOpens();
        GUILayoutStack* stack = static_cast<GUILayoutStack*>(item);
        stack->Rewind();
        return stack;
    }

    void GUILayoutUtility::Push(GUILayoutStack* stack)
    {
        current->stackChain->Push(stack);
        current->topLevel = stack;
    }

    GUILayoutStack* GUILayoutUtility::OpenStackIn(GUILayoutStack* holder, GUIStyle* style, GUILayoutConstraints* constraints,
        System::Type* type, bool knownPlain)
    {
        GUILayoutStack* stack;
        if (Records(CurrentType()))
        {
            const bool plain =
                knownPlain || (type != nullptr && (type == StackType() || Tarmic::ClassFromSystemType(type) == GUILayoutStack::Class()));
            if (GUILayoutItem* spare = plain ? TakeSpare(s_SpareStacks) : nullptr)
            {
                stack = static_cast<GUILayoutStack*>(spare);
                stack->Reconstruct(style);
            }
            else
            {
                // A plain stack with no spare left is a new one, as CreateStack makes it.
                stack = plain ? GUILayoutStack::New() : CreateStack(type);
                stack->set_style(style);
            }
            if (constraints != nullptr)
                stack->ApplyConstraintsVirtual(constraints);
            holder->Append(stack);
        }
        else
        {
            stack = TakeStack(holder);
        }
        Push(stack);
        return stack;
    }

    GUILayoutStack* GUILayoutUtility::PushStack(GUIStyle* style, GUILayoutConstraints* constraints, System::Type* type)
    {
        StaticConstruct();
        return OpenStackIn(current->topLevel, style, constraints, type, false);
    }

    GUILayoutStack* GUILayoutUtility::PushPlainStack(GUIStyle* style, GUILayoutConstraints* constraints)
    {
        StaticConstruct();
        return OpenStackIn(current->topLevel, style, constraints, nullptr, true);
    }

    void GUILayoutUtility::PopStack()
    {
        StaticConstruct();
        current->stackChain->Pop();
        current->topLevel = AsStack(current->stackChain->Peek());
    }

    GUILayoutStack* GUILayoutUtility::PushArea(GUIStyle* style, System::Type* type)
    {
        StaticConstruct();
        return OpenStackIn(current->freeStacks, style, nullptr, type, false);
    }

    Rect GUILayoutUtility::ReserveRect(GUIContent* content, GUIStyle* style)
    {
        return ReserveRect(content, style, nullptr);
    }

    Rect GUILayoutUtility::ReserveRect(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints)
    {
        GUIUtility::RequireGUIPass();
        if (current == nullptr)
            StaticConstruct();
        const EventType type = CurrentType();
        if (type == EventType::Layout)
        {
            if (style == nullptr)
                Tarmic::RaiseNullReference("A GUI layout control was given no style");
            if (style->get_heightDependsOnWidth())
            {
                current->topLevel->Append(GUIWrappedTextItem::New(style, content, constraints));
            }
            else
            {
                const Vector2 size = style->CalcSize(content);
                current->topLevel->Append(NewItem(size.x, size.x, size.y, size.y, style, constraints));
            }
            return placeholderRect;
        }
        if (type == EventType::Used)
            return placeholderRect;
        return current->topLevel->TakeNext()->rect;
    }

    Rect GUILayoutUtility::ReserveRect(float width, float height, GUIStyle* style, GUILayoutConstraints* constraints)
    {
        return ReserveSizedRect(width, width, height, height, style, constraints);
    }

    Rect GUILayoutUtility::ReserveSizedRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
        GUILayoutConstraints* constraints)
    {
        StaticConstruct();
        const EventType type = CurrentType();
        if (type == EventType::Layout)
        {
            current->topLevel->Append(NewItem(minWidth, maxWidth, minHeight, maxHeight, style, constraints));
            return placeholderRect;
        }
        if (type == EventType::Used)
            return placeholderRect;
        return current->topLevel->TakeNext()->rect;
    }

    GUIStyle* GUILayoutUtility::get_spacerStyle()
    {
        if (s_SpacerStyle == nullptr)
            s_SpacerStyle = GUIStyle::New();
        s_SpacerStyle->set_stretchWidth(false);
        return s_SpacerStyle;
    }

    Rect GUILayoutUtility::GetWindowRect(int32_t windowID)
    {
        return CallInternal<InternalCalls::GUILayoutUtility_Internal_GetWindowRect>(windowID);
    }

    void GUILayoutUtility::MoveWindow(int32_t windowID, Rect rect)
    {
        CallInternal<InternalCalls::GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow>(windowID, rect);
    }

    void GUILayout::Label(TarmicString* text, GUILayoutConstraints* constraints)
    {
        GUIUtility::RequireGUIPass();
        Label(GUIContent::TempText(text), GUI::CurrentSkin() != nullptr ? GUI::CurrentSkin()->get_label() : nullptr, constraints);
    }

    // The reserving checked for the GUI pass.
    void GUILayout::Label(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints)
    {
        GUI::LabelInPass(GUILayoutUtility::ReserveRect(content, style, constraints), content, style);
    }

    bool GUILayout::Button(TarmicString* text, GUILayoutConstraints* constraints)
    {
        GUIUtility::RequireGUIPass();
        return Button(GUIContent::TempText(text), GUI::CurrentSkin() != nullptr ? GUI::CurrentSkin()->get_button() : nullptr, constraints);
    }

    bool GUILayout::Button(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints)
    {
        return GUI::ButtonInPass(GUILayoutUtility::ReserveRect(content, style, constraints), content, style);
    }

    void GUILayout::FixedSpacer(float size)
    {
        GUIUtility::RequireGUIPass();
        GUILayoutUtility::StaticConstruct();
        if (GUILayoutUtility::current->topLevel->vertical)
            GUILayoutUtility::ReserveRect(0.0f, size, GUILayoutUtility::get_spacerStyle(), One(FixedHeightOption(size)));
        else
            GUILayoutUtility::ReserveRect(size, 0.0f, GUILayoutUtility::get_spacerStyle(), One(FixedWidthOption(size)));
    }

    void GUILayout::StretchSpacer()
    {
        GUIUtility::RequireGUIPass();
        GUILayoutUtility::StaticConstruct();
        const bool vertical = GUILayoutUtility::current->topLevel->vertical;
        GUILayoutConstraint* constraint = vertical ? ExpandHeightOption(true) : ExpandWidthOption(true);
        const int32_t weight = 10000;
        constraint->value = Tarmic::ValueBox(Tarmic::ClassOf<int32_t>(), &weight);
        GUILayoutUtility::ReserveRect(0.0f, 0.0f, GUILayoutUtility::get_spacerStyle(), One(constraint));
    }

    void GUILayout::BeginRow(GUILayoutConstraints* constraints)
    {
        BeginRow(GUIContent::get_none(), GUIStyle::get_none(), constraints);
    }

    void GUILayout::BeginRow(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints)
    {
        OpenStack(content, style, constraints, false, true);
    }

    void GUILayout::EndRow() { GUILayoutUtility::PopStack(); }

    void GUILayout::BeginColumn(GUILayoutConstraints* constraints)
    {
        BeginColumn(GUIContent::get_none(), GUIStyle::get_none(), constraints);
    }

    void GUILayout::BeginColumn(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints)
    {
        OpenStack(content, style, constraints, true, false);
    }

    void GUILayout::EndColumn() { GUILayoutUtility::PopStack(); }

    void GUILayout::BeginLayoutArea(Rect screenRect)
    {
        BeginLayoutArea(screenRect, GUIContent::get_none(), GUIStyle::get_none());
    }

    void GUILayout::BeginLayoutArea(Rect screenRect, GUIContent* content, GUIStyle* style)
    {
        GUIUtility::RequireGUIPass();
        GUILayoutStack* stack = GUILayoutUtility::PushArea(style, GUILayoutUtility::StackType());
        if (CurrentType() == EventType::Layout)
        {
            stack->resetOrigin = true;
            stack->minWidth = stack->maxWidth = screenRect.m_Width;
            stack->minHeight = stack->maxHeight = screenRect.m_Height;
            // The left and top edges move; the right and bottom ones stay where they were.
            stack->rect = Rect::FromMinMax(screenRect.m_XMin, screenRect.m_YMin, stack->rect.get_xMax(), stack->rect.get_yMax());
        }
        GUI::BeginGroup(stack->rect, content, style);
    }

    void GUILayout::EndLayoutArea()
    {
        GUIUtility::RequireGUIPass();
        if (CurrentType() == EventType::Used)
            return;
        GUILayoutUtility::PopStack();
        GUI::EndClip();
    }

    GUILayoutConstraint* GUILayout::FixedWidthOption(float width)
    {
        return GUILayoutConstraint::NewFloat(GUILayoutConstraint::kFixedWidth, width);
    }

    GUILayoutConstraint* GUILayout::FixedHeightOption(float height)
    {
        return GUILayoutConstraint::NewFloat(GUILayoutConstraint::kFixedHeight, height);
    }

    GUILayoutConstraint* GUILayout::MinWidthOption(float width)
    {
        return GUILayoutConstraint::NewFloat(GUILayoutConstraint::kMinWidth, width);
    }

    GUILayoutConstraint* GUILayout::ExpandWidthOption(bool expand)
    {
        return GUILayoutConstraint::NewInt(GUILayoutConstraint::kStretchWidth, expand ? 1 : 0);
    }

    GUILayoutConstraint* GUILayout::ExpandHeightOption(bool expand)
    {
        return GUILayoutConstraint::NewInt(GUILayoutConstraint::kStretchHeight, expand ? 1 : 0);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::GUILayoutState)
TARMIC_DEFINE_TABLE(OrvixEngine::GUILayoutUtility)
TARMIC_DEFINE_TABLE(OrvixEngine::GUILayout)
TARMIC_DEFINE_TABLE(OrvixEngine::GUILayoutWindowLayoutAdapter)
