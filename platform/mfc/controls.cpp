#include "platform/mfc/controls.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

#include <algorithm>

#include "platform/mfc/text_codec.h"

namespace mfc {

namespace {

const char* const kBytesProperty = "gaugefit_bytes";
const char* const kShownProperty = "gaugefit_shown";

QString ShownText(const QWidget* widget) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
  if (widget->isWindow()) return widget->windowTitle();
  return QString();
}

}  // namespace

ByteComboBox::ByteComboBox(bool sorted, QWidget* parent) : QComboBox(parent), m_sorted(sorted) {
  setEditable(false);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

int ByteComboBox::AddBytes(const QByteArray& bytes) {
  Item item{bytes, CaseKey(bytes)};
  int index = static_cast<int>(m_items.size());
  if (m_sorted) {
    const auto at = std::upper_bound(m_items.begin(), m_items.end(), item.key,
                                     [](const QString& key, const Item& other) { return key < other.key; });
    index = static_cast<int>(at - m_items.begin());
  }
  const int selectedBefore = currentIndex();
  m_keys.insert(item.key);
  m_items.insert(m_items.begin() + index, item);
  insertItem(index, DecodeForDisplay(bytes));
  // Qt selects the first item put into an empty list; an added item never
  // changes the selection.
  if (selectedBefore < 0 && currentIndex() >= 0) setCurrentIndex(-1);
  return index;
}

int ByteComboBox::FindExact(int startAfter, const QByteArray& bytes) const {
  const int count = static_cast<int>(m_items.size());
  if (count == 0) return -1;
  const QString key = CaseKey(bytes);
  if (!m_keys.contains(key)) return -1;
  const int start = (startAfter < 0 || startAfter >= count - 1) ? 0 : startAfter + 1;
  if (m_sorted) {
    // Equal keys stand together: [first, last).
    const auto lower = std::lower_bound(m_items.begin(), m_items.end(), key,
                                        [](const Item& item, const QString& k) { return item.key < k; });
    const auto upper = std::upper_bound(lower, m_items.end(), key,
                                        [](const QString& k, const Item& item) { return k < item.key; });
    const int first = static_cast<int>(lower - m_items.begin());
    const int last = static_cast<int>(upper - m_items.begin());
    if (first == last) return -1;
    return (start > first && start < last) ? start : first;
  }
  for (int step = 0; step < count; ++step) {
    const int i = (start + step) % count;
    if (m_items[static_cast<std::size_t>(i)].key == key) return i;
  }
  return -1;
}

void ByteComboBox::Reset() {
  m_items.clear();
  m_keys.clear();
  clear();
}

void AutoRadioButton::nextCheckState() { setChecked(true); }

void SetWidgetBytes(QWidget* widget, const QByteArray& bytes) {
  const QString shown = DecodeForDisplay(bytes);
  widget->setProperty(kBytesProperty, bytes);
  widget->setProperty(kShownProperty, shown);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(shown);
    edit->setCursorPosition(0);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(shown);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(shown);
  } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
    box->setTitle(shown);
  } else if (widget->isWindow()) {
    widget->setWindowTitle(shown);
  }
}

QByteArray WidgetBytes(const QWidget* widget) {
  const QString shown = ShownText(widget);
  const QVariant bytes = widget->property(kBytesProperty);
  if (bytes.isValid() && widget->property(kShownProperty).toString() == shown) return bytes.toByteArray();
  return shown.toUtf8();
}

}  // namespace mfc
