/*
 * Builds the message banner as a fixed holder with a moving strip inside, the strip carrying a
 * plate image and a text line, and hands it to the game controller. The canvas is searched for the
 * play button before anything is made, because the holder later takes that button's place among
 * the children. Failures are logged and also clear the shared ok flag of the tools.
 */
#include "tools/DefaultData/Game/BannerContent.h"

#include <string>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Play/ControlHud.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tools/DefaultData/Game/HudContent.h"
#include "tools/DefaultData/Game/MenuBuilder.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/UIScene.h"

namespace
{
    // Dark enough over the brightest ice and the sky for the white line to read.
    const OrvixEngine::Color kBannerPlate = OrvixEngine::Color::Make(0.06f, 0.1f, 0.3f, 0.92f);
    constexpr int32_t kBannerFontSize = 24;
}

bool AddMessageBanner(const MenuContentTools& tools, GameObject& canvas, Game::GameController& controller)
{
    Transform* canvasTransform = TransformOf(&canvas);
    // Stays -1 when no child has the name; with several such children the last one counts, since
    // the search runs to the end.
    int32_t below = -1;
    for (int32_t i = 0; i < canvasTransform->GetChildrenCount(); ++i)
        if (canvasTransform->GetChild(i).GetGameObject().GetName() == std::string(kHudPanelsBelow))
            below = i;
    if (below < 0)
    {
        tools.ok = false;
        ErrorString("The play scene's message banner cannot be made: no play button on the canvas");
        return false;
    }
    MenuKit::MenuBuilder b{ tools };
    // The holder stands where the strip rests; the strip fills it, so that its local origin is its
    // hidden place and the banner's drop brings it on screen.
    UIRectSettings place = MenuKit::At(0.0f, kBannerRestY, kBannerWidth, kBannerHeight, Vector2f(0.5f, 1.0f));
    GameObject* holder = b.MenuRect("MessageBanner", &canvas, place);
    Game::TweenSequenceProp* banner = b.MenuBehaviour<Game::TweenSequenceProp>(holder);
    GameObject* strip = b.MenuRect("MessageBannerStrip", holder, MenuKit::Filling());
    OrvixEngine::UI::Image* plate = b.MenuGraphic<OrvixEngine::UI::Image>(strip);
    OrvixEngine::UI::Text* line = b.MenuLabel(strip, "MessageBannerText", MenuKit::Filling(), "", kBannerFontSize, MenuKit::kWhite);
    if (!tools.ok || banner == nullptr || line == nullptr || plate == nullptr)
    {
        tools.ok = false;
        ErrorString("The play scene's message banner cannot be made");
        return false;
    }
    plate->m_Color = kBannerPlate;
    // Both graphics must let presses through, since either one alone would catch them over the
    // strip.
    plate->m_RaycastTarget = false;
    line->m_RaycastTarget = false;
    // The tween gets the strip, not the holder, so the holder keeps marking the resting place.
    banner->panel = Wrap<OrvixEngine::Component>(TransformOf(strip));
    banner->label = line;
    // The holder was added as the last child; with the button at index 5 it moves to 5 and the
    // button follows at 6, drawn over it.
    TransformOf(holder)->SetSiblingIndex(below, false);
    controller.messageBanner = banner;
    return true;
}
