// Reads the input as one of the content builder's data files, the way the builder loads it: the
// first byte picks the kind (rink pieces, characters, level layout, a language's string table, the
// line table, the services' settings, a described UI tree, the play scene's cameras), the rest is
// the file's text. A file the reader refuses has logged at least one problem; one it passes has
// logged none, and a passed UI tree's references all land inside the tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/LoadingScreen.h"
#include "Scripts/Game/Menus/PlayScreen.h"
#include "Scripts/Game/Play/ControlHud.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/CharacterData.h"
#include "tools/DefaultData/Game/EffectContent.h"
#include "tools/DefaultData/Game/GameDataFile.h"
#include "tools/DefaultData/Game/GameScenes.h"
#include "tools/DefaultData/Game/HudContent.h"
#include "tools/DefaultData/Game/LoadingContent.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/Game/RinkPieceData.h"
#include "tools/DefaultData/Game/StringTableData.h"
#include "tools/DefaultData/Game/UiTreeData.h"
#include "tools/DefaultData/Game/UnlockContent.h"
#include "tools/DefaultData/Game/WindowContent.h"

namespace
{
    // The value is the first byte of an input, taken modulo kKindCount, so the order is part of
    // the layout of every stored seed and corpus file. With the eight kinds here a byte of 14
    // means 14 % 8 = 6, kUiTree. A kind put in the middle, or a change of the count, sends
    // existing inputs to another reader.
    enum Kind : uint8_t
    {
        kRinkPieces,
        kCharacters,
        kLevelLayout,
        kStringTable,
        kLineTable,
        kServiceSettings,
        kUiTree,
        kPlayCameras,
        kKindCount
    };

    // Gives the file's bytes unchanged, with no line ending conversion. A file that can't be
    // opened gives an empty string, which the caller has to tell from content itself.
    std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Each seed is the kind's byte followed by the text of a file, the same layout
    // LLVMFuzzerTestOneInput takes apart. A new kind needs an entry here to have a seed that
    // starts from real data.
    void WriteGameDataSeeds(FuzzSeedWriter& writer)
    {
        const std::pair<Kind, std::string> files[] = {
            { kRinkPieces, GetRinkDataPath() },
            { kCharacters, GetCharacterDataPath() },
            { kLevelLayout, GetLevelLayoutDataPath() },
            { kStringTable, GetStringTableDataPath("German") },
            { kStringTable, GetStringTableDataPath("English") },
            { kLineTable, GetLineTableDataPath() },
            { kServiceSettings, GetServiceSettingsDataPath() },
            { kUiTree, GetMenuDataPath() },
            { kUiTree, GetUnlockDataPath() },
            { kUiTree, GetPlayHudDataPath() },
            { kUiTree, GetDuelScreenDataPath() },
            { kUiTree, GetLoadingSceneDataPath() },
            { kUiTree, GetStartupSceneDataPath() },
            { kUiTree, GetRinkBackdropDataPath() },
            { kUiTree, GetStartupObjectsDataPath() },
            { kUiTree, GetEffectDataPath() },
            { kUiTree, GetResurfacerDataPath() },
            { kUiTree, GetHudPanelsDataPath() },
            { kUiTree, GetHintPointerDataPath() },
            { kUiTree, GetOverlayDataPath() },
            { kUiTree, GetSkaterDataPath() },
            { kUiTree, GetPucksDataPath() },
            { kUiTree, GetPointsPopupDataPath() },
            { kUiTree, GetOutfitPartsDataPath() },
            { kPlayCameras, GetPlayCamerasDataPath() },
        };
        int index = 0;
        for (const auto& [kind, path] : files)
        {
            const std::string text = ReadText(path);
            // A path that leads to no file, or to an empty one, ends the seed run here instead of
            // leaving a seed that holds nothing but its kind byte.
            if (text.empty())
                std::abort();
            // The index runs over the whole list, not per kind: the rink pieces become "shipped-0"
            // and the German string table "shipped-3". Moving an entry renames the seeds after it.
            writer.Add("shipped-" + std::to_string(index++), std::string(1, static_cast<char>(kind)) + text);
        }
        // Two short hand-made inputs beside the shipped files: text that ends inside an open
        // array, and an object that holds the key "a" twice.
        writer.Add("not-json", std::string(1, static_cast<char>(kUiTree)) + "{\"objects\": [");
        writer.Add("key-twice", std::string(1, static_cast<char>(kStringTable)) + "{\"a\": \"A\", \"a\": \"B\"}");
    }

    // The English string table, which the string table and line table checks take as their second
    // argument. It is loaded at the first call and kept for the life of the process, so the
    // reference stays valid and later inputs don't read the file again.
    const GameDataFile& Fallback()
    {
        static GameDataFile s_Fallback;
        static const bool s_Loaded = s_Fallback.Load(GetStringTableDataPath("English"));
        if (!s_Loaded)
            std::abort();
        return s_Fallback;
    }

    // Every index a passed tree holds stands inside it; every box wears one of the file's materials,
    // a box, a camera, a particle system or an animated body is the first component of an object
    // with a transform, where the builder looks for it, and a bone stands under an animated body.
    void CheckTree(const UiTreeDesc& tree)
    {
        // Outside and null references name no node of the tree, so they have no index to check.
        // For the others the node index is checked first, since the component check below uses it
        // to reach into the node list.
        auto check = [&tree](const UiReference& reference) {
            if (reference.kind == UiReference::Kind::Outside || reference.kind == UiReference::Kind::Null)
                return;
            if (reference.node < 0 || size_t(reference.node) >= tree.nodes.size())
                std::abort();
            // Only a component reference has a meaningful component index; a node with two
            // components accepts 0 and 1.
            if (reference.kind == UiReference::Kind::Component &&
                (reference.component < 0 || size_t(reference.component) >= tree.nodes[size_t(reference.node)].components.size()))
                std::abort();
        };
        for (size_t i = 0; i < tree.nodes.size(); ++i)
        {
            // A parent stands before its children: node 3 may have parent 2, 1, 0 or a negative
            // value for a root. This also rules out cycles, which the walk up from a bone below
            // depends on to end.
            if (tree.nodes[i].parent >= static_cast<int>(i))
                std::abort();
            // A node and its parent are both spatial or both not; a root may be either.
            if (tree.nodes[i].parent >= 0 && tree.nodes[size_t(tree.nodes[i].parent)].spatial != tree.nodes[i].spatial)
                std::abort();
            if (tree.nodes[i].bone)
            {
                // Climbs over a chain of bones to the first ancestor that is not one. For a bone 5
                // under bone 4 under body 2, it goes 4, then 2, and stops. Each step goes to a
                // lower index, because the nodes before this one have passed the parent check.
                int body = tree.nodes[i].parent;
                while (body >= 0 && tree.nodes[size_t(body)].bone)
                    body = tree.nodes[size_t(body)].parent;
                // A negative index means the chain of bones ended at a root without a body. The
                // bone itself must carry no components.
                if (body < 0 || tree.nodes[size_t(body)].components.empty() ||
                    tree.nodes[size_t(body)].components[0].type != UiComponentDesc::Type::AnimatedBody || !tree.nodes[i].components.empty())
                    std::abort();
            }
            for (size_t c = 0; c < tree.nodes[i].components.size(); ++c)
            {
                const UiComponentDesc& component = tree.nodes[i].components[c];
                const bool spatial = component.type == UiComponentDesc::Type::Box || component.type == UiComponentDesc::Type::Camera ||
                    component.type == UiComponentDesc::Type::ParticleSystem || component.type == UiComponentDesc::Type::AnimatedBody;
                if (spatial && (c != 0 || !tree.nodes[i].spatial))
                    std::abort();
                // These may stand anywhere in the component list, unlike the four above, but still
                // need a node with a transform.
                const bool added = component.type == UiComponentDesc::Type::Light || component.type == UiComponentDesc::Type::Trigger ||
                    component.type == UiComponentDesc::Type::KinematicBody;
                if (added && !tree.nodes[i].spatial)
                    std::abort();
                if (component.type == UiComponentDesc::Type::Box && tree.materials.count(component.material) == 0)
                    std::abort();
                for (const UiListenerDesc& listener : component.onClick)
                    check(listener.target);
                for (const UiFieldValue& field : component.fields)
                    for (const UiReference& reference : field.references)
                        check(reference);
            }
        }
        // These fields belong to objects outside the tree, yet their references can point into it,
        // so they go through the same check.
        for (const UiOutsideFields& outside : tree.outsideFields)
            for (const UiFieldValue& field : outside.fields)
                for (const UiReference& reference : field.references)
                    check(reference);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Every refused file logs its problems; the problem count is what the target checks.
    SilenceConsole();
    // Does not return when the arguments ask for seeds. The script runtime is not started at that
    // point; the first input does that.
    WriteFuzzSeedsIfAsked(argc, argv, WriteGameDataSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static makes the runtime start once, at the first input, and stay up for all later ones.
    static const bool s_Started = Tarmic::RuntimeStart(Tarmic::RuntimeConfig{ "Fuzz Domain", "", nullptr });
    if (!s_Started)
        std::abort();
    // Without a first byte there is no kind to pick. An input of one byte goes on, with an empty
    // text.
    if (size == 0)
        return 0;
    const Kind kind = static_cast<Kind>(data[0] % kKindCount);
    GameDataFile file;
    if (!file.Parse("fuzz.json", std::string(reinterpret_cast<const char*>(data + 1), size - 1)))
    {
        // A failed parse has to count a problem of its own, since no reader runs after it.
        if (file.Problems() == 0)
            std::abort();
        return 0;
    }
    // Set by the case that runs and compared with the problem count at the end: a pass with one
    // problem aborts, and so does a refusal with none.
    bool passed = false;
    switch (kind)
    {
        case kRinkPieces:
        {
            RinkData rink;
            passed = ReadRinkData(file, rink);
            break;
        }
        case kCharacters:
            passed = CheckCharacterTable(file);
            break;
        case kLevelLayout:
            passed = CheckLevelLayout(file);
            break;
        case kStringTable:
            passed = CheckStringTable(file, &Fallback());
            break;
        case kLineTable:
            passed = CheckLineTable(file, Fallback());
            break;
        case kServiceSettings:
            passed = CheckServiceSettings(file);
            break;
        case kPlayCameras:
        {
            PlayCamerasDesc cameras;
            passed = ReadPlayCameras(file, cameras);
            // The reader may pass a camera file only with exactly four cameras.
            if (passed && cameras.cameras.size() != 4)
                std::abort();
            break;
        }
        case kUiTree:
        // The modulo never gives kKindCount; the label is there so that the switch names every
        // enumerator.
        case kKindCount:
        {
            UiTreeDesc tree;
            // The outside objects every shipped tree names.
            passed = ReadUiTree(file,
                { { "controller", Game::GameController::Class() }, { "player", Game::PlayerController::Class() }, { "hud", Game::ControlHud::Class() },
                    { "goalieCamera", OrvixEngine::Camera::Class() }, { "screen", Game::PlayScreen::Class() }, { "plate", OrvixEngine::Sprite::Class() },
                    { "leftArrow", OrvixEngine::Sprite::Class() }, { "rightArrow", OrvixEngine::Sprite::Class() }, { "puck", OrvixEngine::Sprite::Class() },
                    { "loading", Game::LoadingScreen::Class() }, { "canvas", OrvixEngine::Canvas::Class() }, { "coinCounter", OrvixEngine::GameObject::Class() },
                    { "rewardCoin", OrvixEngine::Sprite::Class() }, { "bubbleFrame", OrvixEngine::Sprite::Class() }, { "hint", Game::HintPanel::Class() },
                    { "sprite", OrvixEngine::Sprite::Class() }, { "badgeRookie", OrvixEngine::Sprite::Class() }, { "badgePro", OrvixEngine::Sprite::Class() },
                    { "badgeStar", OrvixEngine::Sprite::Class() }, { "padlock", OrvixEngine::Sprite::Class() }, { "side", OrvixEngine::Sprite::Class() },
                    { "centreStart", OrvixEngine::Sprite::Class() }, { "centreEnd", OrvixEngine::Sprite::Class() }, { "badgeStart", OrvixEngine::Sprite::Class() },
                    { "badgeEnd", OrvixEngine::Sprite::Class() } },
                tree);
            // The tree is only held to its rules when the reader passed it; a refused one may be
            // half filled.
            if (passed)
                CheckTree(tree);
            break;
        }
    }
    // A refusal names its problem; a pass has none.
    if (passed != (file.Problems() == 0))
        std::abort();
    return 0;
}
