// The friends board: at every opening the player, the built-in opponents and (logged in) the
// friends, sorted by score, in a fixed set of rows. The player's own row is marked, the player
// stays in the last row when ranked below the others, and while logged out one row invites to log
// in beside a login button.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"

namespace Game
{
    // One row of the board.
    struct PictureView : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(PictureView, OrvixEngine::TarmicBehaviour, "Game", "PictureView")
        TARMIC_FIELD(OrvixEngine::UI::Text*, rankText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, nameText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, scoreText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Image*, picture, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Component*, badge, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, index, Tarmic::kFieldPublic)
        TARMIC_METHOD(ShowWithTexture)
        TARMIC_METHOD(ShowWithResource)
        TARMIC_METHOD(ShowInvite)
        TARMIC_METHOD(GetIndex)

        // Rank i + 1, the name and the score; a texture that is set becomes the picture.
        void ShowWithTexture(int32_t i, TarmicString* name, int32_t score, OrvixEngine::Texture* texture);
        // The picture is the resources' sprite at the path, none when there is none.
        void ShowWithResource(int32_t i, TarmicString* name, int32_t score, TarmicString* path);
        // The invitation in the name, the rest hidden.
        void ShowInvite();
        int32_t GetIndex() { return index; }

    private:
        void ShowTexts(int32_t i, TarmicString* name, int32_t score);
        void ShowParts(bool visible);
    };

    using PictureViewArray = Tarmic::Array<PictureView*>;

    struct FriendsScreen : PopupBase
    {
        TARMIC_CLASS(FriendsScreen, PopupBase, "Game", "FriendsScreen")
        TARMIC_FIELD(OrvixEngine::Component*, loginButton, Tarmic::kFieldPublic)
        TARMIC_FIELD(PictureViewArray*, rows, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Collections::ArrayList*, entries, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(System::Action*, s_ClosedCallback, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(RefreshLoginButton)
        TARMIC_METHOD(Rebuild)
        TARMIC_METHOD(OnLoginClicked)
        TARMIC_METHOD(OnLoginResult)
        TARMIC_METHOD(CompareByScore)
        TARMIC_METHOD(OnClosedDefault)
        TARMIC_METHOD(GetRows)
        TARMIC_METHOD(GetEntries)

        // The rows of the active objects below; the closed callback pops the overlay back.
        void Awake();
        void OnEnable();
        // The back key closes.
        void Update();
        void RefreshLoginButton();
        void Rebuild();
        void OnLoginClicked();
        void OnLoginResult(bool ok);
        // Highest score first. A score that is not a whole number counts as 0.
        static int32_t CompareByScore(TarmicObject* x, TarmicObject* y);
        // Unless the run has ended, the overlay's parts pop back at once.
        static void OnClosedDefault();
        PictureViewArray* GetRows() { return rows; }
        System::Collections::ArrayList* GetEntries() { return entries; }

        // An entry's score; anything but a boxed 32-bit integer logs an error and reads 0.
        static int32_t ScoreOf(TarmicObject* entry);

    private:
        void ShowEntry(PictureView* row, int32_t index, TarmicObject* entry, TarmicString* name);
        static void ShowDialog(const char* key, bool secondButton);
    };
}

TARMIC_EXTERN_TABLE(Game::PictureView)
TARMIC_EXTERN_TABLE(Game::FriendsScreen)
