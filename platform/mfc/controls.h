// The Qt widgets behind the template's controls, with the behaviour that the
// dialog code relies on: lists that keep each item's bytes and sort and
// search without regard to case, radio buttons that a click switches on and
// BM_SETCHECK does not couple, and texts that keep their 8-bit bytes.
#pragma once

#include <QByteArray>
#include <QComboBox>
#include <QSet>
#include <QRadioButton>
#include <QString>

#include <vector>

class QWidget;

namespace mfc {

// A drop-down list whose items are 8-bit texts. Each item keeps the bytes it
// was added with; the list shows them decoded. A sorted list puts each new
// item after the items whose case-folded text is smaller or equal (ordinal
// order of the folded text). A hash of the folded texts answers "not in the
// list" at once and the sorted order finds an item by binary search, so
// FindExact stays fast on long lists.
class ByteComboBox : public QComboBox {
 public:
  ByteComboBox(bool sorted, QWidget* parent);

  int AddBytes(const QByteArray& bytes);  // index of the new item
  int FindExact(int startAfter, const QByteArray& bytes) const;
  int ItemCount() const { return static_cast<int>(m_items.size()); }
  const QByteArray& BytesAt(int index) const { return m_items[static_cast<std::size_t>(index)].bytes; }
  void Reset();

 private:
  struct Item {
    QByteArray bytes;
    QString key;
  };
  std::vector<Item> m_items;
  QSet<QString> m_keys;  // case-folded texts of the items
  bool m_sorted;
};

// An auto radio button: a click always switches it on (the dialog then
// switches the other radios of its group off); SetCheck touches it alone.
class AutoRadioButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void nextCheckState() override;
};

// Texts of widgets as 8-bit bytes: what was set is given back byte for byte
// while the widget still shows it; text the user changed comes back as UTF-8.
void SetWidgetBytes(QWidget* widget, const QByteArray& bytes);
QByteArray WidgetBytes(const QWidget* widget);

}  // namespace mfc
