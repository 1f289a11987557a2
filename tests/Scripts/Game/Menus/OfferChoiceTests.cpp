// The offers panel's choice of offers, the gift's amounts and the rewarded video's coins, on the
// values alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Game/Menus/OptionsPanel.h"
#include "Scripts/Game/Play/GameController.h"

namespace
{
    using Game::OfferChoice;
    using Game::OfferInputs;
    using Game::OptionsPanel;

    // Below the price, not rated, a video ready, the first gift: the values each case changes.
    OfferInputs Base()
    {
        // The values are matched by position, so this line must keep the order OfferInputs
        // expects. With a balance of 10 against a price of 100, and play 5, neither unlock nor
        // rate applies, which leaves gift and video.
        return OfferInputs{ 10, 100, 5, false, 0, 0, 3600, true, false };
    }

    TEST(OfferChoice, AtMostTwoOffersShowAndEachFollowsItsRule)
    {
        struct Case
        {
            const char* name;
            OfferInputs in;
            bool gift, rate, unlock, video;
        };
        // Each row gets its own Base() to change, so a value set for one row cannot leak into the
        // next.
        auto with = [](auto change) {
            OfferInputs in = Base();
            change(in);
            return in;
        };
        // Gift is the offer that gives way: at play 8 with a balance of 10, rate and video fill
        // both places. Rate is expected at plays 0, 8, 16 and 32 but not at 24, so a plain test
        // for multiples of 8 would fail here. Some rows switch the video off to leave the rate
        // rule alone in question.
        const Case cases[] = {
            { "play 8, poor, a video: rate and video, the gift gives way", with([](OfferInputs& in) { in.playCount = 8; }), false, true, false, true },
            { "play 1: no video whatever the balance", with([](OfferInputs& in) { in.playCount = 1; }), true, false, false, false },
            { "play 2: the video from the second play", with([](OfferInputs& in) { in.playCount = 2; }), true, false, false, true },
            { "play 16: rate", with([](OfferInputs& in) { in.playCount = 16; in.videoReady = false; }), true, true, false, false },
            { "play 17: no rate", with([](OfferInputs& in) { in.playCount = 17; in.videoReady = false; }), true, false, false, false },
            { "play 24: no rate (a multiple of 8 only)", with([](OfferInputs& in) { in.playCount = 24; in.videoReady = false; }), true, false, false, false },
            { "play 32: rate", with([](OfferInputs& in) { in.playCount = 32; in.videoReady = false; }), true, true, false, false },
            { "play 0: rate (0 is a multiple of 8)", with([](OfferInputs& in) { in.playCount = 0; }), true, true, false, false },
            { "rated: never rate", with([](OfferInputs& in) { in.playCount = 8; in.rated = true; }), true, false, false, true },
            { "no ad ready: no video", with([](OfferInputs& in) { in.videoReady = false; }), true, false, false, false },
            { "a video used: no video", with([](OfferInputs& in) { in.videoUsed = true; }), true, false, false, false },
            { "the balance covers the price: unlock, no video", with([](OfferInputs& in) { in.balance = 100; }), true, false, true, false },
            { "rich at play 8: rate and unlock", with([](OfferInputs& in) { in.balance = 250; in.playCount = 8; }), false, true, true, false },
        };
        for (const Case& c : cases)
        {
            const OfferChoice choice = OptionsPanel::Choose(c.in);
            EXPECT_EQ(choice.gift, c.gift) << c.name;
            EXPECT_EQ(choice.rate, c.rate) << c.name;
            EXPECT_EQ(choice.unlock, c.unlock) << c.name;
            EXPECT_EQ(choice.video, c.video) << c.name;
            // The sum is taken from the result itself, so the limit of two is tested even when a
            // flag differs from its row.
            const int shown = int(choice.gift) + int(choice.rate) + int(choice.unlock) + int(choice.video);
            EXPECT_LE(shown, 2) << c.name;
        }
    }

    TEST(OfferChoice, ALaterGiftWaitsInWholeMinutesRoundedUpAndTheFirstNeverWaits)
    {
        struct Case
        {
            int32_t step, elapsed, wait;
            bool waiting;
            int32_t minutes;
        };
        // 3000 of 3600 seconds leaves 600, which is 10 minutes. 3540 leaves 60 and shows 1, 3539
        // leaves 61 and shows 2, and 3599 leaves a single second and still shows 1. At 3600 the
        // wait is over, so the boundary itself counts as pressable.
        const Case cases[] = {
            { 1, 3000, 3600, true, 10 },
            { 1, 3599, 3600, true, 1 },
            { 1, 3540, 3600, true, 1 },
            { 1, 3539, 3600, true, 2 },
            { 1, 3600, 3600, false, 0 },
            { 1, 0, 0, false, 0 },
            // The first gift is pressable whatever the stamp.
            { 0, 0, 3600, false, 0 },
            { 0, -50, 3600, false, 0 },
        };
        for (const Case& c : cases)
        {
            OfferInputs in = Base();
            in.giftStep = c.step;
            in.secondsSinceGift = c.elapsed;
            in.giftWait = c.wait;
            const OfferChoice choice = OptionsPanel::Choose(in);
            EXPECT_EQ(choice.giftWaiting, c.waiting) << c.step << " " << c.elapsed << " " << c.wait;
            EXPECT_EQ(choice.waitMinutes, c.minutes) << c.step << " " << c.elapsed << " " << c.wait;
        }
    }

    TEST(GiftAmount, TheFirstGiftIsThePriceAndLaterOnesAreTenthsRoundedHalfToEvenInTens)
    {
        // For the first gift the draw of 65 must not matter; the same draw gives 60 in the table
        // of later gifts below.
        EXPECT_EQ(Game::GameController::GiftAmount(65, true, 250), 250);
        // 65 is 6.5 tens and goes to the even 6, 75 is 7.5 and goes to 8, 145 is 14.5 and goes to
        // 14. Rounding halves up would give 70, 90 and 150 for 65, 85 and 145, so those rows tell
        // the two rules apart.
        const struct
        {
            int32_t draw;
            int32_t amount;
        } cases[] = { { 50, 50 }, { 54, 50 }, { 55, 60 }, { 65, 60 }, { 75, 80 }, { 85, 80 }, { 96, 100 }, { 145, 140 }, { 150, 150 } };
        // The price stays 250 here and is no row's expected amount, so a later gift that used it
        // would show.
        for (const auto& c : cases)
            EXPECT_EQ(Game::GameController::GiftAmount(c.draw, false, 250), c.amount) << c.draw;
    }

    TEST(RewardAmount, OnlyAWholeNonNegativeAmountTheBalanceCanTakeIsGranted)
    {
        // A null amount still makes a table, with the key present and its value null, which is a
        // different input from the null record further down.
        auto record = [](TarmicObject* amount) {
            System::Collections::Hashtable* table = System::Collections::Hashtable::New();
            table->set_Item(Tarmic::StringNewUTF8("amount"), amount);
            return table;
        };
        auto boxInt = [](int64_t value) { return Tarmic::ValueBox(Tarmic::ClassOf<int64_t>(), &value); };
        auto boxDouble = [](double value) { return Tarmic::ValueBox(Tarmic::ClassOf<double>(), &value); };
        const int32_t max = std::numeric_limits<int32_t>::max();
        // With a balance of 5, max - 5 brings the sum exactly to the int32 maximum and is granted,
        // while max - 4 would go one past it and is refused whole, not cut down. 12.0 passes
        // because it has no fraction; the string "30" is refused, not parsed.
        const struct
        {
            const char* name;
            TarmicObject* reward;
            int32_t balance;
            bool read;
            int32_t amount;
        } cases[] = {
            { "a whole amount", record(boxInt(30)), 5, true, 30 },
            { "a whole double", record(boxDouble(12.0)), 5, true, 12 },
            { "nothing", record(boxInt(0)), 5, true, 0 },
            { "all the balance can take", record(boxInt(max - 5)), 5, true, max - 5 },
            { "one more than it can take", record(boxInt(int64_t(max) - 4)), 5, false, 0 },
            { "negative", record(boxInt(-3)), 5, false, 0 },
            { "a fraction", record(boxDouble(2.5)), 5, false, 0 },
            { "not a number", record(Tarmic::StringNewUTF8("30")), 5, false, 0 },
            { "no amount", record(nullptr), 5, false, 0 },
            { "no record", nullptr, 5, false, 0 },
            { "no table", Tarmic::StringNewUTF8("amount"), 5, false, 0 },
        };
        for (const auto& c : cases)
        {
            // No row expects -1, so the accepted amount of 0 is proved to have been written and
            // not merely left over.
            int32_t amount = -1;
            EXPECT_EQ(OptionsPanel::RewardAmountOf(c.reward, c.balance, amount), c.read) << c.name;
            // A refused row checks the return value alone; its 0 is a filler, and the test sets no
            // rule for what the output then holds.
            if (c.read)
            {
                EXPECT_EQ(amount, c.amount) << c.name;
            }
        }
    }
}
