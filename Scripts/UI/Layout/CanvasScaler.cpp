// The scaler's three modes and the world canvas's bitmap density.
#include "Scripts/UI/Layout/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/UI/Core/PropertySetters.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // The cast is unchecked, so the initialisers using this may be attached to a
        // TooltipAttribute and nothing else.
        void SetTooltip(TarmicObject* attribute, const char* text)
        {
            static_cast<TooltipAttribute*>(attribute)->tooltip = Tarmic::StringNewUTF8(text);
        }

        // Units per inch of each physical unit; any other value counts as 1.
        float UnitsPerInch(PhysicalUnit unit)
        {
            switch (unit)
            {
                case PhysicalUnit::Centimeters: return 2.54f;
                case PhysicalUnit::Millimeters: return 25.4f;
                case PhysicalUnit::Inches: return 1.0f;
                case PhysicalUnit::Points: return 72.0f;
                case PhysicalUnit::Picas: return 6.0f;
                default: return 1.0f;
            }
        }

        // The overridable steps, looked up once: the scaler runs every frame.
        enum Step
        {
            // These values index both tables in CallStep, so the order here must match kNames;
            // kStepCount has to stay last because it sizes them.
            kUpdateScale,
            kScaleWorldCanvas,
            kScaleConstantPixelSize,
            kScaleWithScreenSize,
            kScaleConstantPhysicalSize,
            kStepCount
        };

        // Runs a step through virtual dispatch, so an override in a derived class is used. The
        // method is looked up by name on first use and then shared by all scalers.
        void CallStep(CanvasScaler* scaler, Step step)
        {
            static const char* const kNames[kStepCount] = { "UpdateScale", "ScaleWorldCanvas", "ScaleConstantPixelSize", "ScaleWithScreenSize",
                "ScaleConstantPhysicalSize" };
            static const TarmicMethod* s_Methods[kStepCount] = {};
            if (s_Methods[step] == nullptr)
                s_Methods[step] = UIMethod(CanvasScaler::Class(), kNames[step], 0);
            CallUIVirtual<void>(scaler, s_Methods[step]);
        }
    }

    void CanvasScaler::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "Layout/Canvas Scaler"); }
    void CanvasScaler::TipScaleMode(TarmicObject* a) { SetTooltip(a, "Determines how UI elements in the Canvas are scaled."); }
    void CanvasScaler::TipReferencePixelsPerUnit(TarmicObject* a)
    {
        SetTooltip(a, "If a sprite has this 'Pixels Per Unit' setting, then one pixel in the sprite will cover one unit in the UI.");
    }
    void CanvasScaler::TipScaleFactor(TarmicObject* a) { SetTooltip(a, "Scales all UI elements in the Canvas by this factor."); }
    void CanvasScaler::TipDesignResolution(TarmicObject* a)
    {
        SetTooltip(a, "The resolution the UI layout is designed for. If the screen resolution is larger, the UI will be scaled up, and if it's "
                      "smaller, the UI will be scaled down. This is done in accordance with the Screen Match Mode.");
    }
    void CanvasScaler::TipScreenMatchMode(TarmicObject* a)
    {
        SetTooltip(a, "A mode used to scale the canvas area if the aspect ratio of the current resolution doesn't fit the reference resolution.");
    }
    void CanvasScaler::TipWidthHeightBlend(TarmicObject* a)
    {
        SetTooltip(a, "Determines if the scaling is using the width or height as reference, or a mix in between.");
    }
    void CanvasScaler::TipUnit(TarmicObject* a) { SetTooltip(a, "The physical unit to specify positions and sizes in."); }
    void CanvasScaler::TipFallbackDPI(TarmicObject* a) { SetTooltip(a, "The DPI to assume if the screen DPI is not known."); }
    void CanvasScaler::TipSpriteDPI(TarmicObject* a)
    {
        SetTooltip(a, "The pixels per inch to use for sprites that have a 'Pixels Per Unit' setting that matches the 'Reference Pixels Per Unit' setting.");
    }
    void CanvasScaler::TipDynamicBitmapPixelsPerUnit(TarmicObject* a)
    {
        SetTooltip(a, "The amount of pixels per unit to use for dynamically created bitmaps in the UI, such as Text.");
    }

    void CanvasScaler::Construct()
    {
        m_ScaleMode = CanvasScaleMode::ConstantPixelSize;
        m_ReferencePixelsPerUnit = kDefaultReferencePixelsPerUnit;
        m_ScaleFactor = 1.0f;
        m_DesignResolution = Vector2::Make(800.0f, 600.0f);
        m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
        // A blend of 0 follows the width alone.
        m_WidthHeightBlend = 0.0f;
        m_Unit = PhysicalUnit::Points;
        m_FallbackDPI = 96.0f;
        m_SpriteDPI = 96.0f;
        m_DynamicBitmapPixelsPerUnit = 1.0f;
        // A new scaler counts 1 and 100 as already applied, so a first update that yields these
        // values leaves the canvas untouched.
        m_LastScaleFactor = 1.0f;
        m_LastReferencePixelsPerUnit = kDefaultReferencePixelsPerUnit;
    }

    void CanvasScaler::CallUpdateScale(CanvasScaler* scaler) { CallStep(scaler, kUpdateScale); }

    void CanvasScaler::OnEnable()
    {
        UIComponent::OnEnable();
        // Fetched before the update, which does nothing without a canvas. Fetching it on each
        // enable also picks up a canvas that was replaced while the scaler was off.
        m_Canvas = GetComponent<Canvas>();
        // Applied at once, so the canvas does not wait for the next Update to get its scale.
        CallUpdateScale(this);
    }

    void CanvasScaler::OnDisable()
    {
        // Going through the Apply methods also resets the remembered values, so the next enable
        // compares against 1 and 100 and writes its result again where it differs.
        ApplyScaleFactor(1.0f);
        ApplyReferencePixelsPerUnit(kDefaultReferencePixelsPerUnit);
        UIComponent::OnDisable();
    }

    void CanvasScaler::UpdateScale()
    {
        // A nested canvas is left as it is, whatever the settings say.
        if (!Object::OpImplicit(m_Canvas) || !m_Canvas->get_isRootCanvas())
            return;
        // Tested before the mode, so m_ScaleMode has no effect on a world canvas.
        if (m_Canvas->get_renderMode() == RenderMode::WorldSpace)
        {
            CallStep(this, kScaleWorldCanvas);
            return;
        }
        switch (m_ScaleMode)
        {
            case CanvasScaleMode::ConstantPixelSize: CallStep(this, kScaleConstantPixelSize); break;
            case CanvasScaleMode::ScaleWithScreenSize: CallStep(this, kScaleWithScreenSize); break;
            case CanvasScaleMode::ConstantPhysicalSize: CallStep(this, kScaleConstantPhysicalSize); break;
            // An unknown mode changes nothing on the canvas.
            default: break;
        }
    }

    void CanvasScaler::ScaleWorldCanvas()
    {
        // In world space the bitmap density takes the place of the scale factor, and m_ScaleFactor
        // is not read.
        ApplyScaleFactor(m_DynamicBitmapPixelsPerUnit);
        ApplyReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
    }

    void CanvasScaler::ScaleConstantPixelSize()
    {
        ApplyScaleFactor(m_ScaleFactor);
        ApplyReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
    }

    void CanvasScaler::ScaleWithScreenSize()
    {
        const float width = static_cast<float>(Screen::get_width());
        const float height = static_cast<float>(Screen::get_height());
        // A 1600 by 1200 screen against a design of 800 by 600 gives 2 for both ratios.
        const float widthRatio = width / m_DesignResolution.x;
        const float heightRatio = height / m_DesignResolution.y;
        float scale = 0.0f;
        switch (m_ScreenMatchMode)
        {
            case ScreenMatchMode::MatchWidthOrHeight:
            {
                // Blending the logarithms makes doubling and halving cancel out: ratios 2 and 0.5
                // become 1 and -1, a blend of 0.5 gives 0, and the scale is 1. A plain average
                // would give 1.25.
                const float a = std::log2(widthRatio);
                const float b = std::log2(heightRatio);
                // 0 takes the width ratio, 1 the height ratio; values outside are clamped so the
                // result stays between the two.
                const float t = std::clamp(m_WidthHeightBlend, 0.0f, 1.0f);
                scale = std::pow(2.0f, a + (b - a) * t);
                break;
            }
            // For a 1600 by 600 screen and an 800 by 600 design the ratios are 2 and 1. Expand
            // takes 1, giving a canvas of 1600 by 600 units; Shrink takes 2, giving 800 by 300.
            case ScreenMatchMode::Expand: scale = std::min(widthRatio, heightRatio); break;
            case ScreenMatchMode::Shrink: scale = std::max(widthRatio, heightRatio); break;
            default: break;
        }
        ApplyScaleFactor(scale);
        ApplyReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
    }

    void CanvasScaler::ScaleConstantPhysicalSize()
    {
        float dpi = Screen::get_dpi();
        // A reported DPI of 0 means that the platform does not know it.
        if (dpi == 0.0f)
            dpi = m_FallbackDPI;
        const float target = UnitsPerInch(m_Unit);
        // Pixels per inch over units per inch gives pixels per unit: 96 DPI in points is 96 / 72,
        // about 1.33.
        ApplyScaleFactor(dpi / target);
        // The unit count is multiplied in here because it was divided out of the scale factor,
        // which keeps sprite sizes independent of the unit chosen. The defaults give 100 * 72 / 96
        // = 75.
        ApplyReferencePixelsPerUnit(m_ReferencePixelsPerUnit * target / m_SpriteDPI);
    }

    void CanvasScaler::ApplyScaleFactor(float value)
    {
        // Compares with the remembered value, not the canvas's own, so a factor written to the
        // canvas by other code stays until the result here changes.
        if (value == m_LastScaleFactor)
            return;
        if (Object::OpImplicit(m_Canvas))
            m_Canvas->set_scaleFactor(value);
        m_LastScaleFactor = value;
    }

    // Remembered apart from the scale factor, so a change in one does not rewrite the other.
    void CanvasScaler::ApplyReferencePixelsPerUnit(float value)
    {
        if (value == m_LastReferencePixelsPerUnit)
            return;
        if (Object::OpImplicit(m_Canvas))
            m_Canvas->set_referencePixelsPerUnit(value);
        m_LastReferencePixelsPerUnit = value;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::CanvasScaler)
