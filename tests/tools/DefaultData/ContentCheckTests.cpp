// The content check: every kind of the character catalog's three enumerations that the game's code
// acts on has a character that can be obtained, and every prop, hazard, enemy and contact kind the
// rink's builder can place stands in at least one piece. It prints what holds each one and fails
// on the first that nothing holds.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Scripts/Game/Data/GameEnums.h"
#include "Scripts/Game/GameTexts.h"
#include "tests/Support/LogCapture.h"
#include "tools/DefaultData/Game/CharacterData.h"
#include "tools/DefaultData/Game/GameDataFile.h"
#include "tools/DefaultData/Game/RinkPieceData.h"

namespace
{
    template<class E>
    std::vector<std::string> Members()
    {
        const Tarmic::EnumTable& table = TarmicEnumTable(static_cast<E*>(nullptr));
        std::vector<std::string> names;
        for (size_t i = 0; i < table.m_Count; ++i)
            names.push_back(table.m_Values[i].m_Name);
        return names;
    }

    std::string Holders(const std::vector<std::string>& holders)
    {
        std::string text;
        std::set<std::string> named;
        for (const std::string& holder : holders)
            if (named.insert(holder).second)
                text += (text.empty() ? "" : ", ") + holder;
        return text.empty() ? std::string("NOTHING") : text;
    }

    // Prints one line a kind and counts those nothing holds.
    int Report(const char* what, const std::vector<std::string>& coded, std::map<std::string, std::vector<std::string>>& held)
    {
        int missing = 0;
        for (const std::string& kind : coded)
        {
            std::printf("%-10s %-20s %s\n", what, kind.c_str(), Holders(held[kind]).c_str());
            missing += held[kind].empty() ? 1 : 0;
        }
        return missing;
    }

    TEST(ContentCheck, EveryCodedCharacterKindHasAnObtainableCharacter)
    {
        LogCapture log;
        GameDataFile file;
        ASSERT_TRUE(file.Load(GetCharacterDataPath()));
        ASSERT_TRUE(CheckCharacterTable(file)) << log.Problems();
        std::map<std::string, std::vector<std::string>> kinds, looks, variants;
        const nlohmann::json& characters = file.Root().at(GameTexts::kCharactersKey);
        // A character is obtained by the unlock screen's draw (a "Starter" card), or is unlocked
        // from the first play; a "Regular" card is the carousel's locked teaser and is never played.
        std::vector<std::string> unobtainable;
        for (const nlohmann::json& character : characters)
        {
            const std::string name = character.at(GameTexts::kNameKey).get<std::string>();
            const std::string look = character.at(GameTexts::kLookKey).get<std::string>();
            const bool unlocked = character.value(GameTexts::kUnlockedKey, false);
            const std::string how = look == "Starter" ? (unlocked ? "first play" : "unlock screen") : look == "Special" ? (unlocked ? "first play" : "never") : "teaser";
            const std::string held = name + " (" + how + ")";
            looks[look].push_back(held);
            variants[character.value(GameTexts::kVariantKey, std::string("Rookie"))].push_back(held);
            if (how != "teaser")
                kinds[character.at(GameTexts::kKindKey).get<std::string>()].push_back(held);
            if (how == "never")
                unobtainable.push_back(name);
            EXPECT_NE(character.at(GameTexts::kDisplayNameKey).get<std::string>(), character.value(GameTexts::kVariantKey, std::string("Rookie")))
                << name << ": its card shows the same text as name and rank";
        }
        // The kinds the game describes (and acts on) are those with a description key: all but the
        // plain first one.
        std::vector<std::string> codedKinds = Members<Game::CharacterKind>();
        ASSERT_EQ(codedKinds.size(), std::size(GameTexts::kKindKeys) + 1);
        codedKinds.erase(codedKinds.begin());
        int missing = Report("kind", codedKinds, kinds);
        missing += Report("look", Members<Game::CharacterLook>(), looks);
        missing += Report("variant", Members<Game::CharacterVariant>(), variants);
        EXPECT_EQ(missing, 0) << "a coded kind, look or variant has no obtainable character";
        EXPECT_TRUE(unobtainable.empty()) << Holders(unobtainable) << " can never be obtained";
    }

    TEST(ContentCheck, EveryPropHazardEnemyAndContactKindStandsInAPiece)
    {
        LogCapture log;
        GameDataFile file;
        RinkData data;
        ASSERT_TRUE(file.Load(GetRinkDataPath()));
        ASSERT_TRUE(ReadRinkData(file, data)) << log.Problems();
        std::map<std::string, std::vector<std::string>> components, kinds;
        const char* const kKinds[] = { "Obstacle", "Hole", "Goalie", "Enemy", "StumblingObstacle", "Scenery" };
        int mainPieces = 0;
        for (const RinkPieceDesc& piece : data.pieces)
        {
            mainPieces += piece.path.rfind(std::string(GameTexts::kMainPieceFolder) + "/", 0) == 0 ? 1 : 0;
            if (!piece.component.empty())
                components[piece.component].push_back(piece.path);
            for (const RinkPartDesc& part : piece.parts)
            {
                if (!part.component.empty())
                    components[part.component].push_back(piece.path);
                const bool contact = part.type == RinkPartDesc::Type::Target || part.type == RinkPartDesc::Type::Prop || part.type == RinkPartDesc::Type::Opponent;
                if (contact)
                    kinds[kKinds[part.kind]].push_back(piece.path);
                // The goal's goalie is a contact target of the goalie kind.
                if (part.type == RinkPartDesc::Type::Goal)
                    kinds["Goalie"].push_back(piece.path);
                for (const RinkFieldDesc& field : part.fields)
                    if (field.name == "kind")
                        kinds[kKinds[field.number]].push_back(piece.path);
            }
        }
        std::vector<std::string> coded;
        for (const char* name : { "LevelPiece", "ChildColliderToggler", "DelayedSound", "EnemyPiece", "SkaterPiece", "ContactTarget", "RandomSpinner",
                 "LoopSoundSource", "RandomWaveProp", "RandomShowHideProp", "RandomMover", "TweenPatrol", "RandomRotateLoop", "EnemyController", "AnimatedProp",
                 "RandomRotator", "TweenBackAndForth", "LoopingPropMover", "RandomReplacement" })
        {
            // The builder's own table must know each: a type it cannot place is missing content too.
            const bool known = IsRinkComponent(name, RinkComponentRole::Piece) || IsRinkComponent(name, RinkComponentRole::Target) ||
                IsRinkComponent(name, RinkComponentRole::Opponent) || IsRinkComponent(name, RinkComponentRole::Component);
            EXPECT_TRUE(known) << name << " is not a component the builder can place";
            coded.push_back(name);
        }
        int missing = Report("prop", coded, components);
        missing += Report("contact", std::vector<std::string>(std::begin(kKinds), std::end(kKinds)), kinds);
        EXPECT_EQ(missing, 0) << "a prop, hazard or contact kind stands in no rink piece";
        // Enough main pieces that consecutive draws need not repeat one.
        EXPECT_GE(mainPieces, 16) << "main pieces: " << mainPieces;
    }
}
