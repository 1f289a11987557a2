// The force-touch tracker's refresh.
#include "Scripts/Game/Play/ForceTouchTracker.h"

namespace Game
{
    using OrvixPlugins::ForceTouchList;
    using OrvixPlugins::ForceTouchPlugin;
    using OrvixPlugins::ForceTouchState;

    void ForceTouchTracker::Construct()
    {
        state = ForceTouchState::Undetermined;
        // One list serves the tracker's whole life: Update empties and refills it, so a reader
        // holding the pointer sees its contents change each frame.
        touches = ForceTouchList::New();
    }

    void ForceTouchTracker::Awake()
    {
        s_Instance = this;
        ForceTouchPlugin::StartTracking();
    }

    void ForceTouchTracker::Update()
    {
        state = ForceTouchPlugin::GetForceTouchState();
        // The plug-in refills one shared list on every call: this frame's touches are copied.
        touches->Clear();
        ForceTouchList* tracked = ForceTouchPlugin::GetTouches();
        // The null test comes before get_Count in the condition, so a missing list just leaves
        // this frame without touches.
        for (int32_t i = 0; tracked != nullptr && i < tracked->get_Count(); ++i)
            touches->Add(tracked->get_Item(i));
    }

    void ForceTouchTracker::OnDestroy()
    {
        // If a later tracker has already replaced this one in Awake, destroying the older must not
        // stop the tracking that the newer relies on.
        if (s_Instance == this)
        {
            s_Instance = nullptr;
            ForceTouchPlugin::StopTracking();
        }
    }

    ForceTouchTracker* ForceTouchTracker::GetInstance()
    {
        if (s_Instance != nullptr && !OrvixEngine::Object::IsNativeObjectAlive(s_Instance))
            s_Instance = nullptr;
        return s_Instance;
    }
}

TARMIC_DEFINE_TABLE(Game::ForceTouchTracker)
