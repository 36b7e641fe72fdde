/*
 * Tests the command-line parser on a made-up program with three options. Parse runs it with string
 * streams in place of the real output and returns the status, the parsed line and both texts
 * together. A status without a value means that the program should go on; 0 means that help or the
 * version was printed, and kUsageError that the words were wrong.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace nubis::cli {
namespace {

// One option with a value and a short letter, one with a value only, and one plain flag.
constexpr Option kOptions[] = {{"area", true, 'a'}, {"module", true}, {"init", false}};
constexpr Program kProgram{"prog", "usage: prog [--area NAME] FILE\n"};

struct Outcome {
  std::optional<int> status;
  CommandLine line;
  std::string out;
  std::string err;
};

Outcome Parse(std::vector<std::string> args) {
  Outcome o;
  std::ostringstream out, err;
  o.status = ParseCommandLine(kProgram, kOptions, args, o.line, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

TEST(CommandLine, HelpAndVersionPrintOnStandardOutputAndEnd) {
  for (const char* word : {"--help", "-h"}) {
    // The parser ends at the help word, so the unknown option after it is never reported.
    const Outcome o = Parse({"--area", "X", word, "--bogus"});
    EXPECT_EQ(o.status, 0) << word;
    EXPECT_EQ(o.out, kProgram.usage) << word;
    EXPECT_EQ(o.err, "") << word;
  }
  const Outcome v = Parse({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "prog (NUBIS) " + std::string(Version()) + "\n");
  EXPECT_FALSE(Version().empty());
}

// An attached value begins after the first '=', so --area=A=B gives A=B. After "--" every word is
// an operand, even -h, and a lone "-" is an operand anywhere.
TEST(CommandLine, ValuesInTheSameWordOrTheNext) {
  struct Case {
    std::vector<std::string> args;
    std::string area;
    std::vector<std::string> operands;
  } cases[] = {
      {{"--area", "ZURICH", "a.obs"}, "ZURICH", {"a.obs"}},
      {{"--area=ZURICH", "a.obs"}, "ZURICH", {"a.obs"}},
      {{"a.obs", "-a", "ZURICH"}, "ZURICH", {"a.obs"}},
      {{"--area=", "a.obs"}, "", {"a.obs"}},
      {{"--area=A=B"}, "A=B", {}},
      {{"--area", "-x"}, "-x", {}},                     // a value may begin with '-'
      {{"--area", "ONE", "--area", "TWO"}, "TWO", {}},  // the last one counts
      {{"--", "--area", "-h", "-"}, "", {"--area", "-h", "-"}},
      {{"-", "x"}, "", {"-", "x"}},
  };
  for (const Case& c : cases) {
    const Outcome o = Parse(c.args);
    EXPECT_EQ(o.status, std::nullopt) << c.args[0] << ": " << o.err;
    // An area that was not given and one given as empty both compare as "" here, so these cases do
    // not tell the two apart.
    EXPECT_EQ(o.line.Value("area").value_or(""), c.area) << c.args[0];
    EXPECT_EQ(o.line.operands, c.operands) << c.args[0];
  }
  const Outcome flag = Parse({"--init", "DIR"});
  EXPECT_TRUE(flag.line.Has("init"));
  EXPECT_FALSE(flag.line.Has("area"));
  EXPECT_EQ(flag.line.operands, std::vector<std::string>{"DIR"});
}

// Short options cannot be joined, so -ah is unknown as a whole, and long names cannot be
// shortened, so --are is not taken for --area. The message names the option as typed, -a or
// --area, but without any "=value".
TEST(CommandLine, UsageErrorsNameTheWordAndShowTheUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--bogus", "a.obs"}, "prog: unknown option --bogus\n"},
      {{"--bogus=1"}, "prog: unknown option --bogus\n"},
      {{"-x"}, "prog: unknown option -x\n"},
      {{"-ah"}, "prog: unknown option -ah\n"},
      {{"--area"}, "prog: --area needs a value\n"},
      {{"x", "-a"}, "prog: -a needs a value\n"},
      {{"--init=yes"}, "prog: --init takes no value\n"},
      {{"--are", "X"}, "prog: unknown option --are\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = Parse(c.args);
    EXPECT_EQ(o.status, kUsageError) << c.args[0];
    EXPECT_EQ(o.err, c.message + std::string(kProgram.usage)) << c.args[0];
    EXPECT_EQ(o.out, "") << c.args[0];
  }
  std::ostringstream err;
  // UsageError returns the status itself, so a caller can print the message and end in one
  // statement.
  EXPECT_EQ(UsageError(kProgram, "two files", err), kUsageError);
  EXPECT_EQ(err.str(), "prog: two files\n" + std::string(kProgram.usage));
}

}  // namespace
}  // namespace nubis::cli
