// The event system's module choice, selection, raycasts and hit ranking.
#include "Scripts/UI/EventSystem/EventSystem.h"

#include <cmath>
#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/UI/EventSystem/RaycasterBase.h"
#include "Scripts/UI/EventSystem/UIDispatch.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // Decides which input module drives the UI, which object is selected and which raycast hit
        // lies on top. RefreshModules builds the module list; Update ticks those modules, picks
        // one through SwitchModule and lets it process input. Selection changes go through
        // SetSelectedObject, which notifies the old object and then the new one. RaycastAll
        // gathers hits from the registered raycasters and sorts them with CompareHits. One static
        // field names the system in charge, and Update does nothing on any other.
        constexpr int32_t kDefaultDragThreshold = 5;

        // The greater value ranks first.
        template<class T>
        int32_t GreaterFirst(T a, T b)
        {
            // Callers must rule out equality first, since equal values give 1 whichever way round
            // they are passed.
            return a > b ? -1 : 1;
        }

        // The smaller value ranks first; a NaN counts as smaller than every number.
        int32_t SmallerFirst(float a, float b)
        {
            const bool nanA = std::isnan(a), nanB = std::isnan(b);
            // NaN compares false with everything, so it needs its own place for the order to stay
            // consistent: NaN against 3 gives -1, 3 against NaN gives 1, and two NaNs tie.
            if (nanA || nanB)
                return nanA == nanB ? 0 : (nanA ? -1 : 1);
            if (a == b)
                return 0;
            return a < b ? -1 : 1;
        }
    }

    void EventSystem::Construct()
    {
        m_InputModules = ModuleList::New();
        m_NavigationEventsEnabled = true;
        m_DragThreshold = kDefaultDragThreshold;
    }

    // The first live system to be enabled takes charge; one enabled later does not displace it.
    void EventSystem::OnEnable()
    {
        if (!Object::OpImplicit(s_ActiveSystem))
            s_ActiveSystem = this;
    }

    void EventSystem::OnDisable()
    {
        if (Object::OpImplicit(m_ActiveModule))
            InputModuleBase::CallDeactivate(m_ActiveModule);
        // With the field cleared, a module chosen after re-enabling counts as a change in
        // SwitchModule and is activated again.
        m_ActiveModule = nullptr;
        // A system that was not in charge leaves the other's claim alone.
        if (s_ActiveSystem == this)
            s_ActiveSystem = nullptr;
    }

    // The list keeps the order in which GetComponents delivers the modules, and Update gives
    // earlier ones precedence.
    void EventSystem::RefreshModules()
    {
        m_InputModules->Clear();
        GetComponents<InputModuleBase>(m_InputModules);
        // Walking backwards means a removal shifts only entries that were already checked.
        for (int32_t i = m_InputModules->get_Count() - 1; i >= 0; --i)
        {
            InputModuleBase* module = m_InputModules->get_Item(i);
            if (!Object::OpImplicit(module) || !IsComponentActive(module))
                m_InputModules->RemoveAt(i);
        }
    }

    // The old module is deactivated before the new one is activated, and m_ActiveModule still
    // names the old one during both calls. Choosing the current module again does nothing.
    void EventSystem::SwitchModule(InputModuleBase* module)
    {
        if (module == m_ActiveModule)
            return;
        if (Object::OpImplicit(m_ActiveModule))
            InputModuleBase::CallDeactivate(m_ActiveModule);
        if (Object::OpImplicit(module))
            InputModuleBase::CallActivate(module);
        m_ActiveModule = module;
    }

    void EventSystem::Update()
    {
        if (s_ActiveSystem != this)
            return;
        // Live modules are ticked whether or not they are the active one, so each has had its tick
        // before the choice below asks whether it should activate.
        for (int32_t i = 0; i < m_InputModules->get_Count(); ++i)
            if (InputModuleBase* module = m_InputModules->get_Item(i); Object::OpImplicit(module))
                InputModuleBase::CallTick(module);

        bool changed = false;
        for (int32_t i = 0; i < m_InputModules->get_Count(); ++i)
        {
            InputModuleBase* module = m_InputModules->get_Item(i);
            if (!Object::OpImplicit(module))
                continue;
            // The first supported module that wants to be active wins, even over a current module
            // further down the list. With A before B and B active, A takes over as soon as it
            // asks; if neither asks, B stays.
            if (InputModuleBase::CallIsSupported(module) && InputModuleBase::CallShouldActivate(module))
            {
                if (module != m_ActiveModule)
                {
                    SwitchModule(module);
                    changed = true;
                }
                // The search ends here even when the winner is already active; otherwise a later
                // module could take its place in the same pass.
                break;
            }
        }
        // With no live active module, the first supported one is taken without asking whether it
        // wants to activate, so there is a module to work with when any is supported.
        if (!Object::OpImplicit(m_ActiveModule))
        {
            for (int32_t i = 0; i < m_InputModules->get_Count(); ++i)
            {
                InputModuleBase* module = m_InputModules->get_Item(i);
                if (Object::OpImplicit(module) && InputModuleBase::CallIsSupported(module))
                {
                    SwitchModule(module);
                    changed = true;
                    break;
                }
            }
        }
        // A module switched in during this call waits until the next Update to process, which
        // keeps activation and input handling apart.
        if (!changed && Object::OpImplicit(m_ActiveModule))
            InputModuleBase::CallProcess(m_ActiveModule);
    }

    UIEvent* EventSystem::DefaultEvent()
    {
        // One event is made on first use and reset for each caller, so its contents last only
        // until the next call.
        if (m_DefaultEvent == nullptr)
            m_DefaultEvent = UIEvent::New(this);
        m_DefaultEvent->Reset();
        return m_DefaultEvent;
    }

    void EventSystem::SetSelectedObject(GameObject* selected, UIEvent* data)
    {
        // Select and deselect handlers run inside this method. If one of them tries to change the
        // selection, the attempt is logged and dropped, so the outer change can finish in order.
        if (m_IsSelecting)
        {
            const std::string name = Object::OpImplicit(selected) ? Tarmic::StringToUTF8(selected->GetName()) : std::string("null");
            Debug::LogError(Tarmic::StringNewUTF8(("Attempting to select " + name + " while already selecting an object.").c_str()), this);
            return;
        }
        m_IsSelecting = true;
        // Selecting the current object again sends no events, but the flag must still be cleared
        // or later selections would be refused.
        if (Object::OpEquality(selected, m_SelectedObject))
        {
            m_IsSelecting = false;
            return;
        }
        // The deselect handlers run while m_SelectedObject still names the old object; the field
        // changes before the select handlers run, so they see the new one.
        UIDispatch::Send<DeselectHandler>(m_SelectedObject, data, UIDispatch::Handler<DeselectHandler>());
        m_SelectedObject = selected;
        UIDispatch::Send<SelectHandler>(m_SelectedObject, data, UIDispatch::Handler<SelectHandler>());
        m_IsSelecting = false;
    }

    void EventSystem::SetSelectedObject(GameObject* selected)
    {
        SetSelectedObject(selected, DefaultEvent());
    }

    void EventSystem::RaycastAll(PointerEvent* pointer, HitList* hits)
    {
        // The caller's list is reused, and hits from an earlier raycast are dropped first.
        hits->Clear();
        RaycasterRegistry::RaycasterList* raycasters = RaycasterRegistry::get_All();
        for (int32_t i = 0; i < raycasters->get_Count(); ++i)
        {
            RaycasterBase* raycaster = raycasters->get_Item(i);
            // Raycasters that are destroyed or inactive stay in the registry list but add no hits.
            if (!Object::OpImplicit(raycaster) || !IsComponentActive(raycaster))
                continue;
            RaycasterBase::CallRaycast(raycaster, pointer, hits);
        }
        // The comparison is built once and kept in a static for later raycasts.
        if (s_HitComparison == nullptr)
            s_HitComparison = HitComparison::FromLambda([](UIRaycastHit a, UIRaycastHit b) { return CompareHits(a, b); });
        hits->SortWith(s_HitComparison);
    }

    // A negative result puts a in front. Each rule decides only if those before it tied, so a hit
    // with a higher sorting order beats a nearer one with a lower order.
    int32_t EventSystem::CompareHits(UIRaycastHit a, UIRaycastHit b)
    {
        RaycasterBase* casterA = a.GetRaycaster();
        RaycasterBase* casterB = b.GetRaycaster();
        // Hits from one raycaster share its camera and priorities, so those rules are skipped.
        if (!Object::OpEquality(casterA, casterB))
        {
            Camera* cameraA = RaycasterBase::CallEventCamera(casterA);
            Camera* cameraB = RaycasterBase::CallEventCamera(casterB);
            // Camera depth counts only when both raycasters have a live camera and the depths
            // differ: 1 against 0 gives -1, putting the first hit on top. Otherwise the
            // raycasters' sort order decides, then their render order.
            if (Object::OpImplicit(cameraA) && Object::OpImplicit(cameraB) && cameraA->get_depth() != cameraB->get_depth())
                return GreaterFirst(cameraA->get_depth(), cameraB->get_depth());
            const int32_t sortA = RaycasterBase::CallSortOrderPriority(casterA), sortB = RaycasterBase::CallSortOrderPriority(casterB);
            if (sortA != sortB)
                return GreaterFirst(sortA, sortB);
            const int32_t renderA = RaycasterBase::CallRenderOrderPriority(casterA), renderB = RaycasterBase::CallRenderOrderPriority(casterB);
            if (renderA != renderB)
                return GreaterFirst(renderA, renderB);
        }
        if (a.sortingLayer != b.sortingLayer)
        {
            // Differing ids show only that the layers are not the same; the rank comes from the
            // layer values looked up for them.
            const int32_t layerA = SortingLayer::GetLayerValueFromID(a.sortingLayer), layerB = SortingLayer::GetLayerValueFromID(b.sortingLayer);
            if (layerA != layerB)
                return GreaterFirst(layerA, layerB);
        }
        if (a.sortingOrder != b.sortingOrder)
            return GreaterFirst(a.sortingOrder, b.sortingOrder);
        if (a.depth != b.depth)
            return GreaterFirst(a.depth, b.depth);
        // The nearer hit goes first: 2 against 5 gives -1. Equal distances fall through to the
        // index, where the lower one goes first.
        if (const int32_t byDistance = SmallerFirst(a.distance, b.distance); byDistance != 0)
            return byDistance;
        return SmallerFirst(a.index, b.index);
    }

    bool EventSystem::IsPointerOverObject(int32_t pointerId)
    {
        // Without a live module there is nothing to ask, so the answer is false for every pointer
        // id.
        if (!Object::OpImplicit(m_ActiveModule))
            return false;
        return InputModuleBase::CallIsPointerOverObject(m_ActiveModule, pointerId);
    }

    TarmicString* EventSystem::ToString()
    {
        // With nothing selected and no module, the text is "Selected:", three line breaks and "No
        // module".
        std::string text = "Selected:" + (Object::OpImplicit(m_SelectedObject) ? Tarmic::StringToUTF8(m_SelectedObject->GetName()) : std::string());
        text += "\n\n\n";
        text += Object::OpImplicit(m_ActiveModule) ? Tarmic::StringToUTF8(Tarmic::ObjectCallToString(m_ActiveModule)) : std::string("No module");
        return Tarmic::StringNewUTF8(text.c_str());
    }

    // Fills in an attribute object supplied by the caller, as the two methods below do. The cast
    // is unchecked, so the argument must be of the matching attribute type.
    void EventSystem::ComponentMenu(TarmicObject* attribute)
    {
        AddComponentMenu* menu = static_cast<AddComponentMenu*>(attribute);
        menu->m_AddComponentMenu = Tarmic::StringNewUTF8("Event/Event System");
    }

    void EventSystem::FormerInitialSelection(TarmicObject* attribute)
    {
        static_cast<Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNewUTF8("m_Selected");
    }

    void EventSystem::LastSelectedObsolete(TarmicObject* attribute)
    {
        static_cast<System::ObsoleteAttribute*>(attribute)->_message = Tarmic::StringNewUTF8("lastSelectedGameObject is no longer supported");
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::EventSystem)
