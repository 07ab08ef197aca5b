#include "platform/pdf/PDFEdit.h"
#include "platform/pdf/PdfFileLayout.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace suite::pdf {

namespace {

void fail(Error* error, ErrorCode code, std::string message) {
  if (error) *error = Error{code, std::move(message)};
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A temporary file beside the destination, renamed over it by commit().
// Anything not committed is removed.
class PendingFile {
 public:
  explicit PendingFile(const std::string& dest) : dest_(dest) {
    std::string pattern = folderOf(dest) + "/." + nameOf(dest) + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) {
      error_ = std::strerror(errno);
      return;
    }
    ::fchmod(fd, 0644 & ~currentUmask());
    temp_.assign(buf.data());
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
      error_ = std::strerror(errno);
      ::close(fd);
    }
  }
  ~PendingFile() {
    if (file_) std::fclose(file_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  FILE* file() const { return file_; }
  const std::string& error() const { return error_; }

  bool commit() {
    if (!file_) return false;
    bool ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    if (!ok) {
      error_ = "the file could not be written completely";
      return false;
    }
    if (::rename(temp_.c_str(), dest_.c_str()) != 0) {
      error_ = std::strerror(errno);
      return false;
    }
    temp_.clear();
    return true;
  }

 private:
  static mode_t currentUmask() {
    const mode_t m = ::umask(0022);
    ::umask(m);
    return m;
  }
  std::string dest_;
  std::string temp_;
  FILE* file_ = nullptr;
  std::string error_;
};

// Opens a PDF for editing; only regular files, warnings kept quiet.
std::unique_ptr<QPDF> openForEditing(const std::string& path, Error* error) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    fail(error, errno == ENOENT || errno == ENOTDIR ? ErrorCode::notFound : ErrorCode::unreadable,
         std::string("cannot open: ") + std::strerror(errno));
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    fail(error, ErrorCode::unreadable, "not a regular file");
    return nullptr;
  }
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  try {
    pdf->processFile(path.c_str());
    if (QPDFPageDocumentHelper(*pdf).getAllPages().empty()) {
      fail(error, ErrorCode::damaged, "the document has no pages");
      return nullptr;
    }
  } catch (const QPDFExc& e) {
    fail(error, e.getErrorCode() == qpdf_e_password ? ErrorCode::locked : ErrorCode::damaged, e.what());
    return nullptr;
  } catch (const std::exception& e) {
    fail(error, ErrorCode::damaged, e.what());
    return nullptr;
  }
  return pdf;
}

bool writeDocument(QPDF& pdf, const std::string& dest, Error* error) {
  PendingFile pending(dest);
  if (!pending.file()) {
    fail(error, ErrorCode::writeFailed, "cannot create a file beside " + dest + ": " + pending.error());
    return false;
  }
  try {
    QPDFWriter writer(pdf, dest.c_str(), pending.file(), false);
    writer.setStaticID(false);
    writer.write();
  } catch (const std::exception& e) {
    fail(error, ErrorCode::writeFailed, e.what());
    return false;
  }
  if (!pending.commit()) {
    fail(error, ErrorCode::writeFailed, "cannot write " + dest + ": " + pending.error());
    return false;
  }
  return true;
}

}  // namespace

int editorPageCount(const std::string& path, Error* error) {
  auto pdf = openForEditing(path, error);
  if (!pdf) return 0;
  try {
    return static_cast<int>(QPDFPageDocumentHelper(*pdf).getAllPages().size());
  } catch (const std::exception& e) {
    fail(error, ErrorCode::damaged, e.what());
    return 0;
  }
}

bool mergeFiles(const std::vector<std::string>& sources, const std::string& dest, std::vector<std::size_t>* skipped,
                Error* error) {
  if (sources.empty()) {
    fail(error, ErrorCode::notFound, "nothing to merge");
    return false;
  }
  auto base = openForEditing(sources.front(), error);
  if (!base) return false;
  // The documents pages are copied from must live until the merged one is written.
  std::vector<std::unique_ptr<QPDF>> others;
  try {
    QPDFPageDocumentHelper merged(*base);
    for (std::size_t i = 1; i < sources.size(); ++i) {
      auto other = openForEditing(sources[i], nullptr);
      if (!other) {
        if (skipped) skipped->push_back(i);
        continue;
      }
      for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*other).getAllPages()) merged.addPage(page, false);
      others.push_back(std::move(other));
    }
  } catch (const std::exception& e) {
    fail(error, ErrorCode::writeFailed, e.what());
    return false;
  }
  return writeDocument(*base, dest, error);
}

std::vector<std::string> splitPages(const std::string& source, const std::function<std::string(int)>& destFor,
                                    Error* error) {
  std::vector<std::string> written;
  auto pdf = openForEditing(source, error);
  if (!pdf) return written;
  std::vector<QPDFPageObjectHelper> pages;
  try {
    pages = QPDFPageDocumentHelper(*pdf).getAllPages();
  } catch (const std::exception& e) {
    fail(error, ErrorCode::damaged, e.what());
    return written;
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string dest = destFor(static_cast<int>(i));
    if (dest.empty()) break;
    QPDF single;
    single.setSuppressWarnings(true);
    try {
      single.emptyPDF();
      QPDFPageDocumentHelper(single).addPage(pages[i], false);
    } catch (const std::exception& e) {
      fail(error, ErrorCode::writeFailed, e.what());
      continue;
    }
    if (writeDocument(single, dest, error)) written.push_back(dest);
  }
  return written;
}

bool extractPage(const std::string& source, int index, const std::string& dest, Error* error) {
  auto pdf = openForEditing(source, error);
  if (!pdf) return false;
  QPDF single;
  single.setSuppressWarnings(true);
  try {
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf).getAllPages();
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size()) {
      fail(error, ErrorCode::badIndex, "no page at that index");
      return false;
    }
    single.emptyPDF();
    QPDFPageDocumentHelper(single).addPage(pages[static_cast<std::size_t>(index)], false);
  } catch (const std::exception& e) {
    fail(error, ErrorCode::writeFailed, e.what());
    return false;
  }
  return writeDocument(single, dest, error);
}

bool writeImagePages(const std::string& dest, std::span<const ImagePage> pages, Error* error) {
  if (pages.empty()) {
    fail(error, ErrorCode::writeFailed, "no pages to write");
    return false;
  }
  // Objects: 1 catalog, 2 page tree, then per page: page, contents, image.
  std::vector<std::string> objects(2 + 3 * pages.size());
  std::string kids;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const int pageObj = static_cast<int>(3 + 3 * i);
    kids += std::to_string(pageObj) + " 0 R ";
    const ImagePage& p = pages[i];
    const Bitmap& img = p.image;
    if (img.width < 1 || img.height < 1 ||
        img.pixels.size() != static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height)) {
      fail(error, ErrorCode::writeFailed, "a picture has no pixels");
      return false;
    }
    std::string rgb;
    rgb.resize(img.pixels.size() * 3);
    for (std::size_t k = 0; k < img.pixels.size(); ++k) {
      const std::uint32_t px = img.pixels[k];
      const unsigned a = px >> 24;
      const auto over = [a](unsigned c) { return static_cast<char>((c * a + 255 * (255 - a) + 127) / 255); };
      rgb[3 * k] = over((px >> 16) & 0xff);
      rgb[3 * k + 1] = over((px >> 8) & 0xff);
      rgb[3 * k + 2] = over(px & 0xff);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rgb.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rgb.data()),
                  static_cast<uLong>(rgb.size()), Z_BEST_SPEED) != Z_OK) {
      fail(error, ErrorCode::writeFailed, "the picture could not be compressed");
      return false;
    }
    packed.resize(packedSize);
    const double dx = p.dpiWidth > 0 ? p.dpiWidth : 72.0;
    const double dy = p.dpiHeight > 0 ? p.dpiHeight : 72.0;
    char size[96];
    std::snprintf(size, sizeof size, "%.4f %.4f", img.width * 72.0 / dx, img.height * 72.0 / dy);
    char content[160];
    std::snprintf(content, sizeof content, "q %.4f 0 0 %.4f 0 0 cm /Im0 Do Q\n", img.width * 72.0 / dx,
                  img.height * 72.0 / dy);
    objects[2 + 3 * i] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::string(size) +
                         "] /Resources << /XObject << /Im0 " + std::to_string(pageObj + 2) + " 0 R >> >> /Contents " +
                         std::to_string(pageObj + 1) + " 0 R >>";
    objects[3 + 3 * i] = "<< /Length " + std::to_string(std::strlen(content)) + " >>\nstream\n" + content + "endstream";
    objects[4 + 3 * i] = "<< /Type /XObject /Subtype /Image /Width " + std::to_string(img.width) + " /Height " +
                         std::to_string(img.height) +
                         " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
                         std::to_string(packed.size()) + " >>\nstream\n" + packed + "\nendstream";
  }
  objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";

  const std::string out = layOutPdfFile(objects, "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");

  PendingFile pending(dest);
  if (!pending.file()) {
    fail(error, ErrorCode::writeFailed, "cannot create a file beside " + dest + ": " + pending.error());
    return false;
  }
  if (std::fwrite(out.data(), 1, out.size(), pending.file()) != out.size() || !pending.commit()) {
    fail(error, ErrorCode::writeFailed, "cannot write " + dest + ": " + pending.error());
    return false;
  }
  return true;
}

}  // namespace suite::pdf
