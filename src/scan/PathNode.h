#pragma once
#include <cstdint>

// A column of the planner: one vector from each scan line of a band, in line
// order, with its links to the columns of the neighbouring bands. A column
// holds ranges into the planner's shared lists (columns are numbered in band
// order, and the lists live as long as one planning), so that planning a
// path allocates per list, not per column.
class CPathNode {
public:
    std::uint32_t m_vectorsFirst = 0;   // its vectors (indices into the pool) in the vector list
    std::uint32_t m_vectorsCount = 0;
    std::uint32_t m_childrenFirst = 0;   // overlapping columns of the next band, rank order
    std::uint32_t m_childrenEnd = 0;
    std::uint32_t m_cursor = 0;          // first child not yet taken
    std::uint32_t m_parentsFirst = 0;    // the inverse relation
    std::uint32_t m_parentsEnd = 0;
    std::uint32_t m_leadInFirst = 0;     // junction vectors scanned before its vectors
    std::uint32_t m_leadInEnd = 0;
    std::uint8_t m_visited = 0;          // placed in the path sequence
    std::uint8_t m_passed = 0;           // passed by the junction step
};
