#pragma once
#include "io/ByteStream.h"

// A stream that keeps nothing: writes only move the position and grow the
// size, reads give nothing. An export planned without a file writes into it.
class CNullStream : public CByteStream {
public:
    std::size_t Read(void*, std::size_t) override { return 0; }
    bool Write(const void*, std::size_t n) override
    {
        m_pos += static_cast<std::int64_t>(n);
        if (m_pos > m_size)
            m_size = m_pos;
        return true;
    }
    std::int64_t Tell() const override { return m_pos; }
    bool Seek(std::int64_t pos) override
    {
        if (pos < 0 || pos > m_size)
            return false;
        m_pos = pos;
        return true;
    }
    std::int64_t Size() const override { return m_size; }

private:
    std::int64_t m_pos = 0;
    std::int64_t m_size = 0;
};
