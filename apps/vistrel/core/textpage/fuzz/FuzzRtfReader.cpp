// libFuzzer target: any bytes read as RTF. What the reader accepts is written
// by our writer and read again: the text and its paragraphs come back the same.
#include "apps/vistrel/core/textpage/VtRtfReader.h"
#include "apps/vistrel/core/textpage/VtRtfWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const VtRtfReadResult first = VtRtfReader::read(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!first.ok()) return 0;
  const VtRtfReadResult again = VtRtfReader::read(VtRtfWriter::write(first.text));
  if (!again.ok() || again.text.plainText() != first.text.plainText() ||
      again.text.paragraphs.size() != first.text.paragraphs.size())
    std::abort();
  return 0;
}
