#pragma once

// The depfile of a scene's stamp: everything its last successful cook read and wrote,
// so that Ninja (and a Slurm run, through isUpToDate) cooks the scene again when any of
// them changes or goes missing.

#include "cookbatch/BatchScene.h"
#include "foundation/DepFile.h"

#include <string>

// True when Ninja can read the path in a depfile as it is.
bool depFileCanName(const std::string& path);

// sceneCookRecord: what scenecook said it wrote (targets) and read (prerequisites). Fails,
// naming the file, when an output it names is not there. Files whose path a depfile
// cannot name are listed through a link to them in the working directory's "links".
bool writeCookRecord(const BatchScene& scene, const BatchLayout& layout, const DepFile& sceneCookRecord,
                     std::string& problem);
