#pragma once
// The IP address control kit: four fields of one byte each, separated by dots.
#include <QWidget>

#include <array>
#include <string_view>

#include "platform/ui/WindowBase.h"

class QLineEdit;

namespace plat {

using IpAddressBytes = std::array<BYTE, 4>;

/// The four bytes of an address setting: the text is split at every "." or blank (runs of
/// separators count as one), each part read as a decimal number (leading digits only,
/// above 255 taken as 255); missing bytes are 0, parts after the fourth are ignored.
IpAddressBytes IpAddressFromText(std::wstring_view text);

class CIPAddressCtrl : public QWidget, public WindowBase {
 public:
  CIPAddressCtrl(WindowBase* parent, int controlId);
  ~CIPAddressCtrl() override;

  void SetAddress(BYTE field0, BYTE field1, BYTE field2, BYTE field3);
  void SetAddress(const IpAddressBytes& bytes);
  /// The four bytes (blank fields read 0); returns the number of non-blank fields.
  int GetAddress(BYTE& field0, BYTE& field1, BYTE& field2, BYTE& field3) const;
  IpAddressBytes GetAddress() const;
  void ClearAddress();
  bool IsBlank() const;
  /// The field editor i (0..3), for tests and focus.
  QLineEdit* Field(int i) const { return fields_[static_cast<size_t>(i)]; }

 protected:
  void closeEvent(QCloseEvent* event) override { RouteCloseEvent(event); }

 private:
  std::array<QLineEdit*, 4> fields_{};
};

}  // namespace plat
