// What the play scene's menu writers share: the menus' colours, their rect placements, and the
// builder whose rects, images, labels, buttons and windows go through the tools' health flag.
#pragma once

#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/UIScene.h"

namespace MenuKit
{
    using OrvixEngine::Color;

    // With an alpha of 0.55 the shade darkens what lies behind a window without hiding it.
    const Color kShade = Color::Make(0.02f, 0.05f, 0.15f, 0.55f);
    const Color kPanel = Color::Make(0.93f, 0.96f, 1.0f, 0.97f);
    const Color kButton = Color::Make(0.12f, 0.32f, 0.78f, 1.0f);
    // Deep enough that the white labels on it read (a contrast above 5:1).
    const Color kWarm = Color::Make(0.72f, 0.28f, 0.0f, 1.0f);
    const Color kInk = Color::Make(0.08f, 0.12f, 0.35f, 1.0f);
    const Color kWhite = Color::Make(1.0f, 1.0f, 1.0f, 1.0f);
    const Color kClear = Color::Make(1.0f, 1.0f, 1.0f, 0.0f);

    // Both anchors are the same point, so the size delta is the rect's whole size, and x and y run
    // from that point to the rect's middle. With the anchor at (0, 1), At(40, -40, ...) centres a
    // rect 40 units right of the parent's top-left corner and 40 below it.
    inline UIRectSettings At(float x, float y, float width, float height, const Vector2f& anchor = Vector2f(0.5f, 0.5f))
    {
        UIRectSettings settings;
        settings.anchorMin = anchor;
        settings.anchorMax = anchor;
        settings.pivot = Vector2f(0.5f, 0.5f);
        settings.anchoredPosition = Vector2f(x, y);
        settings.sizeDelta = Vector2f(width, height);
        return settings;
    }

    // The anchors sit on the parent's opposite corners and the size delta adds nothing, so the
    // rect follows the parent's size.
    inline UIRectSettings Filling()
    {
        UIRectSettings settings;
        settings.anchorMin = Vector2f(0.0f, 0.0f);
        settings.anchorMax = Vector2f(1.0f, 1.0f);
        settings.sizeDelta = Vector2f(0.0f, 0.0f);
        return settings;
    }

    // Null in gives null out, so an optional script reference can be passed without a check.
    inline Object* NativeOf(OrvixEngine::Object* script) { return script != nullptr ? static_cast<Object*>(script->GetCachedPtr()) : nullptr; }

    // The menus' builder: every part goes through the tools' health flag.
    struct MenuBuilder
    {
        // Held by reference, so the tools must outlive the builder. Their flag is itself a
        // reference, which is why it can be cleared through const tools.
        const MenuContentTools& tools;

        // Once the flag is down this makes nothing, returns null and leaves the flag down. A run
        // of calls can therefore go unchecked and be judged by the flag at the end.
        GameObject* MenuRect(const char* name, GameObject* parent, const UIRectSettings& place)
        {
            GameObject* rect = tools.ok ? MakeUIRect(name, place, parent) : nullptr;
            tools.ok = rect != nullptr;
            return rect;
        }

        template<class T>
        T* MenuBehaviour(GameObject* host)
        {
            T* behaviour = tools.ok && host != nullptr ? AddBehaviour<T>(tools.kit, *host) : nullptr;
            tools.ok = behaviour != nullptr;
            return behaviour;
        }

        // The canvas renderer goes on before the graphic. A null host clears the flag instead of
        // being dereferenced, so the result of MenuRect can be passed straight in.
        template<class T>
        T* MenuGraphic(GameObject* host)
        {
            tools.ok = tools.ok && host != nullptr && AddUICanvasRenderer(*host) != nullptr;
            return MenuBehaviour<T>(host);
        }

        // The rect comes back even when its image could not be added; only the flag tells the two
        // cases apart.
        GameObject* MenuImage(const char* name, GameObject* parent, const UIRectSettings& place, const Color& colour)
        {
            GameObject* rect = MenuRect(name, parent, place);
            if (OrvixEngine::UI::Image* image = MenuGraphic<OrvixEngine::UI::Image>(rect))
                image->m_Color = colour;
            return rect;
        }

        OrvixEngine::UI::Text* MenuLabel(GameObject* parent, const char* name, const UIRectSettings& place, const char* text, int32_t size, const Color& colour)
        {
            OrvixEngine::UI::Text* label = MenuGraphic<OrvixEngine::UI::Text>(MenuRect(name, parent, place));
            if (label == nullptr)
                return nullptr;
            // The font settings are written through without a check, so a text just added must
            // already have them.
            label->m_Text = Tarmic::StringNewUTF8(text);
            label->m_FontSettings->m_Font = Wrap<OrvixEngine::Font>(tools.font);
            label->m_FontSettings->m_FontSize = size;
            label->m_FontSettings->m_Alignment = OrvixEngine::TextAnchor::MiddleCenter;
            label->m_Color = colour;
            return label;
        }

        // A button whose click calls the target's method (with the boolean when one is given); with a
        // text, a white label fills it.
        OrvixEngine::UI::Button* MenuButton(const char* name, GameObject* parent, const UIRectSettings& place, const Color& colour, const char* text, Object* target,
            const char* method, const bool* argument = nullptr, OrvixEngine::UI::Text** label = nullptr)
        {
            GameObject* host = MenuImage(name, parent, place, colour);
            // While the flag holds, the host is known to exist, because MenuImage clears the flag
            // when its rect fails.
            TarmicBehaviour* button = tools.ok ? AddUIButton(*host, tools.uiScripts) : nullptr;
            tools.ok = button != nullptr && AddUIButtonListener(*button, target, method, argument);
            if (!tools.ok)
                return nullptr;
            if (text != nullptr)
            {
                // The label is made a child of the button under the button's name plus "Label". If
                // it fails, the flag falls and the caller's label is set to null, but the button
                // is still returned.
                OrvixEngine::UI::Text* made = MenuLabel(host, (std::string(name) + "Label").c_str(), Filling(), text, 20, kWhite);
                if (label != nullptr)
                    *label = made;
            }
            // The behaviour gives its script instance, which is cast unchecked; AddUIButton has to
            // have made a Button.
            return static_cast<OrvixEngine::UI::Button*>(static_cast<TarmicObject*>(button->GetInstance()));
        }

        // A window's object over the whole canvas, its shade, and its panel in the middle.
        GameObject* MenuWindow(const char* name, GameObject* canvas, const Vector2f& panelSize, GameObject*& panel)
        {
            // The shade and the panel are siblings under the host, the shade made first so that
            // the panel comes after it. Hiding the host therefore hides both. The panel goes out
            // through the reference and is null when it could not be made.
            GameObject* host = MenuRect(name, canvas, Filling());
            MenuImage((std::string(name) + "Shade").c_str(), host, Filling(), kShade);
            panel = MenuImage((std::string(name) + "Panel").c_str(), host, At(0.0f, 0.0f, panelSize.x, panelSize.y), kPanel);
            return host;
        }
    };
}
