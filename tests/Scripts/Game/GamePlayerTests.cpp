// The game's scripts in the headless player: a level whose behaviours request a move and a value
// tween at their start, run by the hidden runner on the real loop at 30 frames a second, and write or
// read the save data. Each scenario starts the engine once, so it runs in a child process of its own.
#include "tests/Scripts/Game/GamePlayerScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/OrvixAppController.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/Audio/AudioPlayer.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Audio/SoundSettings.h"
#include "Scripts/Game/Data/CharacterCatalog.h"
#include "Scripts/Game/Data/RandomLineTable.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/Tween/Tweener.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/Game/GameResources.h"
#include "tools/DefaultData/Game/SkaterController.h"
#include "tools/KinetraBuilder/AnimatedCharacter.h"

namespace GamePlayer
{
    // The one list that probes and scenarios share within a process. It is a function-local
    // static, so it is built on first use and does not depend on the order in which source files
    // initialise their globals. A child process adds to its own list, so nothing recorded in one
    // run shows up in the parent or in a later run.
    std::vector<std::string>& Trace()
    {
        static std::vector<std::string> trace;
        return trace;
    }

    TarmicObject* Name(const char* text) { return Tarmic::StringNewUTF8(text); }

    // Set this before StartChild and before the player starts: WriteData reads it to decide
    // whether the level gets the skater, and the probes read it in Start to decide whether to act.
    Scenario s_Scenario = Scenario::Tweens;

    // T picks the class of the boxed value, so the literal at the call matters: Box(0.5) boxes a
    // double, Box(2.0f) a float, and Box<int32_t>(3) spells the type out.
    template<class T>
    TarmicObject* Box(T value)
    {
        return Tarmic::ValueBox(Tarmic::ClassOf<T>(), &value);
    }

    // Requests its tweens when it starts and records their messages.
    struct TweenProbe : OrvixEngine::TarmicBehaviour
    {
        // The tweens are handed "Arrived" and "OnFade" as text, so those two methods have to be
        // registered under exactly these names. Renaming one means changing the string in Start as
        // well.
        TARMIC_CLASS(TweenProbe, OrvixEngine::TarmicBehaviour, "GameTests", "TweenProbe")
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Arrived)
        TARMIC_METHOD(OnFade)

        OrvixEngine::GameObject* Self() { return static_cast<OrvixEngine::GameObject*>(GetGameObjectObject()); }

        void Start()
        {
            // Both probes sit in the level of every bundle, so without this test the tweens would
            // also run, and fill the trace, in the other scenarios.
            if (s_Scenario != Scenario::Tweens)
                return;
            // The array alternates names and values: 8 entries are the four pairs position,
            // duration, ease and onDone. The length here, the initialiser below and the bound of
            // the copy loop must change together.
            Tarmic::Array<TarmicObject*>* move = Tarmic::Array<TarmicObject*>::New(8);
            TarmicObject* const moveArgs[] = { Name("position"), Box(OrvixEngine::Vector3{ 1.5f, -2.25f, 7.1f }), Name("duration"), Box(0.5),
                Name("ease"), Box<int32_t>(3), Name("onDone"), Name("Arrived") };
            for (uint32_t i = 0; i < 8; ++i)
                move->Data()[i] = moveArgs[i];
            Game::Tweener::MoveTo(Self(), Game::Tweener::Args(move));
            // Ten entries for five pairs. The fade lasts 2 seconds against the move's 0.5, so it
            // is still reporting long after Arrived has come.
            Tarmic::Array<TarmicObject*>* fade = Tarmic::Array<TarmicObject*>::New(10);
            TarmicObject* const fadeArgs[] = { Name("from"), Box(1.0f), Name("to"), Box(0.0f), Name("duration"), Box(2.0f), Name("ease"), Box<int32_t>(21),
                Name("onStep"), Name("OnFade") };
            for (uint32_t i = 0; i < 10; ++i)
                fade->Data()[i] = fadeArgs[i];
            Game::Tweener::ValueTo(Self(), Game::Tweener::Args(fade));
        }

        void Arrived()
        {
            // The position is read from the transform when the message arrives, so the trace shows
            // where the object really is at that moment rather than the target that was asked for.
            const OrvixEngine::Vector3 p = Self()->GetTransform()->GetPosition();
            char text[96];
            // Nine significant digits are enough to tell any two floats apart, so comparing the
            // text compares the exact values. The target 7.1f therefore prints as 7.0999999, while
            // 1.5 and -2.25 print as written.
            std::snprintf(text, sizeof(text), "Arrived %.9g %.9g %.9g", p.x, p.y, p.z);
            Trace().push_back(text);
        }

        // The scenario cuts this line at its fifth character to get the number back, so the prefix
        // has to stay "Fade " with its one space.
        void OnFade(float value) { Trace().push_back("Fade " + std::to_string(value)); }
    };
    TARMIC_REGISTER_CLASS("Game.dll", TweenProbe)

    // A first run (play count 0) writes the save data; a later one records what it reads.
    struct SaveProbe : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(SaveProbe, OrvixEngine::TarmicBehaviour, "GameTests", "SaveProbe")
        TARMIC_METHOD(Start)

        void Start()
        {
            if (s_Scenario != Scenario::SaveData)
                return;
            Game::SaveData* data = Game::SaveData::Instance();
            // The play count is what tells the two runs apart. The first finds 0 and stores 1
            // along with the other values, which sends the second run past this block to the
            // reading below.
            if (data->GetPlayCount() == 0)
            {
                data->SetPlayCount(1);
                data->SetCoins(120);
                // Submitted as a distance and read back through GetBestDistance, so 77 has to come
                // out as the best one in the second run.
                data->SubmitDistance(77);
                data->SetOutfitPart1(Tarmic::StringNewUTF8("skater_red"));
                data->SetSteeringMode(1.0f);
                Game::TutorialFlags::Instance()->SetShotCount(2);
                Game::SoundSettings::SetMusicVolume(0.5f);
                Trace().push_back("wrote");
                return;
            }
            char text[160];
            // The order of the fields is what SaveDataScenario expects: play count 1, coins 120,
            // best distance 77, the outfit part, steering mode 1, shot count 2 and music volume
            // 0.5 give "read 1 120 77 skater_red 1 2 0.5". The temporary string behind c_str()
            // lives until this call has returned.
            std::snprintf(text, sizeof(text), "read %d %d %d %s %g %d %g", data->GetPlayCount(), data->GetCoins(), data->GetBestDistance(),
                Tarmic::StringToUTF8(data->GetOutfitPart1()).c_str(), data->GetSteeringMode(), Game::TutorialFlags::Instance()->GetShotCount(),
                Game::SoundSettings::GetMusicVolume());
            Trace().push_back(text);
        }
    };
    TARMIC_REGISTER_CLASS("Game.dll", SaveProbe)

    bool Step(bool ok, const char* what)
    {
        // Hands its argument back, so steps can be chained with && or tested with an if, and the
        // step named on stderr is the one that stopped the writing.
        if (!ok)
            std::fprintf(stderr, "writing the bundle failed at: %s\n", what);
        return ok;
    }

    // AddLevel is given nothing but the writer, so the level's objects reach it through this list.
    // WriteData has to fill it before it calls WriteMainData.
    std::vector<Object*> s_LevelObjects;

    bool AddLevel(SerializedFileWriter& writer)
    {
        return AddLevelObjects(writer, s_LevelObjects);
    }

    // The bundle; with the game's resources when the scenario plays on them.
    bool WriteData(const std::string& dataFolder, bool gameResources)
    {
        // Comes first because the probes' classes and their script instances, needed further down,
        // belong to the script runtime that this starts.
        if (!Step(StartGameScriptsForWriting(dataFolder), "the script runtime"))
            return false;
        if (!Step(GetFileSystem()->CreateDirectories(AppendPathName(dataFolder, "Managed").c_str()), "the folders"))
            return false;
        const struct
        {
            const char* object;
            ScriptingClassPtr klass;
        } probes[] = { { "Mover", TweenProbe::Class() }, { "Saver", SaveProbe::Class() } };
        for (const auto& probe : probes)
        {
            // A probe in the level is four objects: the script for its class, a game object, that
            // object's Transform and the behaviour that ties the script to it.
            TarmicScript* script = CreateTarmicScriptForClass(probe.klass);
            if (!Step(script != nullptr, probe.object))
                return false;
            GameObject* gameObject = CreateGameObject(probe.object, "Transform", nullptr);
            TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal));
            behaviour->SetScript(script);
            // SetScript is expected to have created the script's instance. A behaviour without one
            // would be written as a component that never runs its Start, so the writing stops here
            // instead.
            if (!Step(behaviour->GetInstance() != nullptr, probe.object))
                return false;
            behaviour->SetEnabled(true);
            gameObject->AddComponentRaw(behaviour);
            // Index 0 is the Transform, the one component the object was created with; the
            // behaviour was added after it. Each object is listed by itself, the components
            // included.
            s_LevelObjects.insert(s_LevelObjects.end(), { script, gameObject, gameObject->GetComponentPtrAtIndex(0), behaviour });
        }
        // The skater's scenarios get a character on the skater's controller.
        if (s_Scenario == Scenario::Skater)
        {
            AnimatedCharacterSettings settings;
            settings.name = "AnimatedSkater";
            settings.boneCount = 4;
            AnimatedCharacter character;
            if (!Step(MakeAnimatedCharacter(settings, character) && UseSkaterController(character), "the animated skater"))
                return false;
            // The character's assets are listed apart from its hierarchy, because the walk below
            // reaches just game objects and their components.
            s_LevelObjects.insert(s_LevelObjects.end(), character.assets.begin(), character.assets.end());
            // A depth-first walk with a stack of its own. It lists a game object, then its
            // components, then queues its children, so every bone under the root ends up in the
            // level whatever the depth.
            std::vector<GameObject*> pending = { character.root };
            while (!pending.empty())
            {
                GameObject* gameObject = pending.back();
                pending.pop_back();
                s_LevelObjects.push_back(gameObject);
                for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
                    s_LevelObjects.push_back(&gameObject->GetComponentAtIndex(i));
                for (Transform* child : static_cast<Transform*>(gameObject->GetTransformPtr())->GetChildren())
                    pending.push_back(&child->GetGameObject());
            }
        }
        MainDataContent content;
        // The assembly name the two probes are registered under with TARMIC_REGISTER_CLASS; the
        // strings have to agree.
        content.extraAssemblies = { "Game.dll" };
        content.addLevel = &AddLevel;
        GameResources resources;
        if (gameResources)
        {
            // The resources are written before mainData, since this call fills in the record that
            // ListGameResources reads when WriteMainData comes to list them.
            if (!Step(WriteGameResources(dataFolder, resources), "the game's resources"))
                return false;
            // The lambda holds a reference to the local above, which is fine as long as it is
            // called before this function returns, as it is within WriteMainData. When
            // gameResources is false the callback stays unset, and SoundScenario relies on the
            // missing assets that result.
            content.listResources = [&resources](SerializedFileWriter& writer, Object& manager) { return ListGameResources(resources, writer, manager); };
        }
        // The && chain stops at the first step that fails, so later files are not written after a
        // failure and one step is named.
        return Step(WriteMainData(dataFolder, GetStoredGlobalManagerClasses(), content), "mainData") &&
            Step(WriteDefaultLevels(dataFolder), "the levels") && Step(WriteBuiltinResourcesFile(dataFolder), "the built-in resources");
    }

    // Set by StartChild and then read by Player::Start, ClipSamples and EndChild, so StartChild
    // has to come first in every scenario.
    std::string s_Bundle;
    ChildChecks s_Checks;

    // A failed check is recorded and the scenario goes on, so one run can report several failures.
    // Code that cannot continue after a failure must call EndChild itself, as StartOrEnd does.
    void Check(bool condition, const std::string& text) { s_Checks.Expect(condition, text); }
    void EndChild() { s_Checks.Finish(s_Bundle); }

    HostEventFeedPlayer FeedAfter(int frame, const std::vector<std::pair<int, std::string>>& lines)
    {
        std::string text;
        // Offsets become absolute frame numbers, one event to a line: with frame 12, the pair { 3,
        // "x" } turns into "15 x".
        for (const auto& [offset, line] : lines)
            text += std::to_string(frame + offset) + " " + line + "\n";
        std::vector<HostFeedEvent> events;
        std::string error;
        Check(ReadHostEventFeed(text, events, error), "the feed's lines read: " + error);
        return HostEventFeedPlayer(std::move(events));
    }

    // The base class is named because this Start hides the one it forwards to.
    bool Player::Start(HostEventFeedPlayer* feed) { return BatchModePlayer::Start(s_Bundle, feed); }

    void StartOrEnd(Player& player)
    {
        if (player.Start())
            return;
        // EndChild does not return, so a caller can use the player right after StartOrEnd without
        // testing anything.
        Check(false, "the player started");
        EndChild();
    }

    void StartChild(const char* prefix, bool gameResources)
    {
        s_Bundle = MakeTempFolder(prefix);
        // The conditions run in order and stop at the first failure. Pointing XDG_CONFIG_HOME into
        // the bundle, replacing any value already set, keeps the preferences of whoever runs the
        // tests out of the run; it also lets SaveProbe find a play count of 0 the first time. The
        // bundle is written in a further child process, because the writing starts the file
        // system, the classes and the script runtime, and this process must start the engine fresh
        // for the player.
        if (s_Bundle.empty() || setenv("XDG_CONFIG_HOME", AppendPathName(s_Bundle, "config").c_str(), 1) != 0 || !RunInChildProcess([gameResources] {
                CreateFileSystem();
                RegisterEngineClassesForTools();
                return WriteData(AppendPathName(s_Bundle, "Data"), gameResources);
            }))
        {
            Check(false, "the bundle was written");
            EndChild();
        }
    }

    int Count(const std::string& prefix)
    {
        int count = 0;
        // rfind with position 0 can match at the start of the line and nowhere else, so this is a
        // "starts with" test: "Arrived" counts "Arrived 1.5 -2.25 7.0999999".
        for (const std::string& line : Trace())
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    void MoveAndFadeScenario()
    {
        s_Scenario = Scenario::Tweens;
        StartChild("orvix-tweens");
        Player player;
        StartOrEnd(player);
        constexpr double kFrame = 1.0 / 30.0;
        // The move takes 0.5 s, which is 15 frames. After 12 frames (0.4 s) it must still be under
        // way, and the 8 that follow bring the run to 20 frames (0.67 s), safely past its end.
        for (int frame = 0; frame < 12; ++frame)
            player.Frame(kFrame);
        Check(Count("Arrived") == 0, "the move has not ended after 12 frames");
        Check(Count("Fade") >= 10, "the value tween reports every frame: " + std::to_string(Count("Fade")));
        for (int frame = 0; frame < 8; ++frame)
            player.Frame(kFrame);
        Check(Count("Arrived") == 1, "the done message arrived once");
        Check(std::find(Trace().begin(), Trace().end(), "Arrived 1.5 -2.25 7.0999999") != Trace().end(), "the move landed exactly on its target");
        // Brings the total to 80 frames, about 2.67 s. That is past the end of the 2 s fade, and
        // long enough for a repeated Arrived or a report after the end to show.
        for (int frame = 0; frame < 60; ++frame)
            player.Frame(kFrame);
        Check(Count("Arrived") == 1, "the done message came only once");
        std::vector<std::string> fades;
        for (const std::string& line : Trace())
            if (line.rfind("Fade ", 0) == 0)
                fades.push_back(line);
        Check(!fades.empty() && fades.back() == "Fade 0.000000", "the value tween ends at exactly 0");
        bool falling = true;
        // Starts at the tween's "from" value, so the first report is checked too. Equal neighbours
        // pass; a rise, or a value below 0, does not.
        float previous = 1.0f;
        for (const std::string& line : fades)
        {
            const float value = std::stof(line.substr(5));
            falling = falling && value <= previous && value >= 0.0f;
            previous = value;
        }
        Check(falling, "the value falls from 1 to 0");
        // Two seconds at 30 frames a second, one report a frame (the frame count may round up by one).
        Check(fades.size() >= 59 && fades.size() <= 62, "reports over two seconds: " + std::to_string(fades.size()));
        EndChild();
    }

    // Two batch-mode runs of the player on one bundle and preferences folder.
    void SaveDataScenario()
    {
        s_Scenario = Scenario::SaveData;
        StartChild("orvix-save-data");
        // The order matters: the second run can read its line only because the first has written
        // it. What passes between them is the preferences folder, as each run is a process of its
        // own.
        for (const char* expected : { "wrote", "read 1 120 77 skater_red 1 2 0.5" })
        {
            const bool matched = RunInChildProcess([expected] {
                Player player;
                if (!player.Start())
                    return false;
                // The trace is looked at after three frames, by which time the level has loaded
                // and the probe's Start must have run.
                for (int frame = 0; frame < 3; ++frame)
                    player.Frame(1.0 / 30.0);
                const bool found = std::find(Trace().begin(), Trace().end(), expected) != Trace().end();
                // The trace is gone when this process ends and the parent learns just true or
                // false, so the lines are printed here.
                if (!found)
                    for (const std::string& line : Trace())
                        std::fprintf(stderr, "trace: %s\n", line.c_str());
                player.Quit();
                return found;
            });
            Check(matched, std::string("the run saw \"") + expected + "\"");
        }
        EndChild();
    }

    // A wall clock that stands still until the scenario moves it. The one-second limit on the
    // cached effects switch can then be tested exactly, however slowly the machine runs.
    int64_t s_WallTicks = System::DateTime::Epoch2010Ticks;
    const Tarmic::DateTimeClock kWallClock = { [] { return s_WallTicks; }, [](int64_t) -> int64_t { return 0; } };

    // The sound layer and the data tables on a bundle without their assets: the bare bank, the
    // missing tables, the one-shot pool's turns, the cached effects switch and the music fade in
    // game time.
    void SoundScenario()
    {
        s_Scenario = Scenario::Sound;
        StartChild("orvix-sound");
        // Installed before the player starts, so no wall-clock time from the real clock gets
        // cached first. It is taken out again before the scenario ends.
        Tarmic::SetDateTimeClock(&kWallClock);
        Player player;
        StartOrEnd(player);
        {
            LogCapture log;
            Game::SoundBank* bank = Game::SoundBank::Instance();
            Check(bank != nullptr && Game::SoundBank::Instance() == bank, "a bare bank stands in for the missing prefab");
            // Instance was called twice above and still one error is expected: the second call has
            // to return the bare bank without looking for the prefab again.
            Check(log.Count("sound bank prefab") == 1, "one error for the missing prefab");
            Check(bank != nullptr && bank->playerClips != nullptr && bank->playerClips->coin == nullptr, "the bare bank's sets are empty");
            if (bank != nullptr)
                bank->Play(bank->playerClips->coin, 0.5f);
        }
        {
            // Nor are the character and line tables in this bundle's resources.
            LogCapture log;
            // This capture is a new one, so the missing prefab's error does not count here. The 2
            // expected below are one from the catalog's Load and one from the line table's.
            Game::CharacterCatalog* catalog = Game::CharacterCatalog::Instance();
            catalog->CreateList();
            catalog->Load();
            Game::RandomLineTable::Instance()->Load();
            Check(catalog->Records()->get_Count() == 0 && Game::RandomLineTable::Instance()->Lines()->get_Count() == 0, "missing tables load nothing");
            Check(log.Count("is not among the resources") == 2, "one error for each missing table");
        }
        Game::SoundSettings::SetEffectsVolume(1.0f);
        Game::AudioPlayer* audio = Game::AudioPlayer::Instance();
        Tarmic::Array<OrvixEngine::AudioSource*>* pool = audio->oneShotSources;
        bool rotates = pool != nullptr && pool->m_Length == 32;
        // The first one-shot takes slot 1, not 0, and slot shot % 32 follows from there: shot 31
        // gets slot 31, shot 32 slot 0 and shot 33 slot 1 again. The loop stops at the first
        // source that is out of turn. The clip is null throughout, and a source is still handed
        // out.
        for (int32_t shot = 1; rotates && shot <= 33; ++shot)
        {
            OrvixEngine::AudioSource* source = audio->PlayOneShot(nullptr, 1.0f + 0.01f * static_cast<float>(shot));
            rotates = source == pool->Data()[shot % 32];
        }
        Check(rotates, "33 one-shots take slots 1 to 31, then 0, then 1");
        // The pitch belongs to the pool source: slot 1's first one-shot now rings at the 33rd's pitch.
        Check(pool != nullptr && std::fabs(pool->Data()[1]->get_pitch() - (1.0f + 0.01f * 33.0f)) < 1e-6f, "a later one-shot on a source sets its pitch");

        // Switched off, one-shots go on until the cached switch is a second old.
        Game::SoundSettings::SetEffectsVolume(0.0f);
        // The volume is already 0, but the wall clock has not moved since the switch was last
        // read, so the old answer still holds.
        Check(audio->PlayOneShot(nullptr, 1.0f) != nullptr, "within the second the cached switch still reads on");
        // Exactly one second, which tests the boundary itself: an age of one second already counts
        // as too old.
        s_WallTicks += System::DateTime::TicksPerSecond;
        Check(audio->PlayOneShot(nullptr, 1.0f) == nullptr, "a second later one-shots are refused");

        // The fade: two seconds of game time to exactly 0, standing still at time scale 0.
        constexpr double kFrame = 1.0 / 30.0;
        LogCapture fadeLog;
        Game::SoundBank::Instance()->StopMusic(2.0f);
        // 30 frames are one second, half of the fade. The wide range in the check leaves room for
        // where the frames fall; the captured messages go into its text so that a failure shows
        // what was logged.
        for (int frame = 0; frame < 30; ++frame)
            player.Frame(kFrame);
        const float halfway = audio->musicVolume;
        std::string logged;
        for (const std::string& line : fadeLog.Messages())
            logged += "\n    " + line;
        Check(halfway > 0.3f && halfway < 0.45f, "halfway through the fade: " + std::to_string(halfway) + logged);
        OrvixEngine::Time::set_timeScale(0.0f);
        for (int frame = 0; frame < 30; ++frame)
            player.Frame(kFrame);
        // Compared for equality on purpose: at time scale 0 a frame adds no game time, so the
        // volume may not move at all.
        Check(audio->musicVolume == halfway, "the fade stands still at time scale 0");
        OrvixEngine::Time::set_timeScale(1.0f);
        // Of the frames at time scale 1, this makes 30 + 29 = 59, about 1.97 s, so the fade is
        // just short of its end. The next three make 62, about 2.07 s, and must finish it. The 30
        // frames spent at scale 0 do not count.
        for (int frame = 0; frame < 29; ++frame)
            player.Frame(kFrame);
        Check(audio->musicVolume > 0.0f, "not yet at the end");
        for (int frame = 0; frame < 3; ++frame)
            player.Frame(kFrame);
        Check(audio->musicVolume == 0.0f, "exactly 0 once two seconds of game time passed: " + std::to_string(audio->musicVolume));
        Tarmic::SetDateTimeClock(nullptr);
        EndChild();
    }

    // The sound bank and the tables as the builder writes them, found through the resource manager
    // in a file of their own.
    // The samples of the clip's 16-bit WAV range in the bundle's clip resource; empty when unreadable.
    std::vector<float> ClipSamples(OrvixEngine::AudioClip* clip)
    {
        // The script-side clip keeps a pointer to the engine's own clip, which knows where its
        // data lies. A null clip, or one with no engine object behind it, gives an empty result,
        // and the callers rely on that.
        const ::AudioClip* native = clip != nullptr ? static_cast<const ::AudioClip*>(static_cast<Object*>(clip->m_CachedPtr)) : nullptr;
        if (native == nullptr)
            return {};
        std::string bytes;
        FILE* file = std::fopen(AppendPathName(AppendPathName(s_Bundle, "Data"), kGameClipResourceName).c_str(), "rb");
        if (file == nullptr)
            return {};
        bytes.resize(static_cast<size_t>(native->m_Resource.m_Size));
        // Clips share one resource file, so the clip's offset and size pick out its part. A short
        // read counts as a failure, not as a shorter clip.
        const bool read = std::fseek(file, static_cast<long>(native->m_Resource.m_Offset), SEEK_SET) == 0 && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
        std::fclose(file);
        // The canonical 44-byte header, then the samples.
        if (!read || bytes.size() < 48)
            return {};
        // Two bytes a sample: a part of 96044 bytes holds 48000 samples, one second at the 48000
        // Hz the scenario reckons with.
        std::vector<float> samples((bytes.size() - 44) / 2);
        for (size_t i = 0; i < samples.size(); ++i)
        {
            int16_t sample = 0;
            // Copied because the bytes carry no promise of alignment for an int16_t.
            std::memcpy(&sample, bytes.data() + 44 + 2 * i, 2);
            // Dividing by 32768 maps the 16-bit range to -1 up to just under 1: -32768 becomes
            // -1.0 and 16384 becomes 0.5.
            samples[i] = static_cast<float>(sample) / 32768.0f;
        }
        return samples;
    }

    // The clip's spectrum: its power at 48 frequencies a quarter octave apart from 60 Hz up
    // (Goertzel over the whole clip), scaled to unit length.
    std::vector<double> Spectrum(const std::vector<float>& samples)
    {
        std::vector<double> power(48, 0.0);
        double total = 0.0;
        for (size_t band = 0; band < power.size(); ++band)
        {
            // Four bands make an octave: band 0 is 60 Hz, band 4 is 120 Hz and band 8 is 240 Hz.
            const double frequency = 60.0 * std::pow(2.0, static_cast<double>(band) / 4.0);
            const double coefficient = 2.0 * std::cos(2.0 * 3.14159265358979 * frequency / 48000.0);
            double s1 = 0.0, s2 = 0.0;
            // Goertzel's recurrence carries two past values through the clip, so one frequency
            // costs one pass and no table or transform buffer is needed.
            for (float sample : samples)
            {
                const double s0 = sample + coefficient * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            // Rounding can leave the sum slightly below 0 where the frequency is absent, and its
            // square root would be NaN; the fmax prevents that.
            power[band] = std::sqrt(std::fmax(s1 * s1 + s2 * s2 - coefficient * s1 * s2, 0.0));
            total += power[band] * power[band];
        }
        // At unit length the loudness drops out, so the dot product of two spectra is their cosine
        // similarity: 1 for the same shape, 0 for nothing in common. A clip with no signal stays
        // at zeros instead of dividing by 0.
        for (double& value : power)
            value = total > 0.0 ? value / std::sqrt(total) : 0.0;
        return power;
    }

    void BundledResourcesScenario()
    {
        s_Scenario = Scenario::BundledResources;
        StartChild("orvix-game-resources", true);
        Player player;
        StartOrEnd(player);
        LogCapture log;
        Game::SoundBank* bank = Game::SoundBank::Instance();
        Check(log.Count("sound bank prefab") == 0, "the prefab is among the resources");
        Check(bank != nullptr && Game::SoundBank::Instance() == bank, "one bank from the prefab");
        // EndChild does not return, so everything below may use the bank without testing it again.
        if (bank == nullptr)
            EndChild();
        OrvixEngine::GameObject* host = static_cast<OrvixEngine::GameObject*>(bank->GetGameObjectObject());
        Check(host != nullptr && Tarmic::StringToUTF8(host->GetName()) == "SoundBank", "the bank lives on its named copy");
        // Every slot holds a clip; the lists the game draws from hold two or more.
        const bool filled = bank->music != nullptr && bank->runLoop != nullptr && bank->menuClips->click != nullptr &&
            bank->playScreenClips->countdown != nullptr && bank->runEndClips->missed != nullptr && bank->playerClips->coin != nullptr &&
            bank->playerClips->stumble != nullptr && bank->effectClips->unlock3 != nullptr;
        Check(filled, "the sets' slots hold clips");
        // A missing list counts as length 0, so it fails the check below instead of being
        // dereferenced.
        auto length = [](Game::ClipArray* clips) { return clips == nullptr ? 0u : clips->Length(); };
        Check(length(bank->playerClips->strokes) >= 2 && length(bank->effectClips->crushed) >= 2 && length(bank->playScreenClips->encounters) >= 1 &&
                length(bank->playScreenClips->cheers) >= 1,
            "the drawn lists hold their clips");
        // Each event the player hears has a sound of its own: the clips of a stroke, the shot, the
        // goal horn, the crowd, the coin, the fall and the menu's click differ pairwise in their
        // spectra (cosine similarity below 0.9), and each clip's length is its samples'.
        struct Event
        {
            const char* name;
            OrvixEngine::AudioClip* clip;
        };
        // A missing stroke or cheer list becomes a null clip, which the loop below reports under
        // the event's name.
        const Event events[] = { { "stroke", bank->playerClips->strokes != nullptr ? bank->playerClips->strokes->Data()[0] : nullptr },
            { "shot", bank->runEndClips->shot }, { "goal horn", bank->runEndClips->scored },
            { "crowd", bank->playScreenClips->cheers != nullptr ? bank->playScreenClips->cheers->Data()[0] : nullptr }, { "coin", bank->playerClips->coin },
            { "knock-down", bank->effectClips->knockDown }, { "menu click", bank->menuClips->click } };
        std::vector<std::vector<double>> spectra;
        for (const Event& event : events)
        {
            const std::vector<float> samples = ClipSamples(event.clip);
            // ClipSamples returns nothing for a null clip, so the first half of the condition also
            // guards the call on event.clip. The tolerance of 0.0001 s is just under five samples.
            Check(!samples.empty() && std::fabs(event.clip->get_length() - static_cast<float>(samples.size()) / 48000.0f) < 1e-4f,
                std::string("the ") + event.name + " clip is read whole and keeps its length");
            // Pushed even when the check failed, so that spectra[a] and events[a] stay the same
            // event.
            spectra.push_back(Spectrum(samples));
        }
        for (size_t a = 0; a < spectra.size(); ++a)
            for (size_t b = a + 1; b < spectra.size(); ++b)
            {
                double similarity = 0.0;
                for (size_t k = 0; k < spectra[a].size(); ++k)
                    similarity += spectra[a][k] * spectra[b][k];
                Check(similarity < 0.9, std::string("the ") + events[a].name + " and the " + events[b].name + " sound alike (" + std::to_string(similarity) + ")");
            }
        // The horn and the crowd last; the click is a tick.
        Check(bank->runEndClips->scored->get_length() >= 1.0f && bank->playScreenClips->cheers->Data()[0]->get_length() >= 1.0f &&
                bank->menuClips->click->get_length() < 0.1f,
            "the horn and the crowd hold on, the click is short");
        // The music plays longer than one 8 s loop, and not as silence.
        const std::vector<float> music = ClipSamples(bank->music);
        float loudest = 0.0f;
        for (float sample : music)
            loudest = std::fmax(loudest, std::fabs(sample));
        // Both lengths are tested, the one the clip reports and the one its samples add up to,
        // since a clip could claim more than it holds. The peak above 0.2 of full scale rules out
        // a silent track.
        Check(bank->music->get_length() > 8.0f && static_cast<float>(music.size()) / 48000.0f > 8.0f && loudest > 0.2f,
            "the music lasts longer than 8 s: " + std::to_string(bank->music->get_length()));
        Check(bank->playerClips->strokes != nullptr && bank->playerClips->strokes->Length() >= 2 &&
                bank->playerClips->strokes->Data()[0] != bank->playerClips->strokes->Data()[1],
            "the strokes are distinct clips");
        Game::SoundSettings::SetEffectsVolume(1.0f);
        OrvixEngine::AudioSource* source = Game::AudioPlayer::Instance()->PlayOneShot(bank->playerClips->coin, 1.0f);
        Check(source != nullptr, "the coin clip plays on a pool source");

        Game::CharacterCatalog* catalog = Game::CharacterCatalog::Instance();
        catalog->CreateList();
        catalog->Load();
        Game::RandomLineTable::Instance()->Load();
        // The capture has been open since before the bank was loaded, so it covers both Load
        // calls.
        Check(log.Count("is not among the resources") == 0 && log.Count("skipped") == 0, "both tables load whole");
        Game::CharacterRecordList* records = catalog->Records();
        bool variants[3] = { false, false, false };
        std::vector<int32_t> kinds;
        int32_t unlocked = 0;
        bool looks = true;
        for (int32_t i = 0; i < records->get_Count(); ++i)
        {
            Game::CharacterRecord* record = records->get_Item(i);
            // The range test keeps a variant outside 0 to 2 from writing past the array; such a
            // record is passed over here.
            if (record->variant >= 0 && record->variant < 3)
                variants[record->variant] = true;
            kinds.push_back(record->kind);
            unlocked += record->IsUnlocked() ? 1 : 0;
            looks = looks && Tarmic::StringToUTF8(record->look).size() > 0;
        }
        Check(records->get_Count() >= 3 && variants[0] && variants[1] && variants[2], "a character of every variant");
        bool everyKind = true;
        // Order, repeats and additional kinds do not matter; a kind from this list that no record
        // has is what fails the check.
        for (int32_t kind : { 2, 4, 5, 6, 7, 8, 10 })
            everyKind = everyKind && std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
        Check(everyKind, "kinds 2, 4, 5, 6, 7, 8 and 10 are among the characters");
        Check(unlocked >= 1 && looks, "one character is unlocked and every one wears a skin");
        // The count is tested first, so an empty catalog fails the check without asking for its
        // first record.
        Check(records->get_Count() > 0 && records->get_Item(0)->availability == 0 && Tarmic::StringToUTF8(records->get_Item(0)->attachment3) != "",
            "the first character is a starter with its parts");
        Check(Game::RandomLineTable::Instance()->Lines()->get_Count() >= 2 && Tarmic::StringToUTF8(Game::RandomLineTable::Instance()->RandomLine()).size() > 0,
            "the line table hands out lines");
        EndChild();
    }

    using GamePlayerScenarios = ScenarioTest;

    // The suite's name is an alias of ScenarioTest, whose SetUp picks the "threadsafe" style:
    // googletest then starts the test program anew for the child, so the scenario does not inherit
    // threads or engine state from tests that ran before.
    TEST_F(GamePlayerScenarios, AMoveLandsOnItsTargetAndAValueTweenReportsEveryFrame)
    {
        // The parent judges the scenario by its exit code, so a scenario has to end through
        // EndChild. One that simply returned would count as a failure too, because the child did
        // not exit.
        EXPECT_EXIT(MoveAndFadeScenario(), testing::ExitedWithCode(0), "");
    }

    TEST_F(GamePlayerScenarios, TheSoundLayerRotatesItsPoolCachesItsSwitchAndFadesInGameTime)
    {
        EXPECT_EXIT(SoundScenario(), testing::ExitedWithCode(0), "");
    }

    TEST_F(GamePlayerScenarios, TheBankAndTablesLoadFromTheBundledResources)
    {
        EXPECT_EXIT(BundledResourcesScenario(), testing::ExitedWithCode(0), "");
    }

    TEST_F(GamePlayerScenarios, SaveDataWrittenInOneRunIsReadInTheNext)
    {
        EXPECT_EXIT(SaveDataScenario(), testing::ExitedWithCode(0), "");
    }
}
