// Every screen of the game, as the default data holds it, walked by the layout player at 640 x 360,
// 1280 x 720 and a portrait 360 x 640 under the fixed clock: each text that draws fits its rect
// (no line cut off, no line running out of it), stays whole on the screen, overlaps no other text
// that draws, and stands out of the captured background behind it by a contrast of at least
// 4.5:1. At the two landscape sizes each text also draws at a size a player reads, and every screen's capture is also compared with its golden image
// beside this file (the 1280 x 720 one halved, so that the references stay small).
//
// ORVIX_GAME_GOLDEN_OUT, when set, names a folder the captures are written to, at every size, in
// place of the comparison (tools/update-game-golden copies the landscape ones beside this file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Preferences/FilePlayerPrefsStore.h"
#include "Runtime/Preferences/PlayerPrefs.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Scripts/Game/GameDataLink.h"
#include "tests/Support/BuildPaths.h"
#include "tools/DefaultData/Game/GameResources.h"

namespace GameLayout
{
    struct Box
    {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float Width() const { return x1 - x0; }
        float Height() const { return y1 - y0; }
    };

    // Where a graphic draws among the others: later canvases over earlier ones, and within a
    // canvas the greater depth over the lesser.
    struct DrawOrder
    {
        int sorting = 0, render = 0, depth = 0;
        bool After(const DrawOrder& other) const
        {
            return std::make_tuple(sorting, render, depth) > std::make_tuple(other.sorting, other.render, other.depth);
        }
    };

    struct TextEntry
    {
        std::string path, text;
        Box rect, ink;
        float colour[4] = {};
        DrawOrder order;
        float rectWidth = 0, rectHeight = 0, preferredWidth = 0, preferredHeight = 0;
        int horizontalOverflow = 0, verticalOverflow = 0;
        // The font's size as drawn, in screen pixels: its size scaled as its rect is.
        float drawnSize = 0;
    };

    struct ImageEntry
    {
        std::string path;
        Box rect;
        float colour[4] = {};
        DrawOrder order;
        // A sliced sprite: a frame whose middle may be clear.
        bool framed = false;
    };

    struct ScreenReport
    {
        float width = 0, height = 0;
        std::vector<TextEntry> texts;
        std::vector<ImageEntry> images;
    };

    bool ReadReport(const std::string& path, ScreenReport& report)
    {
        std::ifstream in(path);
        if (!in)
            return false;
        std::string line;
        while (std::getline(in, line))
        {
            std::vector<std::string> fields;
            std::stringstream split(line);
            for (std::string field; std::getline(split, field, '\t');)
                fields.push_back(field);
            if (fields.empty())
                continue;
            const auto number = [&fields](size_t i) { return i < fields.size() ? std::strtof(fields[i].c_str(), nullptr) : 0.0f; };
            const auto box = [&number](size_t i) { return Box{ number(i), number(i + 1), number(i + 2), number(i + 3) }; };
            if (fields[0] == "S" && fields.size() >= 3)
            {
                report.width = number(1);
                report.height = number(2);
            }
            else if (fields[0] == "T" && fields.size() >= 24)
            {
                TextEntry text;
                text.path = fields[1];
                text.rect = box(2);
                text.ink = box(6);
                for (int k = 0; k < 4; ++k)
                    text.colour[k] = number(10 + size_t(k));
                text.order = DrawOrder{ int(number(14)), int(number(15)), int(number(16)) };
                text.rectWidth = number(17);
                text.rectHeight = number(18);
                text.preferredWidth = number(19);
                text.preferredHeight = number(20);
                text.horizontalOverflow = int(number(21));
                text.verticalOverflow = int(number(22));
                text.drawnSize = number(23);
                text.text = fields.size() > 24 ? fields[24] : std::string();
                report.texts.push_back(text);
            }
            else if (fields[0] == "I" && fields.size() >= 13)
            {
                ImageEntry image;
                image.path = fields[1];
                image.rect = box(2);
                for (int k = 0; k < 4; ++k)
                    image.colour[k] = number(6 + size_t(k));
                image.order = DrawOrder{ int(number(10)), int(number(11)), int(number(12)) };
                image.framed = number(13) != 0.0f;
                report.images.push_back(image);
            }
        }
        return report.width > 0 && report.height > 0;
    }

    // The relative luminance of an sRGB colour of channels 0..1, and the contrast ratio of two.
    float Luminance(const float rgb[3])
    {
        float sum = 0.0f;
        const float weights[3] = { 0.2126f, 0.7152f, 0.0722f };
        for (int k = 0; k < 3; ++k)
        {
            const float c = rgb[k];
            const float linear = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
            sum += weights[k] * linear;
        }
        return sum;
    }

    float Contrast(const float a[3], const float b[3])
    {
        const float la = Luminance(a), lb = Luminance(b);
        return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
    }

    constexpr float kMinimumContrast = 4.5f;
    // The smallest font a player reads at arm's length, in pixels per 360 pixels of a landscape
    // screen's height: a card's name and rank drawn below it are specks at 640 x 360.
    constexpr float kMinimumTextSize = 12.0f;
    // Sizes in canvas units and screen pixels that round-off may leave over.
    constexpr float kSlack = 0.5f;

    bool Overlap(const Box& a, const Box& b, float margin)
    {
        return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > margin && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > margin;
    }

    bool Inside(const Box& inner, const Box& outer, float margin)
    {
        return inner.x0 >= outer.x0 - margin && inner.y0 >= outer.y0 - margin && inner.x1 <= outer.x1 + margin && inner.y1 <= outer.y1 + margin;
    }

    // The contrast of the text's ink with the background the capture shows around it within its
    // rect: the ink's box grown by a margin, so that the background outweighs the glyphs, clipped
    // to the rect, and of its pixels' ratios
    // against the ink (blended over each pixel by the text's alpha) the one that 40% of them reach;
    // the glyphs' own pixels, whose ratio is about 1, fall below it.
    float BackgroundContrast(const TextEntry& text, const float colour[4], const GoldenImage::Picture& frame, float scale)
    {
        const float grow = std::max(3.0f, 0.3f * text.ink.Height());
        const Box area{ std::max(text.ink.x0 - grow, std::min(text.rect.x0, text.ink.x0)), std::max(text.ink.y0 - grow, std::min(text.rect.y0, text.ink.y0)),
            std::min(text.ink.x1 + grow, std::max(text.rect.x1, text.ink.x1)), std::min(text.ink.y1 + grow, std::max(text.rect.y1, text.ink.y1)) };
        const int x0 = std::max(0, int(std::floor(area.x0 * scale))), x1 = std::min(frame.width, int(std::ceil(area.x1 * scale)));
        const int y0 = std::max(0, int(std::floor(area.y0 * scale))), y1 = std::min(frame.height, int(std::ceil(area.y1 * scale)));
        std::vector<float> ratios;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const uint8_t* p = frame.At(x, y);
                float pixel[3], ink[3];
                for (int k = 0; k < 3; ++k)
                {
                    pixel[k] = float(p[k]) / 255.0f;
                    ink[k] = colour[3] * colour[k] + (1.0f - colour[3]) * pixel[k];
                }
                ratios.push_back(Contrast(pixel, ink));
            }
        if (ratios.empty())
            return 0.0f;
        std::sort(ratios.begin(), ratios.end());
        return ratios[size_t(float(ratios.size() - 1) * 0.6f)];
    }

    // The colours the text draws in: those its rich-text colour tags give, and its own colour when
    // some of it stands outside them. Each is judged on its own.
    std::vector<std::vector<float>> InkColours(const TextEntry& text)
    {
        std::vector<std::vector<float>> colours;
        std::string outside;
        int depth = 0;
        for (size_t i = 0; i < text.text.size();)
        {
            if (text.text.compare(i, 8, "<color=#") == 0)
            {
                const size_t end = text.text.find('>', i);
                const std::string hex = text.text.substr(i + 8, end == std::string::npos ? 0 : end - i - 8);
                if (hex.size() >= 6)
                {
                    std::vector<float> colour(4, text.colour[3]);
                    for (int k = 0; k < 3; ++k)
                        colour[size_t(k)] = float(std::strtol(hex.substr(size_t(k) * 2, 2).c_str(), nullptr, 16)) / 255.0f;
                    if (hex.size() >= 8)
                        colour[3] = text.colour[3] * float(std::strtol(hex.substr(6, 2).c_str(), nullptr, 16)) / 255.0f;
                    colours.push_back(colour);
                }
                ++depth;
                i = end == std::string::npos ? text.text.size() : end + 1;
            }
            else if (text.text.compare(i, 8, "</color>") == 0)
            {
                depth = std::max(0, depth - 1);
                i += 8;
            }
            else
            {
                if (depth == 0)
                    outside += text.text[i];
                ++i;
            }
        }
        if (colours.empty() || outside.find_first_not_of(" ") != std::string::npos)
            colours.push_back({ text.colour[0], text.colour[1], text.colour[2], text.colour[3] });
        return colours;
    }

    // Whether a graphic drawn later covers the middle of the text's ink with at least half its
    // colour: a window's shade over the HUD, or a plate over the read-outs; a frame's clear middle
    // covers nothing.
    const ImageEntry* CoveredBy(const TextEntry& text, const ScreenReport& report)
    {
        const float cx = (text.ink.x0 + text.ink.x1) / 2.0f, cy = (text.ink.y0 + text.ink.y1) / 2.0f;
        for (const ImageEntry& image : report.images)
            if (!image.framed && image.order.After(text.order) && image.colour[3] >= 0.5f && cx >= image.rect.x0 && cx <= image.rect.x1 && cy >= image.rect.y0 &&
                cy <= image.rect.y1)
                return &image;
        return nullptr;
    }

    // Every fault of one screen, each naming the screen, the text's object path and its text.
    // sized: whether the texts' drawn sizes are judged (at the landscape sizes the game is made for).
    std::vector<std::string> JudgeScreen(const std::string& screen, const ScreenReport& report, const GoldenImage::Picture& frame, bool sized)
    {
        std::vector<std::string> faults;
        const Box whole{ 0.0f, 0.0f, report.width, report.height };
        const float scale = report.width > 0.0f ? float(frame.width) / report.width : 1.0f;
        const auto name = [&screen, &report](const TextEntry& text) {
            char size[32];
            std::snprintf(size, sizeof(size), "%dx%d", int(report.width), int(report.height));
            return screen + " at " + size + ": " + text.path + " \"" + text.text + "\"";
        };
        std::vector<const TextEntry*> shown;
        for (const TextEntry& text : report.texts)
        {
            // Slid away off the screen, or under a window: not in front of the player.
            if (!Overlap(text.ink, whole, 0.0f) || CoveredBy(text, report) != nullptr)
                continue;
            shown.push_back(&text);
            char detail[160];
            if (text.preferredHeight > text.rectHeight + kSlack)
            {
                std::snprintf(detail, sizeof(detail), ": its lines need a height of %.0f and its rect has %.0f, so %s", text.preferredHeight, text.rectHeight,
                    text.verticalOverflow == 0 ? "lines are cut off" : "they run out of it");
                faults.push_back(name(text) + detail);
            }
            if (text.horizontalOverflow == 1 && text.preferredWidth > text.rectWidth + kSlack)
            {
                std::snprintf(detail, sizeof(detail), ": its line needs a width of %.0f and its rect has %.0f", text.preferredWidth, text.rectWidth);
                faults.push_back(name(text) + detail);
            }
            const float smallest = kMinimumTextSize * report.height / 360.0f;
            if (sized && text.drawnSize < smallest - kSlack)
            {
                std::snprintf(detail, sizeof(detail), ": it draws at %.1f pixels, below the %.0f a player reads", text.drawnSize, smallest);
                faults.push_back(name(text) + detail);
            }
            if (!Inside(text.ink, whole, 1.0f))
                faults.push_back(name(text) + ": the screen's edge cuts it");
            float contrast = 1e9f;
            for (const std::vector<float>& colour : InkColours(text))
                contrast = std::min(contrast, BackgroundContrast(text, colour.data(), frame, scale));
            if (contrast < kMinimumContrast)
            {
                std::snprintf(detail, sizeof(detail), ": its contrast with what is behind it is %.2f:1", contrast);
                faults.push_back(name(text) + detail);
            }
        }
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                if (Overlap(shown[i]->rect, shown[j]->rect, 1.0f))
                    faults.push_back(name(*shown[i]) + ": its rect overlaps the one of " + shown[j]->path + " \"" + shown[j]->text + "\"");
        return faults;
    }

    // A frame halved in both directions, each pixel the mean of four.
    GoldenImage::Picture Halved(const GoldenImage::Picture& frame)
    {
        GoldenImage::Picture half;
        half.width = frame.width / 2;
        half.height = frame.height / 2;
        half.rgb.resize(size_t(half.width) * size_t(half.height) * 3);
        for (int y = 0; y < half.height; ++y)
            for (int x = 0; x < half.width; ++x)
                for (int k = 0; k < 3; ++k)
                {
                    const int sum = frame.At(2 * x, 2 * y)[k] + frame.At(2 * x + 1, 2 * y)[k] + frame.At(2 * x, 2 * y + 1)[k] + frame.At(2 * x + 1, 2 * y + 1)[k];
                    half.rgb[(size_t(y) * size_t(half.width) + size_t(x)) * 3 + size_t(k)] = uint8_t((sum + 2) / 4);
                }
        return half;
    }

    bool WritePicture(const GoldenImage::Picture& picture, const std::string& path)
    {
        // The writer takes the bottom row first.
        std::vector<uint8_t> rows(picture.rgb.size());
        const size_t stride = size_t(picture.width) * 3;
        for (int y = 0; y < picture.height; ++y)
            std::copy_n(&picture.rgb[size_t(y) * stride], stride, &rows[size_t(picture.height - 1 - y) * stride]);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return false;
        const bool written = WritePNG(rows.data(), picture.width, picture.height, int(stride), kTexFormatRGB24, file,
            [](void* out, const uint8_t* bytes, size_t length) { std::fwrite(bytes, 1, length, static_cast<FILE*>(out)); });
        return std::fclose(file) == 0 && written;
    }

    struct ScreenSize
    {
        int width, height;
        bool golden;
    };

    // A walk: the store it starts on, the recorded feed it plays (a file beside the game's tests,
    // or none), the layout player's steps, its length, the screens it shoots, the system language
    // it runs under, and whether its shots have golden images.
    struct Walk
    {
        const char* name;
        std::vector<std::pair<std::string, int32_t>> preferences;
        const char* feed;
        const char* steps;
        int frames;
        std::vector<std::string> screens;
        const char* language = "en_US.UTF-8";
        bool golden = true;
    };

    const char* const kMenuSteps =
        "20 shot loading\n"
        "160 shot menu\n"
        "165 tap SettingsButton\n"
        "200 shot settings\n"
        "205 tap MoreButton\n"
        "245 shot friends\n"
        "250 tap FriendsClose\n"
        "280 tap InfoButton\n"
        "315 shot info\n"
        "320 tap InfoPopupClose\n"
        "330 tap LinksButton\n"
        "365 shot links\n"
        "370 tap LinkPanelClose\n"
        "380 tap SettingsClose\n"
        "410 tap CarouselButton\n"
        "450 shot carousel\n"
        "455 tap CarouselClose\n"
        "490 tap PlayButton\n"
        "550 tap PauseButton\n"
        "580 shot pause\n";

    // A second session's store: played once, the tours and tutorials done.
    const std::vector<std::pair<std::string, int32_t>> kPlayedOnce = { { "PlayCount", 1 }, { "TutorialFirstRun", 1 }, { "TutorialShots", 100 },
        { "TutorialDuel", 1 }, { "TutorialHintShown", 1 }, { "TutorialUnlock", 1 } };

    const Walk kWalks[] = {
        { "menus", kPlayedOnce, nullptr, kMenuSteps, 590, { "loading", "menu", "settings", "friends", "info", "links", "carousel", "pause" } },
        // The same screens in the other string table's language, judged without golden images.
        { "menus_german", kPlayedOnce, nullptr, kMenuSteps, 590, { "loading", "menu", "settings", "friends", "info", "links", "carousel", "pause" },
            "de_DE.UTF-8", false },
        { "run", { { "Coins", 2000 } }, "GameRun.feed",
            "172 shot tour\n"
            "200 shot hud\n"
            "262 shot evade\n"
            // The banner once the meters have risen above it.
            "220 await DuelIntroBanner 40 duel\n"
            "900 await SwipeInput 12 goalshot\n"
            // The tutorial's stopped moment, its pointer showing the way to the open corner.
            "1081 shot swipestop\n"
            "1300 await OffersTitle 40 offers\n"
            "offers+5 tap GiftButton\n"
            "offers+10 await CoinRewardPopup 25 gift\n"
            "gift+5 tap CoinRewardClose\n"
            "gift+30 tap UnlockButton\n"
            "gift+35 await UnlockScreen 40 unlock\n"
            "unlock+5 tap Card1\n"
            "unlock+150 shot card\n",
            2300, { "tour", "hud", "evade", "duel", "goalshot", "swipestop", "offers", "gift", "unlock", "card" } },
    };

    const ScreenSize kSizes[] = { { 640, 360, true }, { 1280, 720, true }, { 360, 640, false } };

    std::string GoldenPath(const std::string& screen, const ScreenSize& size)
    {
        return std::string(BuildPaths::kGameTestsSourceFolder) + "/Layout/Golden/" + screen + "-" + std::to_string(size.width) + "x" +
            std::to_string(size.height) + ".png";
    }

    bool PrepareStore(const std::vector<std::pair<std::string, int32_t>>& preferences)
    {
        return RunToolInChildProcess([&preferences] {
            CreateFileSystem();
            FilePlayerPrefsStore store(PlayerPrefs::GetDefaultPath());
            bool set = true;
            for (const auto& [key, value] : preferences)
                set = set && store.SetInt(key, value);
            return set && store.Sync();
        });
    }

    class GameLayoutTest : public testing::TestWithParam<std::tuple<int, int>>
    {
    };

    TEST_P(GameLayoutTest, EveryScreenOfTheWalkIsLegibleAndMatchesItsGoldenImage)
    {
        const Walk& walk = kWalks[std::get<0>(GetParam())];
        const ScreenSize& size = kSizes[std::get<1>(GetParam())];
        const std::string bundle = GoldenImage::FixtureFolderFor((std::string("layout-") + walk.name).c_str(), getpid());
        std::system(("rm -rf '" + bundle + "'").c_str());
        ASSERT_TRUE(GamePlayer::LinkGameDataFolder(bundle));
        std::ofstream(AppendPathName(bundle, "HostSettings.txt"))
            << "ClockStartDate = 2026-01-05\nVirtualScreenWidth = " << size.width << "\nVirtualScreenHeight = " << size.height << "\n";
        const std::string out = AppendPathName(bundle, "screens");
        ASSERT_EQ(std::system(("mkdir -p '" + out + "'").c_str()), 0);
        const std::string steps = AppendPathName(bundle, "walk.txt");
        std::ofstream(steps) << walk.steps;
        // The walk's own preferences and language.
        ASSERT_EQ(setenv("XDG_CONFIG_HOME", AppendPathName(bundle, "config").c_str(), 1), 0);
        ASSERT_EQ(setenv("LANG", walk.language, 1), 0);
        ASSERT_TRUE(PrepareStore(walk.preferences));
        const std::string fontConfig = GoldenImage::WriteIsolatedFontConfig(bundle);
        ASSERT_FALSE(fontConfig.empty());
        ASSERT_EQ(setenv("FONTCONFIG_FILE", fontConfig.c_str(), 1), 0);
        ASSERT_EQ(setenv("ORVIX_LAYOUT_WALK", steps.c_str(), 1), 0);
        ASSERT_EQ(setenv("ORVIX_LAYOUT_OUT", out.c_str(), 1), 0);
        std::vector<std::string> arguments = { "-headless", "-bundlePath", bundle, "-frames", std::to_string(walk.frames), "-screenshot",
            AppendPathName(out, "end.png") };
        if (walk.feed != nullptr)
        {
            arguments.push_back("-eventFeed");
            arguments.push_back(std::string(BuildPaths::kGameTestsSourceFolder) + "/" + walk.feed);
        }
        const PlayerProcessResult run = RunProgram(BuildPaths::kLayoutPlayerPath, arguments, nullptr, 0);
        for (const char* name : { "ORVIX_LAYOUT_WALK", "ORVIX_LAYOUT_OUT", "FONTCONFIG_FILE", "XDG_CONFIG_HOME" })
            unsetenv(name);
        EXPECT_EQ(run.exitStatus, 0) << GoldenImage::Describe(run);
        // Every step was carried out.
        std::stringstream printed(run.out);
        for (std::string line; std::getline(printed, line);)
            EXPECT_NE(line.rfind("layout-walk:", 0), 0u) << walk.name << " at " << size.width << "x" << size.height << ": " << line;

        const char* goldenOut = std::getenv("ORVIX_GAME_GOLDEN_OUT");
        std::vector<std::string> faults;
        for (const std::string& screen : walk.screens)
        {
            ScreenReport report;
            GoldenImage::Picture frame;
            const bool read = ReadReport(AppendPathName(out, screen + ".txt"), report) && GoldenImage::ReadPicture(AppendPathName(out, screen + ".png"), frame);
            EXPECT_TRUE(read) << "the screen " << screen << " was not reported and captured at " << size.width << "x" << size.height;
            if (!read)
                continue;
            const std::vector<std::string> found = JudgeScreen(screen, report, frame, size.golden);
            faults.insert(faults.end(), found.begin(), found.end());
            const GoldenImage::Picture small = frame.width > 640 ? Halved(frame) : frame;
            if (goldenOut != nullptr && walk.golden)
            {
                EXPECT_TRUE(WritePicture(small, AppendPathName(goldenOut, screen + "-" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png")));
            }
            else if (size.golden && walk.golden)
            {
                EXPECT_TRUE(GoldenImage::MatchesReference(small, GoldenPath(screen, size))) << screen << " at " << size.width << "x" << size.height;
            }
        }
        std::string all;
        for (const std::string& fault : faults)
            all += fault + "\n";
        EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:\n" << all;
        std::system(("rm -rf '" + bundle + "'").c_str());
    }

    std::string CaseName(const testing::TestParamInfo<std::tuple<int, int>>& info)
    {
        const ScreenSize& size = kSizes[std::get<1>(info.param)];
        return std::string(kWalks[std::get<0>(info.param)].name) + "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
    }

    INSTANTIATE_TEST_SUITE_P(Walks, GameLayoutTest, testing::Combine(testing::Range(0, int(std::size(kWalks))), testing::Range(0, int(std::size(kSizes)))),
        CaseName);
}
