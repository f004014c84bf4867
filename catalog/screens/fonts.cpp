/*
 * Picks the first listed face the system has installed; when none is found, a roman-family font of
 * the same height stands in.
 */
#include "catalog/screens/fonts.h"

#include <wx/fontenum.h>

namespace shelvix::catalog::screens {

wxFont pickFont(std::initializer_list<const char*> faces, int pixelHeight, wxFontStyle style, wxFontWeight weight) {
  wxString chosen;
  for (const char* face : faces) {
    if (wxFontEnumerator::IsValidFacename(face)) {
      chosen = face;
      break;
    }
  }
  // Width zero fixes only the pixel height; the face sets its own width.
  wxFontInfo info(wxSize(0, pixelHeight));
  if (!chosen.empty())
    info.FaceName(chosen);
  else
    info.Family(wxFONTFAMILY_ROMAN);
  info.Style(style).Weight(weight);
  return wxFont(info);
}

}  // namespace shelvix::catalog::screens
