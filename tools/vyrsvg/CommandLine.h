#pragma once
// The argument reading of vyrsvg: one parser per command under a top-level
// one, built on CLI11. Every option's value goes through a reader of ours,
// so that a bad value is reported with the value and the option it was
// given to, and the texts of the help come from the same definitions.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

/// Reads one option value: an empty answer takes it, any other text says
/// what the option expects ("a number greater than 0").
using VyrCliValueReader = std::function<std::string(const std::string& iValue)>;

/// One command of vyrsvg: its parser and what runs once its arguments have
/// been read without fault; run answers the exit status.
struct VyrCliCommand {
  CLI::App* app = nullptr;
  std::function<int()> run;
};

/// The command line of vyrsvg: the top-level parser, its commands and the
/// first fault found in the values given. Commands add their options
/// through it; Run reads the arguments, reports a usage fault on standard
/// error ("vyrsvg COMMAND: ...", exit status 2) or runs the command given.
class VyrCliCommandLine {
public:
  VyrCliCommandLine();

  /// A new command: its summary (one line in the list of commands) and its
  /// usage lines, which open its help.
  CLI::App* AddCommand(const char* ipName, const char* ipSummary, const char* ipUsage);
  /// Makes a command known to Run.
  void Register(VyrCliCommand iCommand) { _commands.push_back(std::move(iCommand)); }

  /// An option with one value (the last one counts when it is repeated).
  /// ipNames as CLI11 spells them ("-o", "--scale"); ipValueName names the
  /// value in the help ("S").
  CLI::Option* AddValue(CLI::App& ioApp, const char* ipNames, const char* ipValueName, const char* ipHelp,
                        VyrCliValueReader iRead);
  /// An option that may be given several times, each value read in turn.
  CLI::Option* AddValues(CLI::App& ioApp, const char* ipNames, const char* ipValueName, const char* ipHelp,
                         VyrCliValueReader iRead);
  /// A switch that sets ioFlag to iValue.
  CLI::Option* AddFlag(CLI::App& ioApp, const char* ipNames, const char* ipHelp, bool& ioFlag, bool iValue = true);
  /// The positional arguments of a command, in order.
  CLI::Option* AddArguments(CLI::App& ioApp, std::vector<std::string>& oArguments);

  /// The command of that name, or null.
  const CLI::App* Command(const std::string& iName) const;
  /// The help of one command, or of the whole command with a null ipApp.
  std::string Help(const CLI::App* ipApp) const;
  /// The manual page (roff) made from the same definitions as the help.
  std::string ManualPage() const;

  /// Reads the arguments and runs the command they name; answers the exit
  /// status.
  int Run(int iArgc, const char* const* ipArgv);

private:
  int Report(const CLI::App* ipApp, const std::string& iMessage) const;

  CLI::App _top;
  std::map<const CLI::App*, std::string> _usages;
  std::vector<VyrCliCommand> _commands;
  std::string _problem;  ///< the first bad value, as its message
  bool _version = false;
};

/// Readers of the common kinds of values, each answering what it expects.
/// A plain decimal number greater than 0, stored in oValue.
VyrCliValueReader VyrCliPositiveNumber(double& oValue);
/// A whole number from iLow to iHigh, stored in oValue.
VyrCliValueReader VyrCliWholeNumber(unsigned& oValue, unsigned iLow, unsigned iHigh);
/// Any text, stored in oValue (with ipGiven set, when given).
VyrCliValueReader VyrCliText(std::string& oValue, bool* ipGiven = nullptr);
