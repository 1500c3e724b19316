#pragma once
// Where the rows of a list stand after messages were stored into its view: given the indexes
// the new rows now have, each row that was there before is found at its index now. The rows
// that were there keep their order among themselves; each new row pushes down every old row
// that comes after it. Pure arithmetic, so that the title list can carry its selection, focus
// and scroll position over to the same messages.
#include <vector>

class CArrivedRows {
public:
    // The indexes the new rows have in the view now (any order; duplicates count once).
    explicit CArrivedRows(std::vector<int> positions);

    int GetCount() const { return static_cast<int>(m_positions.size()); }
    // Ascending.
    const std::vector<int>& GetPositions() const { return m_positions; }
    // The index now of the row that was at nOld; a negative index (no row) is returned as it is.
    int MapOld(int nOld) const;

private:
    std::vector<int> m_positions;
    // For each new row, in order: how many old rows come before it.
    std::vector<int> m_oldBefore;
};
