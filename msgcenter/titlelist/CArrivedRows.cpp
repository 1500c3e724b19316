#include "msgcenter/titlelist/CArrivedRows.h"
#include <algorithm>

CArrivedRows::CArrivedRows(std::vector<int> positions) : m_positions(std::move(positions))
{
    std::sort(m_positions.begin(), m_positions.end());
    m_positions.erase(std::unique(m_positions.begin(), m_positions.end()), m_positions.end());
    // The j-th new row (from 0) has j new rows and so index - j old rows before it.
    m_oldBefore.reserve(m_positions.size());
    for (size_t j = 0; j < m_positions.size(); ++j)
        m_oldBefore.push_back(m_positions[j] - static_cast<int>(j));
}

int CArrivedRows::MapOld(int nOld) const
{
    if (nOld < 0)
        return nOld;
    // Every new row with at most nOld old rows before it stands before the old row nOld.
    const auto ahead = std::upper_bound(m_oldBefore.begin(), m_oldBefore.end(), nOld) - m_oldBefore.begin();
    return nOld + static_cast<int>(ahead);
}
