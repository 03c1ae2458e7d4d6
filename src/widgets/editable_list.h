#pragma once

#include "list_cursor.h"

#include <QPointer>
#include <QTableWidget>

// A two-column report list whose cells are edited where they stand: the user
// moves a cell cursor with the mouse or the arrow keys, and an editor of the
// cell's kind (number edit, time edit, valve drop-down or date picker) opens
// exactly over the cell. When the editor loses the focus the list reports the
// row, the column and the new text through editEnded; the owner validates and
// stores the value and rewrites the cell with setCellText.
class EditableList : public QTableWidget {
    Q_OBJECT
public:
    // Control ids of the in-place editors.
    enum EditorId : int { ValveEditorId = 1705, DateEditorId = 1706, TextEditorId = 1707 };
    static constexpr int MinEditableColumnWidth = 10;
    static constexpr int EditorWidthShortfall = 3;
    static constexpr int DatePickerExtraHeight = 8;
    static constexpr int DatePickerExtraWidth = 10;
    static constexpr int RowPadding = 1;
    static constexpr int HeaderPadding = 4;

    explicit EditableList(QWidget* parent = nullptr);
    ~EditableList() override;

    void SetModes(int firstColumnMode, int secondColumnMode, int ownerFlag);
    void SelectCell(int column, int row);
    // Returns whether an editor opened.
    bool OpenEditor(int column, int row);

    const ListCursor& cursor() const { return m_cursor; }
    QWidget* activeEditor() const { return m_editor; }

    void setCellText(int row, int column, const QString& text);
    QString cellText(int row, int column) const;

signals:
    // An edit ended; cancelled edits carry no text.
    void editEnded(int row, int column, const QString& text, bool cancelled);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitRowsToFont();
    QRect editorRect(int column, int row);
    QWidget* createEditor(CellEditor kind, const QString& text, int column, int row);
    void watchEditor(QWidget* editor, int column, int row, std::function<QString()> textOf);

    ListCursor m_cursor;
    QPointer<QWidget> m_editor;
};
