#pragma once
// Writes an 8-bit indexed image as a PNG with its palette.
#include <cstddef>
#include <cstdint>
#include <string>

// rgb holds 256 triples red, green, blue. False if the file cannot be written.
bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     size_t stride, const uint8_t rgb[768]);
