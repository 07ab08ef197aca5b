/*
 * Converts text documents from one kind to another by running the soffice command without a window
 * on a staged copy. A conversion first settles the source and target kinds from the file names or
 * the caller's wish, then stages the source in a temporary folder, runs the converter there and
 * reads its output into memory. Only then is the destination written, so a conversion that fails
 * earlier leaves it untouched. RTFD and web archives are containers the converter is not asked to
 * handle: they are unwrapped to RTF or HTML on the way in and wrapped again on the way out. Each
 * step fills the caller's error at the point of failure, and its callers just pass the failure on.
 */
#include "platform/textdoc/TextDocument.h"

#include "platform/files/Files.h"
#include "platform/launch/Helper.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace suite::textdoc {

namespace files = suite::files;

namespace {

// A null error means the caller wants no details; the failure itself still travels in the return
// value.
void fail(Error* error, ErrorCode code, std::string message) {
  if (error) *error = Error{code, std::move(message)};
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char above 0x7F can have.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The work folder of one conversion, removed with everything in it.
struct WorkFolder {
  std::string path;
  // If the folder cannot be made, path stays empty; convertDocument tests for that before using
  // it.
  WorkFolder() : path(files::makeTemporaryFolder(files::temporaryFolder(), "textdoc-")) {}
  ~WorkFolder() {
    if (!path.empty()) files::removeAll(path);
  }
  // A copy would remove the same folder a second time, possibly while the other object still uses
  // it.
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
};

// The word processor's export filter for each kind it writes.
std::string exportFilter(const std::string& kind) {
  // The part before the first colon is the extension of the file produced, the rest names the
  // filter. "rtfd" and "webarchive" have no entry, so convertDocument must turn them into "rtf"
  // and "html" first.
  if (kind == "pdf") return "pdf:writer_pdf_Export";
  if (kind == "txt") return "txt:Text (encoded):UTF8";
  if (kind == "rtf") return "rtf:Rich Text Format";
  if (kind == "html") return "html:HTML (StarWriter)";
  if (kind == "doc") return "doc:MS Word 97";
  if (kind == "docx") return "docx:MS Word 2007 XML";
  if (kind == "xml") return "xml:MS Word 2003 XML";
  return {};
}

// Text and HTML would otherwise open in the plain-text or web editor, which
// has other export filters; read them as word-processor documents.
std::string importFilter(const std::string& kind) {
  if (kind == "txt") return "Text (encoded):UTF8";
  if (kind == "html") return "HTML (StarWriter)";
  // Empty means that no --infilter argument is passed and the converter detects the format itself.
  return {};
}

// Copies the source into the work folder as "document.<kind>" (the RTF of
// an RTFD, the HTML of a web archive); answers that kind.
std::optional<std::string> stageSource(const std::string& source, const std::string& kind, const std::string& folder,
                                       std::string& staged, Error* error) {
  std::string bytes;
  std::string stagedKind = kind;
  if (kind == "rtfd") {
    if (files::readFile(files::joinPath(source, "TXT.rtf"), bytes) != 0) {
      fail(error, ErrorCode::notFound, "the RTFD document holds no TXT.rtf: " + source);
      return std::nullopt;
    }
    stagedKind = "rtf";
  } else if (kind == "webarchive") {
    plist::Value root;
    std::string why;
    if (plist::readFile(source, root, &why) != plist::Status::ok) {
      fail(error, ErrorCode::convertFailed, "not a readable web archive: " + why);
      return std::nullopt;
    }
    // Each lookup yields null once an earlier one has failed, so the single test of html covers a
    // missing key and a value of the wrong type at every level.
    const plist::Dict* top = root.get<plist::Dict>();
    const plist::Value* main = top ? top->find("WebMainResource") : nullptr;
    const plist::Dict* resource = main ? main->get<plist::Dict>() : nullptr;
    const plist::Value* data = resource ? resource->find("WebResourceData") : nullptr;
    const plist::Data* html = data ? data->get<plist::Data>() : nullptr;
    if (!html) {
      fail(error, ErrorCode::convertFailed, "the web archive holds no page: " + source);
      return std::nullopt;
    }
    bytes.assign(html->begin(), html->end());
    stagedKind = "html";
  } else if (files::readFile(source, bytes) != 0) {
    fail(error, ErrorCode::notFound, "cannot read " + source);
    return std::nullopt;
  }
  // The fixed base name lets runConverter predict its output: a source "Notes.htm" is staged as
  // "document.html" and, converted to docx, comes back as "out/document.docx".
  staged = files::joinPath(folder, "document." + stagedKind);
  if (files::writeFileAtomically(staged, bytes) != 0) {
    fail(error, ErrorCode::writeFailed, "cannot prepare the document for conversion");
    return std::nullopt;
  }
  return stagedKind;
}

// The word processor sometimes ends without a document when the machine is
// busy (its first start on a new profile races with its own helpers): a
// failed run is tried again once, each run with a fresh profile.
constexpr int kConverterAttempts = 2;

// The last lines of what the word processor said, for the error message.
std::string tailOf(const std::string& text) {
  constexpr std::size_t kReasonBytes = 300;
  std::string t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ')) t.pop_back();
  // The end is kept, not the start: 1000 bytes become "..." and the last 300.
  if (t.size() > kReasonBytes) t = "..." + t.substr(t.size() - kReasonBytes);
  return t;
}

// Runs the word processor; the converted file's bytes.
std::optional<std::string> runConverter(const std::string& staged, const std::string& stagedKind,
                                        const std::string& outKind, const std::string& work, Error* error) {
  // Output goes to its own folder because source and target kinds may be equal: for RTF to RTF
  // both files are called "document.rtf", and the staged input must not be taken for the result.
  const std::string outFolder = files::joinPath(work, "out");
  const std::string produced = files::joinPath(outFolder, "document." + outKind);
  std::string reason;
  for (int attempt = 1; attempt <= kConverterAttempts; ++attempt) {
    const std::string profile = files::joinPath(work, "profile" + std::to_string(attempt));
    // Made inside the loop, since a failed attempt removes the folder.
    files::makeFolders(outFolder, 0700);
    std::vector<std::string> argv{"soffice",    "--headless", "--invisible", "--nologo", "--norestore", "--nolockcheck",
                                  "-env:UserInstallation=" + files::fileURL(profile)};
    if (const std::string in = importFilter(stagedKind); !in.empty()) argv.push_back("--infilter=" + in);
    argv.insert(argv.end(), {"--convert-to", exportFilter(outKind), "--outdir", outFolder, staged});
    const auto result = launch::runHelper(argv, std::chrono::seconds(kConversionTimeoutSeconds),
                                          {{"HOME", files::joinPath(work, "home" + std::to_string(attempt))}});
    // A converter that cannot be started is not tried again; only a run that ended without a
    // document is.
    if (!result.started) {
      fail(error, ErrorCode::noConverter, "the word processor cannot be started: " + result.error);
      return std::nullopt;
    }
    std::string bytes;
    // Success is judged by a non-empty file, not by the exit status. The timeout is tested first
    // so that a half-written file from an interrupted run is not accepted.
    if (!result.timedOut && files::readFile(produced, bytes) == 0 && !bytes.empty()) return bytes;
    if (result.timedOut) {
      // A second run would take as long again.
      fail(error, ErrorCode::convertFailed, "the word processor did not finish in time");
      return std::nullopt;
    }
    reason = "the word processor made no document (exit status " + std::to_string(result.exitCode) +
             (result.error.empty() ? std::string() : ": " + tailOf(result.error)) + ")";
    // Leftovers, such as an empty file, must not be there when the next attempt looks for its
    // output.
    files::removeAll(outFolder);
  }
  fail(error, ErrorCode::convertFailed,
       reason + ", " + std::to_string(kConverterAttempts) + " attempts");
  return std::nullopt;
}

// An RTFD is a folder; the new one is made beside the destination and put in
// its place in one rename (an old one is moved aside first, then removed).
bool writeRtfd(const std::string& dest, const std::string& rtf, Error* error) {
  const std::string parent = files::parentPath(dest);
  // Being in the destination's own parent keeps the final move within one folder. For "Notes.rtfd"
  // the name starts with ".Notes.rtfd-".
  const std::string fresh = files::makeTemporaryFolder(parent, "." + files::fileName(dest) + "-");
  if (fresh.empty() || files::writeFileAtomically(files::joinPath(fresh, "TXT.rtf"), rtf) != 0) {
    if (!fresh.empty()) files::removeAll(fresh);
    fail(error, ErrorCode::writeFailed, "cannot write " + dest);
    return false;
  }
  std::string aside;
  if (files::exists(dest)) {
    // The name builds on the fresh folder's, so the old document also waits beside the
    // destination.
    aside = files::firstUnusedPath([&](int n) { return fresh + ".old" + std::to_string(n); });
    if (aside.empty() || files::moveNoReplace(dest, aside) != 0) {
      files::removeAll(fresh);
      fail(error, ErrorCode::writeFailed, "cannot replace " + dest);
      return false;
    }
  }
  // Nothing should be at dest by now; if something has appeared there meanwhile, the move fails
  // instead of overwriting it, and the old document is moved back.
  if (files::moveNoReplace(fresh, dest) != 0) {
    if (!aside.empty()) files::moveNoReplace(aside, dest);
    files::removeAll(fresh);
    fail(error, ErrorCode::writeFailed, "cannot write " + dest);
    return false;
  }
  if (!aside.empty()) files::removeAll(aside);
  return true;
}

}  // namespace

// "Report.HTM" gives "html". "pdf" is not in the list because it can be written but not read.
std::optional<std::string> documentKind(std::string_view path) {
  std::string ext = lower(files::splitExtension(files::fileName(path)).second);
  if (ext == "htm") ext = "html";
  for (const char* k : {"rtf", "rtfd", "html", "doc", "docx", "xml", "txt", "webarchive"})
    if (ext == k) return ext;
  return std::nullopt;
}

bool writeWebArchive(const std::string& dest, std::string_view html, Error* error, std::string_view pageURL) {
  plist::Dict resource;
  resource.set("WebResourceData", plist::Value(plist::Data(html.begin(), html.end())));
  resource.set("WebResourceFrameName", plist::Value(""));
  resource.set("WebResourceMIMEType", plist::Value("text/html"));
  resource.set("WebResourceTextEncodingName", plist::Value("UTF-8"));
  // Without a page URL the archive names its own file as the page's address.
  resource.set("WebResourceURL", plist::Value(pageURL.empty() ? files::fileURL(dest) : std::string(pageURL)));
  plist::Dict root;
  root.set("WebMainResource", plist::Value(std::move(resource)));
  if (plist::writeFile(dest, plist::Value(std::move(root))) != 0) {
    fail(error, ErrorCode::writeFailed, "cannot write " + dest);
    return false;
  }
  return true;
}

// The made-up name "x.<kind>" lets documentKind judge a bare kind, so every readable kind is also
// writable.
bool canWriteKind(std::string_view kind) { return kind == "pdf" || documentKind("x." + std::string(kind)); }

bool convertDocument(const std::string& source, const std::string& dest, Error* error, std::string_view wanted) {
  const auto kind = documentKind(source);
  std::string outKind = lower(wanted.empty() ? files::splitExtension(files::fileName(dest)).second : wanted);
  // A wanted kind overrides the destination's extension: "out.tmp" with "DOCX" is written as docx
  // under the name "out.tmp". "htm" must become "html" here, as canWriteKind accepts it but
  // exportFilter has no entry for it.
  if (outKind == "htm") outKind = "html";
  if (!kind || !canWriteKind(outKind)) {
    fail(error, ErrorCode::unsupported, "not a conversion between text documents: " + source + " to " + dest);
    return false;
  }
  // An RTFD must be a folder and every other kind a regular file.
  if (kind == "rtfd" ? !files::isDirectory(source) : !files::isRegularFile(source)) {
    fail(error, ErrorCode::notFound, "no document at " + source);
    return false;
  }
  // Lives until the function returns, so every exit below removes the staged copy, the profiles
  // and the output.
  WorkFolder work;
  if (work.path.empty()) {
    fail(error, ErrorCode::writeFailed, "cannot make a work folder");
    return false;
  }
  std::string staged;
  const auto stagedKind = stageSource(source, *kind, work.path, staged, error);
  if (!stagedKind) return false;

  // What the word processor writes: the RTF of an RTFD, the HTML of a web archive.
  const std::string writtenKind = outKind == "rtfd" ? "rtf" : outKind == "webarchive" ? "html" : outKind;
  const auto bytes = runConverter(staged, *stagedKind, writtenKind, work.path, error);
  if (!bytes) return false;
  if (outKind == "rtfd") return writeRtfd(dest, *bytes, error);
  if (outKind == "webarchive") return writeWebArchive(dest, *bytes, error);
  if (files::writeFileAtomically(dest, *bytes) != 0) {
    fail(error, ErrorCode::writeFailed, "cannot write " + dest);
    return false;
  }
  return true;
}

}  // namespace suite::textdoc
