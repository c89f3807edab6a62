#pragma once

#include "tests/shots/win32/RgbImage.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The bytes of a PNG file of the picture: 8-bit RGB, not interlaced, its rows unfiltered in
// stored deflate blocks. Nothing is compressed, so no compression library is needed; a
// dialog's picture is a few megabytes at most.
std::vector<std::uint8_t> PngBytes(const RgbImage& image);

// Writes PngBytes(image) to the path; false, with the reason, when it cannot.
bool WritePngFile(const std::filesystem::path& path, const RgbImage& image, std::string& strError);
