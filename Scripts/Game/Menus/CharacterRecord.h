// One playable character: its texts, look and categories, and its unlocked flag in the store.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace Game
{
    using FloatTriple = Tarmic::Array<float>;

    struct CharacterRecord : TarmicObject
    {
        TARMIC_CLASS(CharacterRecord, TarmicObject, "Game", "CharacterRecord")
        TARMIC_FIELD(TarmicString*, name, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, text1, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, text2, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, text3, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, text4, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, text5, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, displayName, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, skinName, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, portraitPath, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, firstCategory, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, secondCategory, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, thirdCategory, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, part1, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, part2, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, part3, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, priceLabel, Tarmic::kFieldPublic)
        TARMIC_CONSTANT(float, RewardBonus, 5.0f)
        // Balance tables, indexed by the character variant 0 to 2.
        TARMIC_STATIC_FIELD(FloatTriple*, RewardDuration, Tarmic::kFieldPublic) // kind 10
        TARMIC_STATIC_FIELD(FloatTriple*, RewardScale, Tarmic::kFieldPublic)
        TARMIC_STATIC_FIELD(FloatTriple*, BoostFactor, Tarmic::kFieldPublic) // kind 4
        TARMIC_STATIC_FIELD(FloatTriple*, BrakeFactor, Tarmic::kFieldPublic)
        TARMIC_STATIC_FIELD(FloatTriple*, MaxSpeedFactor, Tarmic::kFieldPublic) // kind 2
        TARMIC_STATIC_FIELD(FloatTriple*, AccelerationFactor, Tarmic::kFieldPublic)
        TARMIC_STATIC_FIELD(FloatTriple*, EvadeDuration, Tarmic::kFieldPublic) // kind 5
        TARMIC_STATIC_CONSTRUCTOR(MakeTables)
        TARMIC_METHOD(IsUnlocked)
        TARMIC_METHOD(SetUnlocked)
        TARMIC_METHOD(ApplyLook)

        static CharacterRecord* New(TarmicString* name, TarmicString* text1, TarmicString* text2, TarmicString* text3, TarmicString* text4,
            TarmicString* text5, TarmicString* displayName, TarmicString* skinName, TarmicString* portraitPath, int32_t firstCategory,
            int32_t secondCategory, int32_t thirdCategory);
        // The balance tables; also made by the first record.
        static void MakeTables();

        bool IsUnlocked();
        // Writes 1 or 0 under the name and the suffix; the reward-bonus character also sets the flag.
        void SetUnlocked(bool unlocked);
        // The record on the player's character: its variant and kind, then its skin and three parts.
        void ApplyLook();
    };
}
