// Prints what the bundle resolver finds for the program it is built into.
#include "platform/bundle/Bundle.h"

#include <cstdio>

int main() {
  std::printf("%s\n%s\n", suite::bundle::prefix().c_str(), suite::bundle::resourcesFolder("Dossimo").c_str());
  return 0;
}
