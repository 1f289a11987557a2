// The play scene's force-touch input: over the force-touch plug-in, the capability state and the
// tracked touches, refreshed once a frame, and the live instance the HUD reads.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Plugins/ForceTouch/ForceTouchPlugin.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    struct ForceTouchTracker : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ForceTouchTracker, OrvixEngine::TarmicBehaviour, "Game", "ForceTouchTracker")
        TARMIC_STATIC_FIELD(ForceTouchTracker*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixPlugins::ForceTouchState, state, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixPlugins::ForceTouchList*, touches, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(OnDestroy)
        TARMIC_METHOD(GetInstance)

        void Construct();
        // Becomes the live instance and starts the plug-in's tracking.
        void Awake();
        void Update();
        void OnDestroy();
        // Null when the scene has none, or its one was destroyed.
        static ForceTouchTracker* GetInstance();
    };
}

TARMIC_EXTERN_TABLE(Game::ForceTouchTracker)
