#pragma once

// The code editors' table: a model over the editor's key list that shows
// each key row in the protocol of its element (plain MIDI type and value,
// Mackie Control key, or HUI zone and port), and a delegate that paints the
// code cells as pop-ups and opens a real pop-up only for the cell being
// edited, so that a list of 183 rows opens and scrolls without building
// hundreds of pop-ups.

#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>

#include <vector>

#include "vocabulary/KeyElementBase.h"

namespace trimvane {

class CodeTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { ColName, ColActionType, ColAction, ColLedType, ColLed, ColEnabled, ColumnCount };
  // A code cell's pop-up items (QStringList) and the selected item (int);
  // none on a cell without a pop-up.
  static constexpr int ItemsRole = Qt::UserRole + 1;
  static constexpr int ItemRole = Qt::UserRole + 2;
  // True on a group header row.
  static constexpr int GroupRole = Qt::UserRole + 3;

  explicit CodeTableModel(QObject* parent = nullptr);

  // Shows `elements` (the key list, headers included, owned by the editor)
  // under the current filter.
  void setList(std::vector<KeyElementBase*> elements);
  void clear() { setList({}); }
  const std::vector<KeyElementBase*>& list() const { return list_; }

  // Lower-cased filter text; empty shows every row. Group headers stay.
  void setFilter(const QString& lowered);
  const QString& filter() const { return filter_; }

  // The element of a table row; none outside the rows.
  KeyElementBase* element(int row) const;
  bool isGroupRow(int row) const;
  // Every cell repaints (a protocol change, the duplicate marks).
  void refreshAll();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The pop-up items of the three kinds of code.
  static const QStringList& MidiValueItems();
  static const QStringList& MackieItems();
  static const QStringList& HuiItems();
  static const QStringList& TypeItems();

 signals:
  // After an LED-side edit ran the duplicate check: whether conflicting
  // rows are marked.
  void ledCodesChecked(bool conflicts);

 private:
  void refilter();
  QStringList items(const KeyElementBase& e, int column) const;
  int item(const KeyElementBase& e, int column) const;
  void checkLedCodes();

  std::vector<KeyElementBase*> list_;
  std::vector<QString> lowerNames_;  // per list entry, for the filter
  std::vector<int> visible_;         // table row -> list index
  QString filter_;
};

class CodeComboDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

  // Open the pop-up list as soon as the editor appears (off in tests that
  // drive the editor themselves).
  bool openPopup = true;
};

}  // namespace trimvane
