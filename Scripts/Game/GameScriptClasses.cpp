// The classes of the game's "Game.dll" image.
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Scripts/Game/Audio/AudioPlayer.h"
#include "Scripts/Game/Audio/MusicVolumeFollower.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Audio/SoundSettings.h"
#include "Scripts/Game/Data/CharacterCatalog.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Data/JsonPath.h"
#include "Scripts/Game/Data/RandomLineTable.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/GameScriptImage.h"
#include "Scripts/Game/Menus/CharacterRecord.h"
#include "Scripts/Game/Menus/Localization.h"
#include "Scripts/Game/Menus/SocialManager.h"
#include "Scripts/Game/Tween/TweenPath.h"
#include "Scripts/Game/Tween/TweenRunner.h"
#include "Scripts/Game/Tween/Tweener.h"

namespace Game
{
    // Each line ties one script class to the same image name, the constant from GameScriptImage.h,
    // so the whole list follows if that constant changes. The class names are written bare and
    // resolve because the lines stand inside namespace Game. A class added here also needs the
    // header that declares it among the includes above. That header need not carry the class's
    // name: the clip sets, MusicFadeRoutine, MusicQueueEntry and AudioSourceRegistrar have no
    // include named after them and come in through the headers of other classes.
    TARMIC_REGISTER_CLASS(kGameImageName, JsonCodec)
    TARMIC_REGISTER_CLASS(kGameImageName, JsonPath)
    TARMIC_REGISTER_CLASS(kGameImageName, SaveData)
    TARMIC_REGISTER_CLASS(kGameImageName, TutorialFlags)
    TARMIC_REGISTER_CLASS(kGameImageName, CharacterCatalog)
    TARMIC_REGISTER_CLASS(kGameImageName, RandomLineTable)
    TARMIC_REGISTER_CLASS(kGameImageName, CharacterRecord)
    TARMIC_REGISTER_CLASS(kGameImageName, Localization)
    TARMIC_REGISTER_CLASS(kGameImageName, SocialManager)
    TARMIC_REGISTER_CLASS(kGameImageName, SoundSettings)
    TARMIC_REGISTER_CLASS(kGameImageName, SoundBank)
    TARMIC_REGISTER_CLASS(kGameImageName, MenuClipSet)
    TARMIC_REGISTER_CLASS(kGameImageName, PlayScreenClipSet)
    TARMIC_REGISTER_CLASS(kGameImageName, RunEndClipSet)
    TARMIC_REGISTER_CLASS(kGameImageName, PlayerClipSet)
    TARMIC_REGISTER_CLASS(kGameImageName, EffectClipSet)
    TARMIC_REGISTER_CLASS(kGameImageName, AudioPlayer)
    TARMIC_REGISTER_CLASS(kGameImageName, MusicFadeRoutine)
    TARMIC_REGISTER_CLASS(kGameImageName, MusicQueueEntry)
    TARMIC_REGISTER_CLASS(kGameImageName, MusicVolumeFollower)
    TARMIC_REGISTER_CLASS(kGameImageName, AudioSourceRegistrar)
    TARMIC_REGISTER_CLASS(kGameImageName, Tweener)
    TARMIC_REGISTER_CLASS(kGameImageName, TweenPath)
    TARMIC_REGISTER_CLASS(kGameImageName, TweenRunner)
}
