#pragma once
// "vyrsvg icc": the ICC pass alone, writing the rewritten document.

#include <string>
#include <vector>

/// Runs "vyrsvg icc --icc-profile FILE.icc FILE.svg [-o OUT.svg]": inserts
/// the colour-profile definition of FILE.icc (named as given, so that the
/// written document finds it as it would be found next to it) and appends
/// the ICC colours. Exit status as for "vyrsvg theme"; a profile file that
/// cannot be read is a usage error.
int VyrRunIccCommand(const std::vector<std::string>& iArgs);
