/*
 * Builds the single-field screen for the company table. A data source and a post helper wrap the
 * table, with an edit bound to NAME, a navigator limited to editing buttons and a Close button.
 * The Close button and the frame's close box both go through close(). It asks the post helper to
 * store any pending change and ends the modal loop only when that succeeds. The post helper is
 * given this screen as its prompts, so its questions come back through messageBox.
 */
#include "catalog/screens/company_screen.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "catalog/controls/db_controls.h"
#include "catalog/controls/db_navigator.h"
#include "catalog/controls/message_dialogs.h"
#include "catalog/controls/wx_support.h"

namespace shelvix::catalog::screens {

CompanyScreen::CompanyScreen(wxWindow* parent, CollectionTables& tables)
    : ModalFrame(parent, "Company Data Entry Screen", wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX),
      table_(tables.compdat()) {
  source_ = std::make_unique<controls::DataSource>(table_);
  // The post helper is given this screen as its prompts, so its questions and failures come back
  // through messageBox below.
  post_ = std::make_unique<ScreenPost>(table_, *this);
  wxWindow* p = body();
  auto* label = new wxStaticText(p, wxID_ANY, "Company Name");
  label->SetForegroundColour(*wxBLACK);
  auto* edit = new controls::DbEdit(p, *source_, "NAME", controls::EditOptions{50, controls::CharCase::AsTyped, ""});
  // The edit's window name is set here so it can be found by name.
  edit->SetName("getname");
  edit->SetMinSize(wxSize(441, -1));
  nameEdit_ = edit;
  auto* nav = new controls::DbNavigator(p, *source_, controls::NavButtonSet::editingOnly(), true);
  auto* close = new wxButton(p, wxID_CLOSE, "&Close");
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { this->close(); });

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  top->Add(edit, 0);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(nav, 0, wxALIGN_CENTER_VERTICAL);
  bottom->AddStretchSpacer();
  bottom->Add(close, 0, wxALIGN_CENTER_VERTICAL);
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(top, 0, wxALL, 16);
  col->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 16);
  p->SetSizer(col);
  auto* frameSizer = new wxBoxSizer(wxVERTICAL);
  frameSizer->Add(p, 1, wxEXPAND);
  SetSizer(frameSizer);
  // Fixed client size, applied after the sizers so it overrides their computed minimum.
  SetClientSize(561, 134);
  Layout();
  CentreOnScreen();
}

CompanyScreen::~CompanyScreen() {
  // The child controls were built on source_, so they are destroyed here, while source_ still
  // exists. Otherwise they would go in the window base destructor, after the members are gone.
  DestroyChildren();
  post_.reset();
}

void CompanyScreen::onShowing() {
  nameEdit_->SetFocus();
}

void CompanyScreen::close() {
  // A failed or refused post keeps the screen open.
  if (!post_->postPending()) return;
  EndModal(wxID_OK);
}

char CompanyScreen::messageBox(const std::string& caption, const std::string& iconCode, const std::string& text,
                               const std::string& buttons) {
  // The boxes take UTF-8; the texts may quote the tables' ANSI.
  const auto utf8 = [](const std::string& ansi) { return std::string(controls::fromAnsi(ansi).utf8_str()); };
  return controls::messageBox(this, utf8(caption), iconCode, utf8(text), buttons);
}

}  // namespace shelvix::catalog::screens
