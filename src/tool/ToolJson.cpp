/*
 * Writes JSON in a compact layout of its own rather than the library's indented one. Objects and
 * plain arrays stay on one line, while an array of objects puts each object on its own line.
 * Floats are written as the shortest text that reads back as the same number. CJsonListing streams
 * one large object straight to a FILE: the constructor writes the head members and opens the
 * array, each Add writes one element through JsonText, and Close ends the array, adds the tail
 * members and ends the object. Elements must therefore be added after construction and before
 * Close.
 */
#include "tool/ToolJson.h"

#include "layer/ReadWarnings.h"

#include <charconv>
#include <cmath>

namespace {
// A scalar or a key; a text that is no valid UTF-8 (a path in another
// encoding) keeps its valid parts, the rest becoming U+FFFD.
std::string Dump(const ToolJson& value) { return value.dump(-1, ' ', false, ToolJson::error_handler_t::replace); }

// Only the first element is checked, so any array whose first element is an object gets the
// one-per-line layout.
bool IsArrayOfObjects(const ToolJson& value) { return value.is_array() && !value.empty() && value.front().is_object(); }

// Keys go through Dump, so they are quoted and escaped. No braces are written; callers add them.
std::string Members(const ToolJson& object, int depth, int indent)
{
    std::string text;
    for (auto it = object.begin(); it != object.end(); ++it)
        text += (text.empty() ? "" : ", ") + Dump(ToolJson(it.key())) + ": " + JsonText(it.value(), depth, indent);
    return text;
}

// Depth 2 with indent 2 gives 4 spaces.
std::string Indent(int depth, int indent) { return std::string(static_cast<std::size_t>(depth * indent), ' '); }
}   // namespace

ToolJson JsonNumber(float v)
{
    if (!std::isfinite(v))
        return nullptr;
    // Whole values as integers: the same number, written as "3" rather than "3.0".
    if (v == std::trunc(v) && std::fabs(v) < 9.0e15f)
        return static_cast<std::int64_t>(v);
    // to_chars on a float gives its shortest round-trip text. Reading that text back as a double
    // stores the decimal itself: 0.1f yields the double 0.1, not 0.10000000149011612.
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v);
    double shortest = v;
    std::from_chars(text, r.ptr, shortest);
    return shortest;
}

ToolJson JsonPoint(const C3DPoint& p)
{
    return ToolJson::array({JsonNumber(p.m_x), JsonNumber(p.m_y), JsonNumber(p.m_z)});
}

void AddWarnings(ToolJson& object, const CReadWarnings& warnings)
{
    if (warnings.Empty())
        return;
    // A layer or record number of zero or less is written as null.
    const auto numberOrNull = [](std::int64_t n) { return n > 0 ? ToolJson(n) : ToolJson(nullptr); };
    ToolJson list = ToolJson::array();
    for (const CReadWarning& w : warnings.Kept())
        list.push_back(ToolJson{{"layer", numberOrNull(w.layer)}, {"record", numberOrNull(w.record)}, {"reason", w.reason}});
    object["warnings"] = std::move(list);
    // moreWarnings appears only when more warnings were counted than kept.
    if (warnings.Count() > warnings.Kept().size())
        object["moreWarnings"] = warnings.Count() - warnings.Kept().size();
}

// An object always stays on one line, but an array of objects inside it still breaks into lines,
// indented one step deeper.
std::string JsonText(const ToolJson& value, int depth, int indent)
{
    if (value.is_object())
        return "{" + Members(value, depth, indent) + "}";
    if (IsArrayOfObjects(value)) {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i)
            text += (i ? ",\n" : "\n") + Indent(depth + 1, indent) + JsonText(value[i], depth + 1, indent);
        return text + "\n" + Indent(depth, indent) + "]";
    }
    if (value.is_array()) {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i)
            text += (i ? ", " : "") + JsonText(value[i], depth, indent);
        return text + "]";
    }
    // Integers, strings, booleans and null go on to Dump below.
    if (value.is_number_float()) {
        // The shortest text that reads back as the same number (the library's
        // own writer may give 20.813306999999998 for 20.813307).
        const double v = value.get<double>();
        if (!std::isfinite(v))
            return "null";
        char text[64];
        const auto r = std::to_chars(text, text + sizeof text, v);
        return std::string(text, r.ptr);
    }
    return Dump(value);
}

CJsonListing::CJsonListing(std::FILE* out, const ToolJson& head, const char* key, int indent)
    : m_out(out), m_indent(indent)
{
    const std::string members = Members(head, 0, indent);
    // The opening brace, the head members and the array key are written at once, before any
    // element exists.
    std::fprintf(m_out, "{%s%s%s: [", members.c_str(), members.empty() ? "" : ", ", Dump(ToolJson(key)).c_str());
}

void CJsonListing::Add(const ToolJson& element)
{
    // Each element after the first is preceded by a comma, and each one goes on its own line at
    // depth 1.
    std::fprintf(m_out, "%s\n%s%s", m_empty ? "" : ",", Indent(1, m_indent).c_str(),
                 JsonText(element, 1, m_indent).c_str());
    m_empty = false;
}

void CJsonListing::Close(const ToolJson& tail)
{
    const std::string members = Members(tail, 0, m_indent);
    // The newline before "]" is written only if an element was added, so an empty listing ends
    // with "[]".
    std::fprintf(m_out, "%s]%s%s}\n", m_empty ? "" : "\n", members.empty() ? "" : ", ", members.c_str());
}
