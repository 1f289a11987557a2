#include "tests/Scripts/Game/GameLogSupport.h"

#include <regex>

#include "tests/Classes/PlayerProcess.h"

namespace GamePlayer
{
    namespace
    {
        // The realtime GI's worker threads each print their start ("  Thread -> id: … -> priority: n")
        // from their own thread, so under load such a line can land inside a message the main thread
        // prints at the same time; it is not part of that message.
        std::string WithoutWorkerThreadLines(const std::string& message)
        {
            static const std::regex kWorkerLine("^ *Thread -> id: [0-9a-fA-Fx]+ -> priority: -?[0-9]+ *$");
            std::string kept;
            size_t start = 0;
            while (start <= message.size())
            {
                size_t end = message.find('\n', start);
                if (end == std::string::npos)
                    end = message.size();
                const std::string line = message.substr(start, end - start);
                if (!std::regex_match(line, kWorkerLine))
                    kept += (kept.empty() ? "" : "\n") + line;
                start = end + 1;
            }
            return kept;
        }
    }

    LoggedBesideLogin SplitLoginMessages(const std::string& output)
    {
        LoggedBesideLogin logged;
        bool announced = false;
        for (const std::string& found : FindLoggedMessages(output))
        {
            const std::string message = WithoutWorkerThreadLines(found);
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
