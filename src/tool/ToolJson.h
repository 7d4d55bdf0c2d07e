#pragma once
#include "geometry/3DPoint.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <string>

class CReadWarnings;

// The JSON of `info --json` and `dump --json`: members keep the order they
// are added in.
using ToolJson = nlohmann::ordered_json;

// A float as the number its shortest text names (0.25399998, not the
// double 0.2539999783039093); null when it is no number (NaN, infinite). A
// whole value is written without a fraction ("1", not "1.0").
ToolJson JsonNumber(float v);
// [x, y, z]
ToolJson JsonPoint(const C3DPoint& p);

// Adds what a reader passed over to object, when there is anything:
// "warnings", one object each ({"layer": 6, "record": 2, "reason": "..."},
// null where the warning names no layer or record), and "moreWarnings", the
// number of further warnings not kept, when there are any.
void AddWarnings(ToolJson& object, const CReadWarnings& warnings);

// Writes a value on one line, members and elements parted by ", " and keys
// by ": " ({"index": 1, "z": 0.5}), except that an array of objects puts
// each object on a line of its own, indented by indent spaces per depth.
std::string JsonText(const ToolJson& value, int depth = 0, int indent = 2);

// A JSON object written as it is made: its leading members, then one array
// member whose elements are written one by one, so a listing of every layer
// holds one layer at a time. Close ends the array and the object.
class CJsonListing {
public:
    // Writes head's members and opens the array member named key; elements
    // are indented by indent spaces per depth.
    CJsonListing(std::FILE* out, const ToolJson& head, const char* key, int indent = 2);
    void Add(const ToolJson& element);
    // Ends the array; tail's members follow it; then the object ends.
    void Close(const ToolJson& tail = ToolJson::object());

private:
    std::FILE* m_out;
    int m_indent;
    bool m_empty = true;
};
