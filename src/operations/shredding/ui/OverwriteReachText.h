// Where overwriting cannot reach the old data, in the program's language: for the destroy
// questions, disk cleaning and the alarm folder of the settings.
#pragma once

#include <QString>
#include <vector>

#include "operations/shredding/OverwriteReach.h"

namespace vorn::operations {

// One paragraph per finding (what happens, what to do instead), and for free space the
// reminder that only this file system is covered; empty when there are no findings.
// (EnglishReachNote is the command line's.)
QString OverwriteReachText(const std::vector<ReachFinding>& findings, ReachScope scope);

// The question with the note below it, after an empty line; the question alone when there is
// no note.
QString WithReachNote(const QString& question, const QString& note);

}  // namespace vorn::operations
