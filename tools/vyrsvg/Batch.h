#pragma once
// Batches: many files and folders through one command. Each file is
// interpreted in a worker process of its own, several at a time; their
// output comes out in the order of the inputs, with a progress line on a
// terminal and a summary line at the end.

#include <functional>
#include <string>
#include <vector>

#include "Interpretation.h"

class VyrJsonWriter;

/// One file of a batch: the path to read ("-" for standard input) and the
/// name of its output, relative to an output folder (the path inside the
/// folder given, or the file name of a file given).
struct VyrCliBatchInput {
  std::string path;
  std::string relativeName;
};

/// Expands the files and folders given into the batch, in order: a file as
/// it is (read or refused later, on its own line), a folder walked for its
/// regular `*.svg` files (symbolic links left out), sorted by relative
/// name. False after a message naming the command when a folder cannot be
/// walked.
bool VyrCliCollectInputs(const std::vector<std::string>& iGiven, const char* ipCommand,
                         std::vector<VyrCliBatchInput>& oInputs);

/// The work on one file, run inside its worker process: writes the file's
/// output on standard output and its messages on standard error, and
/// answers its exit status (0 when it succeeded).
using VyrCliBatchWork = std::function<int(const VyrCliBatchInput& iInput)>;

/// What stands in the output for a file whose worker ended abnormally (a
/// crash): the text to write there, given the reason. May be null.
using VyrCliBatchStandIn = std::function<std::string(const VyrCliBatchInput& iInput, const std::string& iWhy)>;

/// Runs iWork on every input, at most iJobs (0: one per processor; never
/// more than 256) at once,
/// each in a process of its own, and writes their output and messages in
/// the order of the inputs. On a terminal, standard error shows a progress
/// line (files done of total, rate, elapsed, estimate); a summary line
/// (files, failures, time) ends it in every case. Answers 0 when every file
/// succeeded, 1 otherwise.
int VyrCliRunBatch(const std::vector<VyrCliBatchInput>& iInputs, unsigned iJobs, const char* ipCommand,
                   const VyrCliBatchWork& iWork, const VyrCliBatchStandIn& iStandIn);

/// The work of a command on one file: iOptions names the file; ipInput is
/// the batch's entry for it, or null when the command was given one file.
using VyrCliFileWork = std::function<int(const VyrCliInterpretOptions& iOptions, const VyrCliBatchInput* ipInput)>;

/// Runs iWork on the options' one file in this process, or, for several
/// files or any folder, as a batch (VyrCliRunBatch, --jobs), after checking
/// the theme file once. Answers the exit status: iWork's for one file; 0 or
/// 1 for a batch; 2 for a malformed theme, a folder that cannot be walked or
/// folders without any `*.svg` file.
int VyrCliRunFiles(const VyrCliInterpretOptions& iOptions, const char* ipCommand, const VyrCliFileWork& iWork,
                   const VyrCliBatchStandIn& iStandIn);

/// Opens the JSON object of one file's output: with "path" first in a batch.
void VyrCliBeginFileObject(VyrJsonWriter& ioJson, const VyrCliBatchInput* ipInput);

/// Writes "result" (Interpret's answer) and, when it is not 0, its name in
/// "resultName" and the reason in "failure": {"kind", "message", "line",
/// "column"}.
void VyrCliWriteResult(VyrJsonWriter& ioJson, const VyrCliInterpretation& iOutcome);

/// The JSON line of a batch file that gave no result: {"path", "error"}.
std::string VyrCliErrorLine(const VyrCliBatchInput& iInput, const std::string& iWhy);

/// True for a single file, or a batch file that can be read; otherwise
/// writes its message (and, with iJsonLine, its error line) and answers false.
bool VyrCliCheckBatchInput(const VyrCliBatchInput* ipInput, const char* ipCommand, bool iJsonLine);

/// The compact JSON text indented, two spaces a level, one member a line.
std::string VyrCliIndentJson(const std::string& iCompact);

/// Writes the writer's text and a line break on standard output, indented
/// with iPretty.
void VyrCliWriteJson(VyrJsonWriter& ioJson, bool iPretty);
