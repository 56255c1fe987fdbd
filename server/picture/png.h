#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace okey::server {

// An RGB image (rows top to bottom, three bytes a pixel) written as a PNG.
std::string encodePng(int width, int height, const std::vector<uint8_t>& rgb);

// A generated avatar for a user id: a mirrored five-by-five pattern in a colour of its own.
std::string avatarPng(uint64_t uid, int size);

}  // namespace okey::server
