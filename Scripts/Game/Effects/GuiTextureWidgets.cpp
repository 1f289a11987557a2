// The GUI-texture widgets.
#include "Scripts/Game/Effects/GuiTextureWidgets.h"

#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Input.h"

namespace Game
{
    namespace
    {
        // Bytes of 255, as the widgets' colours are given.
        OrvixEngine::Color ColourBytes(int r, int g, int b, int a) { return OrvixEngine::Color::Make(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

        // The widget's texture, or null with an error naming its object.
        OrvixEngine::GUITexture* WidgetTexture(OrvixEngine::Component* widget)
        {
            OrvixEngine::GUITexture* texture = widget->GetComponent<OrvixEngine::GUITexture>();
            if (texture == nullptr)
                OrvixEngine::Debug::LogError(
                    Tarmic::StringNewUTF8(("The widget " + Tarmic::StringToUTF8(widget->gameObject()->GetName()) + " has no GUI texture").c_str()), widget);
            return texture;
        }

        // A widget without a texture gets a value-initialised rectangle, after WidgetTexture has
        // logged the error.
        OrvixEngine::Rect WidgetScreenRect(OrvixEngine::Component* widget)
        {
            OrvixEngine::GUITexture* texture = WidgetTexture(widget);
            return texture != nullptr ? texture->GetScreenRect(OrvixEngine::Camera::get_main()) : OrvixEngine::Rect{};
        }

        bool MouseInside(const OrvixEngine::Rect& rect)
        {
            const OrvixEngine::Vector3 mouse = OrvixEngine::Input::get_mousePosition();
            return rect.Contains(OrvixEngine::Vector2::Make(mouse.x, mouse.y));
        }

        // The message goes out with a null argument. A missing target or message name logs an
        // error and sends nothing.
        void TellTarget(OrvixEngine::Component* widget, OrvixEngine::GameObject* target, TarmicString* message)
        {
            if (!OrvixEngine::Object::OpImplicit(target) || message == nullptr)
            {
                OrvixEngine::Debug::LogError(
                    Tarmic::StringNewUTF8(("The widget " + Tarmic::StringToUTF8(widget->gameObject()->GetName()) + " has no target or message").c_str()), widget);
                return;
            }
            target->SendMessage(message, nullptr);
        }
    }

    // Both colours start equal, each channel 128 / 255 = about 0.5, so hovering shows no change
    // until one of them is set differently.
    void GuiTextureButton::Construct()
    {
        normalColor = ColourBytes(128, 128, 128, 128);
        hoverColor = ColourBytes(128, 128, 128, 128);
    }

    // Update tests the mouse against this stored rectangle, so code that moves the texture later
    // has to store a new one.
    void GuiTextureButton::Start() { screenRect = WidgetScreenRect(this); }

    // The colour is written every frame, so a colour set on the texture elsewhere lasts only until
    // the next Update. The message goes out on the frame the button is pressed inside the
    // rectangle, so holding it sends nothing more.
    void GuiTextureButton::Update()
    {
        OrvixEngine::GUITexture* texture = WidgetTexture(this);
        if (texture == nullptr)
            return;
        if (!MouseInside(screenRect))
        {
            texture->set_color(normalColor);
            return;
        }
        texture->set_color(hoverColor);
        if (OrvixEngine::Input::GetMouseButtonDown(0))
            TellTarget(this, target, message);
    }

    // On and off share the same grey and differ in alpha, about 0.5 against 48 / 255 = 0.19. The
    // toggle starts on without telling its target, so the target's own starting state has to
    // agree.
    void GuiTextureToggle::Construct()
    {
        onColor = ColourBytes(128, 128, 128, 128);
        offColor = ColourBytes(128, 128, 128, 48);
        isOn = true;
    }

    void GuiTextureToggle::Start()
    {
        screenRect = WidgetScreenRect(this);
        // The label is looked up before Refresh, which tints it.
        label = GetComponentInChildren<OrvixEngine::GUIText>();
        Refresh();
    }

    void GuiTextureToggle::Update()
    {
        hovered = MouseInside(screenRect);
        // Toggling comes before Refresh, so a click shows its new colour in the same frame.
        if (hovered && OrvixEngine::Input::GetMouseButtonDown(0))
            Toggle();
        Refresh();
    }

    void GuiTextureToggle::Toggle()
    {
        // The state flips before the message goes out, so a receiver that reads isOn sees the new
        // value. It flips even when there is no target to tell.
        isOn = !isOn;
        TellTarget(this, target, message);
    }

    void GuiTextureToggle::Refresh()
    {
        OrvixEngine::GUITexture* texture = WidgetTexture(this);
        if (texture == nullptr)
            return;
        texture->set_texture(hovered ? hoverTexture : normalTexture);
        const OrvixEngine::Color c = isOn ? onColor : offColor;
        texture->set_color(c);
        // The label is optional. Its tint follows the state: a channel of 128 / 255 becomes about
        // 0.88, and the off alpha of 0.19 about 0.33.
        if (OrvixEngine::Object::OpImplicit(label))
            label->set_color(OrvixEngine::Color::Make(c.r * 1.75f, c.g * 1.75f, c.b * 1.75f, c.a * 1.75f));
    }
}

TARMIC_DEFINE_TABLE(Game::GuiTextureButton)
TARMIC_DEFINE_TABLE(Game::GuiTextureToggle)
