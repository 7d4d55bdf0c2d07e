/*
 * Turns read warnings into translated lines, keeping at most kKept of them while counting every
 * one.
 */
#include "layer/ReadWarnings.h"

#include "platform/Texts.h"

namespace {
// Replaces the first %1, %2 and %3, in turn, with a, b and c; a key missing from the text is
// passed over, and later occurrences of a key stay.
std::string Fill(std::string text, const std::string& a, const std::string& b = {}, const std::string& c = {})
{
    const std::string values[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        const std::string key = "%" + std::to_string(i + 1);
        if (const auto at = text.find(key); at != std::string::npos)
            text.replace(at, key.size(), values[i]);
    }
    return text;
}
} // namespace

std::string CReadWarning::Text() const
{
    // Layer and record are shown only when positive; a record without a layer shows the reason
    // alone.
    if (layer > 0 && record > 0)
        return Fill(Tr("WarnLayerRecord"), std::to_string(layer), std::to_string(record), reason);
    if (layer > 0)
        return Fill(Tr("WarnLayer"), std::to_string(layer), reason);
    return reason;
}

void CReadWarnings::Add(std::int64_t layer, std::int64_t record, std::string reason)
{
    ++m_count;
    // Past kKept, a warning is only counted.
    if (m_kept.size() < kKept)
        m_kept.push_back({layer, record, std::move(reason)});
}

void CReadWarnings::Clear()
{
    m_kept.clear();
    m_count = 0;
}

std::vector<std::string> CReadWarnings::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(m_kept.size() + 1);
    for (const CReadWarning& w : m_kept)
        lines.push_back(w.Text());
    if (m_count > m_kept.size())
        lines.push_back(Fill(Tr("WarnMore"), std::to_string(m_count - m_kept.size())));
    return lines;
}

void CReadWarnings::Append(const CReadWarnings& other)
{
    // Re-adding the other list's kept warnings counts each one and keeps it while room is left;
    // the next line adds the ones it did not keep, so Count becomes the sum of both.
    for (const CReadWarning& w : other.m_kept)
        Add(w.layer, w.record, w.reason);
    m_count += other.m_count - other.m_kept.size();
}
