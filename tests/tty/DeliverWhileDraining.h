#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

// A feed's deliveries racing its loop's: a thread of its own delivers vStream in reports
// of 31 bytes with deliver(span), while this one has drain() send what waits, then reads
// with read(nCount), which returns what came, empty after a quiet spell. The reads are
// slower than the deliveries, so that bytes wait as they go on. Returns what arrived, all
// of vStream when every byte came once and in order.
template <typename Deliver, typename Drain, typename Read>
std::vector<std::uint8_t> DeliverWhileDraining(const std::vector<std::uint8_t>& vStream,
                                               Deliver deliver, Drain drain, Read read) {
    std::vector<std::uint8_t> vArrived;
    const std::jthread delivering([&] {
        for (std::size_t nAt = 0; nAt < vStream.size(); nAt += 31) {
            deliver(
                std::span(vStream).subspan(nAt, std::min<std::size_t>(31, vStream.size() - nAt)));
        }
    });
    while (vArrived.size() < vStream.size()) {
        drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::vector<std::uint8_t> vRead =
            read(std::min<std::size_t>(4096, vStream.size() - vArrived.size()));
        if (vRead.empty()) {
            break;
        }
        vArrived.insert(vArrived.end(), vRead.begin(), vRead.end());
    }
    return vArrived;
}
