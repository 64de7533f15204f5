#pragma once

#include <string>

// The bytes of a PNG picture of the given size, of pixels of every colour,
// so its bytes are many; the same size gives the same bytes.
std::string NoisyPng(int width, int height);
