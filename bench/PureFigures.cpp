#include "bench/BenchTable.h"
#include "bench/Scenarios.h"

#include "tests/support/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cstdio>
#include <limits>
#include <map>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The targets of the pure operations, in MB/s. A 10 MB TX text, typed or loaded, must
// become reports or lines in half a second; the RX formatting must at least keep up with
// the RX throughput target, 20,000 reports of 31 bytes a second.
struct PureOperation {
    const char* name;
    double targetMBps;
};
constexpr PureOperation kOperations[] = {
    {"BuildOutputReports", 20},
    {"FormatTxLines", 20},
    {"FormatRxPayload", 0.62},
};

// Bytes per second of every benchmark run, by name ("BM_FormatTxLines/65536").
std::map<QString, double> RunPureBench(QString& error) {
    QProcess bench;
    bench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bench.start(QString::fromStdString(BinDir() + "/pure_bench"),
                {"--benchmark_format=json", "--benchmark_filter=/(65536|16777216)$"});
    if (!bench.waitForFinished(180'000) || bench.exitCode() != 0) {
        error = "pure_bench did not run: " + bench.errorString();
        return {};
    }
    std::map<QString, double> rates;
    const QJsonArray runs = QJsonDocument::fromJson(bench.readAllStandardOutput())
                                .object()
                                .value("benchmarks")
                                .toArray();
    for (const QJsonValue& run : runs) {
        const QJsonObject object = run.toObject();
        rates[object.value("name").toString()] = object.value("bytes_per_second").toDouble();
    }
    return rates;
}

double Rate(const std::map<QString, double>& rates, const QString& name) {
    const auto found = rates.find(name);
    return found != rates.end() && found->second > 0 ? found->second / 1e6 : kNaN;
}

} // namespace

void AddPureFigures(CBenchTable& table) {
    std::fprintf(stderr, "Pure operations (pure_bench)...\n");
    QString error;
    const std::map<QString, double> rates = RunPureBench(error);
    if (!error.isEmpty()) {
        table.AddNote(error.toStdString());
    }
    for (const PureOperation& operation : kOperations) {
        const QString name = QString("BM_") + operation.name;
        const double large = Rate(rates, name + "/16777216");
        const double small = Rate(rates, name + "/65536");
        table.Add(std::string(operation.name) + ", 16 MB", large, "MB/s",
                  CBenchTable::Goal::AtLeast, operation.targetMBps);
        table.Add(std::string(operation.name) + ", 16 MB vs 64 KB", large / small, "x",
                  CBenchTable::Goal::AtLeast, 0.5);
    }
}
