/*
 * Writes a PDF as the pages arrive. The constructor writes the header and the two font objects.
 * Each page's drawing commands collect in content_, and endPage compresses them into a
 * content-stream object followed by a page object. close() then writes the catalog, the page tree,
 * the info object, the cross-reference table and the trailer. write() tracks the byte offset, so
 * objectOffsets_ can give each object's position. Objects 1 and 2 are reserved at the start but
 * written only at close, once the page list is known. Callers give y downward, and it is flipped
 * against the page height.
 */
#include "catalog/report/pdf_writer.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>

#include "storage/platform/utf8_path.h"

namespace shelvix::catalog::report {
namespace {

// Objects 1 to 4 are fixed; pages and their contents follow from 5.
constexpr int kCatalog = 1;
constexpr int kPages = 2;
constexpr int kHelvetica = 3;
constexpr int kTimes = 4;

}  // namespace

PdfWriter::PdfWriter(const std::string& path, std::string title) : title_(std::move(title)) {
  file_.open(storage::platform::utf8Path(path), std::ios::binary | std::ios::trunc);
  if (!file_) return;
  // The second line's high bytes tell transfer programs the file is binary.
  write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  // Reserves slots for the four fixed objects; close() fills in the offsets of the catalog and the
  // page tree.
  objectOffsets_.resize(4);
  for (int font : {kHelvetica, kTimes}) {
    objectOffsets_[font - 1] = offset_;
    write(std::to_string(font) + " 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /" +
          pdfBaseFont(font == kTimes ? StdFont::TimesRoman : StdFont::Helvetica) +
          " /Encoding /WinAnsiEncoding >>\nendobj\n");
  }
}

void PdfWriter::write(std::string_view bytes) {
  if (!file_.is_open() || failed_) return;
  if (!file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) failed_ = true;
  // Bytes are counted even when a write is dropped; failed_ records that the file is incomplete.
  offset_ += bytes.size();
}

// The new object's number is the size of objectOffsets_ after the push, so with 6 entries the new
// object is 7.
int PdfWriter::beginObject() {
  objectOffsets_.push_back(offset_);
  const int n = static_cast<int>(objectOffsets_.size());
  write(std::to_string(n) + " 0 obj\n");
  return n;
}

void PdfWriter::number(double v) {
  // Two decimals are a hundredth of a point: finer than any printer.
  long long hundredths = std::llround(v * 100);
  if (hundredths < 0) {
    content_ += '-';
    hundredths = -hundredths;
  }
  content_ += std::to_string(hundredths / 100);
  if (int frac = static_cast<int>(hundredths % 100)) {
    content_ += '.';
    content_ += static_cast<char>('0' + frac / 10);
    if (frac % 10) content_ += static_cast<char>('0' + frac % 10);
  }
  content_ += ' ';
}

void PdfWriter::beginPage(double width, double height) {
  width_ = width;
  height_ = height;
  grey_ = 0;
  // Each page's content starts fresh with a 0.5-point line width, and grey_ goes back to 0 with
  // it.
  content_ = "0.5 w\n";
}

void PdfWriter::text(double x, double baseline, StdFont font, double size, std::string_view ansi) {
  // After a shade the fill is switched back to black before the text is drawn.
  if (grey_ != 0) {
    content_ += "0 g\n";
    grey_ = 0;
  }
  content_ += font == StdFont::TimesRoman ? "BT /F2 " : "BT /F1 ";
  number(size);
  content_ += "Tf ";
  number(x);
  // PDF measures up from the bottom: a baseline at 36 on a 792-point page lands at 756.
  number(height_ - baseline);
  content_ += "Td (";
  for (unsigned char c : ansi) {
    // Parentheses and backslash are escaped, and bytes outside printable ASCII are written as
    // three-digit octal escapes, so the string stays ASCII while keeping every byte.
    if (c == '(' || c == ')' || c == '\\') {
      content_ += '\\';
      content_ += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      content_ += octal;
    } else {
      content_ += static_cast<char>(c);
    }
  }
  content_ += ") Tj ET\n";
}

void PdfWriter::shade(double x, double y, double width, double height, int percent) {
  if (percent != grey_) {
    // The grey is the inverse of the percentage, so 10 percent black becomes 0.9; it is written
    // only when it changes.
    number((100 - percent) / 100.0);
    content_ += "g\n";
    grey_ = percent;
  }
  number(x);
  // The caller's y is the rectangle's top, but re takes the bottom-left corner, hence height_ - y
  // - height.
  number(height_ - y - height);
  number(width);
  number(height);
  content_ += "re f\n";
}

void PdfWriter::line(double x1, double y1, double x2, double y2) {
  number(x1);
  number(height_ - y1);
  content_ += "m ";
  number(x2);
  number(height_ - y2);
  content_ += "l S\n";
}

void PdfWriter::endPage() {
  // compressBound sizes the buffer so one compress2 call fits. On failure the page is dropped and
  // failed_ is set.
  uLongf packedSize = compressBound(static_cast<uLong>(content_.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(content_.data()),
                static_cast<uLong>(content_.size()), Z_BEST_SPEED) != Z_OK) {
    failed_ = true;
    return;
  }
  packed.resize(packedSize);
  // The content stream is written first, then the page object that refers to it by number.
  const int contents = beginObject();
  write("<< /Length " + std::to_string(packed.size()) + " /Filter /FlateDecode >>\nstream\n");
  write(packed);
  write("\nendstream\nendobj\n");
  const int page = beginObject();
  // content_ serves as a scratch buffer so number() can format the MediaBox; it is cleared again
  // for the next page.
  content_.clear();
  number(width_);
  number(height_);
  write("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + content_ + "] /Resources << /Font << /F1 " +
        std::to_string(kHelvetica) + " 0 R /F2 " + std::to_string(kTimes) + " 0 R >> >> /Contents " +
        std::to_string(contents) + " 0 R >>\nendobj\n");
  content_.clear();
  pageObjects_.push_back(page);
}

bool PdfWriter::close() {
  if (!file_.is_open()) return false;
  // The two reserved objects are written now, and their slots get their real offsets.
  objectOffsets_[kCatalog - 1] = offset_;
  write("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
  objectOffsets_[kPages - 1] = offset_;
  std::string kids;
  for (int p : pageObjects_) kids += std::to_string(p) + " 0 R ";
  write("2 0 obj\n<< /Type /Pages /Count " + std::to_string(pageObjects_.size()) + " /Kids [" + kids +
        "] >>\nendobj\n");
  // The title in PDF's own text encoding, which agrees with Windows-1252 on printable ASCII.
  std::string title;
  // Characters outside printable ASCII and the three delimiters are dropped, not escaped.
  for (char c : title_)
    if (c >= 32 && c < 127 && c != '(' && c != ')' && c != '\\') title += c;
  const int info = beginObject();
  write("<< /Title (" + title + ") /Producer (Shelvix) >>\nendobj\n");
  const std::uint64_t xref = offset_;
  // Object 0 is listed as free, then each object gets one 20-byte entry in number order; this is
  // why objectOffsets_ is indexed by the object number minus one.
  write("xref\n0 " + std::to_string(objectOffsets_.size() + 1) + "\n0000000000 65535 f \n");
  char entry[24];
  for (std::uint64_t o : objectOffsets_) {
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(o));
    write(entry);
  }
  write("trailer\n<< /Size " + std::to_string(objectOffsets_.size() + 1) + " /Root 1 0 R /Info " +
        std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  file_.close();
  return !failed_ && !file_.fail();
}

}  // namespace shelvix::catalog::report
