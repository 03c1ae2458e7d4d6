/*
 * Holds the column modes, a row count that follows the first column's mode, and a cursor cell that
 * wraps vertically and toggles between the two columns. editorFor maps a column's mode to an
 * editor kind, and valve entries are read from the string table by id.
 */
#include "list_cursor.h"

#include "string_ids.h"
#include "string_table.h"

void ListCursor::SetModes(int firstColumnMode, int secondColumnMode, int ownerFlag) {
    m_firstMode = firstColumnMode;
    m_secondMode = secondColumnMode;
    m_ownerFlag = ownerFlag;
    m_rowCount = firstColumnMode == DateMode ? DateRowCount : RowCount;
}

void ListCursor::setCell(int column, int row) {
    m_column = column;
    m_row = row;
}

// Wraps both ways: with 10 rows, down from 9 gives 0 and up from 0 gives 9.
void ListCursor::down() { m_row = (m_row + 1) % m_rowCount; }

void ListCursor::up() { m_row = (m_row + m_rowCount - 1) % m_rowCount; }

void ListCursor::otherColumn() { m_column = m_column == 0 ? 1 : 0; }

CellEditor ListCursor::editorFor(int column) const {
    if (column == 0) {
        switch (m_firstMode) {
        case TimeMode: return CellEditor::Time;
        case NumberMode: return CellEditor::Number;
        default: return CellEditor::DatePicker;
        }
    }
    switch (m_secondMode) {
    case ValveMode: return CellEditor::ValveList;
    case SecondNumberMode: return CellEditor::Number;
    default: return CellEditor::DatePicker;
    }
}

std::string ListCursor::valveEntry(int index) {
    if (index < 0 || index >= BlankValveEntry)
        return " ";
    return strings::loadString(strings::ValveSettingFirst + index);
}

int ListCursor::valveIndexOf(const std::string& cellText) {
    for (int i = 0; i < BlankValveEntry; ++i)
        if (cellText == valveEntry(i))
            return i;
    // Text that matches none of the entries before the blank maps to the blank entry.
    return BlankValveEntry;
}
