/*
 * Decodes JPEG bytes linked into the program into wxImage values, one function per picture. Each
 * call decodes the bytes afresh through a memory stream.
 */
#include "catalog/screens/art.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include <cstddef>

extern const unsigned char shelvix_art_main_photo[];
extern const std::size_t shelvix_art_main_photo_size;
extern const unsigned char shelvix_art_about[];
extern const std::size_t shelvix_art_about_size;
extern const unsigned char shelvix_art_icon[];
extern const std::size_t shelvix_art_icon_size;

namespace shelvix::catalog::screens {
namespace {
// The result of LoadFile is not checked, so bytes that fail to decode come back as an image whose
// IsOk is false.
wxImage load(const unsigned char* bytes, std::size_t size) {
  wxMemoryInputStream in(bytes, size);
  wxImage image;
  image.LoadFile(in, wxBITMAP_TYPE_JPEG);
  return image;
}
}  // namespace

wxImage mainPhoto() {
  return load(shelvix_art_main_photo, shelvix_art_main_photo_size);
}
wxImage aboutDrawing() {
  return load(shelvix_art_about, shelvix_art_about_size);
}
wxImage programIcon() {
  return load(shelvix_art_icon, shelvix_art_icon_size);
}

}  // namespace shelvix::catalog::screens
