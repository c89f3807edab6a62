// Measures Tavrin on its real code paths, with virtual bridges in processes of their own,
// and prints one table of figures, targets and ratios. Exits 1 when a figure misses.
// Arguments, if any, name the measurements to run: rx-flood rx-scale cpu record latency
// tx reader-margin rx-save open-file bridge-tty pure wine wine-bridge-tty. The processor time
// and latency figures are taken again on an X server and on a Wayland compositor; the bench
// runs itself for each with --rows first, and then prints its figures as lines for the table
// of the run that started it.
#include "bench/BenchRig.h"
#include "bench/BenchTable.h"
#include "bench/Scenarios.h"

#include "platform/WinApp.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string LoadAverage() {
    double load[3] = {};
    if (getloadavg(load, 3) != 3) {
        return "unknown";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    // 1. The real dialogs: on Qt's offscreen platform with a screen larger than the dialog,
    // or, run with --rows, on the platform the environment names.
    const bool bRowsOnly = argc > 1 && std::string(argv[1]) == "--rows";
    const CTempDir configDir;
    if (!bRowsOnly) {
        const std::string config = configDir.Path() + "/screens.json";
        std::ofstream(config)
            << R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 1600,)"
               R"( "height": 1200, "logicalDpiX": 96, "logicalDpiY": 96}]})";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    }
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    CWinApp app; // the dialogs load their icon through the application object

    // 2. The measurements, one dialog each, all of them or those named on the command line
    // (to look at one under a profiler); the bridges go before the table is printed.
    const QStringList only = application.arguments().mid(bRowsOnly ? 2 : 1);
    const auto wanted = [&only](const char* name) {
        return only.isEmpty() || only.contains(QLatin1String(name));
    };
    CBenchTable table;
    table.AddNote("Load average at the start: " + LoadAverage() + " on " +
                  std::to_string(std::thread::hardware_concurrency()) +
                  " processors; other work on the machine lengthens the gaps and the times");
    {
        CBenchRig rig;
        if (wanted("rx-flood")) {
            MeasureRxFlood(rig, table);
        }
        if (wanted("rx-scale")) {
            MeasureRxScale(rig, table);
        }
        if (wanted("cpu")) {
            MeasureCpu(rig, table);
        }
        if (wanted("record")) {
            MeasureRecord(rig, table);
        }
        if (wanted("latency")) {
            MeasureLatency(rig, table);
        }
        if (wanted("tx")) {
            MeasureTx(rig, table);
        }
    }
    if (wanted("reader-margin")) {
        MeasureReaderMargin(table);
    }
    if (wanted("rx-save")) {
        MeasureRxSave(table);
    }
    if (wanted("open-file")) {
        MeasureOpenFile(table);
    }
    if (wanted("bridge-tty")) {
        MeasureBridgeTty(table);
    }
    if (wanted("pure")) {
        AddPureFigures(table);
    }
    if (wanted("wine") && !bRowsOnly) {
        MeasureWine(table);
    }
    if (wanted("wine-bridge-tty") && !bRowsOnly) {
        MeasureWineBridgeTty(table);
    }
    if (bRowsOnly) {
        for (const std::string& line : table.ToLines()) {
            std::printf("%s\n", line.c_str());
        }
        std::printf("end\n");
        return 0;
    }
    std::vector<std::string> onDisplay;
    for (const char* name : {"cpu", "latency"}) {
        if (wanted(name)) {
            onDisplay.emplace_back(name);
        }
    }
    if (!onDisplay.empty()) {
        AddXFigures(table, onDisplay);
        AddWaylandFigures(table, onDisplay);
    }

    // 3. The table.
    table.AddNote("Load average at the end: " + LoadAverage());
    table.Print();
    return table.Misses() == 0 ? 0 : 1;
}
