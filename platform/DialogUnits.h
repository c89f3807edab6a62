#pragma once

// Dialog units to pixels, as the window system's dialog manager converts them: the base
// units come from the dialog font, the horizontal one from the average width of the 52
// letters A to Z and a to z, the vertical one from the font's height.

struct DialogBaseUnits {
    int x;
    int y;
};

// alphabetWidth is the width in pixels of "A".."Z" followed by "a".."z".
constexpr DialogBaseUnits BaseUnitsFromFont(int alphabetWidth, int fontHeight) {
    return {(alphabetWidth / 26 + 1) / 2, fontHeight};
}

// number * numerator / denominator, rounded half away from zero.
constexpr int MulDiv(int number, int numerator, int denominator) {
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

constexpr int DialogUnitsToPixelsX(int units, DialogBaseUnits base) {
    return MulDiv(units, base.x, 4);
}
constexpr int DialogUnitsToPixelsY(int units, DialogBaseUnits base) {
    return MulDiv(units, base.y, 8);
}
