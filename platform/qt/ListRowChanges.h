#pragma once

#include <algorithm>
#include <limits>
#include <vector>

// The rows of a list to paint again at its next refresh: every row from one on, after a
// line was added, taken away or the list emptied, and single rows whose selection changed.
// Rows past the first changed one are in the run already and are not kept again.
class CListRowChanges {
public:
    // Every row from index to the end.
    void From(int index) { m_from = std::min(m_from, index); }
    // One row; -1, no row selected, marks none.
    void Row(int index) {
        if (index >= 0 && index < m_from) {
            m_rows.push_back(index);
        }
    }

    // The first row of the run to the end; the largest int while there is no run.
    int First() const { return m_from; }
    const std::vector<int>& Rows() const { return m_rows; }
    void Clear() {
        m_from = std::numeric_limits<int>::max();
        m_rows.clear();
    }

private:
    int m_from = std::numeric_limits<int>::max();
    std::vector<int> m_rows;
};
