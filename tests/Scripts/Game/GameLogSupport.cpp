#include "tests/Scripts/Game/GameLogSupport.h"

#include "tests/Classes/PlayerProcess.h"

namespace GamePlayer
{
    LoggedBesideLogin SplitLoginMessages(const std::string& output)
    {
        LoggedBesideLogin logged;
        bool announced = false;
        for (const std::string& message : FindLoggedMessages(output))
        {
            // A message keeps the lines printed before it, so the announcement is found inside it.
            if (message.find("Online login: signing in with the device id") != std::string::npos)
            {
                announced = true;
                continue;
            }
            if (message.rfind("Online login failed: ", 0) == 0 || message.rfind("Online login: player ", 0) == 0)
            {
                logged.announcedFirst = announced && logged.loginOutcomes == 0;
                ++logged.loginOutcomes;
                continue;
            }
            logged.others.push_back(message);
        }
        return logged;
    }
}
