#pragma once

#include <atomic>
#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

class CLineStoreSnapshot;

// How the lines go into the file: as text, each line followed by "\n", or as the bytes of
// their "%02X " tokens, one after the other.
enum class LinesFileFormat { HexText, Binary };

struct LinesFileResult {
    enum class Status { Saved, Stopped, Failed };
    // When it failed, the step that failed and the system's code it failed with: an errno
    // value on Linux, a GetLastError code on Windows.
    enum class Step { None, Create, Write, Rename };
    Status status = Status::Saved;
    Step step = Step::None;
    int error = 0;
};

// Writes the lines to the file at path. They are written under a temporary name beside
// path, flushed to the disk and then renamed to path, so a save that fails or is stopped
// leaves no part of a file under path: what was there before stays. A line that is not
// "%02X " tokens goes into a text file as UTF-8, and adds nothing to a binary one. Runs on any
// thread; linesDone counts the lines written so far, for a display of progress.
LinesFileResult SaveLinesFile(const CLineStoreSnapshot& lines, std::u16string_view path,
                              LinesFileFormat format, std::atomic<std::size_t>& linesDone,
                              const std::stop_token& stop);
