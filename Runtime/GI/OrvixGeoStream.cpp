/*
 * Buffers reads and writes of an engine file through one page held in memory. Read copies from
 * that window, first loading the page around the position when the request stays inside one page,
 * and otherwise goes straight to the file. Write gathers bytes in the same window and writes it
 * out when a request does not fit. Both move one shared position, and a failure clears an ok flag
 * that nothing here sets again.
 */
#include "Runtime/GI/OrvixGeoStream.h"

#include <cstring>

#include "Runtime/Files/FileAccessor.h"

OrvixGeoStream::OrvixGeoStream(FileAccessor& file) : m_File(&file)
{
}

bool OrvixGeoStream::RequestBytes(uint64_t elementSize, uint64_t count, uint64_t& bytes)
{
    // A size × count that wraps would read or write a different amount than asked for.
    if (count != 0 && elementSize > UINT64_MAX / count)
    {
        m_Ok = false;
        bytes = 0;
        return false;
    }
    bytes = elementSize * count;
    return true;
}

uint64_t OrvixGeoStream::Read(void* data, uint64_t elementSize, uint64_t count)
{
    uint64_t n = 0;
    if (!RequestBytes(elementSize, count, n))
        return 0;
    if (n == 0)
        return 0;
    // The offset is compared with the window length before it is subtracted from it, so neither
    // unsigned difference can wrap.
    const bool inWindow = m_Position >= m_WindowStart && m_Position - m_WindowStart <= m_WindowLength
        && n <= m_WindowLength - (m_Position - m_WindowStart);
    // At position 5000 a 200-byte read stays within 4096 to 8192 and loads that page; at 8100 it
    // would end at 8300, so it bypasses the window.
    const uint64_t pageStart = m_Position - m_Position % kPageSize;
    if (!inWindow && n <= kPageSize && m_Position + n <= pageStart + kPageSize)
    {
        uint64_t got = 0;
        if (!m_File->ReadAt(pageStart, kPageSize, m_Page, &got))
        {
            m_WindowLength = 0;
            m_Ok = false;
            return 0;
        }
        m_WindowStart = pageStart;
        m_WindowLength = got;
    }
    // Tested again because the page may have come back short; a range it does not cover is left to
    // the direct read below.
    if (m_Position >= m_WindowStart && m_Position - m_WindowStart <= m_WindowLength && n <= m_WindowLength - (m_Position - m_WindowStart))
    {
        std::memcpy(data, m_Page + (m_Position - m_WindowStart), static_cast<size_t>(n));
        m_Position += n;
        return count;
    }
    uint64_t got = 0;
    if (!m_File->ReadAt(m_Position, n, data, &got) || got < n)
    {
        m_Ok = false;
        m_Eof = true;
        // Whole elements only: 10 bytes of 4-byte elements count as 2.
        return elementSize != 0 ? got / elementSize : 0;
    }
    m_Position += n;
    return count;
}

uint64_t OrvixGeoStream::Write(const void* data, uint64_t elementSize, uint64_t count)
{
    uint64_t n = 0;
    if (!RequestBytes(elementSize, count, n))
        return 0;
    // The position may lie at the window's end but not past it, or the page would hold a gap of
    // bytes nobody wrote.
    const bool fits = m_Position >= m_WindowStart && m_Position + n <= m_WindowStart + kPageSize && m_Position <= m_WindowStart + m_WindowLength;
    if (!fits)
    {
        if (m_WindowLength != 0)
        {
            uint64_t written = 0;
            if (!m_File->WriteAt(m_WindowStart, m_WindowLength, m_Page, &written) || written != m_WindowLength)
            {
                m_Ok = false;
                return 0;
            }
        }
        m_WindowStart = m_Position;
        m_WindowLength = 0;
    }
    if (n <= kPageSize && m_Position + n <= m_WindowStart + kPageSize)
    {
        std::memcpy(m_Page + (m_Position - m_WindowStart), data, static_cast<size_t>(n));
        m_Position += n;
        if (m_Position - m_WindowStart > m_WindowLength)
            m_WindowLength = m_Position - m_WindowStart;
        return count;
    }
    uint64_t written = 0;
    if (!m_File->WriteAt(m_Position, n, data, &written) || written != n)
    {
        m_Ok = false;
        return 0;
    }
    m_Position += n;
    return count;
}
