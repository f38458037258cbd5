/*
 * Checks the object template script two ways. Scripts built by buildObjectTemplateScript from
 * hand-made part lists are compared line by line with CRLF-joined expectations, and
 * writeObjectTemplates is run against a temporary directory, checking the file it leaves, the
 * manifest and the export error list. Parts form a tree through parent indexes into the same
 * vector. Collision is switched on by pointing a part at a scene node that holds a collision
 * child. The export type, manifest and error list are shared global state, so tests set the type
 * and clear the lists between cases where the result depends on them.
 */
#include "export/context/ExportErrorList.h"
#include "export/context/ExportManifest.h"
#include "export/context/TextLines.h"
#include "export/templates/ObjectTemplateWriter.h"
#include "foundation/StringUtil.h"
#include "foundation/testing/TestSupport.h"
#include "platform/os/UserIdentity.h"
#include "scene/testing/MeshTestScene.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using Lines = std::vector<std::string>;

// A parent of -1 marks the root, and any other value is a position in the same vector, so part(x,
// 0) hangs under parts[0]. Only the translation is set here, and tests that need a turn edit
// transform entries afterwards.
MeshPart part(const std::string& name, int parent = -1, const Vector3& position = {})
{
    MeshPart p;
    p.name = name;
    p.parentPartIndex = parent;
    p.transform.setTranslation(position);
    return p;
}

// A locator still gets an addTemplate line in its parent but no template block of its own, and it
// takes no geometry part number.
MeshPart locator(const std::string& name, int parent)
{
    MeshPart p = part(name, parent);
    p.isLocator = true;
    return p;
}

// Parts whose nonvis node holds a collision node.
class CollisionNodes
{
public:
    // Each call adds a fresh nonvis node under the scene root with a geometry/col0 chain beneath
    // it, and points the part at that node. The part keeps a raw pointer into m_scene, so this
    // object must outlive the parts it returns.
    MeshPart withCollision(MeshPart p)
    {
        SceneNode* nonvis = m_scene.transform(m_scene.root(), "nonvis");
        m_scene.transform(m_scene.transform(nonvis, "geometry"), "col0");
        p.nonvisNode = nonvis;
        return p;
    }

private:
    TestScene m_scene;
};

// The creator is fixed, so the expected text does not depend on the machine running the test.
// writeObjectTemplates builds the creator from the computer and user names instead.
ObjectTemplateScriptSettings settings(ExportType type, const std::string& meshName = "jeep")
{
    ObjectTemplateScriptSettings s;
    s.type = type;
    s.meshName = meshName;
    s.creator = "host:user";
    return s;
}

// The bytes are copied unchanged, so the "\r\n" line ends stay in the text compared.
std::string script(const std::vector<MeshPart>& parts, const ObjectTemplateScriptSettings& s)
{
    const std::vector<uint8_t> bytes = buildObjectTemplateScript(parts, s);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// The script goes beside the scene under the lower-cased scene name, and the manifest
// lists it like every other file the export names.
TEST(ObjectTemplateWriter, WritesTheScriptBesideTheSceneAndListsIt)
{
    testsupport::TempDir dir(true);
    // The first two scenes lie inside RawData/Objects, so their manifest entry is the short
    // "objects/..." path.
    std::filesystem::create_directories(dir.path() / "RawData" / "Objects");
    // writeObjectTemplates takes the creator from the system, so the expected line is built from
    // the same two calls.
    const std::string creator = "ObjectTemplate.creator " + localComputerName() + ":" + loginUserName();
    const struct
    {
        std::string scenePath;
        bool collisionVariant;
        std::string file;
        std::string manifestEntry;
        Lines lines;
    } cases[] = {
        {dir.file("RawData/Objects/Crate.scene"), false, dir.file("RawData/Objects/crate.con"), "objects/crate.con",
         {"GeometryTemplate.create StaticMesh crate", "", "ObjectTemplate.create SimpleObject crate",
          "ObjectTemplate.saveInSeparateFile 1", creator, "ObjectTemplate.geometry crate", "",
          "include crate.tweak"}},
        {dir.file("RawData/Objects/Crate.scene"), true, dir.file("RawData/Objects/crate_col.con"),
         "objects/crate_col.con",
         {"", "ObjectTemplate.create SimpleObject crate_col", "ObjectTemplate.saveInSeparateFile 1", creator, "",
          "include crate_col.tweak"}},
        // Outside the game's data tree the whole path is listed.
        {dir.file("Crate.v2.scene"), false, dir.file("crate.v2.con"), toLowerCopy(dir.file("crate.v2.con")),
         {"GeometryTemplate.create StaticMesh crate.v2", "", "ObjectTemplate.create SimpleObject crate.v2",
          "ObjectTemplate.saveInSeparateFile 1", creator, "ObjectTemplate.geometry crate.v2", "",
          "include crate.v2.tweak"}},
    };
    // The export type is global state, and StaticMesh picks the "GeometryTemplate.create
    // StaticMesh" line.
    setExportType(ExportType::StaticMesh);
    // One geom with one LOD holding a lone root. A root without children is written as
    // SimpleObject.
    const GeomPartTable parts = {{{part("body")}}};
    for (const auto& c : cases)
    {
        // The manifest is cleared each round, so the equality below proves exactly one entry per
        // write. In the second case the collision variant lists its "_col.con" name rather than
        // the plain one.
        clearExportManifest();
        ASSERT_TRUE(writeObjectTemplates(parts, c.scenePath, c.collisionVariant, {})) << c.file;
        EXPECT_EQ(testsupport::readFileText(c.file), joinLinesCrLf(c.lines)) << c.file;
        EXPECT_EQ(getExportManifest(), ExportManifest{c.manifestEntry});
    }
    // Checked once after all three writes: none of them reported anything.
    EXPECT_TRUE(getExportErrorList().empty());
}

TEST(ObjectTemplateWriter, WritesNothingWithoutParts)
{
    testsupport::TempDir dir(true);
    // An empty part table counts as success and writes neither a file nor a manifest entry.
    EXPECT_TRUE(writeObjectTemplates({}, dir.file("crate.scene"), false, {}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("crate.con")));
    EXPECT_TRUE(getExportManifest().empty());

    // A LOD without parts has no root: the geometry and the include only.
    EXPECT_EQ(script({}, settings(ExportType::StaticMesh)),
              joinLinesCrLf(Lines{"GeometryTemplate.create StaticMesh jeep", "", "include jeep.tweak"}));
}

TEST(ObjectTemplateWriter, FailsTheExportWhenTheScriptCannotBeWritten)
{
    testsupport::TempDir dir(true);
    setExportType(ExportType::StaticMesh);
    const GeomPartTable parts = {{{part("body")}}};
    // The "missing" directory is never created, so opening the file fails and the call returns
    // false.
    EXPECT_FALSE(writeObjectTemplates(parts, dir.file("missing/crate.scene"), false, {}));
    ASSERT_EQ(getExportErrorList().size(), 1u);
    // rfind with position 0 only matches at the start, so this checks that the error begins with
    // the prefix, whatever path follows it.
    EXPECT_EQ(getExportErrorList()[0].rfind("object template script not written: ", 0), 0u);
    EXPECT_TRUE(getExportManifest().empty());
}

// A name with a line break would add its own lines to the game's configuration: the
// export fails naming the node and writes no script. A name with a space or quote is
// written and reported once, however often it appears and whichever variant is written.
TEST(ObjectTemplateWriter, NamesThatAreNoSingleWord)
{
    testsupport::TempDir dir(true);
    // Bundled, so a part name also shows up in numbered lines, and the control-character check has
    // to hold there too.
    setExportType(ExportType::BundledMesh);
    const struct
    {
        const char* name;
        std::string bad;
        bool written;
        ExportErrorList errors;
    } cases[] = {
        {"line break", "lf\nObjectTemplate.hack 1", false,
         {"Node lf\\nObjectTemplate.hack 1 has a control character in its name, which the object template script "
          "cannot hold; no script written"}},
        {"tab", "lf\tx", false,
         {"Node lf\\tx has a control character in its name, which the object template script cannot hold; no "
          "script written"}},
        {"escape", std::string("lf\x1B") + "x", false,
         {"Node lf\\x1Bx has a control character in its name, which the object template script cannot hold; no "
          "script written"}},
        {"space", "left wheel", true,
         {"Node left wheel has a space or quote in its name, which the object template script reads as more than "
          "one word"}},
        {"quote", "wheel\"l", true,
         {"Node wheel\"l has a space or quote in its name, which the object template script reads as more than "
          "one word"}},
    };
    for (const auto& c : cases)
    {
        // Both lists are cleared per case, so each expected list covers the written script and,
        // where it runs, the collision variant.
        clearExportErrorList();
        clearExportManifest();
        // The bad name is given to two children, so a single entry in the error list shows the
        // report is not repeated per part.
        const GeomPartTable parts = {{{part("body"), part(c.bad, 0), part(c.bad, 0)}}};
        EXPECT_EQ(writeObjectTemplates(parts, dir.file("jeep.scene"), false, {}), c.written) << c.name;
        if (c.written)  // as in an export, the variant follows a written script
            EXPECT_TRUE(writeObjectTemplates(parts, dir.file("jeep.scene"), true, {})) << c.name;
        // The expected messages escape control characters as \n, \t and \x1B, so the node name
        // shows up readably on one line. A space or quote is quoted verbatim.
        EXPECT_EQ(getExportErrorList(), c.errors) << c.name;
        EXPECT_EQ(std::filesystem::exists(dir.file("jeep.con")), c.written) << c.name;
        // The name with a space or quote is written as it stands after addTemplate.
        if (c.written)
            EXPECT_NE(testsupport::readFileText(dir.file("jeep.con")).find("ObjectTemplate.addTemplate " + c.bad),
                      std::string::npos)
                << c.name;
        // Both files are removed, so the exists check of the next case cannot see an earlier
        // script.
        std::filesystem::remove(dir.file("jeep.con"));
        std::filesystem::remove(dir.file("jeep_col.con"));
    }
}

TEST(ObjectTemplateWriter, ChoosesLodZeroOfTheGeomWithTheMostParts)
{
    // Tables of one, two and three parts, each with a root first, so the chosen span is identified
    // by its first name.
    const std::vector<MeshPart> one = {part("a")};
    const std::vector<MeshPart> two = {part("b"), part("c", 0)};
    const std::vector<MeshPart> three = {part("d"), part("e", 0), part("f", 0)};
    const struct
    {
        GeomPartTable table;
        std::string firstName;  // "" for an empty table
    } cases[] = {
        {{{two, three}, {one}}, "b"},  // LOD 0 counts
        {{{two}, {three}, {one}}, "d"},
        {{{}, {one}}, "a"},            // a geom without LODs
        {{{two}, {{part("tie"), part("x", 0)}}}, "tie"},  // the later geom on a tie
        {{std::vector<std::vector<MeshPart>>(1)}, ""},
    };
    for (const auto& c : cases)
    {
        const std::span<const MeshPart> chosen = chooseTemplatePartTable(c.table);
        // An empty span is mapped to "" so that case is compared like the others.
        EXPECT_EQ(chosen.empty() ? "" : chosen[0].name, c.firstName);
    }
}

// The root becomes a bundle for its one child that is not an anchor; the child is
// placed and turned, the anchor only marks its point and gets no template of its own.
TEST(ObjectTemplateWriter, AddsChildTemplatesAndAnchors)
{
    testsupport::TempDir dir(true);
    // The y offset 0.0004 is below the 0.001 threshold and is written as 0, giving
    // "1.5000/0/-2.0000".
    MeshPart wheel = part("wheel_l__Spring", 0, {1.5f, 0.0004f, -2});
    // These rows put 0 at m(2,1), so the middle branch runs. The first angle is atan2(-m(0,1)=0,
    // m(1,1)=1), which is 0. The second is asin(0), which is 0. The third is atan2(-m(2,0)=-1,
    // m(2,2)=0), which is -90°. Negation then gives "0/0/90.0000".
    wheel.transform(0, 0) = 0;  // a quarter turn about y
    wheel.transform(0, 2) = -1;
    wheel.transform(2, 0) = 1;
    wheel.transform(2, 2) = 0;
    // seat sits at the origin with no turn and gets only its addTemplate line. The sight anchor
    // under the wheel is at the origin and adds no line to the Spring template. The explicit
    // Spring type keeps the wheel from becoming a Bundle.
    const std::vector<MeshPart> parts = {part("body"), wheel, part("gun__anchor", 0, {0, 0.5f, 0}),
                                         part("sight__Anchor", 1), part("seat", 0)};
    EXPECT_EQ(script(parts, settings(ExportType::StaticMesh)),
              joinLinesCrLf(Lines{"GeometryTemplate.create StaticMesh jeep",
                                  "",
                                  "ObjectTemplate.create Bundle jeep",
                                  "ObjectTemplate.saveInSeparateFile 1",
                                  "ObjectTemplate.creator host:user",
                                  "ObjectTemplate.geometry jeep",
                                  "ObjectTemplate.addTemplate wheel_l",
                                  "ObjectTemplate.setPosition 1.5000/0/-2.0000",
                                  "ObjectTemplate.setRotation 0/0/90.0000",
                                  "ObjectTemplate.anchor 0/0.5000/0",
                                  "ObjectTemplate.addTemplate seat",
                                  "",
                                  "ObjectTemplate.create Spring wheel_l",
                                  "",
                                  "ObjectTemplate.create SimpleObject seat",
                                  "",
                                  "include jeep.tweak"}));
    EXPECT_TRUE(getExportErrorList().empty());
}

// Positions, rotations and anchors are written with a decimal point whatever the locale.
TEST(ObjectTemplateWriter, WritesTheSameBytesUnderADecimalCommaLocale)
{
    // 12345.678f is stored as the nearest float, 12345.677734375, so it prints as 12345.6777. The
    // turn about y makes the text also carry a setRotation line with decimals.
    MeshPart wheel = part("wheel_l__Spring", 0, {1.5f, -0.25f, 12345.678f});
    wheel.transform(0, 0) = 0.6f;  // turned about y
    wheel.transform(0, 2) = -0.8f;
    wheel.transform(2, 0) = 0.8f;
    wheel.transform(2, 2) = 0.6f;
    const std::vector<MeshPart> parts = {part("body"), wheel, part("gun__anchor", 0, {0, 0.5f, 0.125f})};
    // The reference text is taken before the locale is switched, and the two finds pin the decimal
    // point and four places in it.
    const std::string inC = script(parts, settings(ExportType::BundledMesh));
    EXPECT_NE(inC.find("ObjectTemplate.setPosition 1.5000/-0.2500/12345.6777\r\n"), std::string::npos) << inC;
    EXPECT_NE(inC.find("ObjectTemplate.anchor 0/0.5000/0.1250\r\n"), std::string::npos) << inC;

    testsupport::DecimalCommaLocale comma;
    // Without such a locale the comparison below would prove nothing.
    if (!comma.active())
        COOK_SKIP_OUTSIDE_CI("no locale with a decimal comma here");
    // The whole script, rotation line included, must match byte for byte.
    EXPECT_EQ(script(parts, settings(ExportType::BundledMesh)), inC);
}

TEST(ObjectTemplateWriter, NormalizesTypesAndReportsUnknownOnes)
{
    const struct
    {
        std::string childName;
        std::string createLine;
        std::string error;  // "" when the type is valid
    } cases[] = {
        {"turret__FireArm", "ObjectTemplate.create GenericFireArm turret", ""},
        {"flare__thrownweapon", "ObjectTemplate.create GenericFireArm flare", ""},
        {"shell__BouncingProjectile", "ObjectTemplate.create GenericProjectile shell", ""},
        {"hatch__Spring", "ObjectTemplate.create Spring hatch", ""},
        {"left__door__Spring", "ObjectTemplate.create Spring left__door", ""},
        {"box__bundle", "ObjectTemplate.create bundle box", "Object Template type bundle is not valid!!!"},
        {"lamp__", "ObjectTemplate.create  lamp", "Object Template type  is not valid!!!"},
    };
    testsupport::TempDir dir(true);
    for (const auto& c : cases)
    {
        clearExportErrorList();
        // Root body plus one typed child. The child's create line is searched with a leading blank
        // line, so it matches the child's own block and not an addTemplate line.
        const std::string text = script({part("body"), part(c.childName, 0)}, settings(ExportType::StaticMesh));
        EXPECT_NE(text.find("\r\n\r\n" + c.createLine + "\r\n"), std::string::npos) << text;
        // An unknown type is still written as it stands. "lamp__" gives an empty type and so two
        // spaces after "create", and each unknown type adds one entry to the error list.
        EXPECT_EQ(getExportErrorList(), c.error.empty() ? ExportErrorList{} : ExportErrorList{c.error});
    }
    // The same report also goes to Log.txt with a "Warning: " prefix and a CRLF ending.
    EXPECT_NE(testsupport::readFileText("Log.txt").find("Warning: Object Template type bundle is not valid!!!\r\n"),
              std::string::npos);
}

// Bundled parts are numbered as the mesh file and the collision mesh number them:
// locators are skipped, anchors with geometry count. A player-controlled root makes
// every later template mobile; an emitter's particle carries its geometry.
TEST(ObjectTemplateWriter, NumbersBundledGeometryAndCollisionParts)
{
    CollisionNodes nodes;
    // Geometry part numbers follow list order without locators: root 0, turret 1, barrel 2, the
    // hook anchor 3, the emitter 4. That is why p_fire carries geometryPart 4. Only the root and
    // turret have collision nodes, and turret becomes collisionPart 1.
    const std::vector<MeshPart> parts = {
        nodes.withCollision(part("hull__PlayerControlObject")),
        nodes.withCollision(part("turret", 0, {0, 1.5f, 0})),
        locator("locator_seat", 0),
        part("barrel", 1),
        part("hook__anchor", 0, {0, 0, -3}),
        part("em_fire__Emitter", 0),
    };
    // Material names are mapped by their position, so "steel" is written as "mapMaterial 0 steel
    // 0".
    const std::string names[] = {"steel"};
    ObjectTemplateScriptSettings s = settings(ExportType::BundledMesh);
    s.collisionMaterialNames = names;
    // For bundled geometry the count is written right after the geometry create line.
    s.animatedUvMatrixCount = 2;
    // The emitter's particle is named by replacing its "em_" with "p_". The locator gets
    // addTemplate in the root but no block. The anchor gives only an anchor line.
    EXPECT_EQ(script(parts, s), joinLinesCrLf(Lines{"GeometryTemplate.create BundledMesh jeep",
                                                    "GeometryTemplate.nrOfAnimatedUVMatrix 2",
                                                    "CollisionManager.createTemplate jeep",
                                                    "",
                                                    "ObjectTemplate.create PlayerControlObject jeep",
                                                    "ObjectTemplate.saveInSeparateFile 1",
                                                    "ObjectTemplate.creator host:user",
                                                    "ObjectTemplate.collisionMesh jeep",
                                                    "ObjectTemplate.mapMaterial 0 steel 0",
                                                    "ObjectTemplate.hasCollisionPhysics 1",
                                                    "ObjectTemplate.physicsType 3",
                                                    "ObjectTemplate.hasMobilePhysics 1",
                                                    "ObjectTemplate.geometry jeep",
                                                    "ObjectTemplate.addTemplate turret",
                                                    "ObjectTemplate.setPosition 0/1.5000/0",
                                                    "ObjectTemplate.addTemplate locator_seat",
                                                    "ObjectTemplate.anchor 0/0/-3.0000",
                                                    "ObjectTemplate.addTemplate em_fire",
                                                    "",
                                                    "ObjectTemplate.create Bundle turret",
                                                    "ObjectTemplate.collisionPart 1",
                                                    "ObjectTemplate.hasCollisionPhysics 1",
                                                    "ObjectTemplate.physicsType 3",
                                                    "ObjectTemplate.hasMobilePhysics 1",
                                                    "ObjectTemplate.geometryPart 1",
                                                    "ObjectTemplate.addTemplate barrel",
                                                    "",
                                                    "ObjectTemplate.create SimpleObject barrel",
                                                    "ObjectTemplate.hasMobilePhysics 1",
                                                    "ObjectTemplate.geometryPart 2",
                                                    "",
                                                    "ObjectTemplate.create Emitter em_fire",
                                                    "ObjectTemplate.template p_fire",
                                                    "",
                                                    "ObjectTemplate.create Particle p_fire",
                                                    "ObjectTemplate.hasMobilePhysics 1",
                                                    "ObjectTemplate.geometry jeep",
                                                    "ObjectTemplate.geometryPart 4",
                                                    "",
                                                    "include jeep.tweak"}));

    // The static kind has neither numbered lines nor animated texture coordinates.
    s.type = ExportType::StaticMesh;
    // The same parts in the static kind must drop every numbered line and the UV matrix count.
    const std::string text = script(parts, s);
    for (const char* absent : {"geometryPart", "collisionPart", "nrOfAnimatedUVMatrix"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

TEST(ObjectTemplateWriter, CollisionVariantLeavesOutGeometry)
{
    CollisionNodes nodes;
    // All three parts have collision, and names sets two materials, so each collisionMesh block
    // maps indexes 0 and 1.
    const std::vector<MeshPart> parts = {nodes.withCollision(part("tree")),
                                         nodes.withCollision(part("em_leaves__Emitter", 0)),
                                         nodes.withCollision(part("trunk", 0))};
    const std::string names[] = {"wood", "leaves"};
    const Lines collisionMesh = {"ObjectTemplate.collisionMesh tree", "ObjectTemplate.mapMaterial 0 wood 0",
                                 "ObjectTemplate.mapMaterial 1 leaves 0", "ObjectTemplate.hasCollisionPhysics 1",
                                 "ObjectTemplate.physicsType 3"};
    const Lines physics = {"ObjectTemplate.hasCollisionPhysics 1", "ObjectTemplate.physicsType 3"};
    // Concatenates the blocks into one line list before the CRLF join, so shared blocks can be
    // reused in both expectations.
    const auto join = [](std::initializer_list<Lines> blocks) {
        Lines all;
        for (const Lines& block : blocks)
            all.insert(all.end(), block.begin(), block.end());
        return joinLinesCrLf(all);
    };
    const struct
    {
        bool collisionVariant;
        std::string expected;
    } cases[] = {
        {false, join({{"GeometryTemplate.create StaticMesh tree", "CollisionManager.createTemplate tree", "",
                       "ObjectTemplate.create Bundle tree", "ObjectTemplate.saveInSeparateFile 1",
                       "ObjectTemplate.creator host:user"},
                      collisionMesh,
                      {"ObjectTemplate.geometry tree", "ObjectTemplate.addTemplate em_leaves",
                       "ObjectTemplate.addTemplate trunk", "", "ObjectTemplate.create Emitter em_leaves",
                       "ObjectTemplate.template p_leaves", "", "ObjectTemplate.create Particle p_leaves"},
                      collisionMesh,
                      {"ObjectTemplate.geometry tree", "", "ObjectTemplate.create SimpleObject trunk"},
                      physics,
                      {"", "include tree.tweak"}})},
        {true, join({{"CollisionManager.createTemplate tree", "", "ObjectTemplate.create Bundle tree_col",
                      "ObjectTemplate.saveInSeparateFile 1", "ObjectTemplate.creator host:user"},
                     collisionMesh,
                     {"ObjectTemplate.addTemplate em_leaves", "ObjectTemplate.addTemplate trunk", "",
                      "ObjectTemplate.create Emitter em_leaves"},
                     collisionMesh,
                     {"", "ObjectTemplate.create SimpleObject trunk"},
                     physics,
                     {"", "include tree_col.tweak"}})},
    };
    for (const auto& c : cases)
    {
        ObjectTemplateScriptSettings s = settings(ExportType::StaticMesh, "tree");
        s.collisionVariant = c.collisionVariant;
        s.collisionMaterialNames = names;
        EXPECT_EQ(script(parts, s), c.expected) << c.collisionVariant;
    }
}

TEST(ObjectTemplateWriter, ParticleMeshWithoutParticleRootIsGeometryOnly)
{
    const struct
    {
        std::string rootName;
        uint32_t animatedUvMatrices;
        Lines lines;
    } cases[] = {
        {"smoke", 0, {"GeometryTemplate.create MeshParticleMesh jeep"}},
        {"smoke__Bundle", 3,
         {"GeometryTemplate.create MeshParticleMesh jeep", "GeometryTemplate.nrOfAnimatedUVMatrix 3"}},
        {"smoke__Particle", 0,
         {"GeometryTemplate.create MeshParticleMesh jeep", "", "ObjectTemplate.create Particle jeep",
          "ObjectTemplate.saveInSeparateFile 1", "ObjectTemplate.creator host:user", "ObjectTemplate.geometry jeep",
          "ObjectTemplate.addTemplate spark", "", "ObjectTemplate.create SimpleObject spark", "",
          "include jeep.tweak"}},
    };
    for (const auto& c : cases)
    {
        // For this kind only a root typed Particle gets object templates. Any other root writes
        // just the geometry template lines, without even the include.
        ObjectTemplateScriptSettings s = settings(ExportType::MeshParticleMesh);
        s.animatedUvMatrixCount = c.animatedUvMatrices;
        // The spark child is there to show it gets a template only under a Particle root.
        EXPECT_EQ(script({part(c.rootName), part("spark", 0)}, s), joinLinesCrLf(c.lines)) << c.rootName;
    }
}

// A hand-held root ends the script after its geometry; windows are counted; an effect
// bundle has no geometry of its own.
TEST(ObjectTemplateWriter, RootTypesWithLinesOfTheirOwn)
{
    // Every root block opens with these two lines. The cases differ only in what follows the
    // creator line.
    const Lines root = {"ObjectTemplate.saveInSeparateFile 1", "ObjectTemplate.creator host:user"};
    const struct
    {
        std::string rootName;
        std::string type;
        Lines afterCreator;
    } cases[] = {
        {"rifle__HandFireArm", "GenericFireArm", {"ObjectTemplate.geometry jeep", "", "include jeep.tweak"}},
        {"guy__Soldier", "Soldier", {"ObjectTemplate.geometry jeep", "", "include jeep.tweak"}},
        {"house__DestroyableWindowsBundle", "DestroyableWindowsBundle",
         {"ObjectTemplate.geometry jeep", "ObjectTemplate.setNumWindows 2", "ObjectTemplate.addTemplate pane", "",
          "ObjectTemplate.create SimpleObject pane", "ObjectTemplate.geometryPart 1", "", "include jeep.tweak"}},
        {"fx__EffectBundle", "EffectBundle",
         {"ObjectTemplate.addTemplate pane", "", "ObjectTemplate.create SimpleObject pane",
          "ObjectTemplate.geometryPart 1", "", "include jeep.tweak"}},
    };
    for (const auto& c : cases)
    {
        // The head is the same for every case, with the root's type spliced into its create line.
        Lines lines = {"GeometryTemplate.create BundledMesh jeep", "", "ObjectTemplate.create " + c.type + " jeep"};
        lines.insert(lines.end(), root.begin(), root.end());
        lines.insert(lines.end(), c.afterCreator.begin(), c.afterCreator.end());
        EXPECT_EQ(script({part(c.rootName), part("pane", 0)}, settings(ExportType::BundledMesh)),
                  joinLinesCrLf(lines))
            << c.rootName;
    }
}

TEST(ObjectTemplateWriter, ReportsMoreThan26PartsAndWritesThemAll)
{
    // One locator plus the root and p1 to p26 make 28 entries, and the report says 27.
    std::vector<MeshPart> parts = {part("body"), locator("locator_a", 0)};
    for (int i = 1; i < 27; ++i)
        parts.push_back(part("p" + std::to_string(i), 0));
    // The report's console copy is captured from stdout, with a leading space and a newline
    // ending.
    testing::internal::CaptureStdout();
    const std::string text = script(parts, settings(ExportType::StaticMesh));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " EXPORTER ERROR: Number of parts is too big 27>26\n");
    EXPECT_EQ(getExportErrorList(), ExportErrorList{"Number of parts is too big 27>26"});
    // Although over the limit, the last part's block is written and followed directly by the
    // include.
    EXPECT_NE(text.find("ObjectTemplate.create SimpleObject p26\r\n\r\ninclude jeep.tweak\r\n"), std::string::npos);
}
