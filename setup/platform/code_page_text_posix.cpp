// UTF-8 to a Windows code page through iconv, one character at a time so that a
// character the page lacks becomes '?' as WideCharToMultiByte makes it.
#include <iconv.h>

#include <cerrno>

#include "setup/platform/code_page_text.h"

namespace shelvix::setup::platform {

namespace {

std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

std::optional<std::string> utf8ToCodePage(std::string_view utf8, int codePage, bool* exact) {
  const std::string name = "CP" + std::to_string(codePage);
  iconv_t cd = iconv_open(name.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  bool allFound = true;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t len = std::min(sequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    std::string in(utf8.substr(i, len));
    char buf[8];
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = buf;
    std::size_t outLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
      out += '?';
      allFound = false;
    } else {
      out.append(buf, static_cast<std::size_t>(outPtr - buf));
    }
    i += len;
  }
  iconv_close(cd);
  if (exact) *exact = allFound;
  return out;
}

}  // namespace shelvix::setup::platform
