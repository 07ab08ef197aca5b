// The INI parser on any bytes: a file that parses is saved, parsed again and
// must give the same tree.
#include "apps/dossimo/capture/forms/Xini.h"
#include "apps/dossimo/capture/forms/fuzz/FuzzFile.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Sections, keys and values in order; a key without a value and one with an
// empty value are alike (both are written as "key=").
std::vector<std::string> tree(const xini_handle& h) {
  std::vector<std::string> out;
  for (const xini_node* s = h.first_section; s; s = s->next) {
    out.push_back(std::string("[") + s->name);
    for (const xini_node* k = s->first; k; k = k->next)
      out.push_back(std::string(k->name) + "=" + (k->last && k->last->text ? k->last->text : ""));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in = formsfuzz::write(data, size, "input.ini");
  const std::string out = formsfuzz::folder() + "/saved.ini";
  xini_handle first{}, second{};
  xini_initial(&first);
  xini_initial(&second);
  if (first.load(&first, in.c_str()) == XINI_OK) {
    if (first.save_as(&first, out.c_str()) != XINI_OK) std::abort();
    if (second.load(&second, out.c_str()) != XINI_OK) std::abort();
    if (tree(first) != tree(second)) std::abort();
    first.section_cursor_move_last(&first);
    while (first.section_cursor_move_prev(&first) == XINI_OK) first.key_cursor_move_last(&first);
  }
  char buffer[32];
  GetPrivateProfileString("General", "NumberOfForm", "0", buffer, sizeof buffer - 1, in.c_str());
  xini_destroy(&first);
  xini_destroy(&second);
  return 0;
}
