// The base of every interactive control: it folds pointer-over, held and selected together with
// its interactable setting and the canvas groups above it into one look, shows that look as a
// tint, a sprite or an animator trigger, and finds the neighbour a navigation move goes to.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Controls/SelectableTypes.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/EventSystem/UIEventHandlers.h"
#include "Scripts/UI/Graphics/Graphic.h"
#include "Scripts/UI/Graphics/Image.h"

namespace OrvixEngine::UI
{
    // Permission is kept as two separate bits, the control's own m_InteractionEnabled and
    // m_GroupsPermitInteraction for the canvas groups above it, so a change to one never
    // overwrites the other. The pointer and selection facts are kept as three further flags beside
    // m_CurrentState, which lets several of them be true at once while only one state is current.
    struct Selectable : UIComponent
    {
        using SelectableList = System::Collections::Generic::List<Selectable*>;
        using CanvasGroupList = System::Collections::Generic::List<CanvasGroup*>;

        // The former names are named arrays because each is passed as a template argument to
        // SetFormerName, and C++ does not accept a string literal there. Their text has to stay
        // exactly as it is, since it is matched against names used in data that was saved earlier.
        inline static constexpr char kFormerNavigation[] = "navigation";
        inline static constexpr char kFormerTransition[] = "transition";
        inline static constexpr char kFormerColors[] = "colors";
        inline static constexpr char kFormerSpriteState[] = "spriteState";
        inline static constexpr char kFormerAnimationTriggers[] = "animationTriggers";
        // The target graphic has two former names, this one and the next, and both are attached to
        // m_Highlight, so a value saved under either still belongs to that one field.
        inline static constexpr char kFormerGraphic[] = "highlightGraphic";
        inline static constexpr char kFormerGraphicField[] = "m_HighlightGraphic";

        // In this block an attribute line belongs to the field declared just above it, so a field
        // has to be moved together with the lines that follow it. The fields from
        // m_GroupsPermitInteraction down carry no SerializeField: they describe the running
        // control, not its settings. s_ActiveSelectables is static, one list shared by all
        // controls. IsHeld is registered with its signature spelled out because its bare name is
        // ambiguous between the two overloads.
        TARMIC_CLASS(Selectable, UIComponent, "OrvixEngine.UI", "Selectable")
        TARMIC_IMPLEMENTS(MoveHandler)
        TARMIC_IMPLEMENTS(PointerDownHandler)
        TARMIC_IMPLEMENTS(PointerUpHandler)
        TARMIC_IMPLEMENTS(PointerEnterHandler)
        TARMIC_IMPLEMENTS(PointerExitHandler)
        TARMIC_IMPLEMENTS(SelectHandler)
        TARMIC_IMPLEMENTS(DeselectHandler)
        TARMIC_STATIC_FIELD(SelectableList*, s_ActiveSelectables, Tarmic::kFieldPrivate)
        TARMIC_FIELD(NavigationSettings, m_Navigation, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerNavigation)
        TARMIC_FIELD(TransitionKind, m_Transition, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerTransition)
        TARMIC_FIELD(TransitionColors, m_Colors, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerColors)
        TARMIC_FIELD(TransitionSprites, m_SpriteState, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerSpriteState)
        TARMIC_FIELD(TransitionTriggerNames*, m_AnimationTriggers, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerAnimationTriggers)
        TARMIC_FIELD(bool, m_InteractionEnabled, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(TooltipAttribute, &Selectable::InteractableTooltip)
        TARMIC_FIELD(Graphic*, m_Highlight, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerGraphic)
        ORVIX_FORMER_NAME(kFormerGraphicField)
        TARMIC_FIELD(bool, m_GroupsPermitInteraction, Tarmic::kFieldPrivate)
        TARMIC_FIELD(InteractionState, m_CurrentState, Tarmic::kFieldPrivate)
        TARMIC_FIELD(CanvasGroupList*, m_CanvasGroupScratch, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_PointerInside, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_PointerHeld, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_Selected, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_ActiveSelectables)
        TARMIC_METHOD(get_navigation)
        TARMIC_METHOD(set_navigation)
        TARMIC_METHOD(get_transition)
        TARMIC_METHOD(set_transition)
        TARMIC_METHOD(get_colors)
        TARMIC_METHOD(set_colors)
        TARMIC_METHOD(get_spriteState)
        TARMIC_METHOD(set_spriteState)
        TARMIC_METHOD(get_animationTriggers)
        TARMIC_METHOD(set_animationTriggers)
        TARMIC_METHOD(get_highlightGraphic)
        TARMIC_METHOD(set_highlightGraphic)
        TARMIC_METHOD(get_interactionEnabled)
        TARMIC_METHOD(set_interactionEnabled)
        TARMIC_METHOD(get_currentState)
        TARMIC_METHOD(get_image)
        TARMIC_METHOD(set_image)
        TARMIC_METHOD(get_animator)
        TARMIC_METHOD(Awake, Tarmic::kOverride)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(OnDidApplyAnimationProperties, Tarmic::kOverride)
        TARMIC_METHOD(OnCanvasGroupChanged, Tarmic::kOverride)
        TARMIC_METHOD(CanInteract, Tarmic::kVirtual)
        TARMIC_METHOD(ResetLookInstantly, Tarmic::kVirtual)
        TARMIC_METHOD(ShowState, Tarmic::kVirtual)
        TARMIC_METHOD(NeighbourLeft, Tarmic::kVirtual)
        TARMIC_METHOD(NeighbourRight, Tarmic::kVirtual)
        TARMIC_METHOD(NeighbourUp, Tarmic::kVirtual)
        TARMIC_METHOD(NeighbourDown, Tarmic::kVirtual)
        TARMIC_METHOD(OnMove, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerDown, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerUp, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerEnter, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerExit, Tarmic::kVirtual)
        TARMIC_METHOD(OnSelect, Tarmic::kVirtual)
        TARMIC_METHOD(OnDeselect, Tarmic::kVirtual)
        TARMIC_METHOD(Select, Tarmic::kVirtual)
        TARMIC_METHOD(FindNeighbourInDirection)
        TARMIC_METHOD(RectEdgePoint)
        TARMIC_METHOD(MoveSelectionTo)
        TARMIC_METHOD(TintTo)
        TARMIC_METHOD(SwapSprite)
        TARMIC_METHOD(FireTrigger)
        TARMIC_METHOD(ShouldHighlight)
        TARMIC_METHOD_OVERLOAD(IsHeld, Tarmic::kMethodPublic, bool (Selectable::*)())
        TARMIC_METHOD_OVERLOAD(IsHeld, Tarmic::kMethodPublic, bool (Selectable::*)(UIEvent*))
        TARMIC_METHOD(ComputeState)
        TARMIC_METHOD(RefreshState)
        TARMIC_METHOD(ApplyState)

        void Construct();

        // The live list in enabling order, not a copy.
        static SelectableList* get_ActiveSelectables();

        // Returns a copy of the struct. Changing the copy leaves the control as it was; to alter
        // one target, read the settings, change the copy and pass it back through set_navigation.
        NavigationSettings get_navigation() { return m_Navigation; }
        void set_navigation(NavigationSettings value);
        TransitionKind get_transition() { return m_Transition; }
        void set_transition(TransitionKind value);
        // This is a copy as well, so a call such as get_colors().set_fadeDuration(0.2f) changes
        // only a temporary and is lost. The changed struct has to go back through set_colors.
        TransitionColors get_colors() { return m_Colors; }
        void set_colors(TransitionColors value);
        TransitionSprites get_spriteState() { return m_SpriteState; }
        void set_spriteState(TransitionSprites value);
        // Unlike the colours and sprites this hands out the control's own object, not a copy. A
        // trigger name changed through the pointer takes effect in the control at once, without a
        // call to set_animationTriggers.
        TransitionTriggerNames* get_animationTriggers() { return m_AnimationTriggers; }
        void set_animationTriggers(TransitionTriggerNames* value);
        Graphic* get_highlightGraphic() { return m_Highlight; }
        void set_highlightGraphic(Graphic* value);
        // Answers the control's own setting only. It can be true while a canvas group blocks the
        // control, so code that wants to know whether the control responds should ask CanInteract.
        bool get_interactionEnabled() { return m_InteractionEnabled; }
        void set_interactionEnabled(bool value);
        // Reads the stored state and computes nothing, so it is only as recent as the last time
        // that state was stored.
        InteractionState get_currentState() { return m_CurrentState; }
        bool get_pointerInside() { return m_PointerInside; }
        // Only stores the flag. Neither the current state nor the look is recomputed here, and the
        // same holds for set_pointerHeld and set_selected, so several flags can be changed before
        // one refresh.
        void set_pointerInside(bool value) { m_PointerInside = value; }
        bool get_pointerHeld() { return m_PointerHeld; }
        void set_pointerHeld(bool value) { m_PointerHeld = value; }
        bool get_selected() { return m_Selected; }
        void set_selected(bool value) { m_Selected = value; }
        // The groups' half of CanInteract, readable by itself to tell a control blocked from above
        // from one that was switched off by its own setting.
        bool get_groupsPermitInteraction() { return m_GroupsPermitInteraction; }
        // The target graphic when it is an image.
        Image* get_image();
        // Stores without refreshing the look.
        void set_image(Image* value) { m_Highlight = value; }
        // Looked up on every call.
        Animator* get_animator();

        void Awake();
        void OnEnable();
        void OnDisable();
        void OnDidApplyAnimationProperties();
        void OnCanvasGroupChanged();

        // Both bits must be true. With the groups permitting and the control's own setting off the
        // answer is false, and it is false the other way round too. It is registered as
        // overridable, so a direct call runs this body, while CallCanInteract gives a derived
        // class's version the chance to answer.
        bool CanInteract() { return m_GroupsPermitInteraction && m_InteractionEnabled; }
        void ResetLookInstantly();
        // Registered as overridable as well; callers that want the look a derived control defines
        // go through CallShowState.
        void ShowState(InteractionState state, bool instant);
        Selectable* NeighbourLeft();
        Selectable* NeighbourRight();
        Selectable* NeighbourUp();
        Selectable* NeighbourDown();
        void OnMove(AxisEvent* data);
        void OnPointerDown(PointerEvent* data);
        void OnPointerUp(PointerEvent* data);
        void OnPointerEnter(PointerEvent* data);
        void OnPointerExit(PointerEvent* data);
        void OnSelect(UIEvent* data);
        void OnDeselect(UIEvent* data);
        void Select();

        Selectable* FindNeighbourInDirection(Vector3 direction);
        // The point where the direction from the rect's centre meets its edge, in its local space.
        static Vector3 RectEdgePoint(RectTransform* rect, Vector2 direction);
        void MoveSelectionTo(AxisEvent* data, Selectable* target);
        void TintTo(Color color, bool instant);
        void SwapSprite(Sprite* sprite);
        void FireTrigger(TarmicString* name);
        bool ShouldHighlight(UIEvent* data);
        bool IsHeld();
        // The event is unnamed and never read, so the answer is that of IsHeld() whatever is
        // passed, null included. The overload only keeps the signature that takes an event
        // available.
        bool IsHeld(UIEvent*) { return IsHeld(); }
        void ComputeState(UIEvent* data);
        void RefreshState(UIEvent* data);
        void ApplyState(bool instant);

        // The overridable operations as the object's class answers them.
        static bool CallCanInteract(Selectable* selectable);
        // Static with the object as its first argument, because ShowState is not declared virtual
        // in C++: a plain member call through a Selectable pointer would not reach a derived
        // class's version.
        static void CallShowState(Selectable* selectable, InteractionState state, bool instant);

        // Has the shape TARMIC_ATTRIBUTE_INIT expects, a function that receives the attribute
        // object and fills it in. It is used for the TooltipAttribute on m_InteractionEnabled.
        static void InteractableTooltip(TarmicObject* attribute);
    };
}

// Placed outside the namespace, which is why the type is named in full.
TARMIC_EXTERN_TABLE(OrvixEngine::UI::Selectable)
