// Three small layout components: a layout element overriding the sizes its object reports (or
// leaving it out of its parent's group), a fitter sizing its own rect to the reported minimum or
// preferred size, and a fitter keeping its rect at a width-to-height ratio.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"

namespace OrvixEngine::UI
{
    // Holds plain numbers and a flag that layout code reads through the two interfaces; it never
    // resizes a rect itself. Its setters go through Store, so a real change leads to a layout
    // request.
    struct LayoutElement : UIComponent
    {
        // In these lists an attribute line belongs to the entry just above it, so a new field has
        // to be inserted together with its own SerializeField line.
        TARMIC_CLASS(LayoutElement, UIComponent, "OrvixEngine.UI", "LayoutElement")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &LayoutElement::ComponentMenu)
        TARMIC_IMPLEMENTS(LayoutSizeProvider)
        TARMIC_IMPLEMENTS(LayoutIgnorer)
        TARMIC_FIELD(bool, m_IgnoreLayout, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_MinWidth, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_MinHeight, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_PreferredWidth, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_PreferredHeight, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_FlexibleWidth, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_FlexibleHeight, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_ignoreLayout, Tarmic::kVirtual)
        TARMIC_METHOD(set_ignoreLayout, Tarmic::kVirtual)
        TARMIC_METHOD(CalculateInputHorizontal, Tarmic::kVirtual)
        TARMIC_METHOD(CalculateInputVertical, Tarmic::kVirtual)
        TARMIC_METHOD(get_minWidth, Tarmic::kVirtual)
        TARMIC_METHOD(set_minWidth, Tarmic::kVirtual)
        TARMIC_METHOD(get_minHeight, Tarmic::kVirtual)
        TARMIC_METHOD(set_minHeight, Tarmic::kVirtual)
        TARMIC_METHOD(get_preferredWidth, Tarmic::kVirtual)
        TARMIC_METHOD(set_preferredWidth, Tarmic::kVirtual)
        TARMIC_METHOD(get_preferredHeight, Tarmic::kVirtual)
        TARMIC_METHOD(set_preferredHeight, Tarmic::kVirtual)
        TARMIC_METHOD(get_flexibleWidth, Tarmic::kVirtual)
        TARMIC_METHOD(set_flexibleWidth, Tarmic::kVirtual)
        TARMIC_METHOD(get_flexibleHeight, Tarmic::kVirtual)
        TARMIC_METHOD(set_flexibleHeight, Tarmic::kVirtual)
        TARMIC_METHOD(get_layoutPriority, Tarmic::kVirtual)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(OnTransformParentChanged, Tarmic::kOverride)
        TARMIC_METHOD(OnBeforeTransformParentChanged, Tarmic::kOverride)
        TARMIC_METHOD(OnDidApplyAnimationProperties, Tarmic::kOverride)

        void Construct();
        // Read by LayoutGroup while it collects children. True drops this object from the group,
        // unless another ignorer on the same object answers false, which keeps it.
        bool get_ignoreLayout() { return m_IgnoreLayout; }
        void set_ignoreLayout(bool value) { Store(m_IgnoreLayout, value); }
        // Both calculation steps are empty because the sizes are stored values with nothing to
        // work out; the size provider interface still needs them.
        void CalculateInputHorizontal() {}
        void CalculateInputVertical() {}
        // A negative size is no opinion: the other providers on the object decide it.
        float get_minWidth() { return m_MinWidth; }
        // Not clamped: passing -1 withdraws the override and hands the minimum width back to the
        // other providers. The five size setters below behave the same way.
        void set_minWidth(float value) { Store(m_MinWidth, value); }
        float get_minHeight() { return m_MinHeight; }
        void set_minHeight(float value) { Store(m_MinHeight, value); }
        float get_preferredWidth() { return m_PreferredWidth; }
        void set_preferredWidth(float value) { Store(m_PreferredWidth, value); }
        float get_preferredHeight() { return m_PreferredHeight; }
        void set_preferredHeight(float value) { Store(m_PreferredHeight, value); }
        float get_flexibleWidth() { return m_FlexibleWidth; }
        // A weight, not a length. A row or column shares its leftover space by these: with 200
        // left over, weights 1 and 3 receive 50 and 150.
        void set_flexibleWidth(float value) { Store(m_FlexibleWidth, value); }
        float get_flexibleHeight() { return m_FlexibleHeight; }
        void set_flexibleHeight(float value) { Store(m_FlexibleHeight, value); }
        // Above the images', texts' and groups' 0.
        int32_t get_layoutPriority() { return 1; }
        void OnEnable() { RequestLayout(); }
        void OnDisable() { RequestLayout(); }
        void OnTransformParentChanged() { RequestLayout(); }
        // Together with the hook above, this covers both sides of a move: here the object still
        // has its old parent, there it already has the new one.
        void OnBeforeTransformParentChanged() { RequestLayout(); }
        // Animation writes the fields without going through the setters, so Store never sees the
        // change and the request has to be made here.
        void OnDidApplyAnimationProperties() { RequestLayout(); }

        static void ComponentMenu(TarmicObject* attribute);

    private:
        // Defined in the .cpp file and instantiated there for bool and float; a setter for another
        // field type needs its own instantiation.
        template<class T>
        void Store(T& field, T value);
        void RequestLayout();
    };

    // How a fitter treats one axis. The numbers end up in serialized fields, so renumbering would
    // change the meaning of saved data.
    enum class FitMode : int32_t
    {
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2,
    };
    // The names and numbers are written out a second time here and must be kept in step with the
    // enum above.
    TARMIC_ENUM(FitMode, "OrvixEngine.UI", "FitMode", { "Unconstrained", 0 }, { "MinSize", 1 }, { "PreferredSize", 2 })

    struct ContentSizeFitter : UIComponent
    {
        // m_Rect has no SerializeField line because it is a cache that Rect() fills on demand.
        TARMIC_CLASS(ContentSizeFitter, UIComponent, "OrvixEngine.UI", "ContentSizeFitter")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &ContentSizeFitter::ComponentMenu)
        TARMIC_IMPLEMENTS(SelfLayoutController)
        TARMIC_FIELD(FitMode, m_HorizontalFit, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(FitMode, m_VerticalFit, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(RectTransform*, m_Rect, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_horizontalFit)
        TARMIC_METHOD(set_horizontalFit)
        TARMIC_METHOD(get_verticalFit)
        TARMIC_METHOD(set_verticalFit)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(OnRectTransformDimensionsChange, Tarmic::kOverride)
        TARMIC_METHOD(ApplyLayoutHorizontal, Tarmic::kVirtual)
        TARMIC_METHOD(ApplyLayoutVertical, Tarmic::kVirtual)

        FitMode get_horizontalFit() { return m_HorizontalFit; }
        void set_horizontalFit(FitMode value);
        FitMode get_verticalFit() { return m_VerticalFit; }
        // Like the horizontal setter, requests a layout only when the mode really changes; the new
        // size is applied later, by the ApplyLayout methods.
        void set_verticalFit(FitMode value);
        void OnEnable() { RequestLayout(); }
        void OnDisable();
        // Requests a rebuild instead of resizing on the spot, unlike the aspect ratio fitter's
        // hook.
        void OnRectTransformDimensionsChange() { RequestLayout(); }
        void ApplyLayoutHorizontal() { FitAxis(0); }
        // Axis 1 is the height. It is fitted separately from the width, so its size query runs
        // when this step does and not earlier.
        void ApplyLayoutVertical() { FitAxis(1); }

        static void ComponentMenu(TarmicObject* attribute);

    private:
        RectTransform* Rect();
        // The reported minimum or preferred size on the axis, keeping the anchors.
        void FitAxis(int32_t axis);
        void RequestLayout();
    };

    // Which side the ratio fitter computes, and from what. These numbers are serialized too, so
    // existing values must keep their meaning.
    enum class AspectMode : int32_t
    {
        None = 0,
        // The width is the input and the height is overwritten; the next mode swaps the two roles.
        // Neither touches the anchors.
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        // The largest rect of the given ratio that stays inside the parent, leaving a gap on one
        // axis unless the ratios match.
        FitInParent = 3,
        // The smallest rect of the given ratio that covers the parent, sticking out on one axis
        // unless the ratios match.
        EnvelopeParent = 4,
    };
    // Has to list the same names and numbers as the enum above.
    TARMIC_ENUM(AspectMode, "OrvixEngine.UI", "AspectMode", { "None", 0 }, { "WidthControlsHeight", 1 }, { "HeightControlsWidth", 2 },
        { "FitInParent", 3 }, { "EnvelopeParent", 4 })

    struct AspectRatioFitter : UIComponent
    {
        // The cached rect and the warning flag are runtime state and carry no SerializeField line.
        TARMIC_CLASS(AspectRatioFitter, UIComponent, "OrvixEngine.UI", "AspectRatioFitter")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &AspectRatioFitter::ComponentMenu)
        TARMIC_IMPLEMENTS(SelfLayoutController)
        TARMIC_FIELD(AspectMode, m_AspectMode, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_AspectRatio, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(RectTransform*, m_Rect, Tarmic::kFieldPrivate)
        // Said once per fitter: a ratio that no rect can have.
        TARMIC_FIELD(bool, m_WarnedRatio, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_aspectMode)
        TARMIC_METHOD(set_aspectMode)
        TARMIC_METHOD(get_aspectRatio)
        TARMIC_METHOD(set_aspectRatio)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(OnRectTransformDimensionsChange, Tarmic::kOverride)
        TARMIC_METHOD(ApplyLayoutHorizontal, Tarmic::kVirtual)
        TARMIC_METHOD(ApplyLayoutVertical, Tarmic::kVirtual)

        void Construct() { m_AspectRatio = 1.0f; }
        AspectMode get_aspectMode() { return m_AspectMode; }
        void set_aspectMode(AspectMode value);
        // Width divided by height.
        float get_aspectRatio() { return m_AspectRatio; }
        // Stores the number unchecked, so the getter can return an unusable ratio; ApplyRatio does
        // the rejecting.
        void set_aspectRatio(float value);
        void OnEnable() { ApplyNow(); }
        // Asks for a rebuild but restores nothing: size and anchors stay as the fitter last set
        // them.
        void OnDisable();
        // Skips ApplyNow, since ApplyRatio makes the active test itself.
        void OnRectTransformDimensionsChange() { ApplyRatio(); }
        // The self controller steps are empty because this fitter resizes when enabled, when a
        // setter changes a value and when dimensions change.
        void ApplyLayoutHorizontal() {}
        void ApplyLayoutVertical() {}

        // At once, not through the layout rebuild. A ratio of zero, negative or not finite leaves
        // the rect as it is, with one warning.
        void ApplyRatio();

        static void ComponentMenu(TarmicObject* attribute);

    private:
        RectTransform* Rect();
        void ApplyNow();
    };
}

// Each of the three components needs a matching TARMIC_DEFINE_TABLE line in the .cpp file.
TARMIC_EXTERN_TABLE(OrvixEngine::UI::LayoutElement)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::ContentSizeFitter)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::AspectRatioFitter)
