/*
 * Table-driven checks of how a part name splits at its last double underscore into a template name
 * and an optional type, and of how a type is mapped to its generic name and then checked against
 * the known types.
 */
#include "export/templates/ObjectTemplateTypes.h"

#include <gtest/gtest.h>

// A name without "__" has no type at all, while a trailing "__" gives an empty type and is dropped
// from the template name. Anchor detection ignores case but needs the separator, so a part named
// plain "anchor" is no anchor.
TEST(ObjectTemplateTypes, NamesSplitAtTheirLastDoubleUnderscore)
{
    const struct
    {
        std::string name;
        std::optional<std::string> type;
        std::string templateName;
        bool anchor;
    } cases[] = {
        {"body", std::nullopt, "body", false},
        {"wheel_l__Spring", "Spring", "wheel_l", false},
        {"left__door__Spring", "Spring", "left__door", false},
        {"lamp__", "", "lamp", false},
        {"__Bundle", "Bundle", "", false},
        {"gun__anchor", "anchor", "gun", true},
        {"sight__ANCHOR", "ANCHOR", "sight", true},
        {"anchor", std::nullopt, "anchor", false},
    };
    // Each call takes the full name. For "left__door__Spring" only the last "__" splits, so the
    // template keeps its inner separator.
    for (const auto& c : cases)
    {
        EXPECT_EQ(explicitPartType(c.name), c.type) << c.name;
        EXPECT_EQ(partTemplateName(c.name), c.templateName) << c.name;
        EXPECT_EQ(isAnchorPart(c.name), c.anchor) << c.name;
    }
}

// Mapping ignores case, as "laserpainter" and "MULTIFIREARM" show, and names it does not know pass
// through unchanged.
TEST(ObjectTemplateTypes, OlderNamesBecomeGenericTypesAndOnlyKnownTypesAreValid)
{
    const struct
    {
        std::string type;
        std::string normalized;
        bool valid;
    } cases[] = {
        {"HandFireArm", "GenericFireArm", true},   {"laserpainter", "GenericFireArm", true},
        {"MULTIFIREARM", "GenericFireArm", true},  {"FireArm", "GenericFireArm", true},
        {"ThrownWeapon", "GenericFireArm", true},  {"projectile", "GenericProjectile", true},
        {"TargetSeekingProjectile", "GenericProjectile", true},
        {"BouncingProjectile", "GenericProjectile", true},
        {"SupplyObject", "SupplyObject", true},    {"Engine", "Engine", true},
        {"bundle", "bundle", false},               {"anchor", "anchor", false},
        {"", "", false},                           {"Particles", "Particles", false},
    };
    for (const auto& c : cases)
    {
        // Validity is tested on the mapped name, so old firearm and projectile names count as
        // valid. "bundle", "anchor", "" and "Particles" stay invalid.
        const std::string normalized = normalizeTemplateType(c.type);
        EXPECT_EQ(normalized, c.normalized) << c.type;
        EXPECT_EQ(isValidTemplateType(normalized), c.valid) << c.type;
    }
}
