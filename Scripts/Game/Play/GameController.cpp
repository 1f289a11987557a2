// The play scene's controller: its reference check and resting state at start, the camera switches,
// the read-outs and the real-time wait.
#include "Scripts/Game/Play/GameController.h"

#include <string>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/YieldInstructions.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/CharacterRecord.h"
#include "Scripts/Game/Rink/PrefabPlacer.h"
#include "Scripts/Game/Menus/PositionFollower.h"

namespace Game
{
    namespace
    {
        // The character kind whose variants lengthen the reward.
        constexpr int32_t kRewardKind = 10;
        // Seconds the reward-bonus flag adds to the reward.
        constexpr float kRewardBonus = 5.0f;

        bool IsSet(OrvixEngine::Object* reference)
        {
            return reference != nullptr && OrvixEngine::Object::IsNativeObjectAlive(reference);
        }

        void SetCameraEnabled(OrvixEngine::Behaviour* camera, bool enabled)
        {
            if (IsSet(camera))
                camera->SetEnabled(enabled);
        }

        void SetFollowerEnabled(OrvixEngine::Behaviour* camera, bool enabled)
        {
            if (!IsSet(camera))
                return;
            if (PositionFollower* follower = camera->GetComponent<PositionFollower>())
                follower->SetEnabled(enabled);
        }

        void WriteNumber(OrvixEngine::UI::Text* text, int32_t value)
        {
            if (IsSet(text))
                text->set_text(Tarmic::StringNewUTF8(std::to_string(value).c_str()));
        }
    }

    void GameController::Start()
    {
        // A scene loaded while a hint held time still (a restart during a hint) must not start frozen.
        OrvixEngine::Time::set_timeScale(1.0f);
        if (!HasAllReferences())
        {
            SetEnabled(false);
            return;
        }
        UseRunCamera();
        SetDistanceText(0);
        SetCoins(GetCoins());
        player->ResetTarget();
        player->Halt();
        hud->Hide(0.0f);
        pointsPopup->gameObject()->SetActive(false);
    }

    bool GameController::HasAllReferences()
    {
        const struct
        {
            const char* name;
            OrvixEngine::Object* reference;
        } references[] = {
            { "runCamera", runCamera },
            { "goalieCamera", goalieCamera },
            { "enemyCamera", enemyCamera },
            { "crashCamera", crashCamera },
            { "player", player },
            { "hud", hud },
            { "controlHint", controlHint },
            { "pointsPopup", pointsPopup },
            { "distanceText", distanceText },
            { "coinsText", coinsText },
            { "piecesRoot", piecesRoot },
            { "hintPanel", hintPanel },
        };
        bool complete = true;
        for (const auto& entry : references)
        {
            if (IsSet(entry.reference))
                continue;
            complete = false;
            const std::string message = std::string(GameTexts::kMissingReferenceError) + entry.name;
            OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8(message.c_str()), this);
        }
        return complete;
    }

    void GameController::UseCamera(OrvixEngine::Behaviour* active)
    {
        OrvixEngine::Behaviour* const cameras[] = { runCamera, goalieCamera, enemyCamera, crashCamera };
        for (OrvixEngine::Behaviour* camera : cameras)
            SetCameraEnabled(camera, camera == active);
    }

    void GameController::UseRunCamera()
    {
        UseCamera(runCamera);
        SetFollowerEnabled(enemyCamera, true);
    }

    void GameController::UseCrashCamera()
    {
        UseCamera(crashCamera);
        SetFollowerEnabled(crashCamera, false);
        OrvixEngine::Debug::Log(Tarmic::StringNewUTF8(GameTexts::kCrashCameraLine));
    }

    void GameController::SetDistanceText(int32_t value)
    {
        distance = value;
        WriteNumber(distanceText, value);
    }

    int32_t GameController::GetCoins()
    {
        return SaveData::Instance()->GetCoins();
    }

    void GameController::SetCoins(int32_t value)
    {
        SaveData::Instance()->SetCoins(value);
        WriteNumber(coinsText, value);
    }

    float GameController::RewardDuration()
    {
        float seconds = OrvixEngine::Random::Range(player->minReward, player->maxReward);
        if (SaveData::Instance()->GetRewardBonusFlag() == 1)
            seconds += kRewardBonus;
        if (CharacterTuningTables::RewardDuration == nullptr)
            CharacterTuningTables::MakeTables();
        return seconds * player->KindFactor(CharacterTuningTables::RewardDuration, kRewardKind);
    }

    void GameController::PlaceFormationRoutine(OrvixEngine::Vector3 centre, bool alongDepth)
    {
        FormationRoutine* routine = static_cast<FormationRoutine*>(Tarmic::ObjectNew(FormationRoutine::Class()));
        routine->centre = centre;
        routine->alongDepth = alongDepth;
        TimedRoutine::Run(this, routine);
    }

    OrvixEngine::Vector3 FormationRoutine::SpawnPoint(int32_t index)
    {
        const float offset = -3.0f + 1.5f * static_cast<float>(index);
        return alongDepth ? OrvixEngine::Vector3{ centre.x, 1.0f, offset } : OrvixEngine::Vector3{ centre.x + offset, 1.0f, centre.z + 2.0f };
    }

    bool FormationRoutine::MoveNext()
    {
        if (placed > 0 && !Waited(kGap))
            return true;
        if (placed == kCount)
            return false;
        PrefabPlacer* placer = PrefabPlacer::Instance();
        if (placer == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(placer))
        {
            OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8(GameTexts::kNoPrefabPlacerError), nullptr);
            return false;
        }
        placer->Place(placer->RandomPrefab(), SpawnPoint(OrvixEngine::Random::Range(0, 5)));
        ++placed;
        Next();
        return true;
    }

    OrvixEngine::Coroutine* GameController::WaitRealtime(float seconds)
    {
        return StartCoroutine(static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(RealtimeWait::New(seconds))));
    }

    RealtimeWait* RealtimeWait::New(float seconds)
    {
        RealtimeWait* wait = static_cast<RealtimeWait*>(Tarmic::ObjectNew(RealtimeWait::Class()));
        wait->seconds = seconds;
        wait->elapsed = 0.0f;
        return wait;
    }

    bool RealtimeWait::MoveNext()
    {
        elapsed += OrvixEngine::Time::get_unscaledDeltaTime();
        return elapsed < seconds;
    }
}
