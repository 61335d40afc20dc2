// The Qt widgets behind the template's controls, with the behaviour that the
// dialog code relies on: lists that keep each item's bytes and sort and
// search without regard to case, radio buttons that a click switches on and
// BM_SETCHECK does not couple, and texts that keep their 8-bit bytes.
#pragma once

#include <QByteArray>
#include <QComboBox>
#include <QRadioButton>
#include <QSet>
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
//
// The items live here, not in a Qt item model: the list shows them through a
// thin model over this order. The order is kept in blocks of at most a few
// hundred item numbers, so an insert moves a few hundred bytes however long
// the list is. Between BeginBatch and EndBatch the view is told of the adds
// once, at the end, instead of once per item; emptying a list tells it once.
class ByteComboBox : public QComboBox {
 public:
  ByteComboBox(bool sorted, QWidget* parent);
  ~ByteComboBox() override;

  int AddBytes(const QByteArray& bytes);  // index of the new item
  int FindExact(int startAfter, const QByteArray& bytes) const;
  int ItemCount() const { return m_count; }
  const QByteArray& BytesAt(int index) const { return m_items[static_cast<std::size_t>(IdAt(index))].bytes; }
  void Reset();

  // The selected index, or -1; and selecting an index (-1: none). Both end
  // a batch first, so that the view and the selection agree.
  int Selected();
  void Select(int index);

  // Adds made between the two calls reach the view as one change. Selection
  // calls end a batch early; the selected item stays selected.
  void BeginBatch();
  void EndBatch();

  class Model;

 private:
  struct Item {
    QByteArray bytes;
    QString key;
    QString shown;
  };
  // Item number (into m_items) at list position `index`.
  int IdAt(int index) const;
  // List position of the first item whose key is greater than `key` (upper),
  // or not smaller than `key` (lower).
  int Bound(const QString& key, bool upper) const;
  // Puts item number `id` at list position `index`.
  void InsertAt(int index, int id);

  std::vector<Item> m_items;              // in the order added
  std::vector<std::vector<int>> m_order;  // list order, in blocks
  int m_count = 0;
  QSet<QString> m_keys;  // case-folded texts of the items
  bool m_sorted;
  Model* m_model;
  bool m_batching = false;
  // The text FindExact looked up last and its key (mutable: a look-up
  // remembers it for the add that usually follows).
  mutable QByteArray m_lastFoundBytes;
  mutable QString m_lastFoundKey;
  int m_batchSelectedId = -1;  // the item selected when the batch began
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
