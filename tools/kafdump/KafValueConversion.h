#pragma once

// kafdump's conversion between stored 16-bit values and sample values. Rotation
// components use the scale 32767; position components 32767 / 2^(15 - precision).
// Stored values with the top bit set count down from 65535, so 65535 reads as 0 and
// 65534 as -1: the writer is the exact inverse, and a file read and written back keeps
// every stored value (65535 comes back as 0, the same sample value).

#include <cstdint>

// The scale of component k (0-3 rotation, 4-6 position) at the given precision (0-15).
float kafComponentScale(int component, int precision);

float kafStoredToValue(uint16_t stored, float scale);

// value * scale must lie within ±65535: true of every value read at a precision no finer
// than the one it is written with.
uint16_t kafValueToStored(float value, float scale);
