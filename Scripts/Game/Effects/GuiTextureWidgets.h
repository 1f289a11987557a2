// Screen-space texture widgets that change look under the mouse and send a named message to a
// target object when clicked: a button (colour by hover) and a toggle (texture by hover, colour by
// state, its label tinted brighter).
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GUILayer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace Game
{
    struct GuiTextureButton : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(GuiTextureButton, OrvixEngine::TarmicBehaviour, "Game", "GuiTextureButton")
        TARMIC_FIELD(OrvixEngine::Color, normalColor, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Color, hoverColor, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, message, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, target, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Rect, screenRect, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)

        void Construct();
        // The texture's screen rectangle in the main camera, once.
        void Start();
        void Update();
    };

    struct GuiTextureToggle : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(GuiTextureToggle, OrvixEngine::TarmicBehaviour, "Game", "GuiTextureToggle")
        TARMIC_FIELD(OrvixEngine::Texture*, normalTexture, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Texture*, hoverTexture, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Color, onColor, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Color, offColor, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, isOn, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, message, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, target, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Rect, screenRect, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, hovered, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GUIText*, label, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(Toggle)
        TARMIC_METHOD(Refresh)

        void Construct();
        void Start();
        void Update();
        // Flips the state and tells the target, which is not told the new state.
        void Toggle();
        void Refresh();
    };
}

TARMIC_EXTERN_TABLE(Game::GuiTextureButton)
TARMIC_EXTERN_TABLE(Game::GuiTextureToggle)
