// What the director tests share: a player that counts its topology calls and asks for a phase, and a
// capture of logged errors.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Director/DirectorPlayer.h"

class TestDirectorPlayer : public DirectorPlayer
{
public:
    explicit TestDirectorPlayer(int32_t phase = 2) : DirectorPlayer(kMemBaseObject), m_Phase(phase) {}

    void OnGraphTopologyChanged(FrameData& data, Playable*, int32_t) override
    {
        ++m_TopologyChanges;
        m_FlagsSeen = data.m_Flags;
    }
    void ApplyEvaluationPhase() override
    {
        if (m_PlayerData != nullptr)
            m_PlayerData->SetEvaluationPhase(m_Phase);
    }

    int32_t m_Phase;
    int m_TopologyChanges = 0;
    uint32_t m_FlagsSeen = 0;
};

// Records the messages logged while it lives.
class DirectorLogCapture
{
public:
    DirectorLogCapture();
    ~DirectorLogCapture();
    int Count(const std::string& message) const;
    std::vector<std::string> messages;
};
