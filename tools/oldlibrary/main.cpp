// oldlibrary: writes an old library from a JSON description.
//   oldlibrary --schema 8|7
//   oldlibrary <description.json> [--library <main file>] [--manifest <file>] [--damage <option>]... [--dump yes] [--foreign-ids yes]
#include "tools/oldlibrary/OldLibrary.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {
// Returns 2, so a caller can write `return usage();` and a wrong command line stays distinct from
// the 1 that main returns for a failed read or a failed make.
int usage() {
  std::cerr << "usage: oldlibrary --schema 8|7\n"
               "       oldlibrary <description.json> [--library <main file>] [--manifest <file>] [--damage <option>]...\n"
               "                  [--dump yes] [--foreign-ids yes]\n"
               "damage options:";
  for (const std::string& d : oldlibrary::DamageOptions()) std::cerr << " " << d;
  std::cerr << "\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  // The schema form needs exactly three arguments. A lone "--schema" falls through and is taken as
  // the name of a description file.
  if (argc == 3 && std::strcmp(argv[1], "--schema") == 0) {
    // atoi yields 0 for text that is not a number, which the test for 7 and 8 then turns away.
    int version = std::atoi(argv[2]);
    if (version != 7 && version != 8) return usage();
    std::cout << oldlibrary::SchemaText(version);
    return 0;
  }
  if (argc < 2) return usage();
  oldlibrary::Request request;
  bool dump = false;
  std::string description = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    // Every option takes a value, so this one check lets each branch below step on with `++i`
    // without passing the end.
    if (i + 1 >= argc) return usage();
    if (arg == "--library") request.library = argv[++i];
    else if (arg == "--manifest") request.manifestPath = argv[++i];
    else if (arg == "--damage") request.damage.push_back(argv[++i]);
    else if (arg == "--dump") dump = std::string(argv[++i]) == "yes";
    else if (arg == "--foreign-ids") request.foreignIds = std::string(argv[++i]) == "yes";
    else return usage();
  }
  std::ifstream in(description, std::ios::binary);
  if (!in) {
    std::cerr << "oldlibrary: cannot read " << description << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  request.descriptionJson = text.str();
  std::string manifest, error;
  if (!(dump ? oldlibrary::MakeDump(request, manifest, error) : oldlibrary::MakeLibrary(request, manifest, error))) {
    std::cerr << "oldlibrary: " << error << "\n";
    return 1;
  }
  // Printed only when no manifest file was asked for; messages go to standard error, so this
  // output stays pure JSON.
  if (request.manifestPath.empty()) std::cout << manifest;
  return 0;
}
