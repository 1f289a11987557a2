/*
 * Runs the loading show as a small step machine. Awake prepares the scene loader and the parts'
 * starting scale, then Start hands a LoadingShowRoutine to the timed runner. The routine keeps a
 * pointer back to the screen, through which it starts the pop-in and later reads the level to
 * load.
 */
#include "Scripts/Game/Menus/LoadingScreen.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameScriptImage.h"
#include "Scripts/Game/Menus/NullChecked.h"
#include "Scripts/Game/Tween/TweenArguments.h"

namespace Game
{
    TARMIC_REGISTER_CLASS(kGameImageName, LoadingScreen)
    TARMIC_REGISTER_CLASS(kGameImageName, LoadingShowRoutine)

    using OrvixEngine::Vector3;

    void LoadingScreen::Awake()
    {
        SceneLoader::Awake();
        // ScaleTo is given only a target of one, so this zero is what the parts grow from.
        NullChecked(firstPart)->GetTransform()->SetLocalScale(Vector3::get_zero());
        NullChecked(secondPart)->GetTransform()->SetLocalScale(Vector3::get_zero());
    }

    void LoadingScreen::Start()
    {
        TimedRoutine::Run(this, ShowRoutine());
    }

    LoadingShowRoutine* LoadingScreen::ShowRoutine()
    {
        LoadingShowRoutine* routine = static_cast<LoadingShowRoutine*>(Tarmic::ObjectNew(LoadingShowRoutine::Class()));
        routine->screen = this;
        return routine;
    }

    void LoadingScreen::PopIn()
    {
        for (OrvixEngine::GameObject* part : { firstPart, secondPart })
            Tweener::ScaleTo(NullChecked(part),
                TweenArgs({ { "scale", Boxed(Vector3::get_one()) }, { "local", Boxed(true) }, { "duration", Boxed(kPopTime) }, { "ease", Boxed(kPopEase) } }));
    }

    bool LoadingShowRoutine::MoveNext()
    {
        switch (step)
        {
            case 0:
                Next();
                screen->PopIn();
                return true;
            case 1:
                // The 0.5 second pop fits inside this 2 second wait, leaving about 1.5 seconds at
                // full size.
                if (!Waited(LoadingScreen::kShowTime))
                    return true;
                // Advancing first sends a further call to the default case, so the level is
                // requested once.
                Next();
                SceneLoader::LoadScene(screen->levelName);
                return false;
            default: return false;
        }
    }

    void LoadingShowRoutine::Reset()
    {
        Tarmic::RaiseNotSupported("LoadingShowRoutine.Reset");
    }
}

TARMIC_DEFINE_TABLE(Game::LoadingShowRoutine)
TARMIC_DEFINE_TABLE(Game::LoadingScreen)
