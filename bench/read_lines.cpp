// read_lines FILE: reads FILE line by line the way the weather run reads an observation
// file (dos::TextFile, lines of up to 80 characters) and does nothing else; prints the
// number of lines. The whole-run benchmark times it beside wc -l and nubis-run, to show
// how much of a run is reading alone.

#include <iostream>
#include <string>
#include <string_view>

#include "dos/TextFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: read_lines FILE\n";
    return 2;
  }
  nubis::dos::TextFile file;
  if (int error = file.OpenRead(argv[1])) {
    std::cerr << "read_lines: cannot open " << argv[1] << " (DOS error " << error << ")\n";
    return 1;
  }
  long lines = 0;
  std::string spare;
  std::string_view line;
  while (!file.AtEnd()) {
    if (int error = file.ReadLineView(line, 80, spare)) {
      std::cerr << "read_lines: cannot read " << argv[1] << " (DOS error " << error << ")\n";
      return 1;
    }
    ++lines;
  }
  std::cout << lines << "\n";
  return 0;
}
