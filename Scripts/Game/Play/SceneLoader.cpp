// The scene loaders' start-up and loading, and the level spawner's rows.
#include "Scripts/Game/Play/SceneLoader.h"

#include <string>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Audio/SoundSettings.h"
#include "Scripts/Game/Data/BoxedNumber.h"
#include "Scripts/Game/Data/CharacterCatalog.h"
#include "Scripts/Game/Data/RandomLineTable.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/Game/Rink/RowEnvelope.h"
#include "Scripts/Game/Services/AdsManager.h"
#include "Scripts/Game/Services/AnalyticsManager.h"
#include "Scripts/Game/Services/SocialManager.h"

namespace Game
{
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;

    namespace
    {
        TarmicString* S(const char* text) { return Tarmic::StringNewUTF8(text); }

        // Runs one step; what it raises is logged with the step's name and goes no further.
        template<class F>
        void RunStep(const char* name, F step)
        {
            try
            {
                step();
            }
            catch (const Tarmic::ScriptException& exception)
            {
                OrvixEngine::Debug::LogError(S(("The start-up step \"" + std::string(name) + "\" failed: " +
                                                   Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(exception.Object())))
                                                   .c_str()),
                    nullptr);
            }
        }
    }

    void SceneLoader::Awake()
    {
        s_Instance = this;
        if (!initialised)
        {
            initialised = true;
            RunStartup();
        }
        RunStep("social refresh", [] {
            SocialManager* social = SocialManager::Instance();
            if (social->IsLoggedIn())
                social->Refresh();
        });
        RunStep("ad caching", [] { AdsManager::Instance()->CacheInterstitial(); });
    }

    void SceneLoader::RunStartup()
    {
        RunStep("ad caching", [] { AdsManager::Instance()->CacheInterstitial(); });
        RunStep("analytics", [] { AnalyticsManager::StartSessions(); });
        // The built-in opponents' entries are made once here: the friends board and the level's
        // friend markers list them from the first scene on.
        RunStep("social tables", [] {
            SocialManager* social = SocialManager::Instance();
            social->Setup();
            social->InitEntries();
        });
        RunStep("level layout", [] {
            LevelBuilder* builder = LevelBuilder::Instance();
            builder->Setup();
            builder->LoadLayout();
        });
        RunStep("character catalog", [] { CharacterCatalog::Instance()->Load(); });
        RunStep("line table", [] { RandomLineTable::Instance()->Load(); });
        RunStep("sound volumes", [] {
            if (!SoundSettings::GetSoundOption())
            {
                SoundSettings::SetEffectsVolume(1.0f);
                SoundSettings::SetMusicVolume(1.0f);
            }
        });
    }

    SceneLoader* SceneLoader::GetInstance()
    {
        // A loader destroyed with its scene is no longer current.
        if (s_Instance != nullptr && !OrvixEngine::Object::IsNativeObjectAlive(s_Instance))
            s_Instance = nullptr;
        return s_Instance;
    }

    void SceneLoader::LoadScene(TarmicString* name)
    {
        OrvixEngine::Application::LoadLevelAsync(name);
    }

    void SceneLoader::ReloadScene()
    {
        OrvixEngine::Application::LoadLevelAsync(OrvixEngine::Application::get_loadedLevel());
    }

    bool StartupLoadRoutine::MoveNext()
    {
        // The batch-mode player resumes no end-of-frame waits: the load waits for the next frame.
        if (step == 0)
        {
            Next();
            return true;
        }
        SceneLoader::LoadScene(S(GameTexts::kLoadingSceneName));
        return false;
    }

    void StartupSceneLoader::Start()
    {
        TimedRoutine::Run(this, static_cast<StartupLoadRoutine*>(Tarmic::ObjectNew(StartupLoadRoutine::Class())));
    }

    void LevelSpawner::Start()
    {
        LevelBuilder* builder = LevelBuilder::Instance();
        builder->Rebuild();
        ArrayList* rows = builder->Rows();
        for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
        {
            Hashtable* entry = OrvixEngine::CastTo<Hashtable>(rows->get_Item(i));
            if (entry == nullptr)
                continue;
            double start = 0.0;
            BoxedNumberOf(entry->get_Item(S(GameTexts::kRowStartKey)), start);
            RowEnvelope* envelope = OrvixEngine::CastTo<RowEnvelope>(entry->get_Item(S(GameTexts::kRowEnvelopeKey)));
            OrvixEngine::GameObject* row = static_cast<OrvixEngine::GameObject*>(Tarmic::ObjectNew(OrvixEngine::GameObject::Class()));
            row->ConstructNamed(S(GameTexts::kRowObjectName));
            OrvixEngine::Transform* at = row->GetTransform();
            at->SetParent(transform());
            at->SetPosition(OrvixEngine::Vector3{ static_cast<float>(start), kRowDepth, 0.0f });
            RowLayout* layout = row->AddComponent<RowLayout>();
            if (envelope == nullptr)
                continue;
            layout->peak = envelope->Get_peak();
            layout->length = envelope->Get_length();
            layout->baseValue = envelope->Get_baseValue();
            layout->margin = envelope->Get_margin();
            layout->attackEnd = envelope->Get_attackEnd();
            layout->decayEnd = envelope->Get_decayEnd();
            layout->sustainEnd = envelope->Get_sustainEnd();
            layout->sustainLevel = envelope->Get_sustainLevel();
        }
    }
}

TARMIC_DEFINE_TABLE(Game::SceneLoader)
TARMIC_DEFINE_TABLE(Game::StartupLoadRoutine)
TARMIC_DEFINE_TABLE(Game::StartupSceneLoader)
TARMIC_DEFINE_TABLE(Game::LevelSpawner)
