// The string tables from the bundled resources in the headless player: the detected language and
// its fallback, missing keys, and the two components' application, failures and removal.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Text/TextMesh.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Localization/Localization.h"
#include "Scripts/Game/Localization/LocalizedText.h"
#include "Scripts/Game/Menus/MenuTexts.h"
#include "Scripts/Game/Menus/ScreenTexts.h"
#include "Scripts/UI/Core/Text.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Support/LogCapture.h"

namespace GamePlayer
{
    namespace LocalizationChecks
    {
        using Game::Localization;
        using ScriptObject = OrvixEngine::GameObject;

        // Makes a script string for each call, so the lookups in these checks have to match keys
        // by their characters, not by object.
        TarmicString* S(const char* text) { return Tarmic::StringNewUTF8(text); }
        // Null becomes a visible marker, so a failed check can print it and a null never passes
        // for an expected text.
        std::string U(TarmicString* text) { return text != nullptr ? Tarmic::StringToUTF8(text) : "<null>"; }

        // Forgets the loaded table and the detected language, as a new process would start.
        void StartOver(const char* languageCode)
        {
            // Both statics have to go: the instance stands for the loaded table, the language for
            // the detected name. The system information cache is reset as well, so that the next
            // detection sees the new code and not the one read before.
            ResetSystemInformationCache();
            SetPreferredLanguageCode(languageCode);
            Localization::s_Instance = nullptr;
            Localization::s_Language = nullptr;
        }

        // Reads the text from the engine's native mesh behind the script object, so a check sees
        // what really arrived there. The casts are unchecked: the mesh must be alive with its
        // native part attached.
        std::string MeshText(OrvixEngine::TextMesh* mesh)
        {
            return static_cast<TextRenderingPrivate::TextMesh*>(static_cast<Object*>(mesh->m_CachedPtr))->GetText();
        }

        // The rect transform and the canvas renderer are put on the object before the text that is
        // drawn with them.
        OrvixEngine::UI::Text* AddText(ScriptObject* object)
        {
            object->AddComponent<OrvixEngine::RectTransform>();
            object->AddComponent<OrvixEngine::CanvasRenderer>();
            return object->AddComponent<OrvixEngine::UI::Text>();
        }

        // The object is inactive when returned, so a caller can add components and fill in their
        // fields before anything starts. Nothing is applied until the caller activates it and runs
        // a frame.
        ScriptObject* NewObject(const char* name)
        {
            ScriptObject* object = static_cast<ScriptObject*>(Tarmic::ObjectNew(ScriptObject::Class()));
            object->ConstructNamed(Tarmic::StringNewUTF8(name));
            object->SetActive(false);
            return object;
        }

        // Leaves the German table and language in place at its end, so whatever runs next has to
        // start over for itself.
        void LanguageScenario()
        {
            // The code to prefer, the language name it should be detected as, and the text
            // "menu.on" should then give.
            struct Case
            {
                const char* code;
                const char* language;
                const char* on;
            };
            // German has a table; Finnish has none and reads the fallback.
            for (const Case c : { Case{ "de-DE", "German", "An" }, Case{ "fi", "Finnish", "On" }, Case{ "en-GB", "English", "On" } })
            {
                StartOver(c.code);
                // The lookup comes before DetectLanguage is called, so it has to find the language
                // and load the table by itself. For "fi" the name stays Finnish while the text is
                // the fallback's "On"; for "de-DE" it is "An".
                const std::string on = U(Localization::GetLocalizedString(S("menu.on")));
                Check(U(Localization::DetectLanguage()) == c.language && on == c.on,
                    std::string(c.code) + " is detected as " + c.language + " and reads its table: " + U(Localization::DetectLanguage()) + " " + on);
            }
            // The detected name is kept even when the system language changes.
            ResetSystemInformationCache();
            // The last case left English detected. With the system cache reset and German now
            // preferred, only the kept name can still answer English.
            SetPreferredLanguageCode("de");
            Check(U(Localization::DetectLanguage()) == "English", "the language is detected once per process");
            // The current language is still English here, so the German text cannot come from the
            // loaded table. The placeholder comes back unfilled: this lookup does no formatting.
            Check(U(Localization::GetStringForLanguage(S("menu.sound"), S("German"))) == "Ton: {0}", "another language's text, read afresh");
            Check(Localization::Instance()->HasKey(S("menu.off")) && !Localization::Instance()->HasKey(S("menu.nothing")), "HasKey");

            // Every key the game's screens look up has a text in each bundled table: a missing one
            // would put the bare key on screen.
            std::vector<const char*> keys = { MenuTexts::kSteeringTemplateKey, MenuTexts::kSoundTemplateKey, MenuTexts::kOnWordKey, MenuTexts::kOffWordKey,
                MenuTexts::kGiftWaitKey, MenuTexts::kFreeGiftKey, MenuTexts::kUnlockKey, MenuTexts::kContinueKey, MenuTexts::kVideoCoinsKey,
                MenuTexts::kRateKey, MenuTexts::kUnlockNowKey, MenuTexts::kCoinsNeededKey, MenuTexts::kCoinsNeededForKey, ScreenTexts::kUnlockPriceKey,
                ScreenTexts::kUnlockOwnedKey, ScreenTexts::kLoginWaitKey, ScreenTexts::kLoginSuccessKey, ScreenTexts::kLoginFailureKey,
                ScreenTexts::kLoginInviteKey, GameTexts::kLevelSignalKey, GameTexts::kRewardGrantedKey, GameTexts::kHintMessageKey,
                GameTexts::kRewardSecondsKey, GameTexts::kShotMissedKey, GameTexts::kShotCounterKey, GameTexts::kShotCounterCustomKey,
                GameTexts::kDuelCounterKey, GameTexts::kEncounterHintKey, GameTexts::kTourHintKey, GameTexts::kStepHintKey,
                GameTexts::kFirstRunPopupKey, GameTexts::kDuelFightWordKey, GameTexts::kSwipeStartWordKey, GameTexts::kSwipeInstructionKey };
            // The label and kind keys are arrays, so a key added to either is checked without a
            // change here.
            keys.insert(keys.end(), std::begin(GameTexts::kVariantLabelKeys), std::end(GameTexts::kVariantLabelKeys));
            keys.insert(keys.end(), std::begin(GameTexts::kKindKeys), std::end(GameTexts::kKindKeys));
            for (const char* code : { "en", "de" })
            {
                // Each pass needs its own table; without starting over, the second would test the
                // English one again.
                StartOver(code);
                // Gathers the missing keys of a table, so that one failure names them all instead
                // of just the first.
                std::string absent;
                for (const char* key : keys)
                    if (!Localization::Instance()->HasKey(S(key)))
                        absent += std::string(" ") + key;
                Check(absent.empty(), U(Localization::DetectLanguage()) + " has a text for every key the game looks up; missing:" + absent);
            }

            // Captures from here on, so warnings from earlier lookups stay out of the count. The
            // same key is asked for twice and must warn twice: a repeated miss is not silenced.
            LogCapture log;
            for (int i = 0; i < 2; ++i)
                Check(U(Localization::GetLocalizedString(S("no.such.key"))) == "no.such.key", "a missing key answers exactly the key");
            Check(log.Count("no.such.key") == 2, "one warning per lookup of a missing key: " + std::to_string(log.Count("no.such.key")));
        }

        // Each part builds an inactive object, sets the fields directly, activates it and runs a
        // frame. After that the setters are used, and they must apply their change without another
        // frame.
        void ComponentScenario(Player& player)
        {
            // The language checks end on German; the texts expected below are the English ones.
            StartOver("en");
            // Applied at start with its arguments, on a UI text and a text mesh alike.
            ScriptObject* label = NewObject("SoundLabel");
            OrvixEngine::UI::Text* text = AddText(label);
            Game::LocalizedText* localized = label->AddComponent<Game::LocalizedText>();
            localized->key = S("menu.sound");
            // Filled while the object is inactive, so the first application already finds "On" for
            // the {0} of "Sound: {0}".
            localized->formatArgs = Game::ObjectList::New();
            localized->formatArgs->Add(S("On"));
            label->SetActive(true);
            player.Frame(1.0 / 60.0);
            Check(U(text->get_text()) == "Sound: On" && U(localized->get_currentText()) == "Sound: On", "applied at start: " + U(text->get_text()));

            // A placeholder without an argument keeps the text and logs two warnings.
            {
                LogCapture log;
                // The empty list leaves {0} without a value. The setter tries to apply at once and
                // fails, so the earlier "Sound: On" must survive; one of the warnings has to carry
                // the object's name so that the label can be found.
                localized->set_formatArgs(Game::ObjectList::New());
                Check(U(text->get_text()) == "Sound: On" && log.Messages().size() == 2u && log.Contains("SoundLabel"),
                    "a placeholder without its argument keeps the text and logs two warnings: " + std::to_string(log.Messages().size()));
            }
            // A new key applies at once.
            localized->formatArgs->Add(S("Off"));
            // The text "Off" belongs to the new key and has no placeholder, so the arguments do
            // not matter to the result. The check follows directly, with no frame run.
            localized->set_key(S("menu.off"));
            Check(U(text->get_text()) == "Off", "a new key applies at once");

            ScriptObject* meshHost = NewObject("MeshLabel");
            OrvixEngine::TextMesh* mesh = meshHost->AddComponent<OrvixEngine::TextMesh>();
            // A text that no table holds, so any write by the component would show.
            mesh->set_text(S("as made"));
            Game::LocalizedTextMesh* meshText = meshHost->AddComponent<Game::LocalizedTextMesh>();
            meshText->format = S("[{0}|{1}]");
            // An empty list counts as having no argument keys: even after activation and a frame
            // the format must not be applied, and the current text stays null.
            meshText->argumentKeys = Game::TextList::New();
            meshHost->SetActive(true);
            player.Frame(1.0 / 60.0);
            Check(MeshText(mesh) == "as made" && meshText->get_currentText() == nullptr, "without argument keys the text mesh is never written");
            Game::TextList* keys = Game::TextList::New();
            keys->Add(S("menu.on"));
            keys->Add(S("menu.off"));
            // The list is complete before it is handed over, because the setter applies at once.
            // Its order gives the indexes: "menu.on" fills {0} and "menu.off" fills {1}, so
            // "[{0}|{1}]" becomes "[On|Off]".
            meshText->set_argumentKeys(keys);
            Check(MeshText(mesh) == "[On|Off]", "the argument keys are localized into the format: " + MeshText(mesh));

            // Removed after its first application; the text stays.
            ScriptObject* once = NewObject("Once");
            OrvixEngine::UI::Text* onceText = AddText(once);
            Game::LocalizedText* onceLocalized = once->AddComponent<Game::LocalizedText>();
            onceLocalized->key = S("menu.on");
            onceLocalized->formatArgs = Game::ObjectList::New();
            onceLocalized->destroyAfterApply = true;
            once->SetActive(true);
            // Two frames run before the check, leaving room for the component's removal after the
            // text was applied. The text belongs to the separate UI component, so it outlives the
            // one removed.
            player.Frame(1.0 / 60.0);
            player.Frame(1.0 / 60.0);
            Check(U(onceText->get_text()) == "On" && once->GetComponent<Game::LocalizedText>() == nullptr, "destroyAfterApply removes the component, its text stays");
            for (ScriptObject* object : { label, meshHost, once })
                OrvixEngine::Object::Destroy(object);
        }

        // Both parts share one player and the same localization statics, so they run one after the
        // other in a single child process.
        void LocalizationScenario()
        {
            s_Scenario = Scenario::Menus;
            StartChild("orvix-menu-localization", true);
            Player player;
            StartOrEnd(player);
            LanguageScenario();
            ComponentScenario(player);
            EndChild();
        }

        using LocalizationScenarios = ScenarioTest;

        TEST_F(LocalizationScenarios, TablesFollowTheDetectedLanguageAndTheComponentsApplyTheirTexts)
        {
            // Passes only if the child process ends with code 0; the statics cleared and refilled
            // there do not touch this process.
            EXPECT_EXIT(LocalizationScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
