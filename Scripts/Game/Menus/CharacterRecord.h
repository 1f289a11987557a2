// One playable character: its texts, look, variant and kind, its outfit attachments, and its
// unlocked flag in the store. And the per-variant tuning tables the play rules read.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/ValueTypes.h"

namespace Game
{
    using FloatTriple = Tarmic::Array<float>;

    // Multipliers indexed by the player's variant 0 to 2, made once.
    struct CharacterTuningTables : TarmicObject
    {
        TARMIC_CLASS(CharacterTuningTables, TarmicObject, "Game", "CharacterTuningTables", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(FloatTriple*, RewardDuration, Tarmic::kFieldPublic) // the end-of-run reward
        TARMIC_STATIC_FIELD(FloatTriple*, RewardScale, Tarmic::kFieldPublic) // the duel
        TARMIC_STATIC_FIELD(FloatTriple*, BoostFactor, Tarmic::kFieldPublic) // kind 4
        TARMIC_STATIC_FIELD(FloatTriple*, BrakeFactor, Tarmic::kFieldPublic) // the duel
        TARMIC_STATIC_FIELD(FloatTriple*, MaxSpeedFactor, Tarmic::kFieldPublic) // kind 2
        TARMIC_STATIC_FIELD(FloatTriple*, AccelerationFactor, Tarmic::kFieldPublic) // the swipe window
        TARMIC_STATIC_FIELD(FloatTriple*, EvadeDuration, Tarmic::kFieldPublic) // kind 5
        TARMIC_STATIC_CONSTRUCTOR(MakeTables)

        // Also made by the first record, and by a reader that finds them missing.
        static void MakeTables();
    };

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
        TARMIC_FIELD(TarmicString*, look, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, portraitPath, Tarmic::kFieldPublic)
        // 1: shown with portrait and lock state only, never playable.
        TARMIC_FIELD(int32_t, availability, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, variant, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, kind, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, attachment1, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, attachment2, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, attachment3, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, lockedLabel, Tarmic::kFieldPublic)
        TARMIC_METHOD(IsUnlocked)
        TARMIC_METHOD(SetUnlocked)
        TARMIC_METHOD(GetVariantLabel)
        TARMIC_METHOD(GetKindDescription)
        TARMIC_METHOD(GetKindColour)
        TARMIC_METHOD(ApplyToPlayer)
        TARMIC_METHOD(GetName)
        TARMIC_METHOD(GetDisplayName)
        TARMIC_METHOD(GetLook)
        TARMIC_METHOD(GetPortraitPath)
        TARMIC_METHOD(GetAvailability)
        TARMIC_METHOD(GetVariant)
        TARMIC_METHOD(GetKind)
        TARMIC_METHOD(GetAttachment1)
        TARMIC_METHOD(SetAttachment1)
        TARMIC_METHOD(GetAttachment2)
        TARMIC_METHOD(SetAttachment2)
        TARMIC_METHOD(GetAttachment3)
        TARMIC_METHOD(SetAttachment3)
        TARMIC_METHOD(GetLockedLabel)
        TARMIC_METHOD(SetLockedLabel)

        static CharacterRecord* New(TarmicString* name, TarmicString* text1, TarmicString* text2, TarmicString* text3, TarmicString* text4,
            TarmicString* text5, TarmicString* displayName, TarmicString* look, TarmicString* portraitPath, int32_t availability,
            int32_t variant, int32_t kind);

        bool IsUnlocked();
        // Writes the value under the name and the suffix; 1 on the bonus character also sets the
        // reward-bonus flag, which nothing here clears.
        void SetUnlocked(int32_t value);
        // The localized label of the variant; anything but 1 and 2 reads as the first.
        TarmicString* GetVariantLabel();
        // Kinds 1 to 11: the prefix, the kind's localized text, the suffix; else empty.
        TarmicString* GetKindDescription();
        // Opaque; white for a kind without a colour.
        OrvixEngine::Color GetKindColour();
        // The play scene's character (else the scene's one character): its variant and kind, then the
        // look and three attachments on its outfit. Without a character it logs a warning.
        void ApplyToPlayer();

        TarmicString* GetName() { return name; }
        TarmicString* GetDisplayName() { return displayName; }
        TarmicString* GetLook() { return look; }
        TarmicString* GetPortraitPath() { return portraitPath; }
        int32_t GetAvailability() { return availability; }
        int32_t GetVariant() { return variant; }
        int32_t GetKind() { return kind; }
        TarmicString* GetAttachment1() { return attachment1; }
        void SetAttachment1(TarmicString* value) { attachment1 = value; }
        TarmicString* GetAttachment2() { return attachment2; }
        void SetAttachment2(TarmicString* value) { attachment2 = value; }
        TarmicString* GetAttachment3() { return attachment3; }
        void SetAttachment3(TarmicString* value) { attachment3 = value; }
        TarmicString* GetLockedLabel() { return lockedLabel; }
        void SetLockedLabel(TarmicString* value) { lockedLabel = value; }
    };
}

TARMIC_EXTERN_TABLE(Game::CharacterTuningTables)
TARMIC_EXTERN_TABLE(Game::CharacterRecord)
