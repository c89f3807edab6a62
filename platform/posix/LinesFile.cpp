/*
 * Saves a snapshot of lines as text or binary so that the target is replaced only by a complete
 * file. SaveLinesFile gathers lines in a chunk, writes it to a CTempFile whenever it reaches
 * kChunk, then calls Finish and RenameTo in that order. An early return leaves removing the
 * temporary file to CTempFile's destructor.
 */
#include "platform/LinesFile.h"

#include "platform/FileNames.h"
#include "platform/rxlist/HexLine.h"
#include "platform/rxlist/LineStore.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Written out in pieces of this size, so that memory does not grow with the list.
constexpr std::size_t kChunk = 1 << 20;
// Progress and the stop request are looked at this often.
constexpr std::size_t kLinesBetweenChecks = 4096;

// A file under a temporary name, removed when the object goes unless it was renamed.
class CTempFile {
public:
    explicit CTempFile(const std::string& target) {
        static std::atomic<unsigned> counter{0};
        const std::size_t slash = target.rfind('/');
        // The target's own folder, because rename cannot cross file systems. For "/a/b.txt" the
        // temporary file is "/a/.b.txt.part-", then the process id, "-" and the counter.
        const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_path = folder + "." + name + ".part-" + std::to_string(getpid()) + "-" +
                     std::to_string(counter++);
            // O_EXCL refuses a file that is already there; EEXIST then leads to the next counter
            // value, while another error ends the attempts.
            m_fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST) {
                break;
            }
        }
        m_error = m_fd < 0 ? errno : 0;
        // Kept apart from m_fd, which Finish sets to -1 while there is still a file to remove.
        m_created = m_fd >= 0;
    }
    ~CTempFile() {
        if (m_fd >= 0) {
            close(m_fd);
        }
        if (m_created && !m_renamed) {
            unlink(m_path.c_str());
        }
    }
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    int OpenError() const { return m_fd < 0 ? m_error : 0; }

    // 0, or the errno of the failed write.
    int Write(const std::string& data) {
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t count = write(m_fd, data.data() + done, data.size() - done);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            // A write that takes nothing counts as a full disk, so the loop cannot go round
            // forever.
            if (count <= 0) {
                return count < 0 ? errno : ENOSPC;
            }
            done += static_cast<std::size_t>(count);
        }
        return 0;
    }

    // Flushes and closes; some file systems report a full disk only here.
    int Finish() {
        // Synced before the rename, so that the target's name does not come to stand for data not
        // yet on the disk. The close follows even when this fails, and the first error is the one
        // returned.
        const int synced = fsync(m_fd) == 0 ? 0 : errno;
        const int closed = close(m_fd) == 0 ? 0 : errno;
        // Cleared after a failed close too: Linux has released the number by then, and closing it
        // again could hit another file.
        m_fd = -1;
        return synced != 0 ? synced : closed;
    }

    int RenameTo(const std::string& target) {
        if (rename(m_path.c_str(), target.c_str()) != 0) {
            return errno;
        }
        m_renamed = true;
        return 0;
    }

private:
    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
    bool m_created = false;
    bool m_renamed = false;
};

void AppendLine(const CLineStoreSnapshot& lines, std::size_t index, LinesFileFormat format,
                std::string& out) {
    std::array<std::uint8_t, CLineStore::kPackedBytes> bytes{};
    const std::optional<std::size_t> count = lines.Bytes(index, bytes);
    // Binary output has no separators and leaves out a line without bytes; the text format writes
    // that line's text instead.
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
    const std::string target = ToNativeFileName(path);
    CTempFile file(target);
    if (const int error = file.OpenError(); error != 0) {
        return {Status::Failed, Step::Create, error};
    }
    std::string chunk;
    // Room for a chunk just short of the limit and one more full hex line, at three characters a
    // byte and a line feed.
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
    // The rest, below kChunk. It may be empty: a list without lines gives an empty file.
    if (const int error = file.Write(chunk); error != 0) {
        return {Status::Failed, Step::Write, error};
    }
    if (const int error = file.Finish(); error != 0) {
        return {Status::Failed, Step::Write, error};
    }
    if (const int error = file.RenameTo(target); error != 0) {
        return {Status::Failed, Step::Rename, error};
    }
    // The loop stores only multiples of 4096: for 5000 lines it stops at 4096, and this brings the
    // count to 5000.
    linesDone.store(lines.Count(), std::memory_order_relaxed);
    return {Status::Saved};
}
