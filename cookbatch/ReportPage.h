#pragma once

// The batch report people open: summary.html in the build folder and a detail page per
// scene, plain HTML with the style inline and pictures from the scenes' preview folders,
// so the files open from disk without a network; a filter box narrows the list where
// JavaScript runs, and everything is there without it.

#include "cookbatch/BatchSummary.h"

#include <filesystem>
#include <string>

// Failed and not-run scenes first, then scenes cooked with texts (amber), then the rest.
std::string reportHtml(const BatchSummary& summary, const BatchLayout& layout);

// <workdir>/report.html.
std::filesystem::path sceneReportPath(const BatchScene& scene);
std::string sceneReportHtml(const SceneReport& report, const BatchLayout& layout);
