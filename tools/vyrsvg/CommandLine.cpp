/*
 * Declares the tool's commands and options on top of CLI11 and runs the command chosen. The Add
 * methods attach readers that store each value through a pointer and answer with the expected form
 * when they refuse it; the first refusal is kept in _problem. Run parses, then reports in its own
 * words what CLI11 rejected, what was left over and what a reader refused, before it starts a
 * command. Help and ManualPage are built from the same declarations, so a newly declared option in
 * a named group shows up in both.
 */
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "VyrMMediaSVGInterpreter.h"
#include "core/VyrUnicodeString.h"

namespace {

// The column where descriptions start, for options and for the list of commands.
constexpr std::size_t kDescriptionColumn = 24;

// The name an option is known by in messages: its last spelling ("--jobs"
// of "-j,--jobs").
std::string MessageName(const char* ipNames) {
  const std::string_view names(ipNames);
  const std::size_t comma = names.rfind(',');
  return std::string(comma == std::string_view::npos ? names : names.substr(comma + 1));
}

// iExpected is a reader's answer. A value of 0 for --jobs, read with the range 1 to 8, gives "bad
// value '0' for '--jobs' (a whole number from 1 to 8)".
std::string BadValue(const std::string& iValue, const std::string& iName, const std::string& iExpected) {
  return "bad value '" + iValue + "' for '" + iName + "' (" + iExpected + ")";
}

// One entry of an option list: its names and value, then its description
// from the description column, continuation lines indented as far.
std::string OptionLine(const CLI::Option& iOption) {
  std::string head = "  " + iOption.get_name(false, true);
  if (!iOption.get_option_text().empty()) head += " " + iOption.get_option_text();
  std::string text = head;
  // At least two blanks must separate the names from the description: a head of 22 characters
  // still fits, one of 23 moves the description to the next line. The test also keeps the unsigned
  // subtraction below from wrapping.
  if (head.size() + 2 > kDescriptionColumn) text += "\n" + std::string(kDescriptionColumn, ' ');
  else text += std::string(kDescriptionColumn - head.size(), ' ');
  for (char c : iOption.get_description()) {
    text += c;
    if (c == '\n') text += std::string(kDescriptionColumn, ' ');
  }
  return text + "\n";
}

// The options of a command that are listed in its help, group by group in
// the order the groups first appear.
template <typename Visit>
void VisitOptionGroups(const CLI::App& iApp, const Visit& iVisit) {
  // Leaves out the positional arguments, the help flag and options whose group is empty, which is
  // how CLI11 marks a hidden option.
  const auto listed = [](const CLI::Option* ipOption) {
    return ipOption->nonpositional() && ipOption->get_name() != "--help" && !ipOption->get_group().empty();
  };
  for (const std::string& group : iApp.get_groups()) {
    std::vector<const CLI::Option*> options;
    for (const CLI::Option* option : iApp.get_options(listed))
      if (option->get_group() == group) options.push_back(option);
    if (!options.empty()) iVisit(group, options);
  }
}

// roff text: backslashes and minus signs escaped, a leading dot or quote
// kept from being read as a request.
std::string Roff(const std::string& iText) {
  // Escaping goes first, over the whole text, so that the \& added later is not escaped itself.
  std::string out;
  for (char c : iText) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  // Each line, the last one too, ends with a line break, so a macro appended after the result
  // starts on a line of its own, where roff needs it.
  std::string lines;
  std::size_t start = 0;
  // The bound includes out.size() so that an empty text still gives one empty line. For "a\nb"
  // (size 3) start goes 0, 2, 4 and the loop ends.
  while (start <= out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(start, end - start);
    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    // Tested after the leading blanks are gone, since removing them can bring a dot to the front:
    // "  .svg files" becomes "\&.svg files".
    if (!line.empty() && (line[0] == '.' || line[0] == '\'')) line = "\\&" + line;
    lines += line + "\n";
    start = end + 1;
  }
  return lines;
}

// The text of a fault CLI11 found, in the command's own words.
std::string MessageOf(const CLI::ParseError& iError) {
  // Works on the wording of CLI11's messages: "--jobs: 1 required ... missing" becomes "'--jobs'
  // needs a value", and "--a excludes --b" becomes "'--a' cannot be given with '--b'", where 10 is
  // the length of " excludes ". A message of another form passes unchanged.
  const std::string what = iError.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&iError) && what.find("missing") != std::string::npos)
    return "'" + what.substr(0, what.find(':')) + "' needs a value";
  if (dynamic_cast<const CLI::ExcludesError*>(&iError)) {
    const std::size_t at = what.find(" excludes ");
    if (at != std::string::npos)
      return "'" + what.substr(0, at) + "' cannot be given with '" + what.substr(at + 10) + "'";
  }
  return what;
}

}  // namespace

VyrCliCommandLine::VyrCliCommandLine() : _top("", "vyrsvg") {
  // A CLI11 subcommand takes over its parent's help flag when it is added, so the flag has to be
  // set before the first AddCommand.
  _top.set_help_flag("-h,--help", "this help");
  _top.add_flag("--version", _version, "the version of the command and the library");
  // No command at all is accepted here, for --version alone; Run deals with the case where neither
  // was given.
  _top.require_subcommand(0, 1);
  // Unknown arguments are collected instead of thrown, so Run can name them itself.
  _top.allow_extras();
}

// The returned app belongs to _top. The usage text is filed under its address, where Help and
// ManualPage look it up with at(), which throws for an app that was not added here.
CLI::App* VyrCliCommandLine::AddCommand(const char* ipName, const char* ipSummary, const char* ipUsage) {
  CLI::App* app = _top.add_subcommand(ipName, ipSummary);
  app->allow_extras();
  // Sets the group for options added from now on, so it has to come before them.
  app->option_defaults()->group("options");
  _usages[app] = ipUsage;
  return app;
}

CLI::Option* VyrCliCommandLine::AddValue(CLI::App& ioApp, const char* ipNames, const char* ipValueName,
                                         const char* ipHelp, VyrCliValueReader iRead) {
  // The callback runs during the parse in Run and holds this object's address and the reader's
  // target: neither may move or go away before then. The name is copied into the callback.
  auto take = [this, name = MessageName(ipNames), read = std::move(iRead)](const std::string& iValue) {
    const std::string expected = read(iValue);
    // Keeps the first refusal and lets the parse go on, so later bad values do not replace the
    // message.
    if (!expected.empty() && _problem.empty()) _problem = BadValue(iValue, name, expected);
  };
  CLI::Option* option = ioApp.add_option_function<std::string>(ipNames, take, ipHelp);
  // A repeated option is no error: the last value wins and is the one the reader sees.
  option->option_text(ipValueName)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  return option;
}

// For options that may be given several times: the reader is called for each value in order, so it
// has to add to its target rather than replace it if all are to be kept.
CLI::Option* VyrCliCommandLine::AddValues(CLI::App& ioApp, const char* ipNames, const char* ipValueName,
                                          const char* ipHelp, VyrCliValueReader iRead) {
  auto take = [this, name = MessageName(ipNames), read = std::move(iRead)](const std::vector<std::string>& iValues) {
    for (const std::string& value : iValues) {
      const std::string expected = read(value);
      if (!expected.empty() && _problem.empty()) _problem = BadValue(value, name, expected);
    }
  };
  CLI::Option* option = ioApp.add_option_function<std::vector<std::string>>(ipNames, take, ipHelp);
  // One value per use of the option. Otherwise a list option would also swallow the plain
  // arguments that follow it.
  option->option_text(ipValueName)->allow_extra_args(false);
  return option;
}

CLI::Option* VyrCliCommandLine::AddFlag(CLI::App& ioApp, const char* ipNames, const char* ipHelp, bool& ioFlag,
                                        bool iValue) {
  // ioFlag is written during the parse and must still exist then; with iValue false the flag
  // switches something off. An option not given leaves the variable at its initial value.
  bool* flag = &ioFlag;
  return ioApp.add_flag_callback(ipNames, [flag, iValue] { *flag = iValue; }, ipHelp);
}

CLI::Option* VyrCliCommandLine::AddArguments(CLI::App& ioApp, std::vector<std::string>& oArguments) {
  // The empty group keeps the entry out of the help.
  return ioApp.add_option("arguments", oArguments)->group("");
}

// Null for an unknown name.
const CLI::App* VyrCliCommandLine::Command(const std::string& iName) const {
  for (const VyrCliCommand& command : _commands)
    if (command.app->get_name() == iName) return command.app;
  return nullptr;
}

std::string VyrCliCommandLine::Help(const CLI::App* ipApp) const {
  if (ipApp) {
    std::string text = "usage: " + _usages.at(ipApp);
    VisitOptionGroups(*ipApp, [&text](const std::string& iGroup, const std::vector<const CLI::Option*>& iOptions) {
      text += "\n" + iGroup + ":\n";
      for (const CLI::Option* option : iOptions) text += OptionLine(*option);
    });
    return text;
  }
  std::string text = "usage: vyrsvg COMMAND [options] ...\n\ncommands:\n";
  for (const VyrCliCommand& command : _commands) {
    std::string line = "  " + command.app->get_name();
    // The blank count is unsigned, so a command name may have at most 22 characters: with the two
    // leading blanks that just reaches the column.
    line += std::string(kDescriptionColumn - line.size(), ' ') + command.app->get_description() + "\n";
    text += line;
  }
  text += "\n  vyrsvg help COMMAND   the options of one command (or vyrsvg COMMAND --help)\n"
          "  vyrsvg --version      the version of the command and the library\n";
  return text;
}

std::string VyrCliCommandLine::ManualPage() const {
  std::string page = ".TH VYRSVG 1 \"\" \"vyrsvg " VYR_SVG_VERSION_STRING "\" \"User Commands\"\n"
                     ".SH NAME\nvyrsvg \\- interpret SVG documents into a print model, draw, rewrite and compare them\n"
                     ".SH SYNOPSIS\n";
  // Between .nf and .fi roff does not refill lines, which keeps the line breaks of the usage text.
  for (const VyrCliCommand& command : _commands) page += ".nf\n" + Roff(_usages.at(command.app)) + ".fi\n";
  page += ".SH COMMANDS\n";
  for (const VyrCliCommand& command : _commands) {
    page += ".SS " + command.app->get_name() + "\n" + Roff(command.app->get_description()) + ".PP\n.nf\n" +
            Roff(_usages.at(command.app)) + ".fi\n";
    VisitOptionGroups(*command.app,
                      [&page](const std::string& iGroup, const std::vector<const CLI::Option*>& iOptions) {
                        page += ".PP\n" + Roff(iGroup + ":");
                        for (const CLI::Option* option : iOptions) {
                          std::string head = option->get_name(false, true);
                          if (!option->get_option_text().empty()) head += " " + option->get_option_text();
                          // .TP takes the next line as the tag and the lines after it as the
                          // indented body; the line break that ends Roff(head) separates the two.
                          page += ".TP\n.B " + Roff(head) + Roff(option->get_description());
                        }
                      });
  }
  page += ".SH EXIT STATUS\n0 when every file succeeded, 1 when one failed, 2 for a usage error or a file that "
          "cannot be read.\n";
  return page;
}

// Answers the usage error status, so that callers can report and return in one statement.
int VyrCliCommandLine::Report(const CLI::App* ipApp, const std::string& iMessage) const {
  const std::string line =
      (ipApp ? "vyrsvg " + ipApp->get_name() + ": " : std::string("vyrsvg: ")) + iMessage + "\n";
  std::fputs(line.c_str(), stderr);
  return 2;
}

int VyrCliCommandLine::Run(int iArgc, const char* const* ipArgv) {
  if (iArgc <= 1) {
    std::fputs(Help(nullptr).c_str(), stderr);
    return 2;
  }
  // The command found by the parse, or null. It is asked in the handlers too, so a message or help
  // text can belong to the command even when the parse stopped early.
  const auto selected = [this]() -> const CLI::App* {
    const std::vector<CLI::App*> chosen = _top.get_subcommands();
    return chosen.empty() ? nullptr : chosen.front();
  };
  try {
    // The readers run inside this call: when it returns, the values are stored and _problem is set
    // if one was refused. CallForHelp derives from ParseError, so its handler has to come first.
    _top.parse(iArgc, ipArgv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(Help(selected()).c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& error) {
    return Report(selected(), MessageOf(error));
  }
  const CLI::App* app = selected();
  // Arguments not recognised after a command are held by that command, the others by _top.
  const std::vector<std::string> extras = app ? app->remaining() : _top.remaining();
  if (!extras.empty()) {
    const std::string& first = extras.front();
    if (!app && first[0] != '-') {
      Report(nullptr, "unknown command '" + first + "'");
      std::fputs(Help(nullptr).c_str(), stderr);
      return 2;
    }
    // A lone "-" is reported as an argument, not as an option, since it has nothing after the
    // dash.
    return Report(app, (first.size() > 1 && first[0] == '-' ? "unknown option '" : "unexpected argument '") + first +
                           "'");
  }
  // Comes after the leftovers, so an unknown option is reported ahead of a bad value, and before
  // --version and the commands, so no command runs on a refused value.
  if (!_problem.empty()) return Report(app, _problem);
  if (!app) {
    if (_version) {
      // The library's own version too: a shared one may be another.
      const std::string line = std::string("vyrsvg " VYR_SVG_VERSION_STRING " (library ") + VyrSVGVersion() + ")";
      std::puts(line.c_str());
      return 0;
    }
    std::fputs(Help(nullptr).c_str(), stderr);
    return 2;
  }
  for (const VyrCliCommand& command : _commands)
    if (command.app == app) return command.run();
  return 2;
}

// oValue is written when all tests pass and otherwise keeps its default. It has to outlive the
// parse, as the reader holds its address.
VyrCliValueReader VyrCliPositiveNumber(double& oValue) {
  return [pValue = &oValue](const std::string& iText) -> std::string {
    const char* expected = "a number greater than 0";
    // Lets through just the characters of a decimal number, which shuts out blanks, "inf", "nan"
    // and hexadecimal forms before the scan.
    for (char c : iText)
      if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return expected;
    double value = 0.0;
    if (iText.empty() || !VyrUnicodeString(iText).ScanDouble(value)) return expected;
    // The characters alone still allow "0", "-3" and an exponent large enough to overflow to
    // infinity.
    if (!std::isfinite(value) || value <= 0.0) return expected;
    *pValue = value;
    return {};
  };
}

// Both bounds are included, and an iHigh of ~0u means no upper limit. iLow and any other iHigh
// have to fit an int, which is how the message formats them.
VyrCliValueReader VyrCliWholeNumber(unsigned& oValue, unsigned iLow, unsigned iHigh) {
  return [pValue = &oValue, iLow, iHigh](const std::string& iText) -> std::string {
    unsigned value = 0;
    const char* last = iText.data() + iText.size();
    // For an unsigned target from_chars takes digits alone: "+4", "-4" and " 4" fail, and a number
    // too large sets the error. "12x" is read as 12 but stops before the end, which the comparison
    // with last catches.
    auto [end, error] = std::from_chars(iText.data(), last, value);
    if (iText.empty() || error != std::errc() || end != last || value < iLow || value > iHigh) {
      const std::string low(VyrUnicodeString::FormatInt(static_cast<int>(iLow)).View());
      if (iHigh == ~0u) return "a whole number of " + low + " or more";
      return "a whole number from " + low + " to " +
             std::string(VyrUnicodeString::FormatInt(static_cast<int>(iHigh)).View());
    }
    *pValue = value;
    return {};
  };
}

// Takes any text, the empty one included. ipGiven, which may be null, tells an option given with
// an empty value from one not given at all.
VyrCliValueReader VyrCliText(std::string& oValue, bool* ipGiven) {
  return [pValue = &oValue, ipGiven](const std::string& iText) -> std::string {
    *pValue = iText;
    if (ipGiven) *ipGiven = true;
    return {};
  };
}
