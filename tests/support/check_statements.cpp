// check_statements FILE...: checks the statement forms of adventure sources, for the
// end-to-end scripts. Prints the first bad line of each file; exit 1 when any has one,
// 2 when a file cannot be read.

#include <fstream>
#include <iostream>
#include <sstream>

#include "tests/support/StatementForm.h"

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << "check_statements: cannot read " << argv[i] << "\n";
      return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string problem = nubis::testing::CheckStatementForms(text.str());
    if (!problem.empty()) {
      std::cout << argv[i] << ": " << problem << "\n";
      status = 1;
    }
  }
  return status;
}
