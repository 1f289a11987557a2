// Automatic GUI layout: the item tree each owner (a behaviour or a window) records in its Layout
// event, the passes that size it after the owner's GUI function, and the layout functions scripts
// call instead of giving each control a rectangle.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/ClassLibrary/SystemType.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/IMGUI/GUILayoutItems.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"

namespace OrvixEngine
{
    // One owner's layout: its top-level column, the stacks opened and not yet closed (the top level
    // at the bottom), and the holder of its layout areas.
    struct GUILayoutState : TarmicObject
    {
        using StackChain = System::Collections::Generic::Stack<GUILayoutStack*>;

        TARMIC_CLASS(GUILayoutState, TarmicObject, "OrvixEngine", "GUILayoutState", Tarmic::kTypeSealed)
        TARMIC_FIELD(GUILayoutStack*, topLevel, Tarmic::kFieldPublic)
        TARMIC_FIELD(StackChain*, stackChain, Tarmic::kFieldPublic)
        TARMIC_FIELD(GUILayoutStack*, freeStacks, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)

        static GUILayoutState* New();
        void Construct();
    };

    struct GUILayoutUtility : TarmicObject
    {
        using StateTable = System::Collections::Generic::Dictionary<int32_t, GUILayoutState*>;

        TARMIC_CLASS(GUILayoutUtility, TarmicObject, "OrvixEngine", "GUILayoutUtility")
        TARMIC_STATIC_FIELD(StateTable*, storedLayouts, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(StateTable*, storedWindows, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(GUILayoutState*, current, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Rect, placeholderRect, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(GUIStyle*, s_SpacerStyle, Tarmic::kFieldPrivate)
        TARMIC_STATIC_CONSTRUCTOR(StaticConstruct)
        TARMIC_METHOD(SelectState)
        TARMIC_METHOD(BeginPass)
        TARMIC_METHOD(BeginWindowPass)
        TARMIC_METHOD(RunScreenLayout)
        TARMIC_METHOD(RunFullScreenLayout)
        TARMIC_METHOD(LayoutFreeStacks)
        TARMIC_METHOD(LayoutOneStack)
        TARMIC_METHOD(CreateStack)
        TARMIC_METHOD(PushStack)
        TARMIC_METHOD(PopStack)
        TARMIC_METHOD(PushArea)
        TARMIC_METHOD_OVERLOAD(ReserveRect, Tarmic::kMethodPublic, Rect (*)(GUIContent*, GUIStyle*))
        TARMIC_METHOD_OVERLOAD(ReserveRect, Tarmic::kMethodPublic, Rect (*)(GUIContent*, GUIStyle*, GUILayoutConstraints*))
        TARMIC_METHOD_OVERLOAD(ReserveRect, Tarmic::kMethodPublic, Rect (*)(float, float, GUIStyle*, GUILayoutConstraints*))
        TARMIC_METHOD(ReserveSizedRect)
        TARMIC_METHOD(get_spacerStyle)
        TARMIC_METHOD(GetWindowRect)
        TARMIC_METHOD(MoveWindow)

        // The tables and the selection record; a second run keeps them.
        static void StaticConstruct();
        // The state kept for the owner or window ID (made on first use), now the current one.
        static GUILayoutState* SelectState(int32_t id, bool isWindow);
        // Starts recording the owner's tree on Layout events and replaying it on the others.
        static void BeginPass(int32_t ownerID);
        static void BeginWindowPass(int32_t windowID, GUIStyle* style, GUILayoutConstraints* constraints);
        // Sizes the current tree to the screen in points, no larger than the tree wants.
        static void RunScreenLayout();
        // Sizes the current tree to the whole screen in points.
        static void RunFullScreenLayout();
        static void LayoutFreeStacks(GUILayoutStack* holder);
        static void LayoutOneStack(GUILayoutStack* stack);
        // A new stack of that type; an argument exception for a type that is no stack.
        static GUILayoutStack* CreateStack(System::Type* type);
        // Opens a stack in the current one: made on Layout and Used events, taken back on the others.
        static GUILayoutStack* PushStack(GUIStyle* style, GUILayoutConstraints* constraints, System::Type* type);
        // As PushStack with the plain stack type (rows and columns).
        static GUILayoutStack* PushPlainStack(GUIStyle* style, GUILayoutConstraints* constraints);
        static void PopStack();
        // As PushStack, in the holder of layout areas instead of the current stack.
        static GUILayoutStack* PushArea(GUIStyle* style, System::Type* type);
        static Rect ReserveRect(GUIContent* content, GUIStyle* style);
        // The placeholder while recording; the rect computed for the control afterwards.
        static Rect ReserveRect(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints);
        static Rect ReserveRect(float width, float height, GUIStyle* style, GUILayoutConstraints* constraints);
        // Does not check for a GUI pass.
        static Rect ReserveSizedRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
            GUILayoutConstraints* constraints);
        // The marker style of spacers: never stretching in width.
        static GUIStyle* get_spacerStyle();
        static Rect GetWindowRect(int32_t windowID);
        static void MoveWindow(int32_t windowID, Rect rect);

        // The layout type of plain rows and columns, for PushStack.
        static System::Type* StackType();

    private:
        // A window's pass adopts the window's style and limits in its top level.
        static void BeginPassOf(int32_t id, bool isWindow, GUIStyle* style, GUILayoutConstraints* constraints);
        // Made and appended to the holder on recording events, taken back from it on the others. Told
        // the stack is of the plain stack type, it need not be given the type.
        static GUILayoutStack* OpenStackIn(GUILayoutStack* holder, GUIStyle* style, GUILayoutConstraints* constraints, System::Type* type,
            bool knownPlain);
        static GUILayoutStack* TakeStack(GUILayoutStack* from);
        static void Push(GUILayoutStack* stack);
        static void LayoutTopLevel(float width, float height, bool limited);
    };

    struct GUILayout : TarmicObject
    {
        TARMIC_CLASS(GUILayout, TarmicObject, "OrvixEngine", "GUILayout")
        TARMIC_METHOD_OVERLOAD(Label, Tarmic::kMethodPublic, void (*)(TarmicString*, GUILayoutConstraints*))
        TARMIC_METHOD_OVERLOAD(Label, Tarmic::kMethodPublic, void (*)(GUIContent*, GUIStyle*, GUILayoutConstraints*))
        TARMIC_METHOD_OVERLOAD(Button, Tarmic::kMethodPublic, bool (*)(TarmicString*, GUILayoutConstraints*))
        TARMIC_METHOD_OVERLOAD(Button, Tarmic::kMethodPublic, bool (*)(GUIContent*, GUIStyle*, GUILayoutConstraints*))
        TARMIC_METHOD(FixedSpacer)
        TARMIC_METHOD(StretchSpacer)
        TARMIC_METHOD_OVERLOAD(BeginRow, Tarmic::kMethodPublic, void (*)(GUILayoutConstraints*))
        TARMIC_METHOD_OVERLOAD(BeginRow, Tarmic::kMethodPublic, void (*)(GUIContent*, GUIStyle*, GUILayoutConstraints*))
        TARMIC_METHOD(EndRow)
        TARMIC_METHOD_OVERLOAD(BeginColumn, Tarmic::kMethodPublic, void (*)(GUILayoutConstraints*))
        TARMIC_METHOD_OVERLOAD(BeginColumn, Tarmic::kMethodPublic, void (*)(GUIContent*, GUIStyle*, GUILayoutConstraints*))
        TARMIC_METHOD(EndColumn)
        TARMIC_METHOD_OVERLOAD(BeginLayoutArea, Tarmic::kMethodPublic, void (*)(Rect))
        TARMIC_METHOD_OVERLOAD(BeginLayoutArea, Tarmic::kMethodPublic, void (*)(Rect, GUIContent*, GUIStyle*))
        TARMIC_METHOD(EndLayoutArea)
        TARMIC_METHOD(FixedWidthOption)
        TARMIC_METHOD(FixedHeightOption)
        TARMIC_METHOD(MinWidthOption)
        TARMIC_METHOD(ExpandWidthOption)
        TARMIC_METHOD(ExpandHeightOption)
        // Text fields and windows laid out.
        TARMIC_METHOD_OVERLOAD(TextField, Tarmic::kMethodPublic, TarmicString* (*)(TarmicString*, int32_t, GUILayoutConstraints*))
        TARMIC_METHOD_OVERLOAD(TextField, Tarmic::kMethodPublic, TarmicString* (*)(TarmicString*, GUIStyle*, GUILayoutConstraints*))
        TARMIC_METHOD_OVERLOAD(TextField, Tarmic::kMethodPublic,
            TarmicString* (*)(TarmicString*, int32_t, GUIStyle*, GUILayoutConstraints*))
        TARMIC_METHOD(Window)

        static void Label(TarmicString* text, GUILayoutConstraints* constraints);
        static void Label(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints);
        static bool Button(TarmicString* text, GUILayoutConstraints* constraints);
        static bool Button(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints);
        // Exactly that size along the current stack's main axis.
        static void FixedSpacer(float size);
        // Takes the free room along the main axis with 10000 stretch weights.
        static void StretchSpacer();
        static void BeginRow(GUILayoutConstraints* constraints);
        // A box is drawn behind the row when it has a style or a content.
        static void BeginRow(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints);
        static void EndRow();
        static void BeginColumn(GUILayoutConstraints* constraints);
        // A box is drawn behind the column only when it has a style.
        static void BeginColumn(GUIContent* content, GUIStyle* style, GUILayoutConstraints* constraints);
        static void EndColumn();
        static void BeginLayoutArea(Rect screenRect);
        // A fixed area at a screen position, laid out apart from the rest and clipped to its rect.
        static void BeginLayoutArea(Rect screenRect, GUIContent* content, GUIStyle* style);
        static void EndLayoutArea();
        static GUILayoutConstraint* FixedWidthOption(float width);
        static GUILayoutConstraint* FixedHeightOption(float height);
        static GUILayoutConstraint* MinWidthOption(float width);
        static GUILayoutConstraint* ExpandWidthOption(bool expand);
        static GUILayoutConstraint* ExpandHeightOption(bool expand);

        // Scroll areas (GUILayoutScrollArea.cpp).
        TARMIC_METHOD_OVERLOAD(BeginScrollArea, Tarmic::kMethodPublic, Vector2 (*)(Vector2, GUILayoutConstraints*))
        TARMIC_METHOD_OVERLOAD(BeginScrollArea, Tarmic::kMethodPublic,
            Vector2 (*)(Vector2, bool, bool, GUIStyle*, GUIStyle*, GUIStyle*, GUILayoutConstraints*))
        TARMIC_METHOD(EndScrollArea)

        // With the current skin's bar and scroll-view styles, the bars shown only where needed.
        static Vector2 BeginScrollArea(Vector2 scrollPosition, GUILayoutConstraints* constraints);
        // A column that stretches both ways and scrolls what does not fit in the room it gets.
        static Vector2 BeginScrollArea(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, GUIStyle* horizontalScrollbar,
            GUIStyle* verticalScrollbar, GUIStyle* background, GUILayoutConstraints* constraints);
        // Closes the area with wheel scrolling on.
        static void EndScrollArea();

        // A single-line field sized for its text, and while it has the keyboard for the input
        // method's composition too; answers the edited text.
        static TarmicString* TextField(TarmicString* text, int32_t maxLength, GUILayoutConstraints* constraints);
        static TarmicString* TextField(TarmicString* text, GUIStyle* style, GUILayoutConstraints* constraints);
        static TarmicString* TextField(TarmicString* text, int32_t maxLength, GUIStyle* style, GUILayoutConstraints* constraints);
        // A window in the skin's window style whose contents are laid out.
        static Rect Window(int32_t id, Rect screenRect, GUIWindowFunction* function, TarmicString* text, GUILayoutConstraints* constraints);
    };

    // What a laid-out window runs as its function: it sets up the window's top-level stack on Layout,
    // rewinds it on the other events, then runs the user's function.
    struct GUILayoutWindowLayoutAdapter : TarmicObject
    {
        TARMIC_CLASS(GUILayoutWindowLayoutAdapter, TarmicObject, "OrvixEngine", "GUILayout/WindowLayoutAdapter", Tarmic::kTypeSealed)
        TARMIC_FIELD(GUIWindowFunction*, func, Tarmic::kFieldPublic)
        TARMIC_FIELD(Rect, screenRect, Tarmic::kFieldPublic)
        TARMIC_FIELD(GUILayoutConstraints*, constraints, Tarmic::kFieldPublic)
        TARMIC_FIELD(GUIStyle*, style, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(DoWindow)

        static GUILayoutWindowLayoutAdapter* New(GUIWindowFunction* function, Rect screenRect, GUILayoutConstraints* constraints,
            GUIStyle* style);
        void Construct(GUIWindowFunction* function, Rect inScreenRect, GUILayoutConstraints* inConstraints, GUIStyle* inStyle);
        void DoWindow(int32_t windowID);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::GUILayoutState)
TARMIC_EXTERN_TABLE(OrvixEngine::GUILayoutUtility)
TARMIC_EXTERN_TABLE(OrvixEngine::GUILayout)
TARMIC_EXTERN_TABLE(OrvixEngine::GUILayoutWindowLayoutAdapter)
