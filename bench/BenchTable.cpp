/*
 * Collects figures and notes in the order they are added, judges each figure against its target
 * and prints the result. A table can also travel between processes: ToLines turns it into
 * tab-separated text and AddLines rebuilds it in another table through Add and AddNote, so figures
 * taken over are judged and printed like local ones. NaN stands for a failed measurement
 * throughout, and one rule, Meets, decides both the verdicts and the count of misses.
 */
#include "bench/BenchTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Three significant digits at most, without an exponent: figures run from 0.01 to 10^7.
std::string FormatValue(double value) {
    if (std::isnan(value)) {
        return "failed";
    }
    const double magnitude = std::fabs(value);
    // Fewer decimals as the value grows: 372.4 gives "372", 12.34 gives "12.3", 1.234 gives "1.23"
    // and 0.0123 gives "0.012".
    const int decimals = magnitude >= 100 ? 0 : magnitude >= 10 ? 1 : magnitude >= 1 ? 2 : 3;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

void CBenchTable::Add(std::string figure, double value, std::string unit, Goal goal,
                      double target) {
    m_rows.push_back({std::move(figure), value, std::move(unit), goal, target});
}

void CBenchTable::AddNote(std::string note) {
    m_notes.push_back(std::move(note));
}

bool CBenchTable::Meets(const Row& row) {
    if (row.goal == Goal::Info) {
        return true;
    }
    // A target that is not Info is missed by NaN whichever way the goal points.
    if (std::isnan(row.value)) {
        return false;
    }
    return row.goal == Goal::AtLeast ? row.value >= row.target : row.value <= row.target;
}

int CBenchTable::Misses() const {
    return static_cast<int>(
        std::count_if(m_rows.begin(), m_rows.end(), [](const Row& row) { return !Meets(row); }));
}

std::vector<std::string> CBenchTable::ToLines() const {
    std::vector<std::string> lines;
    for (const Row& row : m_rows) {
        char value[64];
        char target[64];
        // 17 significant digits bring a double back unchanged through strtod; NaN is written as
        // text that strtod reads as NaN again.
        std::snprintf(value, sizeof value, "%.17g", row.value);
        std::snprintf(target, sizeof target, "%.17g", row.target);
        // The order and number of fields must match what AddLines expects, and the goal travels as
        // its enum number, so both ends need the same Goal order.
        lines.push_back("row\t" + row.figure + "\t" + value + "\t" + row.unit + "\t" +
                        std::to_string(static_cast<int>(row.goal)) + "\t" + target);
    }
    for (const std::string& note : m_notes) {
        lines.push_back("note\t" + note);
    }
    return lines;
}

bool CBenchTable::AddLines(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines) {
        std::vector<std::string> fields;
        std::istringstream stream(line);
        for (std::string field; std::getline(stream, field, '\t');) {
            fields.push_back(field);
        }
        // An empty unit still counts as a field, because the target follows its tab.
        if (fields.size() == 2 && fields[0] == "note") {
            AddNote(prefix + fields[1]);
        } else if (fields.size() == 6 && fields[0] == "row") {
            Add(prefix + fields[1], std::strtod(fields[2].c_str(), nullptr), fields[3],
                static_cast<Goal>(std::atoi(fields[4].c_str())),
                std::strtod(fields[5].c_str(), nullptr));
        } else {
            // Rows and notes from earlier lines stay in the table.
            return false;
        }
    }
    return true;
}

void CBenchTable::Print() const {
    // Starts at the length of the heading "Figure".
    std::size_t width = 6;
    for (const Row& row : m_rows) {
        width = std::max(width, row.figure.size());
    }
    const int w = static_cast<int>(width);
    std::printf("\n%-*s  %12s  %-10s  %14s  %7s  %s\n", w, "Figure", "Value", "Unit", "Target",
                "Ratio", "");
    std::printf("%s\n", std::string(width + 58, '-').c_str());
    for (const Row& row : m_rows) {
        std::string target = "-";
        std::string ratio = "-";
        if (row.goal != Goal::Info) {
            target = (row.goal == Goal::AtLeast ? ">= " : "<= ") + FormatValue(row.target);
            // A target of 0 (nothing lost) has no ratio.
            ratio = std::isnan(row.value) || row.target == 0 ? "-"
                                                             : FormatValue(row.value / row.target);
        }
        const char* verdict = row.goal == Goal::Info ? "" : Meets(row) ? "ok" : "MISSED";
        std::printf("%-*s  %12s  %-10s  %14s  %7s  %s\n", w, row.figure.c_str(),
                    FormatValue(row.value).c_str(), row.unit.c_str(), target.c_str(), ratio.c_str(),
                    verdict);
    }
    std::printf("\nRatio is value / target: at least 1 meets a \">=\" target, at most 1 a \"<=\" "
                "one.\n");
    for (const std::string& note : m_notes) {
        std::printf("- %s\n", note.c_str());
    }
    // Info rows are left out here, and Misses never counts them, so the two numbers agree.
    const auto targets = std::count_if(m_rows.begin(), m_rows.end(),
                                       [](const Row& row) { return row.goal != Goal::Info; });
    std::printf("%d of %td figures miss their target.\n", Misses(), targets);
    std::fflush(stdout);
}
