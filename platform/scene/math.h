/*
 * Plain value types for positions, sizes and colours, compared field by field and exactly, which
 * lets setters skip unchanged values.
 */
#pragma once

namespace okey {

// Canvas units; y grows upwards.
struct Vec2 {
    float x = 0;
    float y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

// Channels 0..1.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    static Color rgb255(int r, int g, int b, int a = 255) {
        // The float divisor avoids integer division: 51 becomes 0.2. Inputs outside 0..255 are not
        // clamped.
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
};

}  // namespace okey
