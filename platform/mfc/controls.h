// The Qt widgets behind the template's controls, with the behaviour that the
// dialog code relies on: lists that keep each item's bytes and sort and
// search without regard to case, radio buttons that a click switches on and
// BM_SETCHECK does not couple, and texts that keep their 8-bit bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QComboBox>
#include <QRadioButton>
#include <QString>

#include "platform/mfc/list_items.h"

class QWidget;

namespace mfc {

// A drop-down list whose items are 8-bit texts. Each item keeps the bytes it
// was added with; the list shows them decoded, each text decoded when the
// view asks for it. A sorted list puts each new item after the items whose
// case-folded text is smaller or equal (ordinal order of the folded text);
// the items and their order are kept in a ListItems, so adding and finding
// stay fast on long lists.
//
// The items live there, not in a Qt item model: the list shows them through
// a thin model over that order. Between BeginBatch and EndBatch the view is
// told of the adds once, at the end, instead of once per item; emptying a
// list tells it once.
class ByteComboBox : public QComboBox {
 public:
  ByteComboBox(bool sorted, QWidget* parent);
  ~ByteComboBox() override;

  int AddBytes(QByteArrayView bytes);  // index of the new item, or -1
  int FindExact(int startAfter, QByteArrayView bytes);
  int ItemCount() const { return m_items.Count(); }
  // Valid until the next add or Reset.
  QByteArrayView BytesAt(int index) const { return m_items.BytesAt(index); }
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
  ListItems m_items;
  Model* m_model;
  bool m_batching = false;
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
