/*
 * Implements the code editors' table model and its pop-up delegate. The model keeps the editor's
 * element pointers in list_ and maps table rows to list indices through visible_, which refilter
 * rebuilds inside a model reset whenever setList or setFilter runs. data and flags work out each
 * cell from the element's protocol and its HasLED and HasKnob flags. setData writes a chosen
 * pop-up index back through the element's setters, and an LED-side edit runs the duplicate check
 * over the whole list. The delegate paints cells with pop-up items as combo boxes and creates a
 * real QComboBox only for the cell being edited; that combo commits as soon as an item is
 * activated.
 */
#include "codes/CodeTable.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

#include <algorithm>

#include "codes/CodeBank.h"
#include "vocabulary/KeyShared.h"
#include "vocabulary/MidiFuncs.h"

namespace trimvane {

namespace {

// The texts of a code list are columns separated by tabs (number, hex
// code, name). A table cell has no tab stops, so each column is padded with
// blanks to the width of its longest entry in the list; drawn in a
// fixed-pitch font, every column then starts at the same place in every row,
// whether the number has one, two or three digits.
QStringList columned(const std::vector<std::string>& texts) {
  // Two passes: the first splits every text and records each column's widest field, the second
  // pads each field to that width.
  std::vector<QStringList> rows;
  rows.reserve(texts.size());
  std::vector<qsizetype> widths;
  for (const std::string& text : texts) {
    QStringList fields = QString::fromStdString(text).split(QLatin1Char('\t'));
    for (QString& field : fields) field = field.trimmed();
    // The widths grow to the largest field count of any row; a row with fewer fields pads only the
    // columns it has.
    if (widths.size() < static_cast<std::size_t>(fields.size())) widths.resize(static_cast<std::size_t>(fields.size()), 0);
    for (qsizetype i = 0; i < fields.size(); ++i)
      widths[static_cast<std::size_t>(i)] = std::max(widths[static_cast<std::size_t>(i)], fields[i].size());
    rows.push_back(std::move(fields));
  }
  QStringList out;
  out.reserve(static_cast<qsizetype>(rows.size()));
  for (const QStringList& fields : rows) {
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i)
      line += i + 1 < fields.size() ? fields[i].leftJustified(widths[static_cast<std::size_t>(i)] + 2) : fields[i];
    out << line;
  }
  return out;
}

bool isColumned(const QVariant& items) {
  const QStringList list = items.toStringList();
  // Only the plain-MIDI value list and the HUI list are columned; Mackie and type lists keep the
  // item font.
  return list == CodeTableModel::MidiValueItems() || list == CodeTableModel::HuiItems();
}

// The fixed-pitch font of the column lists, at the size of the font beside it.
QFont columnFont(const QFont& base) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // A font given in pixels reports a point size of -1; the fixed font then keeps its own size.
  if (base.pointSizeF() > 0) f.setPointSizeF(base.pointSizeF());
  return f;
}

const QColor kErrorBack(255, 190, 190);
const QColor kGroupBack(225, 228, 234);

bool ledColumn(int column) {
  return column == CodeTableModel::ColLedType || column == CodeTableModel::ColLed;
}

}  // namespace

CodeTableModel::CodeTableModel(QObject* parent) : QAbstractTableModel(parent) {}

const QStringList& CodeTableModel::MidiValueItems() {
  // Built once, on the first call, and shared by every model.
  static const QStringList items = columned(MidiFuncs::MidiValueStrings());
  return items;
}

const QStringList& CodeTableModel::MackieItems() {
  static const QStringList items = [] {
    QStringList l;
    for (const auto& k : KeyShared::MackieKeys()) l << QString::fromStdString(k.DisplayName);
    return l;
  }();
  return items;
}

const QStringList& CodeTableModel::HuiItems() {
  static const QStringList items = [] {
    std::vector<std::string> texts;
    for (const auto& k : KeyShared::HUIKeys()) texts.push_back(k.DisplayName);
    return columned(texts);
  }();
  return items;
}

const QStringList& CodeTableModel::TypeItems() {
  // In the order of the elements' type index: note-off, note-on, controller.
  static const QStringList items{QStringLiteral("Note Off"), QStringLiteral("Note On"),
                                 QStringLiteral("Control Change")};
  return items;
}

// Resets the model around the swap, so views drop any index into the old list.
void CodeTableModel::setList(std::vector<KeyElementBase*> elements) {
  beginResetModel();
  list_ = std::move(elements);
  lowerNames_.clear();
  lowerNames_.reserve(list_.size());
  // Names are lower-cased once here, so refilter only has to run a contains test per row.
  for (const KeyElementBase* e : list_) lowerNames_.push_back(QString::fromStdString(e->ReadableName).toLower());
  refilter();
  endResetModel();
}

void CodeTableModel::setFilter(const QString& lowered) {
  beginResetModel();
  filter_ = lowered;
  refilter();
  endResetModel();
}

void CodeTableModel::refilter() {
  visible_.clear();
  visible_.reserve(list_.size());
  // Group headers pass every filter, so a header stays visible even when no row under it matches.
  for (std::size_t i = 0; i < list_.size(); ++i)
    if (filter_.isEmpty() || list_[i]->isGroup || lowerNames_[i].contains(filter_))
      visible_.push_back(static_cast<int>(i));
}

KeyElementBase* CodeTableModel::element(int row) const {
  // Rows outside visible_ yield null, and every caller checks for it.
  if (row < 0 || static_cast<std::size_t>(row) >= visible_.size()) return nullptr;
  return list_[static_cast<std::size_t>(visible_[static_cast<std::size_t>(row)])];
}

bool CodeTableModel::isGroupRow(int row) const {
  const KeyElementBase* e = element(row);
  return e != nullptr && e->isGroup;
}

void CodeTableModel::refreshAll() {
  // With no rows, index(-1, ...) would be invalid, so nothing is emitted.
  if (visible_.empty()) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int CodeTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(visible_.size());
}

int CodeTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// An empty list means the cell has no pop-up; data, flags and setData all rely on this.
QStringList CodeTableModel::items(const KeyElementBase& e, int column) const {
  if (e.isGroup) return {};
  if (ledColumn(column) && !e.HasLED) return {};
  if ((column == ColAction || column == ColActionType) && !e.HasKnob) return {};
  switch (column) {
    case ColActionType:
    case ColLedType:
      // Type pop-ups exist only under plain MIDI; Mackie and HUI codes carry no message type.
      return e.CurrentMidiProtocol == MidiProtocol::midi ? TypeItems() : QStringList{};
    case ColAction:
    case ColLed:
      switch (e.CurrentMidiProtocol) {
        case MidiProtocol::midi:
          return MidiValueItems();
        case MidiProtocol::mackie:
          return MackieItems();
        case MidiProtocol::hui:
          return HuiItems();
      }
      return {};
    default:
      return {};
  }
}

// Returns the position of the current code in the list from items; -1 for columns without a
// pop-up.
int CodeTableModel::item(const KeyElementBase& e, int column) const {
  const bool midi = e.CurrentMidiProtocol == MidiProtocol::midi;
  const bool mackie = e.CurrentMidiProtocol == MidiProtocol::mackie;
  switch (column) {
    case ColActionType:
      return e.MessageTypeIndex();
    case ColLedType:
      return e.MessageTypeLEDIndex();
    case ColAction:
      // Any code above 128 shows "?" and stays as it is until another item
      // is chosen.
      if (midi) return std::min<int>(e.KnobValue(), MidiListElement::Unknown);
      return mackie ? e.MackieKeyButton().Index : e.HUIKeyButton().Index;
    case ColLed:
      if (midi) return std::min<int>(e.LEDValue(), MidiListElement::Unknown);
      if (mackie) return e.MackieKeyLed().Index;
      // A row with no HUI LED entry shows the first HUI item.
      return e.HUIKeyLed() ? e.HUIKeyLed()->Index : 0;
    default:
      return -1;
  }
}

QVariant CodeTableModel::data(const QModelIndex& index, int role) const {
  const KeyElementBase* e = element(index.row());
  if (e == nullptr || index.column() < 0 || index.column() >= ColumnCount) return {};
  const int column = index.column();
  // Answered for every row before the header branch, so the delegate can recognise headers.
  if (role == GroupRole) return e->isGroup;
  if (e->isGroup) {
    if (role == Qt::DisplayRole && column == ColName) return QString::fromStdString(e->groupTitle);
    if (role == Qt::FontRole) {
      QFont f;
      f.setBold(true);
      return f;
    }
    if (role == Qt::BackgroundRole) return kGroupBack;
    return {};
  }
  // Only non-header rows get the error colour, since headers return earlier.
  if (role == Qt::BackgroundRole) return e->HasError() ? QVariant(kErrorBack) : QVariant();
  if (column == ColName) {
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
      return QString::fromStdString(e->ReadableName) + (e->MaybeNotAvailable ? QStringLiteral("*") : QString());
    return {};
  }
  if (column == ColEnabled) {
    // Only double-click rows carry a check box; other rows show an empty cell in this column.
    if (role == Qt::CheckStateRole && e->IsDoubleClick)
      return e->IsDoubleClickEnabled ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  const QStringList choices = items(*e, column);
  if (choices.isEmpty()) return {};
  const int selected = item(*e, column);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      // A selected index outside the list shows empty text instead of failing.
      return selected >= 0 && selected < choices.size() ? choices[selected] : QString();
    case Qt::EditRole:
    case ItemRole:
      return selected;
    case ItemsRole:
      return choices;
    default:
      return {};
  }
}

Qt::ItemFlags CodeTableModel::flags(const QModelIndex& index) const {
  const KeyElementBase* e = element(index.row());
  if (e == nullptr) return Qt::NoItemFlags;
  // Headers can be neither selected nor edited.
  if (e->isGroup) return Qt::ItemIsEnabled;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == ColEnabled && e->IsDoubleClick) f |= Qt::ItemIsUserCheckable;
  // Editable exactly where items is non-empty, which is where the delegate builds a combo.
  if (!items(*e, index.column()).isEmpty()) f |= Qt::ItemIsEditable;
  return f;
}

bool CodeTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  KeyElementBase* e = element(index.row());
  if (e == nullptr || e->isGroup) return false;
  const int column = index.column();
  if (column == ColEnabled) {
    if (role != Qt::CheckStateRole || !e->IsDoubleClick) return false;
    e->IsDoubleClickEnabled = value.toInt() == Qt::Checked;
    emit dataChanged(index, index);
    return true;
  }
  if (role != Qt::EditRole) return false;
  const QStringList choices = items(*e, column);
  bool ok = false;
  const int chosen = value.toInt(&ok);
  // Only indices within the current pop-up list are accepted; the Mackie and HUI lists have one
  // item per key, so at always falls inside the key list that is indexed.
  if (!ok || chosen < 0 || chosen >= choices.size()) return false;

  const auto& mackie = KeyShared::MackieKeys();
  const auto& hui = KeyShared::HUIKeys();
  const auto at = static_cast<std::size_t>(chosen);
  switch (column) {
    case ColActionType:
      e->setMessageTypeIndex(chosen);
      break;
    case ColLedType:
      e->setMessageTypeLEDIndex(chosen);
      break;
    case ColAction:
      if (e->CurrentMidiProtocol == MidiProtocol::midi)
        e->setKnobValue(static_cast<std::uint8_t>(chosen));
      else if (e->CurrentMidiProtocol == MidiProtocol::mackie)
        e->setMackieKeyButton(mackie[at]);
      else
        e->setHUIKeyButton(hui[at]);
      break;
    case ColLed:
      // "?" chosen as a plain LED code stores none.
      if (e->CurrentMidiProtocol == MidiProtocol::midi)
        e->setLEDValue(static_cast<std::uint8_t>(chosen));
      else if (e->CurrentMidiProtocol == MidiProtocol::mackie)
        e->setMackieKeyLed(mackie[at]);
      else
        e->setHUIKeyLed(hui[at]);
      break;
    default:
      return false;
  }
  // The whole row is reported as changed, not just the edited cell.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
  // Only LED-side edits can change clashes, so only they re-run the check.
  if (ledColumn(column)) checkLedCodes();
  return true;
}

void CodeTableModel::checkLedCodes() {
  // Runs over list_, not visible_, so rows hidden by the filter are marked too.
  const LedCodeCheck r = CheckLedCodesUnique(list_);
  // Every visible row repaints only when marks were set or cleared; the signal is emitted either
  // way.
  if (r.rowsChanged) refreshAll();
  emit ledCodesChecked(r.conflicts);
}

// ----- delegate -----

void CodeComboDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QVariant items = index.data(CodeTableModel::ItemsRole);
  // Cells without pop-up items paint the usual way.
  if (!items.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QVariant back = index.data(Qt::BackgroundRole);
  // The row's colour (error or header) is filled first so it shows around the combo frame.
  if (back.canConvert<QColor>()) painter->fillRect(option.rect, back.value<QColor>());
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  QStyleOptionComboBox box;
  // The painted box is inset 2 pixels at the sides and 1 at top and bottom; the real editor covers
  // the whole cell.
  box.rect = option.rect.adjusted(2, 1, -2, -1);
  box.state = option.state | QStyle::State_Enabled;
  // The selection state is dropped, so a selected cell still paints as a plain pop-up.
  box.state &= ~QStyle::State_Selected;
  box.palette = option.palette;
  box.currentText = index.data(Qt::DisplayRole).toString();
  box.editable = false;
  box.frame = true;
  style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, widget);
  painter->save();
  // The save and restore keep the fixed font to the label alone.
  if (isColumned(items)) painter->setFont(columnFont(option.font));
  style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, widget);
  painter->restore();
}

QWidget* CodeComboDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  if (!index.data(CodeTableModel::ItemsRole).isValid())
    return QStyledItemDelegate::createEditor(parent, option, index);
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QStringLiteral("CodePopUp"));
  combo->setMaxVisibleItems(20);
  if (isColumned(index.data(CodeTableModel::ItemsRole))) {
    combo->setFont(columnFont(option.font));
    combo->view()->setFont(combo->font());
  }
  // A choice is taken at once and ends the edit.
  connect(combo, &QComboBox::activated, this, [this, combo] {
    // createEditor is const, but emitting the delegate's signals needs a non-const object.
    auto* self = const_cast<CodeComboDelegate*>(this);
    // commitData makes the view call setModelData; closeEditor then removes the combo.
    emit self->commitData(combo);
    emit self->closeEditor(combo);
  });
  if (openPopup) {
    // The guard skips the pop-up if the combo is gone before the timer fires.
    QPointer<QComboBox> guard(combo);
    // A zero delay opens the list only after the view has placed and shown the editor.
    QTimer::singleShot(0, combo, [guard] {
      if (guard) guard->showPopup();
    });
  }
  return combo;
}

void CodeComboDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* combo = qobject_cast<QComboBox*>(editor);
  if (combo == nullptr) {
    QStyledItemDelegate::setEditorData(editor, index);
    return;
  }
  // Items are added only on the first fill, so later calls do not add them twice.
  if (combo->count() == 0) combo->addItems(index.data(CodeTableModel::ItemsRole).toStringList());
  combo->setCurrentIndex(index.data(CodeTableModel::ItemRole).toInt());
}

void CodeComboDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* combo = qobject_cast<QComboBox*>(editor);
  if (combo == nullptr) {
    QStyledItemDelegate::setModelData(editor, model, index);
    return;
  }
  // A combo with nothing selected reports -1 and writes nothing.
  if (combo->currentIndex() >= 0) model->setData(index, combo->currentIndex(), Qt::EditRole);
}

void CodeComboDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
  // The editor takes the full cell, not the inset box that paint draws.
  editor->setGeometry(option.rect);
}

}  // namespace trimvane
