#pragma once

#include <string>
#include <vector>

// The bench's one table: each figure beside its target and the ratio of the two, so that
// a reader sees at a glance which figure is short and by how much.
class CBenchTable {
public:
    // Info: a figure shown for what it explains, without a target of its own.
    enum class Goal { AtLeast, AtMost, Info };

    // A figure that could not be measured is added with a NaN value; it counts as a miss.
    void Add(std::string figure, double value, std::string unit, Goal goal, double target = 0);
    // A line printed under the table: how a figure was taken, or what went wrong.
    void AddNote(std::string note);

    void Print() const;
    int Misses() const;

    // The rows and notes as lines of tab-separated fields, for a bench run in a child
    // process to hand its figures to the one that prints the table.
    std::vector<std::string> ToLines() const;
    // Adds what ToLines gave, each figure's name after prefix; false when a line is not one
    // of them.
    bool AddLines(const std::vector<std::string>& lines, const std::string& prefix);

private:
    struct Row {
        std::string figure;
        double value;
        std::string unit;
        Goal goal;
        double target;
    };
    static bool Meets(const Row& row);

    std::vector<Row> m_rows;
    std::vector<std::string> m_notes;
};
