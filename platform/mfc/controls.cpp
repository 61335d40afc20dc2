#include "platform/mfc/controls.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

#include <cstddef>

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

// The view's window on the list: row i shows the item at list position i.
class ByteComboBox::Model : public QAbstractListModel {
 public:
  explicit Model(ByteComboBox* list) : QAbstractListModel(list), m_list(list) {}

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_list->ItemCount(); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= m_list->ItemCount()) return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    const QByteArrayView bytes = m_list->BytesAt(index.row());
    return DecodeForDisplay(bytes.data(), static_cast<std::size_t>(bytes.size()));
  }

  using QAbstractListModel::beginInsertRows;
  using QAbstractListModel::beginResetModel;
  using QAbstractListModel::endInsertRows;
  using QAbstractListModel::endResetModel;

 private:
  ByteComboBox* m_list;
};

ByteComboBox::ByteComboBox(bool sorted, QWidget* parent)
    : QComboBox(parent), m_items(sorted), m_model(new Model(this)) {
  setEditable(false);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setModel(m_model);
}

ByteComboBox::~ByteComboBox() = default;

int ByteComboBox::AddBytes(QByteArrayView bytes) {
  if (m_batching) return m_items.Add(bytes);  // the view hears of it when the batch ends
  const int selectedBefore = currentIndex();
  // The view hears of the new row before it is added, at the place the add
  // then takes.
  const int index = m_items.PlaceFor(bytes);
  if (index < 0) return -1;
  m_model->beginInsertRows(QModelIndex(), index, index);
  m_items.Add(bytes);
  m_model->endInsertRows();
  // Qt selects the first item put into an empty list; an added item never
  // changes the selection.
  if (selectedBefore < 0 && currentIndex() >= 0) setCurrentIndex(-1);
  return index;
}

int ByteComboBox::FindExact(int startAfter, QByteArrayView bytes) { return m_items.Find(startAfter, bytes); }

void ByteComboBox::Reset() {
  // One change for the view, however many items go.
  if (!m_batching) m_model->beginResetModel();
  m_items.Clear();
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
  m_batchSelectedId = selected >= 0 && selected < ItemCount() ? m_items.IdAt(selected) : -1;
  m_model->beginResetModel();
  m_batching = true;
}

void ByteComboBox::EndBatch() {
  if (!m_batching) return;
  m_batching = false;
  m_model->endResetModel();
  // A reset leaves the first item selected; the item selected before the
  // batch (or none) is selected again.
  const int index = m_items.IndexOfId(m_batchSelectedId);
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
