/*
 * Converts between sample floats and stored words. The scale depends only on the component and the
 * precision. Reading maps 32768..65535 to -32767..0, and writing truncates toward zero and adds
 * 65535 to negatives.
 */
#include "tools/kafdump/KafValueConversion.h"

#include "export/animation/AnimationFile.h"

#include <cassert>
#include <cmath>

float kafComponentScale(int component, int precision)
{
    const int shift = component < kAnimationRotationComponentCount ? 0 : int(kAnimationMaxPrecision) - precision;
    return 32767.0f / float(1 << shift);
}

float kafStoredToValue(uint16_t stored, float scale)
{
    const int value = stored >= 32768 ? int(stored) - 65535 : int(stored);
    return float(value) / scale;
}

uint16_t kafValueToStored(float value, float scale)
{
    const float scaled = std::trunc(value * scale);
    assert(std::fabs(scaled) <= 65535.0f);
    const int truncated = static_cast<int>(scaled);
    // The sign is taken from value, not from truncated, so -0.4 units truncates to 0 yet stores as
    // 65535.
    return static_cast<uint16_t>(value < 0 ? truncated + 65535 : truncated);
}
