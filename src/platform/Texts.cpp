/*
 * Looks up display texts by key in one table assembled from per-subsystem fragments, giving the
 * Chinese text when asked for and present, else the English. A hash index over the table is built
 * on first use and shared by every later lookup. Numeric ids are looked up by their decimal
 * string.
 */
#include "platform/Texts.h"

#include "platform/Language.h"

#include <string>
#include <unordered_map>

namespace {

// Each subsystem keeps its texts in its own fragment of the table.
const TextEntry kTexts[] = {
#include "platform/texts/Core.inc"
#include "platform/texts/Io.inc"
#include "platform/texts/Cli.inc"
#include "platform/texts/Ssl.inc"
#include "platform/texts/Scan.inc"
#include "platform/texts/Spf.inc"
#include "platform/texts/Job.inc"
#include "platform/texts/Stats.inc"
#include "platform/texts/Strategy.inc"
#include "platform/texts/Tool.inc"
#include "platform/texts/ToolHelp.inc"
#include "platform/texts/App.inc"
};

const std::unordered_map<std::string_view, const TextEntry*>& Index()
{
    // Built once, on the first call; C++ makes this static initialisation thread-safe.
    static const auto index = [] {
        std::unordered_map<std::string_view, const TextEntry*> map;
        // emplace keeps the first entry when a key appears twice.
        for (const TextEntry& e : kTexts)
            map.emplace(e.key, &e);
        return map;
    }();
    return index;
}

} // namespace

std::string TrIn(std::string_view key, bool chinese)
{
    const auto& index = Index();
    auto it = index.find(key);
    if (it == index.end())
        return std::string(key);   // a missing text shows its key rather than nothing
    const TextEntry& e = *it->second;
    // An entry whose Chinese text is null falls back to English.
    return (chinese && e.chinese) ? e.chinese : e.english;
}

std::string Tr(std::string_view key) { return TrIn(key, IsChinese()); }
// For example, id 42 is looked up under the key "42".
std::string Tr(int id) { return Tr(std::to_string(id)); }
bool HasText(std::string_view key) { return Index().count(key) != 0; }
