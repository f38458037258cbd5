/*
 * Builds the batch's HTML report: a summary page for the build folder with one row per scene, and
 * a page per scene in its working directory. Each scene is put in a Row from its state and its
 * texts. Rows are sorted by rank and styled through rowClass, whose names follow the Row enum's
 * order. Preview pictures and facts are shown only when the preview stamp is not older than the
 * cook stamp. Every text is HTML-escaped, and every link is made relative to the folder of the
 * page that holds it.
 */
#include "cookbatch/ReportPage.h"

#include "cookbatch/ScenePreview.h"
#include "foundation/FormatString.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace
{

// The class names match rowClass: each gives the row background and the colour of its state badge.
const char* const kStyle =
    "body{font-family:sans-serif;margin:1em;background:#fafafa;color:#222}"
    "table{border-collapse:collapse;width:100%}td,th{padding:4px 8px;text-align:left;vertical-align:top;"
    "border-bottom:1px solid #ddd}th{background:#eee}"
    ".badge{display:inline-block;padding:2px 10px;margin:2px;border-radius:10px;color:#fff;font-weight:bold}"
    ".failed .state,.badge.failed{background:#c62828;color:#fff}"
    ".texts .state,.badge.texts{background:#f9a825;color:#222}"
    ".cooked .state,.badge.cooked{background:#2e7d32;color:#fff}"
    ".uptodate .state,.badge.uptodate{background:#78909c;color:#fff}"
    ".notrun .state,.badge.notrun{background:#6a1b9a;color:#fff}"
    ".state{padding:2px 8px;border-radius:8px;white-space:nowrap}"
    "tr.failed{background:#ffebee}tr.texts{background:#fff8e1}"
    "img.thumb{height:80px;background:#262a30}img.detail{max-width:100%;background:#262a30}"
    ".texts-list{margin:0;padding-left:1.2em;color:#8a5a00}tr.failed .texts-list{color:#b71c1c}"
    "#filter{font-size:1em;padding:4px;width:20em;margin:0.5em 0}";

// Quotes are escaped too, so the result fits both text and attribute values.
std::string escaped(const std::string& text)
{
    std::string result;
    for (const char c : text)
    {
        switch (c)
        {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        case '\'': result += "&#39;"; break;
        default: result += c;
        }
    }
    return result;
}

// A relative link to target from the folder of the page, every unsafe byte escaped.
std::string link(const fs::path& target, const fs::path& pageFolder)
{
    // When the target cannot be reached relatively, lexically_proximate returns it unchanged. Each
    // byte outside letters, digits and "/._-~" is percent-encoded, so a space becomes "%20".
    const fs::path relative = target.lexically_proximate(pageFolder);
    static const char* hex = "0123456789ABCDEF";
    std::string url;
    for (const unsigned char c : relative.generic_string())
    {
        if (std::isalnum(c) || std::string_view("/._-~").find(char(c)) != std::string_view::npos)
            url += char(c);
        else
            url += {'%', hex[c >> 4], hex[c & 15]};
    }
    return escaped(url);
}

// Each unit starts at ten of it: 10239 gives "10239 B" and 10240 gives "10 KiB". 15728640 gives
// "15.0 MiB".
std::string bytes(uint64_t size)
{
    if (size < 10 * 1024)
        return std::to_string(size) + " B";
    if (size < 10 * 1024 * 1024)
        return formatFixed(double(size) / 1024, 0) + " KiB";
    return formatFixed(double(size) / (1024 * 1024), 1) + " MiB";
}

// The scene's texts: this run's, or for an up-to-date scene its last cook's.
const SceneOutcome& texts(const SceneReport& report)
{
    // An up-to-date scene was not run, so its own outcome holds nothing to show.
    return report.state == SceneState::UpToDate ? report.lastCook : report.outcome;
}

// The enumerator order indexes both rowClass's names and reportHtml's counts, so both must change
// with it.
enum class Row
{
    Failed,
    Texts,
    Cooked,
    UpToDate,
    NotRun,
};

Row rowOf(const SceneReport& report)
{
    switch (report.state)
    {
    case SceneState::Failed: return Row::Failed;
    case SceneState::NotRun: return Row::NotRun;
    // Any text from the cook moves the scene to Texts, whether it was cooked now or earlier.
    case SceneState::Cooked: return report.outcome.errors.empty() ? Row::Cooked : Row::Texts;
    case SceneState::UpToDate: return report.lastCook.errors.empty() ? Row::UpToDate : Row::Texts;
    }
    // Reached only for a state outside the enum.
    return Row::Cooked;
}

// Failures first (not-run scenes with them: both need attention), then texts.
int rank(Row row)
{
    // Sorting order differs from the enum order: not-run scenes come second.
    switch (row)
    {
    case Row::Failed: return 0;
    case Row::NotRun: return 1;
    case Row::Texts: return 2;
    case Row::Cooked: return 3;
    case Row::UpToDate: return 4;
    }
    return 5;
}

const char* rowClass(Row row)
{
    static const char* const names[] = {"failed", "texts", "cooked", "uptodate", "notrun"};
    return names[static_cast<int>(row)];
}

std::string rowLabel(const SceneReport& report, Row row)
{
    switch (row)
    {
    // describeEnd tells how the failed cook ended.
    case Row::Failed: return "failed (" + report.outcome.describeEnd() + ")";
    case Row::Texts: return report.state == SceneState::UpToDate ? "up to date, with texts" : "cooked with texts";
    case Row::Cooked: return "cooked";
    case Row::UpToDate: return "up to date";
    case Row::NotRun: return "not run";
    }
    return "";
}

// The scene's preview facts, when its previews belong to its last cook.
json previewFacts(const BatchScene& scene)
{
    std::error_code error;
    const auto previewTime = fs::last_write_time(previewStampPath(scene), error);
    // The error is checked again after the second call, so a missing cook stamp also yields no
    // facts. If a scene was cooked again but its preview was not redone, the preview is older and
    // is hidden.
    if (error || previewTime < fs::last_write_time(stampPath(scene), error) || error)
        return json();
    std::ifstream in(previewDirectory(scene) / "facts.json", std::ios::binary);
    // Parsing does not throw. A missing or malformed file gives a discarded value, which is not an
    // object, so the result is null.
    json facts = json::parse(in, nullptr, false);
    return facts.is_object() ? facts : json();
}

// What the cooked files hold, as short lines.
std::vector<std::string> contentLines(const json& facts)
{
    std::vector<std::string> lines;
    if (!facts.is_object() || !facts["outputs"].is_array())
        return lines;
    for (const json& output : facts["outputs"])
    {
        const json& info = output.value("facts", json());
        if (!info.is_object())
            continue;
        const std::string kind = info.value("kind", "");
        // Geometry is matched by its "geoms" key before the kind is looked at.
        if (info.contains("geoms"))
        {
            size_t g = 0;
            for (const json& geom : info["geoms"])
            {
                std::string line = "geom " + std::to_string(g++) + ":";
                size_t l = 0;
                for (const json& lod : geom["lods"])
                    line += " LOD" + std::to_string(l++) + " " + std::to_string(lod.value("triangles", 0)) + " tris, " +
                            std::to_string(lod.value("materials", 0)) + " materials;";
                // Drops the final ';', giving for example "geom 0: LOD0 500 tris, 2 materials".
                line.pop_back();
                lines.push_back(line);
            }
        }
        else if (kind == "collisionmesh")
        {
            // Sums faces over every mesh; the line also gives the mesh count.
            size_t faces = 0;
            for (const json& mesh : info["meshes"])
                faces += mesh.value("faces", size_t(0));
            lines.push_back("collision: " + std::to_string(faces) + " faces in " + std::to_string(info["meshes"].size()) +
                            " meshes");
        }
        else if (kind == "skeleton")
            lines.push_back(std::to_string(info.value("bones", 0)) + " bones");
        else if (kind == "animation")
            lines.push_back(std::to_string(info.value("bones", 0)) + " bones, " + std::to_string(info.value("frames", 0)) +
                            " frames");
        else if (kind == "samples")
            lines.push_back("lightmap " + output.value("name", "") + ": " + std::to_string(info.value("width", 0)) + "x" +
                            std::to_string(info.value("height", 0)));
    }
    // Other kinds add no line.
    return lines;
}

std::string textList(const std::vector<std::string>& texts)
{
    // No texts gives no markup at all, not an empty list.
    if (texts.empty())
        return "";
    std::string html = "<ul class=\"texts-list\">";
    for (const std::string& text : texts)
        html += "<li>" + escaped(text) + "</li>";
    return html + "</ul>";
}

// Links to the cook's log, scenecook's Log.txt and the errors file, where they exist.
std::string logLinks(const BatchScene& scene, const fs::path& pageFolder)
{
    std::string html;
    // Sits beside the scene: for "a/level.scn" it is "a/level.errors.txt".
    const fs::path errors = scene.scene.parent_path() / (scene.scene.stem().string() + ".errors.txt");
    const std::pair<const char*, fs::path> files[] = {
        {"scenecook.log", cookLogPath(scene)}, {"Log.txt", scene.workDirectory / "Log.txt"}, {"errors", errors}};
    for (const auto& [label, path] : files)
    {
        std::error_code error;
        // A file that cannot be checked is treated as absent and gets no link.
        if (fs::exists(path, error))
            html += "<a href=\"" + link(path, pageFolder) + "\">" + label + "</a> ";
    }
    return html;
}

std::string page(const std::string& title, const std::string& body)
{
    // The style is inlined, so each page needs no other file.
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + escaped(title) +
           "</title>\n<style>" + kStyle + "</style></head><body>\n" + body + "</body></html>\n";
}

} // namespace

fs::path sceneReportPath(const BatchScene& scene)
{
    // The scene's page sits in its working directory, so its links are made relative to that
    // folder.
    return scene.workDirectory / "report.html";
}

std::string reportHtml(const BatchSummary& summary, const BatchLayout& layout)
{
    // Links on the summary are relative to the build folder, where the summary page is expected to
    // be.
    const fs::path folder = layout.buildDirectory;
    std::vector<const SceneReport*> order;
    for (const SceneReport& report : summary.scenes)
        order.push_back(&report);
    // A stable sort keeps the order of summary.scenes within each rank.
    std::stable_sort(order.begin(), order.end(),
                     [](const SceneReport* a, const SceneReport* b) { return rank(rowOf(*a)) < rank(rowOf(*b)); });

    // Indexed by Row value; there are five Rows.
    size_t counts[5] = {};
    for (const SceneReport* report : order)
        ++counts[static_cast<int>(rowOf(*report))];
    std::string body = "<h1>" + escaped(layout.tree.string()) + "</h1>\n<p>";
    // Badges follow the sorting rank, not the enum order.
    const std::pair<Row, const char*> badges[] = {{Row::Failed, "failed"},
                                                   {Row::NotRun, "not run"},
                                                   {Row::Texts, "cooked with texts"},
                                                   {Row::Cooked, "cooked"},
                                                   {Row::UpToDate, "up to date"}};
    for (const auto& [row, label] : badges)
        body += "<span class=\"badge " + std::string(rowClass(row)) + "\">" +
                std::to_string(counts[static_cast<int>(row)]) + " " + label + "</span>";
    body += " " + std::to_string(summary.scenes.size()) + " scenes in " + seconds(summary.seconds) + "</p>\n";
    for (const std::string& problem : summary.problems)
        body += "<p class=\"failed\"><span class=\"state\">" + escaped(problem) + "</span></p>\n";
    body += "<p><input id=\"filter\" type=\"search\" placeholder=\"filter scenes\" hidden></p>\n";
    body += "<table id=\"scenes\">\n<thead><tr><th>picture</th><th>scene</th><th>result</th><th>time</th><th>contents</th>"
            "<th>outputs</th><th>texts</th><th>logs</th></tr></thead>\n<tbody>\n";
    for (const SceneReport* report : order)
    {
        const BatchScene& scene = *report->scene;
        const Row row = rowOf(*report);
        const json facts = previewFacts(scene);
        body += "<tr class=\"" + std::string(rowClass(row)) + "\" data-name=\"" + escaped(scene.name) + "\"><td>";
        // The thumbnail appears only when current facts name one.
        if (facts.is_object() && facts.contains("thumbnail"))
            body += "<a href=\"" + link(sceneReportPath(scene), folder) + "\"><img class=\"thumb\" alt=\"" +
                    escaped(scene.name) + "\" src=\"" + link(previewDirectory(scene) / "thumbnail.png", folder) + "\"></a>";
        body += "</td><td><a href=\"" + link(sceneReportPath(scene), folder) + "\">" + escaped(scene.name) +
                "</a></td><td><span class=\"state\">" + escaped(rowLabel(*report, row)) + "</span></td><td>";
        // For an up-to-date scene, the time and texts come from its last cook.
        const SceneOutcome& outcome = texts(*report);
        // A scene that was not run has no time to show.
        if (report->state != SceneState::NotRun)
            body += seconds(outcome.seconds);
        body += "</td><td>";
        for (const std::string& line : contentLines(facts))
            body += escaped(line) + "<br>";
        body += "</td><td>";
        if (facts.is_object())
            for (const json& output : facts["outputs"])
                body += escaped(output.value("name", "")) + " " + bytes(output.value("bytes", uint64_t(0))) + "<br>";
        body += "</td><td>" + textList(outcome.errors) + "</td><td>" + logLinks(scene, folder) + "</td></tr>\n";
    }
    body += "</tbody></table>\n";
    // The filter box shows only where scripts run; without them every row is listed.
    body += "<script>\nconst box = document.getElementById('filter');\nbox.hidden = false;\n"
            "box.addEventListener('input', () => {\n  const text = box.value.toLowerCase();\n"
            "  for (const row of document.querySelectorAll('#scenes tbody tr'))\n"
            "    row.hidden = !row.dataset.name.toLowerCase().includes(text);\n});\n</script>\n";
    return page("cookbatch: " + layout.tree.string(), body);
}

std::string sceneReportHtml(const SceneReport& report, const BatchLayout& layout)
{
    const BatchScene& scene = *report.scene;
    const fs::path folder = scene.workDirectory;
    const Row row = rowOf(report);
    const json facts = previewFacts(scene);
    // Leads back to summary.html in the build folder, relative to the working directory.
    std::string body = "<p><a href=\"" + link(layout.buildDirectory / "summary.html", folder) + "\">all scenes</a></p>\n";
    body += "<h1>" + escaped(scene.name) + "</h1>\n<p class=\"" + rowClass(row) + "\"><span class=\"state\">" +
            escaped(rowLabel(report, row)) + "</span> " + logLinks(scene, folder) + "</p>\n";
    body += textList(texts(report).errors);
    for (const std::string& line : contentLines(facts))
        body += "<p>" + escaped(line) + "</p>\n";
    if (facts.is_object())
    {
        body += "<h2>Outputs</h2>\n<ul>";
        for (const json& output : facts["outputs"])
            body += "<li>" + escaped(output.value("path", "")) + " " + bytes(output.value("bytes", uint64_t(0))) + "</li>";
        body += "</ul>\n";
        // Each picture comes from the preview folder and is headed by what it shows.
        for (const json& picture : facts["pictures"])
        {
            const std::string of = picture.value("of", "");
            body += "<h2>" + escaped(of) + "</h2>\n<img class=\"detail\" alt=\"" + escaped(of) + "\" src=\"" +
                    link(previewDirectory(scene) / picture.value("file", ""), folder) + "\">\n";
        }
    }
    return page(scene.name, body);
}
