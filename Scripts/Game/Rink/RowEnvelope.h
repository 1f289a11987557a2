// The difficulty envelope of a layout row: a base, a rise to base plus peak, a fall to the sustain
// level, a plateau and a fall back to the base, inside a window that leaves a margin of the row at
// the base at each end; and the scene component that shows one and copies its edits into it.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    struct RowEnvelope : TarmicObject
    {
        TARMIC_CLASS(RowEnvelope, TarmicObject, "Game", "RowEnvelope")
        TARMIC_FIELD(float, peak, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, length, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, baseValue, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, margin, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, attackEnd, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, decayEnd, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, sustainEnd, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, sustainLevel, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Evaluate)
        TARMIC_METHOD(Scale)
        TARMIC_METHOD(Sample)
#define GAME_ROW_ENVELOPE_ACCESSORS(field) \
    TARMIC_METHOD_NAMED("get_" #field, Get_##field) \
    TARMIC_METHOD_NAMED("set_" #field, Set_##field) \
    float Get_##field() { return field; } \
    void Set_##field(float value) { field = value; }
        GAME_ROW_ENVELOPE_ACCESSORS(peak)
        GAME_ROW_ENVELOPE_ACCESSORS(length)
        GAME_ROW_ENVELOPE_ACCESSORS(baseValue)
        GAME_ROW_ENVELOPE_ACCESSORS(margin)
        GAME_ROW_ENVELOPE_ACCESSORS(attackEnd)
        GAME_ROW_ENVELOPE_ACCESSORS(decayEnd)
        GAME_ROW_ENVELOPE_ACCESSORS(sustainEnd)
        GAME_ROW_ENVELOPE_ACCESSORS(sustainLevel)
#undef GAME_ROW_ENVELOPE_ACCESSORS

        static RowEnvelope* New();
        // The defaults: peak 1, length 1, base 0, margin 0.5, attack to 0.25, decay to 0.5,
        // sustain to 0.75 at 0.75 of the peak.
        void Construct();
        // The value at t, a fraction of the row.
        float Evaluate(float t);
        float Scale(float t) { return t * length; }
        OrvixEngine::Vector2 Sample(float t) { return OrvixEngine::Vector2{ Scale(t), Evaluate(t) }; }
    };

    // Holds an envelope and, every frame, copies its eight values into it.
    struct RowLayout : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(RowLayout, OrvixEngine::TarmicBehaviour, "Game", "RowLayout")
        TARMIC_FIELD(RowEnvelope*, envelope, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, peak, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, length, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, baseValue, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, margin, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, attackEnd, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, decayEnd, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, sustainEnd, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, sustainLevel, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(CopyToEnvelope)
        TARMIC_METHOD(GetEnvelope)

        void Construct();
        void Awake();
        void Update() { CopyToEnvelope(); }
        void CopyToEnvelope();
        RowEnvelope* GetEnvelope() { return envelope; }
    };
}

TARMIC_EXTERN_TABLE(Game::RowEnvelope)
TARMIC_EXTERN_TABLE(Game::RowLayout)
