/*
 * Checks kafComponentScale for rotation and position components, and fixed stored-word and value
 * pairs in both directions at the rotation scale. It also checks that every stored word survives a
 * read followed by a write, for a position component at every precision.
 */
#include "tools/kafdump/KafValueConversion.h"

#include <gtest/gtest.h>

TEST(KafValueConversion, ScalesByComponentAndPrecision)
{
    EXPECT_EQ(kafComponentScale(0, 3), 32767.0f);  // rotations ignore the precision
    EXPECT_EQ(kafComponentScale(3, 0), 32767.0f);
    EXPECT_EQ(kafComponentScale(4, 15), 32767.0f);
    EXPECT_EQ(kafComponentScale(6, 14), 16383.5f);
    // Precision 0 shifts by 15, so the scale is 32767 / 32768, just under 1.
    EXPECT_EQ(kafComponentScale(5, 0), 32767.0f / 32768.0f);
}

TEST(KafValueConversion, ReadsAndWritesTheDocumentedValues)
{
    struct Case
    {
        uint16_t stored;
        float value;
    };
    // At the rotation scale 32767; negatives count down from 65535.
    const Case reads[] = {
        {0, 0.0f},      {32767, 1.0f},  {65535, 0.0f}, {65534, -1.0f / 32767}, {32768, -1.0f},
        {0xC001, -16382.0f / 32767},  // written as -16383 in two's complement: one unit smaller
    };
    for (const Case& c : reads)
        EXPECT_EQ(kafStoredToValue(c.stored, 32767.0f), c.value) << c.stored;

    const Case writes[] = {
        {65534, -1.0f / 32767},
        {65535, -0.4f / 32767},  // truncates to 0, still negative
        {49152, -0.5f},          // trunc(-16383.5) = -16383, + 65535
        {16383, 0.5f},
        {0, -0.0f},
    };
    for (const Case& c : writes)
        EXPECT_EQ(kafValueToStored(c.value, 32767.0f), c.stored) << c.value;
}

TEST(KafValueConversion, EveryStoredValueSurvivesReadingAndWriting)
{
    for (int precision = 0; precision <= 15; ++precision)
    {
        // Component 6 is a position, so each precision from 0 to 15 gives its own scale.
        const float scale = kafComponentScale(6, precision);
        for (uint32_t stored = 0; stored < 65535; ++stored)
            ASSERT_EQ(kafValueToStored(kafStoredToValue(uint16_t(stored), scale), scale), stored)
                << "precision " << precision;
        // 65535 reads as 0 and is written back as 0, the one word that does not return unchanged.
        EXPECT_EQ(kafValueToStored(kafStoredToValue(65535, scale), scale), 0);  // the same value, 0
    }
}
