/*
 * Sends text as one output report, and gathers text from as many input reports as it takes.
 */
#include "tests/dorvel/HandleText.h"

#include "tests/dorvel/win32/PipeReports.h"

bool SendText(void* hHandle, std::string_view text) {
    return WriteReport(hHandle, OutputReport(text)) == ERROR_SUCCESS;
}

// Each report: byte 0 the report identifier, byte 1 the payload length, then the payload.
std::string ReadText(void* hHandle, std::size_t nBytes, std::chrono::milliseconds timeout) {
    std::string strText;
    // Whole payloads are appended, so the result can exceed nBytes. The time limit applies to each
    // read, not to the total.
    while (strText.size() < nBytes) {
        const ReadResult result = ReadReport(hHandle, timeout);
        // The size check comes first so that the subtraction cannot wrap.
        if (result.nError != ERROR_SUCCESS || result.vBytes.size() < 2 ||
            result.vBytes[1] > result.vBytes.size() - 2) {
            break;
        }
        strText.append(result.vBytes.begin() + 2, result.vBytes.begin() + 2 + result.vBytes[1]);
    }
    return strText;
}
