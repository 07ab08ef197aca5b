// Test helper: stores records through the record layer, commits some, leaves
// one change uncommitted and then dies by SIGKILL, as a crashing program would.
//
//   recordlayer_crashprobe <database> <committed-count>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "libs/recordlayer/RecordLayer.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  sqlite3* db = qxCreateDataBase(argv[1]);
  if (!db) return 3;
  qxSetCurrentDataBase(db);
  const char* specs[] = {"RecID:integer", "FilePath:QString"};
  qxCreateOneTable("Probe", specs, 2);
  int n = std::atoi(argv[2]);
  for (int i = 0; i < n; ++i) {
    std::string value = ",'/probe/file" + std::to_string(i) + "'";
    if (qxInsertOneRecord("Probe", "RecID", ",FilePath", value.c_str()) != i) return 4;
  }
  if (qxCommitDataBase(db) != 0) return 5;
  qxInsertOneRecord("Probe", "RecID", ",FilePath", ",'/probe/uncommitted'");
  std::fflush(nullptr);
  std::raise(SIGKILL);
  return 6;
}
