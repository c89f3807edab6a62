/*
 * Reports a line of results both on standard output and in a file of its own, which a later call
 * with the same name overwrites.
 */
#include "tests/soak/Figures.h"

#include "tests/gui/GuiTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

void ReportFigures(const std::string& strName, const std::string& strLine) {
    std::printf("soak: %s\n", strLine.c_str());
    // Flushed at once, so the line is out even if the process dies later.
    std::fflush(stdout);
    const std::filesystem::path dir = std::filesystem::path(TestOutputDir()) / "soak";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / (strName + ".txt")) << "soak: " << strLine << '\n';
}

std::string SecondsText(double dSeconds) {
    char szText[32];
    std::snprintf(szText, sizeof szText, "%.3f s", dSeconds);
    return szText;
}
