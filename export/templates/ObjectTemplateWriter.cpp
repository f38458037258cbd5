#include "export/templates/ObjectTemplateWriter.h"

#include "export/context/ExportErrorList.h"
#include "export/context/ExportManifest.h"
#include "export/context/ExportPaths.h"
#include "export/context/FindNode.h"
#include "export/context/MeshExportSettings.h"
#include "export/templates/ObjectTemplateTypes.h"
#include "export/templates/ScriptNumberFormat.h"
#include "export/templates/TemplateRotation.h"
#include "foundation/Console.h"
#include "foundation/FileCommit.h"
#include "foundation/FormatString.h"
#include "foundation/Log.h"
#include "foundation/StringUtil.h"
#include "foundation/TextOutStream.h"
#include "platform/os/UserIdentity.h"

#include <algorithm>
#include <optional>

namespace
{

// The game's object template system takes at most this many parts with geometry.
constexpr size_t kMaxVisibleParts = 26;
// Positions and rotations shorter than this are left at the template's default.
constexpr float kMinWrittenLength = 0.001f;

// A name as a log line can show it: control characters as \n, \r, \t or \xNN.
std::string visibleName(const std::string& name)
{
    std::string text;
    for (const char c : name)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\t')
            text += "\\t";
        else if (byte < 0x20 || byte == 0x7F)
            text += formatString("\\x%02X", byte);
        else
            text += c;
    }
    return text;
}

// The script takes each part's name as one word of a line. A control character (a line
// break above all) would start lines of the name's own in the game's configuration: it
// fails the export. A space or quote splits the word: the name is written as it is and
// reported once.
bool checkPartNames(std::span<const MeshPart> parts, bool report)
{
    std::vector<std::string> reported;
    for (const MeshPart& part : parts)
    {
        const std::string& name = part.name;
        const bool control = std::any_of(name.begin(), name.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7F;
        });
        if (control)
            return failExport("Node " + visibleName(name) +
                              " has a control character in its name, which the object template script cannot "
                              "hold; no script written");
        if (!report || name.find_first_of(" \"'") == std::string::npos ||
            std::find(reported.begin(), reported.end(), name) != reported.end())
            continue;
        reported.push_back(name);
        const std::string text = "Node " + name + " has a space or quote in its name, which the object template "
                                 "script reads as more than one word";
        COOK_LOG_WARNING << text;
        addError(text);
    }
    return true;
}

bool hasCollisionNode(const MeshPart& part)
{
    return part.nonvisNode && findNode(part.nonvisNode, "col");
}

// The particle template an emitter part creates: its template name without a leading
// "em_", prefixed "p_".
std::string particleTemplateName(const std::string& emitterName)
{
    const bool emitterPrefix = equalsIgnoreCase(emitterName, "em_", 3);
    return "p_" + (emitterPrefix ? emitterName.substr(3) : emitterName);
}

// Types whose object has its geometry in hand: their parts below are the weapon's own
// and get no templates of their own.
bool endsTemplateTree(const std::string& type)
{
    for (const char* name : {"HandFireArm", "Soldier", "ThrownWeapon", "GenericFireArm"})
    {
        if (equalsIgnoreCase(type, name))
            return true;
    }
    return false;
}

class ScriptBuilder
{
public:
    ScriptBuilder(std::span<const MeshPart> parts, const ObjectTemplateScriptSettings& settings)
        : m_parts(parts), m_settings(settings), m_children(parts.size())
    {
        for (size_t k = 0; k < parts.size(); ++k)
        {
            const int parent = parts[k].parentPartIndex;
            // Only parts after their parent count as its children.
            if (parent >= 0 && static_cast<size_t>(parent) < k)
                m_children[static_cast<size_t>(parent)].push_back(k);
        }
    }

    std::vector<uint8_t> build()
    {
        const size_t visibleParts = countVisibleParts();
        if (visibleParts > kMaxVisibleParts)
        {
            const std::string text = formatString("Number of parts is too big %zu>%zu", visibleParts, kMaxVisibleParts);
            printLine(" EXPORTER ERROR: " + text);
            addError(text);
        }
        writeGeometryTemplate();
        // A particle mesh without a particle at its root is geometry only.
        if (m_settings.type == ExportType::MeshParticleMesh && !rootIsParticle())
            return std::move(m_buffer.bytes());
        if (!m_parts.empty() && hasCollisionNode(m_parts[0]))
            line("CollisionManager.createTemplate " + m_settings.meshName);

        // Visible parts are numbered in table order, as the mesh file's geometry parts and
        // the collision mesh's parts are.
        int partNumber = 0;
        for (size_t k = 0; k < m_parts.size(); ++k)
        {
            const std::optional<std::string> type = templateType(k);
            if (type && !writeTemplate(k, *type, partNumber))
                break;
            if (!m_parts[k].isLocator)
                ++partNumber;
        }
        line("");
        line("include " + m_settings.meshName + (m_settings.collisionVariant ? "_col.tweak" : ".tweak"));
        return std::move(m_buffer.bytes());
    }

private:
    void line(const std::string& text)
    {
        m_out << text;
        m_out.endLine();
    }

    // False when the template ends the script: a hand-held object's parts are its own.
    bool writeTemplate(size_t k, const std::string& type, int partNumber)
    {
        const MeshPart& part = m_parts[k];
        checkValid(type);
        const bool root = k == 0;
        const bool emitter = type == "Emitter";
        writeCreate(part, type, root, emitter);
        if (hasCollisionNode(part))
            writeCollision(partNumber, root, emitter);
        if (type == "PlayerControlObject" || m_mobile)
        {
            // Everything after a player-controlled part moves with it.
            line("ObjectTemplate.hasMobilePhysics 1");
            m_mobile = true;
        }
        if (!m_settings.collisionVariant && !equalsIgnoreCase(type, "EffectBundle"))
        {
            if (root || emitter)
            {
                line("ObjectTemplate.geometry " + m_settings.meshName);
                if (endsTemplateTree(type))
                    return false;
            }
            if ((!root || emitter) && isBundled() && !part.isLocator)
                line("ObjectTemplate.geometryPart " + std::to_string(partNumber));
        }
        if (root && equalsIgnoreCase(type, "DestroyableWindowsBundle"))
            line("ObjectTemplate.setNumWindows " + std::to_string(countVisibleParts()));
        writeChildren(k);
        return true;
    }

    bool isBundled() const { return m_settings.type == ExportType::BundledMesh; }

    size_t countVisibleParts() const
    {
        size_t count = 0;
        for (const MeshPart& part : m_parts)
            count += part.isLocator ? 0 : 1;
        return count;
    }

    bool rootIsParticle() const
    {
        return !m_parts.empty() && equalsIgnoreCase(explicitPartType(m_parts[0].name).value_or(""), "Particle");
    }

    void writeGeometryTemplate()
    {
        if (m_settings.collisionVariant)
            return;
        line(std::string("GeometryTemplate.create ") + exportTemplateName(m_settings.type) + " " +
             m_settings.meshName);
        const bool bundledKind =
            m_settings.type == ExportType::BundledMesh || m_settings.type == ExportType::MeshParticleMesh;
        if (bundledKind && m_settings.animatedUvMatrixCount > 0)
            line("GeometryTemplate.nrOfAnimatedUVMatrix " + std::to_string(m_settings.animatedUvMatrixCount));
    }

    // The type written in the part's name, else "Bundle" for a part with children and
    // "SimpleObject" for any other mesh part. None for a locator without either, and for
    // an anchor, which only marks a point of its parent: they get no template.
    std::optional<std::string> templateType(size_t k) const
    {
        if (isAnchorPart(m_parts[k].name))
            return std::nullopt;
        if (const std::optional<std::string> type = explicitPartType(m_parts[k].name))
            return normalizeTemplateType(*type);
        if (countTemplateChildren(k) > 0)
            return "Bundle";
        if (m_parts[k].isLocator)
            return std::nullopt;
        return "SimpleObject";
    }

    size_t countTemplateChildren(size_t k) const
    {
        size_t count = 0;
        for (size_t c : m_children[k])
            count += isAnchorPart(m_parts[c].name) ? 0 : 1;
        return count;
    }

    // An unknown type is reported but still written: the game may know types this list
    // does not.
    static void checkValid(const std::string& type)
    {
        if (isValidTemplateType(type))
            return;
        addError(formatString("Object Template type %s is not valid!!!", type.c_str()));
        COOK_LOG_WARNING << "Object Template type " << type << " is not valid!!!";
    }

    void writeCreate(const MeshPart& part, const std::string& type, bool root, bool emitter)
    {
        line("");
        if (root)
        {
            line("ObjectTemplate.create " + type + " " + m_settings.meshName +
                 (m_settings.collisionVariant ? "_col" : ""));
            line("ObjectTemplate.saveInSeparateFile 1");
            line("ObjectTemplate.creator " + m_settings.creator);
            return;
        }
        const std::string name = partTemplateName(part.name);
        line("ObjectTemplate.create " + type + " " + name);
        if (emitter && !m_settings.collisionVariant)
        {
            // The emitter's particle carries the geometry and collision lines that follow.
            const std::string particle = particleTemplateName(name);
            line("ObjectTemplate.template " + particle);
            line("");
            line("ObjectTemplate.create Particle " + particle);
        }
    }

    void writeCollision(int partNumber, bool root, bool emitter)
    {
        if (root || emitter)
        {
            line("ObjectTemplate.collisionMesh " + m_settings.meshName);
            for (size_t i = 0; i < m_settings.collisionMaterialNames.size(); ++i)
                line("ObjectTemplate.mapMaterial " + std::to_string(i) + " " + m_settings.collisionMaterialNames[i] +
                     " 0");
        }
        if ((!root || emitter) && isBundled())
            line("ObjectTemplate.collisionPart " + std::to_string(partNumber));
        line("ObjectTemplate.hasCollisionPhysics 1");
        line("ObjectTemplate.physicsType 3");
    }

    // Children are placed by their transforms in the LOD; anchors only mark a point.
    void writeChildren(size_t k)
    {
        for (size_t c : m_children[k])
        {
            const MeshPart& child = m_parts[c];
            const Vector3 position = child.transform.getTranslation();
            const bool placed = position.length() > kMinWrittenLength;
            if (isAnchorPart(child.name))
            {
                if (placed)
                    line("ObjectTemplate.anchor " + formatScriptVector(position));
                continue;
            }
            line("ObjectTemplate.addTemplate " + partTemplateName(child.name));
            if (placed)
                line("ObjectTemplate.setPosition " + formatScriptVector(position));
            const Vector3 rotation = templateRotationAngles(child.transform);
            if (rotation.length() > kMinWrittenLength)
                line("ObjectTemplate.setRotation " + formatScriptVector(rotation));
        }
    }

    std::span<const MeshPart> m_parts;
    const ObjectTemplateScriptSettings& m_settings;
    std::vector<std::vector<size_t>> m_children;  // per part, the later parts naming it their parent
    bool m_mobile = false;                         // a player-controlled part came before
    VectorOutBuffer m_buffer;
    TextOutStream m_out{&m_buffer};
};

} // namespace

std::span<const MeshPart> chooseTemplatePartTable(const GeomPartTable& partData)
{
    std::span<const MeshPart> chosen;
    bool found = false;
    for (const auto& lods : partData)
    {
        if (lods.empty())
            continue;
        if (!found || lods[0].size() >= chosen.size())
            chosen = lods[0];
        found = true;
    }
    return chosen;
}

std::vector<uint8_t> buildObjectTemplateScript(std::span<const MeshPart> parts,
                                               const ObjectTemplateScriptSettings& settings)
{
    return ScriptBuilder(parts, settings).build();
}

bool writeObjectTemplates(const GeomPartTable& partData, const std::string& scenePath, bool collisionVariant,
                          std::span<const std::string> collisionMaterialNames)
{
    if (partData.empty())
        return true;
    ObjectTemplateScriptSettings settings;
    settings.type = getExportType();
    settings.meshName = toLowerCopy(sceneFileStem(scenePath));
    settings.collisionVariant = collisionVariant;
    settings.collisionMaterialNames = collisionMaterialNames;
    settings.creator = localComputerName() + ":" + loginUserName();
    settings.animatedUvMatrixCount = getAnimatedUvMatrixCount();

    const std::span<const MeshPart> parts = chooseTemplatePartTable(partData);
    if (!checkPartNames(parts, !collisionVariant))
        return false;
    const std::string path =
        sceneDirectory(scenePath) + "/" + settings.meshName + (collisionVariant ? "_col.con" : ".con");
    const std::vector<uint8_t> script = buildObjectTemplateScript(parts, settings);
    std::string error;
    if (!writeFileReplacing(path, script, error))
        return failExport("object template script not written: " + error);
    addToManifest(path);
    return true;
}
