// orvix-build-data: writes the default data folder a player starts on (the game: the start-up scene,
// then the play scene), or with --demo-levels the demo levels' folder, or with --first-scene the
// golden images' fixture folder whose level 0 is the first scene alone, with --text-scene the one
// whose level 0 is the text scene, with --lit-spheres the one whose level 0 is the lit spheres
// scene, with --lit-scene the one whose level 0 is the lit scene, with --particles the particle
// golden image's scene, with --gi-sample the realtime GI sample, with --procedural-sample the
// procedural textures sample, with --skater-looks the game's skater in two looks, with
// --force-touch-demo the force-touch plug-in's demo, with --ui-graphics the UI graphics' golden
// image scene, with --ui-layout the UI layout's, with --ui-controls the UI controls', with --ui-forms the UI forms', with
// --effect-showcase the effects showcase's levels, or with --render-paths N the rendering paths' scene drawn on path N; with
// --prefs it writes integer preferences into the player's store instead (golden images that need a
// player who has played before). Usage:
//   orvix-build-data [--demo-levels | --first-scene | --text-scene | --lit-spheres | --lit-scene | --particles | --gi-sample
//                     | --procedural-sample | --skater-looks | --force-touch-demo | --ui-graphics | --ui-layout | --ui-controls | --ui-forms
//                     | --effect-showcase | --render-paths N] <output Data folder>
//   orvix-build-data --prefs <key>=<integer>...
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Preferences/FilePlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/ForceTouch/ForceTouchDemoScene.h"
#include "tools/DefaultData/Game/GameResources.h"
#include "tools/DefaultData/Game/ShowcaseScenes.h"
#include "tools/DefaultData/Game/SkaterLooksScene.h"
#include "tools/DefaultData/GISampleScene.h"
#include "tools/DefaultData/LitScene.h"
#include "tools/DefaultData/LitSpheresScene.h"
#include "tools/DefaultData/ParticleGoldenScene.h"
#include "tools/DefaultData/ProceduralSample.h"
#include "tools/DefaultData/RenderPathsScene.h"
#include "tools/DefaultData/GUITextureScene.h"
#include "tools/DefaultData/LaunchPicture.h"
#include "tools/DefaultData/TextScene.h"
#include "tools/DefaultData/UISceneGraphics.h"
#include "tools/DefaultData/UISceneControls.h"
#include "tools/DefaultData/UISceneForms.h"
#include "tools/DefaultData/UISceneLayout.h"

namespace
{
    // Every "<key>=<integer>" into the store at the player's own path (XDG_CONFIG_HOME decides it),
    // saved once; a malformed pair writes nothing.
    int WritePreferences(int count, char** pairs)
    {
        // Pairs are parsed into this list first and stored afterwards, so an error in the last
        // argument returns before the store is even opened. The order of the command line is kept:
        // with "score=1 score=2" both are set and 2 is set last.
        std::vector<std::pair<std::string, int32_t>> values;
        for (int i = 0; i < count; ++i)
        {
            const std::string_view pair(pairs[i]);
            const size_t equals = pair.find('=');
            int32_t value = 0;
            const char* end = pair.data() + pair.size();
            // Needs an equals sign with at least one character after it. "lives=3" has its sign at
            // 5 and a size of 7, so 6 < 7 passes; "lives=" has a size of 6, so 6 < 6 fails. The
            // npos test comes first because npos + 1 wraps to 0 and would pass the size test for a
            // pair with no sign at all.
            bool number = equals != std::string_view::npos && equals + 1 < pair.size();
            if (number)
            {
                // from_chars takes a leading minus but no plus sign, no leading space and no base
                // prefix, and it needs no terminator, which suits a string_view.
                const std::from_chars_result read = std::from_chars(pair.data() + equals + 1, end, value);
                // Both tests are needed. "3x" parses as 3 without an error but stops before the
                // end, and 2147483648 reads every digit but reports out of range for an int32_t.
                // The first equals sign splits the pair, so "a=b=3" tries to read "b=3" and fails
                // here too.
                number = read.ec == std::errc() && read.ptr == end;
            }
            // A sign at index 0 means an empty key, as in "=5", which is refused even though its
            // number is good.
            if (equals == 0 || !number)
            {
                std::fprintf(stderr, "orvix-build-data: \"%s\" is not <key>=<integer>; no preference was written\n", pairs[i]);
                // Status 2 marks a bad command line, as for the usage text in main; 1 is kept for
                // a store that could not be written.
                return 2;
            }
            values.emplace_back(std::string(pair.substr(0, equals)), value);
        }
        FilePlayerPrefsStore store(PlayerPrefs::GetDefaultPath());
        bool written = true;
        // SetInt stands to the left of the && so that it runs for each pair even after one has
        // failed; with the operands swapped, the first failure would skip the rest.
        for (const auto& [key, value] : values)
            written = store.SetInt(key, value) && written;
        // Sync is skipped once a SetInt has failed, so this function asks for the save only when
        // the whole set was accepted.
        written = written && store.Sync();
        if (!written)
            std::fprintf(stderr, "orvix-build-data: the preferences could not be written to \"%s\"\n", store.GetPath().c_str());
        return written ? 0 : 1;
    }
}

// Runs in one of three ways: preferences, usage text, or one data folder. The mode is settled from
// the argument count and the first argument before any engine set-up, so the usage path returns
// with nothing to tear down. The exit status is 0 for success or help, 1 when writing failed and 2
// for a bad command line.
int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--prefs") == 0)
    {
        // A shorter set-up than the one for data folders: preferences are plain integers, so no
        // engine classes are registered and the teardown has no registrations to clean up.
        CurrentThread::SetMainThread();
        MemoryManager::InitializeMainThread();
        InitCleanupRegistry::RunInitializers();
        CreateFileSystem();
        // Skips the program name and the option: "--prefs a=1 b=2" has an argc of 4, which leaves
        // a count of 2 starting at argv[2].
        const int status = WritePreferences(argc - 2, argv + 2);
        DestroyFileSystem();
        InitCleanupRegistry::RunCleanups();
        return status;
    }
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    // Each flag below compares the same argv[1] with a different word, so at most one of them can
    // be true. The exact argc of 3 means option plus folder; an extra argument leaves them all
    // false and leads to the usage text.
    const bool demoLevels = argc == 3 && std::strcmp(argv[1], "--demo-levels") == 0;
    const bool firstScene = argc == 3 && std::strcmp(argv[1], "--first-scene") == 0;
    const bool textScene = argc == 3 && std::strcmp(argv[1], "--text-scene") == 0;
    const bool guiTextures = argc == 3 && std::strcmp(argv[1], "--gui-textures") == 0;
    const bool litSpheres = argc == 3 && std::strcmp(argv[1], "--lit-spheres") == 0;
    const bool litScene = argc == 3 && std::strcmp(argv[1], "--lit-scene") == 0;
    const bool giSample = argc == 3 && std::strcmp(argv[1], "--gi-sample") == 0;
    const bool proceduralSample = argc == 3 && std::strcmp(argv[1], "--procedural-sample") == 0;
    const bool particles = argc == 3 && std::strcmp(argv[1], "--particles") == 0;
    const bool skaterLooks = argc == 3 && std::strcmp(argv[1], "--skater-looks") == 0;
    const bool forceTouchDemo = argc == 3 && std::strcmp(argv[1], "--force-touch-demo") == 0;
    const bool uiGraphics = argc == 3 && std::strcmp(argv[1], "--ui-graphics") == 0;
    const bool uiLayout = argc == 3 && std::strcmp(argv[1], "--ui-layout") == 0;
    const bool uiControls = argc == 3 && std::strcmp(argv[1], "--ui-controls") == 0;
    const bool uiForms = argc == 3 && std::strcmp(argv[1], "--ui-forms") == 0;
    const bool effectShowcase = argc == 3 && std::strcmp(argv[1], "--effect-showcase") == 0;
    // The one mode with a value, hence an argc of 4. The path must be a single digit from 0 to 3:
    // "4" fails the range and "12" fails the terminator test. argv[2][1] is read only after
    // argv[2][0] proved to be a digit, so an empty argument is never read past its end.
    const bool renderPaths = argc == 4 && std::strcmp(argv[1], "--render-paths") == 0 && argv[2][0] >= '0' && argv[2][0] <= '3' && argv[2][1] == '\0';
    // The folder is the last argument in every writing mode. Without arguments this is the
    // program's own name, which the argc test below turns away before it is used.
    const char* folder = argv[argc - 1];
    // With an argc of 2 the single argument is the game's folder; any other count needs one of the
    // flags. A new mode has to be added here as well as to the flags, the usage text and the chain
    // below: left out here, its command only prints the usage, and left out of the chain, it
    // writes the game instead.
    if ((argc != 2 && !demoLevels && !firstScene && !textScene && !guiTextures && !litSpheres && !litScene && !particles && !giSample && !proceduralSample &&
            !skaterLooks && !forceTouchDemo && !uiGraphics && !uiLayout && !uiControls && !uiForms && !effectShowcase && !renderPaths) || folder[0] == '\0' || help)
    {
        // Help that was asked for goes to stdout with status 0, the same text after a mistake to
        // stderr with status 2. The text is the format string itself, so a literal percent sign in
        // it would have to be doubled.
        std::fprintf(help ? stdout : stderr,
            "usage: orvix-build-data [--demo-levels | --first-scene | --text-scene | --gui-textures | --lit-spheres | --lit-scene | --particles | --gi-sample\n"
            "                        | --procedural-sample | --skater-looks | --force-touch-demo | --ui-graphics | --ui-layout | --ui-controls | --ui-forms | --effect-showcase\n"
            "                        | --render-paths N] <output Data folder>\n"
            "       orvix-build-data --prefs <key>=<integer>...\n"
            "Writes the game: mainData (every global manager this build stores, and level 0, the start-up\n"
            "scene: its loader and a title over a view of the rink), level0 (level 1, the play scene), the\n"
            "built-in resource file, the game's resources (resources.assets) and an empty Managed folder\n"
            "into the folder, creating it when missing (the game also puts its launch picture into the folder\n"
            "that holds it). With\n"
            "--demo-levels the demo levels in place of the game's scenes (level 0 the lit scene with its sine\n"
            "source, level 1 a second level), with\n"
            "--first-scene level 0 holds only the first scene (the camera and the textured cube),\n"
            "with --text-scene only the text scene (the camera and two text meshes on the built-in font),\n"
            "with --gui-textures only the GUI texture scene (a camera with a GUI layer and four GUI textures),\n"
            "with --lit-spheres only the lit spheres scene (five spheres under four lights),\n"
            "with --lit-scene only the lit scene (the cube on Standard, a ground and a sun with shadows),\n"
            "with --particles only the particle scene (seven systems in a row, each drawn in another way),\n"
            "with --gi-sample the realtime GI sample (a floor, a red wall and a box in two GI systems that\n"
            "share one atlas, a probe set, a directional light and a camera) and its GI files in GI/mainData,\n"
            "with --procedural-sample the procedural textures sample (three procedural materials of one\n"
            "package on quads before an orthographic camera: generated after load and animated, baked by\n"
            "this command, and kept in the output cache),\n"
            "with --skater-looks the game's skater twice, in the default look and in a red one with all three parts,\n"
            "with --force-touch-demo the force-touch plug-in's demo (an orthographic camera with the demo, its\n"
            "overlay and the marker spawner, a sprite filling the view and the circle marker's prefab),\n"
            "with --ui-graphics the UI graphics' scene (images in every draw mode, a raw image, an outline and\n"
            "both kinds of mask on an overlay canvas, over a camera canvas whose image the first scene's cube hides),\n"
            "with --ui-layout the UI layout's scene (a scaled canvas with a fitted column of texts, a row and a\n"
            "grid of images and a last text whose glyphs rebuild the font's texture),\n"
            "with --ui-controls the UI controls' scene (two buttons, one not interactable, three toggles of a\n"
            "group, a slider, a scrollbar and a scroll view whose viewport masks its content),\n"
            "with --ui-forms the UI forms' scene (a dropdown of three options and input fields: one showing its\n"
            "placeholder, one with a value, a masked password, an integer, a person-name, a five-character and a\n"
            "multi-line field),\n"
            "with --effect-showcase the effects showcase (level 0 the effect cycler on its ground with its GUI row,\n"
            "then the variant that keeps its copies, the one that places them at heights by name, and the one\n"
            "with two labels and GUI-texture buttons, and a pool preloading the effects, all on the game's effect\n"
            "prefabs),\n"
            "with --render-paths N the rendering paths' scene (a lightmapped floor, a probe-lit sphere, a\n"
            "metallic box in a reflection probe, a box one light leaves out, a shadowed sun, a point and a\n"
            "spot light) with its camera on rendering path N (0 vertex lit, 1 forward, 2 light prepass,\n"
            "3 deferred shading).\n"
            "With --prefs it writes each integer preference into the player's store (its path under\n"
            "XDG_CONFIG_HOME) and nothing else.\n");
        return help ? 0 : 2;
    }

    // The steps build on one another: the thread and memory manager come first, then the
    // initializers, then the classes that the scenes' objects are made from, and the file system
    // last. The teardown at the end undoes them in reverse.
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    InitCleanupRegistry::RunInitializers();
    RegisterEngineClassesForTools();
    CreateFileSystem();

    bool written = false;
    // As no two flags can be true together, the order of these branches doesn't matter. The final
    // else is reached only with a lone folder argument.
    if (demoLevels)
    {
        written = WriteDemoDataFolder(folder);
    }
    else if (firstScene)
    {
        FirstSceneObjects scene;
        // The folder is written only if the scene was made completely. The destroy call is outside
        // the condition, so it also runs on a scene whose making stopped halfway and has to cope
        // with one. It must stay inside this branch, ahead of the class cleanup at the end of
        // main.
        written = MakeFirstScene(scene) && WriteFirstSceneDataFolder(folder, scene);
        DestroyFirstScene(scene);
    }
    else if (textScene)
    {
        TextSceneObjects scene;
        // WriteSceneDataFolder supplies the serialized file writer and the callback adds this
        // scene's objects to it. The lambda holds the scene by reference, so the scene may be
        // destroyed only after the call has returned.
        written = MakeTextScene(scene) &&
            WriteSceneDataFolder(folder, [&scene](SerializedFileWriter& writer) { return AddTextScene(writer, scene); });
        DestroyTextScene(scene);
    }
    else if (guiTextures)
    {
        GUITextureSceneObjects scene;
        // Same pattern as the text scene: make, write through the callback, then destroy whether
        // or not the first two succeeded.
        written = MakeGUITextureScene(scene) &&
            WriteSceneDataFolder(folder, [&scene](SerializedFileWriter& writer) { return AddGUITextureScene(writer, scene); });
        DestroyGUITextureScene(scene);
    }
    else if (litSpheres)
    {
        LitSpheresSceneObjects scene;
        written = MakeLitSpheresScene(scene) && WriteLitSpheresDataFolder(folder, scene);
        DestroyLitSpheresScene(scene);
    }
    else if (litScene)
    {
        LitSceneObjects scene;
        written = MakeLitScene(scene, nullptr) && WriteLitSceneDataFolder(folder, scene);
        DestroyLitScene(scene);
    }
    else if (particles)
    {
        // From here on most branches hand over just the folder and get back a success flag; main
        // holds no scene objects for them and so has nothing to destroy.
        written = WriteParticleGoldenDataFolder(folder);
    }
    else if (giSample)
    {
        written = WriteGISampleDataFolder(folder);
    }
    else if (proceduralSample)
    {
        written = WriteProceduralSampleDataFolder(folder);
    }
    else if (skaterLooks)
    {
        written = WriteSkaterLooksDataFolder(folder);
    }
    else if (forceTouchDemo)
    {
        written = WriteForceTouchDemoDataFolder(folder);
    }
    else if (renderPaths)
    {
        // atoi has no way to report an error, but the flag already proved that argv[2] is one
        // digit from 0 to 3. In "--render-paths 2 Data" the path is argv[2] and the folder
        // argv[3].
        written = WriteRenderPathsDataFolder(folder, std::atoi(argv[2]));
    }
    else if (uiGraphics)
    {
        written = WriteUIGraphicsDataFolder(folder);
    }
    else if (uiLayout)
    {
        written = WriteUILayoutDataFolder(folder);
    }
    else if (uiControls)
    {
        written = WriteUIControlsDataFolder(folder);
    }
    else if (uiForms)
    {
        written = WriteUIFormsDataFolder(folder);
    }
    else if (effectShowcase)
    {
        written = WriteShowcaseDataFolder(folder);
    }
    else
    {
        // The bundle is the folder that holds Data: a new user sees its launch picture while the
        // game loads.
        const std::string bundle = DeleteLastPathNameComponent(folder);
        // The picture is tried only once the game's folder has been written, and a failure of
        // either one fails the command. For "Build/Data" the picture goes to "Build"; a bare
        // "Data" has no parent in its text, so the empty result is replaced by the current folder.
        written = WriteGameDataFolder(folder) && WriteDefaultLaunchPicture(bundle.empty() ? "." : bundle);
    }
    // One message serves each mode, as the chain keeps only a flag; it can also mean that a scene
    // could not be made.
    if (!written)
        std::fprintf(stderr, "orvix-build-data: the data could not be written to \"%s\"\n", folder);

    // Runs after failures too, since no branch above returns early. The scenes held by main are
    // gone by now, so no object of theirs outlives its class registration.
    DestroyFileSystem();
    CleanupClassRegistrations();
    InitCleanupRegistry::RunCleanups();
    return written ? 0 : 1;
}
