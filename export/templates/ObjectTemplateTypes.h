#pragma once

// How a part's name declares its object template: "wheel_l__Spring" is the template
// "wheel_l" of type "Spring". The game knows a fixed set of types; a few older names
// stand for the generic firearm and projectile types.

#include <optional>
#include <string>

// The text after the last "__" of the name ("" for "box__"); none without "__".
std::optional<std::string> explicitPartType(const std::string& partName);
// The name without its last "__" and what follows; the whole name without "__".
std::string partTemplateName(const std::string& partName);
// True for a type of "anchor" (any case): such parts mark a point of their parent and
// get no template.
bool isAnchorPart(const std::string& partName);

// The type the game uses for a type written in a part's name: the firearm names
// ("HandFireArm", "ThrownWeapon", "LaserPainter", "FireArm", "MultiFireArm") become
// "GenericFireArm" and the projectile names ("Projectile", "TargetSeekingProjectile",
// "BouncingProjectile") "GenericProjectile", ignoring case; any other is kept as written.
std::string normalizeTemplateType(const std::string& type);
// True for the types the game's object template system knows, compared with case.
bool isValidTemplateType(const std::string& type);
