#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What a reader skipped or could not read while the file as a whole was
// still read: a damaged or stray record, a point that is no number, a file
// that ends early. A front end lists them after opening and after an export;
// an export of damaged input says it was damaged.
struct CReadWarning {
    std::int64_t layer = 0;    // 1-based layer; 0 for the file as a whole
    std::int64_t record = 0;   // 1-based record (or contour) in the layer; 0 for none
    std::string reason;        // in the chosen language

    // "Layer 6, record 2: <reason>", "Layer 6: <reason>" or the reason alone.
    [[nodiscard]] std::string Text() const;
};

class CReadWarnings {
public:
    // A damaged file can hold millions of bad records: the list keeps the
    // first ones and counts the rest.
    static constexpr std::size_t kKept = 200;

    void Add(std::int64_t layer, std::int64_t record, std::string reason);
    void Clear();
    [[nodiscard]] bool Empty() const { return m_count == 0; }
    // All warnings met, kept or not.
    [[nodiscard]] std::size_t Count() const { return m_count; }
    const std::vector<CReadWarning>& Kept() const { return m_kept; }
    // Every kept warning's text, then "... and N more" when some were not kept.
    [[nodiscard]] std::vector<std::string> Lines() const;
    void Append(const CReadWarnings& other);

private:
    std::vector<CReadWarning> m_kept;
    std::size_t m_count = 0;
};
