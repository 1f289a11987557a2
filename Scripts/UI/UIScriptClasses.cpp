// The classes of the "OrvixEngine.UI.dll" image.
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Controls/DefaultControlFactory.h"
#include "Scripts/UI/Controls/Dropdown.h"
#include "Scripts/UI/Controls/InputField.h"
#include "Scripts/UI/Controls/ScrollRect.h"
#include "Scripts/UI/Controls/Scrollbar.h"
#include "Scripts/UI/Controls/Selectable.h"
#include "Scripts/UI/Controls/SelectableTypes.h"
#include "Scripts/UI/Controls/Slider.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Core/CanvasElement.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/GraphicCanvasRegistry.h"
#include "Scripts/UI/Core/RectClipperRegistry.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Core/Tweens.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "Scripts/UI/EventSystem/EventTrigger.h"
#include "Scripts/UI/EventSystem/GraphicRaycaster.h"
#include "Scripts/UI/EventSystem/PhysicsRaycaster.h"
#include "Scripts/UI/EventSystem/InputModuleBase.h"
#include "Scripts/UI/EventSystem/PointerInputModuleBase.h"
#include "Scripts/UI/EventSystem/RaycasterBase.h"
#include "Scripts/UI/EventSystem/StandaloneInputModule.h"
#include "Scripts/UI/EventSystem/TouchInputModule.h"
#include "Scripts/UI/EventSystem/UIDispatch.h"
#include "Scripts/UI/EventSystem/UIEvent.h"
#include "Scripts/UI/EventSystem/UIEventHandlers.h"
#include "Scripts/UI/EventSystem/UIRaycastHit.h"
#include "Scripts/UI/Graphics/Graphic.h"
#include "Scripts/UI/Graphics/Image.h"
#include "Scripts/UI/Graphics/Masking.h"
#include "Scripts/UI/Graphics/MeshEffects.h"
#include "Scripts/UI/Graphics/RawImage.h"
#include "Scripts/UI/Graphics/VertexHelper.h"
#include "Scripts/UI/Layout/CanvasScaler.h"
#include "Scripts/UI/Layout/LayoutFitters.h"
#include "Scripts/UI/Layout/LayoutGroups.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"
#include "Scripts/UI/Layout/LayoutQuery.h"
#include "Scripts/UI/Layout/LayoutRebuildTask.h"
#include "Scripts/UI/UIScriptImage.h"

namespace OrvixEngine::UI
{
    // Ties the UI script classes to one image name by listing them at namespace scope, with no
    // function here that calls the entries in turn. The entries sit inside the namespace so that
    // short class names resolve, while the table definitions at the end stand outside it and spell
    // names in full, as the extern table declaration in the layout task's header does. The two
    // lists do separate jobs: UIEventHandler appears in both, whereas LayoutRebuildTask is
    // registered here but gets no table below. A new class therefore needs its header included and
    // an entry here, plus a table definition below only when no other source defines one.
    TARMIC_REGISTER_CLASS(kUIImageName, UIComponent)
    TARMIC_REGISTER_CLASS(kUIImageName, CanvasElement)
    TARMIC_REGISTER_CLASS(kUIImageName, RectClipper)
    TARMIC_REGISTER_CLASS(kUIImageName, CanvasRebuildRegistry)
    TARMIC_REGISTER_CLASS(kUIImageName, RectClipperRegistry)
    TARMIC_REGISTER_CLASS(kUIImageName, ClipRectMath)
    TARMIC_REGISTER_CLASS(kUIImageName, CanvasRectProjector)
    TARMIC_REGISTER_CLASS(kUIImageName, GraphicCanvasRegistry)
    TARMIC_REGISTER_CLASS(kUIImageName, ColorTweenValue)
    TARMIC_REGISTER_CLASS(kUIImageName, FloatTweenValue)
    TARMIC_REGISTER_CLASS(kUIImageName, UIEvent)
    TARMIC_REGISTER_CLASS(kUIImageName, AxisEvent)
    TARMIC_REGISTER_CLASS(kUIImageName, PointerEvent)
    TARMIC_REGISTER_CLASS(kUIImageName, UIRaycastHit)
    TARMIC_REGISTER_CLASS(kUIImageName, UIEventHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, PointerEnterHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, PointerExitHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, PointerDownHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, PointerUpHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, PointerClickHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, DragHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, DropHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, ScrollHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, SelectedUpdateHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, SelectHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, DeselectHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, MoveHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, DragPrepareHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, DragStartHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, DragEndHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, SubmitHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, CancelHandler)
    TARMIC_REGISTER_CLASS(kUIImageName, UIDispatch)
    TARMIC_REGISTER_CLASS(kUIImageName, InputModuleBase)
    TARMIC_REGISTER_CLASS(kUIImageName, MouseButtonRecord)
    TARMIC_REGISTER_CLASS(kUIImageName, MouseButtonSlot)
    TARMIC_REGISTER_CLASS(kUIImageName, MouseState)
    TARMIC_REGISTER_CLASS(kUIImageName, PointerInputModuleBase)
    TARMIC_REGISTER_CLASS(kUIImageName, StandaloneInputModule)
    TARMIC_REGISTER_CLASS(kUIImageName, TouchInputModule)
    TARMIC_REGISTER_CLASS(kUIImageName, RaycasterBase)
    TARMIC_REGISTER_CLASS(kUIImageName, RaycasterRegistry)
    TARMIC_REGISTER_CLASS(kUIImageName, EventSystem)
    TARMIC_REGISTER_CLASS(kUIImageName, TriggerEvent)
    TARMIC_REGISTER_CLASS(kUIImageName, EventTriggerEntry)
    TARMIC_REGISTER_CLASS(kUIImageName, EventTrigger)
    TARMIC_REGISTER_CLASS(kUIImageName, GraphicRaycaster)
    TARMIC_REGISTER_CLASS(kUIImageName, PhysicsRaycaster)
    TARMIC_REGISTER_CLASS(kUIImageName, Physics2DRaycaster)
    TARMIC_REGISTER_CLASS(kUIImageName, VertexHelper)
    TARMIC_REGISTER_CLASS(kUIImageName, IMeshModifier)
    TARMIC_REGISTER_CLASS(kUIImageName, MaterialModifier)
    TARMIC_REGISTER_CLASS(kUIImageName, Graphic)
    TARMIC_REGISTER_CLASS(kUIImageName, RectClippable)
    TARMIC_REGISTER_CLASS(kUIImageName, StencilMaskable)
    TARMIC_REGISTER_CLASS(kUIImageName, ObjectDisposal)
    TARMIC_REGISTER_CLASS(kUIImageName, StencilEntry)
    TARMIC_REGISTER_CLASS(kUIImageName, StencilMaterialCache)
    TARMIC_REGISTER_CLASS(kUIImageName, MaskQueries)
    TARMIC_REGISTER_CLASS(kUIImageName, ClippableGraphic)
    TARMIC_REGISTER_CLASS(kUIImageName, Mask)
    TARMIC_REGISTER_CLASS(kUIImageName, RectMask2D)
    TARMIC_REGISTER_CLASS(kUIImageName, Image)
    TARMIC_REGISTER_CLASS(kUIImageName, RawImage)
    TARMIC_REGISTER_CLASS(kUIImageName, TextFontSettings)
    TARMIC_REGISTER_CLASS(kUIImageName, Text)
    TARMIC_REGISTER_CLASS(kUIImageName, FontTextureTracker)
    TARMIC_REGISTER_CLASS(kUIImageName, BaseMeshEffect)
    TARMIC_REGISTER_CLASS(kUIImageName, Shadow)
    TARMIC_REGISTER_CLASS(kUIImageName, Outline)
    TARMIC_REGISTER_CLASS(kUIImageName, PositionAsUV1)
    TARMIC_REGISTER_CLASS(kUIImageName, BaseVertexEffect)
    TARMIC_REGISTER_CLASS(kUIImageName, LayoutElement)
    TARMIC_REGISTER_CLASS(kUIImageName, ContentSizeFitter)
    TARMIC_REGISTER_CLASS(kUIImageName, AspectRatioFitter)
    TARMIC_REGISTER_CLASS(kUIImageName, LayoutGroup)
    TARMIC_REGISTER_CLASS(kUIImageName, LinearLayoutGroup)
    TARMIC_REGISTER_CLASS(kUIImageName, HorizontalLayoutGroup)
    TARMIC_REGISTER_CLASS(kUIImageName, VerticalLayoutGroup)
    TARMIC_REGISTER_CLASS(kUIImageName, GridLayoutGroup)
    TARMIC_REGISTER_CLASS(kUIImageName, CanvasScaler)
    TARMIC_REGISTER_CLASS(kUIImageName, LayoutSizeProvider)
    TARMIC_REGISTER_CLASS(kUIImageName, LayoutController)
    TARMIC_REGISTER_CLASS(kUIImageName, ChildLayoutController)
    TARMIC_REGISTER_CLASS(kUIImageName, SelfLayoutController)
    TARMIC_REGISTER_CLASS(kUIImageName, LayoutIgnorer)
    TARMIC_REGISTER_CLASS(kUIImageName, LayoutProperty)
    TARMIC_REGISTER_CLASS(kUIImageName, LayoutQuery)
    TARMIC_REGISTER_CLASS(kUIImageName, LayoutRebuildTask)
    // Controls.
    TARMIC_REGISTER_CLASS(kUIImageName, TransitionColors)
    TARMIC_REGISTER_CLASS(kUIImageName, TransitionSprites)
    TARMIC_REGISTER_CLASS(kUIImageName, TransitionTriggerNames)
    TARMIC_REGISTER_CLASS(kUIImageName, NavigationSettings)
    TARMIC_REGISTER_CLASS(kUIImageName, PropertySetHelper)
    TARMIC_REGISTER_CLASS(kUIImageName, Selectable)
    TARMIC_REGISTER_CLASS(kUIImageName, ButtonReleaseRoutine)
    TARMIC_REGISTER_CLASS(kUIImageName, Button)
    TARMIC_REGISTER_CLASS(kUIImageName, ToggleEvent)
    TARMIC_REGISTER_CLASS(kUIImageName, Toggle)
    TARMIC_REGISTER_CLASS(kUIImageName, ToggleGroup)
    TARMIC_REGISTER_CLASS(kUIImageName, ToggleGroupOnWalk)
    TARMIC_REGISTER_CLASS(kUIImageName, SliderEvent)
    TARMIC_REGISTER_CLASS(kUIImageName, Slider)
    TARMIC_REGISTER_CLASS(kUIImageName, ScrollbarEvent)
    TARMIC_REGISTER_CLASS(kUIImageName, ScrollbarRepeatRoutine)
    TARMIC_REGISTER_CLASS(kUIImageName, Scrollbar)
    TARMIC_REGISTER_CLASS(kUIImageName, ScrollRectEvent)
    TARMIC_REGISTER_CLASS(kUIImageName, ScrollRect)
    // Forms: the dropdown, the input field and the default-control factory.
    TARMIC_REGISTER_CLASS(kUIImageName, DropdownOption)
    TARMIC_REGISTER_CLASS(kUIImageName, DropdownOptionList)
    TARMIC_REGISTER_CLASS(kUIImageName, DropdownValueEvent)
    TARMIC_REGISTER_CLASS(kUIImageName, DropdownItem)
    TARMIC_REGISTER_CLASS(kUIImageName, DropdownDestroyRoutine)
    TARMIC_REGISTER_CLASS(kUIImageName, Dropdown)
    TARMIC_REGISTER_CLASS(kUIImageName, TextEvent)
    TARMIC_REGISTER_CLASS(kUIImageName, ValidateInputCallback)
    TARMIC_REGISTER_CLASS(kUIImageName, InputField)
    TARMIC_REGISTER_CLASS(kUIImageName, ControlSprites)
    TARMIC_REGISTER_CLASS(kUIImageName, DefaultControlFactory)
}

// The tables of the classes whose headers have no source of their own.
TARMIC_DEFINE_TABLE(OrvixEngine::UI::UIEventHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::ColorTweenValue)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::FloatTweenValue)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::PointerEnterHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::PointerExitHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::PointerDownHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::PointerUpHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::PointerClickHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::DragHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::DropHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::ScrollHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::SelectedUpdateHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::SelectHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::DeselectHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::MoveHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::DragPrepareHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::DragStartHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::DragEndHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::SubmitHandler)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::CancelHandler)
