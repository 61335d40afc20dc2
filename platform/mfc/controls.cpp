#include "platform/mfc/controls.h"

#include <QAbstractButton>
#include <QAbstractListModel>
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

namespace {

// Most blocks of the list order hold between half of this and this many items.
constexpr std::size_t kBlockSize = 512;

}  // namespace

// The view's window on the list: row i shows the item at list position i.
class ByteComboBox::Model : public QAbstractListModel {
 public:
  explicit Model(ByteComboBox* list) : QAbstractListModel(list), m_list(list) {}

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_list->m_count; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= m_list->m_count) return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    return m_list->m_items[static_cast<std::size_t>(m_list->IdAt(index.row()))].shown;
  }

  using QAbstractListModel::beginInsertRows;
  using QAbstractListModel::beginResetModel;
  using QAbstractListModel::endInsertRows;
  using QAbstractListModel::endResetModel;

 private:
  ByteComboBox* m_list;
};

ByteComboBox::ByteComboBox(bool sorted, QWidget* parent)
    : QComboBox(parent), m_sorted(sorted), m_model(new Model(this)) {
  setEditable(false);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setModel(m_model);
}

ByteComboBox::~ByteComboBox() = default;

int ByteComboBox::IdAt(int index) const {
  for (const std::vector<int>& block : m_order) {
    const int size = static_cast<int>(block.size());
    if (index < size) return block[static_cast<std::size_t>(index)];
    index -= size;
  }
  return -1;  // never reached for 0 <= index < m_count
}

int ByteComboBox::Bound(const QString& key, bool upper) const {
  const auto before = [&](int id) {
    const QString& other = m_items[static_cast<std::size_t>(id)].key;
    return upper ? !(key < other) : other < key;  // the item stays before the bound
  };
  // The first block whose last item is not before the bound holds it; no
  // block is empty.
  const auto block =
      std::partition_point(m_order.begin(), m_order.end(), [&](const std::vector<int>& b) { return before(b.back()); });
  int index = 0;
  for (auto b = m_order.begin(); b != block; ++b) index += static_cast<int>(b->size());
  if (block == m_order.end()) return index;
  return index + static_cast<int>(std::partition_point(block->begin(), block->end(), before) - block->begin());
}

void ByteComboBox::InsertAt(int index, int id) {
  if (m_order.empty()) m_order.emplace_back();
  std::size_t b = 0;
  while (b + 1 < m_order.size() && index > static_cast<int>(m_order[b].size())) {
    index -= static_cast<int>(m_order[b].size());
    ++b;
  }
  std::vector<int>& block = m_order[b];
  block.insert(block.begin() + index, id);
  if (block.size() > kBlockSize) {
    std::vector<int> tail(block.begin() + static_cast<std::ptrdiff_t>(kBlockSize / 2), block.end());
    block.resize(kBlockSize / 2);
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(tail));
  }
  ++m_count;
}

int ByteComboBox::AddBytes(const QByteArray& bytes) {
  // A fill looks each text up before it adds it: the key found then is reused.
  QString shown = DecodeForDisplay(bytes);
  QString key = bytes == m_lastFoundBytes ? m_lastFoundKey : shown.toCaseFolded();
  Item item{bytes, std::move(key), std::move(shown)};
  const int index = m_sorted ? Bound(item.key, true) : m_count;
  const int id = static_cast<int>(m_items.size());
  m_keys.insert(item.key);
  m_items.push_back(std::move(item));
  if (m_batching) {
    InsertAt(index, id);  // the view hears of it when the batch ends
    return index;
  }
  const int selectedBefore = currentIndex();
  m_model->beginInsertRows(QModelIndex(), index, index);
  InsertAt(index, id);
  m_model->endInsertRows();
  // Qt selects the first item put into an empty list; an added item never
  // changes the selection.
  if (selectedBefore < 0 && currentIndex() >= 0) setCurrentIndex(-1);
  return index;
}

int ByteComboBox::FindExact(int startAfter, const QByteArray& bytes) const {
  const int count = m_count;
  if (count == 0) return -1;
  const QString key = CaseKey(bytes);
  m_lastFoundBytes = bytes;
  m_lastFoundKey = key;
  if (!m_keys.contains(key)) return -1;
  const int start = (startAfter < 0 || startAfter >= count - 1) ? 0 : startAfter + 1;
  if (m_sorted) {
    // Equal keys stand together: [first, last).
    const int first = Bound(key, false);
    const int last = Bound(key, true);
    if (first == last) return -1;
    return (start > first && start < last) ? start : first;
  }
  for (int step = 0; step < count; ++step) {
    const int i = (start + step) % count;
    if (m_items[static_cast<std::size_t>(IdAt(i))].key == key) return i;
  }
  return -1;
}

void ByteComboBox::Reset() {
  // One change for the view, however many items go.
  if (!m_batching) m_model->beginResetModel();
  m_items.clear();
  m_order.clear();
  m_count = 0;
  m_keys.clear();
  m_batchSelectedId = -1;
  if (!m_batching) {
    m_model->endResetModel();
    setCurrentIndex(-1);
  }
}

int ByteComboBox::Selected() {
  EndBatch();
  return currentIndex();
}

void ByteComboBox::Select(int index) {
  EndBatch();
  setCurrentIndex(index);
}

void ByteComboBox::BeginBatch() {
  if (m_batching) return;
  const int selected = currentIndex();
  m_batchSelectedId = selected >= 0 && selected < m_count ? IdAt(selected) : -1;
  m_model->beginResetModel();
  m_batching = true;
}

void ByteComboBox::EndBatch() {
  if (!m_batching) return;
  m_batching = false;
  m_model->endResetModel();
  // A reset leaves the first item selected; the item selected before the
  // batch (or none) is selected again.
  int index = -1;
  if (m_batchSelectedId >= 0) {
    const QString& key = m_items[static_cast<std::size_t>(m_batchSelectedId)].key;
    for (int i = m_sorted ? Bound(key, false) : 0; i < m_count && index < 0; ++i) {
      if (IdAt(i) == m_batchSelectedId) index = i;
    }
  }
  if (currentIndex() != index) setCurrentIndex(index);
  m_batchSelectedId = -1;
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
