// The character carousel as the default data holds it, opened at start by a tap on its HUD button
// in a recorded feed, on saved selection 1 (unlocked) beside a locked card, and captured once the
// window's slide and the cards' scale tweens have settled; compared with the reference beside the
// host tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Scripts/Game/GameTexts.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Scripts/Game/GameLogSupport.h"
#include "tests/Scripts/Game/Menus/GameFrameCapture.h"
#include "tests/Support/BuildPaths.h"
#include "tools/DefaultData/Game/CarouselCardContent.h"
#include "tools/DefaultData/Game/PortraitContent.h"
#include "tools/DefaultData/Game/UnlockContent.h"

namespace GamePlayer
{
    namespace CarouselImage
    {
        const std::string kReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/CarouselReference.png";
        // The tap comes once the loading scene has handed over to the play scene, as the settings
        // window's golden image taps; 90 frames later every slide and scale tween is over.
        constexpr int kTapFrame = 183;
        constexpr int kFrames = 273;
        // The default catalog's first three characters: the starter, the one unlocked here and the
        // locked one after it.
        const char* const kStarterPortrait = "Portraits/Rookie";
        const char* const kSelectedPortrait = "Portraits/Blitz";
        const char* const kLockedPortrait = "Portraits/Weave";
        constexpr int kSelectedVariant = 1;
        // The card's portrait is 90 px square, 20 above the card's middle; the strip stands 10
        // above the window's middle.
        constexpr float kPortraitSize = 90.0f;
        constexpr float kPortraitRise = 20.0f;
        constexpr float kStripRise = 10.0f;
        // The badge: 32 px square, 56 right of and 80 above the card's middle.
        constexpr float kBadgeX = 56.0f;
        constexpr float kBadgeRise = 80.0f;

        bool Near(const uint8_t* p, int r, int g, int b, int within)
        {
            return std::abs(p[0] - r) <= within && std::abs(p[1] - g) <= within && std::abs(p[2] - b) <= within;
        }

        std::string Pixel(const uint8_t* p)
        {
            return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
        }

        TEST(CarouselGoldenImage, TheCarouselOpenedOnItsSavedSelectionMatchesTheReference)
        {
            const std::string feed = "# A tap on the carousel's button.\n" + TapFromTopLeft(kTapFrame, kCarouselButtonX, kCarouselButtonY);
            const GameFrameCapture capture = CaptureGameFrame("carousel", { { GameTexts::kSelectedCharacterKey, 1 }, { std::string("Blitz") + GameTexts::kUnlockedSuffix, 1 } },
                feed, kFrames);
            const GoldenImage::Picture& frame = capture.frame;
            ASSERT_TRUE(capture.read) << GoldenImage::Describe(capture.run);
            const LoggedBesideLogin logged = SplitLoginMessages(capture.run.out);
            EXPECT_EQ(logged.others, std::vector<std::string>()) << GoldenImage::Describe(capture.run);
            EXPECT_TRUE(logged.loginOutcomes == 1 && logged.announcedFirst) << GoldenImage::Describe(capture.run);
            const int centreX = frame.width / 2;
            const int stripY = frame.height / 2 - static_cast<int>(kStripRise);

            // The selected card at full size: its portrait's background fills a 90 px box whose
            // middle is the window's, its rise above the strip kept.
            const ColorRGBA32 selected = GetPortraitBackground(kSelectedPortrait);
            int minX = frame.width, maxX = -1, minY = frame.height, maxY = -1;
            for (int y = stripY - 120; y < stripY + 80; ++y)
                for (int x = centreX - 100; x < centreX + 100; ++x)
                    if (Near(frame.At(x, y), selected.r, selected.g, selected.b, 10))
                    {
                        minX = std::min(minX, x), maxX = std::max(maxX, x);
                        minY = std::min(minY, y), maxY = std::max(maxY, y);
                    }
            ASSERT_GE(maxX, 0) << "no pixel of the selected portrait's background";
            const std::string box = std::to_string(minX) + ".." + std::to_string(maxX) + " x " + std::to_string(minY) + ".." + std::to_string(maxY);
            EXPECT_LE(std::abs(minX + maxX + 1 - 2 * centreX), 2) << box;
            EXPECT_LE(std::abs(minY + maxY + 1 - 2 * (stripY - static_cast<int>(kPortraitRise))), 2) << box;
            EXPECT_LE(std::abs(maxX + 1 - minX - static_cast<int>(kPortraitSize)), 2) << box;
            EXPECT_LE(std::abs(maxY + 1 - minY - static_cast<int>(kPortraitSize)), 2) << box;
            // Its badge is the sprite of its variant: the disc in the middle, the rim at a corner.
            const uint8_t* badgeMiddle = frame.At(centreX + static_cast<int>(kBadgeX), stripY - static_cast<int>(kBadgeRise));
            const uint8_t* badgeCorner = frame.At(centreX + static_cast<int>(kBadgeX) - 14, stripY - static_cast<int>(kBadgeRise) + 14);
            const CardBadgeColours& badge = kCardBadgeColours[kSelectedVariant];
            EXPECT_TRUE(Near(badgeMiddle, badge.disc.r, badge.disc.g, badge.disc.b, 12)) << Pixel(badgeMiddle);
            EXPECT_TRUE(Near(badgeCorner, badge.rim.r, badge.rim.g, badge.rim.b, 12)) << Pixel(badgeCorner);

            // The neighbours at the cards' normal scale, a spacing away on either side: below the
            // face, the portrait's lower corners show its background, the unlocked one's as drawn
            // and the locked one's at half alpha over the card's back beside it.
            const float scale = kCarouselNormalScale;
            const int half = static_cast<int>(kPortraitSize * scale / 2.0f);
            const int portraitY = stripY - static_cast<int>(kPortraitRise * scale);
            const int spacing = static_cast<int>(kCarouselSpacing);
            const uint8_t* back = frame.At(centreX + spacing - half - 6, portraitY);
            const ColorRGBA32 locked = GetPortraitBackground(kLockedPortrait);
            const ColorRGBA32 starter = GetPortraitBackground(kStarterPortrait);
            for (int side : { -1, 1 })
            {
                const uint8_t* lockedCorner = frame.At(centreX + spacing + side * (half - 3), portraitY + half - 3);
                EXPECT_TRUE(Near(lockedCorner, (locked.r + back[0]) / 2, (locked.g + back[1]) / 2, (locked.b + back[2]) / 2, 10))
                    << "locked corner " << side << " " << Pixel(lockedCorner) << " over the back " << Pixel(back);
                const uint8_t* starterCorner = frame.At(centreX - spacing + side * (half - 3), portraitY + half - 3);
                EXPECT_TRUE(Near(starterCorner, starter.r, starter.g, starter.b, 10)) << "unlocked corner " << side << " " << Pixel(starterCorner);
            }
            // The padlock's body over the locked card's face, none over the unlocked one's.
            const auto lockBody = [](const uint8_t* p) { return Near(p, kCardLockBody.r, kCardLockBody.g, kCardLockBody.b, 12); };
            EXPECT_GT(GoldenImage::CountIn(frame, centreX + spacing - 8, portraitY - 8, centreX + spacing + 8, portraitY + 8, lockBody), 10);
            EXPECT_EQ(GoldenImage::CountIn(frame, centreX - spacing - 8, portraitY - 8, centreX - spacing + 8, portraitY + 8, lockBody), 0);
            EXPECT_TRUE(GoldenImage::MatchesReference(frame, kReferencePath));
        }
    }
}
