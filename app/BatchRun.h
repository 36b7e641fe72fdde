#pragma once
// The batch front end: one weather run from the command line, for scripts and cron jobs.
//
//   nubis-run [--area NAME] [--module FILE] [--] OBSFILE
//
// Works in the current directory as the start directory, which holds NUBIS06.INI and
// ICAO.DAT and receives NUBIS.RPT.

#include <ostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "context/Run.h"
#include "dos/Clock.h"

namespace nubis {

// Exit status for a command line or a choice that cannot be run.
inline constexpr int kUsageError = cli::kUsageError;

// Runs the command line `args` (without the program name); returns the exit status.
// A file error ends the process with its DOS error number instead, and a SIGINT,
// SIGTERM or SIGHUP before the run's files are in place with 128 + the signal. From the
// run on, those signals only note a break until the process exits: call it last.
// `filterReports` false reads every report the plain way (Run::filterReports), to
// compare the two; `parallel`, when given, says when the filter uses several threads
// (Run::parallelReading), to compare one thread with several.
int BatchRunMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 dos::Clock& clock, bool filterReports = true,
                 const Run::ParallelReading* parallel = nullptr);

}  // namespace nubis
