#pragma once
// Writes images as PNG files: 8-bit indexed with a palette, or 8-bit RGBA.
#include <cstddef>
#include <cstdint>
#include <string>

// rgb holds 256 triples red, green, blue. False if the file cannot be written.
bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     size_t stride, const uint8_t rgb[768]);

// rgba holds width * height pixels of red, green, blue, alpha (not premultiplied), row by row.
bool WriteRgbaPng(const std::string& path, int width, int height, const uint8_t* rgba);
