#pragma once
// What the commands share: the interpretation options and the interpretation
// of one file into a print model.

#include <cstdint>
#include <string>
#include <vector>

#include "VyrMMediaSVGInterpreter.h"
#include "core/VyrCheck.h"
#include "model/VyrPrintModel.h"

/// The largest input file the commands read, 512 MiB; a larger one is
/// refused like an unreadable file.
constexpr std::uintmax_t kVyrCliMaxInputBytes = std::uintmax_t{512} << 20;

/// How a file is interpreted; the defaults are the interpreter's.
struct VyrCliInterpretOptions {
  bool clockwise = true;
  bool keepImageOrigin = false;
  bool visibilitySynchro = false;
  bool viaDom = false;
  bool hasCurrentPath = false;
  std::string currentPath;
  bool hasLanguage = false;
  std::string language;  ///< set by --language TAG
  std::string file;  ///< the one input, "-" for standard input; empty for a batch
  std::vector<std::string> inputs;  ///< every file and folder given, in order
  unsigned jobs = 0;  ///< set by --jobs N; 0 for one per processor
  VyrSVGLimits limits;  ///< set by --limit NAME=VALUE
  std::string themeFile;  ///< set by --theme THEME.json
  std::string iccProfile;  ///< set by --icc-profile FILE.icc: the ICC pass runs first
  VyrSVGResourcePolicy resources = VyrSVGResourcePolicy::Any;  ///< set by --resources
  bool styleSheets = true;  ///< cleared by --no-css
  VyrSVGMedium medium = VyrSVGMedium::Screen;  ///< set by --media
};

class VyrCliCommandLine;
namespace CLI {
class App;
}

/// Adds to a command ("model", "render") the interpretation options, the
/// batch option --jobs and its files and folders ("-" is standard input).
void VyrCliAddInterpretOptions(VyrCliCommandLine& ioLine, CLI::App& ioApp, VyrCliInterpretOptions& ioOptions);

/// After the arguments are read: false, after the usage line on standard
/// error, when no file was given; otherwise sets the options' one file
/// (empty for a batch: several inputs or a folder).
bool VyrCliTakeInputs(VyrCliInterpretOptions& ioOptions, const char* ipUsage);

/// False, after a message naming ipCommand, when --pretty was asked for a
/// batch, which writes one line per file.
bool VyrCliPrettyFitsInputs(const char* ipCommand, bool iPretty, const VyrCliInterpretOptions& iOptions);

/// Why the file at iPath cannot be read ("-" always can), or an empty text.
std::string VyrCliInputProblem(const std::string& iPath);

/// Reads the file at iPath ("-": standard input) into *opBytes (only checks that it can be read
/// when opBytes is null). False, after a message naming the command, when
/// it cannot be read, is not a regular file or is larger than
/// kVyrCliMaxInputBytes.
bool VyrCliReadInputFile(const std::string& iPath, const char* ipCommand, std::string* opBytes);

/// The text of a document's bytes: a byte-order mark picks UTF-16 and its
/// byte order, as the interpreter's own reading does.
VyrUnicodeString VyrCliDecodeDocument(const std::string& iBytes);

/// The outcome of one interpretation.
struct VyrCliInterpretation {
  HRESULT result = 0;
  VyrSVGError error;  ///< why, when result is not 0
  VyrSmartPtr<VyrPrtModel> model;
  VyrListValVyrUnicodeString statistics;
  /// The first VyrCheckCapture::kDefaultLimit failed checks.
  std::vector<VyrCheckReport> checks;
  std::size_t droppedChecks = 0;  ///< failed checks beyond those
};

/// Prints why the interpretation failed on standard error: "vyrsvg
/// COMMAND: [FILE: ]MESSAGE (E_NAME)", FILE in a batch (iFile not empty).
void VyrCliSayFailure(const char* ipCommand, const std::string& iFile, const VyrCliInterpretation& iOutcome);

/// Interprets a document with the options, after the theme ipTheme (may be
/// null): the bytes at ipBytes, or, when it is null, the options' file
/// (which must have been checked to be readable). Writes no message.
void VyrCliInterpretDocument(const VyrCliInterpretOptions& iOptions, const std::string* ipBytes,
                             VyrPrintSVGTransformation* ipTheme, VyrCliInterpretation& oOutcome);

/// Interprets the options' file, after the theme of --theme. False, after a
/// message naming the command, when the theme file is malformed or the file
/// cannot be read, is not a regular file (a directory, device
/// or FIFO) or is larger than kVyrCliMaxInputBytes; a failed interpretation
/// still answers true with its result.
bool VyrCliInterpretFile(const VyrCliInterpretOptions& iOptions, const char* ipCommand, VyrCliInterpretation& oOutcome);
