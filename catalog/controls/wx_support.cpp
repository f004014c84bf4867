#include "catalog/controls/wx_support.h"

#include <wx/strconv.h>

namespace shelvix::catalog::controls {
namespace {
wxCSConv& cp1252() {
  static wxCSConv conv(wxFONTENCODING_CP1252);
  return conv;
}
}  // namespace

wxString fromAnsi(std::string_view ansi) {
  return wxString(ansi.data(), cp1252(), ansi.size());
}

std::string toAnsi(const wxString& text) {
  std::string out;
  out.reserve(text.length());
  for (wxUniChar ch : text) {
    wxString one(ch);
    wxCharBuffer b = one.mb_str(cp1252());
    out += (b.length() == 1) ? b.data()[0] : '?';
  }
  return out;
}

}  // namespace shelvix::catalog::controls
