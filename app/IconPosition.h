#pragma once

// Where the minimised dialog draws its icon: centred in the client area, in signed
// arithmetic that truncates toward zero, so a client narrower than the icon gives a
// negative position.
struct IconPoint {
    int x;
    int y;
    friend bool operator==(const IconPoint&, const IconPoint&) = default;
};

constexpr IconPoint IconPosition(int clientWidth, int clientHeight, int iconWidth, int iconHeight) {
    return {(clientWidth - iconWidth + 1) / 2, (clientHeight - iconHeight + 1) / 2};
}
