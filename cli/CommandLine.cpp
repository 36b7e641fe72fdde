#include "cli/CommandLine.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "text/Controls.h"

namespace nubis::cli {

namespace {

const Option* FindLong(std::span<const Option> options, std::string_view name) {
  for (const Option& o : options) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

const Option* FindShort(std::span<const Option> options, char c) {
  for (const Option& o : options) {
    if (o.shortName != 0 && o.shortName == c) return &o;
  }
  return nullptr;
}

}  // namespace

std::string_view Version() { return NUBIS_VERSION; }

bool CommandLine::Has(std::string_view name) const { return Value(name).has_value(); }

std::optional<std::string> CommandLine::Value(std::string_view name) const {
  for (auto it = options.rbegin(); it != options.rend(); ++it) {
    if (it->name == name) return it->value;
  }
  return std::nullopt;
}

int UsageError(const Program& program, std::string_view message, std::ostream& err) {
  // The message may quote the command line, whose words can hold any byte.
  err << program.name << ": " << VisibleText(message) << "\n" << program.usage;
  err.flush();
  return kUsageError;
}

std::optional<int> ParseCommandLine(const Program& program, std::span<const Option> options,
                                    const std::vector<std::string>& args, CommandLine& line,
                                    std::ostream& out, std::ostream& err) {
  // A reused object keeps nothing from an earlier parse; after an early return it holds the words
  // read so far.
  line = CommandLine{};
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // An empty word and a lone "-" are too short to be options, so they become operands.
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      line.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    if (word == "--help" || word == "-h") {
      out << program.usage;
      out.flush();
      return 0;
    }
    if (word == "--version") {
      out << program.name << " (NUBIS) " << Version() << "\n";
      out.flush();
      return 0;
    }

    const Option* option = nullptr;
    std::string shown;  // the option as the user wrote it, for messages
    std::optional<std::string> attached;
    if (word.starts_with("--")) {
      const std::size_t equals = word.find('=');
      // In "--area=X" the '=' is at 6, so 6 - 2 = 4 characters make the name; without one, npos
      // takes the rest.
      const std::string name = word.substr(2, equals == std::string::npos ? equals : equals - 2);
      option = FindLong(options, name);
      shown = "--" + name;
      if (equals != std::string::npos) attached = word.substr(equals + 1);
    } else {
      option = word.size() == 2 ? FindShort(options, word[1]) : nullptr;
      shown = word;
    }
    if (option == nullptr) return UsageError(program, "unknown option " + shown, err);

    std::string value;
    if (option->takesValue) {
      if (attached) {
        value = *attached;
      } else if (i + 1 < args.size()) {
        // The next word is the value whatever it looks like, even "--help"; the increment keeps it
        // from being parsed again.
        value = args[++i];
      } else {
        return UsageError(program, shown + " needs a value", err);
      }
    } else if (attached) {
      return UsageError(program, shown + " takes no value", err);
    }
    // A short option is stored under its long name, so Has and Value find it by that name alone.
    line.options.push_back({std::string(option->name), std::move(value)});
  }
  return std::nullopt;
}

int FinishStandardOutput(std::string_view program, int status) {
  std::cout.flush();
  // A write that failed earlier leaves the stream's error flag; the data it could not
  // write is tried again by the flush, which then gives the reason.
  errno = 0;
  const bool failedBefore = std::ferror(stdout) != 0 || !std::cout;
  const bool flushed = std::fflush(stdout) == 0;
  int reason = errno;
  // Nothing written, nothing to fail: a program that printed nothing may run with its
  // standard output closed.
  if (flushed && !failedBefore) return status;
  if (flushed || reason == 0) {
    // The write failed earlier and its reason is gone: a last byte of the broken output
    // finds it again.
    reason = ::write(STDOUT_FILENO, "\n", 1) < 0 ? errno : 0;
  }
  std::fprintf(stderr, "%.*s: cannot write the standard output: %s\n",
               static_cast<int>(program.size()), program.data(),
               reason != 0 ? std::strerror(reason) : "an output error");
  std::fflush(stderr);
  return status == 0 ? 1 : status;
}

void SayBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace nubis::cli
