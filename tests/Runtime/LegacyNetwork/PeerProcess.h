// A test peer program run in a process of its own, its output in a file and its end bounded by a
// deadline; and a free loopback port for one.
#pragma once

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetKit/NetKitPeer.h"
#include "tests/Support/BuildPaths.h"

namespace NetPeerTesting
{
    // One program run with its output in a file.
    class PeerProcess
    {
    public:
        // `environment` entries ("NAME=value") are set in the child before it starts.
        PeerProcess(const std::string& outputPath, const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
            : m_OutputPath(outputPath)
        {
            std::vector<std::string> all = { BuildPaths::kNetPeerPath, "-batchmode" };
            all.insert(all.end(), arguments.begin(), arguments.end());
            m_Pid = fork();
            if (m_Pid == 0)
            {
                const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(out, 1);
                dup2(out, 2);
                for (const std::string& entry : environment)
                    putenv(strdup(entry.c_str()));
                std::vector<char*> argv;
                for (std::string& argument : all)
                    argv.push_back(argument.data());
                argv.push_back(nullptr);
                execv(argv[0], argv.data());
                _exit(127);
            }
        }
        ~PeerProcess() { Wait(0); }

        std::string Output() const
        {
            std::ifstream file(m_OutputPath);
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        }
        bool WaitForOutput(const std::string& text, int seconds) const
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
            while (std::chrono::steady_clock::now() < deadline)
            {
                if (HasLine(text))
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return HasLine(text);
        }
        bool HasLine(const std::string& line) const { return ("\n" + Output()).find("\n" + line + "\n") != std::string::npos; }
        pid_t Pid() const { return m_Pid; }
        // Whether the process still runs.
        bool IsRunning() const
        {
            // Looked at without reaping it, so that Wait still reads its status.
            siginfo_t info{};
            return m_Pid > 0 && waitid(P_PID, id_t(m_Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
        }
        // Resident memory in kilobytes, 0 when it cannot be read.
        long ResidentKilobytes() const
        {
            std::ifstream status("/proc/" + std::to_string(m_Pid) + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind("VmRSS:", 0) == 0)
                    return std::atol(line.c_str() + 6);
            return 0;
        }
        void Kill()
        {
            if (m_Pid > 0)
                kill(m_Pid, SIGKILL);
        }
        // The exit status, or -1 when it had to be killed at the deadline (or a signal ended it).
        int Wait(int seconds)
        {
            if (m_Pid <= 0)
                return m_Status;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
            int status = 0;
            while (waitpid(m_Pid, &status, WNOHANG) == 0)
            {
                if (std::chrono::steady_clock::now() >= deadline)
                {
                    kill(m_Pid, SIGKILL);
                    waitpid(m_Pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            m_Pid = 0;
            m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return m_Status;
        }

    private:
        std::string m_OutputPath;
        pid_t m_Pid = 0;
        int m_Status = -1;
    };

    inline uint16_t FreePort()
    {
        NetKit::PeerInterface* probe = NetKit::CreatePeer();
        probe->Startup(1, 0, 1, "127.0.0.1");
        const uint16_t port = probe->GetExternalID(NetKit::kUnassignedSystemAddress).port;
        NetKit::DestroyPeer(probe);
        return port;
    }
}

