#include "rxlines/LineStore.h"

#include "rxlines/HexLine.h"

#include <algorithm>
#include <cstring>

// Half a megabyte of packed lines a block: few enough blocks that a snapshot copies their
// list at once, small enough that the last one's unused room does not count.
struct CLineStore::Block {
    static constexpr std::size_t kRecords = 16384;
    std::uint8_t bytes[kRecords * kPackedBytes];
};

namespace {

using Run = CLineStore::Run;
using Block = CLineStore::Block;
constexpr std::size_t kPackedLength = CLineStore::kPackedBytes * 3;

// The run that holds a line; the last one first, where the list changes.
template <class Runs> auto& FindRun(Runs& runs, std::size_t index) {
    if (runs.back().firstLine <= index) {
        return runs.back();
    }
    const auto after =
        std::upper_bound(runs.begin(), runs.end(), index,
                         [](std::size_t i, const Run& run) { return i < run.firstLine; });
    return *(after - 1);
}

template <class Blocks> const std::uint8_t* RecordBytes(const Blocks& blocks, std::size_t record) {
    return blocks[record / Block::kRecords]->bytes +
           (record % Block::kRecords) * CLineStore::kPackedBytes;
}

template <class Blocks>
std::u16string LineText(const std::vector<Run>& runs, const Blocks& blocks, std::size_t index) {
    const Run& run = FindRun(runs, index);
    if (!run.packed) {
        return run.text;
    }
    const std::uint8_t* bytes = RecordBytes(blocks, run.firstRecord + (index - run.firstLine));
    std::u16string text;
    text.reserve(kPackedLength);
    for (std::size_t i = 0; i < CLineStore::kPackedBytes; ++i) {
        AppendHexToken(text, bytes[i]);
    }
    return text;
}

template <class Blocks>
std::optional<std::size_t> LineBytes(const std::vector<Run>& runs, const Blocks& blocks,
                                     std::size_t index,
                                     std::array<std::uint8_t, CLineStore::kPackedBytes>& out) {
    const Run& run = FindRun(runs, index);
    if (!run.packed) {
        return ParseHexLine(run.text, out);
    }
    std::memcpy(out.data(), RecordBytes(blocks, run.firstRecord + (index - run.firstLine)),
                CLineStore::kPackedBytes);
    return CLineStore::kPackedBytes;
}

} // namespace

CLineStore::CLineStore() = default;
CLineStore::~CLineStore() = default;

void CLineStore::PushRecord(const std::array<std::uint8_t, kPackedBytes>& bytes) {
    if (m_records / Block::kRecords == m_blocks.size()) {
        m_blocks.push_back(std::make_shared_for_overwrite<Block>());
    }
    std::memcpy(m_blocks[m_records / Block::kRecords]->bytes +
                    (m_records % Block::kRecords) * kPackedBytes,
                bytes.data(), kPackedBytes);
    ++m_records;
}

// The record's place will be written again; a snapshot that shares its block keeps the
// block as it is, and the store goes on with a copy of its own.
void CLineStore::PopRecord() {
    --m_records;
    const std::size_t block = m_records / Block::kRecords;
    if (m_records % Block::kRecords == 0) {
        m_blocks.pop_back();
    } else if (m_blocks[block].use_count() > 1) {
        auto copy = std::make_shared_for_overwrite<Block>();
        std::memcpy(copy->bytes, m_blocks[block]->bytes, sizeof copy->bytes);
        m_blocks[block] = std::move(copy);
    }
}

void CLineStore::Append(std::u16string_view text) {
    std::array<std::uint8_t, kPackedBytes> bytes{};
    // Only a line of the packed length can be packed; the line being filled is not parsed.
    if (text.size() == kPackedLength && ParseHexLine(text, bytes) == kPackedBytes) {
        if (m_runs.empty() || !m_runs.back().packed ||
            m_runs.back().firstRecord + m_runs.back().count != m_records) {
            m_runs.push_back({m_count, 0, m_records, true, {}});
        }
        PushRecord(bytes);
        ++m_runs.back().count;
    } else {
        // The line being filled is replaced at every report: its text goes into the room
        // the last line removed left behind.
        m_spareText.assign(text);
        m_runs.push_back({m_count, 1, 0, false, std::move(m_spareText)});
        m_spareText = std::u16string();
    }
    ++m_count;
}

void CLineStore::Renumber(std::size_t fromRun, std::ptrdiff_t delta) {
    for (std::size_t i = fromRun; i < m_runs.size(); ++i) {
        m_runs[i].firstLine =
            static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_runs[i].firstLine) + delta);
    }
}

void CLineStore::Erase(std::size_t index) {
    if (index >= m_count) {
        return;
    }
    Run& found = FindRun(m_runs, index);
    const auto at = static_cast<std::size_t>(&found - m_runs.data());
    Run& run = m_runs[at];
    const std::size_t offset = index - run.firstLine;
    std::size_t nextRun = at + 1;
    if (!run.packed || run.count == 1) {
        if (run.packed && run.firstRecord + 1 == m_records) {
            PopRecord();
        }
        if (!run.packed) {
            m_spareText = std::move(run.text);
        }
        m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(at));
        nextRun = at;
    } else if (offset + 1 == run.count) {
        // The last line of the run; its record is taken back when it is the last one.
        if (run.firstRecord + run.count == m_records) {
            PopRecord();
        }
        --run.count;
    } else if (offset == 0) {
        ++run.firstRecord;
        --run.count;
    } else {
        // The run splits around the line; its record stays unused.
        Run after{index + 1, run.count - offset - 1, run.firstRecord + offset + 1, true, {}};
        run.count = offset;
        m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(at + 1), std::move(after));
        nextRun = at + 1;
    }
    Renumber(nextRun, -1);
    --m_count;
}

void CLineStore::Clear() {
    m_runs.clear();
    m_blocks.clear();
    m_records = 0;
    m_count = 0;
}

std::size_t CLineStore::Length(std::size_t index) const {
    if (index >= m_count) {
        return 0;
    }
    const Run& run = FindRun(m_runs, index);
    return run.packed ? kPackedLength : run.text.size();
}

std::u16string CLineStore::Text(std::size_t index) const {
    return index < m_count ? LineText(m_runs, m_blocks, index) : std::u16string{};
}

CLineStoreSnapshot CLineStore::Snapshot() const {
    CLineStoreSnapshot snapshot;
    snapshot.m_runs = m_runs;
    snapshot.m_blocks.assign(m_blocks.begin(), m_blocks.end());
    snapshot.m_count = m_count;
    return snapshot;
}

std::u16string CLineStoreSnapshot::Text(std::size_t index) const {
    return index < m_count ? LineText(m_runs, m_blocks, index) : std::u16string{};
}

std::optional<std::size_t> CLineStore::Bytes(std::size_t index,
                                             std::array<std::uint8_t, kPackedBytes>& out) const {
    return index < m_count ? LineBytes(m_runs, m_blocks, index, out) : std::nullopt;
}

std::optional<std::size_t>
CLineStoreSnapshot::Bytes(std::size_t index,
                          std::array<std::uint8_t, CLineStore::kPackedBytes>& out) const {
    return index < m_count ? LineBytes(m_runs, m_blocks, index, out) : std::nullopt;
}
