/*
 * Keeps shader messages in an ordered set whose comparison decides both the order and what counts
 * as a duplicate.
 */
#include "Runtime/Shaders/ShaderMessageList.h"

bool ShaderMessageOrder::operator()(const ShaderMessage& a, const ShaderMessage& b) const
{
    if (a.warning != b.warning)
        return !a.warning;
    if (int c = a.file.compare(b.file); c != 0)
        return c < 0;
    if (a.line != b.line)
        return a.line < b.line;
    if (a.platform != b.platform)
        return a.platform < b.platform;
    return a.message.compare(b.message) < 0;
}

void ShaderMessageList::Add(const std::string& text, int32_t line, bool warning, bool persistent)
{
    // Inserting a message equivalent to a stored one changes nothing, so the stored one keeps its
    // own persistent flag.
    ShaderMessage message;
    message.message = text;
    message.line = line;
    message.warning = warning;
    message.persistent = persistent;
    m_Messages.insert(message);
}

void ShaderMessageList::ClearTransient()
{
    for (Set::iterator it = m_Messages.begin(); it != m_Messages.end();)
    {
        if (it->persistent)
            ++it;
        else
            it = m_Messages.erase(it);
    }
}

bool ShaderMessageList::HasErrors() const
{
    // Errors sort first, so the loop either returns at the first element or walks only warnings.
    for (const ShaderMessage& message : m_Messages)
        if (!message.warning)
            return true;
    return false;
}

bool ShaderMessageList::Contains(const std::string& text, int32_t line) const
{
    // Line -1 is compared like a real line; only values below it match every line.
    for (const ShaderMessage& message : m_Messages)
        if (message.message == text && (line < -1 || message.line == line))
            return true;
    return false;
}
