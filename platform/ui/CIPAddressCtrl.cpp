/*
 * Turns address text into four bytes and edits such an address in four boxes with dots between
 * them. The box texts hold the whole value: SetAddress and ClearAddress write them, and GetAddress
 * and IsBlank read them afresh on each call. A blank box and a box with 0 therefore give the same
 * byte; the count from the four-argument GetAddress, or IsBlank, tells them apart.
 */
#include "platform/ui/CIPAddressCtrl.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace plat {

IpAddressBytes IpAddressFromText(std::wstring_view text) {
  IpAddressBytes bytes{};
  size_t filled = 0, i = 0;
  auto separator = [](wchar_t c) { return c == L'.' || c == L' ' || c == L'\t'; };
  while (i < text.size() && filled < bytes.size()) {
    while (i < text.size() && separator(text[i])) ++i;
    // Trailing separators leave no part to read, so "10.1." fills two bytes.
    if (i >= text.size()) break;
    size_t end = i;
    while (end < text.size() && !separator(text[end])) ++end;
    // A decimal number from the part's leading digits, as the C run-time reads it.
    unsigned value = 0;
    // The cap at each digit keeps value from overflowing however long the part is: "300" goes 3,
    // 30, 255. A part with no leading digit, such as "abc", still takes up a byte, as 0.
    for (size_t k = i; k < end && text[k] >= L'0' && text[k] <= L'9'; ++k)
      value = std::min(255u, value * 10 + static_cast<unsigned>(text[k] - L'0'));
    bytes[filled++] = static_cast<BYTE>(value);
    i = end;
  }
  return bytes;
}

CIPAddressCtrl::CIPAddressCtrl(WindowBase* parent, int controlId)
    : QWidget(parent ? parent->GetWidget() : nullptr), WindowBase(this, parent, controlId) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 1, 2, 1);
  row->setSpacing(0);
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (i > 0) row->addWidget(new QLabel(QStringLiteral("."), this));
    auto* field = new QLineEdit(this);
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}\\.?")), field));
    field->setMaxLength(4);
    field->setAlignment(Qt::AlignCenter);
    field->setFrame(false);
    fields_[i] = field;
    row->addWidget(field);
  }
  // Values above 255 become 255; a third digit or a typed dot moves on to the next field,
  // as the Windows control does.
  for (size_t i = 0; i < fields_.size(); ++i) {
    QLineEdit* field = fields_[i];
    QLineEdit* next = i + 1 < fields_.size() ? fields_[i + 1] : nullptr;
    // textEdited fires for the user's typing but not for setText, so neither the correction below
    // nor SetAddress runs this handler again. Typing 300 leaves 255 and moves on, "12." becomes
    // "12" and moves on, and "12" waits.
    connect(field, &QLineEdit::textEdited, this, [field, next](const QString& typed) {
      QString text = typed;
      const bool dot = text.endsWith('.');
      if (dot) text.chop(1);
      if (text.toInt() > 255) text = QStringLiteral("255");
      if (text != typed) field->setText(text);
      if (next && (dot || text.size() == 3)) {
        next->setFocus();
        next->selectAll();
      }
    });
  }
}

CIPAddressCtrl::~CIPAddressCtrl() = default;

void CIPAddressCtrl::SetAddress(BYTE field0, BYTE field1, BYTE field2, BYTE field3) {
  SetAddress(IpAddressBytes{field0, field1, field2, field3});
}

void CIPAddressCtrl::SetAddress(const IpAddressBytes& bytes) {
  for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->setText(QString::number(bytes[i]));
}

int CIPAddressCtrl::GetAddress(BYTE& field0, BYTE& field1, BYTE& field2, BYTE& field3) const {
  const IpAddressBytes bytes = GetAddress();
  field0 = bytes[0];
  field1 = bytes[1];
  field2 = bytes[2];
  field3 = bytes[3];
  return static_cast<int>(std::count_if(fields_.begin(), fields_.end(), [](const QLineEdit* field) {
    return !field->text().isEmpty();
  }));
}

// toInt gives 0 for a blank box; the clamp keeps a larger number, such as 999 set through Field,
// from wrapping in the byte cast.
IpAddressBytes CIPAddressCtrl::GetAddress() const {
  IpAddressBytes bytes{};
  for (size_t i = 0; i < fields_.size(); ++i)
    bytes[i] = static_cast<BYTE>(std::clamp(fields_[i]->text().toInt(), 0, 255));
  return bytes;
}

void CIPAddressCtrl::ClearAddress() {
  for (QLineEdit* field : fields_) field->clear();
}

bool CIPAddressCtrl::IsBlank() const {
  return std::all_of(fields_.begin(), fields_.end(),
                     [](const QLineEdit* field) { return field->text().isEmpty(); });
}

}  // namespace plat
