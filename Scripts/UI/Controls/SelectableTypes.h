// The small value types a control's settings are made of: the four state colours with their
// multiplier and fade, the three state sprites, the four animator trigger names and the navigation
// settings; and the setters' change test that every control stores its settings through.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine::UI
{
    // A forward declaration is enough because NavigationSettings holds only pointers to controls.
    // Including Selectable.h here would make a cycle, since that header includes this one.
    struct Selectable;

    // The attribute initialiser that gives a field one name it was saved under before.
    template<const char* Name>
    void SetFormerName(TarmicObject* attribute)
    {
        // The cast is unchecked, so the function may only be given a
        // FormerlySerializedAsAttribute; ORVIX_FORMER_NAME pairs the two correctly. Having the
        // name as a template parameter makes a separate plain function for each name, so its
        // address can be handed over with no extra data.
        static_cast<Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNewUTF8(Name);
    }

// Takes a named constexpr array, not a literal, and one attribute carries one name. A field with
// several former names repeats the macro, as m_HighlightedColor does. SetFormerName is written
// unqualified, so the macro has to be used where that name is visible, as it is inside
// OrvixEngine::UI.
#define ORVIX_FORMER_NAME(Name) TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &SetFormerName<Name>)

    namespace FormerNames
    {
        // These strings are keys into data that was saved earlier, not labels. Renaming a field
        // does not call for editing them; changing their text would cut the link to the old data.
        inline constexpr char kNormalColor[] = "normalColor";
        inline constexpr char kHighlightedColor[] = "highlightedColor";
        // There is no selected colour among the fields: this name is attached to
        // m_HighlightedColor, so a colour saved as m_SelectedColor is linked to the highlighted
        // one. The selected sprite and trigger names below are tied to their highlighted fields in
        // the same way.
        inline constexpr char kSelectedColor[] = "m_SelectedColor";
        inline constexpr char kPressedColor[] = "pressedColor";
        inline constexpr char kDisabledColor[] = "disabledColor";
        inline constexpr char kFadeDuration[] = "fadeDuration";
        inline constexpr char kHighlightedSprite[] = "highlightedSprite";
        inline constexpr char kSelectedSprite[] = "m_SelectedSprite";
        inline constexpr char kPressedSprite[] = "pressedSprite";
        inline constexpr char kDisabledSprite[] = "disabledSprite";
        inline constexpr char kNormalTrigger[] = "normalTrigger";
        inline constexpr char kHighlightedTrigger[] = "highlightedTrigger";
        inline constexpr char kSelectedTrigger[] = "m_SelectedTrigger";
        inline constexpr char kPressedTrigger[] = "pressedTrigger";
        inline constexpr char kDisabledTrigger[] = "disabledTrigger";
        // From here down the names belong to NavigationSettings, one for the mode and one for each
        // explicit target.
        inline constexpr char kMode[] = "mode";
        inline constexpr char kSelectOnUp[] = "selectOnUp";
        inline constexpr char kSelectOnDown[] = "selectOnDown";
        inline constexpr char kSelectOnLeft[] = "selectOnLeft";
        inline constexpr char kSelectOnRight[] = "selectOnRight";
    }

    // There is no separate state for a selected control, which fits the selected names above being
    // mapped to the highlighted fields. The four states line up with the four colours and the four
    // trigger names.
    enum class InteractionState : int32_t
    {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Disabled = 3,
    };
    // The names and numbers are written out a second time for the runtime's table. Nothing ties
    // the two lists together, so a value added or renumbered in the enum must be changed here as
    // well.
    TARMIC_ENUM(InteractionState, "OrvixEngine.UI", "InteractionState", { "Normal", 0 }, { "Highlighted", 1 }, { "Pressed", 2 }, { "Disabled", 3 })

    enum class TransitionKind : int32_t
    {
        // Zero, so a setting that was merely cleared shows no transition.
        None = 0,
        Tint = 1,
        Sprite = 2,
        Trigger = 3,
    };
    // Repeats the enum by hand, with the same need to keep both lists in step.
    TARMIC_ENUM(TransitionKind, "OrvixEngine.UI", "TransitionKind", { "None", 0 }, { "Tint", 1 }, { "Sprite", 2 }, { "Trigger", 3 })

    // Bit 1 allows the search left and right, bit 2 up and down; explicit targets search nothing.
    enum class NavigationMode : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        // The two axis bits together, 1 + 2 = 3, so a test of either bit succeeds: 3 & 1 is 1 and
        // 3 & 2 is 2.
        BothAxes = 3,
        // Uses a bit of its own. Both 4 & 1 and 4 & 2 are 0, so a test for an axis fails and no
        // search is allowed in this mode.
        ExplicitTargets = 4,
    };
    TARMIC_ENUM(NavigationMode, "OrvixEngine.UI", "NavigationMode", { "None", 0 }, { "Horizontal", 1 }, { "Vertical", 2 }, { "BothAxes", 3 },
        { "ExplicitTargets", 4 })

    struct TransitionColors
    {
        // The range meant for the multiplier; the default of 1 sits at its lower end and leaves
        // the colours as they are.
        static constexpr float kMinTintMultiplier = 1.0f;
        static constexpr float kMaxTintMultiplier = 5.0f;

        // A value type: assigning it copies all six fields, so two controls never share one set of
        // colours. As in Selectable, each attribute line refers to the field above it.
        TARMIC_STRUCT(TransitionColors, "OrvixEngine.UI", "TransitionColors", Tarmic::kTypeSerializable)
        TARMIC_FIELD(Color, m_NormalColor, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kNormalColor)
        TARMIC_FIELD(Color, m_HighlightedColor, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kHighlightedColor)
        ORVIX_FORMER_NAME(FormerNames::kSelectedColor)
        TARMIC_FIELD(Color, m_PressedColor, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kPressedColor)
        TARMIC_FIELD(Color, m_DisabledColor, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kDisabledColor)
        TARMIC_FIELD(float, m_TintMultiplier, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_FadeDuration, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kFadeDuration)
        TARMIC_METHOD(get_Default)

        // 8-bit channels over 255, multiplier 1, fade 0.1 s.
        static TransitionColors get_Default();

        Color get_normalColor() const { return m_NormalColor; }
        // Changes this copy only. A control sees the new colour once the whole struct is passed to
        // its set_colors, and this applies to every setter below.
        void set_normalColor(Color value) { m_NormalColor = value; }
        Color get_highlightedColor() const { return m_HighlightedColor; }
        void set_highlightedColor(Color value) { m_HighlightedColor = value; }
        Color get_pressedColor() const { return m_PressedColor; }
        void set_pressedColor(Color value) { m_PressedColor = value; }
        Color get_disabledColor() const { return m_DisabledColor; }
        void set_disabledColor(Color value) { m_DisabledColor = value; }
        float get_tintMultiplier() const { return m_TintMultiplier; }
        void set_tintMultiplier(float value) { m_TintMultiplier = value; }
        // In seconds.
        float get_fadeDuration() const { return m_FadeDuration; }
        void set_fadeDuration(float value) { m_FadeDuration = value; }
    };
    // SetValue finds this operator by the type of its arguments, so it must stay in the same
    // namespace as the struct.
    bool operator==(const TransitionColors& a, const TransitionColors& b);
    // Defined through the equality, so the two can never disagree and a new field has to be added
    // in one place only.
    inline bool operator!=(const TransitionColors& a, const TransitionColors& b) { return !(a == b); }

    // No sprite for the normal state: that is the image's own sprite.
    struct TransitionSprites
    {
        // The struct holds pointers, so copying it copies references to the same sprites and not
        // the sprites themselves. A cleared struct has null for all three.
        TARMIC_STRUCT(TransitionSprites, "OrvixEngine.UI", "TransitionSprites", Tarmic::kTypeSerializable)
        TARMIC_FIELD(Sprite*, m_HighlightedSprite, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kHighlightedSprite)
        ORVIX_FORMER_NAME(FormerNames::kSelectedSprite)
        TARMIC_FIELD(Sprite*, m_PressedSprite, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kPressedSprite)
        TARMIC_FIELD(Sprite*, m_DisabledSprite, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kDisabledSprite)

        Sprite* get_highlightedSprite() const { return m_HighlightedSprite; }
        void set_highlightedSprite(Sprite* value) { m_HighlightedSprite = value; }
        Sprite* get_pressedSprite() const { return m_PressedSprite; }
        void set_pressedSprite(Sprite* value) { m_PressedSprite = value; }
        Sprite* get_disabledSprite() const { return m_DisabledSprite; }
        void set_disabledSprite(Sprite* value) { m_DisabledSprite = value; }
    };
    // Compares which sprites are referred to, so replacing one by an identical duplicate counts as
    // a change.
    bool operator==(const TransitionSprites& a, const TransitionSprites& b);
    inline bool operator!=(const TransitionSprites& a, const TransitionSprites& b) { return !(a == b); }

    // Held by reference; the defaults match the controllers made for the controls.
    struct TransitionTriggerNames : TarmicObject
    {
        // The four defaults are spelled like the names of the InteractionState values. An animator
        // controller has to use the same spelling for its triggers unless the names are changed on
        // the control.
        static constexpr const char* kDefaultNormal = "Normal";
        static constexpr const char* kDefaultHighlighted = "Highlighted";
        static constexpr const char* kDefaultPressed = "Pressed";
        static constexpr const char* kDefaultDisabled = "Disabled";

        // A class and not a struct, so an object given to two controls is shared, and a name
        // changed through one is changed for the other. Controls that need different names need an
        // object each, which New provides with the defaults filled in.
        TARMIC_CLASS(TransitionTriggerNames, TarmicObject, "OrvixEngine.UI", "TransitionTriggerNames", Tarmic::kTypeSerializable)
        TARMIC_FIELD(TarmicString*, m_NormalTrigger, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kNormalTrigger)
        TARMIC_FIELD(TarmicString*, m_HighlightedTrigger, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kHighlightedTrigger)
        ORVIX_FORMER_NAME(FormerNames::kSelectedTrigger)
        TARMIC_FIELD(TarmicString*, m_PressedTrigger, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kPressedTrigger)
        TARMIC_FIELD(TarmicString*, m_DisabledTrigger, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kDisabledTrigger)
        TARMIC_CONSTRUCTOR(Construct)

        static TransitionTriggerNames* New();
        // Overwrites all four names, so calling it on an object already in use puts the defaults
        // back.
        void Construct();

        TarmicString* get_normalTrigger() const { return m_NormalTrigger; }
        // Replaces the name for every holder of this object, with no change test and no notice to
        // the controls that use it.
        void set_normalTrigger(TarmicString* value) { m_NormalTrigger = value; }
        TarmicString* get_highlightedTrigger() const { return m_HighlightedTrigger; }
        void set_highlightedTrigger(TarmicString* value) { m_HighlightedTrigger = value; }
        TarmicString* get_pressedTrigger() const { return m_PressedTrigger; }
        void set_pressedTrigger(TarmicString* value) { m_PressedTrigger = value; }
        TarmicString* get_disabledTrigger() const { return m_DisabledTrigger; }
        void set_disabledTrigger(TarmicString* value) { m_DisabledTrigger = value; }
    };

    // The four targets refer to other controls without owning them. They are kept whatever the
    // mode is, so switching from ExplicitTargets to BothAxes and back does not lose them.
    struct NavigationSettings
    {
        TARMIC_STRUCT(NavigationSettings, "OrvixEngine.UI", "NavigationSettings", Tarmic::kTypeSerializable)
        TARMIC_FIELD(NavigationMode, m_Mode, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kMode)
        TARMIC_FIELD(Selectable*, m_SelectOnUp, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kSelectOnUp)
        TARMIC_FIELD(Selectable*, m_SelectOnDown, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kSelectOnDown)
        TARMIC_FIELD(Selectable*, m_SelectOnLeft, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kSelectOnLeft)
        TARMIC_FIELD(Selectable*, m_SelectOnRight, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(FormerNames::kSelectOnRight)
        TARMIC_METHOD(get_Default)

        // Both axes searched, no targets.
        static NavigationSettings get_Default();

        NavigationMode get_mode() const { return m_Mode; }
        // Leaves the targets alone, just as setting a target leaves the mode alone. Explicit
        // navigation therefore takes both: the mode set to ExplicitTargets and the targets filled
        // in.
        void set_mode(NavigationMode value) { m_Mode = value; }
        Selectable* get_selectOnUp() const { return m_SelectOnUp; }
        void set_selectOnUp(Selectable* value) { m_SelectOnUp = value; }
        Selectable* get_selectOnDown() const { return m_SelectOnDown; }
        void set_selectOnDown(Selectable* value) { m_SelectOnDown = value; }
        Selectable* get_selectOnLeft() const { return m_SelectOnLeft; }
        void set_selectOnLeft(Selectable* value) { m_SelectOnLeft = value; }
        Selectable* get_selectOnRight() const { return m_SelectOnRight; }
        void set_selectOnRight(Selectable* value) { m_SelectOnRight = value; }
    };
    // The targets count even when the mode does not use them, so two settings with BothAxes and
    // different left targets are unequal.
    bool operator==(const NavigationSettings& a, const NavigationSettings& b);
    inline bool operator!=(const NavigationSettings& a, const NavigationSettings& b) { return !(a == b); }

    // Each setter stores the new value and answers true only when it differs from the field's.
    struct PropertySetHelper : TarmicObject
    {
        // Abstract and sealed together mean it can be neither created nor derived from: it is only
        // a home for the static helpers. The bool they return lets a setter skip its refresh when
        // nothing changed.
        TARMIC_CLASS(PropertySetHelper, TarmicObject, "OrvixEngine.UI", "PropertySetHelper", Tarmic::kTypeAbstract | Tarmic::kTypeSealed)

        // Exact comparison of all four channels.
        static bool SetColor(Color& field, Color value);
        // Value equality of every field.
        template<class T>
        static bool SetValue(T& field, T value)
        {
            // Uses the type's own equality, the operators above in the case of the structs. If the
            // field is true and true is passed, the answer is false and nothing is written.
            if (field == value)
                return false;
            // The field is written before true is returned, so a caller that refreshes on true
            // already reads the new value.
            field = value;
            return true;
        }
        // Two nones are equal; otherwise the stored object's own Equals decides.
        template<class T>
        static bool SetReference(T*& field, T* value)
        {
            // The field is tested for null first because Equals is called on the stored object.
            // Null stored and null given is no change; null stored and an object given is a
            // change; otherwise Equals gets the new value, which may be null. When a different
            // object compares equal, the old pointer stays in the field, so the caller must not
            // assume its own object is now the one held.
            if (field == nullptr ? value == nullptr : Tarmic::ObjectCallEquals(field, value))
                return false;
            field = value;
            return true;
        }
    };
}

// Each of these five declarations is matched by a TARMIC_DEFINE_TABLE in SelectableTypes.cpp, so a
// type added here needs a line there too.
TARMIC_EXTERN_TABLE(OrvixEngine::UI::TransitionColors)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::TransitionSprites)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::TransitionTriggerNames)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::NavigationSettings)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::PropertySetHelper)
