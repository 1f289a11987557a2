// The described UI trees (the menus' data file and its kin) as the builder reads them: the shipped
// file reads clean, and each kind of mistake (a reference to nothing, a value of the wrong type, a
// component or field the builder does not know, a name twice, a method the target lacks) stops the
// build naming the file, the line and the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/MainMenu.h"
#include "Scripts/Game/Play/CharacterAnimator.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/TriggerRelays.h"
#include "Scripts/Game/Play/GameController.h"
#include "tests/Support/LogCapture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/GameLayers.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/EffectContent.h"
#include "tools/DefaultData/Game/GameDataFile.h"
#include "tools/DefaultData/Game/GameScenes.h"
#include "tools/DefaultData/Game/HudContent.h"
#include "tools/DefaultData/Game/LoadingContent.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/Game/UnlockContent.h"
#include "tools/DefaultData/Game/UiTreeData.h"
#include "tools/DefaultData/Game/WindowContent.h"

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

    // One row for three tables: the UI trees, the scene trees and the materials. What the object
    // text holds differs in the last, where it is a material's entry and not an object.
    struct BadTree
    {
        const char* what;
        const char* object;
        const char* message;
    };

    // Paths in the messages count from 0, so objects/1/components/0 is the first component of the
    // inserted object. A row with a Canvas before its CanvasScaler therefore expects components/1.
    // Several rows need the surrounding Window to be right: "Window/Panel:Text" fails because
    // Panel exists but has no Text, and "Open" fails because MainMenu has no such method with one
    // argument. Renaming Window, Panel or Label would make those rows fail for another reason.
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
        { "a shade's side the field lacks", R"(    { "name": "Other", "components": [ { "type": "HintShadePanel", "fields": { "verticalMode": "Left" } } ] })",
            "bad.json:8: objects/1/components/0/fields/verticalMode: \"Left\" names no value of the field" },
        { "a canvas group's alpha beyond one", R"(    { "name": "Other", "components": [ { "type": "CanvasGroup", "alpha": 1.5 } ] })",
            "bad.json:8: objects/1/components/0/alpha: must be a number from 0 to 1" },
        { "a canvas group's alpha of the wrong type", R"(    { "name": "Other", "components": [ { "type": "CanvasGroup", "alpha": "clear" } ] })",
            "bad.json:8: objects/1/components/0/alpha: must be a number, not string" },
        { "a field the canvas group lacks", R"(    { "name": "Other", "components": [ { "type": "CanvasGroup", "interactable": false } ] })",
            "bad.json:8: objects/1/components/0/interactable: is not a field here" },
        { "a scaler without its size", R"(    { "name": "Other", "components": [ { "type": "Canvas" }, { "type": "CanvasScaler" } ] })",
            "bad.json:8: objects/1/components/1/referenceSize: is missing" },
        { "a scaler of no size", R"(    { "name": "Other", "components": [ { "type": "Canvas" }, { "type": "CanvasScaler", "referenceSize": [640, 0] } ] })",
            "bad.json:8: objects/1/components/1/referenceSize: must be a width and a height above 0" },
        { "a match mode the scaler lacks", R"(    { "name": "Other", "components": [ { "type": "Canvas" }, { "type": "CanvasScaler", "referenceSize": [640, 360], "screenMatchMode": "Stretch" } ] })",
            "bad.json:8: objects/1/components/1/screenMatchMode: \"Stretch\" is not a member of ScreenMatchMode" },
        { "a scaler's blend beyond one", R"(    { "name": "Other", "components": [ { "type": "Canvas" }, { "type": "CanvasScaler", "referenceSize": [640, 360], "match": 2 } ] })",
            "bad.json:8: objects/1/components/1/match: must be a number from 0 to 1" },
        { "a field the clip lacks", R"(    { "name": "Other", "components": [ { "type": "RectMask2D", "softness": 4 } ] })",
            "bad.json:8: objects/1/components/0/softness: is not a field here" },
        { "an image's aspect of the wrong type", R"(    { "name": "Other", "components": [ { "type": "Image", "preserveAspect": 1 } ] })",
            "bad.json:8: objects/1/components/0/preserveAspect: must be true or false, not number" },
        { "a scale of the wrong type", R"(    { "name": "Other", "scale": [0, 0] })", "bad.json:8: objects/1/scale: must be three numbers [x, y, z]" },
        { "a child standing before its parent's child", R"(    { "name": "Other", "children": [ { "name": "Inner", "before": "Label" } ] })",
            "bad.json:8: objects/1/children/0/before: only an object at the tree's top stands before one of its parent's children" },
        { "an object standing both before and after", R"(    { "name": "Other", "before": "PlayButton", "after": "Window" })",
            "bad.json:8: objects/1/before: an object stands either after or before a child, not both" },
        { "a panel's reference of the wrong class", R"(    { "name": "Other", "components": [ { "type": "ProfilePanel", "fields": { "picture": "Window/Panel/Label:Text" } } ] })",
            "bad.json:8: objects/1/components/0/fields/picture: \"Window/Panel/Label:Text\" is a OrvixEngine.UI.Text, which a field of the type OrvixEngine.UI.Image cannot hold" },
    };

    // Every text must parse as JSON and then be refused by ReadUiTree. The test looks for the
    // row's message among all that was logged, so further messages caused by the same mistake do
    // no harm.
    TEST(UiTreeDataTests, EveryMistakeStopsTheBuildNamingItsFileLineAndField)
    {
        for (const BadTree& bad : kBadTrees)
        {
            SCOPED_TRACE(bad.what);
            // Made inside the loop, so a message logged for one row cannot pass for the next.
            LogCapture log;
            GameDataFile file;
            UiTreeDesc tree;
            ASSERT_TRUE(file.Parse("bad.json", TreeFile(bad.object)));
            // The second argument names the objects outside the file that the tree may refer to
            // with an "@", and gives the class of each. TreeFile's own "@controller" entry needs
            // this one; "@camera" is refused because it is not listed. The class is also what
            // shows that the controller cannot serve as a sprite.
            EXPECT_FALSE(ReadUiTree(file, { { "controller", Game::GameController::Class() } }, tree));
            EXPECT_TRUE(log.Contains(bad.message)) << log.Problems();
        }
    }

    // The counterpart of the bad trees: the same surroundings with a sound object, so that a
    // refusal above is known to come from the row's mistake and not from TreeFile.
    TEST(UiTreeDataTests, AGoodTreeResolvesItsReferencesAndDefaults)
    {
        LogCapture log;
        GameDataFile file;
        UiTreeDesc tree;
        // The button gives only a label text, no child. The reader makes the child itself, which
        // is why five nodes come out of four written objects.
        ASSERT_TRUE(file.Parse("good.json", TreeFile(R"(    { "name": "Close", "components": [ { "type": "Button", "label": "X", "onClick": [ { "target": "Window", "method": "SetActive", "argument": false } ] } ] })")));
        ASSERT_TRUE(ReadUiTree(file, { { "controller", Game::GameController::Class() } }, tree)) << log.Problems();
        // Window, Panel, Label, Close and the button's own label, parents first.
        ASSERT_EQ(tree.nodes.size(), 5u);
        EXPECT_EQ(tree.nodes[2].path, "Window/Panel/Label");
        // The parent is an index into the same list: 1 is Panel. Since parents come first, a
        // parent's index is lower than its child's and one pass in order can build the tree.
        EXPECT_EQ(tree.nodes[2].parent, 1);
        // The made label is named after its button with "Label" added, and other references could
        // reach it by this path.
        EXPECT_EQ(tree.nodes[4].path, "Close/CloseLabel");
        // The label's size and colour are the Text defaults; its place the rect's own.
        const UiComponentDesc& label = tree.nodes[2].components.at(0);
        EXPECT_EQ(label.size, 20);
        // The default names the colour "ink", and the reader has already replaced the name by its
        // numbers, [0.1, 0.1, 0.3, 1], of which blue is the third.
        EXPECT_FLOAT_EQ(label.colour.b, 0.3f);
        // The menu's panel is the panel's transform, its label the label's Text component.
        const std::vector<UiFieldValue>& fields = tree.nodes[0].components.at(0).fields;
        // Both fields of the menu, panel first and soundLabel second; the checks below go by that
        // order.
        ASSERT_EQ(fields.size(), 2u);
        // A path without a component becomes what its field can hold. Here the field holds a
        // transform, so "./Panel" gives the transform of node 1.
        EXPECT_EQ(fields[0].references.at(0).kind, UiReference::Kind::Transform);
        EXPECT_EQ(fields[0].references.at(0).node, 1);
        // With ":Text" after the path, the reference is to a component, and node tells which
        // object carries it.
        EXPECT_EQ(fields[1].references.at(0).kind, UiReference::Kind::Component);
        EXPECT_EQ(fields[1].references.at(0).node, 2);
        // The button's listener calls the window's object; the controller's field is the menu.
        const UiListenerDesc& click = tree.nodes[3].components.at(0).onClick.at(0);
        // The listener's target is written as plain "Window", so the call goes to the object
        // itself and not to its menu component.
        EXPECT_EQ(click.target.kind, UiReference::Kind::Object);
        EXPECT_EQ(click.target.node, 0);
        // The kind is checked beside the value because false alone would not show that the
        // argument was read: an argument left out could look the same.
        EXPECT_EQ(click.argumentKind, UiListenerDesc::Argument::Boolean);
        EXPECT_FALSE(click.argument);
        // Fields that the file sets on outside objects are kept apart from the nodes, one entry
        // for each such object. The value still points into the tree, at Window's menu.
        ASSERT_EQ(tree.outsideFields.size(), 1u);
        EXPECT_EQ(tree.outsideFields[0].fields.at(0).references.at(0).kind, UiReference::Kind::Component);
    }

    // A scene of 3D objects: a rink node with a board (named like its twin on the other side) and a
    // camera; the case's object (on line 8) stands beside them.
    std::string SceneFile(const std::string& object)
    {
        return std::string(R"({
  "materials": { "Chalk": { "colour": [250, 250, 250] }, "Ice": { "texture": "Ice", "tiles": [1, 20] } },
  "defaults": { "transform": { "position": [0, 0, 0] }, "Camera": { "colour": [0.5, 0.7, 0.9, 1], "fieldOfView": 55 } },
  "objects": [
    { "name": "Rink", "transform": {}, "children": [
      { "name": "BoardLeft", "objectName": "Board", "transform": { "position": [60, 0.5, 7] }, "components": [ { "type": "Box", "size": [160, 1, 0.3], "material": "Chalk" } ] } ] },
    { "name": "Eye", "transform": { "position": [-6, 5, -9] }, "components": [ { "type": "Camera", "lookAt": [6, 0, 0] }, { "type": "StartupSceneLoader" } ] },
)") + object + R"(
  ]
})";
    }

    const BadTree kBadScenes[] = {
        { "a material the file lacks", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "Box", "material": "Slate" } ] })",
            "bad.json:8: objects/2/components/0/material: \"Slate\" is not one of the file's materials" },
        { "a box without a material", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "Box", "size": [1, 1, 1] } ] })",
            "bad.json:8: objects/2/components/0/material: is missing" },
        { "a size of the wrong type", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "Box", "size": [1, 2], "material": "Ice" } ] })",
            "bad.json:8: objects/2/components/0/size: must be three numbers [x, y, z]" },
        { "a position of the wrong type", R"(    { "name": "Other", "transform": { "position": "ahead" } })",
            "bad.json:8: objects/2/transform/position: must be three numbers [x, y, z]" },
        { "a light of no type", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "Light", "lightType": "Laser" } ] })",
            "bad.json:8: objects/2/components/0/lightType: \"Laser\" is not a light's type" },
        { "a camera that looks nowhere", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "Camera" } ] })",
            "bad.json:8: objects/2/components/0/lookAt: is missing" },
        { "a box on an object with a rect", R"(    { "name": "Other", "components": [ { "type": "Box", "material": "Ice" } ] })",
            "bad.json:8: objects/2/components/0: a box, a camera, a particle system, an animated body or a text mesh must be the first component of an object with a transform" },
        { "a box after a behaviour", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "OnlineLogin" }, { "type": "Box", "material": "Ice" } ] })",
            "bad.json:8: objects/2/components/1: a box, a camera, a particle system, an animated body or a text mesh must be the first component of an object with a transform" },
        { "a UI component on an object with a transform", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "Text", "text": "A", "size": 20 } ] })",
            "bad.json:8: objects/2/components/0: is a UI component, which an object with a transform cannot hold" },
        { "a field the light lacks", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "Light", "lightType": "Point", "range": 4, "spotAngle": 30 } ] })",
            "bad.json:8: objects/2/components/0/spotAngle: is not a field here" },
        // A light left at the engine's type shines one way across the scene and lights nothing near it.
        { "a light without its type", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "Light", "intensity": 2 } ] })",
            "bad.json:8: objects/2/components/0/lightType: is missing" },
        { "a point light without its range", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "Light", "lightType": "Point" } ] })",
            "bad.json:8: objects/2/components/0/range: is missing" },
        { "a spot light that reaches nowhere", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "Light", "lightType": "Spot", "range": 0 } ] })",
            "bad.json:8: objects/2/components/0/range: must be a distance above 0" },
        { "a render mode the engine lacks", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "Light", "lightType": "Point", "range": 4, "renderMode": "Loud" } ] })",
            "bad.json:8: objects/2/components/0/renderMode: \"Loud\" is not a light's render mode" },
        { "a directional light with a range", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "Light", "lightType": "Directional", "range": 5 } ] })",
            "bad.json:8: objects/2/components/0/range: is not a field of a directional light, which reaches everywhere" },
        { "both a rect and a transform", R"(    { "name": "Other", "place": "fill", "transform": {} })",
            "bad.json:8: objects/2/place: an object with a transform has no rect" },
        { "a rect under a transform", R"(    { "name": "Other", "transform": {}, "children": [ { "name": "Label", "place": "fill" } ] })",
            "bad.json:8: objects/2/children/0: has a rect under an object with a transform" },
        { "a name twice", R"(    { "name": "Rink", "transform": {} })", "bad.json:8: objects/2/name: \"Rink\" names a second object under one parent" },
        { "a light on an object with a rect", R"(    { "name": "Other", "components": [ { "type": "Light" } ] })",
            "bad.json:8: objects/2/components/0: a light, a trigger or a kinematic body stands on an object with a transform" },
        { "a trigger without its size", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "Trigger", "centre": [0, 1, 0] } ] })",
            "bad.json:8: objects/2/components/0/size: is missing" },
        { "a body on an object with a rect", R"(    { "name": "Other", "components": [ { "type": "KinematicBody" } ] })",
            "bad.json:8: objects/2/components/0: a light, a trigger or a kinematic body stands on an object with a transform" },
        { "a layer the game lacks", R"(    { "name": "Other", "transform": {}, "layer": "Clouds" })", "bad.json:8: objects/2/layer: \"Clouds\" is not one of the game's layers" },
        { "a layer on an object with a rect", R"(    { "name": "Other", "layer": "Coins" })",
            "bad.json:8: objects/2/layer: only an object with a transform stands on one of the game's layers" },
        { "a kind no contact has", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "MovingSoundSource", "fields": { "kind": "Puddle" } } ] })",
            "bad.json:8: objects/2/components/0/fields/kind: \"Puddle\" names no value of the field" },
        { "a particle system after a light", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "Light" }, { "type": "ParticleSystem", "lifetime": 1, "speed": 1, "size": 1, "colours": [[0, 0, 0, 0], [0, 0, 0, 0]] } ] })",
            "bad.json:8: objects/2/components/1: a box, a camera, a particle system, an animated body or a text mesh must be the first component of an object with a transform" },
        { "a particle system without its lifetime", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "ParticleSystem", "speed": 1, "size": 1, "colours": [[0, 0, 0, 0], [0, 0, 0, 0]] } ] })",
            "bad.json:8: objects/2/components/0/lifetime: is missing" },
        { "a particle colour out of range", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "ParticleSystem", "lifetime": 1, "speed": 1, "size": 1, "colours": [[300, 0, 0, 255], [0, 0, 0, 0]] } ] })",
            "bad.json:8: objects/2/components/0/colours/0: must be four whole numbers [r, g, b, a] from 0 to 255" },
        { "one particle colour", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "ParticleSystem", "lifetime": 1, "speed": 1, "size": 1, "colours": [[0, 0, 0, 0]] } ] })",
            "bad.json:8: objects/2/components/0/colours: must be two colours [[r, g, b, a], [r, g, b, a]]" },
        { "a shape no emitter has", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "ParticleSystem", "lifetime": 1, "speed": 1, "size": 1, "colours": [[0, 0, 0, 0], [0, 0, 0, 0]], "shape": "Torus" } ] })",
            "bad.json:8: objects/2/components/0/shape: \"Torus\" is not a particle system's shape" },
        { "a burst beyond its count", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "ParticleSystem", "lifetime": 1, "speed": 1, "size": 1, "colours": [[0, 0, 0, 0], [0, 0, 0, 0]], "burst": 70000 } ] })",
            "bad.json:8: objects/2/components/0/burst: must be a count from 0 to 65535" },
        { "a size key of the wrong type", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "ParticleSystem", "lifetime": 1, "speed": 1, "size": 1, "colours": [[0, 0, 0, 0], [0, 0, 0, 0]], "sizeOverLifetime": [[0, 1], 2] } ] })",
            "bad.json:8: objects/2/components/0/sizeOverLifetime/1: must be two numbers [x, y]" },
        { "a vector field of the wrong type", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "ConstantSpinner", "fields": { "degreesPerSecond": 90 } } ] })",
            "bad.json:8: objects/2/components/0/fields/degreesPerSecond: must be three numbers [x, y, z]" },
        { "a space the engine lacks", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "ConstantSpinner", "fields": { "space": "Galaxy" } } ] })",
            "bad.json:8: objects/2/components/0/fields/space: \"Galaxy\" is not a member of Space" },
        { "a reference of the wrong class", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "PrefabPlacer", "fields": { "prefabs": [ "Eye:StartupSceneLoader" ] } } ] })",
            "bad.json:8: objects/2/components/0/fields/prefabs/0: \"Eye:StartupSceneLoader\" is a Game.StartupSceneLoader, which a field of the type OrvixEngine.GameObject cannot hold" },
        { "a scale on an object with a transform", R"(    { "name": "Other", "transform": {}, "scale": [2, 2, 2] })",
            "bad.json:8: objects/2/scale: only an object with a rect is scaled here" },
        { "a resource below the top", R"(    { "name": "Other", "transform": {}, "children": [ { "name": "Inner", "transform": {}, "resource": "Effects/Inner" } ] })",
            "bad.json:8: objects/2/children/0/resource: only an object at the tree's top is listed in the resources" },
        // An animated body, its bones and what the character's behaviours take from it.
        { "an animated body after a behaviour", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "OnlineLogin" }, { "type": "AnimatedBody", "bones": 3, "sway": 0 } ] })",
            "bad.json:8: objects/2/components/1: a box, a camera, a particle system, an animated body or a text mesh must be the first component of an object with a transform" },
        { "a bone count of the wrong type", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "AnimatedBody", "bones": "three", "sway": 0 } ] })",
            "bad.json:8: objects/2/components/0/bones: must be a whole number, not string" },
        { "a bone count beyond the body's", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "AnimatedBody", "bones": -2, "sway": 0 } ], "children": [ { "name": "Bone1", "bone": true } ] })",
            "bad.json:8: objects/2/components/0/bones: must be a count from 1 to 64" },
        { "a body without its sway", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "AnimatedBody", "bones": 3 } ] })",
            "bad.json:8: objects/2/components/0/sway: is missing" },
        { "a body with fewer clips than its controller plays", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "AnimatedBody", "bones": 3, "clips": 1, "sway": 0 } ] })",
            "bad.json:8: objects/2/components/0/clips: must be a count from 2 to 16" },
        { "a bone the body lacks", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "AnimatedBody", "bones": 3, "sway": 0 } ], "children": [ { "name": "Bone5", "bone": true } ] })",
            "bad.json:8: objects/2/children/0/name: \"Bone5\" is not a bone the body holds under its root" },
        { "a bone under the wrong bone", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "AnimatedBody", "bones": 6, "sway": 0 } ], "children": [ { "name": "Bone2", "bone": true, "children": [ { "name": "Bone4", "bone": true } ] } ] })",
            "bad.json:8: objects/2/children/0/children/0/name: \"Bone4\" is not a bone the body holds under Bone2" },
        { "a bone under no body", R"(    { "name": "Other", "transform": {}, "children": [ { "name": "Bone1", "bone": true } ] })",
            "bad.json:8: objects/2/children/0/bone: only an object under an animated body or one of its bones stands for a bone" },
        { "a bone placed by the file", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "AnimatedBody", "bones": 3, "sway": 0 } ], "children": [ { "name": "Bone1", "bone": true, "transform": { "position": [0, 1, 0] } } ] })",
            "bad.json:8: objects/2/children/0/transform: is not a field here" },
        { "a bone twice", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "AnimatedBody", "bones": 3, "sway": 0 } ], "children": [ { "name": "Bone1", "bone": true }, { "name": "Bone1", "bone": true } ] })",
            "bad.json:8: objects/2/children/1/name: \"Bone1\" names a second object under one parent" },
        { "a renderer the object lacks", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "CharacterOutfit", "fields": { "recolourSet": [ "Rink/BoardLeft:MeshRenderer", "Eye:MeshRenderer" ] } } ] })",
            "bad.json:8: objects/2/components/0/fields/recolourSet/1: \"Eye\" has no component MeshRenderer" },
        { "a box's renderer where an object goes", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "PlayerController", "fields": { "body": "Rink/BoardLeft:MeshRenderer" } } ] })",
            "bad.json:8: objects/2/components/0/fields/body: \"Rink/BoardLeft:MeshRenderer\" is a OrvixEngine.MeshRenderer, which a field of the type OrvixEngine.GameObject cannot hold" },
        { "an animator of no object", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "CharacterAnimator", "fields": { "animator": "Nobody:Animator" } } ] })",
            "bad.json:8: objects/2/components/0/fields/animator: \"Nobody\" names no object of the file" },
        { "a number list holding a word", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "PlayerController", "fields": { "coinSpeedThresholds": [0.1, "fast"] } } ] })",
            "bad.json:8: objects/2/components/0/fields/coinSpeedThresholds/1: must be a number, not string" },
        { "a number list that is one number", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "PlayerController", "fields": { "coinSpeedThresholds": 0.1 } } ] })",
            "bad.json:8: objects/2/components/0/fields/coinSpeedThresholds: must be an array, not number" },
        // The goal's contact target and its controller's shutters and aim points.
        { "a contact target's kind the game lacks", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "ContactTarget", "fields": { "kind": "Referee" } } ] })",
            "bad.json:8: objects/2/components/0/fields/kind: \"Referee\" names no value of the field" },
        { "a goal's aim point that is a box's renderer", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "GoalieController", "fields": { "upperA": "Rink/BoardLeft", "aimA": "Rink/BoardLeft:MeshRenderer" } } ] })",
            "bad.json:8: objects/2/components/0/fields/aimA: \"Rink/BoardLeft:MeshRenderer\" is a OrvixEngine.MeshRenderer, which a field of the type OrvixEngine.Transform cannot hold" },
        { "a goal's shutter of no object", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "GoalieController", "fields": { "lowerB": "./LowerB" } } ] })",
            "bad.json:8: objects/2/components/0/fields/lowerB: \"Other/LowerB\" names no object of the file" },
        { "scripts ordered below the top", R"(    { "name": "Other", "transform": {}, "children": [ { "name": "Inner", "transform": {}, "scripts": ["TriggerRelay"] } ] })",
            "bad.json:8: objects/2/children/0/scripts: only an object at the tree's top orders its scripts" },
        { "a script the builder lacks", R"(    { "name": "Other", "transform": {}, "scripts": ["TriggerRelay", "Trampoline"] })",
            "bad.json:8: objects/2/scripts/1: \"Trampoline\" is not a behaviour the builder knows" },
        { "a script ordered twice", R"(    { "name": "Other", "transform": {}, "scripts": ["TriggerRelay", "PlayerController", "TriggerRelay"] })",
            "bad.json:8: objects/2/scripts/2: \"TriggerRelay\" is ordered twice" },

        { "a text mesh's colour of floats", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "TextMesh", "colour": [1, 0.8, 0.2, 1] } ] })",
            "bad.json:8: objects/2/components/0/colour: must be four whole numbers [r, g, b, a] from 0 to 255" },
        { "a text mesh without its colour", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "TextMesh" } ] })",
            "bad.json:8: objects/2/components/0/colour: must be four whole numbers [r, g, b, a] from 0 to 255" },
        { "a text mesh with a font", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "TextMesh", "colour": [1, 2, 3, 4], "font": "Arial" } ] })",
            "bad.json:8: objects/2/components/0/font: is not a field here" },
        { "a text mesh after a box", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "Box", "material": "Chalk" }, { "type": "TextMesh", "colour": [1, 2, 3, 4] } ] })",
            "bad.json:8: objects/2/components/1: a box, a camera, a particle system, an animated body or a text mesh must be the first component of an object with a transform" },
        { "a text mesh the object lacks", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "PointsPopup", "fields": { "frontText": "Eye:TextMesh" } } ] })",
            "bad.json:8: objects/2/components/0/fields/frontText: \"Eye\" has no component TextMesh" },
        { "a text mesh where an object belongs", R"(    { "name": "Other", "transform": {}, "components": [ { "type": "PlayerController", "fields": { "body": "Other/Label:TextMesh" } } ],
      "children": [ { "name": "Label", "transform": {}, "components": [ { "type": "TextMesh", "colour": [1, 2, 3, 4] } ] } ] })",
            "bad.json:8: objects/2/components/0/fields/body: \"Other/Label:TextMesh\" is a OrvixEngine.TextMesh, which a field of the type OrvixEngine.GameObject cannot hold" },
        { "a text mesh's object twice", R"(    { "name": "Other", "transform": {}, "children": [ { "name": "Label", "transform": {}, "components": [ { "type": "TextMesh", "colour": [1, 2, 3, 4] } ] }, { "name": "Label", "transform": {}, "components": [ { "type": "TextMesh", "colour": [1, 2, 3, 4] } ] } ] })",
            "bad.json:8: objects/2/children/1/name: \"Label\" names a second object under one parent" },
    };

    // The same procedure as for the UI trees, with scene objects around the case.
    TEST(UiTreeDataTests, EveryMistakeInASceneTreeStopsTheBuildNamingItsFileLineAndField)
    {
        for (const BadTree& bad : kBadScenes)
        {
            SCOPED_TRACE(bad.what);
            LogCapture log;
            GameDataFile file;
            UiTreeDesc tree;
            ASSERT_TRUE(file.Parse("bad.json", SceneFile(bad.object)));
            // No outside objects are offered, so these trees can refer only to their own nodes.
            EXPECT_FALSE(ReadUiTree(file, {}, tree));
            EXPECT_TRUE(log.Contains(bad.message)) << log.Problems();
        }
    }

    // Here the mistake is in the materials, so each row's text is an entry of that object. Every
    // entry is called Chalk because the one box in the file uses that name: its reference is then
    // good, and the material alone is at fault.
    TEST(UiTreeDataTests, EveryMistakeInAMaterialIsNamed)
    {
        // A material takes exactly one of three sources: a flat colour, a painted texture or the
        // caller's skin. Two rows give two sources at once and are reported at the material
        // itself, since neither field is wrong alone. Tiles belong to a painted texture, so beside
        // the skin they are reported at their own path.
        const BadTree kBadMaterials[] = {
            { "a colour out of range", R"("Chalk": { "colour": [300, 0, 0] })", "bad.json:2: materials/Chalk/colour: must be three whole numbers [r, g, b] from 0 to 255" },
            { "a texture the game does not paint", R"("Chalk": { "texture": "Marble" })", "bad.json:2: materials/Chalk/texture: \"Marble\" is not one of the game's painted textures" },
            { "both a colour and a texture", R"("Chalk": { "colour": [1, 2, 3], "texture": "Ice" })",
                "bad.json:2: materials/Chalk: must give one of a colour [r, g, b], a texture with its tiles or the caller's skin" },
            { "both the skin and a colour", R"("Chalk": { "colour": [1, 2, 3], "skin": true })",
                "bad.json:2: materials/Chalk: must give one of a colour [r, g, b], a texture with its tiles or the caller's skin" },
            { "the skin in tiles", R"("Chalk": { "skin": true, "tiles": [2, 2] })", "bad.json:2: materials/Chalk/tiles: is a painted texture's, not the caller's skin's" },
            { "a sharing of the wrong type", R"("Chalk": { "colour": [1, 2, 3], "shared": "yes" })", "bad.json:2: materials/Chalk/shared: must be true or false, not string" },
            { "tiles of the wrong type", R"("Chalk": { "texture": "Ice", "tiles": 4 })", "bad.json:2: materials/Chalk/tiles: must be two numbers [x, y]" },
        };
        for (const BadTree& bad : kBadMaterials)
        {
            SCOPED_TRACE(bad.what);
            LogCapture log;
            GameDataFile file;
            UiTreeDesc tree;
            ASSERT_TRUE(file.Parse("bad.json", std::string("{\n  \"materials\": { ") + bad.object + R"( },
  "objects": [ { "name": "Board", "transform": {}, "components": [ { "type": "Box", "material": "Chalk" } ] } ]
})"));
            EXPECT_FALSE(ReadUiTree(file, {}, tree));
            EXPECT_TRUE(log.Contains(bad.message)) << log.Problems();
        }
    }

    // Reads two boards, a camera and an effect in one go, then checks node by node. The order is
    // Rink 0, BoardLeft 1, Eye 2, BoardRight 3 and Sparks 4, children straight after their parent;
    // the indexes below depend on it.
    TEST(UiTreeDataTests, AGoodSceneTreeReadsItsTransformsMaterialsAndDefaults)
    {
        LogCapture log;
        GameDataFile file;
        UiTreeDesc tree;
        // Two objects are inserted at once, separated by a comma. BoardRight shares the object
        // name "Board" with BoardLeft but has its own "name", which is what paths are made from.
        ASSERT_TRUE(file.Parse("good.json", SceneFile(R"(    { "name": "BoardRight", "objectName": "Board", "transform": { "position": [60, 0.5, -7], "rotation": [50, 30, 0] },
      "components": [ { "type": "Light", "lightType": "Point", "intensity": 2, "range": 4.5, "renderMode": "Important" } ] },
    { "name": "Sparks", "resource": "Effects/Sparks", "transform": {}, "layer": "ContactTargets", "components": [
      { "type": "ParticleSystem", "burst": 30, "lifetime": 0.5, "lifetimeLow": 0.5, "speed": 4, "size": 0.2, "colours": [[255, 200, 60, 255], [255, 110, 20, 128]],
        "shape": "Sphere", "sizeOverLifetime": [[0, 1], [1, 0]], "glowing": true },
      { "type": "ConstantSpinner", "fields": { "degreesPerSecond": [0, 90, 0], "space": "World" } },
      { "type": "PrefabPlacer", "fields": { "prefabs": [ "Rink/BoardLeft", "Eye" ] } },
      { "type": "Trigger", "centre": [0, 0.75, 0], "size": [2.9, 1.5, 1.6] }, { "type": "KinematicBody" } ] })")));
        ASSERT_TRUE(ReadUiTree(file, {}, tree)) << log.Problems();
        // Fatal, because the checks below index the nodes up to 4 without a test of their own.
        ASSERT_EQ(tree.nodes.size(), 5u);
        // Two objects carry one name under their parents; their paths stay apart.
        EXPECT_EQ(tree.nodes[1].path, "Rink/BoardLeft");
        // MadeName gives the "objectName" where the file has one. Eye has none, so its ordinary
        // name is used.
        EXPECT_EQ(tree.nodes[1].MadeName(), "Board");
        EXPECT_EQ(tree.nodes[3].MadeName(), "Board");
        EXPECT_EQ(tree.nodes[2].MadeName(), "Eye");
        EXPECT_TRUE(tree.nodes[1].spatial);
        // BoardLeft gives a position and no rotation, so it is not marked as rotating. BoardRight,
        // which gives [50, 30, 0], is.
        EXPECT_FALSE(tree.nodes[1].rotates);
        // The third number of the board's own position; the default of [0, 0, 0] gives way to it.
        EXPECT_FLOAT_EQ(tree.nodes[1].position.z, 7.0f);
        const UiComponentDesc& board = tree.nodes[1].components.at(0);
        EXPECT_EQ(board.type, UiComponentDesc::Type::Box);
        // A component keeps its material by name, to be looked up in tree.materials, unlike a rink
        // part, which keeps an index.
        EXPECT_EQ(board.material, "Chalk");
        EXPECT_FLOAT_EQ(board.boxSize.x, 160.0f);
        // The flag tells the two kinds of material apart: Chalk has a colour and Ice a texture.
        // Only the fields of its own kind have a meaning for each.
        EXPECT_EQ(tree.materials.at("Chalk").painted, false);
        EXPECT_EQ(tree.materials.at("Chalk").rgb[0], 250);
        EXPECT_TRUE(tree.materials.at("Ice").painted);
        EXPECT_EQ(tree.materials.at("Ice").texture, GameTexture::Ice);
        // The second number of the tiles [1, 20].
        EXPECT_FLOAT_EQ(tree.materials.at("Ice").tilesV, 20.0f);
        // The camera's background and field of view are the file's defaults for cameras.
        const UiComponentDesc& eye = tree.nodes[2].components.at(0);
        EXPECT_EQ(eye.type, UiComponentDesc::Type::Camera);
        // The camera's entry gives only lookAt, so the field of view of 55 can have come only from
        // the defaults. The same holds for the background's blue of 0.9.
        EXPECT_FLOAT_EQ(eye.fieldOfView, 55.0f);
        EXPECT_FLOAT_EQ(eye.colour.b, 0.9f);
        EXPECT_FLOAT_EQ(eye.lookAt.x, 6.0f);
        // StartupSceneLoader is one of the game's own classes, so it is read as a general
        // behaviour and not as a component type with fields of its own.
        EXPECT_EQ(tree.nodes[2].components.at(1).type, UiComponentDesc::Type::Behaviour);
        const UiComponentDesc& light = tree.nodes[3].components.at(0);
        // The names in the file have become numbers by now: "Point" reads as 2, and the render
        // mode "Important" as 1.
        EXPECT_EQ(light.lightType, 2);
        EXPECT_FLOAT_EQ(light.intensity, 2.0f);
        EXPECT_FLOAT_EQ(light.range, 4.5f);
        EXPECT_EQ(light.renderMode, 1);
        EXPECT_TRUE(tree.nodes[3].rotates);
        EXPECT_FLOAT_EQ(tree.nodes[3].rotation.x, 50.0f);
        // The burst's system: each range from the value times its low factor (none given: 1) to
        // the value, the first colour to the second, the size keys in order.
        EXPECT_EQ(tree.nodes[4].resource, "Effects/Sparks");
        // The layer's name has been looked up among the game's layers and is stored as its number.
        EXPECT_EQ(tree.nodes[4].layer, Game::GameLayers::kContactTargets);
        // A node whose file entry names no layer holds -1, so a user of the tree must test for it
        // before setting a layer.
        EXPECT_EQ(tree.nodes[1].layer, -1);
        const UiComponentDesc& trigger = tree.nodes[4].components.at(3);
        EXPECT_EQ(trigger.type, UiComponentDesc::Type::Trigger);
        EXPECT_FLOAT_EQ(trigger.centre.y, 0.75f);
        // A trigger's size is kept in the same boxSize field that a box uses; the component's type
        // tells which is meant.
        EXPECT_FLOAT_EQ(trigger.boxSize.x, 2.9f);
        EXPECT_EQ(tree.nodes[4].components.at(4).type, UiComponentDesc::Type::KinematicBody);
        const UiComponentDesc& sparks = tree.nodes[4].components.at(0);
        EXPECT_EQ(sparks.type, UiComponentDesc::Type::ParticleSystem);
        // "burst": 30 makes a single burst of 30 particles. Fatal, since the next line takes the
        // first element.
        ASSERT_EQ(sparks.particles.bursts.size(), 1u);
        EXPECT_EQ(sparks.particles.bursts[0].count, 30);
        // The low end is the value times its factor: 0.5 * 0.5 = 0.25. The high end is the value
        // itself, 0.5.
        EXPECT_FLOAT_EQ(sparks.particles.lifetime[0], 0.25f);
        EXPECT_FLOAT_EQ(sparks.particles.lifetime[1], 0.5f);
        // No low factor is given for the speed, so the factor is 1 and the low end equals the
        // value: 4 * 1 = 4.
        EXPECT_FLOAT_EQ(sparks.particles.speed[0], 4.0f);
        // The second colour is [255, 110, 20, 128]. Its alpha differs from the first colour's 255,
        // so swapped colours would be noticed.
        EXPECT_EQ(sparks.particles.color[1].a, 128);
        // "Sphere" as a number.
        EXPECT_EQ(sparks.particles.shape, 0);
        ASSERT_EQ(sparks.particles.sizeOverLifetime.size(), 2u);
        // A size key is a pair of time and size, so [1, 0] is the end of the particle's life with
        // size 0.
        EXPECT_FLOAT_EQ(sparks.particles.sizeOverLifetime[1].time, 1.0f);
        EXPECT_TRUE(sparks.glowing);
        // The spinner's vector and space; the placer's prefabs are the two objects.
        const std::vector<UiFieldValue>& spinner = tree.nodes[4].components.at(1).fields;
        ASSERT_EQ(spinner.size(), 2u);
        // Three numbers in a behaviour's field are read as one vector because the field's type
        // asks for it, not as a list of numbers.
        EXPECT_EQ(spinner[0].kind, UiFieldValue::Kind::Vector);
        EXPECT_FLOAT_EQ(spinner[0].vector.y, 90.0f);
        // A field of an enumeration's type is given by a member's name and stored as that member's
        // number.
        EXPECT_EQ(spinner[1].whole, static_cast<int32_t>(OrvixEngine::Space::World));
        const UiFieldValue& prefabs = tree.nodes[4].components.at(2).fields.at(0);
        // One field can hold several references, kept in the order of the file's array. A field of
        // a single value uses the first element only.
        ASSERT_EQ(prefabs.references.size(), 2u);
        // The prefab field holds game objects, so a path without a component gives the object
        // here, where a transform's field would give the transform.
        EXPECT_EQ(prefabs.references[0].kind, UiReference::Kind::Object);
        EXPECT_EQ(prefabs.references[0].node, 1);
        EXPECT_EQ(prefabs.references[1].node, 2);
    }

    // Checks what is special to an animated body: its bones are made by the body and only named in
    // the file, and other components may refer to engine components that the file never lists. The
    // nodes are Player 0, Bone1 1, Bone4 2, Torso 3 and Arm 4.
    TEST(UiTreeDataTests, AnAnimatedBodyStandsOnItsBonesAndLendsItsEngineComponents)
    {
        LogCapture log;
        GameDataFile file;
        UiTreeDesc tree;
        // The bones have no transform, since their place is the body's affair and a bone that
        // gives one is refused. Torso and Arm are ordinary objects hung on bones, so they do have
        // one.
        ASSERT_TRUE(file.Parse("good.json", R"({
  "materials": { "Jersey": { "skin": true, "shared": true }, "Chalk": { "colour": [250, 250, 250] } },
  "defaults": { "transform": { "position": [0, 0, 0] }, "AnimatedBody": { "bones": 6, "clipLength": 2 } },
  "objects": [
    { "name": "Player", "transform": {}, "scripts": ["CharacterAnimator", "TriggerRelay", "PlayerController"], "components": [
      { "type": "AnimatedBody", "sway": 0.05 },
      { "type": "CharacterAnimator", "fields": { "animator": ".:Animator" } },
      { "type": "CharacterOutfit", "fields": { "modelRoot": "./Bone1", "recolourSet": ["./Bone1/Bone4/Torso:MeshRenderer", "./Bone1/Arm:MeshRenderer"] } },
      { "type": "PlayerController", "fields": { "body": "./Bone1", "coinSpeedThresholds": [0.08, 0.14, 0.19] } } ],
      "children": [ { "name": "Bone1", "bone": true, "children": [
        { "name": "Bone4", "bone": true, "children": [
          { "name": "Torso", "transform": { "position": [0, 1, 0] }, "components": [ { "type": "Box", "size": [0.5, 0.6, 0.3], "material": "Jersey" } ] } ] },
        { "name": "Arm", "transform": {}, "components": [ { "type": "Box", "material": "Jersey" } ] } ] } ] }
  ]
})"));
        ASSERT_TRUE(ReadUiTree(file, {}, tree)) << log.Problems();
        ASSERT_EQ(tree.nodes.size(), 5u);
        // The body takes its bone count and clip length from the defaults, its sway from itself; the
        // clips keep the two the skater's controller plays.
        const UiComponentDesc& body = tree.nodes[0].components.at(0);
        EXPECT_EQ(body.type, UiComponentDesc::Type::AnimatedBody);
        EXPECT_EQ(body.bones, 6);
        // Neither the file nor its defaults gives a clip count, so 2 is the reader's own value. It
        // is also the lowest the reader accepts.
        EXPECT_EQ(body.clips, 2);
        EXPECT_FLOAT_EQ(body.clipLength, 2.0f);
        // The sway has no fallback and must be given with the body or in the defaults; without it
        // the tree is refused.
        EXPECT_FLOAT_EQ(body.sway, 0.05f);
        // The bones, one under the other, stand in the 3D scene as the body's own.
        EXPECT_TRUE(tree.nodes[1].bone);
        EXPECT_TRUE(tree.nodes[2].bone);
        // A bone counts as a 3D object although it has no "transform" key, which lets 3D children
        // such as Torso stand under it.
        EXPECT_TRUE(tree.nodes[2].spatial);
        // Bones take part in paths like any other object, so a renderer below them can be named
        // from the top.
        EXPECT_EQ(tree.nodes[3].path, "Player/Bone1/Bone4/Torso");
        // Standing under a bone does not make an object one; only "bone": true does.
        EXPECT_FALSE(tree.nodes[3].bone);
        // The animator's reference is the body's component; the outfit's renderers are the boxes'.
        const UiReference& animator = tree.nodes[0].components.at(1).fields.at(0).references.at(0);
        // The reference is written ".:Animator", a component of the object itself, although no
        // component of that type is listed.
        EXPECT_EQ(animator.kind, UiReference::Kind::Component);
        EXPECT_EQ(animator.node, 0);
        // The index is that of the component in the file's list which brings the engine's one
        // along: here component 0, the AnimatedBody.
        EXPECT_EQ(animator.component, 0);
        const UiFieldValue& recolour = tree.nodes[0].components.at(2).fields.at(1);
        // "MeshRenderer" is not listed either; the boxes of Torso and Arm lend theirs. An object
        // without a box has none to lend, as the bad row with Eye shows.
        ASSERT_EQ(recolour.references.size(), 2u);
        EXPECT_EQ(recolour.references[0].kind, UiReference::Kind::Component);
        EXPECT_EQ(recolour.references[0].node, 3);
        EXPECT_EQ(recolour.references[1].node, 4);
        // "./Bone1" gives a transform here, while the same text in the controller's body field
        // below gives an object. The field's type decides, not the way the path is written.
        EXPECT_EQ(tree.nodes[0].components.at(2).fields.at(0).references.at(0).kind, UiReference::Kind::Transform);
        // The float array's numbers in order.
        const std::vector<UiFieldValue>& player = tree.nodes[0].components.at(3).fields;
        ASSERT_EQ(player.size(), 2u);
        EXPECT_EQ(player[1].kind, UiFieldValue::Kind::Numbers);
        // Compared exactly, so the numbers must be stored as the nearest floats, in order and
        // without any added or lost.
        EXPECT_EQ(player[1].numbers, (std::vector<float>{ 0.08f, 0.14f, 0.19f }));
        EXPECT_EQ(player[0].references.at(0).kind, UiReference::Kind::Object);
        // The scripts in the file's order; the skin material is shared, the flat one each box's own.
        ASSERT_EQ(tree.nodes[0].scripts.size(), 3u);
        // The order is the file's own and differs from that of the components, where
        // CharacterAnimator comes first among the behaviours but TriggerRelay does not appear at
        // all. The names have been resolved to classes.
        EXPECT_EQ(tree.nodes[0].scripts[0], Game::CharacterAnimator::Class());
        EXPECT_EQ(tree.nodes[0].scripts[1], Game::TriggerRelay::Class());
        EXPECT_EQ(tree.nodes[0].scripts[2], Game::PlayerController::Class());
        EXPECT_TRUE(tree.materials.at("Jersey").skin);
        EXPECT_TRUE(tree.materials.at("Jersey").shared);
        EXPECT_FALSE(tree.materials.at("Chalk").skin);
        // A material that says nothing of sharing is not shared.
        EXPECT_FALSE(tree.materials.at("Chalk").shared);
    }

    // A text mesh's colour is four bytes, unlike the fractions from 0 to 1 that a UI text takes.
    // The two are kept in separate fields, and the test checks that one does not spill into the
    // other.
    TEST(UiTreeDataTests, ATextMeshTakesItsColourAsBytesAndLendsItselfToAField)
    {
        LogCapture log;
        GameDataFile file;
        UiTreeDesc tree;
        // Front gives its own colour and Back an empty entry, so one text shows both the override
        // and the default. The two references are written differently on purpose: "./Front" from
        // the object itself, "Popup/Back" from the top.
        ASSERT_TRUE(file.Parse("good.json", R"({
  "defaults": { "TextMesh": { "colour": [40, 30, 0, 255] } },
  "objects": [
    { "name": "Popup", "transform": {}, "components": [ { "type": "PointsPopup", "fields": { "frontText": "./Front:TextMesh", "backText": "Popup/Back:TextMesh" } } ],
      "children": [ { "name": "Front", "transform": {}, "components": [ { "type": "TextMesh", "colour": [255, 220, 40, 255] } ] },
        { "name": "Back", "transform": { "position": [0.03, -0.03, 0.02] }, "components": [ { "type": "TextMesh" } ] } ] }
  ]
})"));
        ASSERT_TRUE(ReadUiTree(file, {}, tree)) << log.Problems();
        ASSERT_EQ(tree.nodes.size(), 3u);
        // The front's own colour, the back's from the defaults, each byte as written; neither is a
        // graphic's colour of four fractions.
        const UiComponentDesc& front = tree.nodes[1].components.at(0);
        const UiComponentDesc& back = tree.nodes[2].components.at(0);
        EXPECT_EQ(front.type, UiComponentDesc::Type::TextMesh);
        // As one 32-bit number, all four channels are compared at once.
        EXPECT_EQ(front.textColour.AsUInt32(), ColorRGBA32(255, 220, 40, 255).AsUInt32());
        EXPECT_EQ(back.textColour.AsUInt32(), ColorRGBA32(40, 30, 0, 255).AsUInt32());
        // This flag belongs to the colour in fractions. It must stay false, or the text mesh would
        // seem to carry a UI colour as well.
        EXPECT_FALSE(front.setsColour);
        // Back stands in 3D like its parent; a rect under an object with a transform is refused.
        EXPECT_TRUE(tree.nodes[2].spatial);
        EXPECT_EQ(tree.nodes[2].position, Vector3f(0.03f, -0.03f, 0.02f));
        // Each field holds the text mesh of its child, whether named from here or by its whole path.
        const std::vector<UiFieldValue>& fields = tree.nodes[0].components.at(0).fields;
        ASSERT_EQ(fields.size(), 2u);
        // Goes by each field's name and not by its index, so the test does not depend on the order
        // in which the two fields are kept.
        for (const UiFieldValue& field : fields)
        {
            SCOPED_TRACE(field.field->m_Name);
            const UiReference& text = field.references.at(0);
            EXPECT_EQ(text.kind, UiReference::Kind::Component);
            // Front is node 1 and Back node 2, in the order of the children.
            EXPECT_EQ(text.node, std::string(field.field->m_Name) == "frontText" ? 1 : 2);
            // The text mesh is the first and only component of either child.
            EXPECT_EQ(text.component, 0);
        }
    }

    // Reads each of the listed data files with the reader that suits it. A file added to the game
    // is covered only once it has a row here.
    TEST(UiTreeDataTests, TheGamesTreesReadClean)
    {
        struct Shipped
        {
            std::string path;
            // A plain function pointer, so a lambda in the table may not capture anything; what a
            // reader needs must be named inside it.
            bool (*read)(GameDataFile&, UiTreeDesc&);
            // A bound that the number of nodes must exceed, not the exact number: 50 asks for at
            // least 51, and 0 for at least one. Objects can thus be added to a file without
            // touching the test, while a file that lost most of its content fails.
            size_t objects;
        };
        // Trees that refer to nothing outside go straight to ReadUiTree with an empty list. Those
        // with "@" names go through their own reader or are given the list of names and classes
        // here; a name absent from that list makes the file fail.
        for (const Shipped& shipped :
            { Shipped{ GetMenuDataPath(), &ReadMenuData, 50 }, Shipped{ GetUnlockDataPath(), &ReadUnlockData, 50 }, Shipped{ GetPlayHudDataPath(), &ReadPlayHudData, 20 },
                Shipped{ GetDuelScreenDataPath(), &ReadDuelScreenData, 10 }, Shipped{ GetLoadingSceneDataPath(), &ReadLoadingSceneData, 2 },
                Shipped{ GetStartupSceneDataPath(), [](GameDataFile& file, UiTreeDesc& tree) { return ReadUiTree(file, {}, tree); }, 0 },
                Shipped{ GetRinkBackdropDataPath(), [](GameDataFile& file, UiTreeDesc& tree) { return ReadUiTree(file, {}, tree); }, 7 },
                Shipped{ GetStartupObjectsDataPath(), [](GameDataFile& file, UiTreeDesc& tree) { return ReadUiTree(file, {}, tree); }, 1 },
                Shipped{ GetEffectDataPath(), &ReadEffectData, 25 }, Shipped{ GetResurfacerDataPath(), &ReadResurfacerData, 10 },
                Shipped{ GetHudPanelsDataPath(),
                    [](GameDataFile& file, UiTreeDesc& tree) {
                        // The class given for a name limits the fields it can fill. The list holds
                        // more than components: coinCounter is a game object, and rewardCoin and
                        // bubbleFrame are sprites.
                        return ReadUiTree(file,
                            { { "controller", Game::GameController::Class() }, { "player", Game::PlayerController::Class() }, { "canvas", OrvixEngine::Canvas::Class() },
                                { "coinCounter", OrvixEngine::GameObject::Class() }, { "rewardCoin", OrvixEngine::Sprite::Class() }, { "bubbleFrame", OrvixEngine::Sprite::Class() } },
                            tree);
                    },
                    50 },
                Shipped{ GetHintPointerDataPath(),
                    [](GameDataFile& file, UiTreeDesc& tree) { return ReadUiTree(file, { { "hint", Game::HintPanel::Class() }, { "sprite", OrvixEngine::Sprite::Class() } }, tree); }, 1 } ,
                Shipped{ GetOverlayDataPath(), [](GameDataFile& file, UiTreeDesc& tree) { return ReadUiTree(file, GetOverlayOutsideClasses(), tree); }, 8 },
                Shipped{ GetSkaterDataPath(), [](GameDataFile& file, UiTreeDesc& tree) { return ReadUiTree(file, {}, tree); }, 30 },
                Shipped{ GetPucksDataPath(), [](GameDataFile& file, UiTreeDesc& tree) { return ReadUiTree(file, {}, tree); }, 9 },
                Shipped{ GetPointsPopupDataPath(), [](GameDataFile& file, UiTreeDesc& tree) { return ReadUiTree(file, {}, tree); }, 2 },
                Shipped{ GetGoalDataPath(), [](GameDataFile& file, UiTreeDesc& tree) { return ReadUiTree(file, {}, tree); }, 30 },
                Shipped{ GetOutfitPartsDataPath(), [](GameDataFile& file, UiTreeDesc& tree) { return ReadUiTree(file, {}, tree); }, 12 } })
        {
            SCOPED_TRACE(shipped.path);
            // A new capture for each file, so that a problem in one is not reported again for
            // those after it.
            LogCapture log;
            GameDataFile file;
            UiTreeDesc tree;
            // Ends the whole test if a file cannot be loaded, so the files after it are not tried.
            ASSERT_TRUE(file.Load(shipped.path));
            // Not fatal: after a refused file the loop still goes on to the others, and one run
            // shows all that fail to read.
            EXPECT_TRUE(shipped.read(file, tree)) << log.Problems();
            // The reader's result is not enough here; a file that is accepted but leaves a problem
            // in the log fails too.
            EXPECT_TRUE(log.Problems().empty()) << log.Problems();
            EXPECT_GT(tree.nodes.size(), shipped.objects);
        }
    }

    // The catalog's looks name the parts; each must be a prefab of the parts' file, and the file holds
    // no part the catalog cannot name.
    TEST(UiTreeDataTests, TheOutfitPartsFileHoldsEveryPartTheLooksName)
    {
        LogCapture log;
        GameDataFile file;
        UiTreeDesc tree;
        ASSERT_TRUE(file.Load(GetOutfitPartsDataPath()));
        ASSERT_TRUE(ReadUiTree(file, {}, tree)) << log.Problems();
        std::vector<std::string> tops;
        // A negative parent marks an object at the top of the tree. Those are the prefabs; the
        // objects below them are only their pieces.
        for (const UiNodeDesc& node : tree.nodes)
            if (node.parent < 0)
                tops.push_back(node.name);
        std::vector<std::string> named;
        // The names come grouped by kind of part, and the groups are joined into one list, since
        // the file's tops are not grouped.
        for (const std::vector<std::string>& kind : GetPartNames())
            named.insert(named.end(), kind.begin(), kind.end());
        // Both lists are sorted because the order in the file and in the catalog does not matter.
        // Comparing whole lists catches a part missing on either side. It also counts repeats: a
        // name used by two kinds would stand twice among the named but only once among the tops,
        // where the reader refuses a second object of the same name.
        std::sort(tops.begin(), tops.end());
        std::sort(named.begin(), named.end());
        EXPECT_EQ(tops, named);
    }

    // The cameras have a reader of their own, ReadPlayCameras, and a fixed order. The shipped file
    // is checked first, then one with three mistakes.
    TEST(UiTreeDataTests, ThePlaySceneCamerasReadCleanAndAWrongOneIsNamed)
    {
        LogCapture log;
        GameDataFile shipped;
        PlayCamerasDesc cameras;
        ASSERT_TRUE(shipped.Load(GetPlayCamerasDataPath()));
        ASSERT_TRUE(ReadPlayCameras(shipped, cameras)) << log.Problems();
        // Fatal, since the checks below take cameras 0 and 3 by index.
        ASSERT_EQ(cameras.cameras.size(), 4u);
        EXPECT_TRUE(cameras.cameras[0].enabled);
        EXPECT_TRUE(cameras.cameras[3].shakes);
        // The run camera's height is also a constant in the code. This keeps the file and the
        // constant from drifting apart; only the second of the three numbers is compared.
        EXPECT_FLOAT_EQ(cameras.cameras[0].position[1], kRunCameraPosition[1]);

        GameDataFile bad;
        ASSERT_TRUE(bad.Parse("cameras.json", R"({ "follower": { "speed": 8, "followFactors": [1, 1, 1] },
  "cameras": [ { "name": "RunCamera", "position": [-5, 3.2, 0], "target": [3, 0.6, 0], "enabled": true },
    { "name": "SideCamera", "position": [0, 1, 0], "target": [1, 1, 0] },
    { "name": "EnemyCamera", "position": [-3, 2, -2.5], "target": [4, 0.8, 0], "shaker": { "amplitude": 0.5, "duration": 0.3 } },
    { "name": "CrashCamera", "position": [-2, 4.5], "target": [0.5, 0, 0] } ] })"));
        // The description read before is passed in again, and nothing is read from it after this
        // call, which may have left it half filled.
        EXPECT_FALSE(ReadPlayCameras(bad, cameras));
        // The place in the list decides which camera is which, so a wrong name is reported against
        // the one expected there: index 1 must be GoalieCamera. The two messages after it show
        // that the reader goes on to the remaining cameras instead of stopping at the first
        // mistake.
        EXPECT_TRUE(log.Contains("cameras.json:3: cameras/1/name: \"SideCamera\" stands where the controller's GoalieCamera must")) << log.Problems();
        EXPECT_TRUE(log.Contains("cameras.json:4: cameras/2/shaker/amplitude: must be three numbers [x, y, z]")) << log.Problems();
        EXPECT_TRUE(log.Contains("cameras.json:5: cameras/3/position: must be three numbers [x, y, z]")) << log.Problems();
    }
}
