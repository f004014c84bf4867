#include "catalog/screens/grid_memo.h"

#include <cstdio>

#include "catalog/app/grid_commands.h"
#include "catalog/controls/wx_support.h"

namespace shelvix::catalog::screens {

namespace {

// Enough bytes to recognise the content; a whole picture as hexadecimal would
// only make the edit slow.
constexpr std::size_t kShownBytes = 1024;

}  // namespace

std::string describeBinaryMemo(std::string_view bytes) {
  const char* kind = "binary data";
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8)
    kind = "a JPEG picture";
  else if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
    kind = "a BMP picture";
  std::string out = "This memo holds " + std::string(kind) + " of " + std::to_string(bytes.size()) +
                    " bytes; it is shown, not edited. Export Text writes it to a file as stored.\n\n";
  char line[8];
  for (std::size_t i = 0; i < bytes.size() && i < kShownBytes; ++i) {
    std::snprintf(line, sizeof line, "%02X%c", static_cast<unsigned char>(bytes[i]), (i % 16 == 15) ? '\n' : ' ');
    out += line;
  }
  if (bytes.size() > kShownBytes) out += "...";
  return out;
}

GridMemo::GridMemo(wxWindow* parent, controls::DataSource& source, storage::DbfTable& table)
    : wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE),
      source_(source),
      table_(table) {
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (updating_ || !link_ || binary_) return;
    // The edit that the first key starts tells the link of the new state: the
    // text shown is the person's, not the record's as it was.
    updating_ = true;
    link_->setText(controls::toAnsi(GetValue()));
    updating_ = false;
  });
}

void GridMemo::bind(const std::string& field) {
  field_ = field;
  link_.reset();
  if (!field.empty()) link_ = std::make_unique<controls::FieldLink>(source_, field, [this] { show(); });
  show();
}

void GridMemo::show() {
  if (updating_) return;
  updating_ = true;
  binary_ = false;
  std::string text;
  if (link_ && link_->field()) {
    const bool stored = table_.state() == storage::DatasetState::Browse;
    // A browsed record's memo is read as stored, so that a picture is seen as
    // the bytes it is; an edited one holds what was typed.
    const std::string bytes = stored && !table_.isEmpty() ? table_.memoBytes(field_) : std::string();
    binary_ = stored && !memoIsText(bytes);
    text = binary_ ? describeBinaryMemo(bytes) : link_->text();
  }
  SetEditable(!binary_);
  ChangeValue(controls::fromAnsi(text));
  updating_ = false;
}

}  // namespace shelvix::catalog::screens
