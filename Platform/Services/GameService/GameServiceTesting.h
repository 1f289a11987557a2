// What tests script of the game service: its presence, its state, the outcome of each operation
// (an error, a delay in run-loop turns), the end of a sign-in, the closing of the shown screens,
// and the log of the requests it received. Main thread.
#pragma once

#include <string>
#include <vector>

#include "Platform/Services/GameService/GameServiceFixture.h"

namespace GameService::Testing
{
    // Back to a service that is present, has read no fixture and answers everything after one turn.
    void Reset();
    // An absent service answers nothing: the kit did not load.
    void SetPresent(bool present);
    // Replaces the state (the fixture file is then not read).
    void SetFixture(const Fixture& fixture);
    // Whether the handler form of authentication exists.
    void SetHandlerFormAvailable(bool available);

    // The operations, by the names the call log uses: "authenticate", "loadPhoto", "loadFriendIDs",
    // "loadPlayers", "loadAchievementDescriptions", "loadAchievementImage", "loadAchievements",
    // "reportAchievement", "resetAchievements", "reportScore", "loadScores".
    // Every later request of the operation fails with the error (empty name: succeeds again).
    void SetError(const std::string& operation, const std::string& name, const std::string& description);
    // Every later answer of the operation waits this many run-loop turns (at least 1). The photo of
    // one player is the operation "loadPhoto:<player ID>"; its outcome wins over "loadPhoto"'s.
    void SetDelayTurns(const std::string& operation, int turns);

    // Ends the sign-in the sign-in screen stands for: signed in with the fixture's player, or not.
    void FinishSignIn(bool signedIn);
    // The player closes every shown service screen (their finish handlers run now).
    void FinishScreens();
    // Live screens the kit made, by kind.
    int GetLiveScreenCount();

    // One line per request, in order: the operation's name and its arguments.
    const std::vector<std::string>& GetCallLog();
    void ClearCallLog();
    // The achievement state as reports left it.
    const std::vector<Achievement>& GetAchievements();
}
