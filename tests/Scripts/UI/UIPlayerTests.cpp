// The UI library in the player: a level the default-data builder's UI helpers write, with a camera,
// an event system, click handlers of the fixture assembly and a canvas renderer fed by a fixture
// behaviour under a canvas group. Run in batch mode on the real loop, the sender's clicks reach the
// handlers they should and the feeder's group and renderer end as the script set them; run headless
// by the fixture player (the fixture assembly compiled in), the captured frame shows the feeder's
// quad half blended over the camera's clear. A second level holds rebuild probes for each case of
// the rebuild pass and a quad built with the mesh builder: the headless fixture player's output
// shows the stages and notices each probe got, and its frame the quad. A third level, played in
// batch mode with a recorded feed of fingers, shows taps reaching an image's handlers and its event
// trigger in order. The controls' and the forms' scenes of the default-data builder, played on the
// recorded feed, show their controls answering taps and the keyboard stand-in's text. The engine
// starts once per process, so each scenario runs in a child process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/EventSystem/UIEventHandlers.h"
#include "Scripts/UI/Graphics/Image.h"
#include "Platform/Host/Headless/HostEventFeed.h"
#include "tests/Classes/BatchModePlayer.h"
#include "Scripts/UI/Core/CanvasElement.h"
#include "Scripts/UI/Core/Text.h"
#include "tests/Support/BuildPaths.h"
#include "tools/DefaultData/UISceneControls.h"
#include "tools/DefaultData/UISceneForms.h"
#include "Runtime/Input/KeyboardDelegate.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/UI/Controls/Dropdown.h"
#include "Scripts/UI/Controls/InputField.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Controls/Slider.h"
#include "Scripts/UI/Controls/ScrollRect.h"
#include "Scripts/UI/Controls/Button.h"
#include "Runtime/Text/Font.h"
#include "tools/DataWriter/FontWriter.h"
#include "tools/DefaultData/TextScene.h"
#include "tests/Scripts/UI/Fixtures/UIFixtures.h"
#include "tests/Scripts/UI/UISceneQueries.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/UIScene.h"
#include "tools/DefaultData/UISceneLayout.h"

namespace UIPlayer
{
    bool Step(bool ok, const char* what)
    {
        if (!ok)
            std::fprintf(stderr, "writing the bundle failed at: %s\n", what);
        return ok;
    }

    template<class T>
    T* InstanceOf(TarmicBehaviour* behaviour)
    {
        return behaviour != nullptr ? static_cast<T*>(static_cast<TarmicObject*>(behaviour->GetInstance())) : nullptr;
    }

    template<class T>
    T* ScriptOf(Object* native)
    {
        return static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native)));
    }

    GameObject* Plain(const char* name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
            static_cast<Transform*>(gameObject->GetTransformPtr())->SetParent(static_cast<Transform*>(parent->GetTransformPtr()), kLocalPositionStays);
        return gameObject;
    }

    // The feeder's colour and the camera's clear, 0 to 255.
    const int kQuadColor[3] = { 200, 120, 60 };
    const int kClearColor[3] = { 20, 40, 160 };

    struct Level
    {
        UIScriptAssets scripts;
        std::vector<GameObject*> roots;
        // Textures and sprites the roots' graphics use.
        std::vector<Object*> assets;
    };
    Level s_Level;

    // The dispatch objects: a sender three levels below a handler, past a parent whose handler is
    // disabled, the top handler starting a walk of its own from another chain; and a pair of
    // handlers on one object, the first raising.
    bool MakeDispatchObjects(Level& level)
    {
        using UIFixtures::ClickHandler;
        GameObject* grandparent = Plain("grandparent");
        GameObject* parent = Plain("parent", grandparent);
        GameObject* child = Plain("child", parent);
        GameObject* innerTop = Plain("inner top");
        GameObject* innerRoot = Plain("inner root", Plain("inner middle", innerTop));
        GameObject* pair = Plain("pair");
        level.roots.insert(level.roots.end(), { grandparent, innerTop, pair });

        ClickHandler* top = InstanceOf<ClickHandler>(AddUIScriptBehaviour(*grandparent, ClickHandler::Class(), level.scripts));
        TarmicBehaviour* disabled = AddUIScriptBehaviour(*parent, ClickHandler::Class(), level.scripts);
        auto* sender = InstanceOf<UIFixtures::ClickSender>(AddUIScriptBehaviour(*child, UIFixtures::ClickSender::Class(), level.scripts));
        ClickHandler* inner = InstanceOf<ClickHandler>(AddUIScriptBehaviour(*innerTop, ClickHandler::Class(), level.scripts));
        ClickHandler* first = InstanceOf<ClickHandler>(AddUIScriptBehaviour(*pair, ClickHandler::Class(), level.scripts));
        ClickHandler* second = InstanceOf<ClickHandler>(AddUIScriptBehaviour(*pair, ClickHandler::Class(), level.scripts));
        if (!Step(top != nullptr && disabled != nullptr && sender != nullptr && inner != nullptr && first != nullptr && second != nullptr, "the handlers"))
            return false;
        disabled->SetEnabled(false);
        top->m_NestedRoot = ScriptOf<OrvixEngine::GameObject>(innerRoot);
        sender->m_Pair = ScriptOf<OrvixEngine::GameObject>(pair);
        first->m_Raise = true;
        return true;
    }

    // An overlay canvas with a rect below it that holds the canvas renderer, the canvas group and
    // the feeder; and an event system.
    bool MakeCanvasObjects(Level& level)
    {
        GameObject* canvas = MakeUICanvas("canvas", UICanvasSettings());
        GameObject* faded = canvas != nullptr ? MakeUIRect("faded", UIRectSettings(), canvas) : nullptr;
        if (!Step(faded != nullptr && AddUICanvasRenderer(*faded) != nullptr, "the canvas"))
            return false;
        ::UI::CanvasGroup* group = AddUICanvasGroup(*faded, 1.0f);
        auto* feeder = InstanceOf<UIFixtures::QuadFeeder>(AddUIScriptBehaviour(*faded, UIFixtures::QuadFeeder::Class(), level.scripts));
        GameObject* events = Plain("events");
        GameObject* camera = MakeSceneCamera(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 0.0f));
        if (!Step(camera != nullptr, "the camera"))
            return false;
        static_cast<Camera*>(camera->FindComponentExact(Camera::kClassID))
            ->SetBackgroundColor(ColorRGBAf(kClearColor[0] / 255.0f, kClearColor[1] / 255.0f, kClearColor[2] / 255.0f, 1.0f));
        level.roots.insert(level.roots.end(), { camera, canvas, events });
        if (!Step(group != nullptr && feeder != nullptr && AddUIEventSystem(*events, level.scripts) != nullptr, "the group, feeder and event system"))
            return false;
        feeder->m_Group = ScriptOf<OrvixEngine::CanvasGroup>(group);
        feeder->m_HalfWidth = 100.0f;
        feeder->m_HalfHeight = 60.0f;
        feeder->m_Color = OrvixEngine::Color::Make(kQuadColor[0] / 255.0f, kQuadColor[1] / 255.0f, kQuadColor[2] / 255.0f, 1.0f);
        feeder->m_Alpha = 0.5f;
        return true;
    }

    // The dynamic font over the built-in font's bytes that a level's texts refer to; written as a
    // reference to the built-in resource file's font.
    TextRenderingPrivate::Font* s_LevelFont = nullptr;

    bool AddLevel(SerializedFileWriter& writer)
    {
        if (s_LevelFont != nullptr && !MapToBuiltinFont(writer, s_LevelFont))
            return false;
        if (!s_Level.scripts.Add(writer))
            return false;
        for (Object* asset : s_Level.assets)
            if (!writer.AddObject(asset))
                return false;
        for (GameObject* root : s_Level.roots)
            if (!AddUIHierarchy(writer, root))
                return false;
        return true;
    }

    using LevelMaker = bool (*)(Level& level);

    bool WriteData(const std::string& dataFolder, LevelMaker make)
    {
        if (!Step(InitializeScriptRuntime(nullptr, dataFolder.c_str(), 0, nullptr) != 0, "the script runtime"))
            return false;
        TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
        manager->GetAssemblyNames() = { "OrvixEngine.dll", "OrvixEngine.UI.dll", UIFixtures::kImageName };
        SetManagerInContext(kTarmicManagerSlot, manager);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        if (!Step(GetFileSystem()->CreateDirectories(AppendPathName(dataFolder, "Managed").c_str()), "the folders") ||
            !make(s_Level))
            return false;
        MainDataContent content;
        content.extraAssemblies = { UIFixtures::kImageName };
        content.addLevel = &AddLevel;
        return Step(WriteMainData(dataFolder, GetStoredGlobalManagerClasses(), content), "mainData") &&
            Step(WriteDefaultLevels(dataFolder), "the levels") && Step(WriteBuiltinResourcesFile(dataFolder), "the built-in resources");
    }

    std::string s_Bundle;
    ChildChecks s_Checks;

    void Check(bool condition, const std::string& text) { s_Checks.Expect(condition, text); }
    [[noreturn]] void EndChild() { s_Checks.Finish(s_Bundle); }

    // The frame the fixture player captures headless on the bundle (the fourth, or the one the
    // options name), as RGBA rows top first; empty when the run or the decoding failed (the run's
    // output then goes to stderr).
    std::vector<uint8_t> CaptureFrame(int& width, int& height, std::string* playerOutput = nullptr, const std::string& options = "-frames 4")
    {
        const std::string shot = AppendPathName(s_Bundle, "frame.png");
        const std::string output = AppendPathName(s_Bundle, "player.log");
        const std::string command = std::string("'") + BuildPaths::kFixturePlayerPath + "' -headless -bundlePath '" + s_Bundle + "' " + options + " -screenshot '" +
            shot + "' > '" + output + "' 2>&1";
        std::vector<uint8_t> bytes;
        if (std::system(command.c_str()) == 0)
            if (FILE* file = std::fopen(shot.c_str(), "rb"))
            {
                uint8_t buffer[65536];
                for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
                    bytes.insert(bytes.end(), buffer, buffer + read);
                std::fclose(file);
            }
        if (playerOutput != nullptr)
            if (FILE* file = std::fopen(output.c_str(), "rb"))
            {
                char buffer[4096];
                for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
                    playerOutput->append(buffer, read);
                std::fclose(file);
            }
        PngDecoder decoder;
        if (!bytes.empty())
            decoder.SetMemorySource(bytes.data(), bytes.size());
        if (bytes.empty() || decoder.HasError())
        {
            std::system(("cat '" + output + "' >&2").c_str());
            return {};
        }
        width = decoder.GetWidth();
        height = decoder.GetHeight();
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        decoder.Decode(rgba.data(), width * 4, false, kTexFormatRGBA32);
        return decoder.HasError() ? std::vector<uint8_t>() : rgba;
    }

    template<class T>
    T* FindOne(int32_t classID)
    {
        std::vector<Object*> found;
        Object::FindObjectsOfType(classID, found, false);
        return found.size() == 1 ? static_cast<T*>(found[0]) : nullptr;
    }

    void Scenario()
    {
        s_Bundle = MakeTempFolder("orvix-ui-player");
        if (s_Bundle.empty() || !RunInChildProcess([] {
                CreateFileSystem();
                RegisterEngineClassesForTools();
                return WriteData(AppendPathName(s_Bundle, "Data"), [](Level& level) { return MakeDispatchObjects(level) && MakeCanvasObjects(level); });
            }))
        {
            Check(false, "the bundle was written");
            EndChild();
        }
        LogCapture log;
        BatchModePlayer player;
        if (!player.Start(s_Bundle))
        {
            Check(false, "the player started");
            EndChild();
        }
        for (int frame = 0; frame < 3; ++frame)
            player.Frame(1.0 / 30.0);
        std::string logged;
        for (const std::string& line : log.Messages())
            logged += "\n    " + line;

        // Up from the grandchild: past the disabled parent to the grandparent, whose own walk from
        // the other chain reached that chain's top and left the outer result as it was.
        Check(log.Count("ui-run click grandparent") == 1, "the grandparent's handler ran once" + logged);
        Check(log.Count("ui-run click parent") == 0, "the disabled handler did not run");
        Check(log.Contains("ui-run nested grandparent inner top"), "the nested walk reached the other chain's top");
        Check(log.Count("ui-run click inner top") == 1, "the other chain's top handler ran once");
        Check(log.Contains("ui-run up grandparent"), "the walk answered the grandparent");
        // The pair: both handlers ran, the first one's exception logged once with its message.
        Check(log.Count("ui-run click pair") == 2, "both handlers of the pair ran");
        Check(log.Count(UIFixtures::ClickHandler::kFailure) == 1, "the raised exception was logged once");
        Check(log.Contains("ui-run pair true"), "Send answered true");
        Check(log.Contains("ui-run done"), "the sender finished its Start");

        // The feeder: the default UI material as material 0, the group's alpha stored clamped and
        // notified once, then the alpha to draw with.
        Check(log.Contains("ui-run material Default UI Material count 1"), "the renderer took the default UI material");
        Check(log.Contains("ui-run alpha 0.00 notified 1"), "-0.5 stored 0 and notified");
        Check(log.Count("ui-run alpha 0.00 notified 1") == 2, "setting 0 again notified nothing");
        auto* group = FindOne<::UI::CanvasGroup>(::UI::CanvasGroup::kClassID);
        auto* renderer = FindOne<::UI::CanvasRenderer>(::UI::CanvasRenderer::kClassID);
        Check(group != nullptr && group->GetAlpha() == 0.5f, "the group holds the alpha the script gave it");
        Check(renderer != nullptr && renderer->GetColor().r == 200.0f / 255.0f, "the renderer holds the script's colour");

        // Nothing else went wrong: the one exception is the only error.
        int errors = 0;
        for (const std::string& line : log.Messages())
            errors += (line.find("Exception") != std::string::npos || line.find("rror") != std::string::npos) ? 1 : 0;
        Check(errors == 1, "one error logged in all" + logged);
        player.Quit();

        // Drawn: the middle is the colour half over the clear, a corner the clear alone.
        int width = 0, height = 0;
        const std::vector<uint8_t> frame = CaptureFrame(width, height);
        Check(!frame.empty(), "the fixture player captured a frame");
        if (!frame.empty())
        {
            const uint8_t* middle = &frame[(size_t(height / 2) * size_t(width) + size_t(width / 2)) * 4];
            const uint8_t* corner = &frame[(size_t(2) * size_t(width) + 2) * 4];
            for (int c = 0; c < 3; ++c)
            {
                const double half = (kQuadColor[c] + kClearColor[c]) / 2.0;
                Check(std::abs(middle[c] - half) <= 2.0, "channel " + std::to_string(c) + " of the middle is " + std::to_string(middle[c]) +
                    ", the half blend " + std::to_string(half));
                Check(std::abs(corner[c] - kClearColor[c]) <= 2, "channel " + std::to_string(c) + " of the corner is the clear: " + std::to_string(corner[c]));
            }
        }
        EndChild();
    }

    // The rebuild level: probes for each case of the rebuild pass, and an element under an overlay
    // canvas that draws a quad built with the mesh builder.
    const int kBuiltColor[3] = { 30, 200, 90 };
    constexpr float kBuiltHalfWidth = 80.0f;
    constexpr float kBuiltHalfHeight = 50.0f;

    // The object each probe was added to.
    std::vector<std::pair<UIFixtures::RebuildProbe*, GameObject*>> s_ProbeObjects;

    UIFixtures::RebuildProbe* Probe(Level& level, const char* name, GameObject* parent = nullptr)
    {
        GameObject* object = Plain(name, parent);
        if (parent == nullptr)
            level.roots.push_back(object);
        auto* probe = InstanceOf<UIFixtures::RebuildProbe>(AddUIScriptBehaviour(*object, UIFixtures::RebuildProbe::Class(), level.scripts));
        if (probe != nullptr)
            probe->m_RaiseAt = probe->m_QueueLayoutAt = probe->m_QueueGraphicAt = -1;
        s_ProbeObjects.emplace_back(probe, object);
        return probe;
    }

    OrvixEngine::GameObject* ObjectOf(UIFixtures::RebuildProbe* probe)
    {
        for (const auto& [added, object] : s_ProbeObjects)
            if (added == probe)
                return ScriptOf<OrvixEngine::GameObject>(object);
        return nullptr;
    }

    bool MakeRebuildObjects(Level& level)
    {
        using UIFixtures::RebuildProbe;
        RebuildProbe* twice = Probe(level, "twice");
        RebuildProbe* parentA = Probe(level, "parent a");
        RebuildProbe* childA = Probe(level, "child a", Plain("between a", level.roots.back()));
        RebuildProbe* parentB = Probe(level, "parent b");
        RebuildProbe* childB = Probe(level, "child b", level.roots.back());
        RebuildProbe* thrower = Probe(level, "thrower");
        RebuildProbe* asker = Probe(level, "asker");
        RebuildProbe* late = Probe(level, "late");
        RebuildProbe* layoutAsker = Probe(level, "layout asker");
        RebuildProbe* early = Probe(level, "early");
        RebuildProbe* joiner = Probe(level, "joiner");
        RebuildProbe* joined = Probe(level, "joined");
        RebuildProbe* killer = Probe(level, "killer");
        RebuildProbe* victim = Probe(level, "victim");
        RebuildProbe* stranger = Probe(level, "stranger");
        RebuildProbe* notice = Probe(level, "notice");
        for (RebuildProbe* probe : { twice, parentA, childA, parentB, childB, thrower, asker, late, layoutAsker, early, joiner, joined, killer, victim, stranger, notice })
            if (!Step(probe != nullptr, "the rebuild probes"))
                return false;
        twice->m_Queue = 3;
        twice->m_QueueTwice = true;
        // The child queued before its parent in one pair, after it in the other.
        parentA->m_Queue = 1;
        parentA->m_QueuePartner = 1;
        parentA->m_Partner = ObjectOf(childA);
        parentB->m_Queue = 1;
        parentB->m_QueuePartner = 2;
        parentB->m_Partner = ObjectOf(childB);
        thrower->m_Queue = 1;
        thrower->m_RaiseAt = static_cast<int32_t>(OrvixEngine::UI::RebuildStage::Layout);
        asker->m_Queue = 2;
        asker->m_QueueGraphicAt = static_cast<int32_t>(OrvixEngine::UI::RebuildStage::BeforeRender);
        asker->m_Partner = ObjectOf(late);
        layoutAsker->m_Queue = 1;
        layoutAsker->m_QueueGraphicAt = static_cast<int32_t>(OrvixEngine::UI::RebuildStage::Layout);
        layoutAsker->m_Partner = ObjectOf(early);
        joiner->m_Queue = 1;
        joiner->m_QueueLayoutAt = static_cast<int32_t>(OrvixEngine::UI::RebuildStage::Layout);
        joiner->m_Partner = ObjectOf(joined);
        killer->m_DestroyPartner = true;
        killer->m_Partner = ObjectOf(victim);
        stranger->m_UnqueueOnStart = true;
        notice->m_Queue = 2;
        notice->m_RaiseWhenGraphicDone = true;

        GameObject* canvas = MakeUICanvas("canvas", UICanvasSettings());
        GameObject* quad = canvas != nullptr ? MakeUIRect("built quad", UIRectSettings(), canvas) : nullptr;
        if (!Step(quad != nullptr && AddUICanvasRenderer(*quad) != nullptr, "the canvas"))
            return false;
        auto* built = InstanceOf<UIFixtures::BuiltQuad>(AddUIScriptBehaviour(*quad, UIFixtures::BuiltQuad::Class(), level.scripts));
        GameObject* camera = MakeSceneCamera(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 0.0f));
        if (!Step(built != nullptr && camera != nullptr, "the quad and the camera"))
            return false;
        static_cast<Camera*>(camera->FindComponentExact(Camera::kClassID))
            ->SetBackgroundColor(ColorRGBAf(kClearColor[0] / 255.0f, kClearColor[1] / 255.0f, kClearColor[2] / 255.0f, 1.0f));
        built->m_HalfWidth = kBuiltHalfWidth;
        built->m_HalfHeight = kBuiltHalfHeight;
        built->m_Color = OrvixEngine::Color::Make(kBuiltColor[0] / 255.0f, kBuiltColor[1] / 255.0f, kBuiltColor[2] / 255.0f, 1.0f);
        level.roots.insert(level.roots.end(), { camera, canvas });
        return true;
    }

    // The fixtures' lines of the player's output, without their "ui-run " prefix, in order.
    std::vector<std::string> FixtureLines(const std::string& output)
    {
        std::vector<std::string> lines;
        const std::string prefix = "ui-run ";
        for (size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at + 1))
        {
            const size_t start = at + prefix.size();
            lines.push_back(output.substr(start, output.find('\n', start) - start));
        }
        return lines;
    }

    // A new bundle of the level in a child process of its own; the scenario ends when it fails.
    void WriteBundle(const char* name, LevelMaker make)
    {
        static LevelMaker s_Make = nullptr;
        s_Make = make;
        s_Bundle = MakeTempFolder(name);
        if (s_Bundle.empty() || !RunInChildProcess([] {
                CreateFileSystem();
                RegisterEngineClassesForTools();
                return WriteData(AppendPathName(s_Bundle, "Data"), s_Make);
            }))
        {
            Check(false, "the bundle was written");
            EndChild();
        }
    }

    void RebuildScenario()
    {
        WriteBundle("orvix-ui-rebuild", &MakeRebuildObjects);
        int width = 0, height = 0;
        std::string output;
        const std::vector<uint8_t> frame = CaptureFrame(width, height, &output);
        Check(!frame.empty(), "the fixture player captured a frame");
        const std::vector<std::string> lines = FixtureLines(output);
        const auto count = [&](const std::string& line) { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); };
        const auto countOf = [&](const std::string& probe) {
            return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind("rebuild " + probe + " ", 0) == 0; }));
        };
        const auto indexOf = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
        const auto occurrences = [&](const std::string& text) {
            int found = 0;
            for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
                ++found;
            return found;
        };
        const std::string all = "\n" + output;

        // Queued twice for both: once per stage and once per notice.
        for (const char* record : { "0", "1", "2", "3", "4", "layout done", "graphic done" })
            Check(count(std::string("rebuild twice ") + record) == 1, std::string("twice: ") + record + " once" + all);
        // Parents first in every layout stage, whichever of the pair was queued first.
        for (const char* pair : { "a", "b" })
            for (int stage = 0; stage < 3; ++stage)
            {
                const std::string parent = "rebuild parent " + std::string(pair) + " " + std::to_string(stage);
                const std::string child = "rebuild child " + std::string(pair) + " " + std::to_string(stage);
                Check(count(parent) == 1 && count(child) == 1 && indexOf(parent) < indexOf(child), parent + " before " + child);
            }
        // A failing element: logged once, still at AfterLayout and notified.
        Check(occurrences(UIFixtures::RebuildProbe::kFailure) == 1, "the probe's failure was logged once");
        Check(count("rebuild thrower 2") == 1 && count("rebuild thrower layout done") == 1, "the failing probe went on to AfterLayout and its notice");
        // Graphics asked for from a graphic stage: refused; from a layout stage: rebuilt this frame.
        Check(count("rebuild queued late no") == 1 && occurrences("Cannot queue the graphic 'late'") == 1, "the late graphic was refused with the error");
        Check(countOf("late") == 0, "the refused graphic was not rebuilt");
        Check(count("rebuild queued early yes") == 1 && count("rebuild early 3") == 1 && count("rebuild early 4") == 1 &&
                count("rebuild early graphic done") == 1 && count("rebuild early 0") == 0,
            "the graphic queued from Layout was rebuilt in the same frame's graphic stages only");
        // Queued for layout during Layout: visited in Layout and AfterLayout only.
        Check(count("rebuild joined 0") == 0 && count("rebuild joined 1") == 1 && count("rebuild joined 2") == 1 && count("rebuild joined layout done") == 1,
            "the element that joined during Layout");
        // Destroyed while queued: notified, never rebuilt; unqueued without being queued: both notices.
        Check(countOf("victim") == 1 && count("rebuild victim layout done") == 1, "the destroyed element was only notified");
        Check(countOf("stranger") == 2 && count("rebuild stranger layout done") == 1 && count("rebuild stranger graphic done") == 1,
            "the element never queued got both notices from its unqueueing");
        // A throwing graphic notice, then the next frame queues and rebuilds it normally.
        Check(occurrences(UIFixtures::RebuildProbe::kNoticeFailure) == 1, "the notice's failure was logged once");
        Check(count("rebuild notice 3") == 2 && count("rebuild notice 4") == 2 && count("rebuild notice graphic done") == 2,
            "the element was rebuilt again in the next frame");

        // The quad of the mesh builder: drawn at its rectangle, the clear beside it.
        Check(count("quad vertices 4 indices 6") == 1, "the builder wrote the quad into the mesh" + all);
        if (!frame.empty())
        {
            const auto pixel = [&](int x, int y) { return &frame[(size_t(y) * size_t(width) + size_t(x)) * 4]; };
            const uint8_t* middle = pixel(width / 2, height / 2);
            const uint8_t* inside = pixel(width / 2 + int(kBuiltHalfWidth) - 4, height / 2 + int(kBuiltHalfHeight) - 4);
            const uint8_t* beside = pixel(width / 2 + int(kBuiltHalfWidth) + 8, height / 2);
            for (int c = 0; c < 3; ++c)
            {
                Check(std::abs(middle[c] - kBuiltColor[c]) <= 2, "channel " + std::to_string(c) + " of the middle is " + std::to_string(middle[c]));
                Check(std::abs(inside[c] - kBuiltColor[c]) <= 2, "channel " + std::to_string(c) + " near the corner is " + std::to_string(inside[c]));
                Check(std::abs(beside[c] - kClearColor[c]) <= 2, "channel " + std::to_string(c) + " beside the quad is " + std::to_string(beside[c]));
            }
        }
        EndChild();
    }

    // The tap level: an overlay canvas with a graphic raycaster over a centred image that logs its
    // pointer events and holds an event trigger whose stored entry calls the logger on a click, an
    // image below a trigger without entries below a logger, images to drag and drop on; an
    // event system with both input modules; a camera with the physics raycasters.
    constexpr float kTargetSize = 100.0f;
    // On the 320 x 200 window: the handle's centre at x 60 (0.1875), the zone's at 260 (0.8125).
    constexpr float kDragSize = 60.0f;
    constexpr float kDragOffset = 100.0f;
    // The trigger holder's centre at y 25 from the top (0.125).
    constexpr float kHolderY = 75.0f;
    constexpr float kHolderWidth = 80.0f;
    constexpr float kHolderHeight = 30.0f;

    bool MakeTapObjects(Level& level)
    {
        GameObject* canvas = MakeUICanvas("canvas", UICanvasSettings());
        if (!Step(canvas != nullptr && AddUIGraphicRaycaster(*canvas, level.scripts) != nullptr, "the canvas and its raycaster"))
            return false;
        UIRectSettings rect;
        rect.sizeDelta = Vector2f(kTargetSize, kTargetSize);
        GameObject* target = MakeUIRect("target", rect, canvas);
        if (!Step(target != nullptr && AddUICanvasRenderer(*target) != nullptr, "the target"))
            return false;
        TarmicBehaviour* image = AddUIScriptBehaviour(*target, OrvixEngine::UI::Image::Class(), level.scripts);
        TarmicBehaviour* logger = AddUIScriptBehaviour(*target, UIFixtures::EventLogger::Class(), level.scripts);
        TarmicBehaviour* trigger = AddUIEventTrigger(*target, level.scripts);
        if (!Step(image != nullptr && logger != nullptr && trigger != nullptr, "the target's behaviours") ||
            !Step(AddUIEventTriggerEntry(*trigger, static_cast<int32_t>(OrvixEngine::UI::UIEventKind::PointerClick), logger, "OnTriggered"),
                "the trigger's entry"))
            return false;
        // Left of the target an image to drag, right of it one to drop on.
        for (const auto& [name, x] : { std::pair<const char*, float>{ "handle", -kDragOffset }, std::pair<const char*, float>{ "zone", kDragOffset } })
        {
            UIRectSettings place;
            place.sizeDelta = Vector2f(kDragSize, kDragSize);
            place.anchoredPosition = Vector2f(x, 0.0f);
            GameObject* dragged = MakeUIRect(name, place, canvas);
            if (!Step(dragged != nullptr && AddUICanvasRenderer(*dragged) != nullptr &&
                         AddUIScriptBehaviour(*dragged, OrvixEngine::UI::Image::Class(), level.scripts) != nullptr &&
                         AddUIScriptBehaviour(*dragged, UIFixtures::DragLogger::Class(), level.scripts) != nullptr,
                    "the drag images"))
                return false;
        }
        // Above the target: an image whose parent holds an event trigger without entries, below a
        // logger. The trigger handles the press, so the logger above sees the hover's enter alone.
        UIRectSettings holderPlace;
        holderPlace.sizeDelta = Vector2f(kHolderWidth, kHolderHeight);
        holderPlace.anchoredPosition = Vector2f(0.0f, kHolderY);
        GameObject* holder = MakeUIRect("holder", holderPlace, canvas);
        UIRectSettings fill;
        fill.sizeDelta = Vector2f(kHolderWidth, kHolderHeight);
        GameObject* emptyTrigger = holder != nullptr ? MakeUIRect("empty trigger", fill, holder) : nullptr;
        GameObject* pressed = emptyTrigger != nullptr ? MakeUIRect("pressed image", fill, emptyTrigger) : nullptr;
        if (!Step(pressed != nullptr && AddUIScriptBehaviour(*holder, UIFixtures::EventLogger::Class(), level.scripts) != nullptr &&
                     AddUIEventTrigger(*emptyTrigger, level.scripts) != nullptr && AddUICanvasRenderer(*pressed) != nullptr &&
                     AddUIScriptBehaviour(*pressed, OrvixEngine::UI::Image::Class(), level.scripts) != nullptr,
                "the trigger without entries"))
            return false;
        GameObject* events = Plain("event system");
        if (!Step(AddUIEventSystem(*events, level.scripts) != nullptr && AddUIInputModules(*events, level.scripts), "the event system"))
            return false;
        GameObject* camera = MakeSceneCamera(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 0.0f));
        if (!Step(camera != nullptr && AddUIPhysicsRaycasters(*camera, level.scripts, 0x0F), "the camera's raycasters"))
            return false;
        level.roots.insert(level.roots.end(), { camera, canvas, events });
        return true;
    }

    void TapScenario()
    {
        s_Bundle = MakeTempFolder("orvix-ui-tap");
        if (s_Bundle.empty() || !RunInChildProcess([] {
                CreateFileSystem();
                RegisterEngineClassesForTools();
                return WriteData(AppendPathName(s_Bundle, "Data"), &MakeTapObjects);
            }))
        {
            Check(false, "the bundle was written");
            EndChild();
        }
        std::vector<HostFeedEvent> events;
        std::string error;
        Check(ReadHostEventFeed("# a tap at the middle: down and up in one frame\n"
                                "3 finger down 1 0.5 0.5\n"
                                "3 finger up 1 0.5 0.5\n"
                                "# a tap beside the image\n"
                                "6 finger down 2 0.05 0.05\n"
                                "6 finger up 2 0.05 0.05\n"
                                "# two taps a sixth of a second apart, then one 0.4 s after the last\n"
                                "10 finger down 1 0.5 0.5\n"
                                "10 finger up 1 0.5 0.5\n"
                                "15 finger down 1 0.5 0.5\n"
                                "15 finger up 1 0.5 0.5\n"
                                "28 finger down 1 0.5 0.5\n"
                                "28 finger up 1 0.5 0.5\n"
                                "# a drag of 20 pixels on the handle, still for a frame, released on it\n"
                                "40 finger down 3 0.1875 0.5\n"
                                "41 finger move 3 0.25 0.5\n"
                                "43 finger up 3 0.25 0.5\n"
                                "# a drag from the handle released over the zone\n"
                                "50 finger down 4 0.1875 0.5\n"
                                "51 finger move 4 0.8125 0.5\n"
                                "53 finger up 4 0.8125 0.5\n"
                                "# a tap on the image below the trigger without entries\n"
                                "60 finger down 5 0.5 0.125\n"
                                "60 finger up 5 0.5 0.125\n",
                  events, error),
            "the feed reads: " + error);
        LogCapture log;
        HostEventFeedPlayer feed(std::move(events));
        BatchModePlayer player;
        player.window.SetPixelSize(320, 200);
        if (!player.Start(s_Bundle, &feed))
        {
            Check(false, "the player started");
            EndChild();
        }
        // The scripts' frame of each host repaint that the feed presses a finger before.
        const int presses[] = { 3, 10, 15, 28 };
        std::vector<int> pressFrames;
        int dragFrame = -1, dropFrame = -1, holderFrame = -1;
        for (int frame = 0; frame < 66; ++frame)
        {
            player.Frame(1.0 / 30.0);
            if (player.controller->GetFrameCount() == 60)
                holderFrame = OrvixEngine::Time::get_frameCount();
            if (player.controller->GetFrameCount() == 40)
                dragFrame = OrvixEngine::Time::get_frameCount();
            if (player.controller->GetFrameCount() == 50)
                dropFrame = OrvixEngine::Time::get_frameCount();
            if (std::find(std::begin(presses), std::end(presses), player.controller->GetFrameCount()) != std::end(presses))
                pressFrames.push_back(OrvixEngine::Time::get_frameCount());
        }
        std::vector<std::string> lines;
        std::vector<std::string> drags;
        std::vector<std::string> held;
        std::string logged;
        for (const std::string& line : log.Messages())
        {
            logged += "\n    " + line;
            if (line.rfind("ui-run event holder", 0) == 0)
                held.push_back(line.substr(7));
            else if (line.rfind("ui-run event", 0) == 0 || line.rfind("ui-run trigger", 0) == 0)
                lines.push_back(line.substr(7));
            else if (line.rfind("ui-run drag", 0) == 0)
                drags.push_back(line.substr(7));
        }
        // The input shows a finger that went down and up between two frames as pressed in the first
        // and lifted in the next. The press sees the count before it (0), the release and the click
        // the new one; the trigger's stored entry runs with the click; the tap beside the image
        // reaches nothing. A lifted finger's record goes with it, so taps however close count 1 each.
        const auto at = [](int frame, int clicks) { return " frame " + std::to_string(frame) + " clicks " + std::to_string(clicks); };
        std::vector<std::string> expected;
        for (int down : pressFrames)
            expected.insert(expected.end(), {
                "event target PointerEnter" + at(down, 0),
                "event target PointerDown" + at(down, 0),
                "event target PointerUp" + at(down + 1, 1),
                "event target PointerClick" + at(down + 1, 1),
                "trigger target frame " + std::to_string(down + 1) + " with event",
                "event target PointerExit" + at(down + 1, 1),
            });
        Check(pressFrames.size() == 4, "every press frame ran");
        std::string seen;
        for (const std::string& line : lines)
            seen += "\n    " + line;
        Check(lines == expected, "the taps' events in their order and frames:" + seen + "\nlog:" + logged);

        // A drag: prepared at the press, started with its first step in the first moving frame,
        // no step in a still frame; released on the handle it keeps the click, released over the
        // zone it drops there and clicks nothing.
        const auto frameOf = [](int frame) { return " frame " + std::to_string(frame); };
        const std::vector<std::string> expectedDrags = {
            "drag handle PointerDown" + frameOf(dragFrame),
            "drag handle DragPrepare" + frameOf(dragFrame),
            "drag handle DragStart" + frameOf(dragFrame + 1),
            "drag handle Drag" + frameOf(dragFrame + 1),
            "drag handle PointerUp" + frameOf(dragFrame + 3),
            "drag handle PointerClick" + frameOf(dragFrame + 3),
            "drag handle DragEnd" + frameOf(dragFrame + 3),
            "drag handle PointerDown" + frameOf(dropFrame),
            "drag handle DragPrepare" + frameOf(dropFrame),
            "drag handle DragStart" + frameOf(dropFrame + 1),
            "drag handle Drag" + frameOf(dropFrame + 1),
            "drag handle PointerUp" + frameOf(dropFrame + 3),
            "drag zone Drop" + frameOf(dropFrame + 3),
            "drag handle DragEnd" + frameOf(dropFrame + 3),
        };
        std::string dragged;
        for (const std::string& line : drags)
            dragged += "\n    " + line;
        Check(drags == expectedDrags, "the drags' events in their order and frames:" + dragged);

        // The tap below the trigger without entries: the trigger took the press, release and click
        // (its object is the press target), so the logger above it saw only the hover's enter; the
        // touch's exit goes up from the hover target to its first handler, the trigger, too.
        const std::vector<std::string> expectedHeld = { "event holder PointerEnter" + at(holderFrame, 0) };
        std::string heldSeen;
        for (const std::string& line : held)
            heldSeen += "\n    " + line;
        Check(held == expectedHeld, "the logger above the trigger saw only the hover:" + heldSeen);
        // The stored modules, raycasters and trigger loaded and ran without a complaint.
        int errors = 0;
        for (const std::string& line : log.Messages())
            errors += (line.find("Exception") != std::string::npos || line.find("rror") != std::string::npos) ? 1 : 0;
        Check(errors == 0, "nothing went wrong:" + logged);
        EndChild();
    }

    // The navigation level: an event system whose standalone module is forced active (the headless
    // host has no mouse) with a selected object that logs its navigation events; navigation events
    // on or off as s_Navigation says.
    bool s_Navigation = true;

    bool MakeNavigationObjects(Level& level)
    {
        GameObject* selected = Plain("selected");
        GameObject* events = Plain("event system");
        TarmicBehaviour* system = AddUIEventSystem(*events, level.scripts);
        if (!Step(AddUIScriptBehaviour(*selected, UIFixtures::NavigationLogger::Class(), level.scripts) != nullptr && system != nullptr &&
                     AddUIInputModules(*events, level.scripts, true), "the event system and the selected object"))
            return false;
        void* initial = ScriptOf<OrvixEngine::GameObject>(selected);
        if (!Step(SetUIField(system, "m_InitialSelection", &initial) && SetUIField(system, "m_NavigationEventsEnabled", &s_Navigation), "the selection"))
            return false;
        level.roots.insert(level.roots.end(), { selected, events });
        return true;
    }

    // The navigation lines ("<kind> frame <frame>") of a run on the feed, and the scripts' frames of
    // the host repaints the feed's stick and keys come before.
    struct NavigationRun
    {
        std::vector<std::string> lines;
        int stickFrame = -1, keysFrame = -1, cancelFrame = -1, bothFrame = -1;
        std::string logged;
    };

    // Frames of 0.04 s: the 0.5 s delay ends 12.5 frames after the first move and each 0.1 s
    // repeat 2.5 frames after the last, away from the strict comparisons' edges.
    NavigationRun RunNavigation(bool navigation)
    {
        s_Navigation = navigation;
        WriteBundle(navigation ? "orvix-ui-navigation" : "orvix-ui-no-navigation", &MakeNavigationObjects);
        std::vector<HostFeedEvent> events;
        std::string error;
        Check(ReadHostEventFeed("2 controller add 1 extended\n"
                                "# the stick held right, then let go\n"
                                "5 axis 1 leftx 1\n"
                                "30 axis 1 leftx 0\n"
                                "# the pause button, joystick button 0, which \"Submit\" names\n"
                                "35 button 1 start down\n"
                                "36 button 1 start up\n"
                                "# the B button, which the input settings below add to \"Cancel\"\n"
                                "38 button 1 b down\n"
                                "39 button 1 b up\n"
                                "# both in one frame\n"
                                "44 button 1 start down\n"
                                "44 button 1 b down\n"
                                "45 button 1 start up\n"
                                "45 button 1 b up\n",
                  events, error),
            "the feed reads: " + error);
        LogCapture log;
        HostEventFeedPlayer feed(std::move(events));
        BatchModePlayer player;
        player.window.SetPixelSize(320, 200);
        NavigationRun run;
        if (!player.Start(s_Bundle, &feed))
        {
            Check(false, "the player started");
            EndChild();
        }
        // "Cancel" names joystick button 1, which this platform's controllers do not have; the
        // project's input settings give it the B button (joystick button 13), as a game played
        // with a controller would.
        InputManager* input = GetInputManagerPtr();
        Check(input != nullptr, "the player has its input settings");
        if (input != nullptr)
            for (InputAxis& axis : input->GetAxes())
                if (std::string_view(axis.GetName().c_str()) == "Cancel")
                    axis.m_AltPositiveButton = InputManager::KeyNameToCode("joystick button 13");
        for (int frame = 0; frame < 50; ++frame)
        {
            player.Frame(0.04);
            if (player.controller->GetFrameCount() == 5)
                run.stickFrame = OrvixEngine::Time::get_frameCount();
            if (player.controller->GetFrameCount() == 35)
                run.keysFrame = OrvixEngine::Time::get_frameCount();
            if (player.controller->GetFrameCount() == 38)
                run.cancelFrame = OrvixEngine::Time::get_frameCount();
            if (player.controller->GetFrameCount() == 44)
                run.bothFrame = OrvixEngine::Time::get_frameCount();
        }
        for (const std::string& line : log.Messages())
        {
            run.logged += "\n    " + line;
            if (line.rfind("ui-run nav selected ", 0) == 0)
                run.lines.push_back(line.substr(20));
        }
        player.Quit();
        return run;
    }

    int FrameOf(const std::string& line)
    {
        return std::atoi(line.substr(line.rfind(' ') + 1).c_str());
    }

    void NavigationScenario()
    {
        const NavigationRun run = RunNavigation(true);
        // Moves right: the first, the next more than 0.5 s later, then one each frame more than 0.1 s
        // after the last, until the stick is let go.
        std::vector<int> moves;
        std::vector<std::string> keys;
        int updates = 0;
        for (const std::string& line : run.lines)
        {
            if (line.rfind("Move ", 0) == 0)
            {
                Check(line.rfind("Move 2 ", 0) == 0, "a move to the right: " + line);
                moves.push_back(FrameOf(line));
            }
            else if (line.rfind("Submit", 0) == 0 || line.rfind("Cancel", 0) == 0)
                keys.push_back(line);
            else if (line.rfind("SelectedUpdate", 0) == 0)
                ++updates;
        }
        std::string seen;
        for (int frame : moves)
            seen += " " + std::to_string(frame);
        // When the stick reaches the input after the feed moved it differs between runs by a frame
        // or two (the controller poll), so the moves are timed from the first.
        Check(moves.size() >= 4 && moves[0] >= run.stickFrame, "no move before the stick's frame " + std::to_string(run.stickFrame) + ":" + seen +
            run.logged);
        if (moves.size() >= 4)
        {
            Check(moves[1] - moves[0] == 13, "the second move 13 frames (0.52 s) after the first:" + seen);
            for (size_t i = 2; i < moves.size(); ++i)
                Check(moves[i] - moves[i - 1] == 3, "each later move 3 frames (0.12 s) after the last:" + seen);
            Check(moves.back() < moves[0] + 25, "no move after the stick was let go:" + seen);
        }
        // A submit for the pause button's press, a cancel for the B button's, and for both in one
        // frame the submit first, each from its feed frame on (the controller poll may take a frame
        // or two).
        std::string keysSeen;
        for (const std::string& line : keys)
            keysSeen += "\n    " + line;
        const auto near = [](const std::string& line, const char* kind, int frame) {
            return line.rfind(std::string(kind) + " frame ", 0) == 0 && FrameOf(line) >= frame && FrameOf(line) <= frame + 2;
        };
        Check(keys.size() == 4, "four key events:" + keysSeen);
        if (keys.size() == 4)
        {
            Check(near(keys[0], "Submit", run.keysFrame), "a submit for the pause button in frame " + std::to_string(run.keysFrame) + ":" + keysSeen);
            Check(near(keys[1], "Cancel", run.cancelFrame), "a cancel for the B button in frame " + std::to_string(run.cancelFrame) + ":" + keysSeen);
            Check(near(keys[2], "Submit", run.bothFrame) && near(keys[3], "Cancel", run.bothFrame) && FrameOf(keys[2]) == FrameOf(keys[3]),
                "both in one frame from " + std::to_string(run.bothFrame) + ", the submit first:" + keysSeen);
        }
        Check(updates >= 30, "the selected object is updated each frame: " + std::to_string(updates));
        EndChild();
    }

    // With navigation events off only the selected object's update arrives.
    void NoNavigationScenario()
    {
        const NavigationRun off = RunNavigation(false);
        int offUpdates = 0;
        for (const std::string& line : off.lines)
        {
            Check(line.rfind("SelectedUpdate", 0) == 0, "only updates without navigation events: " + line);
            offUpdates += line.rfind("SelectedUpdate", 0) == 0 ? 1 : 0;
        }
        Check(offUpdates >= 30, "the updates arrive without navigation events too: " + std::to_string(offUpdates));
        EndChild();
    }

    // The text level: an overlay canvas with one white label on the built-in font over the clear.
    constexpr float kLabelHalfWidth = 200.0f;
    constexpr float kLabelHalfHeight = 40.0f;

    bool MakeTextObjects(Level& level)
    {
        s_LevelFont = static_cast<TextRenderingPrivate::Font*>(Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreateNormal));
        std::string error;
        if (!Step(s_LevelFont != nullptr && MakeDynamicFontFromFile(*s_LevelFont, kBuiltinFontFile, GetBuiltinFontNames(), kBuiltinFontSize, error),
                "the font"))
            return false;
        GameObject* canvas = MakeUICanvas("canvas", UICanvasSettings());
        UIRectSettings rect;
        rect.sizeDelta = Vector2f(2.0f * kLabelHalfWidth, 2.0f * kLabelHalfHeight);
        GameObject* label = canvas != nullptr ? MakeUIRect("label", rect, canvas) : nullptr;
        if (!Step(label != nullptr && AddUICanvasRenderer(*label) != nullptr, "the canvas"))
            return false;
        auto* text = InstanceOf<OrvixEngine::UI::Text>(AddUIScriptBehaviour(*label, OrvixEngine::UI::Text::Class(), level.scripts));
        GameObject* camera = MakeSceneCamera(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 0.0f));
        if (!Step(text != nullptr && camera != nullptr, "the text and the camera"))
            return false;
        static_cast<Camera*>(camera->FindComponentExact(Camera::kClassID))
            ->SetBackgroundColor(ColorRGBAf(kClearColor[0] / 255.0f, kClearColor[1] / 255.0f, kClearColor[2] / 255.0f, 1.0f));
        text->m_Text = Tarmic::StringNewUTF8("HUD 1234");
        text->m_FontSettings->m_Font = ScriptOf<OrvixEngine::Font>(s_LevelFont);
        text->m_FontSettings->m_FontSize = 48;
        text->m_FontSettings->m_Alignment = OrvixEngine::TextAnchor::MiddleCenter;
        level.roots.insert(level.roots.end(), { camera, canvas });
        return true;
    }

    void TextScenario()
    {
        WriteBundle("orvix-ui-text", &MakeTextObjects);
        int width = 0, height = 0;
        std::string output;
        const std::vector<uint8_t> frame = CaptureFrame(width, height, &output);
        Check(!frame.empty(), "the fixture player captured a frame");
        if (!frame.empty())
        {
            // Inside the label the glyphs' pixels stand out from the clear, in its left and its right
            // half (the string spans the middle); outside it every pixel is the clear.
            const auto bright = [&](int x, int y) {
                const uint8_t* p = &frame[(size_t(y) * size_t(width) + size_t(x)) * 4];
                int difference = 0;
                for (int c = 0; c < 3; ++c)
                    difference = std::max(difference, std::abs(p[c] - kClearColor[c]));
                return difference > 60;
            };
            int left = 0, right = 0, outside = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const bool inLabel = std::abs(x - width / 2) < kLabelHalfWidth && std::abs(y - height / 2) < kLabelHalfHeight;
                    if (!bright(x, y))
                        continue;
                    if (!inLabel)
                        ++outside;
                    else
                        ++(x < width / 2 ? left : right);
                }
            Check(left > 50 && right > 50, "the label's glyphs were drawn: " + std::to_string(left) + " and " + std::to_string(right) +
                " pixels apart from the clear in its halves\n" + output);
            Check(outside == 0, std::to_string(outside) + " pixels apart from the clear outside the label");
        }
        Check(output.find("Exception") == std::string::npos, "the run raised nothing\n" + output);
        EndChild();
    }

    // The layout scene as its golden image's folder holds it.
    UILayoutSceneObjects s_LayoutScene;
    using UITests::FindGameObject;
    using UITests::ScriptComponent;

    bool MakeLayoutObjects(Level& level)
    {
        if (!Step(MakeUILayoutScene(s_LayoutScene), "the layout scene"))
            return false;
        s_LevelFont = s_LayoutScene.font;
        level.scripts = s_LayoutScene.scripts;
        level.roots = { s_LayoutScene.camera, s_LayoutScene.canvas };
        return AddUIScriptBehaviour(*s_LayoutScene.camera, UIFixtures::FontRebuildLogger::Class(), level.scripts) != nullptr;
    }

    void LayoutScenario()
    {
        s_Bundle = MakeTempFolder("orvix-ui-layout");
        if (s_Bundle.empty() || !RunInChildProcess([] {
                CreateFileSystem();
                RegisterEngineClassesForTools();
                // The groups' padding is a rect offset, whose constructor is an internal call.
                SetInternalCallRegistration(&RegisterScriptAPIInternalCalls);
                return WriteData(AppendPathName(s_Bundle, "Data"), &MakeLayoutObjects);
            }))
        {
            Check(false, "the bundle was written");
            EndChild();
        }
        LogCapture log;
        BatchModePlayer player;
        // The golden image's screen, so the reference resolution halves.
        player.window.SetPixelSize(640, 360);
        if (!player.Start(s_Bundle))
        {
            Check(false, "the player started");
            EndChild();
        }
        // The last text asks for more glyphs than the font's first texture holds: its texture is
        // rebuilt as the first frame draws, and the logger on the camera hears it once.
        player.Frame(1.0 / 30.0);
        Check(log.Count("ui-run font rebuilt") == 1, "the font's texture was rebuilt once in the first frame");

        // The fitted column's height after the first frame (its sum of padding, texts and spacings is
        // the golden image test's); the paragraph's preferred height then.
        GameObject* column = FindGameObject(kUILayoutColumnName);
        auto* paragraph = ScriptComponent<OrvixEngine::UI::Text>(FindGameObject(kUILayoutParagraphName));
        Check(column != nullptr && paragraph != nullptr, "the column and its paragraph loaded");
        const auto height = [column] {
            ::UI::RectTransform* rect = column != nullptr ? IsRectTransform(column->GetTransformPtr()) : nullptr;
            return rect != nullptr ? rect->GetRect().height : -1.0f;
        };
        const float before = height();

        // A longer paragraph set before the second frame's layout: the column grows by the text's
        // new preferred height in that frame.
        const float oldParagraph = paragraph != nullptr ? paragraph->get_preferredHeight() : 0.0f;
        if (paragraph != nullptr)
            paragraph->set_text(Tarmic::StringNewUTF8("A paragraph grown in the second frame: the rink opens at dawn, the skaters lace up, the "
                                                      "puck waits on the centre spot, the whistle blows, the crowd roars and the first period "
                                                      "begins with a face-off that nobody in the building will forget for a long while."));
        player.Frame(1.0 / 30.0);
        const float newParagraph = paragraph != nullptr ? paragraph->get_preferredHeight() : 0.0f;
        Check(newParagraph > oldParagraph, "the longer paragraph wraps to more lines");
        Check(std::abs(height() - before - (newParagraph - oldParagraph)) < 0.01f,
            "the column grew by " + std::to_string(height() - before) + " for a paragraph taller by " + std::to_string(newParagraph - oldParagraph));
        Check(log.Count("ui-run font rebuilt") == 1, "the second frame rebuilt no font texture");
        Check(log.Count("Exception") == 0, "the frames raised nothing");
        player.Quit();
        EndChild();
    }


    // ---- The controls' scene on the recorded feed

    using ControlsLayout = UIControlsSceneLayout;
    UIControlsSceneObjects s_ControlsScene;
    // The viewport of the scripted runs is 300 units square inside the view's 4-unit frame (the
    // scene's is smaller, to fit the golden image); the view is clamped when asked. The content can
    // move kRunRange either way from the centre.
    constexpr float kRunViewportSize = 300.0f;
    constexpr float kRunViewSize = kRunViewportSize + 8.0f;
    constexpr float kRunRange = (UIControlsSceneLayout::kContentSize - kRunViewportSize) / 2.0f;
    bool s_ClampedView = false;

    // A feed line's point for a canvas point (the screen's pixels, the origin at the centre, y up)
    // on the 640 x 360 window.
    std::string FeedPoint(float x, float y)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%.5f %.5f", (320.0f + x) / 640.0f, (180.0f - y) / 360.0f);
        return text;
    }

    bool MakeControlsObjects(Level& level)
    {
        if (!Step(MakeUIControlsScene(s_ControlsScene), "the controls scene"))
            return false;
        level.scripts = s_ControlsScene.scripts;
        level.assets = s_ControlsScene.assets;
        GameObject* camera = MakeSceneCamera(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 0.0f));
        level.roots = { camera, s_ControlsScene.overlay, s_ControlsScene.events };
        // Every control logs what its stored listener hears.
        const auto logger = [&level](const char* name) -> Object* {
            GameObject* object = FindGameObject(name);
            return object != nullptr ? AddUIScriptBehaviour(*object, UIFixtures::ControlLogger::Class(), level.scripts) : nullptr;
        };
        using namespace OrvixEngine::UI;
        auto* button = ScriptComponent<Button>(FindGameObject(kUIControlsButtonName));
        auto* slider = ScriptComponent<Slider>(FindGameObject(kUIControlsSliderName));
        GameObject* view = FindGameObject(kUIControlsViewName);
        auto* scroll = ScriptComponent<ScrollRect>(view);
        bool ok = camera != nullptr && button != nullptr && slider != nullptr && scroll != nullptr &&
            AddUIPersistentListener(button->get_onClick(), logger(kUIControlsButtonName), "OnClicked", kListenerNoArgument) &&
            AddUIPersistentListener(slider->get_onValueChanged(), logger(kUIControlsSliderName), "OnSlid");
        for (const char* name : kUIControlsToggleNames)
        {
            auto* toggle = ScriptComponent<Toggle>(FindGameObject(name));
            ok = ok && toggle != nullptr && AddUIPersistentListener(toggle->get_onValueChanged(), logger(name), "OnToggled");
        }
        ::UI::RectTransform* viewRect = view != nullptr ? IsRectTransform(view->GetTransformPtr()) : nullptr;
        if (viewRect != nullptr)
            viewRect->SetSizeDelta(Vector2f(kRunViewSize, kRunViewSize));
        if (scroll != nullptr && s_ClampedView)
            scroll->m_BoundsMode = BoundsMode::Clamped;
        return Step(ok && viewRect != nullptr, "the controls' listeners");
    }

    // Plays the controls' bundle (or the one the maker writes) on the feed at 640 x 360 in frames of
    // dt, calling after each the step with the feed's frame; the control loggers' lines ("<object>
    // <what>") of the run.
    std::vector<std::string> PlayControls(const char* name, const std::string& feedText, int frames, double dt, bool stopTime,
        const std::function<void(int feedFrame)>& step, LevelMaker make = &MakeControlsObjects)
    {
        s_Bundle = MakeTempFolder(name);
        if (s_Bundle.empty() || !RunInChildProcess([make] {
                CreateFileSystem();
                RegisterEngineClassesForTools();
                // The forms' controls are made by script code, whose objects are made through
                // the engine's calls.
                SetInternalCallRegistration(&RegisterScriptAPIInternalCalls);
                return WriteData(AppendPathName(s_Bundle, "Data"), make);
            }))
        {
            Check(false, "the bundle was written");
            EndChild();
        }
        std::vector<HostFeedEvent> events;
        std::string error;
        Check(ReadHostEventFeed(feedText, events, error), "the feed reads: " + error);
        LogCapture log;
        HostEventFeedPlayer feed(std::move(events));
        BatchModePlayer player;
        player.window.SetPixelSize(640, 360);
        if (!player.Start(s_Bundle, &feed))
        {
            Check(false, "the player started");
            EndChild();
        }
        if (stopTime)
            OrvixEngine::Time::set_timeScale(0.0f);
        for (int frame = 0; frame < frames; ++frame)
        {
            player.Frame(dt);
            step(int(player.controller->GetFrameCount()));
        }
        std::vector<std::string> lines;
        std::string all;
        for (const std::string& line : log.Messages())
        {
            all += "\n    " + line;
            if (line.rfind("ui-run control ", 0) == 0)
                lines.push_back(line.substr(15));
            Check(line.find("Exception") == std::string::npos && line.find("rror") == std::string::npos, "nothing went wrong:" + all);
        }
        player.Quit();
        return lines;
    }

    std::string Joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += "\n    " + line;
        return text;
    }

    // With the time scale 0 a finger held on the button fades its tint from normal to pressed over
    // 0.1 s of unscaled time; the release over it calls the stored click listener once.
    void ButtonScenario()
    {
        const std::string at = FeedPoint(ControlsLayout::kButtonX, ControlsLayout::kButtonY);
        std::vector<std::pair<int, float>> tints;
        bool stopped = true;
        const std::vector<std::string> lines = PlayControls("orvix-ui-button", "5 finger down 1 " + at + "\n30 finger up 1 " + at + "\n", 40, 0.02, true,
            [&tints, &stopped](int feedFrame) {
                stopped = stopped && OrvixEngine::Time::get_timeScale() == 0.0f;
                GameObject* button = FindGameObject(kUIControlsButtonName);
                auto* renderer = button != nullptr ? static_cast<::UI::CanvasRenderer*>(button->FindComponentExact(::UI::CanvasRenderer::kClassID)) : nullptr;
                tints.emplace_back(feedFrame, renderer != nullptr ? renderer->GetColor().r : -1.0f);
            });
        const float pressed = 200.0f / 255.0f;
        std::string seen;
        size_t press = tints.size();
        for (size_t i = 0; i < tints.size(); ++i)
        {
            seen += " " + std::to_string(tints[i].first) + ":" + std::to_string(tints[i].second);
            if (tints[i].first == 5)
                press = i;
        }
        Check(press > 0 && press + 6 < tints.size() && tints[press - 1].second == 1.0f, "the normal tint before the press:" + seen);
        if (press > 0 && press + 6 < tints.size())
        {
            Check(tints[press + 2].second < 1.0f - 2.0f / 255.0f && tints[press + 2].second > pressed + 2.0f / 255.0f, "fading 0.04 s in:" + seen);
            Check(std::abs(tints[press + 5].second - pressed) <= 1.0f / 255.0f, "the pressed tint 0.1 s after the press:" + seen);
        }
        Check(stopped, "time stayed stopped");
        Check(lines.size() == 1 && lines[0].rfind("button clicked frame ", 0) == 0, "one click for the release over the button:" + Joined(lines));
        EndChild();
    }

    // Three toggles of a group that keeps one on, the first on: a tap on the second turns the first
    // off and the second on; a second tap keeps it on and tells it again.
    void ToggleScenario()
    {
        const std::string at = FeedPoint(ControlsLayout::kButtonX, ControlsLayout::kToggleY);
        std::string states;
        const std::vector<std::string> lines = PlayControls("orvix-ui-toggles",
            "5 finger down 1 " + at + "\n5 finger up 1 " + at + "\n15 finger down 1 " + at + "\n15 finger up 1 " + at + "\n", 25, 0.02, false,
            [&states](int) {
                states.clear();
                for (const char* name : kUIControlsToggleNames)
                {
                    auto* toggle = ScriptComponent<OrvixEngine::UI::Toggle>(FindGameObject(name));
                    states += toggle == nullptr ? '?' : toggle->get_isOn() ? '1' : '0';
                }
            });
        const std::vector<std::string> expected = { "toggle 0 toggled false", "toggle 1 toggled true", "toggle 1 toggled true" };
        Check(lines == expected, "the group's changes in order:" + Joined(lines));
        Check(states == "010", "the second toggle is the one on: " + states);
        EndChild();
    }

    // A drag on the slider from its left end to three quarters of its track: the value 0.75 within
    // one pixel's share, one change for the press and one per moving frame.
    void SliderScenario()
    {
        const float track = ControlsLayout::kSliderWidth - ControlsLayout::kHandleWidth;
        const float left = ControlsLayout::kButtonX - track / 2.0f;
        std::string feed = "5 finger down 1 " + FeedPoint(left, ControlsLayout::kSliderY) + "\n";
        for (int move = 1; move <= 5; ++move)
            feed += std::to_string(5 + move) + " finger move 1 " + FeedPoint(left + 0.75f * track * float(move) / 5.0f, ControlsLayout::kSliderY) + "\n";
        feed += "13 finger up 1 " + FeedPoint(left + 0.75f * track, ControlsLayout::kSliderY) + "\n";
        float value = NAN;
        const std::vector<std::string> lines = PlayControls("orvix-ui-slider", feed, 20, 0.02, false, [&value](int) {
            auto* slider = ScriptComponent<OrvixEngine::UI::Slider>(FindGameObject(kUIControlsSliderName));
            value = slider != nullptr ? slider->get_value() : NAN;
        });
        Check(std::abs(value - 0.75f) <= 1.0f / track, "the slider ends at 0.75: " + std::to_string(value));
        std::vector<int> frames;
        for (const std::string& line : lines)
            frames.push_back(std::atoi(line.substr(line.rfind(' ') + 1).c_str()));
        Check(lines.size() == 6 && lines[0].rfind("slider slid 0.0000", 0) == 0 && lines.back().rfind("slider slid 0.75", 0) == 0,
            "a change for the press to the left end and one per move:" + Joined(lines));
        Check(std::adjacent_find(frames.begin(), frames.end()) == frames.end(), "one change per frame:" + Joined(lines));
        EndChild();
    }

    // The content's vertical position and the view's velocity each frame.
    struct ScrollSample
    {
        int feedFrame;
        float y;
        float velocity;
    };

    std::vector<ScrollSample> PlayScroll(const char* name, const std::string& feed, int frames)
    {
        std::vector<ScrollSample> samples;
        PlayControls(name, feed, frames, 0.02, false, [&samples](int feedFrame) {
            GameObject* content = FindGameObject(kUIControlsContentName);
            ::UI::RectTransform* rect = content != nullptr ? IsRectTransform(content->GetTransformPtr()) : nullptr;
            auto* scroll = ScriptComponent<OrvixEngine::UI::ScrollRect>(FindGameObject(kUIControlsViewName));
            samples.push_back({ feedFrame, rect != nullptr ? rect->GetAnchoredPosition().y : NAN, scroll != nullptr ? scroll->get_velocity().y : NAN });
        });
        return samples;
    }

    std::string Describe(const std::vector<ScrollSample>& samples)
    {
        std::string text;
        for (const ScrollSample& sample : samples)
            text += " " + std::to_string(sample.feedFrame) + ":" + std::to_string(sample.y) + "/" + std::to_string(sample.velocity);
        return text;
    }

    // A flick up: after one second of coasting the velocity is 0.135 of the release's, and it drops
    // to 0 once below 1.
    void FlickScenario()
    {
        const float x = ControlsLayout::kViewX;
        std::string feed = "5 finger down 1 " + FeedPoint(x, 0.0f) + "\n";
        for (int move = 1; move <= 4; ++move)
            feed += std::to_string(5 + move) + " finger move 1 " + FeedPoint(x, 4.0f * float(move)) + "\n";
        feed += "10 finger up 1 " + FeedPoint(x, 16.0f) + "\n";
        const std::vector<ScrollSample> samples = PlayScroll("orvix-ui-flick", feed, 200);
        size_t release = samples.size();
        for (size_t i = 0; i < samples.size(); ++i)
            if (samples[i].feedFrame == 9)
                release = i;
        Check(release + 50 < samples.size() && samples[release].velocity > 50.0f, "a flick up:" + Describe(samples));
        if (release + 50 < samples.size())
        {
            const float ratio = samples[release + 50].velocity / samples[release].velocity;
            Check(std::abs(ratio - 0.135f) <= 0.135f * 0.02f, "the velocity a second later is " + std::to_string(ratio) + " of the release's");
        }
        bool stopped = false, slowButMoving = false;
        for (size_t i = release; i < samples.size(); ++i)
        {
            stopped = stopped || samples[i].velocity == 0.0f;
            slowButMoving = slowButMoving || (samples[i].velocity != 0.0f && std::abs(samples[i].velocity) < 1.0f);
        }
        Check(stopped && !slowButMoving, "the coasting stops once below 1:" + Describe(samples));
        Check(samples.back().y > 16.0f && samples.back().y < kRunRange, "the flick stays inside the range");
        EndChild();
    }

    // Pulled 100 units past the top: elastic, the content stays about 46.5 past while held and comes
    // back to the edge without passing it after release; clamped, it never passes the edge.
    void PullScenario(bool clamped)
    {
        s_ClampedView = clamped;
        const float x = ControlsLayout::kViewX;
        const float range = kRunRange;
        // The drag starts where the finger passes the drag threshold, 10 units down; from there it
        // pulls the content the range and 100 units more.
        std::string feed = "5 finger down 1 " + FeedPoint(x, 60.0f) + "\n6 finger move 1 " + FeedPoint(x, 50.0f) + "\n";
        for (int move = 1; move <= 10; ++move)
            feed += std::to_string(6 + move) + " finger move 1 " + FeedPoint(x, 50.0f - (range + 100.0f) * float(move) / 10.0f) + "\n";
        feed += "25 finger up 1 " + FeedPoint(x, 50.0f - range - 100.0f) + "\n";
        const std::vector<ScrollSample> samples = PlayScroll(clamped ? "orvix-ui-pull-clamped" : "orvix-ui-pull", feed, 90);
        float held = NAN, lowest = 0.0f, highestAfter = -1e9f;
        for (const ScrollSample& sample : samples)
        {
            if (sample.feedFrame == 24)
                held = sample.y;
            lowest = std::min(lowest, sample.y);
            if (sample.feedFrame >= 25)
                highestAfter = std::max(highestAfter, sample.y);
        }
        if (clamped)
            Check(lowest >= -range - 0.01f, "the clamped content never passes the edge:" + Describe(samples));
        else
        {
            Check(std::abs(held - (-range - 46.5f)) <= 0.5f, "held about 46.5 past the edge: " + std::to_string(held + range) + Describe(samples));
            Check(std::abs(samples.back().y + range) <= 0.5f, "back at the edge after release:" + Describe(samples));
            Check(highestAfter <= -range + 0.01f, "the return never passes the edge:" + Describe(samples));
        }
        EndChild();
    }

    // ---- The forms' scene on the recorded feed

    using FormsLayout = UIFormsSceneLayout;
    UIFormsSceneObjects s_FormsScene;
    const char* const kFormsFieldNames[] = { kUIFormsPlaceholderFieldName, kUIFormsValueFieldName, kUIFormsPasswordFieldName, kUIFormsIntegerFieldName,
        kUIFormsPersonNameFieldName, kUIFormsLimitFieldName, kUIFormsMultiLineFieldName };

    // The builder's scene with a camera; the dropdown's choice and every field's changes and ends
    // logged through their stored listeners.
    bool MakeFormsObjects(Level& level)
    {
        if (!Step(MakeUIFormsScene(s_FormsScene), "the forms scene"))
            return false;
        s_LevelFont = s_FormsScene.font;
        level.scripts = s_FormsScene.scripts;
        level.assets = s_FormsScene.assets;
        GameObject* camera = MakeSceneCamera(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 0.0f));
        level.roots = { camera, s_FormsScene.overlay, s_FormsScene.events };
        const auto logger = [&level](const char* name) -> Object* {
            GameObject* object = FindGameObject(name);
            return object != nullptr ? AddUIScriptBehaviour(*object, UIFixtures::ControlLogger::Class(), level.scripts) : nullptr;
        };
        using namespace OrvixEngine::UI;
        auto* dropdown = ScriptComponent<Dropdown>(FindGameObject(kUIFormsDropdownName));
        bool ok = camera != nullptr && dropdown != nullptr &&
            AddUIPersistentListener(dropdown->get_onValueChanged(), logger(kUIFormsDropdownName), "OnChose");
        for (const char* name : kFormsFieldNames)
        {
            auto* field = ScriptComponent<InputField>(FindGameObject(name));
            Object* target = field != nullptr ? logger(name) : nullptr;
            ok = ok && target != nullptr && AddUIPersistentListener(field->get_onValueChange(), target, "OnChanged") &&
                AddUIPersistentListener(field->get_onEndEdit(), target, "OnEnded");
        }
        return Step(ok, "the forms' listeners");
    }

    // The centre of the dropdown's open list's item i, in canvas units: the list's top is 2 units
    // above the dropdown's bottom, its items 20 tall inside a 4-unit inset of the template's content.
    float FormsItemY(int index)
    {
        return FormsLayout::kRow0 - FormsLayout::kHeight / 2.0f + 2.0f - 4.0f - 10.0f - 20.0f * float(index);
    }

    std::string FormsTap(int frame, float x, float y)
    {
        const std::string at = FeedPoint(x, y);
        return std::to_string(frame) + " finger down 1 " + at + "\n" + std::to_string(frame) + " finger up 1 " + at + "\n";
    }

    // The dropdown's list in one frame: whether it exists and its group's alpha, the blocker, and
    // (in the frame after an opening tap) the layout the test checks.
    struct ListSample
    {
        int feedFrame = 0;
        bool open = false;
        float alpha = -1.0f;
        bool blocker = false;
    };

    std::string Describe(const std::vector<ListSample>& samples)
    {
        std::string text;
        for (const ListSample& sample : samples)
            text += " " + std::to_string(sample.feedFrame) + (sample.open ? ":" + std::to_string(sample.alpha).substr(0, 4) : ":-") +
                (sample.blocker ? "b" : "");
        return text;
    }

    // Taps on the dropdown and its list: it opens above everything with the chosen item on and
    // selected; a tap on another item chooses it once and the list fades out and goes; a tap
    // during the fade opens nothing; the chosen item and the blocker close it without a choice;
    // with the time scale 0 it still closes and opens again.
    void DropdownScenario()
    {
        const float x = FormsLayout::kLeftX - 20.0f;
        struct Tap
        {
            int frame;
            float y;
        };
        const Tap taps[] = {
            { 5, FormsLayout::kRow0 },  // opens
            { 20, FormsItemY(2) },      // chooses the third
            { 22, FormsLayout::kRow0 }, // during the fade: opens nothing
            { 35, FormsLayout::kRow0 }, // opens
            { 45, FormsItemY(2) },      // the chosen one: closes without a choice
            { 60, FormsLayout::kRow0 }, // opens
            { 70, -160.0f },            // the blocker: closes
            { 90, FormsLayout::kRow0 }, // opens with the time scale 0
            { 100, FormsItemY(0) },     // chooses the first
            { 115, FormsLayout::kRow0 } // opens again
        };
        std::string feed;
        for (const Tap& tap : taps)
            feed += FormsTap(tap.frame, tap.y < -100.0f ? -280.0f : x, tap.y);

        using namespace OrvixEngine::UI;
        std::vector<ListSample> samples;
        std::string layout;
        bool laidOut = false;
        int32_t value = -1;
        const std::vector<std::string> lines = PlayControls("orvix-ui-dropdown", feed, 125, 0.02, false, [&](int feedFrame) {
            if (feedFrame == 85)
                OrvixEngine::Time::set_timeScale(0.0f);
            auto* dropdown = ScriptComponent<Dropdown>(FindGameObject(kUIFormsDropdownName));
            OrvixEngine::GameObject* list = dropdown != nullptr ? dropdown->get_listObject() : nullptr;
            // The step runs after the frame the feed's events of the number before were played in.
            ListSample sample;
            sample.feedFrame = feedFrame - 1;
            sample.open = OrvixEngine::Object::OpImplicit(list);
            sample.blocker = dropdown != nullptr && OrvixEngine::Object::OpImplicit(dropdown->get_blocker());
            if (sample.open)
                if (auto* group = list->GetComponent<OrvixEngine::CanvasGroup>())
                    sample.alpha = group->get_alpha();
            samples.push_back(sample);
            value = dropdown != nullptr ? dropdown->get_value() : -1;
            if (sample.feedFrame != 5 || !sample.open || !sample.blocker)
                return;
            // The frame after the first tap: the list's canvas and the blocker's, the items.
            laidOut = true;
            auto* listCanvas = list->GetComponent<OrvixEngine::Canvas>();
            auto* blockerCanvas = dropdown->get_blocker()->GetComponent<OrvixEngine::Canvas>();
            GameObject* overlay = FindGameObject("overlay");
            auto* blockerObject = static_cast<GameObject*>(dropdown->get_blocker()->GetCachedPtr());
            ::UI::RectTransform* blockerRect = blockerObject != nullptr ? IsRectTransform(blockerObject->GetTransformPtr()) : nullptr;
            ::UI::RectTransform* overlayRect = overlay != nullptr ? IsRectTransform(overlay->GetTransformPtr()) : nullptr;
            Check(listCanvas != nullptr && listCanvas->get_overrideSorting() && listCanvas->get_sortingOrder() == Dropdown::kListSortingOrder,
                "the list's canvas sorts on its own at 30000");
            Check(blockerCanvas != nullptr && blockerCanvas->get_overrideSorting() && blockerCanvas->get_sortingOrder() == Dropdown::kListSortingOrder - 1,
                "the blocker's canvas sorts right below the list");
            Check(blockerRect != nullptr && overlayRect != nullptr && blockerRect->GetRect().width == overlayRect->GetRect().width &&
                    blockerRect->GetRect().height == overlayRect->GetRect().height,
                "the blocker covers the canvas");
            Dropdown::ItemList* items = dropdown->get_items();
            Check(items != nullptr && items->get_Count() == 3, "three items");
            if (items == nullptr || items->get_Count() != 3 || overlayRect == nullptr)
                return;
            const float originY = overlayRect->GetPosition().y;
            EventSystem* system = EventSystem::get_activeSystem();
            for (int32_t i = 0; i < 3; ++i)
            {
                DropdownItem* item = items->get_Item(i);
                const float y = item->get_rectTransform()->GetPosition().y - originY;
                layout += " " + Tarmic::StringToUTF8(item->gameObject()->GetName()) + " y " + std::to_string(y) +
                    (item->get_toggle()->get_isOn() ? " on" : " off");
                Check(std::abs(y - FormsItemY(i)) <= 0.5f, "item " + std::to_string(i) + " in its place:" + layout);
                Check(item->get_toggle()->get_isOn() == (i == 1), "only the second item is on:" + layout);
                Check((system != nullptr && system->get_selectedObject() == item->gameObject()) == (i == 1), "the second item is selected:" + layout);
            }
        }, &MakeFormsObjects);

        const std::vector<std::string> chosen = { "dropdown chose 2", "dropdown chose 0" };
        std::vector<std::string> choices;
        for (const std::string& line : lines)
            if (line.rfind("dropdown ", 0) == 0)
                choices.push_back(line.substr(0, line.find(" frame ")));
        Check(choices == chosen, "one choice for each tap on another item:" + Joined(lines));
        Check(laidOut, "the first tap opened the list with its blocker:" + Describe(samples));

        // Each frame's state by the feed's frame.
        const auto at = [&samples](int frame) {
            for (const ListSample& sample : samples)
                if (sample.feedFrame == frame)
                    return sample;
            return ListSample();
        };
        const auto closedBetween = [&samples](int from, int to) {
            for (const ListSample& sample : samples)
                if (sample.feedFrame >= from && sample.feedFrame <= to && (sample.open || sample.blocker))
                    return false;
            return true;
        };
        const std::string seen = Describe(samples);
        // Opened and faded in over 0.15 s of unscaled time.
        Check(at(5).open && at(5).blocker && at(14).alpha == 1.0f && at(6).alpha > 0.0f && at(6).alpha < 1.0f, "the list fades in:" + seen);
        // Chosen: the blocker goes at once, the list fades and is gone 0.15 s later; the tap in
        // the fade opened nothing.
        Check(!at(20).blocker && at(20).open && at(23).open && at(23).alpha < at(21).alpha && at(23).alpha > 0.0f, "the list fades out:" + seen);
        Check(closedBetween(31, 34), "the faded list is destroyed and the tap during the fade opened none:" + seen);
        Check(at(35).open && at(40).open && closedBetween(56, 59), "the chosen item closes the list:" + seen);
        Check(at(60).open && !at(70).blocker && closedBetween(80, 89), "the blocker closes the list:" + seen);
        Check(at(90).open && at(99).alpha == 1.0f && closedBetween(110, 114), "with the time scale 0 the list still fades out and goes:" + seen);
        Check(at(116).open, "with the time scale 0 the dropdown opens again:" + seen);
        Check(value == 0, "the dropdown holds the last choice: " + std::to_string(value));
        EndChild();
    }

    // One field's edit on the recorded feed: a tap at the start frame opens the keyboard stand-in,
    // the feed's lines (frames after the start) type and end, and the field ends with its text.
    struct FieldCase
    {
        const char* field;
        // The field's centre in canvas units.
        float x, y;
        int start;
        std::vector<std::pair<int, std::string>> feed;
        int32_t keyboardType;
        bool multiline;
        const char* finalText;
        // The one end the field raises, and how many changes to a text it raises on the way.
        const char* ended;
        const char* changedTo;
        int changes;
    };

    // The fields' runs, one after another in a single play: the integer field keeps the digits and
    // the leading minus, the person-name field capitalises words and takes one apostrophe, the
    // limit cuts the keyboard's text, return ends the edit, escape restores the text held at
    // activation, and the multi-line-submit field ends at the first line feed.
    void FieldsScenario()
    {
        using L = FormsLayout;
        const std::vector<FieldCase> cases = {
            { kUIFormsIntegerFieldName, L::kRightX, L::kRow0, 5, { { 5, "text -12a3" }, { 10, "key return" } }, 4, false, "-123", "-123", "-123", 1 },
            // The refused apostrophe reached the field: a second change, to the same text.
            { kUIFormsPersonNameFieldName, L::kRightX, L::kRow1, 25, { { 5, "text anna o'neil" }, { 7, "text '" }, { 10, "key return" } }, 0, false,
                "Anna O'neil", "Anna O'neil", "Anna O'neil", 2 },
            { kUIFormsLimitFieldName, L::kRightX, L::kRow2, 45, { { 5, "text abcdefgh" }, { 10, "key return" } }, 0, false, "abcde", "abcde", "abcde", 1 },
            { kUIFormsValueFieldName, L::kLeftX, L::kRow2, 65, { { 5, "text  Cup" }, { 10, "key escape" } }, 0, false, kUIFormsValueText,
                kUIFormsValueText, "Orvix Hockey Cup", 1 },
            // What is typed after the line feed reaches no field.
            { kUIFormsMultiLineFieldName, L::kRightX, L::kMultiLineY, 85, { { 5, "text first line" }, { 7, "key newline" }, { 8, "text more" } }, 0,
                true, "first line", "first line", "first line", 1 },
        };
        std::vector<std::pair<int, std::string>> lines;
        for (const FieldCase& row : cases)
        {
            lines.emplace_back(row.start, FormsTap(row.start, row.x, row.y));
            for (const auto& [after, line] : row.feed)
                lines.emplace_back(row.start + after, std::to_string(row.start + after) + " " + line + "\n");
        }
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string feed;
        for (const auto& line : lines)
            feed += line.second;

        // What each case's keyboard was once shown, and its field's text and focus at its end.
        std::vector<std::string> keyboards(cases.size()), finals(cases.size());
        const std::vector<std::string> logged = PlayControls("orvix-ui-fields", feed, 105, 0.02, false, [&](int feedFrame) {
            for (size_t i = 0; i < cases.size(); ++i)
            {
                const FieldCase& row = cases[i];
                if (feedFrame == row.start + 3)
                {
                    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
                    keyboards[i] = keyboard == nullptr ? "none"
                                                       : std::string(keyboard->IsActive() ? "active" : "inactive") + " type " +
                            std::to_string(keyboard->GetKeyboardType()) + (keyboard->IsMultiline() ? " multi-line" : " single-line");
                }
                if (feedFrame == row.start + 15)
                {
                    auto* field = ScriptComponent<OrvixEngine::UI::InputField>(FindGameObject(row.field));
                    finals[i] = field == nullptr ? "no field" : "[" + Tarmic::StringToUTF8(field->GetText()) + "]" + (field->get_isFocused() ? " focused" : "");
                }
            }
        }, &MakeFormsObjects);
        for (size_t i = 0; i < cases.size(); ++i)
        {
            const FieldCase& row = cases[i];
            const std::string name = row.field;
            const std::string shown = "active type " + std::to_string(row.keyboardType) + (row.multiline ? " multi-line" : " single-line");
            Check(keyboards[i] == shown, name + ": the tap opens the keyboard stand-in " + shown + ", not " + keyboards[i]);
            Check(finals[i] == "[" + std::string(row.finalText) + "]", name + ": the field ends with [" + row.finalText + "], not " + finals[i]);
            std::vector<std::string> ends;
            int changes = 0;
            for (const std::string& line : logged)
            {
                if (line.rfind(name + " ended ", 0) == 0)
                    ends.push_back(line.substr(0, line.find(" frame ")));
                changes += line.rfind(name + " changed [" + row.changedTo + "] ", 0) == 0 ? 1 : 0;
            }
            Check(ends == std::vector<std::string>{ name + " ended [" + row.ended + "]" }, name + ": one end with [" + row.ended + "]:" + Joined(logged));
            Check(changes == row.changes, name + ": " + std::to_string(row.changes) + " change(s) to [" + row.changedTo + "]:" + Joined(logged));
        }
        EndChild();
    }

    // The frame the fixture player draws headless 17 frames after a tap on the dropdown: the
    // list's items, faded in, lie over the field below it, the second item's label dark where the
    // field's pale placeholder was and the first item's background over the field's frame.
    void OpenListFrameScenario()
    {
        s_Bundle = MakeTempFolder("orvix-ui-open-list");
        if (s_Bundle.empty() || !RunInChildProcess([] {
                CreateFileSystem();
                RegisterEngineClassesForTools();
                SetInternalCallRegistration(&RegisterScriptAPIInternalCalls);
                return WriteData(AppendPathName(s_Bundle, "Data"), &MakeFormsObjects);
            }))
        {
            Check(false, "the bundle was written");
            EndChild();
        }
        const std::string feedPath = AppendPathName(s_Bundle, "feed.txt");
        FILE* file = std::fopen(feedPath.c_str(), "wb");
        const std::string feed = FormsTap(3, FormsLayout::kLeftX - 20.0f, FormsLayout::kRow0);
        Check(file != nullptr && std::fwrite(feed.data(), 1, feed.size(), file) == feed.size(), "the feed was written");
        if (file != nullptr)
            std::fclose(file);
        int width = 0, height = 0;
        const std::vector<uint8_t> frame = CaptureFrame(width, height, nullptr, "-frames 20 -eventFeed '" + feedPath + "'");
        Check(!frame.empty() && width == 640 && height == 360, "the fixture player captured a 640 x 360 frame");
        if (frame.empty() || width != 640 || height != 360)
            EndChild();
        const auto pixel = [&frame](float x, float y) {
            const int column = int(std::lround(320.0f + x)), row = int(std::lround(180.0f - y));
            return &frame[(size_t(row) * 640 + size_t(column)) * 4];
        };
        // The field's top frame row, two units inside its rect, under the first item.
        const uint8_t* covered = pixel(FormsLayout::kLeftX - 20.0f, FormsLayout::kRow1 + FormsLayout::kHeight / 2.0f - 1.0f);
        Check(std::abs(covered[0] - 245) <= 4 && std::abs(covered[2] - 245) <= 4,
            "the first item's background covers the field's frame: " + std::to_string(covered[0]) + " " + std::to_string(covered[2]));
        // The second item's label: as dark as a value's text, where the placeholder is pale.
        int darkest = 765;
        for (float y = FormsItemY(1) - 6.0f; y <= FormsItemY(1) + 6.0f; y += 1.0f)
            for (float x = FormsLayout::kLeftX - FormsLayout::kWidth / 2.0f + 20.0f; x <= FormsLayout::kLeftX - 60.0f; x += 1.0f)
                darkest = std::min(darkest, pixel(x, y)[0] + pixel(x, y)[1] + pixel(x, y)[2]);
        // The prompt's darkest is about 450 of 765, a label's below 380.
        Check(darkest < 380, "the second item's label is drawn over the field: darkest " + std::to_string(darkest));
        EndChild();
    }


    TEST(UIFormsScenario, TapsOpenTheDropdownAboveEverythingChooseOnceAndCloseThroughTheFadeEvenWithTimeStopped)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(DropdownScenario(), testing::ExitedWithCode(0), "");
    }

    TEST(UIFormsScenario, TheKeyboardStandInsTextIsValidatedLimitedAndEndedByReturnEscapeOrALineFeed)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(FieldsScenario(), testing::ExitedWithCode(0), "");
    }

    TEST(UIFormsScenario, TheOpenListIsDrawnOverTheFieldBelowIt)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(OpenListFrameScenario(), testing::ExitedWithCode(0), "");
    }


    TEST(UIControlsScenario, AHeldButtonFadesToPressedOnUnscaledTimeAndItsReleaseClicksOnce)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(ButtonScenario(), testing::ExitedWithCode(0), "");
    }

    TEST(UIControlsScenario, ATapOnAToggleOfTheGroupTurnsTheOtherOffAndASecondKeepsItOn)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(ToggleScenario(), testing::ExitedWithCode(0), "");
    }

    TEST(UIControlsScenario, ADragAlongTheSliderSetsThreeQuartersWithOneChangePerMovingFrame)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(SliderScenario(), testing::ExitedWithCode(0), "");
    }

    TEST(UIControlsScenario, AFlickCoastsAtTheDecelerationRateAndStopsBelowOne)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(FlickScenario(), testing::ExitedWithCode(0), "");
    }

    TEST(UIControlsScenario, ContentPulledPastTheTopStretchesElasticallyAndReturnsWithoutPassingTheEdge)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(PullScenario(false), testing::ExitedWithCode(0), "");
    }

    TEST(UIControlsScenario, AClampedViewNeverPassesTheEdge)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(PullScenario(true), testing::ExitedWithCode(0), "");
    }

    TEST(UIPlayerScenario, TheLayoutSceneColumnGrowsInTheFrameItsParagraphGetsALongerString)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(LayoutScenario(), testing::ExitedWithCode(0), "");
    }

    TEST(UIPlayerScenario, ALabelOnTheBuiltInFontIsDrawnInItsRect)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(TextScenario(), testing::ExitedWithCode(0), "");
    }

    TEST(UIPlayerScenario, TheRebuildPassRunsEachQueuedElementAsQueuedAndABuiltQuadIsDrawn)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(RebuildScenario(), testing::ExitedWithCode(0), "");
    }

    TEST(UIPlayerScenario, AStickAndTheSubmitButtonNavigateTheSelectedObject)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(NavigationScenario(), testing::ExitedWithCode(0), "");
    }

    TEST(UIPlayerScenario, WithNavigationEventsOffTheSelectedObjectIsOnlyUpdated)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(NoNavigationScenario(), testing::ExitedWithCode(0), "");
    }

    TEST(UIPlayerScenario, ATapOnTheRecordedFeedReachesTheImageAndItsTriggerInOrder)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(TapScenario(), testing::ExitedWithCode(0), "");
    }

    TEST(UIPlayerScenario, ClicksReachTheirHandlersAndAScriptFedRendererFadesWithItsGroup)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(Scenario(), testing::ExitedWithCode(0), "");
    }
}
