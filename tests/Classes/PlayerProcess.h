// Runs the built player program as a child process and collects what it printed and how it ended.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct PlayerProcessResult
{
    std::string out;
    std::string err;
    // The exit status; -1 when the process did not exit normally (a signal ended it).
    int exitStatus = -1;
    int signal = 0;
    // With a kill deadline: whether the process outlived it and was killed, and how long it ran
    // after SIGTERM.
    bool killed = false;
    double secondsAfterTerminate = 0.0;
};

// Runs the player with the arguments (not including the program path) and waits for it. With
// terminateAfter, the player is sent SIGTERM once its standard output contains that text.
PlayerProcessResult RunPlayer(const std::vector<std::string>& arguments, const char* terminateAfter = nullptr);
// The same for any program; a process still running killAfterSeconds after SIGTERM is killed
// (0 waits for ever).
PlayerProcessResult RunProgram(const char* program, const std::vector<std::string>& arguments, const char* terminateAfter, int killAfterSeconds);

// Every message of the output that went through the engine's log: they all end in the logged
// format's "(Filename: f Line: n)". A clean run logs none.
std::vector<std::string> FindLoggedMessages(const std::string& output);

// Runs body in a child process with a file system and the engine's classes registered as the data
// tools have them; true when it returned true there. The test process may hold the shared engine
// session, or start it later: a data writer run in-process would replace its file system, and the
// tools' class registration would stand in the way of the engine's own.
bool RunToolInChildProcess(const std::function<bool()>& body);
