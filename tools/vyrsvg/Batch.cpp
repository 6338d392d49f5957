/*
 * Turns a list of files and folders into a batch, runs the caller's work on each entry in a forked
 * process and writes the captured output in input order. VyrCliRunFiles decides between one direct
 * call and a batch; for a batch, BatchRun starts workers, polls their pipes, reaps those that
 * ended and parks each result in a slot until its turn to be written. The parent does all of this
 * in one thread, so the run's state needs no lock. The rest builds the JSON that the work on a
 * file prints: the file's object, its result, an error line and an indented layout.
 */
#include "Batch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include "Interpretation.h"
#include "ThemeCommand.h"
#include "VyrModelJson.h"
#include "core/VyrUnicodeString.h"

// Why worker processes, not threads: the element pools of the print model
// and the check reporter's sink belong to the process and take no lock, so
// two interpretations in one process would race on them. A process per file
// also keeps a file that crashes the interpreter from taking the others down.

namespace {

using Clock = std::chrono::steady_clock;

// Upper limit on workers running at once, also for a larger number given by the user.
constexpr unsigned kMaxJobs = 256;

std::string Int(long long iValue) { return std::to_string(iValue); }

// Folds ASCII letters alone, so the answer does not depend on the locale: "A.SVG" passes. A file
// named just ".svg" has no extension in std::filesystem terms and is left out.
bool IsSvgName(const std::filesystem::path& iPath) {
  std::string extension = iPath.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return extension == ".svg";
}

// Gathers into a list of its own first, so a walk that fails halfway leaves ioInputs as it was.
// Directory order is unspecified; the sort makes the batch order repeatable.
bool WalkFolder(const std::string& iFolder, std::vector<VyrCliBatchInput>& ioInputs) {
  std::error_code error;
  std::vector<VyrCliBatchInput> found;
  std::filesystem::recursive_directory_iterator walk(iFolder, error), end;
  for (; !error && walk != end; walk.increment(error)) {
    const std::filesystem::directory_entry& entry = *walk;
    // A fault on a single entry goes into its own error code: the entry is skipped and the walk
    // goes on. The link test comes first because is_regular_file follows links.
    std::error_code entryError;
    if (entry.is_symlink(entryError) || !entry.is_regular_file(entryError) || !IsSvgName(entry.path())) continue;
    found.push_back({entry.path().string(), entry.path().lexically_relative(iFolder).string()});
  }
  if (error) return false;
  std::sort(found.begin(), found.end(),
            [](const VyrCliBatchInput& iA, const VyrCliBatchInput& iB) { return iA.relativeName < iB.relativeName; });
  ioInputs.insert(ioInputs.end(), found.begin(), found.end());
  return true;
}

// "1:02:03" or "2:03".
std::string Duration(double iSeconds) {
  // Rounds to the nearest second before splitting, so 59.5 gives 60 and prints "1:00", never
  // "0:60". For 3723.4 the total is 3723: 1 hour, 62 % 60 = 2 minutes, 3 seconds. Negative input
  // counts as 0.
  const long long total = static_cast<long long>(std::max(0.0, iSeconds) + 0.5);
  const long long hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
  char text[32];
  if (hours > 0)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, seconds);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", minutes, seconds);
  return text;
}

std::string Decimal(double iValue) {
  const double rounded = std::round(iValue * 10.0) / 10.0;
  return std::string(VyrUnicodeString::FormatDouble(rounded).View());
}

// Writes past stdio, straight to the descriptor, so nothing of the parent's own output sits in a
// buffer when the next worker is forked. A short write continues where it stopped; an error other
// than an interruption drops the rest of the text.
void WriteAll(int iFd, const std::string& iText) {
  std::size_t done = 0;
  while (done < iText.size()) {
    const ssize_t count = ::write(iFd, iText.data() + done, iText.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    done += static_cast<std::size_t>(count);
  }
}

// One file on its way through a worker: the captured output, its messages
// and, once the worker ended, its exit status.
struct Worker {
  std::size_t index = 0;
  pid_t pid = -1;
  // The parent's read ends; -1 once the worker's side reached end of file. A worker with both at
  // -1 is ready to be reaped.
  int outFd = -1, errFd = -1;
  std::string out, err;
};

// What is kept of a file between its end and its turn to be written.
struct Finished {
  std::string out, err;
  bool failed = false;
};

class BatchRun {
public:
  BatchRun(const std::vector<VyrCliBatchInput>& iInputs, unsigned iJobs, const char* ipCommand,
           const VyrCliBatchWork& iWork, const VyrCliBatchStandIn& iStandIn)
      : _inputs(iInputs), _command(ipCommand), _work(iWork), _standIn(iStandIn), _results(iInputs.size()) {
    // Each worker holds two pipes: the cap keeps a large N within the
    // process's file limit.
    _jobs = std::min(kMaxJobs, iJobs > 0 ? iJobs : std::max(1u, std::thread::hardware_concurrency()));
    _terminal = ::isatty(STDERR_FILENO) == 1;
    _sharedTerminal = _terminal && ::isatty(STDOUT_FILENO) == 1;
  }

  // Each round fills the free worker places, waits briefly for output, then writes what is due.
  // The loop counts written files, not started ones: if file 0 is slow, files 1 to 5 may finish
  // first and wait in _results. A file that fails to start takes no place, so the inner loop moves
  // straight on to the next.
  int Run() {
    _start = Clock::now();
    while (_written < _inputs.size()) {
      while (_workers.size() < _jobs && _next < _inputs.size()) Start(_next++);
      Collect();
      WriteFinished();
      ShowProgress(false);
    }
    ShowProgress(true);
    return _failures == 0 ? 0 : 1;
  }

private:
  void Start(std::size_t iIndex) {
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0) return Fail(iIndex, "no pipe for a worker");
    if (::pipe(errPipe) != 0) {
      ::close(outPipe[0]);
      ::close(outPipe[1]);
      return Fail(iIndex, "no pipe for a worker");
    }
    // Whatever is buffered would otherwise be written twice.
    std::fflush(nullptr);
    // After the fork both processes hold all four ends. The parent drops the write ends at once,
    // because a read end reports end of file only when no writer is left; without this the worker
    // would never look finished. It also keeps later workers from inheriting them.
    const pid_t pid = ::fork();
    // RunWorker does not return, so what follows runs in the parent alone.
    if (pid == 0) RunWorker(iIndex, outPipe, errPipe);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (pid < 0) {
      ::close(outPipe[0]);
      ::close(errPipe[0]);
      return Fail(iIndex, "no worker process");
    }
    _workers.push_back({iIndex, pid, outPipe[0], errPipe[0], {}, {}});
  }

  // Runs in the child: puts the pipes in place of standard output and error, so the work can print
  // as usual, and ends the process with the work's answer.
  [[noreturn]] void RunWorker(std::size_t iIndex, int iOutPipe[2], int iErrPipe[2]) {
    ::dup2(iOutPipe[1], STDOUT_FILENO);
    ::dup2(iErrPipe[1], STDERR_FILENO);
    ::close(iOutPipe[0]);
    ::close(iOutPipe[1]);
    ::close(iErrPipe[0]);
    ::close(iErrPipe[1]);
    // The fork also copied the parent's read ends for the workers already running. While this
    // process held them, a sibling's write would still find a reader after the parent had gone.
    for (const Worker& other : _workers) {
      ::close(other.outFd);
      ::close(other.errFd);
    }
    // Only one worker may read standard input: the one given "-".
    if (_inputs[iIndex].path != "-") {
      const int nothing = ::open("/dev/null", O_RDONLY);
      if (nothing >= 0) ::dup2(nothing, STDIN_FILENO);
    }
    // The status passes through the process exit, which hands the parent its low eight bits: the
    // work has to answer 0 to 255.
    const int status = _work(_inputs[iIndex]);
    std::fflush(nullptr);
    std::exit(status);
  }

  // A file that got no worker.
  void Fail(std::size_t iIndex, const std::string& iWhy) {
    Finished finished;
    finished.failed = true;
    finished.err = "vyrsvg " + std::string(_command) + ": '" + _inputs[iIndex].path + "': " + iWhy + "\n";
    if (_standIn) finished.out = _standIn(_inputs[iIndex], iWhy);
    _results[iIndex] = std::move(finished);
  }

  // Reads what the workers wrote, for up to a fifth of a second, and
  // collects those that ended.
  void Collect() {
    // With no descriptors poll would just sleep for the whole timeout, for instance when no file
    // of this round got a worker.
    if (_workers.empty()) return;
    std::vector<pollfd> fds;
    for (const Worker& worker : _workers) {
      if (worker.outFd >= 0) fds.push_back({worker.outFd, POLLIN, 0});
      if (worker.errFd >= 0) fds.push_back({worker.errFd, POLLIN, 0});
    }
    // Returns as soon as one pipe has something to tell; the 200 ms limit lets Run refresh the
    // progress line while the workers are silent.
    if (::poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR) return;
    // Tests for any event, not just POLLIN: a pipe whose writer has gone may report a hang-up
    // alone, and Drain has to read it to find the end of file.
    for (const pollfd& fd : fds)
      if (fd.revents != 0) Drain(fd.fd);
    // The index stays put after an erase, since the next worker has moved into the same place.
    for (std::size_t i = 0; i < _workers.size();) {
      if (_workers[i].outFd < 0 && _workers[i].errFd < 0) {
        Reap(_workers[i]);
        _workers.erase(_workers.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }

  // Does a single read per call. Poll promised that one read will not block, but a second could,
  // and would hold up the other workers. What is left over is reported again by the next poll.
  void Drain(int iFd) {
    for (Worker& worker : _workers) {
      // Finds which stream of which worker the descriptor belongs to. No pipe is opened between
      // the poll and this lookup, so a number still means the pipe that was polled.
      int* pFd = worker.outFd == iFd ? &worker.outFd : worker.errFd == iFd ? &worker.errFd : nullptr;
      if (!pFd) continue;
      std::string& text = pFd == &worker.outFd ? worker.out : worker.err;
      char buffer[65536];
      const ssize_t count = ::read(iFd, buffer, sizeof buffer);
      if (count > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        ::close(iFd);
        *pFd = -1;
      }
      return;
    }
  }

  // Called once both pipes are at end of file, so all output is already in ioWorker and the wait
  // is normally short. It also frees the process entry that the system keeps for an ended child.
  void Reap(Worker& ioWorker) {
    int status = 0;
    while (::waitpid(ioWorker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    Finished finished;
    finished.out = std::move(ioWorker.out);
    finished.err = std::move(ioWorker.err);
    if (WIFSIGNALED(status)) {
      const std::string why = "the worker ended by signal " + Int(WTERMSIG(status));
      finished.err += "vyrsvg " + std::string(_command) + ": '" + _inputs[ioWorker.index].path + "': " + why + "\n";
      if (_standIn) finished.out = _standIn(_inputs[ioWorker.index], why);
    }
    finished.failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    _results[ioWorker.index] = std::move(finished);
  }

  // Writes the finished files that every earlier file has preceded.
  void WriteFinished() {
    // The progress line is erased once per call, since it is not drawn again until ShowProgress
    // runs.
    bool cleared = false;
    while (_written < _inputs.size() && _results[_written]) {
      Finished& finished = *_results[_written];
      // The progress line goes before anything written to its terminal.
      const bool reachesTerminal = !finished.err.empty() || (_sharedTerminal && !finished.out.empty());
      if (reachesTerminal && _terminal && !cleared) {
        WriteAll(STDERR_FILENO, "\r\033[K");
        cleared = true;
      }
      WriteAll(STDOUT_FILENO, finished.out);
      WriteAll(STDERR_FILENO, finished.err);
      if (finished.failed) ++_failures;
      // Frees the text as soon as it is written, so a long batch holds just the results still
      // waiting behind a slower file.
      _results[_written].reset();
      ++_written;
    }
  }

  // The progress line on a terminal, at most five times a second; the
  // summary line when iFinal.
  void ShowProgress(bool iFinal) {
    const Clock::time_point now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - _start).count();
    const std::string name = "vyrsvg " + std::string(_command) + ": ";
    if (iFinal) {
      std::string line = name + Int(static_cast<long long>(_inputs.size())) + " files, " +
                         Int(static_cast<long long>(_failures)) + " failed, " + Decimal(elapsed) + " s\n";
      WriteAll(STDERR_FILENO, (_terminal ? "\r\033[K" : "") + line);
      return;
    }
    // Run calls this every round, and rounds are short while output pours in; the limit keeps the
    // terminal from being flooded.
    if (!_terminal || now - _lastShown < std::chrono::milliseconds(200)) return;
    _lastShown = now;
    const double done = static_cast<double>(_written);
    // Based on files written, so results waiting behind a slow file do not count yet. With 40 of
    // 100 files written after 8 s the rate is 5 files/s, and the 60 left take 60 / 5 = 12 s:
    // "about 0:12 left".
    const double rate = elapsed > 0.0 ? done / elapsed : 0.0;
    std::string line = "\r\033[K" + name + Int(static_cast<long long>(_written)) + " of " +
                       Int(static_cast<long long>(_inputs.size())) + " files, " + Decimal(rate) + " files/s, " +
                       Duration(elapsed) + " elapsed";
    // No estimate before the first file is written: the rate is 0 and would be the divisor.
    if (rate > 0.0) line += ", about " + Duration((static_cast<double>(_inputs.size()) - done) / rate) + " left";
    if (_failures > 0) line += ", " + Int(static_cast<long long>(_failures)) + " failed";
    WriteAll(STDERR_FILENO, line);
  }

  const std::vector<VyrCliBatchInput>& _inputs;
  const char* _command;
  const VyrCliBatchWork& _work;
  const VyrCliBatchStandIn& _standIn;
  unsigned _jobs = 1;
  bool _terminal = false;
  bool _sharedTerminal = false;  ///< standard output shows on the same terminal
  std::vector<Worker> _workers;
  // One slot per input, at the same index; filled when the file ends, emptied when it is written.
  std::vector<std::optional<Finished>> _results;
  // _next is the next input to start and _written the next to write, so _written <= _next <= the
  // number of inputs. _failures grows as files are written, not as they end.
  std::size_t _next = 0, _written = 0, _failures = 0;
  Clock::time_point _start, _lastShown;
};

}  // namespace

// Keeps the order given, and a file named twice is in the batch twice. A path that does not exist
// is not a directory, so it is added like a file and left for the work to refuse. On failure
// oInputs may already hold entries from earlier arguments.
bool VyrCliCollectInputs(const std::vector<std::string>& iGiven, const char* ipCommand,
                         std::vector<VyrCliBatchInput>& oInputs) {
  for (const std::string& given : iGiven) {
    std::error_code error;
    // "-" is tested first, so it means standard input even where a folder has that name.
    if (given != "-" && std::filesystem::is_directory(given, error)) {
      if (!WalkFolder(given, oInputs)) {
        std::fprintf(stderr, "vyrsvg %s: cannot walk the folder '%s'\n", ipCommand, given.c_str());
        return false;
      }
      continue;
    }
    oInputs.push_back({given, given == "-" ? std::string("stdin.svg")
                                           : std::filesystem::path(given).filename().string()});
  }
  return true;
}

int VyrCliRunBatch(const std::vector<VyrCliBatchInput>& iInputs, unsigned iJobs, const char* ipCommand,
                   const VyrCliBatchWork& iWork, const VyrCliBatchStandIn& iStandIn) {
  // A reader that goes away must not end the batch half-written.
  std::signal(SIGPIPE, SIG_IGN);
  // The ignored SIGPIPE is a process-wide setting that outlasts this call and passes to the forked
  // workers: a write to a closed pipe then fails with an error instead of ending the process.
  BatchRun run(iInputs, iJobs, ipCommand, iWork, iStandIn);
  return run.Run();
}

int VyrCliRunFiles(const VyrCliInterpretOptions& iOptions, const char* ipCommand, const VyrCliFileWork& iWork,
                   const VyrCliBatchStandIn& iStandIn) {
  // A single file runs here without a fork; the null entry tells iWork that it is not part of a
  // batch.
  if (!iOptions.file.empty()) return iWork(iOptions, nullptr);
  // A theme that cannot be read would fail every file: refuse it once.
  VyrSmartPtr<VyrPrintSVGTransformation> theme;
  // Loaded merely as a test: the object is not handed on, and the work receives the theme's path
  // in its options.
  if (!iOptions.themeFile.empty() && !VyrCliLoadTheme(iOptions.themeFile, ipCommand, theme)) return 2;
  std::vector<VyrCliBatchInput> inputs;
  if (!VyrCliCollectInputs(iOptions.inputs, ipCommand, inputs)) return 2;
  if (inputs.empty()) {
    std::fprintf(stderr, "vyrsvg %s: no *.svg file in the folders given\n", ipCommand);
    return 2;
  }
  // Gives each call its own copy of the options with the file filled in, which lets the same iWork
  // serve one file and a batch.
  auto work = [&iOptions, &iWork](const VyrCliBatchInput& iInput) {
    VyrCliInterpretOptions options = iOptions;
    options.file = iInput.path;
    return iWork(options, &iInput);
  };
  // The lambda is converted to a temporary VyrCliBatchWork that lives until the call returns, long
  // enough for the reference BatchRun keeps.
  return VyrCliRunBatch(inputs, iOptions.jobs, ipCommand, work, iStandIn);
}

// Leaves the object open: the caller adds its members and ends it.
void VyrCliBeginFileObject(VyrJsonWriter& ioJson, const VyrCliBatchInput* ipInput) {
  ioJson.BeginObject();
  if (!ipInput) return;
  ioJson.Key("path");
  ioJson.String(ipInput->path);
}

// Adds members to an object the caller has already opened. A result of 0 writes that one member
// and nothing about a failure.
void VyrCliWriteResult(VyrJsonWriter& ioJson, const VyrCliInterpretation& iOutcome) {
  ioJson.Key("result");
  ioJson.Integer(iOutcome.result);
  if (iOutcome.result == 0) return;
  ioJson.Key("resultName");
  ioJson.String(VyrResultName(iOutcome.result));
  ioJson.Key("failure");
  ioJson.BeginObject();
  ioJson.Key("kind");
  ioJson.String(VyrSVGErrorKindName(iOutcome.error.kind));
  ioJson.Key("message");
  ioJson.String(iOutcome.error.message);
  ioJson.Key("line");
  ioJson.Integer(iOutcome.error.line);
  ioJson.Key("column");
  ioJson.Integer(iOutcome.error.column);
  ioJson.EndObject();
}

std::string VyrCliErrorLine(const VyrCliBatchInput& iInput, const std::string& iWhy) {
  VyrJsonWriter json;
  VyrCliBeginFileObject(json, &iInput);
  json.Key("error");
  json.String(iWhy);
  json.EndObject();
  return json.Take() + "\n";
}

bool VyrCliCheckBatchInput(const VyrCliBatchInput* ipInput, const char* ipCommand, bool iJsonLine) {
  if (!ipInput) return true;
  const std::string why = VyrCliInputProblem(ipInput->path);
  if (why.empty()) return true;
  // The error line keeps one JSON line per file on standard output even for a file that was
  // refused; the message for people goes to standard error.
  if (iJsonLine) std::fputs(VyrCliErrorLine(*ipInput, why).c_str(), stdout);
  std::fprintf(stderr, "vyrsvg %s: %s\n", ipCommand, why.c_str());
  return false;
}

// Makes one pass with a look at the next character, and relies on the input having no blanks
// between tokens. {"a":[1,2],"b":{}} becomes an outer object with "a": [ on a line at depth 1, 1
// and 2 on lines of their own at depth 2, and "b": {} kept whole.
std::string VyrCliIndentJson(const std::string& iCompact) {
  std::string out;
  out.reserve(iCompact.size() * 2);
  int depth = 0;
  bool inString = false, escaped = false;
  auto newLine = [&out, &depth]() {
    out += '\n';
    out.append(static_cast<std::size_t>(2 * std::max(depth, 0)), ' ');
  };
  for (std::size_t i = 0; i < iCompact.size(); ++i) {
    const char c = iCompact[i];
    out += c;
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      // The closing quote falls through to the code below, because a bracket may follow it and
      // need its line break.
      if (inString) continue;
    } else if (c == '"') {
      inString = true;
      continue;
    }
    const char following = i + 1 < iCompact.size() ? iCompact[i + 1] : '\0';
    // The break belongs before a closing bracket, so it is decided one character early, when the
    // last character of the content has been copied.
    const bool closes = following == '}' || following == ']';
    if (c == '{' || c == '[') {
      // An empty object or list stays on its line.
      if (closes) continue;
      ++depth;
      newLine();
    } else if (c == ',') {
      newLine();
    } else if (c == ':') {
      out += ' ';
    }
    if (closes) {
      --depth;
      newLine();
    }
  }
  return out;
}

void VyrCliWriteJson(VyrJsonWriter& ioJson, bool iPretty) {
  std::string text = ioJson.Take();
  if (iPretty) text = VyrCliIndentJson(text);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stdout);
}
