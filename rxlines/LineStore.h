#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CLineStoreSnapshot;

// Storage for the lines of a list box that may hold tens of millions of them, as the RX
// list does after a day of capture. A line of exactly 32 "%02X " tokens, a completed RX
// line, keeps only its 32 bytes, packed with its neighbours into large blocks; its text is
// made again when asked for. Any other line keeps its text as given. Appending and
// removing the last line take constant time. A snapshot shares the packed blocks, so that
// another thread can read the lines of one moment while the list goes on changing.
// Used on one thread; a snapshot is the way to another.
class CLineStore {
public:
    static constexpr std::size_t kPackedBytes = 32;

    CLineStore();
    ~CLineStore();
    CLineStore(const CLineStore&) = delete;
    CLineStore& operator=(const CLineStore&) = delete;

    std::size_t Count() const { return m_count; }
    void Append(std::u16string_view text);
    // Removes a line. Constant time for the last line; the others shift down.
    void Erase(std::size_t index);
    void Clear();

    std::u16string Text(std::size_t index) const;
    std::size_t Length(std::size_t index) const;
    // The bytes of a line of "%02X " tokens; nothing for a line of other text or an index
    // past the end.
    std::optional<std::size_t> Bytes(std::size_t index,
                                     std::array<std::uint8_t, kPackedBytes>& out) const;

    // The lines as they are now, in constant time whatever their number.
    CLineStoreSnapshot Snapshot() const;

    struct Block;
    // Consecutive lines: packed ones, records of kPackedBytes bytes from firstRecord on, or
    // a single line of text.
    struct Run {
        std::size_t firstLine = 0;
        std::size_t count = 0;
        std::size_t firstRecord = 0;
        bool packed = false;
        std::u16string text;
    };

private:
    void PushRecord(const std::array<std::uint8_t, kPackedBytes>& bytes);
    void PopRecord();
    void Renumber(std::size_t fromRun, std::ptrdiff_t delta);

    std::vector<Run> m_runs;
    // The text of the last text line removed, whose room the next one appended takes.
    std::u16string m_spareText;
    std::vector<std::shared_ptr<Block>> m_blocks;
    std::size_t m_records = 0;
    std::size_t m_count = 0;
};

// The lines of a store at one moment. It holds the packed blocks it reads, so the store
// may change or go while a thread other than the store's reads the snapshot.
class CLineStoreSnapshot {
public:
    CLineStoreSnapshot() = default;

    std::size_t Count() const { return m_count; }
    std::u16string Text(std::size_t index) const;
    // The bytes of a line of "%02X " tokens; nothing for a line of other text.
    std::optional<std::size_t> Bytes(std::size_t index,
                                     std::array<std::uint8_t, CLineStore::kPackedBytes>& out) const;

private:
    friend class CLineStore;

    std::vector<CLineStore::Run> m_runs;
    std::vector<std::shared_ptr<const CLineStore::Block>> m_blocks;
    std::size_t m_count = 0;
};
