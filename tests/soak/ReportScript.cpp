/*
 * Turns packets into text and back, one packet a line, so that FormatReportScript's output read by
 * ParseReportScript gives the same packets. An empty packet becomes an empty line and survives the
 * trip.
 */
#include "tests/soak/ReportScript.h"

#include <cstdio>
#include <sstream>

std::string FormatReportScript(const std::vector<ReportPacket>& packets) {
    std::string text;
    for (const ReportPacket& packet : packets) {
        for (const std::uint8_t byte : packet) {
            // Two digits, the space and the terminating zero.
            char token[4];
            std::snprintf(token, sizeof token, "%02X ", byte);
            text += token;
        }
        text += '\n';
    }
    return text;
}

std::vector<ReportPacket> ParseReportScript(const std::string& text) {
    std::vector<ReportPacket> packets;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream tokens(line);
        ReportPacket packet;
        std::string token;
        while (tokens >> token) {
            std::size_t used = 0;
            unsigned long value = 0;
            try {
                value = std::stoul(token, &used, 16);
            } catch (const std::exception&) {
                return packets;
            }
            // Refuses a token with trailing characters, such as 1G, and a value above one byte,
            // such as 100; the line's earlier bytes are dropped with it.
            if (used != token.size() || value > 0xFF) {
                return packets;
            }
            packet.push_back(static_cast<std::uint8_t>(value));
        }
        packets.push_back(std::move(packet));
    }
    return packets;
}
