// The rink's data file as the builder reads it: the shipped file reads clean, and each kind of
// mistake stops the build with the file, the line and the field that is wrong.
#include <gtest/gtest.h>

#include <string>

#include "tests/Support/LogCapture.h"
#include "tools/DefaultData/Game/GameDataFile.h"
#include "tools/DefaultData/Game/RinkPieceData.h"

namespace
{
    // A small file whose second piece carries the mistake; the marker line holds it.
    std::string RinkFile(const std::string& secondPiece)
    {
        return std::string(R"({
  "materials": [
    { "name": "ice", "material": "RinkIce", "rgb": [225, 240, 255] },
    { "name": "puck", "material": "RinkPuck", "rgb": [15, 15, 18] }
  ],
  "defaults": { "piece": { "component": "LevelPiece", "bucket": 0, "gap": 0, "ice": true }, "target": { "component": "ContactTarget" } },
  "pieces": [
    { "path": "Rink/FirstRun", "length": 68 },
)") + secondPiece + R"(
    { "path": "Rink/Threat", "component": null, "parts": [ { "part": "target", "name": "Barrier", "at": [0, 0.5, 0], "size": [1, 1, 1], "material": "puck" } ] }
  ]
})";
    }

    // One row of the table below. The pointers refer to string literals, which live as long as the
    // program, so a row owns nothing.
    struct BadCase
    {
        // Goes to SCOPED_TRACE only; a failed check prints it to tell which row failed.
        const char* what;
        // Complete JSON for one array element, trailing comma included, because another piece
        // follows it.
        const char* piece;
        // The message names the file, the line (the piece stands on line 9) and the field.
        const char* message;
    };

    const BadCase kBadCases[] = {
        { "a missing reference", R"(    { "path": "Rink/Main/A", "length": 8, "parts": [ { "part": "target", "name": "Cone", "at": [0, 0, 0], "size": [1, 1, 1], "material": "rubber" } ] },)",
            "bad.json:9: pieces/1/parts/0/material: \"rubber\" is not one of the file's materials" },
        { "a missing part reference", R"(    { "path": "Rink/Main/A", "length": 8, "parts": [ { "part": "component", "component": "RandomRotator", "on": "Spin" } ] },)",
            "bad.json:9: pieces/1/parts/0/on: \"Spin\" names no part of the piece" },
        { "a wrong type", R"(    { "path": "Rink/Main/A", "length": "eight" },)", "bad.json:9: pieces/1/length: must be a number, not string" },
        { "an unknown component", R"(    { "path": "Rink/Main/A", "length": 8, "parts": [ { "part": "target", "name": "Cone", "component": "Trampoline", "at": [0, 0, 0], "size": [1, 1, 1], "material": "puck" } ] },)",
            "bad.json:9: pieces/1/parts/0/component: \"Trampoline\" is not a component the builder knows" },
        { "an unknown field", R"(    { "path": "Rink/Main/A", "length": 8, "lenght": 9 },)", "bad.json:9: pieces/1/lenght: is not a field here" },
        { "a duplicate name", R"(    { "path": "Rink/FirstRun", "length": 8 },)", "bad.json:9: pieces/1/path: \"Rink/FirstRun\" names a piece twice" },
        { "an ambiguous part name", R"(    { "path": "Rink/Main/A", "length": 8, "parts": [ { "part": "holder", "name": "Spin" }, { "part": "holder", "name": "Spin" },
      { "part": "component", "component": "RandomRotator", "on": "Spin" } ] },)",
            "bad.json:10: pieces/1/parts/2/on: \"Spin\" names 2 parts called \"Spin\"" },
    };

    // Runs each row through the same two stages: Parse must accept the text, since the mistakes
    // are of content and not of syntax, and ReadRinkData must then refuse it.
    TEST(RinkDataTests, EveryMistakeStopsTheBuildNamingItsFileLineAndField)
    {
        for (const BadCase& bad : kBadCases)
        {
            SCOPED_TRACE(bad.what);
            // The capture, the file and the data are made anew for each row, so neither a message
            // nor a problem count left by an earlier row can satisfy this row's checks.
            LogCapture log;
            GameDataFile file;
            RinkData data;
            // Fatal, unlike the checks after it: a file that did not parse has nothing to read,
            // and the rest of the rows are skipped.
            ASSERT_TRUE(file.Parse("bad.json", RinkFile(bad.piece)));
            EXPECT_FALSE(ReadRinkData(file, data));
            EXPECT_TRUE(log.Contains(bad.message)) << log.Problems();
            // A lower bound, not an exact count, since one mistake may be counted as more than one
            // problem.
            EXPECT_GE(file.Problems(), 1);
        }
    }

    // Narrowed to a byte, 510 would become 254 and pass for a plausible colour; 1e300 is far above
    // the largest float, about 3.4e38. Both mistakes stand in one file, so the reader must go on
    // after the first to log the second.
    TEST(RinkDataTests, NumbersBeyondTheirRangeAreNamed)
    {
        // A channel beyond a byte, and a length beyond a float: each a problem, not a wrapped value.
        LogCapture log;
        GameDataFile file;
        RinkData data;
        ASSERT_TRUE(file.Parse("range.json", R"({
  "materials": [ { "name": "ice", "material": "RinkIce", "rgb": [510, 240, 255] } ],
  "pieces": [ { "path": "Rink/FirstRun", "component": "LevelPiece", "length": 1e300 } ]
})"));
        EXPECT_FALSE(ReadRinkData(file, data));
        EXPECT_TRUE(log.Contains("range.json:2: materials/0/rgb: must be three whole numbers from 0 to 255")) << log.Problems();
        EXPECT_TRUE(log.Contains("range.json:3: pieces/0/length: is out of range")) << log.Problems();
    }

    TEST(RinkDataTests, AMaterialsPaintedTextureIsOneTheBuilderPaints)
    {
        struct MaterialCase
        {
            const char* entry;
            const char* message;
        };
        // Tiles are refused in three ways: without a texture, with one number instead of two, and
        // with a number that is not above 0. In the last, [2, 0] fails at its second number, so
        // the path ends in tiles/1.
        const MaterialCase cases[] = {
            { R"("texture": "chequers")", "materials.json:2: materials/0/texture: \"chequers\" is not a painted texture (ice, boards, stands, barrier)" },
            { R"("texture": 3)", "materials.json:2: materials/0/texture: must be a string" },
            { R"("tiles": [2, 1])", "materials.json:2: materials/0/tiles: must be two numbers, [across, along], of a material with a texture" },
            { R"("texture": "stands", "tiles": [2])", "materials.json:2: materials/0/tiles: must be two numbers" },
            { R"("texture": "stands", "tiles": [2, 0])", "materials.json:2: materials/0/tiles/1: must be a number above 0" },
        };
        for (const MaterialCase& bad : cases)
        {
            SCOPED_TRACE(bad.entry);
            LogCapture log;
            GameDataFile file;
            RinkData data;
            ASSERT_TRUE(file.Parse("materials.json", std::string(R"({
  "materials": [ { "name": "threat", "material": "RinkThreat", "rgb": [214, 36, 40], )") + bad.entry + R"( } ],
  "pieces": [ { "path": "Rink/FirstRun", "component": "LevelPiece", "length": 8 } ]
})"));
            EXPECT_FALSE(ReadRinkData(file, data));
            EXPECT_TRUE(log.Contains(bad.message)) << log.Problems();
        }
    }

    // Here Parse itself must fail, so nothing is read afterwards. The value missing after "path"
    // stands on the text's third line.
    TEST(RinkDataTests, TextThatIsNotJsonNamesItsLine)
    {
        LogCapture log;
        GameDataFile file;
        EXPECT_FALSE(file.Parse("broken.json", "{\n  \"pieces\": [\n    { \"path\": }\n  ]\n}"));
        EXPECT_TRUE(log.Contains("broken.json: not JSON")) << log.Problems();
        EXPECT_TRUE(log.Contains("line 3")) << log.Problems();
        // A second capture keeps the unreadable file's message apart from the syntax error's.
        LogCapture missing;
        EXPECT_FALSE(file.Load("/nonexistent/rink.json"));
        EXPECT_TRUE(missing.Contains("/nonexistent/rink.json: the data file cannot be read"));
    }

    TEST(RinkDataTests, TheGamesFileReadsCleanWithItsDefaultsAndReferences)
    {
        LogCapture log;
        GameDataFile file;
        RinkData data;
        ASSERT_TRUE(file.Load(GetRinkDataPath()));
        ASSERT_TRUE(ReadRinkData(file, data)) << log.Problems();
        // Stricter than the true result above: the shipped file must not cause even a logged
        // problem.
        EXPECT_TRUE(log.Problems().empty()) << log.Problems();
        // The defaults fill what a part leaves out: a coin's size and material, a piece's component.
        const RinkPieceDesc* line = nullptr;
        // Both pointers look into data.pieces and hold only while that vector is unchanged. They
        // stay null when no path matches, so they are asserted before use.
        const RinkPieceDesc* hazard = nullptr;
        for (const RinkPieceDesc& piece : data.pieces)
        {
            line = piece.path == "Rink/Main/CoinLine" ? &piece : line;
            hazard = piece.path == "Rink/Main/Hazard" ? &piece : hazard;
        }
        ASSERT_NE(line, nullptr);
        ASSERT_FALSE(line->parts.empty());
        EXPECT_EQ(line->component, "LevelPiece");
        EXPECT_EQ(line->parts[0].name, "Coin");
        EXPECT_FLOAT_EQ(line->parts[0].size.z, 0.1f);
        // A part stores its material as an index into data.materials, not as a name.
        EXPECT_EQ(data.materials[line->parts[0].material].name, "coin");
        // The spinner's fields name the two holders under it, made after it.
        ASSERT_NE(hazard, nullptr);
        ASSERT_EQ(hazard->parts.size(), 4u);
        ASSERT_EQ(hazard->parts[0].fields.size(), 2u);
        // References between parts are resolved to indexes in the piece's list. The spinner is
        // part 0 and its fields name parts 1 and 2, so a reference may point forward to a part
        // listed later.
        EXPECT_EQ(hazard->parts[0].fields[0].parts.at(0), 1);
        EXPECT_EQ(hazard->parts[0].fields[1].parts.at(0), 2);
        EXPECT_EQ(hazard->parts[3].under, 1);
        // The threat across a lane is a barrier built of parts under its contact target: posts and
        // boards, the boards painted with the barrier's stripes.
        const RinkPieceDesc* threat = nullptr;
        for (const RinkPieceDesc& piece : data.pieces)
            threat = piece.path == "Rink/Threat" ? &piece : threat;
        ASSERT_NE(threat, nullptr);
        ASSERT_FALSE(threat->parts.empty());
        EXPECT_EQ(threat->parts[0].type, RinkPartDesc::Type::Prop);
        int posts = 0, boards = 0;
        // Only shapes directly under part 0, the contact target, are counted. A board counts only
        // if its material has the barrier texture, so a repainted board fails the test as surely
        // as a missing one.
        for (const RinkPartDesc& part : threat->parts)
            if (part.type == RinkPartDesc::Type::Shape && part.under == 0)
            {
                posts += part.name == "Post" ? 1 : 0;
                boards += part.name == "Board" && data.materials[part.material].texture == "barrier" ? 1 : 0;
            }
        EXPECT_EQ(posts, 2);
        EXPECT_EQ(boards, 1);
    }
}

namespace
{
    TEST(LevelLayoutDataTests, TheGiftWaitsAreSecondsAndAWrongRowIsNamed)
    {
        LogCapture log;
        GameDataFile shipped;
        ASSERT_TRUE(shipped.Load(GetLevelLayoutDataPath()));
        EXPECT_TRUE(CheckLevelLayout(shipped)) << log.Problems();
        // A later gift waits at least an hour: the waits are seconds, not a level number.
        const nlohmann::json& waits = shipped.Root().at("levelValues");
        // With fewer than two waits the loop below would check nothing and pass.
        ASSERT_GE(waits.size(), 2u);
        EXPECT_EQ(waits[0].get<int>(), 0);
        for (size_t i = 1; i < waits.size(); ++i)
            EXPECT_GE(waits[i].get<int>(), 3600);

        GameDataFile bad;
        ASSERT_TRUE(bad.Parse("layout.json", R"({"firstTimeBonus": 100, "levelValues": [0, -5], "threatSpacing": 60, "spare": 3, "bonusMin": 10, "bonusMax": 50,
  "rows": [
  {"count": 150, "envelope": {"peak": "high"}}
]})"));
        EXPECT_FALSE(CheckLevelLayout(bad));
        EXPECT_TRUE(log.Contains("layout.json:1: levelValues/1: is a wait in seconds and cannot be negative")) << log.Problems();
        EXPECT_TRUE(log.Contains("layout.json:3: rows/0/envelope/peak: must be a whole number, not string")) << log.Problems();
    }
}
