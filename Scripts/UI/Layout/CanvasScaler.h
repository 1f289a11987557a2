// Decides a root canvas's scale factor and reference pixels per unit every frame: a constant factor,
// a factor following the screen against a design resolution, or one keeping a physical size from
// the screen's DPI. World canvases only get the pixel density of their generated bitmaps (text).
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/UI/Core/UIComponent.h"

namespace OrvixEngine::UI
{
    // The mode is a serialized field stored as its number, so renumbering the entries would change
    // what saved canvases mean. UpdateScale reads it for canvases outside world space.
    enum class CanvasScaleMode : int32_t
    {
        // The scale is m_ScaleFactor itself, whatever the screen size or DPI.
        ConstantPixelSize = 0,
        // The scale comes from screen size over design resolution, with the two ratios combined as
        // ScreenMatchMode says.
        ScaleWithScreenSize = 1,
        // The scale comes from the DPI and the chosen unit, so a length stays the same on screens
        // that report their DPI correctly.
        ConstantPhysicalSize = 2,
    };
    // Names and numbers are repeated by hand here and have to follow the enum above.
    TARMIC_ENUM(CanvasScaleMode, "OrvixEngine.UI", "CanvasScaleMode", { "ConstantPixelSize", 0 }, { "ScaleWithScreenSize", 1 },
        { "ConstantPhysicalSize", 2 })

    enum class ScreenMatchMode : int32_t
    {
        // The one match mode that reads m_WidthHeightBlend.
        MatchWidthOrHeight = 0,
        // Takes the smaller ratio, so the canvas is at least as large as the design in both
        // directions and the whole layout fits.
        Expand = 1,
        // Takes the larger ratio, so the canvas is at most as large as the design in both
        // directions and parts of the layout can fall outside.
        Shrink = 2,
    };
    TARMIC_ENUM(ScreenMatchMode, "OrvixEngine.UI", "ScreenMatchMode", { "MatchWidthOrHeight", 0 }, { "Expand", 1 }, { "Shrink", 2 })

    enum class PhysicalUnit : int32_t
    {
        // A new unit also needs its count in UnitsPerInch, which otherwise treats it as inches.
        Centimeters = 0,
        Millimeters = 1,
        Inches = 2,
        Points = 3,
        Picas = 4,
    };
    TARMIC_ENUM(PhysicalUnit, "OrvixEngine.UI", "PhysicalUnit", { "Centimeters", 0 }, { "Millimeters", 1 }, { "Inches", 2 }, { "Points", 3 },
        { "Picas", 4 })

    struct CanvasScaler : UIComponent
    {
        // Serves as the default setting, as the first remembered value and as the value OnDisable
        // puts back; the three have to agree.
        static constexpr float kDefaultReferencePixelsPerUnit = 100.0f;

        // An attribute line belongs to the class or field declared just before it, so keep them
        // together when adding fields. The canvas and the two remembered values carry no
        // SerializeField, as they are run-time state set up by Construct and OnEnable.
        TARMIC_CLASS(CanvasScaler, UIComponent, "OrvixEngine.UI", "CanvasScaler")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &CanvasScaler::ComponentMenu)
        TARMIC_FIELD(CanvasScaleMode, m_ScaleMode, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(TooltipAttribute, &CanvasScaler::TipScaleMode)
        TARMIC_FIELD(float, m_ReferencePixelsPerUnit, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(TooltipAttribute, &CanvasScaler::TipReferencePixelsPerUnit)
        TARMIC_FIELD(float, m_ScaleFactor, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(TooltipAttribute, &CanvasScaler::TipScaleFactor)
        TARMIC_FIELD(Vector2, m_DesignResolution, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(TooltipAttribute, &CanvasScaler::TipDesignResolution)
        TARMIC_FIELD(ScreenMatchMode, m_ScreenMatchMode, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(TooltipAttribute, &CanvasScaler::TipScreenMatchMode)
        TARMIC_FIELD(float, m_WidthHeightBlend, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(TooltipAttribute, &CanvasScaler::TipWidthHeightBlend)
        TARMIC_FIELD(PhysicalUnit, m_Unit, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(TooltipAttribute, &CanvasScaler::TipUnit)
        TARMIC_FIELD(float, m_FallbackDPI, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(TooltipAttribute, &CanvasScaler::TipFallbackDPI)
        TARMIC_FIELD(float, m_SpriteDPI, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(TooltipAttribute, &CanvasScaler::TipSpriteDPI)
        TARMIC_FIELD(float, m_DynamicBitmapPixelsPerUnit, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(TooltipAttribute, &CanvasScaler::TipDynamicBitmapPixelsPerUnit)
        TARMIC_FIELD(Canvas*, m_Canvas, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_LastScaleFactor, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_LastReferencePixelsPerUnit, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_scaleMode)
        TARMIC_METHOD(set_scaleMode)
        TARMIC_METHOD(get_referencePixelsPerUnit)
        TARMIC_METHOD(set_referencePixelsPerUnit)
        TARMIC_METHOD(get_scaleFactor)
        TARMIC_METHOD(set_scaleFactor)
        TARMIC_METHOD(get_designResolution)
        TARMIC_METHOD(set_designResolution)
        TARMIC_METHOD(get_screenMatchMode)
        TARMIC_METHOD(set_screenMatchMode)
        TARMIC_METHOD(get_widthHeightBlend)
        TARMIC_METHOD(set_widthHeightBlend)
        TARMIC_METHOD(get_unit)
        TARMIC_METHOD(set_unit)
        TARMIC_METHOD(get_fallbackDPI)
        TARMIC_METHOD(set_fallbackDPI)
        TARMIC_METHOD(get_spriteDPI)
        TARMIC_METHOD(set_spriteDPI)
        TARMIC_METHOD(get_dynamicBitmapPixelsPerUnit)
        TARMIC_METHOD(set_dynamicBitmapPixelsPerUnit)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(UpdateScale, Tarmic::kVirtual)
        TARMIC_METHOD(ScaleWorldCanvas, Tarmic::kVirtual)
        TARMIC_METHOD(ScaleConstantPixelSize, Tarmic::kVirtual)
        TARMIC_METHOD(ScaleWithScreenSize, Tarmic::kVirtual)
        TARMIC_METHOD(ScaleConstantPhysicalSize, Tarmic::kVirtual)
        TARMIC_METHOD(ApplyScaleFactor)
        TARMIC_METHOD(ApplyReferencePixelsPerUnit)

        void Construct();

        CanvasScaleMode get_scaleMode() { return m_ScaleMode; }
        // Like the setters below, this just stores the value; the canvas follows at the next
        // UpdateScale.
        void set_scaleMode(CanvasScaleMode value) { m_ScaleMode = value; }
        float get_referencePixelsPerUnit() { return m_ReferencePixelsPerUnit; }
        // Used in all modes and in world space; the physical mode also multiplies it by units per
        // inch over sprite DPI.
        void set_referencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
        float get_scaleFactor() { return m_ScaleFactor; }
        // Has an effect in the constant pixel size mode alone.
        void set_scaleFactor(float value) { m_ScaleFactor = value; }
        Vector2 get_designResolution() { return m_DesignResolution; }
        void set_designResolution(Vector2 value) { m_DesignResolution = value; }
        ScreenMatchMode get_screenMatchMode() { return m_ScreenMatchMode; }
        void set_screenMatchMode(ScreenMatchMode value) { m_ScreenMatchMode = value; }
        float get_widthHeightBlend() { return m_WidthHeightBlend; }
        // Stored as given and clamped on use, so the getter can return 1.5 while the scaler acts
        // on 1.
        void set_widthHeightBlend(float value) { m_WidthHeightBlend = value; }
        PhysicalUnit get_unit() { return m_Unit; }
        // Changes both results of the physical mode: from points to inches at 96 DPI the scale
        // factor goes from about 1.33 to 96.
        void set_unit(PhysicalUnit value) { m_Unit = value; }
        float get_fallbackDPI() { return m_FallbackDPI; }
        // Takes effect just while the screen reports a DPI of 0.
        void set_fallbackDPI(float value) { m_FallbackDPI = value; }
        float get_spriteDPI() { return m_SpriteDPI; }
        // A divisor in the physical mode: with the other defaults, going from 96 to 192 halves the
        // reference value from 75 to 37.5.
        void set_spriteDPI(float value) { m_SpriteDPI = value; }
        float get_dynamicBitmapPixelsPerUnit() { return m_DynamicBitmapPixelsPerUnit; }
        // Read for world canvases alone, where a higher value gives sharper generated text.
        void set_dynamicBitmapPixelsPerUnit(float value) { m_DynamicBitmapPixelsPerUnit = value; }

        void OnEnable();
        // Restores the canvas's 1 and 100.
        void OnDisable();
        // Recomputing every frame is how setter calls, screen resizes and DPI changes are noticed;
        // an unchanged result stops in the Apply methods.
        void Update() { CallUpdateScale(this); }
        // Only on a root canvas.
        void UpdateScale();
        // UpdateScale reaches this and the next three by name through CallStep, so renaming one
        // also means changing its TARMIC_METHOD entry and kNames.
        void ScaleWorldCanvas();
        void ScaleConstantPixelSize();
        void ScaleWithScreenSize();
        void ScaleConstantPhysicalSize();
        // The canvas is touched only when the value differs from what this scaler last gave it.
        void ApplyScaleFactor(float value);
        // The physical mode passes a converted value here, not m_ReferencePixelsPerUnit itself.
        void ApplyReferencePixelsPerUnit(float value);

        // Use this to update a scaler from outside: it dispatches to an override, while a direct
        // C++ call of UpdateScale runs this class's version.
        static void CallUpdateScale(CanvasScaler* scaler);

        // This and the Tip functions are named in the attribute lines above; they receive the
        // attribute object and fill in its text.
        static void ComponentMenu(TarmicObject* attribute);
        static void TipScaleMode(TarmicObject* attribute);
        static void TipReferencePixelsPerUnit(TarmicObject* attribute);
        static void TipScaleFactor(TarmicObject* attribute);
        static void TipDesignResolution(TarmicObject* attribute);
        static void TipScreenMatchMode(TarmicObject* attribute);
        static void TipWidthHeightBlend(TarmicObject* attribute);
        static void TipUnit(TarmicObject* attribute);
        static void TipFallbackDPI(TarmicObject* attribute);
        static void TipSpriteDPI(TarmicObject* attribute);
        static void TipDynamicBitmapPixelsPerUnit(TarmicObject* attribute);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::CanvasScaler)
