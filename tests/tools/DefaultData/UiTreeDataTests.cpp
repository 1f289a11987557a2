// The described UI trees (the menus' data file and its kin) as the builder reads them: the shipped
// file reads clean, and each kind of mistake (a reference to nothing, a value of the wrong type, a
// component or field the builder does not know, a name twice, a method the target lacks) stops the
// build naming the file, the line and the field.
#include <gtest/gtest.h>

#include <string>

#include "Scripts/Game/Menus/MainMenu.h"
#include "Scripts/Game/Play/GameController.h"
#include "tests/Support/LogCapture.h"
#include "tools/DefaultData/Game/GameDataFile.h"
#include "tools/DefaultData/Game/GameScenes.h"
#include "tools/DefaultData/Game/LoadingContent.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/Game/UnlockContent.h"
#include "tools/DefaultData/Game/UiTreeData.h"

namespace
{
    // A window whose menu names its panel and label; the case's object (on line 8) stands beside it.
    std::string TreeFile(const std::string& object)
    {
        return std::string(R"({
  "colours": { "ink": [0.1, 0.1, 0.3, 1] },
  "defaults": { "Text": { "size": 20, "colour": "ink" } },
  "objects": [
    { "name": "Window", "place": "fill", "components": [ { "type": "MainMenu", "fields": { "panel": "./Panel", "soundLabel": "./Panel/Label:Text" } } ],
      "children": [ { "name": "Panel", "place": { "size": [300, 200] }, "children": [
        { "name": "Label", "components": [ { "type": "Text", "text": "SOUND" } ] } ] } ] },
)") + object + R"(
  ],
  "outside": { "@controller": { "mainMenu": "Window:MainMenu" } }
})";
    }

    struct BadTree
    {
        const char* what;
        const char* object;
        const char* message;
    };

    const BadTree kBadTrees[] = {
        { "a reference to nothing", R"(    { "name": "Other", "components": [ { "type": "MainMenu", "fields": { "panel": "Window/Nowhere" } } ] })",
            "bad.json:8: objects/1/components/0/fields/panel: \"Window/Nowhere\" names no object of the file" },
        { "a reference of the wrong class", R"(    { "name": "Other", "components": [ { "type": "MainMenu", "fields": { "panel": "Window/Panel/Label:Text" } } ] })",
            "bad.json:8: objects/1/components/0/fields/panel: \"Window/Panel/Label:Text\" is a OrvixEngine.UI.Text, which a field of the type OrvixEngine.Transform cannot hold" },
        { "a component the object lacks", R"(    { "name": "Other", "components": [ { "type": "MainMenu", "fields": { "soundLabel": "Window/Panel:Text" } } ] })",
            "bad.json:8: objects/1/components/0/fields/soundLabel: \"Window/Panel\" has no component Text" },
        { "a value of the wrong type", R"(    { "name": "Other", "components": [ { "type": "MainMenu", "fields": { "animateClose": "yes" } } ] })",
            "bad.json:8: objects/1/components/0/fields/animateClose: must be true or false, not string" },
        { "a place of the wrong type", R"(    { "name": "Other", "place": { "at": [1, 2, 3] } })", "bad.json:8: objects/1/place/at: must be two numbers [x, y]" },
        { "an unknown component", R"(    { "name": "Other", "components": [ { "type": "Trampoline" } ] })",
            "bad.json:8: objects/1/components/0/type: \"Trampoline\" is not a component the builder knows" },
        { "a field the class lacks", R"(    { "name": "Other", "components": [ { "type": "MainMenu", "fields": { "panell": "Window" } } ] })",
            "bad.json:8: objects/1/components/0/fields/panell: is not a field of Game.MainMenu" },
        { "a field the component lacks", R"(    { "name": "Other", "components": [ { "type": "Text", "text": "A", "colour": "ink", "font": "Sans" } ] })",
            "bad.json:8: objects/1/components/0/font: is not a field here" },
        { "a colour the file lacks", R"(    { "name": "Other", "components": [ { "type": "Text", "text": "A", "colour": "teal" } ] })",
            "bad.json:8: objects/1/components/0/colour: \"teal\" is not one of the file's colours" },
        { "a name twice", R"(    { "name": "Window" })", "bad.json:8: objects/1/name: \"Window\" names a second object under one parent" },
        { "a method the target lacks", R"(    { "name": "Other", "components": [ { "type": "Button", "onClick": [ { "target": "Window:MainMenu", "method": "Open", "argument": true } ] } ] })",
            "bad.json:8: objects/1/components/0/onClick/0/method: \"Open\" is not a method of Game.MainMenu taking one argument" },
        { "an outside object the tree lacks", R"(    { "name": "Other", "components": [ { "type": "Button", "onClick": [ { "target": "@camera", "method": "Close" } ] } ] })",
            "bad.json:8: objects/1/components/0/onClick/0/target: \"@camera\" is not an outside object of this tree" },
        { "an event the trigger lacks", R"(    { "name": "Other", "components": [ { "type": "EventTrigger", "entries": [ { "event": "PointerSideways", "target": "Window:MainMenu", "method": "Close" } ] } ] })",
            "bad.json:8: objects/1/components/0/entries/0/event: \"PointerSideways\" is not a member of UIEventKind" },
        { "a sprite that is no sprite", R"(    { "name": "Other", "components": [ { "type": "Image", "sprite": "@controller" } ] })",
            "bad.json:8: objects/1/components/0/sprite: \"@controller\" is a Game.GameController, which a field of the type OrvixEngine.Sprite cannot hold" },
        { "a named value the field lacks", R"(    { "name": "Other", "components": [ { "type": "MainMenu", "fields": { "slideFrom": "FromNowhere" } } ] })",
            "bad.json:8: objects/1/components/0/fields/slideFrom: \"FromNowhere\" names no value of the field" },
    };

    TEST(UiTreeDataTests, EveryMistakeStopsTheBuildNamingItsFileLineAndField)
    {
        for (const BadTree& bad : kBadTrees)
        {
            SCOPED_TRACE(bad.what);
            LogCapture log;
            GameDataFile file;
            UiTreeDesc tree;
            ASSERT_TRUE(file.Parse("bad.json", TreeFile(bad.object)));
            EXPECT_FALSE(ReadUiTree(file, { { "controller", Game::GameController::Class() } }, tree));
            EXPECT_TRUE(log.Contains(bad.message)) << log.Problems();
        }
    }

    TEST(UiTreeDataTests, AGoodTreeResolvesItsReferencesAndDefaults)
    {
        LogCapture log;
        GameDataFile file;
        UiTreeDesc tree;
        ASSERT_TRUE(file.Parse("good.json", TreeFile(R"(    { "name": "Close", "components": [ { "type": "Button", "label": "X", "onClick": [ { "target": "Window", "method": "SetActive", "argument": false } ] } ] })")));
        ASSERT_TRUE(ReadUiTree(file, { { "controller", Game::GameController::Class() } }, tree)) << log.Problems();
        // Window, Panel, Label, Close and the button's own label, parents first.
        ASSERT_EQ(tree.nodes.size(), 5u);
        EXPECT_EQ(tree.nodes[2].path, "Window/Panel/Label");
        EXPECT_EQ(tree.nodes[2].parent, 1);
        EXPECT_EQ(tree.nodes[4].path, "Close/CloseLabel");
        // The label's size and colour are the Text defaults; its place the rect's own.
        const UiComponentDesc& label = tree.nodes[2].components.at(0);
        EXPECT_EQ(label.size, 20);
        EXPECT_FLOAT_EQ(label.colour.b, 0.3f);
        // The menu's panel is the panel's transform, its label the label's Text component.
        const std::vector<UiFieldValue>& fields = tree.nodes[0].components.at(0).fields;
        ASSERT_EQ(fields.size(), 2u);
        EXPECT_EQ(fields[0].references.at(0).kind, UiReference::Kind::Transform);
        EXPECT_EQ(fields[0].references.at(0).node, 1);
        EXPECT_EQ(fields[1].references.at(0).kind, UiReference::Kind::Component);
        EXPECT_EQ(fields[1].references.at(0).node, 2);
        // The button's listener calls the window's object; the controller's field is the menu.
        const UiListenerDesc& click = tree.nodes[3].components.at(0).onClick.at(0);
        EXPECT_EQ(click.target.kind, UiReference::Kind::Object);
        EXPECT_EQ(click.target.node, 0);
        EXPECT_EQ(click.argumentKind, UiListenerDesc::Argument::Boolean);
        EXPECT_FALSE(click.argument);
        ASSERT_EQ(tree.outsideFields.size(), 1u);
        EXPECT_EQ(tree.outsideFields[0].fields.at(0).references.at(0).kind, UiReference::Kind::Component);
    }

    TEST(UiTreeDataTests, TheGamesTreesReadClean)
    {
        struct Shipped
        {
            std::string path;
            bool (*read)(GameDataFile&, UiTreeDesc&);
            size_t objects;
        };
        for (const Shipped& shipped :
            { Shipped{ GetMenuDataPath(), &ReadMenuData, 50 }, Shipped{ GetUnlockDataPath(), &ReadUnlockData, 50 }, Shipped{ GetPlayHudDataPath(), &ReadPlayHudData, 20 },
                Shipped{ GetDuelScreenDataPath(), &ReadDuelScreenData, 10 }, Shipped{ GetLoadingSceneDataPath(), &ReadLoadingSceneData, 2 },
                Shipped{ GetStartupSceneDataPath(), [](GameDataFile& file, UiTreeDesc& tree) { return ReadUiTree(file, {}, tree); }, 0 } })
        {
            SCOPED_TRACE(shipped.path);
            LogCapture log;
            GameDataFile file;
            UiTreeDesc tree;
            ASSERT_TRUE(file.Load(shipped.path));
            EXPECT_TRUE(shipped.read(file, tree)) << log.Problems();
            EXPECT_TRUE(log.Problems().empty()) << log.Problems();
            EXPECT_GT(tree.nodes.size(), shipped.objects);
        }
    }

    TEST(UiTreeDataTests, ThePlaySceneCamerasReadCleanAndAWrongOneIsNamed)
    {
        LogCapture log;
        GameDataFile shipped;
        PlayCamerasDesc cameras;
        ASSERT_TRUE(shipped.Load(GetPlayCamerasDataPath()));
        ASSERT_TRUE(ReadPlayCameras(shipped, cameras)) << log.Problems();
        ASSERT_EQ(cameras.cameras.size(), 4u);
        EXPECT_TRUE(cameras.cameras[0].enabled);
        EXPECT_TRUE(cameras.cameras[3].shakes);
        EXPECT_FLOAT_EQ(cameras.cameras[0].position[1], kRunCameraPosition[1]);

        GameDataFile bad;
        ASSERT_TRUE(bad.Parse("cameras.json", R"({ "follower": { "speed": 8, "followFactors": [1, 1, 1] },
  "cameras": [ { "name": "RunCamera", "position": [-5, 3.2, 0], "target": [3, 0.6, 0], "enabled": true },
    { "name": "SideCamera", "position": [0, 1, 0], "target": [1, 1, 0] },
    { "name": "EnemyCamera", "position": [-3, 2, -2.5], "target": [4, 0.8, 0], "shaker": { "amplitude": 0.5, "duration": 0.3 } },
    { "name": "CrashCamera", "position": [-2, 4.5], "target": [0.5, 0, 0] } ] })"));
        EXPECT_FALSE(ReadPlayCameras(bad, cameras));
        EXPECT_TRUE(log.Contains("cameras.json:3: cameras/1/name: \"SideCamera\" stands where the controller's GoalieCamera must")) << log.Problems();
        EXPECT_TRUE(log.Contains("cameras.json:4: cameras/2/shaker/amplitude: must be three numbers [x, y, z]")) << log.Problems();
        EXPECT_TRUE(log.Contains("cameras.json:5: cameras/3/position: must be three numbers [x, y, z]")) << log.Problems();
    }
}
