#include "app/LinesFile.h"

#include "platform/FileNames.h"
#include "platform/ReplacingFile.h"
#include "rxlines/HexLine.h"
#include "rxlines/LineStore.h"

#include <atomic>

namespace {

// Written out in pieces of this size, so that memory does not grow with the list.
constexpr std::size_t kChunk = 1 << 20;
// Progress and the stop request are looked at this often.
constexpr std::size_t kLinesBetweenChecks = 4096;

void AppendLine(const CLineStoreSnapshot& lines, std::size_t index, LinesFileFormat format,
                std::string& out) {
    std::array<std::uint8_t, CLineStore::kPackedBytes> bytes{};
    const std::optional<std::size_t> count = lines.Bytes(index, bytes);
    if (format == LinesFileFormat::Binary) {
        if (count) {
            out.append(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(*count));
        }
        return;
    }
    if (count) {
        for (std::size_t i = 0; i < *count; ++i) {
            AppendHexToken(out, bytes[i]);
        }
    } else {
        out += ToNativeFileName(lines.Text(index));
    }
    out += '\n';
}

} // namespace

LinesFileResult SaveLinesFile(const CLineStoreSnapshot& lines, std::u16string_view path,
                              LinesFileFormat format, std::atomic<std::size_t>& linesDone,
                              const std::stop_token& stop) {
    using Status = LinesFileResult::Status;
    using Step = LinesFileResult::Step;
    CReplacingFile file(path);
    if (const int error = file.OpenError(); error != 0) {
        return {Status::Failed, Step::Create, error};
    }
    std::string chunk;
    chunk.reserve(kChunk + CLineStore::kPackedBytes * 3 + 1);
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        AppendLine(lines, i, format, chunk);
        if (chunk.size() >= kChunk) {
            if (const int error = file.Write(chunk); error != 0) {
                return {Status::Failed, Step::Write, error};
            }
            chunk.clear();
        }
        if (i % kLinesBetweenChecks == 0) {
            linesDone.store(i, std::memory_order_relaxed);
            if (stop.stop_requested()) {
                return {Status::Stopped};
            }
        }
    }
    if (const int error = file.Write(chunk); error != 0) {
        return {Status::Failed, Step::Write, error};
    }
    if (const int error = file.Finish(); error != 0) {
        return {Status::Failed, Step::Write, error};
    }
    if (const int error = file.RenameToTarget(); error != 0) {
        return {Status::Failed, Step::Rename, error};
    }
    linesDone.store(lines.Count(), std::memory_order_relaxed);
    return {Status::Saved};
}
