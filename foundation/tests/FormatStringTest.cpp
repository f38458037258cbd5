#include "foundation/FormatString.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

const struct
{
    double value;
    int decimals;
    const char* fixed;
    const char* general;
} kNumbers[] = {
    {0.0, 6, "0.000000", "0"},
    {-0.0, 4, "-0.0000", "-0"},
    {1.5, 4, "1.5000", "1.5"},
    {-2.25, 1, "-2.2", "-2.25"},
    {0.125, 2, "0.12", "0.125"},
    {12345.678f, 4, "12345.6777", "12345.7"},
    {1e-7, 6, "0.000000", "1e-07"},
    {3e38, 0, "300000000000000012135895401846682943488", "3e+38"},
    {1234567.0, 3, "1234567.000", "1.23457e+06"},
    {std::numeric_limits<double>::infinity(), 6, "inf", "inf"},
};

} // namespace

// The texts printf writes in the C locale, under a locale with a decimal comma too.
TEST(FormatString, NumbersAreWrittenAsInTheCLocaleUnderADecimalCommaLocale)
{
    for (const auto& n : kNumbers)
    {
        EXPECT_EQ(formatFixed(n.value, n.decimals), n.fixed);
        EXPECT_EQ(formatFixed(n.value, n.decimals), formatString("%.*f", n.decimals, n.value));
        EXPECT_EQ(formatGeneral(n.value), n.general);
        EXPECT_EQ(formatGeneral(n.value), formatString("%g", n.value));
    }
    EXPECT_EQ(formatFixed(0.5), "0.500000");

    testsupport::DecimalCommaLocale comma;
    if (!comma.active())
        COOK_SKIP_OUTSIDE_CI("no locale with a decimal comma here");
    // printf itself follows the locale, which is why the texts do not go through it.
    EXPECT_EQ(formatString("%.1f", 1.5), "1,5");
    for (const auto& n : kNumbers)
    {
        EXPECT_EQ(formatFixed(n.value, n.decimals), n.fixed);
        EXPECT_EQ(formatGeneral(n.value), n.general);
    }
}
