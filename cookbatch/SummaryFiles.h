#pragma once

// The files a batch run leaves for people and tools: its summary and report pages.

#include "cookbatch/BatchSummary.h"

#include <string>

// "summary.json" and "summary.html" in the build folder and each scene's detail page
// (ReportPage.h); false with error when one cannot be written.
bool writeSummaryReports(const BatchSummary& summary, const BatchLayout& layout, std::string& error);
