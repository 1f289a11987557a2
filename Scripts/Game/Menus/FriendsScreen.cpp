/*
 * Builds a score board from the social manager's entries and fills a fixed set of rows with it.
 * Opening the screen and every login result lead to Rebuild, which gathers the entries, sorts them
 * by score, fills or hides each row, and then may give rows at the end to the player and to a
 * login invitation. Entries are untyped hashtables, so the helpers below read them by key and turn
 * a missing or mistyped member into null. FriendsScreen decides what a row shows, and PictureView
 * puts it into the row's texts and picture.
 */
#include "Scripts/Game/Menus/FriendsScreen.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/GameScriptImage.h"
#include "Scripts/Game/Menus/CarouselItem.h"
#include "Scripts/Game/Menus/HudPanels.h"
#include "Scripts/Game/Menus/NullChecked.h"
#include "Scripts/Game/Menus/PictureSprite.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Menus/SceneHelpers.h"
#include "Scripts/Game/Menus/ScreenTexts.h"
#include "Scripts/Game/Menus/WindowTexts.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Services/SocialManager.h"

namespace Game
{
    TARMIC_REGISTER_CLASS(kGameImageName, PictureView)
    TARMIC_REGISTER_CLASS(kGameImageName, FriendsScreen)

    using System::Collections::ArrayList;
    using System::Collections::Hashtable;

    namespace
    {
        // Null when the entry is no hashtable, so callers can pass a missing entry without a check
        // of their own.
        TarmicObject* EntryMember(TarmicObject* entry, const char* key)
        {
            Hashtable* table = OrvixEngine::CastTo<Hashtable>(entry);
            return table != nullptr ? table->get_Item(Tarmic::StringNewUTF8(key)) : nullptr;
        }

        // Only an exact string counts; a member of any other type gives null, like a missing one.
        TarmicString* EntryText(TarmicObject* entry, const char* key)
        {
            TarmicObject* value = EntryMember(entry, key);
            return value != nullptr && value->m_Class == Tarmic::ClassOf<TarmicString>() ? static_cast<TarmicString*>(value) : nullptr;
        }

        // Entries without a text id match nothing, not even each other, so a missing player entry
        // never marks a row as the player's own.
        bool SameId(TarmicObject* a, TarmicObject* b)
        {
            TarmicString* x = EntryText(a, SocialManager::kIdKey);
            TarmicString* y = EntryText(b, SocialManager::kIdKey);
            return x != nullptr && y != nullptr && System::StringOpEquality(x, y);
        }

        // Null parts are skipped, so an entry without a name still gets its prefix and marks.
        TarmicString* Joined(std::initializer_list<TarmicString*> parts)
        {
            TarmicString* text = Tarmic::StringNewUTF8("");
            for (TarmicString* part : parts)
                if (part != nullptr)
                    text = System::StringConcat(text, part);
            return text;
        }

        TarmicString* S(const char* text) { return Tarmic::StringNewUTF8(text); }

        void ShowObject(OrvixEngine::Component* part, bool visible) { NullChecked(part)->gameObject()->SetActive(visible); }
    }

    // The name is left out because the invitation row uses it for its message while these four
    // parts are hidden.
    void PictureView::ShowParts(bool visible)
    {
        ShowObject(rankText, visible);
        ShowObject(scoreText, visible);
        ShowObject(picture, visible);
        ShowObject(badge, visible);
    }

    // The index counts from 0 and the rank shown from 1, so index 0 shows "1". Turning the parts
    // back on matters for a row that last held the invitation.
    void PictureView::ShowTexts(int32_t i, TarmicString* name, int32_t score)
    {
        index = i;
        ShowParts(true);
        rankText->set_text(S(std::to_string(i + 1).c_str()));
        NullChecked(nameText)->set_text(name);
        scoreText->set_text(S(std::to_string(score).c_str()));
    }

    void PictureView::ShowWithTexture(int32_t i, TarmicString* name, int32_t score, OrvixEngine::Texture* texture)
    {
        ShowTexts(i, name, score);
        // A texture that yields no sprite leaves the picture's present sprite in place.
        if (OrvixEngine::Sprite* sprite = WholeTextureSprite(texture))
            picture->SetOverrideSprite(sprite);
    }

    void PictureView::ShowWithResource(int32_t i, TarmicString* name, int32_t score, TarmicString* path)
    {
        ShowTexts(i, name, score);
        picture->SetOverrideSprite(ResourceSprite(path));
    }

    void PictureView::ShowInvite()
    {
        NullChecked(nameText)->set_text(Localized(ScreenTexts::kLoginInviteKey));
        ShowParts(false);
    }

    void FriendsScreen::Awake()
    {
        // The rows are collected once, and their order in this array is the order of places on the
        // board, since Rebuild fills them by index.
        rows = gameObject()->GetComponentsInChildren<PictureView>(false);
        // Built once without a target object and shared through the static field. The method is
        // looked up by its name and argument count, so renaming it means changing this string too.
        if (s_ClosedCallback == nullptr)
            s_ClosedCallback = System::Action::FromMethod(nullptr, Tarmic::ClassGetMethodFromName(Class(), "OnClosedDefault", 0));
        SetClosedCallback(s_ClosedCallback);
    }

    void FriendsScreen::OnClosedDefault()
    {
        // The overlay is left alone only when a controller reports that the run is over; with no
        // controller at all it is still popped.
        GameController* controller = SceneLoader::Get<GameController>();
        if (controller != nullptr && controller->IsRunOver())
            return;
        NullChecked(PopupPanel::LoadPersistentPrefab())->Pop(0.0f, 0.0f);
    }

    void FriendsScreen::Update()
    {
        if (OrvixEngine::Input::GetKeyDown(S(WindowTexts::kBackKeyName)))
            CloseWindow(this);
    }

    void FriendsScreen::OnEnable()
    {
        PopupBase::OnEnable();
        RefreshLoginButton();
        Rebuild();
    }

    void FriendsScreen::RefreshLoginButton()
    {
        ShowObject(loginButton, !SocialManager::Instance()->IsLoggedIn());
    }

    // Accepts only a boxed int32_t: a boxed 1200 gives 1200, while the text "1200" or a missing
    // score logs an error and gives 0.
    int32_t FriendsScreen::ScoreOf(TarmicObject* entry)
    {
        TarmicObject* value = EntryMember(entry, SocialManager::kScoreKey);
        if (value != nullptr && value->m_Class == Tarmic::ClassOf<int32_t>())
            return *static_cast<const int32_t*>(Tarmic::ObjectUnbox(value));
        // The lists come from the social manager, which stores whole numbers; anything else would
        // otherwise end the board's opening.
        TarmicString* id = EntryText(entry, SocialManager::kIdKey);
        OrvixEngine::Debug::LogError(S(("FriendsScreen: the entry \"" + (id != nullptr ? Tarmic::StringToUTF8(id) : std::string()) +
                                           "\" has no whole-number score; it counts as 0")
                                           .c_str()),
            nullptr);
        return 0;
    }

    int32_t FriendsScreen::CompareByScore(TarmicObject* x, TarmicObject* y)
    {
        // The arguments are swapped to put the higher score first: with x at 300 and y at 100, a
        // is 100 and b is 300, so the result is -1 and x comes before y.
        const int32_t a = ScoreOf(y);
        const int32_t b = ScoreOf(x);
        return a < b ? -1 : (a > b ? 1 : 0);
    }

    void FriendsScreen::ShowDialog(const char* key, bool secondButton)
    {
        // Looked up on every call, because the login result may arrive when another controller, or
        // none, is current.
        GameController* controller = SceneLoader::Get<GameController>();
        TogglePanel* dialog = controller != nullptr ? controller->togglePanel : nullptr;
        if (!IsSet(dialog))
        {
            OrvixEngine::Debug::LogWarning(S("FriendsScreen: no game controller with a dialog is current; the login goes on without it"), nullptr);
            return;
        }
        dialog->Show(Localized(key), nullptr, secondButton);
    }

    void FriendsScreen::OnLoginClicked()
    {
        CarouselItem::PlayClick();
        // The waiting dialog comes before LogIn, so a result delivered during that call replaces
        // it instead of being covered by it.
        ShowDialog(ScreenTexts::kLoginWaitKey, false);
        SocialManager::Instance()->LogIn(SocialLoginCallback::FromMethod(this, Tarmic::ClassGetMethodFromName(Class(), "OnLoginResult", 1)));
    }

    void FriendsScreen::OnLoginResult(bool ok)
    {
        ShowDialog(ok ? ScreenTexts::kLoginSuccessKey : ScreenTexts::kLoginFailureKey, true);
        // Runs after a failure as well, so the button and the rows follow the manager's state and
        // not the flag passed in.
        RefreshLoginButton();
        Rebuild();
    }

    // The index passed is the place on the whole board, which is not the row's own index when the
    // player is kept in the last row. A live texture is preferred; otherwise the entry's picture
    // text is used as a resource path.
    void FriendsScreen::ShowEntry(PictureView* row, int32_t at, TarmicObject* entry, TarmicString* name)
    {
        OrvixEngine::Texture* texture = OrvixEngine::CastTo<OrvixEngine::Texture>(EntryMember(entry, SocialManager::kPictureKey));
        if (OrvixEngine::Object::OpImplicit(texture))
            row->ShowWithTexture(at, name, ScoreOf(entry), texture);
        else
            row->ShowWithResource(at, name, ScoreOf(entry), EntryText(entry, SocialManager::kPictureUrlKey));
    }

    void FriendsScreen::Rebuild()
    {
        SocialManager* social = SocialManager::Instance();
        Hashtable* player = social->GetPlayerEntry();
        const bool loggedIn = social->IsLoggedIn();
        entries = ArrayList::New();
        // A best distance of 0 keeps the player out of the ranking, though the last row can still
        // show them below.
        if (SaveData::Instance()->GetBestDistance() != 0 && player != nullptr)
            entries->Add(player);
        // Friends join only while logged in, and a null list adds nothing.
        for (ArrayList* list : { social->GetBuiltInEntries(), loggedIn ? social->GetFriendEntries() : nullptr })
            for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
                entries->Add(list->get_Item(i));

        // Each score is read once; nothing allocates while the pairs hold the entries.
        std::vector<std::pair<int32_t, TarmicObject*>> sorted;
        sorted.reserve(static_cast<size_t>(entries->get_Count()));
        for (int32_t i = 0; i < entries->get_Count(); ++i)
            sorted.emplace_back(ScoreOf(entries->get_Item(i)), entries->get_Item(i));
        // Highest score first; std::sort does not keep the order of equal scores, so ties may fall
        // either way.
        std::sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        // The sorted order is written back because the loops below take an entry's index as its
        // place.
        for (size_t i = 0; i < sorted.size(); ++i)
            entries->set_Item(static_cast<int32_t>(i), sorted[i].second);

        const int32_t rowCount = rows != nullptr ? static_cast<int32_t>(rows->Length()) : 0;
        // With 12 entries and 8 rows, n is 8 and the last 4 entries get no row; with 5 entries,
        // rows 5 to 7 are hidden.
        const int32_t n = std::min(entries->get_Count(), rowCount);
        bool playerShown = false;
        for (int32_t i = 0; i < n; ++i)
        {
            TarmicObject* e = entries->get_Item(i);
            PictureView* row = NullChecked(rows->Data()[i]);
            const bool own = SameId(e, player);
            playerShown = playerShown || own;
            row->gameObject()->SetActive(true);
            ShowEntry(row, i, e,
                Joined({ S(ScreenTexts::kNamePrefix), S(own ? ScreenTexts::kOwnMark : ScreenTexts::kOtherMark), S(ScreenTexts::kNameMiddle),
                    EntryText(e, SocialManager::kNameKey), S(ScreenTexts::kNameSuffix) }));
        }
        for (int32_t i = n; i < rowCount; ++i)
            NullChecked(rows->Data()[i])->gameObject()->SetActive(false);

        bool keptInLastRow = false;
        if (!playerShown && player != nullptr && rowCount > 0)
        {
            // Finds the player's place in the full list, so the rank stays true although the row
            // is the last: a player at index 10 of 12 shows rank 11 in row 7 of 8.
            int32_t k = 0;
            for (int32_t i = 0; i < entries->get_Count(); ++i)
                if (SameId(entries->get_Item(i), player))
                {
                    k = i;
                    break;
                }
            PictureView* last = NullChecked(rows->Data()[rowCount - 1]);
            // With fewer entries than rows the last row was hidden above; the player still shows.
            last->gameObject()->SetActive(true);
            ShowEntry(last, k, player,
                Joined({ S(ScreenTexts::kKeptPlayerPrefix), EntryText(player, SocialManager::kNameKey), S(ScreenTexts::kNameSuffix) }));
            keptInLastRow = true;
        }

        if (loggedIn)
            return;
        // The invitation takes the last row, or the one above it when the player was kept there:
        // with 8 rows, row 7 or row 6. It replaces whatever that row showed. With one row holding
        // the player the result is -1 and no invitation appears.
        const int32_t invite = rowCount - (keptInLastRow ? 2 : 1);
        if (invite < 0)
            return;
        PictureView* row = NullChecked(rows->Data()[invite]);
        // The row may have been hidden above for lack of entries.
        row->gameObject()->SetActive(true);
        row->ShowInvite();
    }
}

TARMIC_DEFINE_TABLE(Game::PictureView)
TARMIC_DEFINE_TABLE(Game::FriendsScreen)
