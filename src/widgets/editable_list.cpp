/*
 * Turns a QTableWidget into a list edited in place. A left click or Enter calls OpenEditor, which
 * selects the cell, rejects cells out of range or too narrow, places the editor with editorRect
 * and builds the kind that ListCursor chooses for the column. watchEditor attaches an
 * InPlaceEditWatch; when the editor loses the focus, the list emits editEnded with the editor's
 * text (empty when cancelled) and the editor deletes itself. m_editor tracks the open editor
 * through a QPointer. The arrow keys move the ListCursor, and scrolling or a scroll-bar action
 * takes the focus first, which ends an open editor.
 */
#include "editable_list.h"

#include "number_cell_edit.h"
#include "time_edit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <functional>

namespace {

const char* const DateFormat = "dd/MM/yy";
// A thin border and no padding, so the text fits a compact row.
const char* const CellEditorStyle = "border: 1px solid palette(shadow); padding: 0px;";
// Added to the two-digit year of a date cell, so 24 becomes 2024.
constexpr int FirstYearOfCentury = 2000;

// Ends the edit of one in-place editor: Escape cancels and Enter confirms by
// giving the focus back to the list; losing the focus (not to the editor's own
// pop-up) reports the end once and closes the editor.
class InPlaceEditWatch : public QObject {
public:
    // Parented to the editor, so the watch is destroyed with it; as an event filter it sees the
    // editor's events before the editor does.
    InPlaceEditWatch(QWidget* editor, QWidget* list, std::function<void(bool)> onEnd)
        : QObject(editor), m_editor(editor), m_list(list), m_onEnd(std::move(onEnd)) {
        editor->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Once the end is reported, later events of the closing editor are ignored, so the end
        // callback runs at most once.
        if (watched != m_editor || m_ended)
            return false;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Escape only marks the cancel. Escape, Return and Enter all move the focus to the
            // list, and the FocusOut that follows reports the end. Returning true keeps the editor
            // itself from handling the key.
            if (key == Qt::Key_Escape)
                m_cancelled = true;
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_list->setFocus(Qt::OtherFocusReason);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            // A pop-up opening from the editor takes the focus with PopupFocusReason and leaves
            // the editor open; any other loss of focus ends the edit.
            m_ended = true;
            m_onEnd(m_cancelled);
            m_editor->hide();
            // deleteLater rather than delete, because the editor is still dispatching this event.
            m_editor->deleteLater();
        }
        return false;
    }

private:
    QWidget* m_editor;
    QWidget* m_list;
    std::function<void(bool)> m_onEnd;
    bool m_cancelled = false;
    bool m_ended = false;
};

// Drop-down entries as tall as the list's rows.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    RowHeightDelegate(int rowHeight, QObject* parent)
        : QStyledItemDelegate(parent), m_rowHeight(rowHeight) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Every entry takes the list's row height, whatever the style's own hint is.
        size.setHeight(m_rowHeight);
        return size;
    }

private:
    int m_rowHeight;
};

// A two-digit year is of this century; an empty or unreadable date starts as today.
QDate cellDate(const QString& text) {
    // "05/03/24" splits into three parts and becomes 5 March 2024. "5/3/124" fails the year range
    // and "31/02/24" fails isValid, so both give today, as does any text without exactly two
    // slashes.
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() == 3) {
        bool dayOk = false;
        bool monthOk = false;
        bool yearOk = false;
        const int day = parts[0].trimmed().toInt(&dayOk);
        const int month = parts[1].trimmed().toInt(&monthOk);
        const int year = parts[2].trimmed().toInt(&yearOk);
        const QDate date(FirstYearOfCentury + year, month, day);
        if (dayOk && monthOk && yearOk && year >= 0 && year < 100 && date.isValid())
            return date;
    }
    return QDate::currentDate();
}

}  // namespace

EditableList::EditableList(QWidget* parent) : QTableWidget(parent) {
    setColumnCount(ListCursor::ColumnCount);
    verticalHeader()->hide();
    // The user may drag a column down to nothing; such a column opens no editor.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    fitRowsToFont();
    // Qt's own editing never starts; every editor comes from OpenEditor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab then moves the focus out of the list instead of between cells.
    setTabKeyNavigation(false);
    // Any scroll-bar action gives the list the focus, so an open editor ends before the cells move
    // under it.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::actionTriggered, this, [this] { setFocus(Qt::MouseFocusReason); });
}

// Rows and header as compact as a report list's, so the ten profile points fit
// the panel's template.
void EditableList::fitRowsToFont() {
    // With a font 13 pixels high, rows become 14 pixels and the header 17.
    const int textHeight = fontMetrics().height();
    // Fixed mode with no minimum keeps every row at exactly the default size.
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(textHeight + RowPadding);
    horizontalHeader()->setFixedHeight(textHeight + HeaderPadding);
}

void EditableList::changeEvent(QEvent* event) {
    // Refits rows and header whenever the font changes after construction.
    if (event->type() == QEvent::FontChange)
        fitRowsToFont();
    QTableWidget::changeEvent(event);
}

// An editor still open ends as it is destroyed; its report must not reach an
// owner that is itself being destroyed.
EditableList::~EditableList() {
    disconnect(this, &EditableList::editEnded, nullptr, nullptr);
    // m_editor reads null once the editor has deleted itself, and the delete then does nothing.
    delete m_editor;
}

void EditableList::SetModes(int firstColumnMode, int secondColumnMode, int ownerFlag) {
    m_cursor.SetModes(firstColumnMode, secondColumnMode, ownerFlag);
}

void EditableList::SelectCell(int column, int row) {
    // The selection is cleared even for a cell out of range, while the cursor still takes the
    // given cell. Giving the focus to the list ends an open editor through its FocusOut.
    selectionModel()->clearSelection();
    if (row >= 0 && row < rowCount() && column >= 0 && column < columnCount())
        selectionModel()->setCurrentIndex(model()->index(row, column),
                                          QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
    setFocus(Qt::OtherFocusReason);
    m_cursor.setCell(column, row);
}

bool EditableList::OpenEditor(int column, int row) {
    SelectCell(column, row);
    // Fails for a cell out of range or a column narrower than MinEditableColumnWidth, such as one
    // dragged to zero; the cell has still been selected above.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount() ||
        columnWidth(column) < MinEditableColumnWidth)
        return false;
    const QRect place = editorRect(column, row);
    const CellEditor kind = m_cursor.editorFor(column);
    QWidget* editor = createEditor(kind, cellText(row, column), column, row);
    // The date picker is enlarged by DatePickerExtraWidth and DatePickerExtraHeight, so a cell 80
    // by 17 gets an editor 90 by 25.
    if (kind == CellEditor::DatePicker)
        editor->setGeometry(place.adjusted(0, 0, DatePickerExtraWidth, DatePickerExtraHeight));
    else
        editor->setGeometry(place);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    // Recorded so the destructor can delete an editor that is still open.
    m_editor = editor;
    return true;
}

// The cell from its left edge to its width less three pixels, never beyond the
// client area, scrolled into view first.
QRect EditableList::editorRect(int column, int row) {
    const QModelIndex index = model()->index(row, column);
    // scrollTo can leave a wide cell's left edge outside the viewport. The horizontal scroll bar
    // then moves by that offset: a cell at -40 with scroll value 100 moves to value 60, with its
    // edge at 0.
    scrollTo(index);
    QRect cell = visualRect(index);
    if (cell.left() < 0 || cell.left() >= viewport()->width()) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + cell.left());
        cell = visualRect(index);
    }
    // The right edge is the cell's right less EditorWidthShortfall, clipped to the viewport. Left
    // 20, width 80 and viewport 90 give min(97, 90) = 90, so the rect spans 20 to 89 and is 70
    // pixels wide.
    const int right = std::min(cell.left() + columnWidth(column) - EditorWidthShortfall,
                               viewport()->width());
    return QRect(QPoint(cell.left(), cell.top()), QPoint(right - 1, cell.bottom()));
}

QWidget* EditableList::createEditor(CellEditor kind, const QString& text, int column, int row) {
    switch (kind) {
    case CellEditor::Number: {
        // Each editor is a child of the viewport, so visualRect coordinates place it directly; the
        // object name carries the editor's control id.
        auto* edit = new NumberCellEdit(viewport());
        edit->setObjectName(QString::number(TextEditorId));
        edit->setStyleSheet(QString::fromLatin1(CellEditorStyle));
        edit->setFont(font());
        edit->setText(text);
        // The whole text is selected, so typing replaces it.
        edit->selectAll();
        watchEditor(edit, column, row, [edit] { return edit->text(); });
        return edit;
    }
    case CellEditor::Time: {
        auto* edit = new CTimeEdit(viewport());
        edit->setObjectName(QString::number(TextEditorId));
        edit->setStyleSheet(QString::fromLatin1(CellEditorStyle));
        edit->setFont(font());
        edit->SetTime(text);
        // The caret starts at the first position.
        edit->setCursorPosition(0);
        watchEditor(edit, column, row, [edit] { return edit->text(); });
        return edit;
    }
    case CellEditor::ValveList: {
        auto* list = new QComboBox(viewport());
        list->setObjectName(QString::number(ValveEditorId));
        for (int entry = 0; entry < ListCursor::ValveEntryCount; ++entry)
            list->addItem(QString::fromStdString(ListCursor::valveEntry(entry)));
        // Text that matches no entry selects the blank entry.
        list->setCurrentIndex(ListCursor::valveIndexOf(text.toStdString()));
        list->setItemDelegate(new RowHeightDelegate(rowHeight(row), list));
        // The drop-down's pop-up list is at least as wide as the column.
        list->view()->setMinimumWidth(columnWidth(column));
        watchEditor(list, column, row, [list] { return list->currentText(); });
        return list;
    }
    case CellEditor::DatePicker:
        // Leaves the switch so the date picker is built by the code below.
        break;
    }
    // The picker starts at the cell's date, or today when the text does not read as one; its text
    // is read back in the same DateFormat.
    auto* picker = new QDateEdit(cellDate(text), viewport());
    picker->setObjectName(QString::number(DateEditorId));
    picker->setDisplayFormat(QString::fromLatin1(DateFormat));
    picker->setCalendarPopup(true);
    watchEditor(picker, column, row,
                [picker] { return picker->date().toString(QString::fromLatin1(DateFormat)); });
    return picker;
}

void EditableList::watchEditor(QWidget* editor, int column, int row,
                               std::function<QString()> textOf) {
    // The watch is owned by the editor. Its callback clears m_editor only while it still points at
    // this editor, since a later editor may have replaced it. textOf runs before the editor's
    // deleteLater, while the editor still exists.
    new InPlaceEditWatch(editor, this, [this, editor, column, row, textOf](bool cancelled) {
        if (m_editor == editor)
            m_editor = nullptr;
        emit editEnded(row, column, cancelled ? QString() : textOf(), cancelled);
    });
}

void EditableList::setCellText(int row, int column, const QString& text) {
    QTableWidgetItem* cell = item(row, column);
    // A missing item is created, and the table takes ownership of it.
    if (cell == nullptr)
        setItem(row, column, new QTableWidgetItem(text));
    else
        cell->setText(text);
}

QString EditableList::cellText(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    // A cell that has no item reads as empty text.
    return cell == nullptr ? QString() : cell->text();
}

void EditableList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // Enter opens the editor at the cursor cell. Up and Down wrap through ListCursor's row count,
    // and Left and Right both toggle to the other column.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OpenEditor(m_cursor.column(), m_cursor.row());
        break;
    case Qt::Key_Down:
        m_cursor.down();
        SelectCell(m_cursor.column(), m_cursor.row());
        break;
    case Qt::Key_Up:
        m_cursor.up();
        SelectCell(m_cursor.column(), m_cursor.row());
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        m_cursor.otherColumn();
        SelectCell(m_cursor.column(), m_cursor.row());
        break;
    default:
        QTableWidget::keyPressEvent(event);
        return;
    }
    // Handled keys are accepted here; all other keys went to the base class above.
    event->accept();
}

void EditableList::mousePressEvent(QMouseEvent* event) {
    // Presses of other buttons keep the table's default handling.
    if (event->button() != Qt::LeftButton) {
        QTableWidget::mousePressEvent(event);
        return;
    }
    // A single left press on a cell opens its editor at once; a press on empty space is still
    // accepted and does nothing.
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (hit.isValid())
        OpenEditor(hit.column(), hit.row());
    event->accept();
}

// A double click is two presses on the cell; the second finds its editor open.
void EditableList::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void EditableList::wheelEvent(QWheelEvent* event) {
    // Takes the focus before scrolling so an open editor ends first.
    setFocus(Qt::MouseFocusReason);
    QTableWidget::wheelEvent(event);
}
