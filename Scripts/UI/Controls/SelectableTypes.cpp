// The value types' defaults and equality.
#include "Scripts/UI/Controls/SelectableTypes.h"

#include "Platform/Tarmic/TarmicGC.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // Dividing by 255.0f keeps the arithmetic in floating point; with an integer 255 each
        // channel below full would become 0. For example 200 gives about 0.784 and 128 about
        // 0.502.
        Color FromBytes(int r, int g, int b, int a) { return Color::Make(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
        // The comparison is exact, with no tolerance, so even the smallest difference in one
        // channel counts as a change.
        bool SameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
    }

    TransitionColors TransitionColors::get_Default()
    {
        TransitionColors colors{};
        colors.m_NormalColor = FromBytes(255, 255, 255, 255);
        colors.m_HighlightedColor = FromBytes(245, 245, 245, 255);
        colors.m_PressedColor = FromBytes(200, 200, 200, 255);
        // The same grey as the pressed colour, but with alpha 128, about 0.502, so a disabled
        // control differs from a pressed one by being half transparent.
        colors.m_DisabledColor = FromBytes(200, 200, 200, 128);
        colors.m_TintMultiplier = 1.0f;
        colors.m_FadeDuration = 0.1f;
        return colors;
    }

    bool operator==(const TransitionColors& a, const TransitionColors& b)
    {
        // PropertySetHelper::SetValue relies on this to detect changes. A field added to the
        // struct must be added here too, or a change to it alone would be taken for no change and
        // not stored.
        return SameColor(a.m_NormalColor, b.m_NormalColor) && SameColor(a.m_HighlightedColor, b.m_HighlightedColor)
            && SameColor(a.m_PressedColor, b.m_PressedColor) && SameColor(a.m_DisabledColor, b.m_DisabledColor)
            && a.m_TintMultiplier == b.m_TintMultiplier && a.m_FadeDuration == b.m_FadeDuration;
    }

    bool operator==(const TransitionSprites& a, const TransitionSprites& b)
    {
        // Sprites are compared by address: two separate sprites with the same picture are
        // different.
        return a.m_HighlightedSprite == b.m_HighlightedSprite && a.m_PressedSprite == b.m_PressedSprite && a.m_DisabledSprite == b.m_DisabledSprite;
    }

    TransitionTriggerNames* TransitionTriggerNames::New()
    {
        TransitionTriggerNames* names = static_cast<TransitionTriggerNames*>(Tarmic::ObjectNew(Class()));
        // The default names come from this explicit call, so creation must go through both steps.
        names->Construct();
        return names;
    }

    void TransitionTriggerNames::Construct()
    {
        m_NormalTrigger = Tarmic::StringNewUTF8(kDefaultNormal);
        m_HighlightedTrigger = Tarmic::StringNewUTF8(kDefaultHighlighted);
        m_PressedTrigger = Tarmic::StringNewUTF8(kDefaultPressed);
        m_DisabledTrigger = Tarmic::StringNewUTF8(kDefaultDisabled);
    }

    NavigationSettings NavigationSettings::get_Default()
    {
        // The braces clear all four targets to null, so only the mode needs setting.
        NavigationSettings navigation{};
        navigation.m_Mode = NavigationMode::BothAxes;
        return navigation;
    }

    bool operator==(const NavigationSettings& a, const NavigationSettings& b)
    {
        return a.m_Mode == b.m_Mode && a.m_SelectOnUp == b.m_SelectOnUp && a.m_SelectOnDown == b.m_SelectOnDown && a.m_SelectOnLeft == b.m_SelectOnLeft
            && a.m_SelectOnRight == b.m_SelectOnRight;
    }

    bool PropertySetHelper::SetColor(Color& field, Color value)
    {
        // An equal colour leaves the field untouched, and false tells the caller there is nothing
        // to refresh.
        if (SameColor(field, value))
            return false;
        field = value;
        return true;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::TransitionColors)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::TransitionSprites)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::TransitionTriggerNames)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::NavigationSettings)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::PropertySetHelper)
