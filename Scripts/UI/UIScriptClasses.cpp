// The classes of the "OrvixEngine.UI.dll" image.
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "Scripts/UI/EventSystem/InputModuleBase.h"
#include "Scripts/UI/EventSystem/RaycasterBase.h"
#include "Scripts/UI/EventSystem/UIDispatch.h"
#include "Scripts/UI/EventSystem/UIEvent.h"
#include "Scripts/UI/EventSystem/UIEventHandlers.h"
#include "Scripts/UI/EventSystem/UIRaycastHit.h"
#include "Scripts/UI/UIScriptImage.h"

namespace OrvixEngine::UI
{
    TARMIC_REGISTER_CLASS(kUIImageName, UIComponent)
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
    TARMIC_REGISTER_CLASS(kUIImageName, RaycasterBase)
    TARMIC_REGISTER_CLASS(kUIImageName, RaycasterRegistry)
    TARMIC_REGISTER_CLASS(kUIImageName, EventSystem)
}
