#pragma once

#include <string>
#include <vector>

class CBenchRig;
class CBenchTable;

// The measurements, each adding its figures to the table. Each runs its own main dialog.

// RX throughput of a flood into an empty list, the UI timer's longest gap meanwhile, and
// Stop during the flood.
void MeasureRxFlood(CBenchRig& rig, CBenchTable& table);
// Time per report with 10,000 and 10,000,000 lines in the list, memory per line, and the UI
// gap while scrolling through them.
void MeasureRxScale(CBenchRig& rig, CBenchTable& table);
// Processor time at 115200 baud and on an idle connection, and Stop while idle.
void MeasureCpu(CBenchRig& rig, CBenchTable& table);
// Processor time at 115200 baud with a recording to a file beside that without one.
void MeasureRecord(CBenchRig& rig, CBenchTable& table);
// The time from a byte's arrival at the bridge's UART to the paint of the RX list's row
// that shows it, at 115200 baud.
void MeasureLatency(CBenchRig& rig, CBenchTable& table);
// The main dialog in a process of its own, stopped again and again at a full-speed bridge
// for 40, 50 and 60 ms: the bytes that never reached the RX list.
void MeasureReaderMargin(CBenchTable& table);
// Write TX of 1 MB to a loopback bridge: throughput, the bytes coming back, the UI gap;
// then MeasureEchoAtBridgeRate.
void MeasureTx(CBenchRig& rig, CBenchTable& table);
// Write TX of 256 KB to a loopback that sends its input reports at a real bridge's rate:
// the bytes that did not come back, and the bridge's drops beside them.
void MeasureEchoAtBridgeRate(CBenchRig& rig, CBenchTable& table);
// The UI gap during Save RX As of 1,000,000 lines, and the time it takes.
void MeasureRxSave(CBenchTable& table);
// The UI gap during Open File of a 10 MB file, and of one cancelled over its text.
void MeasureOpenFile(CBenchTable& table);
// bridge-tty: a request's round trip and a single byte's latency, each beside the wire's
// floor, processor time at 115200 baud both ways, and a full-speed bridge's reports into a
// terminal.
void MeasureBridgeTty(CBenchTable& table);
// Tavrin.exe under Wine: its processor time and the wineserver's at 115200 baud and idle,
// and the latency to the RX list's paint, from the Windows build in build-windows/.
void MeasureWine(CBenchTable& table);
// bridge-tty.exe under Wine: a request's round trip and a single byte's latency over its
// RFC 2217 port, each beside the wire's floor, and processor time at 115200 baud both ways.
void MeasureWineBridgeTty(CBenchTable& table);
// Throughput of the pure operations, from the pure_bench program.
void AddPureFigures(CBenchTable& table);
// The named measurements (cpu, latency) once more, on an X server of the bench's own with
// Qt's xcb platform, in a child process; each of its figures is added after "On X: ".
void AddXFigures(CBenchTable& table, const std::vector<std::string>& names);
// The same on a Wayland compositor of the bench's own with Qt's wayland platform; each
// figure is added after "On Wayland: ". The compositor has no seat, so the measurements
// named must open no pop-up: cpu and latency only set the combo boxes' selections.
void AddWaylandFigures(CBenchTable& table, const std::vector<std::string>& names);
