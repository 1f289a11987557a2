// The messages a shader's parse and conversion leave behind: errors and warnings with their line,
// each held once, errors first.
#pragma once

#include <cstdint>
#include <set>
#include <string>

struct ShaderMessage
{
    std::string message;
    std::string details;
    std::string file;
    int32_t platform = -1;
    int32_t line = 0;
    bool warning = false;
    bool persistent = false;
};

struct ShaderMessageOrder
{
    // Errors before warnings, then file, line, platform and text; details and the persistent flag
    // take no part, so the same text twice at one line is one message.
    bool operator()(const ShaderMessage& a, const ShaderMessage& b) const;
};

class ShaderMessageList
{
public:
    typedef std::set<ShaderMessage, ShaderMessageOrder> Set;

    void Add(const std::string& text, int32_t line, bool warning, bool persistent = false);
    void ClearTransient();
    bool HasErrors() const;
    bool Empty() const { return m_Messages.empty(); }
    size_t Size() const { return m_Messages.size(); }
    const Set& GetMessages() const { return m_Messages; }
    // True when some message has exactly this text (and, with line >= -1, this line).
    bool Contains(const std::string& text, int32_t line = -2) const;

private:
    Set m_Messages;
};
