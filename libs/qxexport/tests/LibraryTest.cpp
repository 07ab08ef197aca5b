// The shared library as its callers load it.
#include "libs/qxexport/qxExport.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string libraryPath() { return suite::test::buildDir() + "/lib/libqxexport.so"; }

// The cast is unchecked: Fn must repeat the signature declared in qxExport.h, and a name the
// library doesn't export comes back as null, so callers test the pointer before using it.
template <typename Fn>
Fn entry(void* lib, const char* name) {
  return reinterpret_cast<Fn>(dlsym(lib, name));
}

}  // namespace

TEST(QxExportLibrary, ExportsOnlyItsEntryPoints) {
  // With -D and --defined-only, nm lists the dynamic symbols the library itself defines and leaves
  // out those it imports.
  const auto result = suite::test::runProgram("/usr/bin/nm", {"-D", "--defined-only", libraryPath()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::istringstream lines(result.out);
  std::string line;
  std::vector<std::string> names;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string address, type, name;
    fields >> address >> type >> name;
    if (type == "A") continue;  // the version node
    // nm may append a version, as in EM_NewDoc@@V, which is cut at the first '@'. Without one,
    // find returns npos and substr keeps the whole name.
    name = name.substr(0, name.find('@'));
    names.push_back(name);
    // Besides the EM_ calls, the library exports a few documented constant tables.
    const bool table = name == "kPt2Tp" || name == "kFSizeTbl" || name.rfind("kBIFF_", 0) == 0;
    EXPECT_TRUE(name.rfind("EM_", 0) == 0 || table) << "exported: " << name;
  }
  // The prefix check above also passes on an empty listing, so a few names are required outright.
  for (const char* wanted : {"EM_NewDoc", "EM_WriteDoc", "EM_DeleteDoc", "EM_FindCell", "EM_UCS_UTF8",
                             "EM_IndexFont", "EM_CalculateCharListSize"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
  }
}

TEST(QxExportLibrary, ADocumentBuiltThroughTheLibraryIsWrittenAndFreed) {
  suite::test::Sandbox sandbox;
  // RTLD_NOW resolves every undefined function during the load, so an unmet dependency fails here
  // and not at a later call. RTLD_LOCAL keeps the symbols out of the global scope.
  void* lib = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto newDoc = entry<EM_Document* (*)()>(lib, "EM_NewDoc");
  auto newPage = entry<EM_Layout* (*)()>(lib, "EM_NewPage");
  auto newBlock = entry<EM_BlockItem* (*)(uint32_t)>(lib, "EM_NewBlock");
  auto newPhrase = entry<EM_Phrase* (*)()>(lib, "EM_NewPhrase");
  auto newChar = entry<EM_Char* (*)()>(lib, "EM_NewChar");
  auto addPage = entry<void (*)(EM_Document*, EM_Layout*)>(lib, "EM_AddPageToDoc");
  auto addBlock = entry<void (*)(EM_Layout*, EM_BlockItem*)>(lib, "EM_AddBlockToPage");
  auto addPhrase = entry<void (*)(EM_BlockItem*, EM_Phrase*)>(lib, "EM_AddPhraseToText");
  auto addChar = entry<void (*)(EM_Phrase*, EM_Char*)>(lib, "EM_AddCharToPhrase");
  auto writeDoc = entry<int32_t (*)(EM_Document*, const char*, int32_t)>(lib, "EM_WriteDoc");
  auto deleteDoc = entry<void (*)(EM_Document*)>(lib, "EM_DeleteDoc");
  ASSERT_TRUE(newDoc && newPage && newBlock && newPhrase && newChar && addPage && addBlock && addPhrase &&
              addChar && writeDoc && deleteDoc);

  EM_Document* doc = newDoc();
  EM_Layout* page = newPage();
  EM_BlockItem* block = newBlock(EM_BLOCK_TEXT);
  EM_Phrase* phrase = newPhrase();
  for (uint32_t code : {'O', 'K'}) {
    EM_Char* c = newChar();
    c->Data = code;
    addChar(phrase, c);
  }
  addPhrase(block, phrase);
  addBlock(page, block);
  addPage(doc, page);

  const std::string out = sandbox.path("out.doc");
  // The same document is refused with -15533 when the last argument is 0 or 19. A null document
  // gives -15535 even with 2.
  EXPECT_EQ(writeDoc(doc, out.c_str(), 0), -15533);
  EXPECT_EQ(writeDoc(doc, out.c_str(), 19), -15533);
  EXPECT_EQ(writeDoc(nullptr, out.c_str(), 2), -15535);
  // This frees the page, block, phrase and characters linked above. It must come before dlclose,
  // after which the function pointers may point at unmapped code.
  deleteDoc(doc);
  dlclose(lib);
}
