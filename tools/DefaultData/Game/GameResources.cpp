// The game's resources file: the music and a generated sound of its own for every other slot of the sound bank, the bank's prefab over them,
// and the two JSON tables as text assets.
#include "tools/DefaultData/Game/GameResources.h"
#include "tools/DefaultData/Game/CharacterData.h"
#include "tools/DefaultData/Game/PortraitContent.h"
#include "tools/DefaultData/Game/StringTableData.h"
#include "tools/DefaultData/Game/WindowContent.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <utility>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Tags/TagManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/WriteBytesToFile.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Tarmic/TextAsset.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Play/CharacterOutfit.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/GoalieController.h"
#include "Scripts/Game/GameScriptImage.h"
#include "Scripts/Game/GameTexts.h"
#include "tools/DataWriter/AudioClipWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/EffectContent.h"
#include "tools/DefaultData/Game/GameScenes.h"
#include "tools/DefaultData/Game/GameSounds.h"
#include "tools/DefaultData/Game/RinkContent.h"
#include "tools/DefaultData/TextScene.h"
#include "Scripts/Game/Data/GameLayers.h"

namespace
{
    // Changes only the ASCII letters A to Z, whatever the locale, so "Data/Level-A" becomes
    // "data/level-a" and the bytes of other UTF-8 characters stay as they are. AddEntry passes
    // each entry's path through here, so two paths that differ only in case end up the same.
    std::string Lowered(const std::string& text)
    {
        std::string lowered = text;
        for (char& c : lowered)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return lowered;
    }

    // Lists the object under its path but does not add it to resources.objects. The caller has to
    // do that as well: path IDs are recorded only for the objects there, and ListGameResources
    // needs them to refer to the entry from the main data. Duplicate paths are not looked for.
    void AddEntry(GameResources& resources, const std::string& path, Object* object, std::vector<Object*> dependencies = {})
    {
        GameResourceEntry entry;
        entry.path = Lowered(path);
        entry.object = object;
        entry.dependencies = std::move(dependencies);
        resources.entries.push_back(std::move(entry));
    }

    // The clips share one resource file: each names its byte range in it.
    struct ClipMaker
    {
        // The content of the shared resource file, held in memory until WriteGameResources writes
        // it. Its size at any moment is the offset of the next clip.
        std::string bytes;
        // The native clips in the order they were made. They become dependencies of the bank's
        // entry, and WriteGameResources moves them into the resources' objects.
        std::vector<AudioClip*> clips;
        // Once set it stays set. A slot that fails is left null and the filling goes on, so a
        // single run logs every bad clip before MakeSoundBankPrefab returns false.
        bool failed = false;

        // The clip of the WAV bytes, whose rate and length the settings give, as the bank's script
        // field holds it; empty bytes are a sound that could not be encoded.
        OrvixEngine::AudioClip* Clip(const char* name, const SineClipSettings& sound, const std::string& encoded)
        {
            // The offset is the size before this clip's own bytes are appended. With a first clip
            // of 1000 bytes and a second of 600, the ranges are offset 0 size 1000 and offset 1000
            // size 600, and the file ends at 1600.
            AudioClip* clip = !encoded.empty() ? MakeSineClipObject(sound, name, 0, kGameClipResourceName, bytes.size(), encoded.size()) : nullptr;
            if (clip == nullptr)
            {
                ErrorString(Format("The game's clip \"%s\" cannot be made", name));
                failed = true;
                return nullptr;
            }
            // Appended only once the clip exists, so a failed clip leaves no gap and the next one
            // takes its offset.
            bytes += encoded;
            clips.push_back(clip);
            // The bank is a script object, so its field takes the clip's script-side object, while
            // clips keeps the native one for the writer and for the clean-up.
            return static_cast<OrvixEngine::AudioClip*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(clip)));
        }

        // The slot's own generated sound, as the bank's script field holds it.
        OrvixEngine::AudioClip* Field(const char* name)
        {
            // The name does two jobs: it selects the sound to synthesize and it becomes the clip's
            // name. If no samples come back, Samples turns that into a failed clip.
            const std::vector<float> samples = SynthesizeGameSound(name);
            return Samples(name, samples);
        }

        // The music: a tune of several sections over bass and drums.
        OrvixEngine::AudioClip* Music(const char* name) { return Samples(name, GameMusicSamples()); }

        // The length follows from the number of samples, so it cannot disagree with the encoded
        // data: half as many samples as the rate gives 0.5 seconds. Both numbers are made floats
        // first, as an integer division would give 0 there. Empty samples skip the encoder and
        // reach Clip as empty bytes, which it reports as a failure.
        OrvixEngine::AudioClip* Samples(const char* name, const std::vector<float>& samples)
        {
            SineClipSettings sound;
            sound.sampleRate = kGameSoundSampleRate;
            sound.seconds = static_cast<float>(samples.size()) / static_cast<float>(kGameSoundSampleRate);
            return Clip(name, sound, samples.empty() ? std::string() : EncodeMonoWav(samples, kGameSoundSampleRate));
        }

        // The array is sized from the list of names and filled in the same order. A clip that
        // fails leaves null in its own place, so the later ones keep their index.
        Game::ClipArray* Fields(std::initializer_list<const char*> names)
        {
            Game::ClipArray* array = Game::ClipArray::New(static_cast<uint32_t>(names.size()));
            uint32_t i = 0;
            for (const char* name : names)
                array->Data()[i++] = Field(name);
            return array;
        }
    };

    // Allocates the script object by T's own class, which is what makes the unchecked cast valid.
    // The fields are then filled one by one in FillSoundBank.
    template<class T>
    T* NewClipSet()
    {
        return static_cast<T*>(Tarmic::ObjectNew(T::Class()));
    }

    // Every slot of every set holds a clip of its own voice; the lists the game draws from hold two
    // or more.
    void FillSoundBank(Game::SoundBank& bank, ClipMaker& make)
    {
        // The order of the calls from here on is the order of the clips in the shared file, with
        // the music's bytes first. Moving a line changes the offsets but breaks nothing, since
        // each clip records its own range.
        bank.music = make.Music("music");
        bank.runLoop = make.Field("run-loop");
        Game::MenuClipSet* menu = NewClipSet<Game::MenuClipSet>();
        menu->click = make.Field("menu-click");
        menu->close = make.Field("menu-close");
        bank.menuClips = menu;
        Game::PlayScreenClipSet* play = NewClipSet<Game::PlayScreenClipSet>();
        play->open = make.Field("play-open");
        play->swish = make.Field("play-swish");
        play->encounters = make.Fields({ "play-encounter-1", "play-encounter-2" });
        play->results = make.Field("play-results");
        play->record = make.Field("play-record");
        play->cheers = make.Fields({ "play-cheer-1", "play-cheer-2" });
        play->countdown = make.Field("play-countdown");
        bank.playScreenClips = play;
        Game::RunEndClipSet* runEnd = NewClipSet<Game::RunEndClipSet>();
        runEnd->shot = make.Field("run-end-shot");
        runEnd->scored = make.Field("run-end-scored");
        runEnd->missed = make.Field("run-end-missed");
        bank.runEndClips = runEnd;
        Game::PlayerClipSet* player = NewClipSet<Game::PlayerClipSet>();
        player->strokes = make.Fields({ "player-stroke-1", "player-stroke-2", "player-stroke-3" });
        player->brake = make.Field("player-brake");
        player->spare = make.Field("player-spare");
        player->sink = make.Field("player-sink");
        player->coin = make.Field("player-coin");
        player->knock = make.Field("player-knock");
        player->unlock = make.Field("player-unlock");
        player->reward = make.Field("player-reward");
        player->stumble = make.Field("player-stumble");
        bank.playerClips = player;
        Game::EffectClipSet* effects = NewClipSet<Game::EffectClipSet>();
        effects->options = make.Field("effect-options");
        effects->knockDown = make.Field("effect-knock-down");
        effects->delayed = make.Field("effect-delayed");
        effects->moving = make.Field("effect-moving");
        effects->loop = make.Field("effect-loop");
        effects->crushed = make.Fields({ "effect-crushed-1", "effect-crushed-2" });
        effects->unlock1 = make.Field("effect-unlock-1");
        effects->unlock2 = make.Field("effect-unlock-2");
        effects->unlock3 = make.Field("effect-unlock-3");
        bank.effectClips = effects;
    }

    // Only logs and passes the result on; WriteGameResources stops when it is false.
    bool WriteBytes(const std::string& path, const std::string& bytes)
    {
        const bool written = WriteBytesToFile(bytes.data(), bytes.size(), path.c_str());
        if (!written)
            ErrorString(Format("The game's clip resource \"%s\" could not be written", path.c_str()));
        return written;
    }

    // The prefab: a game object with its transform and the bank behaviour, its fields filled.
    bool MakeSoundBankPrefab(GameResources& resources, ClipMaker& make)
    {
        std::vector<Object*> scripts;
        GameObject* host = CreateGameObject(GameTexts::kSoundBankName, "Transform", nullptr);
        Game::SoundBank* bank = host != nullptr ? static_cast<Game::SoundBank*>(AddScriptBehaviour(scripts, *host, Game::SoundBank::Class())) : nullptr;
        // Handed over before the null check below, so that DestroyGameResources also finds what
        // was made when the bank itself could not be.
        resources.objects.insert(resources.objects.end(), scripts.begin(), scripts.end());
        if (host != nullptr)
            CollectHierarchy(*host, resources.objects);
        if (bank == nullptr)
        {
            ErrorString("The sound bank prefab cannot be made");
            return false;
        }
        FillSoundBank(*bank, make);
        // The entry depends on the script objects, the host's two components (index 0 is the
        // Transform it was created with, index 1 the bank behaviour) and the clips. The host
        // itself is the entry's object and so is not among them.
        std::vector<Object*> dependencies = scripts;
        dependencies.insert(dependencies.end(), { host->GetComponentPtrAtIndex(0), host->GetComponentPtrAtIndex(1) });
        dependencies.insert(dependencies.end(), make.clips.begin(), make.clips.end());
        AddEntry(resources, GameTexts::kSoundBankPath, host, std::move(dependencies));
        // A failed clip is reported only here, after the entry has been listed. The false result
        // keeps the file from being written, so the incomplete bank goes no further.
        return !make.failed;
    }

    // Calls fill on the script object of every behaviour of the class (or a subclass) in the
    // hierarchy, so a prefab made elsewhere gets the references made here.
    template<class T, class Fill>
    void SetScriptFields(GameObject& root, const Fill& fill)
    {
        // Looks through the whole hierarchy, not just the root, since the behaviour may sit on a
        // child. Finding none is not an error: fill is simply not called.
        std::vector<Object*> objects;
        CollectHierarchy(root, objects);
        for (Object* object : objects)
            if (TarmicBehaviour* behaviour = dynamic_cast<TarmicBehaviour*>(object))
            {
                // Either can be null when a behaviour has no loaded script, and such a behaviour
                // is passed over. The class test then covers subclasses too, which is what makes
                // the static cast to T valid.
                const TarmicClass* klass = behaviour->GetScriptClass();
                TarmicObject* instance = behaviour->GetInstance();
                if (klass != nullptr && instance != nullptr && (klass == T::Class() || Tarmic::ClassIsSubclassOf(klass, T::Class())))
                    fill(*static_cast<T*>(instance));
            }
    }

    // A prefab with every object of its hierarchy and what it uses of the kit's assets: the shared
    // shapes load once, with whichever prefab comes first.
    void AddPrefab(GameResources& resources, const CharacterKit& kit, const std::string& path, GameObject* root)
    {
        // CollectHierarchy has to put the root first: the dependencies are taken from the second
        // object on, so that a prefab does not depend on itself. The kit's assets are listed as
        // dependencies but not added to resources.objects here, because AddCharacterPrefabs adds
        // them once for all the prefabs.
        std::vector<Object*> hierarchy;
        CollectHierarchy(*root, hierarchy);
        resources.objects.insert(resources.objects.end(), hierarchy.begin(), hierarchy.end());
        std::vector<Object*> dependencies = kit.assets;
        dependencies.insert(dependencies.end(), hierarchy.begin() + 1, hierarchy.end());
        AddEntry(resources, path, root, std::move(dependencies));
    }

    // The characters and props, each made from the kit; its assets are written with them.
    bool AddCharacterPrefabs(GameResources& resources)
    {
        CharacterKit kit;
        // The makers record the roots they create here. It is read only on failure, to pass
        // everything made so far to the resources' objects for destruction.
        std::vector<GameObject*> made;
        struct Prefab
        {
            std::string path;
            GameObject* root;
        };
        // Every step adds its result, null included, and nothing is judged until all steps have
        // run. A null root is how a step reports failure, and the first one in the list gives the
        // path in the logged error.
        std::vector<Prefab> prefabs;
        bool ok = kit.Make();
        for (size_t i = 0; ok && i < kit.skins.size(); ++i)
            AddEntry(resources, std::string(GameTexts::kSkinFolder) + "/" + kit.skins[i]->GetName(), kit.skins[i]);
        const char* const folders[3] = { GameTexts::kPart1Folder, GameTexts::kPart2Folder, GameTexts::kPart3Folder };
        // The kind is the index into both the folders and GetPartNames(), so the two have to keep
        // the same order.
        for (int kind = 0; ok && kind < 3; ++kind)
            for (const std::string& name : GetPartNames()[static_cast<size_t>(kind)])
            {
                GameObject* part = MakePart(kit, kind, name.c_str(), made);
                ok = part != nullptr;
                prefabs.push_back({ folders[kind] + name, part });
            }
        // The run's effects are particle bursts the skater, the goal and the rink's contacts refer to.
        GameObject* smash = ok ? MakeRunEffect(kit, RunEffect::Smash, made) : nullptr;
        // From here each effect is made only when the one before it was. After a failure the
        // following roots are null as well, and the first null still names the step that went
        // wrong. If the kit itself failed, this is the first path in the list and the one that is
        // logged.
        prefabs.push_back({ GameTexts::kSmashPrefabPath, smash });
        GameObject* goalBurst = smash != nullptr ? MakeRunEffect(kit, RunEffect::Goal, made) : nullptr;
        prefabs.push_back({ kGoalEffectPath, goalBurst });
        GameObject* hitSpray = goalBurst != nullptr ? MakeRunEffect(kit, RunEffect::Hit, made) : nullptr;
        prefabs.push_back({ kHitEffectPath, hitSpray });
        GameObject* coinGlints = hitSpray != nullptr ? MakeRunEffect(kit, RunEffect::Coin, made) : nullptr;
        prefabs.push_back({ kCoinEffectPath, coinGlints });
        GameObject* skateSpray = coinGlints != nullptr ? MakeRunEffect(kit, RunEffect::SkateSpray, made) : nullptr;
        prefabs.push_back({ kSkateSprayPath, skateSpray });
        SkaterSettings skater;
        GameObject* player = coinGlints != nullptr ? MakeSkater(kit, skater, made) : nullptr;
        prefabs.push_back({ GameTexts::kSkaterPrefabPath, player });
        // The effect exists only as an object made here, so the reference is set after the skater
        // is built. An outfit that already has a smash prefab keeps it.
        if (player != nullptr)
            SetScriptFields<Game::CharacterOutfit>(*player, [smash](Game::CharacterOutfit& outfit) {
                if (outfit.smashPrefab == nullptr)
                    outfit.smashPrefab = Wrap<OrvixEngine::GameObject>(smash);
            });
        GameObject* goal = player != nullptr ? MakeGoal(kit, made) : nullptr;
        prefabs.push_back({ GameTexts::kGoalPrefabPath, goal });
        // Unlike the outfit's smash prefab, this reference is set whether or not the goalie
        // already has one.
        if (goal != nullptr)
            SetScriptFields<Game::GoalieController>(*goal, [goalBurst](Game::GoalieController& goalie) { goalie.goalEffect = Wrap<OrvixEngine::GameObject>(goalBurst); });
        // Four pucks: plain and rewarded, each without and with the default-skin suffix. The name
        // is used both for the data ("puck_" and the name) and for the resource path. Each puck is
        // made only if the last prefab in the list was.
        for (const bool rewarded : { false, true })
            for (const bool defaultSkin : { false, true })
            {
                const std::string name =
                    std::string(rewarded ? GameTexts::kPuckRewardName : GameTexts::kPuckPlainName) + (defaultSkin ? GameTexts::kPuckDefaultSkinSuffix : "");
                GameObject* puck = prefabs.back().root != nullptr ? MakeDataPrefab(kit, GetPucksDataPath(), "puck_" + name, nullptr, made) : nullptr;
                prefabs.push_back({ GameTexts::kPuckPrefix + name, puck });
            }
        // The font stands for the built-in one and is not written with the rest:
        // WriteGameResources maps it to the built-in font. As it is not among the resources'
        // objects, DestroyGameResources frees it separately.
        resources.font = Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreateNormal);
        GameObject* popup = prefabs.back().root != nullptr && resources.font != nullptr ? MakeDataPrefab(kit, GetPointsPopupDataPath(), "PointsPopup", resources.font, made) : nullptr;
        prefabs.push_back({ GameTexts::kPointsPopupPath, popup });
        std::vector<RinkPrefab> rink;
        // The maker reports failure by its result, so a null root is added to carry that into the
        // common check. The pieces it did make are still added below.
        if (popup != nullptr && !MakeRinkPrefabs(kit, resources.font, rink, made))
            prefabs.push_back({ GameTexts::kPieceFactoryPath, nullptr });
        for (const RinkPrefab& piece : rink)
        {
            // Every contact on the rink throws up ice where the skater meets it.
            if (piece.root != nullptr)
                SetScriptFields<Game::ContactTarget>(*piece.root, [hitSpray](Game::ContactTarget& target) {
                    if (target.hitEffect == nullptr)
                        target.hitEffect = Wrap<OrvixEngine::GameObject>(hitSpray);
                });
            // A goal on the rink bursts as the resources' goal does when a shot scores.
            if (piece.root != nullptr)
                SetScriptFields<Game::GoalieController>(*piece.root, [goalBurst](Game::GoalieController& goalie) {
                    if (goalie.goalEffect == nullptr)
                        goalie.goalEffect = Wrap<OrvixEngine::GameObject>(goalBurst);
                });
            prefabs.push_back({ piece.path, piece.root });
        }
        std::vector<EffectPrefab> effects;
        // Handled like the rink: a null root under the effects' folder stands for the failure,
        // next to whatever was made.
        if (popup != nullptr && !MakeEffectPrefabs(kit, effects, made))
            prefabs.push_back({ GameTexts::kEffectFolder, nullptr });
        for (const EffectPrefab& effect : effects)
            prefabs.push_back({ effect.path, effect.root });
        // Done after the last maker has run, so assets added to the kit on the way are included,
        // and before the check below, so they are also freed on failure. They go to the front and
        // are therefore given to the writer before the prefabs.
        resources.objects.insert(resources.objects.begin(), kit.assets.begin(), kit.assets.end());
        // The whole list is checked before the first AddPrefab, so either all of these prefabs are
        // listed or none is.
        for (const Prefab& prefab : prefabs)
            if (prefab.root == nullptr)
            {
                // What was made goes with the resources' objects; nothing is listed.
                for (GameObject* root : made)
                    CollectHierarchy(*root, resources.objects);
                ErrorString(Format("The game's prefab \"%s\" cannot be made", prefab.path.c_str()));
                return false;
            }
        for (const Prefab& prefab : prefabs)
            AddPrefab(resources, kit, prefab.path, prefab.root);
        return true;
    }

    bool AddTable(GameResources& resources, const char* path, const std::string& json)
    {
        TextAsset* asset = static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateNormal));
        if (asset == nullptr)
        {
            ErrorString(Format("The game's table \"%s\" cannot be made: the text asset class is not registered", path));
            return false;
        }
        // The asset is named by the last part of its path, while the entry keeps the whole path: a
        // table at "Data/Lines" is named "Lines".
        asset->SetName(GetLastPathNameComponent(path).c_str());
        asset->SetScriptText(json);
        resources.objects.push_back(asset);
        AddEntry(resources, path, asset);
        return true;
    }
}

// Gives other source files the use of AddTable, which is local to this one.
bool AddGameTable(GameResources& resources, const char* path, const std::string& json)
{
    return AddTable(resources, path, json);
}

// The dependencies are written along with the object, so they are added to the objects here as
// well as listed. Neither they nor the object should be there already, or they would be in the
// list twice.
void AddGameAsset(GameResources& resources, const std::string& path, Object* object, const std::vector<Object*>& dependencies)
{
    resources.objects.insert(resources.objects.end(), dependencies.begin(), dependencies.end());
    resources.objects.push_back(object);
    AddEntry(resources, path, object, dependencies);
}

// Does the work of AddPrefab for a caller with its own assets, with one difference: the assets are
// added to the resources' objects here. Assets shared by several prefabs would be added again by
// each call.
void AddGamePrefab(GameResources& resources, const std::string& path, GameObject* root, const std::vector<Object*>& assets)
{
    std::vector<Object*> hierarchy;
    CollectHierarchy(*root, hierarchy);
    resources.objects.insert(resources.objects.end(), assets.begin(), assets.end());
    resources.objects.insert(resources.objects.end(), hierarchy.begin(), hierarchy.end());
    std::vector<Object*> dependencies = assets;
    dependencies.insert(dependencies.end(), hierarchy.begin() + 1, hierarchy.end());
    AddEntry(resources, path, root, std::move(dependencies));
}

// The table is read on the first call and kept, so later calls return the same string and a failed
// reading is not tried again. An empty string means failure to WriteGameResources.
const std::string& GetDefaultCharacterTable()
{
    // The catalog's data file, checked: one character of each variant at least; the starter
    // unlocked. Skins and parts name the outfit's resources. The look is the card's availability:
    // "Starter" cards are drawn by the unlock screen and played; a "Regular" card shows only its
    // portrait and lock; a "Special" card is never drawn, so the table unlocks it from the start.
    static const std::string s_Table = ReadCharacterTable();
    return s_Table;
}

// Makes all the content first, then writes the clips' bytes, then the serialized file. The script
// runtime must already be running, since the bank and the prefabs hold script objects. On false
// the resources may be partly filled, and the caller still has to pass them to
// DestroyGameResources.
bool WriteGameResources(const std::string& dataFolder, GameResources& resources)
{
    ClipMaker make;
    bool ok = MakeSoundBankPrefab(resources, make);
    // Not dependent on ok: the clips made before a failure must be among the objects to be
    // destroyed.
    resources.objects.insert(resources.objects.end(), make.clips.begin(), make.clips.end());
    // The chain stops at the first failure, so an empty table is never added and the costly
    // character prefabs are made only when all four tables are in.
    ok = ok && !GetDefaultCharacterTable().empty() && AddTable(resources, GameTexts::kCharacterTablePath, GetDefaultCharacterTable()) &&
        !GetDefaultLevelLayout().empty() && AddTable(resources, GameTexts::kLevelLayoutPath, GetDefaultLevelLayout()) &&
        !GetDefaultLineTable().empty() && AddTable(resources, GameTexts::kLineTablePath, GetDefaultLineTable()) &&
        !GetDefaultServiceSettings().empty() && AddTable(resources, GameTexts::kServiceSettingsPath, GetDefaultServiceSettings()) && AddCharacterPrefabs(resources);
    ok = ok && AddStringTables(resources) && AddOverlayPrefab(resources);
    ok = ok && AddPortraits(resources);
    // Written under the same name that each clip was given for its resource file; the clips' byte
    // ranges refer to this file.
    ok = ok && WriteBytes(AppendPathName(dataFolder, kGameClipResourceName), make.bytes);
    if (!ok)
        return false;
    // Without type trees, as a built game's data has them: the writer keeps one tree per class, and
    // the behaviours of the game's many script classes each have a layout of their own, which the
    // reader takes from the loaded class.
    SerializedFileWriteSettings settings;
    settings.typeTrees = false;
    SerializedFileWriter writer(settings);
    // The prefabs refer to the font, but it is not among the objects added below, so those
    // references need a target outside this file.
    if (!MapToBuiltinFont(writer, resources.font))
        return false;
    for (Object* object : resources.objects)
        if (!writer.AddObject(object))
            return false;
    // Comes after every object has been added and before the first GetPathID.
    writer.AssignPathIDs();
    // Keeps the instance ID with the path ID, because the main data is written later by another
    // writer, which knows these objects only by instance ID.
    for (Object* object : resources.objects)
        resources.pathIDs.emplace_back(object->GetInstanceID(), writer.GetPathID(object));
    return writer.WriteToFile(AppendPathName(dataFolder, kGameResourcesFileName).c_str());
}

// Is given one manager at a time and acts on two kinds: the tag manager gets the game's layer
// names and the resource manager gets the table of paths. Any other manager is left alone and
// counts as success. WriteGameResources must have run first, as it fills the path IDs used here.
bool ListGameResources(const GameResources& resources, SerializedFileWriter& mainData, Object& manager)
{
    static_assert(Game::GameLayers::kFirst == TagManager::kFirstUserLayer, "the game's layers start at the first user layer");
    // The names take consecutive layers from kFirst on, so the name at index 2 goes to layer
    // kFirst + 2.
    if (TagManager* tags = dynamic_cast<TagManager*>(&manager))
        for (int32_t layer = 0; layer < Game::GameLayers::kCount; ++layer)
            tags->RegisterDefaultLayer(Game::GameLayers::kFirst + layer, Game::GameLayers::kNames[layer]);
    ResourceManager* table = dynamic_cast<ResourceManager*>(&manager);
    if (table == nullptr)
        return true;
    ExternalReference file;
    file.pathName = kGameResourcesFileName;
    const int32_t fileID = mainData.AddExternal(file);
    // Tells the main data's writer that these instances live in the external file. Without it, the
    // references added to the table below would have no place to point to.
    for (const auto& [instanceID, pathID] : resources.pathIDs)
        mainData.MapExternalObject(instanceID, fileID, pathID);
    for (const GameResourceEntry& entry : resources.entries)
    {
        table->AddResource(entry.path, PPtr<Object>(entry.object));
        // Skins and text tables have no dependencies, so they get a path but no dependency record.
        if (entry.dependencies.empty())
            continue;
        std::vector<PPtr<Object>> dependencies;
        for (Object* dependency : entry.dependencies)
            dependencies.push_back(PPtr<Object>(dependency));
        table->AddDependency(PPtr<Object>(entry.object), dependencies);
    }
    table->SortDependencies();
    return true;
}

void DestroyGameResources(GameResources& resources)
{
    // A game object takes its components with it; whatever is left goes one by one.
    std::vector<int32_t> ids;
    // IDs are collected before anything is destroyed, because destroying a game object also frees
    // components that are in this same list and would leave their pointers dangling. Each later
    // lookup by ID gives null for what has already gone, which also makes an object listed twice
    // harmless.
    for (Object* object : resources.objects)
        ids.push_back(object->GetInstanceID());
    for (int32_t id : ids)
        if (GameObject* gameObject = dynamic_cast<GameObject*>(Object::IDToPointer(id)))
            DestroyObjectImmediately(gameObject);
    // What remains are the objects that belong to no game object, such as clips, text assets and
    // the kit's assets.
    for (int32_t id : ids)
        if (Object* object = Object::IDToPointer(id))
            DestroySingleObject(object);
    if (resources.font != nullptr)
        DestroySingleObject(resources.font);
    // Leaves the resources empty, so a second call finds nothing to destroy.
    resources = GameResources();
}

// Has to succeed before WriteGameResources: the bank and the behaviours are made from classes in
// these images.
bool StartGameScriptsForWriting(const std::string& dataFolder)
{
    return StartScriptsForWriting(dataFolder, { "OrvixEngine.dll", "OrvixEngine.UI.dll", Game::kGameImageName });
}

namespace
{
    // The game's resources beside the levels that write writes, the script runtime running for both.
    bool WriteWithGameResources(const std::string& dataFolder, const std::function<bool(const ResourceListing& listResources)>& write)
    {
        // Creating the "Managed" subfolder creates the data folder above it too, so one call
        // serves for both.
        FileSystem* fileSystem = GetFileSystem();
        if (fileSystem == nullptr || !fileSystem->CreateDirectories(AppendPathName(dataFolder, "Managed").c_str()))
        {
            ErrorString(Format("The folder \"%s\" could not be created", dataFolder.c_str()));
            return false;
        }
        GameResources resources;
        // The steps run from left to right and stop at the first failure, so the levels are
        // written only once the resources' path IDs exist. The callback holds resources by
        // reference and is valid only during this call.
        bool ok = StartGameScriptsForWriting(dataFolder) && WriteGameResources(dataFolder, resources) &&
            write([&resources](SerializedFileWriter& writer, Object& manager) { return ListGameResources(resources, writer, manager); });
        // Runs after failure as well as success. The objects go before the script runtime does,
        // because the behaviours and clips among them are tied to script objects.
        DestroyGameResources(resources);
        CleanupScriptRuntime();
        return ok;
    }
}

// The game's own levels, with the resources listed through the callback that WriteGameLevels is
// given.
bool WriteGameDataFolder(const std::string& dataFolder)
{
    return WriteWithGameResources(dataFolder, [&dataFolder](const ResourceListing& listResources) { return WriteGameLevels(dataFolder, listResources); });
}

// The same resources and the same order of steps as WriteGameDataFolder, but beside the default
// data folder's content in place of the game's levels.
bool WriteDemoDataFolder(const std::string& dataFolder)
{
    return WriteWithGameResources(dataFolder, [&dataFolder](const ResourceListing& listResources) { return WriteDefaultDataFolder(dataFolder, listResources); });
}
