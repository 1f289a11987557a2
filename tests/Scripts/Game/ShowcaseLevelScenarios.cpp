// The effects showcase's bundle as the builder writes it, played on recorded feeds in the headless
// player: clicks on each level's ground and on its GUI row or GUI-texture widgets, auto-spawn along
// the row at an interval in normal and slow time, the kept copies of a looping effect, the heights
// by name, the labelled level's camera dolly and its restore, the pool level's preloaded copies;
// and the first level's golden image.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Host/Headless/HostEventFeed.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Text/GUIText.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Effects/EffectLifeCycle.h"
#include "Scripts/Game/Effects/EffectMovers.h"
#include "Scripts/Game/Effects/EffectShowcase.h"
#include "Scripts/Game/Effects/GuiTextureWidgets.h"
#include "Scripts/Game/Effects/PrefabPool.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/ShowcaseCopies.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/Game/ShowcaseScenes.h"

namespace GamePlayer
{
    namespace ShowcaseLevels
    {
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        constexpr double kFrame = 1.0 / 30.0;
        const std::string kReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/EffectShowcaseReference.png";
        const std::string kGoldenFeedPath = std::string(BuildPaths::kHostTestsSourceFolder) + "/EffectShowcase.feed";
        // The frame the feeds' events begin on: the level asked for is loaded by then.
        constexpr int64_t kFirstEventFrame = 10;

        template<class T = ScriptObject>
        T* Wrap(Object* native) { return static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native))); }
        template<class T>
        T* Native(OrvixEngine::Object* object) { return static_cast<T*>(static_cast<Object*>(object->m_CachedPtr)); }
        bool Near(float a, float b, float tolerance = 1e-3f) { return std::fabs(a - b) <= tolerance; }
        std::string Number(float value) { return std::to_string(value); }

        // The scenario's bundle, removed when the child ends.
        std::string s_ShowcaseBundle;

        [[noreturn]] void EndShowcase()
        {
            if (!s_ShowcaseBundle.empty())
                std::system(("rm -rf '" + s_ShowcaseBundle + "'").c_str());
            EndChild();
        }

        // The bundle, written as the builder writes it, with a preferences folder of its own; false
        // when it cannot be.
        bool WriteShowcaseBundle(const char* prefix)
        {
            s_ShowcaseBundle = MakeTempFolder(prefix);
            if (s_ShowcaseBundle.empty() || setenv("XDG_CONFIG_HOME", AppendPathName(s_ShowcaseBundle, "config").c_str(), 1) != 0)
                return false;
            return RunInChildProcess([] {
                CreateFileSystem();
                RegisterEngineClassesForTools();
                return WriteShowcaseDataFolder(AppendPathName(s_ShowcaseBundle, "Data"));
            });
        }

        // A feed's text, its clicks a press and a release on the next frame.
        struct FeedText
        {
            std::string text;

            void Line(int64_t frame, const std::string& rest) { text += std::to_string(frame) + " " + rest + "\n"; }
            void Click(int64_t frame, float x, float y)
            {
                const std::string at = Number(x) + " " + Number(y);
                Line(frame, "mouse down " + at);
                Line(frame + 1, "mouse up " + at);
            }
        };

        // The player on the showcase's bundle with the feed, on a screen of the size, gone on to the
        // level; a failure is checked and ends the child.
        struct ShowcaseRun
        {
            std::unique_ptr<HostEventFeedPlayer> feed;
            Player player;

            ShowcaseRun(const FeedText& text, int width, int height, int level)
            {
                const bool written = WriteShowcaseBundle("orvix-showcase-level");
                std::vector<HostFeedEvent> events;
                std::string error;
                Check(ReadHostEventFeed(text.text, events, error), "the feed reads: " + error);
                Check(written, "the showcase's bundle was written");
                if (!written || !error.empty())
                    EndShowcase();
                feed = std::make_unique<HostEventFeedPlayer>(std::move(events));
                player.window.SetPixelSize(width, height);
                if (!player.BatchModePlayer::Start(s_ShowcaseBundle, feed.get()))
                {
                    Check(false, "the player started on the showcase's bundle");
                    EndShowcase();
                }
                if (level != 0)
                    OrvixEngine::Application::LoadLevelAsync(level);
                RunTo(kFirstEventFrame - 1);
                Check(OrvixEngine::Application::get_loadedLevel() == level, "the level " + std::to_string(level) + " is loaded before the feed's events");
                if (OrvixEngine::Application::get_loadedLevel() != level)
                    EndShowcase();
            }

            int64_t Frame() const { return player.controller->GetFrameCount(); }

            void RunTo(int64_t frame)
            {
                while (Frame() < frame)
                    player.Frame(kFrame);
            }
        };

        ScriptObject* FindObject(const char* name)
        {
            std::vector<Object*> found;
            Object::FindObjectsOfType(::GameObject::kClassID, found, false);
            for (Object* object : found)
                if (std::string(object->GetName()) == name)
                    return Wrap(object);
            return nullptr;
        }

        template<class T>
        T* FindController(const char* host)
        {
            ScriptObject* object = FindObject(host);
            T* controller = object != nullptr ? object->GetComponent<T>() : nullptr;
            Check(controller != nullptr, std::string("the level's ") + host + " carries its controller");
            if (controller == nullptr)
                EndShowcase();
            return controller;
        }

        std::vector<ScriptObject*> CopiesOf(const std::string& name) { return LiveEffectCopies(name); }

        // Every copy of the named effect seen while frames pass, once each, in the order they appear.
        struct CopyWatch
        {
            explicit CopyWatch(const char* effect) : name(effect) {}

            std::string name;
            std::set<int32_t> seen;
            std::vector<Vector3> positions;

            void Look()
            {
                for (ScriptObject* copy : CopiesOf(name))
                    if (seen.insert(Native<Object>(copy)->GetInstanceID()).second)
                        positions.push_back(copy->GetTransform()->GetPosition());
            }
        };

        // Where the ray through the screen point (pixels from the bottom left) meets the ground's top.
        Vector3 GroundPoint(float x, float y)
        {
            const OrvixEngine::Ray ray = OrvixEngine::Camera::get_main()->ScreenPointToRay(Vector3{ x, y, 0.0f });
            return ray.GetPoint(-ray.get_origin().y / ray.get_direction().y);
        }

        // ---- the prefab cycler ----

        // The GUI row's controls on a 1100 by 360 screen, as feed points.
        constexpr int kWideWidth = 1100;
        constexpr int kWideHeight = 360;
        constexpr float kRowY = 0.1f;
        constexpr float kCyclerPrevious = 122.0f / kWideWidth;
        constexpr float kCyclerNext = 398.0f / kWideWidth;
        constexpr float kCyclerAutoSpawn = 780.0f / kWideWidth;
        constexpr float kCyclerSlowMotion = 1045.0f / kWideWidth;

        void CyclerScenario()
        {
            s_Scenario = Scenario::Skater;
            // The GUI's steps: previous at the first goes to the last, next at the last to the
            // first; the snow ground comes with the two named effects only.
            const struct
            {
                float x;
                int32_t index;
                bool snow;
            } steps[] = { { kCyclerPrevious, 11, false }, { kCyclerNext, 0, false }, { kCyclerNext, 1, false }, { kCyclerNext, 2, true },
                { kCyclerNext, 3, true }, { kCyclerNext, 4, false } };
            FeedText feed;
            feed.Click(10, 0.5f, 0.75f);
            feed.Click(14, 0.03f, 0.6f);
            int64_t frame = 20;
            for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i, frame += 4)
                feed.Click(frame, steps[i].x, kRowY);
            // Auto-spawn along the row with no wait, then at 0.5 s, then in slow motion. The field
            // takes typed text from the on-screen keyboard when the GUI repaints, which batch mode
            // never does: the interval is set on the cycler as the field would leave it.
            const int64_t rowStart = frame + 2;
            feed.Click(rowStart, kCyclerAutoSpawn, kRowY);
            const int64_t rowStop = rowStart + 20;
            feed.Click(rowStop, kCyclerAutoSpawn, kRowY);
            const int64_t halfStart = rowStop + 6;
            feed.Click(halfStart, kCyclerAutoSpawn, kRowY);
            const int64_t slowStart = halfStart + 1 + 120;
            feed.Click(slowStart - 1, kCyclerSlowMotion, kRowY);
            const int64_t slowEnd = slowStart + 180;

            LogCapture log;
            ShowcaseRun run(feed, kWideWidth, kWideHeight, kShowcaseCyclerLevel);
            Game::EffectCycler* cycler = FindController<Game::EffectCycler>("Ground");
            OrvixEngine::Renderer* ground = cycler->GetComponent<OrvixEngine::Renderer>();
            Check(cycler->effects != nullptr && cycler->effects->Length() == 12 && cycler->currentIndex == 0, "the cycler lists the dozen effects, the first current");
            if (cycler->effects == nullptr || cycler->effects->Length() != 12)
                EndShowcase();
            OrvixEngine::Material* ice = cycler->groundMaterial;
            OrvixEngine::Material* snow = cycler->altGroundMaterial;
            Check(ice != nullptr && snow != nullptr && ice != snow && ground->get_sharedMaterial() == ice, "the ground has its two looks, the first on");

            CopyWatch spawned("Sparks");
            for (; run.Frame() < 12; run.player.Frame(kFrame))
                spawned.Look();
            std::vector<ScriptObject*> sparks = CopiesOf("Sparks");
            const Vector3 hit = GroundPoint(0.5f * kWideWidth, 0.25f * kWideHeight);
            const Vector3 at = sparks.size() == 1 ? sparks[0]->GetTransform()->GetPosition() : Vector3{};
            Check(sparks.size() == 1 && Near(at.x, hit.x, 0.02f) && Near(at.z, hit.z, 0.02f) && Near(at.y, 0.15f, 0.02f),
                "a click on the ground spawns the current effect at the hit point at its prefab height: " + Number(at.x) + " " + Number(at.y) + " " +
                    Number(at.z) + " for " + Number(hit.x) + " " + Number(hit.z));
            for (; run.Frame() < 18; run.player.Frame(kFrame))
                spawned.Look();
            Check(spawned.positions.size() == 1, "a click beside the ground spawns nothing: " + std::to_string(spawned.positions.size()) + " copies made");

            frame = 20;
            for (const auto& step : steps)
            {
                run.RunTo(frame + 3);
                frame += 4;
                Check(cycler->currentIndex == step.index && ground->get_sharedMaterial() == (step.snow ? snow : ice),
                    "the GUI's button goes to " + std::to_string(step.index) + " with its ground, got " + std::to_string(cycler->currentIndex));
            }

            CopyWatch row("Torch");
            cycler->intervalText = Tarmic::StringNewUTF8("0");
            for (run.RunTo(rowStart); run.Frame() < rowStop; run.player.Frame(kFrame))
                row.Look();
            run.RunTo(rowStop + 3);
            Check(!cycler->autoSpawn, "the button stops auto-spawn");
            const float order[] = { -5, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, 5 };
            bool inOrder = row.positions.size() >= 13;
            std::string visited;
            for (size_t i = 0; i < row.positions.size(); ++i)
            {
                visited += Number(row.positions[i].x) + " ";
                inOrder = inOrder && (i >= 13 || Near(row.positions[i].x, order[i]));
            }
            Check(inOrder, "row auto-spawn visits -5, 5, 4, ..., -4, -5, 5: " + visited);

            const size_t before = row.positions.size();
            cycler->intervalText = Tarmic::StringNewUTF8("0.5");
            for (run.RunTo(halfStart); run.Frame() < slowStart; run.player.Frame(kFrame))
                row.Look();
            const size_t inNormal = row.positions.size() - before;
            for (; run.Frame() < slowEnd; run.player.Frame(kFrame))
                row.Look();
            const size_t inSlow = row.positions.size() - before - inNormal;
            Check(inNormal >= 8 && inNormal <= 9, "an interval of 0.5 spawns two copies a second: " + std::to_string(inNormal) + " in 4 s");
            Check(cycler->slowMotion && Near(OrvixEngine::Time::get_timeScale(), 0.33f) && inSlow >= 3 && inSlow <= 4,
                "slow motion spawns about three times slower: " + std::to_string(inSlow) + " in 6 s");
            std::string logged;
            for (const std::string& message : log.Messages())
                logged += message + "\n";
            Check(logged.empty(), "nothing was logged:\n" + logged);
            EndShowcase();
        }

        // ---- the children cycler that keeps its copies ----

        constexpr float kGroupsNext = 370.0f / kWideWidth;

        void GroupsScenario()
        {
            s_Scenario = Scenario::Skater;
            FeedText feed;
            for (int i = 0; i < 3; ++i)
                feed.Click(10 + 4 * i, kGroupsNext, kRowY);
            feed.Click(24, 0.5f, 0.75f);
            ShowcaseRun run(feed, kWideWidth, kWideHeight, kShowcaseGroupsLevel);
            Game::EffectCyclerGroups* groups = FindController<Game::EffectCyclerGroups>("Showcase");
            run.RunTo(24);
            Check(groups->currentIndex == 3 && groups->effects != nullptr && groups->effects->Length() == 12,
                "the GUI's next button steps through the cycler's own children to the snow flurry");
            run.RunTo(25);
            std::vector<ScriptObject*> copies = CopiesOf("SnowFlurry");
            Check(copies.size() == 1 && groups->spawned->get_Count() == 1, "the click spawns the looping effect and keeps it");
            if (copies.size() != 1)
                EndShowcase();
            ScriptObject* copy = copies[0];
            Check(copy->GetComponent<Game::ParticleStopper>() != nullptr && copy->GetComponent<Game::AutoDestructParticles>() != nullptr,
                "the looping copy gets the stopper and the self-removal");
            ::ParticleSystem* system = Native<::ParticleSystem>(copy->GetComponent<OrvixEngine::ParticleSystem>());
            const double made = run.player.gameSeconds;
            // When the particle count last rose, when the copy went, when it left the list.
            double stopped = -1.0, gone = -1.0, left = -1.0;
            size_t particles = 0;
            while (left < 0.0 && run.player.gameSeconds - made < 15.0)
            {
                run.player.Frame(kFrame);
                const double t = run.player.gameSeconds - made;
                // Emitting, its count rises every frame (30 a second at 30 frames a second).
                if (gone < 0.0 && OrvixEngine::Object::IsNativeObjectAlive(copy))
                {
                    const size_t count = system->GetParticleCount();
                    if (count > particles)
                        stopped = t;
                    particles = count;
                }
                if (gone < 0.0 && !OrvixEngine::Object::IsNativeObjectAlive(copy))
                    gone = t;
                if (gone > 0.0 && groups->spawned->get_Count() == 0)
                    left = t;
            }
            // The flurry's particles live up to 3 s, and the self-removal looks every 0.5 s.
            Check(stopped >= 2.5 - 2.0 * kFrame && stopped <= 2.5 + kFrame, "the copy stops emitting 2.5 s after it was made: " + Number(float(stopped)));
            Check(gone >= stopped && gone <= stopped + 3.0 + 0.5 + 2.0 * kFrame, "it is destroyed once its last particle died: " + Number(float(gone)));
            Check(left > 0.0 && left <= gone + 5.0 + 2.0 * kFrame, "and leaves the kept copies within 5 s: " + Number(float(left)));
            EndShowcase();
        }

        // ---- the prefab cycler with spawn heights ----

        void HeightsScenario()
        {
            s_Scenario = Scenario::Skater;
            // The last of the list, a celebration whose name begins with no prefix of the table; the
            // torch, whose name begins with two. Once a GUI control took the mouse, batch mode (which
            // never repaints the GUI) sends no more mouse messages to the scene, so the current
            // effect is chosen on the cycler here, and the clicks on the ground come from the feed.
            const struct
            {
                int32_t index;
                const char* name;
                float height;
            } cases[] = { { 14, "Flare", 0.0f }, { 4, "Torch", 2.0f } };
            FeedText feed;
            for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
                feed.Click(kFirstEventFrame + 1 + 4 * static_cast<int64_t>(i), 0.5f, 0.75f);
            ShowcaseRun run(feed, kWideWidth, kWideHeight, kShowcaseMaterialsLevel);
            Game::EffectCyclerMaterials* cycler = FindController<Game::EffectCyclerMaterials>("Ground");
            Check(cycler->effects != nullptr && cycler->effects->Length() == 15, "the heights cycler lists the effects and the celebrations");
            const Vector3 hit = GroundPoint(0.5f * kWideWidth, 0.25f * kWideHeight);
            int64_t frame = kFirstEventFrame;
            for (const auto& entry : cases)
            {
                run.RunTo(frame);
                cycler->currentIndex = entry.index;
                run.RunTo(frame + 3);
                frame += 4;
                std::vector<ScriptObject*> copies = CopiesOf(entry.name);
                const Vector3 at = copies.size() == 1 ? copies[0]->GetTransform()->GetPosition() : Vector3{};
                Check(copies.size() == 1 && Near(at.x, hit.x, 0.02f) && Near(at.z, hit.z, 0.02f) && Near(at.y, entry.height, 0.02f),
                    std::string(entry.name) + " stands at the hit point at " + Number(entry.height) + ": " + std::to_string(copies.size()) + " at " +
                        Number(at.y));
            }
            EndShowcase();
        }

        // ---- the labelled children cycler ----

        // A 640 by 320 screen: every widget edge falls on a feed point a float holds exactly.
        constexpr int kLabelsWidth = 640;
        constexpr int kLabelsHeight = 320;

        std::string LabelText(OrvixEngine::GUIText* label)
        {
            return label != nullptr ? Native<TextRenderingPrivate::GUIText>(label)->GetText() : "<none>";
        }

        void LabelsScenario()
        {
            s_Scenario = Scenario::Skater;
            const ShowcaseWidget& previous = kShowcaseWidgets[0];
            const ShowcaseWidget& next = kShowcaseWidgets[1];
            const ShowcaseWidget& ground = kShowcaseWidgets[2];
            const ShowcaseWidget& orbit = kShowcaseWidgets[3];
            const ShowcaseWidget& slow = kShowcaseWidgets[4];
            auto feedX = [](float x) { return x / kLabelsWidth; };
            auto feedY = [](float y) { return 1.0f - y / kLabelsHeight; };
            // Clicks on the widgets: inside, and exactly on the right and the top edge; what each
            // leaves: the current effect and its counter, the ground, the orbit switch flipped from
            // its start, slow motion.
            const struct
            {
                float x, y;
                int32_t index;
                const char* counter;
                bool groundShown, orbitFlipped, slowMotion;
            } clicks[] = {
                { feedX(previous.x + 1.0f), feedY(previous.y + 1.0f), 11, "12 / 12", true, false, false },
                { feedX(next.x + next.width), feedY(next.y + 20.0f), 11, "12 / 12", true, false, false },
                { feedX(next.x + 30.0f), feedY(next.y + next.height), 11, "12 / 12", true, false, false },
                { feedX(next.x + next.width - 1.0f), feedY(next.y + next.height - 1.0f), 0, "1 / 12", true, false, false },
                { feedX(ground.x + 5.0f), feedY(ground.y + 5.0f), 0, "1 / 12", false, false, false },
                { feedX(orbit.x + 5.0f), feedY(orbit.y + 5.0f), 0, "1 / 12", false, true, false },
                { feedX(slow.x + 5.0f), feedY(slow.y + 5.0f), 0, "1 / 12", false, true, true },
            };
            FeedText feed;
            int64_t frame = 10;
            for (const auto& click : clicks)
            {
                feed.Click(frame, click.x, click.y);
                frame += 4;
            }
            // The dolly on the controller's stick, then a three-finger press: the middle button.
            const int64_t dolly = frame;
            feed.Line(dolly, "controller add 0 extended");
            feed.Line(dolly + 1, "axis 0 lefty 1");
            feed.Line(dolly + 6, "axis 0 lefty 0");
            const int64_t restore = dolly + 10;
            for (int finger = 1; finger <= 3; ++finger)
                feed.Line(restore, "finger down " + std::to_string(finger) + " 0." + std::to_string(4 + finger) + " 0.3");
            for (int finger = 1; finger <= 3; ++finger)
                feed.Line(restore + 1, "finger up " + std::to_string(finger) + " 0." + std::to_string(4 + finger) + " 0.3");

            ShowcaseRun run(feed, kLabelsWidth, kLabelsHeight, kShowcaseLabelsLevel);
            Game::EffectCyclerLabels* labels = FindController<Game::EffectCyclerLabels>("Showcase");
            Check(LabelText(labels->nameLabel) == "BallisticDebris" && LabelText(labels->counterLabel) == "1 / 12",
                "the labels show the first effect by name: " + LabelText(labels->nameLabel) + ", " + LabelText(labels->counterLabel));
            const bool orbitAtStart = Game::TargetOrbiter::orbitEnabled;
            frame = 10;
            for (const auto& click : clicks)
            {
                run.RunTo(frame + 3);
                frame += 4;
                Check(labels->currentIndex == click.index && LabelText(labels->counterLabel) == click.counter &&
                        labels->groundRenderer->get_enabled() == click.groundShown && (Game::TargetOrbiter::orbitEnabled != orbitAtStart) == click.orbitFlipped &&
                        labels->slowMotion == click.slowMotion && Near(OrvixEngine::Time::get_timeScale(), click.slowMotion ? 0.33f : 1.0f),
                    "a click at " + Number(click.x * kLabelsWidth) + ", " + Number((1.0f - click.y) * kLabelsHeight) + " leaves " +
                        std::to_string(labels->currentIndex) + " and " + LabelText(labels->counterLabel));
            }

            OrvixEngine::Transform* camera = OrvixEngine::Camera::get_main()->transform();
            const Vector3 home = camera->GetPosition();
            const OrvixEngine::Quaternion turn = camera->GetRotation();
            run.RunTo(dolly + 1);
            std::vector<Vector3> poses;
            for (; run.Frame() < dolly + 6; run.player.Frame(kFrame))
                poses.push_back(camera->GetPosition());
            run.RunTo(dolly + 8);
            bool steady = poses.size() == 5;
            for (size_t i = 1; steady && i < poses.size(); ++i)
                steady = Near(Vector3::Distance(poses[i], poses[i - 1]), 1.0f);
            const Vector3 moved = camera->GetPosition();
            Check(steady && Vector3::Distance(moved, home) > 4.0f, "the camera axis moves the camera one unit a frame: " + Number(Vector3::Distance(moved, home)));
            run.RunTo(restore + 1);
            const Vector3 back = camera->GetPosition();
            const OrvixEngine::Quaternion backTurn = camera->GetRotation();
            Check(Vector3::Distance(back, home) < 1e-4f && Near(backTurn.x, turn.x, 1e-5f) && Near(backTurn.y, turn.y, 1e-5f) &&
                    Near(backTurn.z, turn.z, 1e-5f) && Near(backTurn.w, turn.w, 1e-5f),
                "a middle click restores the start pose: " + Number(Vector3::Distance(back, home)));
            EndShowcase();
        }

        // ---- the pool ----

        // The pool level preloads every effect: once started, a prefab's copies come in turn, the
        // fourth spawn of three copies giving the first again, made at load and not at the spawn.
        void PoolScenario()
        {
            s_Scenario = Scenario::Skater;
            ShowcaseRun run(FeedText{}, kLabelsWidth, kLabelsHeight, kShowcasePoolLevel);
            Game::PrefabPool* pool = FindController<Game::PrefabPool>("Pool");
            Check(Game::PrefabPool::IsReady() && pool->prefabs != nullptr && pool->prefabs->Length() == 12, "the pool is ready with the dozen effects");
            if (pool->prefabs == nullptr || pool->prefabs->Length() != 12)
                EndShowcase();
            for (uint32_t i = 0; i < pool->prefabs->Length(); ++i)
            {
                ScriptObject* prefab = pool->prefabs->Data()[i];
                std::vector<ScriptObject*> copies;
                for (int32_t n = 0; n <= kShowcasePoolCopies; ++n)
                    copies.push_back(Game::PrefabPool::Spawn(prefab, true));
                bool distinct = copies[0] != nullptr && copies[1] != nullptr && copies[2] != nullptr;
                for (int32_t a = 0; distinct && a < kShowcasePoolCopies; ++a)
                    for (int32_t b = a + 1; b < kShowcasePoolCopies; ++b)
                        distinct = distinct && copies[size_t(a)] != copies[size_t(b)];
                Check(distinct && copies[size_t(kShowcasePoolCopies)] == copies[0] && copies[0]->GetActiveSelf(),
                    Tarmic::StringToUTF8(prefab->GetName()) + " hands out its three copies in turn, then the first again, active");
            }
            EndShowcase();
        }

        using ShowcaseLevelScenarios = ScenarioTest;

        TEST_F(ShowcaseLevelScenarios, TheCyclerLevelSpawnsOnItsGroundSwitchesByItsRowAndAutoSpawnsAlongTheRowInNormalAndSlowTime)
        {
            EXPECT_EXIT(CyclerScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(ShowcaseLevelScenarios, TheGroupsLevelStopsAndRemovesACopyOfALoopingEffect)
        {
            EXPECT_EXIT(GroupsScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(ShowcaseLevelScenarios, TheHeightsLevelPlacesCopiesAtTheHeightOfTheirNamesPrefix)
        {
            EXPECT_EXIT(HeightsScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(ShowcaseLevelScenarios, TheLabelsLevelsWidgetsCameraDollyAndRestore)
        {
            EXPECT_EXIT(LabelsScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(ShowcaseLevelScenarios, ThePoolLevelPreloadsEveryEffect)
        {
            EXPECT_EXIT(PoolScenario(), testing::ExitedWithCode(0), "");
        }

        // Warm particle pixels: red well above blue, unlike the blue ground and the dark sky.
        bool Warm(const uint8_t* pixel) { return pixel[0] > 150 && pixel[0] > pixel[2] + 50; }

        // The first level after the committed feed's three spawns, at frame 30.
        TEST(EffectShowcaseGoldenImage, TheFirstLevelWithThreeEffectsMatchesTheReference)
        {
            const std::string bundle = GoldenImage::FixtureFolderFor("effect-showcase", getpid());
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_TRUE(RunToolInChildProcess([&bundle] { return WriteShowcaseDataFolder(AppendPathName(bundle, "Data")); }));
            const std::string shot = AppendPathName(bundle, "frame.png");
            const PlayerProcessResult run = RunPlayer({ "-headless", "-bundlePath", bundle, "-frames", "30", "-eventFeed", kGoldenFeedPath, "-screenshot", shot });
            GoldenImage::Picture frame;
            const bool read = run.exitStatus == 0 && GoldenImage::ReadPicture(shot, frame);
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_TRUE(read) << GoldenImage::Describe(run);
            EXPECT_EQ(FindLoggedMessages(run.out), std::vector<std::string>()) << GoldenImage::Describe(run);
            // What needs no reference: each click, at a third, a half and two thirds across, has its
            // effect's warm particles above it (they stand at their heights over the hit point).
            const float clicks[3][2] = { { 0.3f, 0.75f }, { 0.5f, 0.55f }, { 0.7f, 0.75f } };
            for (const auto& click : clicks)
            {
                const int x = static_cast<int>(click[0] * static_cast<float>(frame.width));
                const int y = static_cast<int>(click[1] * static_cast<float>(frame.height));
                EXPECT_GT(GoldenImage::CountIn(frame, x - 60, y - 110, x + 60, y + 10, Warm), 20) << "above " << x << ", " << y;
            }
            // The row's far left and the sky under it hold none.
            EXPECT_EQ(GoldenImage::CountIn(frame, 0, 60, 40, 200, Warm), 0);
            EXPECT_TRUE(GoldenImage::MatchesReference(frame, kReferencePath));
        }

        // The ground's brightness (the sum of its channels) over a box, particles left out.
        double GroundLight(const GoldenImage::Picture& frame, int x0, int y0, int x1, int y1)
        {
            double sum = 0.0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (!Warm(frame.At(x, y)))
                        sum += frame.At(x, y)[0] + frame.At(x, y)[1] + frame.At(x, y)[2];
            return sum / double((x1 - x0) * (y1 - y0));
        }

        // A torch stood on the ground's left lights the ground around its foot, and not the ground as
        // far to the right: its light reaches out from it, rather than shining one way everywhere.
        TEST(EffectShowcaseGoldenImage, TheTorchLightsTheGroundAroundIt)
        {
            const std::string bundle = GoldenImage::FixtureFolderFor("showcase-torch", getpid());
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_TRUE(RunToolInChildProcess([&bundle] { return WriteShowcaseDataFolder(AppendPathName(bundle, "Data")); }));
            const std::string feed = std::string(BuildPaths::kGameTestsSourceFolder) + "/ShowcaseTorchLight.feed";
            std::ifstream lines(feed);
            std::ofstream unlit(AppendPathName(bundle, "unlit.feed"));
            // Without the click: the same frame with no torch.
            for (std::string line; std::getline(lines, line);)
                if (line.find("mouse") == std::string::npos || line.find("0.3 0.75") == std::string::npos)
                    unlit << line << "\n";
            unlit.close();
            GoldenImage::Picture frames[2];
            for (int lit = 0; lit < 2; ++lit)
            {
                const std::string shot = AppendPathName(bundle, lit != 0 ? "lit.png" : "unlit.png");
                const PlayerProcessResult run = RunPlayer(
                    { "-headless", "-bundlePath", bundle, "-frames", "24", "-eventFeed", lit != 0 ? feed : AppendPathName(bundle, "unlit.feed"), "-screenshot", shot });
                ASSERT_TRUE(run.exitStatus == 0 && GoldenImage::ReadPicture(shot, frames[lit])) << GoldenImage::Describe(run);
                EXPECT_EQ(FindLoggedMessages(run.out), std::vector<std::string>()) << GoldenImage::Describe(run);
            }
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_EQ(frames[0].width, frames[1].width);
            // The ground just below the torch's foot (a third across, three quarters down), and the
            // box as far right of the middle.
            const int w = frames[0].width, h = frames[0].height;
            const int y0 = h * 77 / 100, y1 = h * 87 / 100;
            const double nearGain = GroundLight(frames[1], w * 22 / 100, y0, w * 38 / 100, y1) - GroundLight(frames[0], w * 22 / 100, y0, w * 38 / 100, y1);
            const double farGain = GroundLight(frames[1], w * 62 / 100, y0, w * 78 / 100, y1) - GroundLight(frames[0], w * 62 / 100, y0, w * 78 / 100, y1);
            EXPECT_GT(nearGain, 20.0) << "the ground at the torch's foot brightens by " << nearGain;
            EXPECT_GT(nearGain, 3.0 * std::max(farGain, 1.0)) << "near " << nearGain << ", as far on the other side " << farGain;
        }
    }
}
