// The device page's preset list, layers and the second model's preset file
// menu.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <algorithm>
#include <array>
#include <cstdio>

#include "app/DevicePages.h"
#include "link/PresetElement.h"
#include "platform/Utf8.h"
#include "ui/PresetFileDialogs.h"
#include "ui/Texts.h"
#include "vocabulary/PresetFile.h"
#include "vocabulary/PresetFileText.h"
#include "vocabulary/PresetImport.h"

namespace trimvane {

namespace {

// An item of the preset list is three runs of text: the number, the name
// and (first model only) the default marker. The item's display text is the
// three joined, as plain text, for readers that do not paint (tests,
// accessibility, keyboard search).
constexpr int NumberRole = Qt::UserRole + 1;
constexpr int NameRole = Qt::UserRole + 2;
constexpr int MarkerRole = Qt::UserRole + 3;

struct Run {
  QString text;
  QFont font;
  QColor colour;
};

// The runs of one item and the width of the number column: the numbers are
// right-aligned in the width of the widest one, so that every name starts at
// the same place whether its number has one digit or two.
struct ItemRuns {
  std::array<Run, 3> runs;
  int numberWidth = 0;
};

QFont runFont(const QFont& base, qreal pointSize) {
  QFont f(base);
  f.setPointSizeF(pointSize);
  f.setWeight(QFont::Normal);
  return f;
}

// The number and the marker are quieter than the name, in the name's own
// colour made lighter: readable on the list's ground and on the selection.
QColor quieter(QColor text) {
  text.setAlphaF(0.65F);
  return text;
}

ItemRuns itemRuns(const QModelIndex& index, const QFont& base, const QColor& text) {
  ItemRuns item{{{
                    {index.data(NumberRole).toString(), runFont(base, 10), quieter(text)},
                    {index.data(NameRole).toString(), runFont(base, 14), text},
                    {index.data(MarkerRole).toString(), runFont(base, 10), quieter(text)},
                }},
                0};
  const QFontMetrics numbers(item.runs[0].font);
  if (const QAbstractItemModel* model = index.model(); model != nullptr)
    for (int row = 0; row < model->rowCount(index.parent()); ++row)
      item.numberWidth = std::max(
          item.numberWidth,
          numbers.horizontalAdvance(model->index(row, index.column(), index.parent()).data(NumberRole).toString()));
  return item;
}

// Paints the runs one after the other on one common baseline, vertically
// centred. The name comes from the controller: it is drawn as plain text,
// never read as markup (its controls were taken out when the list was
// built).
void paintRuns(QPainter& p, const QRect& rect, const ItemRuns& item) {
  int ascent = 0;
  int descent = 0;
  for (const Run& run : item.runs) {
    if (run.text.isEmpty()) continue;
    const QFontMetrics fm(run.font);
    ascent = std::max(ascent, fm.ascent());
    descent = std::max(descent, fm.descent());
  }
  const int baseline = rect.top() + (rect.height() - ascent - descent) / 2 + ascent;
  p.save();
  p.setClipRect(rect);
  int x = rect.left();
  bool number = true;
  for (const Run& run : item.runs) {
    const int advance = QFontMetrics(run.font).horizontalAdvance(run.text);
    if (number) {
      number = false;
      const int column = std::max(item.numberWidth, advance);
      if (!run.text.isEmpty()) {
        p.setFont(run.font);
        p.setPen(run.colour);
        p.drawText(QPoint(x + column - advance, baseline), run.text);
      }
      x += column;
      continue;
    }
    if (run.text.isEmpty()) continue;
    p.setFont(run.font);
    p.setPen(run.colour);
    p.drawText(QPoint(x, baseline), run.text);
    x += advance;
    if (x > rect.right()) break;
  }
  p.restore();
}

QSize runsSize(const ItemRuns& item) {
  int w = 0;
  int h = 0;
  for (const Run& run : item.runs) {
    const QFontMetrics fm(run.font);
    w += fm.horizontalAdvance(run.text);
    h = std::max(h, fm.height());
  }
  const int numberAdvance = QFontMetrics(item.runs[0].font).horizontalAdvance(item.runs[0].text);
  return {w + std::max(0, item.numberWidth - numberAdvance), h};
}

// The items of the open list.
class PresetItemDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.text.clear();  // the background and selection only; the runs follow
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : nullptr;
    if (style != nullptr) style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    const QColor text = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QRect rect = style != nullptr ? style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                                        : opt.rect.adjusted(4, 0, -4, 0);
    paintRuns(*painter, rect.adjusted(3, 0, -3, 0), itemRuns(index, opt.font, text));
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize plain = QStyledItemDelegate::sizeHint(option, index);
    const QSize runs = runsSize(itemRuns(index, option.font, Qt::black));
    return {std::max(plain.width(), runs.width() + 12), std::max(plain.height(), runs.height() + 4)};
  }
};

// Paints the closed combo box with the current item's runs in place of its
// plain text.
class PresetComboPainter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* combo = qobject_cast<QComboBox*>(watched);
    if (combo == nullptr || event->type() != QEvent::Paint) return false;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = false;
    opt.frame = combo->hasFrame();
    opt.subControls = QStyle::SC_All;
    if (combo->view() != nullptr && combo->view()->isVisible()) opt.state |= QStyle::State_On;
    QStylePainter p(combo);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const int current = combo->currentIndex();
    if (current >= 0) {
      const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
      const QModelIndex index = combo->model()->index(current, combo->modelColumn(), combo->rootModelIndex());
      paintRuns(p, field.adjusted(2, 0, -2, 0), itemRuns(index, combo->font(), opt.palette.color(QPalette::ButtonText)));
    }
    return true;
  }
};

void installPresetPainting(QComboBox* combo) {
  if (dynamic_cast<PresetItemDelegate*>(combo->itemDelegate()) != nullptr) return;
  combo->setItemDelegate(new PresetItemDelegate(combo));
  combo->installEventFilter(new PresetComboPainter(combo));
}

// Whether a notification came with a preset slot.
bool hasPreset(const platform::UserInfo& info) {
  const auto* preset = platform::infoValue<std::shared_ptr<PresetElement>>(info, "Preset");
  return preset != nullptr && *preset != nullptr;
}

}  // namespace

// ----- both pages -----

void DevicePageBase::CurrentDevice_ActivePresetChanged(const platform::UserInfo& info) {
  const bool present = hasPreset(info);
  auto react = [this, present] {
    CloseDialog();
    EnableButtons(present);
    RefreshPresetCombo();
  };
  if (!AnnouncesActivePresetLater()) {
    react();
    return;
  }
  QPointer<DevicePageBase> self(this);
  platform::mainLoop().async([self, react] {
    if (self) react();
  });
}

void DevicePageBase::CurrentDevice_PresetNameChanged() { RefreshPresetCombo(); }

void DevicePageBase::RefreshPresetComboTrigger() {
  RefreshPresetCombo();
  std::printf("refreshed\n");
  std::fflush(stdout);
}

void DevicePageBase::RefreshPresetCombo() {
  installPresetPainting(CoBPresets);
  // Rebuilding is no choice of the user: the combo box's signals that stand
  // for one (activated) are not emitted by these calls.
  CoBPresets->clear();
  for (const auto& preset : CurrentDevice->lsPresets) {
    if (!preset) continue;
    const QString number = QString::number(preset->DisplayNo()) + QStringLiteral(". ");
    // Shown without controls or direction controls, so that a name cannot
    // break its line or draw in another order; the preset keeps its name.
    const QString name = QString::fromStdString(platform::NeutralisedForDisplay(preset->Name().value_or("")));
    const QString marker = ShowsDefaultMarker() && preset->IsDefault()
                               ? QStringLiteral(" (") + Text("sDefault") + QStringLiteral(")")
                               : QString();
    const int row = CoBPresets->count();
    CoBPresets->addItem(number + name + marker);
    CoBPresets->setItemData(row, number, NumberRole);
    CoBPresets->setItemData(row, name, NameRole);
    CoBPresets->setItemData(row, marker, MarkerRole);
  }
  // Adding the first item selected it; the selection is the current preset
  // or nothing.
  const auto current = CurrentDevice->CurrentPreset();
  const int selected = current != nullptr && current->ID >= 0 && current->ID < CoBPresets->count() ? current->ID : -1;
  CoBPresets->setCurrentIndex(selected);
}

// ----- the first model's page -----

void ViewController::currentDevice_DefaultPresetChanged(const platform::UserInfo&) {
  // The options window edits the default preset: what it shows is stale now.
  if (currentDialog) {
    const auto it = windowsByKind.find("WinOptionsKelm");
    if (it != windowsByKind.end() && it->second == currentDialog.get()) CloseDialog();
  }
  RefreshPresetCombo();
}

void ViewController::CoBPresetChanged() {
  const int index = CoBPresets->currentIndex();
  const auto it = std::find_if(CurrentDevice->lsPresets.begin(), CurrentDevice->lsPresets.end(),
                               [index](const auto& p) { return p && p->ID == index; });
  if (index < 0 || it == CurrentDevice->lsPresets.end()) return;
  CurrentDevice->setCurrentPreset(*it);
  CurrentDevice->SendCommand({0x20, 0x03, static_cast<std::uint8_t>((*it)->ID)});
  CurrentDevice->RequestButtons1To8Disabled();
  CurrentDevice->RequestEQShiftDisabled();
}

// ----- the second model's page -----

void ViewControllerVorn::currentDevice_DefaultPresetChanged(const platform::UserInfo&) {
  // This list carries no default marker, so only the options window cares.
  if (!currentDialog) return;
  const auto it = windowsByKind.find("WinOptionsVorn");
  if (it != windowsByKind.end() && it->second == currentDialog.get()) CloseDialog();
}

void ViewControllerVorn::CoBPresetChanged() {
  // The current preset changes when the controller reports it active.
  const int index = CoBPresets->currentIndex();
  if (index < 0 || index >= CurrentDevice->PresetCount) return;
  CurrentDevice->SelectPreset(static_cast<std::uint8_t>(index));
}

void ViewControllerVorn::CurrentDevice_ActiveLayerChanged(const platform::UserInfo& info) {
  const auto* layer = platform::infoValue<std::uint8_t>(info, "Preset");
  TxBActiveLayer->setVisible(layer != nullptr && *layer == 2);
}

void ViewControllerVorn::BtnHamburgerClick() { MenuHamburger->popup(QCursor::pos()); }

void ViewControllerVorn::BtnHamburgerMenuImportClick() {
  if (!importExportPresetHandler)
    importExportPresetHandler = std::make_unique<BrixImportExportPresetHandler>(*CurrentDevice);
  QPointer<ViewControllerVorn> self(this);
  ChoosePresetFileToOpen(window(), [self](std::optional<std::filesystem::path> path) {
    if (!self || !path) return;
    // Nothing reaches the controller from a file that fails its checks.
    const PresetFile::ParseResult parsed = PresetFile::Parse(*path);
    if (!parsed) {
      ShowPresetFileError(self->window(), parsed.AlertTextKey, parsed.Detail);
      return;
    }
    const PresetTransferResult result = self->importExportPresetHandler->ImportPreset(*parsed.preset);
    if (!result) ShowPresetFileError(self->window(), result.AlertTextKey, result.Detail);
  });
}

void ViewControllerVorn::BtnHamburgerMenuExportClick() {
  if (!importExportPresetHandler)
    importExportPresetHandler = std::make_unique<BrixImportExportPresetHandler>(*CurrentDevice);
  QPointer<ViewControllerVorn> self(this);
  const PresetTransferResult started = importExportPresetHandler->ExportPreset([self](const PresetExportData& data) {
    if (!self) return;
    if (!data.ok) {
      ShowPresetFileError(self->window(), data.AlertTextKey, data.Detail);
      return;
    }
    ChoosePresetFileToSave(self->window(),
                           QString::fromStdString(PresetFileText::ProposedFileName(data.name, PresetFile::FileType)),
                           [self, data](std::optional<std::filesystem::path> path) {
                             if (!self || !path) return;
                             const PresetFile::WriteResult written = PresetFile::Export(*path, data.bank, data.name);
                             if (!written) ShowPresetFileError(self->window(), written.AlertTextKey, written.Detail);
                           });
  });
  if (!started) ShowPresetFileError(window(), started.AlertTextKey, started.Detail);
}

}  // namespace trimvane
