// Measures Tavrin on its real code paths, with virtual bridges in processes of their own,
// and prints one table of figures, targets and ratios. Exits 1 when a figure misses.
#include "bench/BenchRig.h"
#include "bench/BenchTable.h"
#include "bench/Scenarios.h"

#include "platform/WinApp.h"

#include <QApplication>

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    // 1. The real dialogs, on Qt's offscreen platform with a screen larger than the dialog.
    const CTempDir configDir;
    const std::string config = configDir.Path() + "/screens.json";
    std::ofstream(config) << R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 1600,)"
                             R"( "height": 1200, "logicalDpiX": 96, "logicalDpiY": 96}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    CWinApp app; // the dialogs load their icon through the application object

    // 2. The measurements, one dialog each; the bridges go before the table is printed.
    CBenchTable table;
    {
        CBenchRig rig;
        MeasureRxFlood(rig, table);
        MeasureRxScale(rig, table);
        MeasureCpu(rig, table);
        MeasureTx(rig, table);
    }
    MeasureOpenFile(table);
    AddPureFigures(table);

    // 3. The table.
    table.Print();
    return table.Misses() == 0 ? 0 : 1;
}
