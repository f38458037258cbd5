/*
 * Splits a part name at its last "__" into a template name and an explicit type, and detects
 * anchor parts. It maps older firearm and projectile type names to the generic ones and checks a
 * type against the fixed list of known types.
 */
#include "export/templates/ObjectTemplateTypes.h"

#include "foundation/StringUtil.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace
{

constexpr std::string_view kTypeSeparator = "__";

// Searched with exact, case-sensitive comparison, unlike the normalization and anchor checks.
constexpr std::array<std::string_view, 34> kValidTypes = {
    "Engine", "PlayerControlObject", "SimpleObject", "Spring", "RotationalBundle", "DynamicBundle", "Bundle",
    "Camera", "Wing", "Floater", "EntryPoint", "HandFireArm", "FireArm", "GenericFireArm", "GenericProjectile",
    "GuidedProjectile", "Soldier", "Projectile", "TargetSeekingProjectile", "TargetObject", "TeamObject",
    "Particle", "LandingGear", "Rotor", "DestroyableObject", "DestroyableWindowsBundle", "DestroyableWindow",
    "ThrownWeapon", "Ladder", "EffectBundle", "Emitter", "AnimatedBundle", "Parachute", "SupplyObject",
};

struct Normalization
{
    const char* from;
    const char* to;
};

// Scanned in order with case ignored, and the first match wins, so "handfirearm" becomes
// "GenericFireArm" although "HandFireArm" is itself in the valid list.
constexpr Normalization kNormalizations[] = {
    {"HandFireArm", "GenericFireArm"},
    {"ThrownWeapon", "GenericFireArm"},
    {"LaserPainter", "GenericFireArm"},
    {"FireArm", "GenericFireArm"},
    {"MultiFireArm", "GenericFireArm"},
    {"Projectile", "GenericProjectile"},
    {"TargetSeekingProjectile", "GenericProjectile"},
    {"BouncingProjectile", "GenericProjectile"},
};

} // namespace

std::optional<std::string> explicitPartType(const std::string& partName)
{
    // Taking the last separator means "a__b__Spring" has type "Spring" and template name "a__b".
    const size_t separator = partName.rfind(kTypeSeparator);
    if (separator == std::string::npos)
        return std::nullopt;
    return partName.substr(separator + kTypeSeparator.size());
}

std::string partTemplateName(const std::string& partName)
{
    // Without a separator rfind gives npos, and substr(0, npos) keeps the whole name.
    return partName.substr(0, partName.rfind(kTypeSeparator));
}

bool isAnchorPart(const std::string& partName)
{
    const std::optional<std::string> type = explicitPartType(partName);
    return type && equalsIgnoreCase(*type, "anchor");
}

std::string normalizeTemplateType(const std::string& type)
{
    for (const Normalization& n : kNormalizations)
    {
        if (equalsIgnoreCase(type, n.from))
            return n.to;
    }
    return type;
}

bool isValidTemplateType(const std::string& type)
{
    return std::find(kValidTypes.begin(), kValidTypes.end(), type) != kValidTypes.end();
}
