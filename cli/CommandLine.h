#pragma once
// The command-line conventions of every NUBIS program, in one place:
//
//   --help, -h        the usage on standard output, exit 0
//   --version         the program's name and version on standard output, exit 0
//   --name=VALUE      an option's value in the same word ...
//   --name VALUE      ... or in the next one
//   -x VALUE          a one-letter option, when the program gives one
//   --                the end of the options: every later word is an operand
//   -                 an operand (a program may read it as standard input)
//
// A word that is not understood, or an option without its value, is a usage error:
// one line on standard error naming the program, then the usage, exit kUsageError.
// A program lists its options, calls ParseCommandLine, and goes on only when it says so.

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nubis::cli {

// The exit status of a command line that cannot be used (as sysexits.h has it).
inline constexpr int kUsageError = 64;
// Exit status for input that holds nothing to work with: a run that found no station to
// write, a file that is no text.
inline constexpr int kDataError = 65;

// The version of the programs, as the build gives it.
std::string_view Version();

struct Option {
  std::string_view name;   // the long name without "--": "area"
  bool takesValue = false;
  char shortName = 0;      // 'a' for "-a"; 0 for none
};

struct Program {
  std::string_view name;   // "nubis-run"
  std::string_view usage;  // the whole usage text, ending in a newline
};

// What a command line holds: the options in the order given, and the operands.
class CommandLine {
 public:
  struct Given {
    std::string name;
    std::string value;
  };

  bool Has(std::string_view name) const;
  // The value given last for the option, or nothing when it was not given.
  std::optional<std::string> Value(std::string_view name) const;

  std::vector<Given> options;
  std::vector<std::string> operands;
};

// Parses `args` (without the program name) into `line`. Returns the exit status when
// the program is to end here (0 after --help or --version, kUsageError after a word
// it does not understand, with the message on `err`), or nothing to go on.
std::optional<int> ParseCommandLine(const Program& program, std::span<const Option> options,
                                    const std::vector<std::string>& args, CommandLine& line,
                                    std::ostream& out, std::ostream& err);

// For the checks a program makes itself after parsing: writes "NAME: message" and the
// usage on `err` and returns kUsageError.
int UsageError(const Program& program, std::string_view message, std::ostream& err);

// The end of a program: its standard output written out. When that fails (a
// full disk, a closed descriptor) it says so on standard error, "PROGRAM: cannot write
// the standard output: REASON", and returns 1 for a `status` of 0; else `status`.
int FinishStandardOutput(std::string_view program, int status);

// For the start of a program: a write to a pipe whose reader has gone (`... | head -1`)
// fails with "Broken pipe" and is said like any other output that cannot be written,
// instead of the default SIGPIPE ending the program without a word, whatever it was
// doing.
void SayBrokenPipes();

}  // namespace nubis::cli
