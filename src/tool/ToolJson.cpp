#include "tool/ToolJson.h"

#include <cmath>

namespace {
// A scalar or a key; a text that is no valid UTF-8 (a path in another
// encoding) keeps its valid parts, the rest becoming U+FFFD.
std::string Dump(const ToolJson& value)
{
    return value.dump(-1, ' ', false, ToolJson::error_handler_t::replace);
}

bool IsArrayOfObjects(const ToolJson& value)
{
    return value.is_array() && !value.empty() && value.front().is_object();
}

std::string Members(const ToolJson& object, int depth)
{
    std::string text;
    for (auto it = object.begin(); it != object.end(); ++it)
        text += (text.empty() ? "" : ", ") + Dump(ToolJson(it.key())) + ": " + JsonText(it.value(), depth);
    return text;
}
} // namespace

ToolJson JsonNumber(float v)
{
    if (!std::isfinite(v))
        return nullptr;
    // Whole values as integers: the same number, written as "3" rather than "3.0".
    if (v == std::trunc(v) && std::fabs(v) < 9.0e15f)
        return static_cast<std::int64_t>(v);
    return v;
}

ToolJson JsonPoint(const C3DPoint& p) { return ToolJson::array({JsonNumber(p.m_x), JsonNumber(p.m_y), JsonNumber(p.m_z)}); }

std::string JsonText(const ToolJson& value, int depth)
{
    if (value.is_object())
        return "{" + Members(value, depth) + "}";
    if (IsArrayOfObjects(value)) {
        const std::string indent(static_cast<std::size_t>(2 * (depth + 1)), ' ');
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i)
            text += (i ? ",\n" : "\n") + indent + JsonText(value[i], depth + 1);
        return text + "\n" + std::string(static_cast<std::size_t>(2 * depth), ' ') + "]";
    }
    if (value.is_array()) {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i)
            text += (i ? ", " : "") + JsonText(value[i], depth);
        return text + "]";
    }
    return Dump(value);
}

CJsonListing::CJsonListing(std::FILE* out, const ToolJson& head, const char* key) : m_out(out)
{
    const std::string members = Members(head, 0);
    std::fprintf(m_out, "{%s%s%s: [", members.c_str(), members.empty() ? "" : ", ", Dump(ToolJson(key)).c_str());
}

void CJsonListing::Add(const ToolJson& element)
{
    std::fprintf(m_out, "%s\n  %s", m_empty ? "" : ",", JsonText(element, 1).c_str());
    m_empty = false;
}

void CJsonListing::Close(const ToolJson& tail)
{
    const std::string members = Members(tail, 0);
    std::fprintf(m_out, "%s]%s%s}\n", m_empty ? "" : "\n", members.empty() ? "" : ", ", members.c_str());
}
