// The catalog's own artwork, drawn as SVG in catalog/art and rendered to JPEG at
// build time; the bytes are compiled into the program, so it needs no files
// beside it but the help file.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>

namespace shelvix::catalog::screens {

wxImage mainPhoto();     // 547 x 395, the main window's picture
wxImage aboutDrawing();  // 297 x 145
wxImage programIcon();   // 64 x 64

}  // namespace shelvix::catalog::screens
